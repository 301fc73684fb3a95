#include "fwtool/tool_words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "fwtool/nvm/text_lines.h"
#include "fwtool/nvm/upg_printf.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool {

using nvm::UpgPrintf;

bool ParseNumber(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t v = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    if (v > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return false;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  *value = v;
  return true;
}

std::uint32_t ParamError(ToolCall& call, const char* usage) {
  UpgPrintf("Invalid parameters of %s. Usage: %s\n", call.words[0].c_str(), usage);
  call.Result(std::string("usage: ") + usage);
  return kToolParameterError;
}

std::uint32_t NotApplicable(ToolCall& call) {
  UpgPrintf("%s is not applicable to this device (nic type %u).\n", call.words[0].c_str(), call.context.nic_type);
  call.Result("not applicable to this device");
  return kToolNotApplicable;
}

std::uint32_t ReadToolFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  int fd = platform::OpenUserFile(path, O_RDONLY);
  if (fd < 0) {
    UpgPrintf("Cannot open file %s.\n", path.c_str());
    return kToolFileOpenError;
  }
  nvm::FileHandle file(fd);
  struct stat st{};
  if (::fstat(fd, &st) != 0) return kToolFileReadError;
  if (st.st_size <= 0) {
    UpgPrintf("File %s is empty.\n", path.c_str());
    return kToolFileSizeError;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxToolFile) {
    UpgPrintf("File %s is too big (%lld bytes).\n", path.c_str(), static_cast<long long>(st.st_size));
    return kToolFileTooBig;
  }
  bytes->assign(static_cast<std::size_t>(st.st_size), 0);
  std::size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done != bytes->size()) {
    UpgPrintf("Reading file %s failed.\n", path.c_str());
    return kToolFileReadError;
  }
  return kToolOk;
}

std::uint32_t WriteNewToolFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  nvm::FileHandle file(nvm::OpenEmptyOutputFile(path.c_str(), "Dumping failed ! output file allready exists\n"));
  if (!file.ok()) return kToolFileOpenError;
  if (!platform::WriteAll(file.fd(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
    UpgPrintf("Writing file %s failed.\n", path.c_str());
    return kToolNvramWriteError;
  }
  UpgPrintf("%zu bytes written into %s\n", bytes.size(), path.c_str());
  return kToolOk;
}

bool ParseImageWords(const ToolCall& call, bool option_required, ImageWords* out) {
  std::size_t i = 1;
  for (; i + 1 < call.count(); ++i) {
    const std::string& w = call.words[i];
    if (w == "-noreset") {
      out->no_reset = true;
    } else if (w == "-F") {
      out->force = true;
    } else {
      break;
    }
  }
  if (i + 2 == call.count() && call.words[i].starts_with('-')) {
    out->option = call.words[i];
    out->path = call.words[i + 1];
    return true;
  }
  if (!option_required && i + 1 == call.count()) {
    out->path = call.words[i];
    return true;
  }
  return false;
}

}  // namespace skelder::fwtool
