#include "fwtool/nvm/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fwtool/nvm/tool_text.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool::nvm {

Stream OpenInputStream(const char* path) {
  if (path == nullptr || ::access(path, R_OK | W_OK) != 0) return nullptr;
  const int fd = platform::OpenUserFile(path, O_RDONLY);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "r");
  if (stream == nullptr) ::close(fd);
  return Stream(stream);
}

int OpenEmptyOutputFile(const char* path, const char* existsText) {
  if (path == nullptr) return -1;
  const int fd = platform::OpenUserFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size != 0) {
    ::close(fd);
    print_color_msg(existsText, kColorMsgError);
    return -1;
  }
  return fd;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Next(std::size_t max, std::string& line) {
  buffer_.resize(max + 1);
  if (std::fgets(buffer_.data(), static_cast<int>(buffer_.size()), stream_) == nullptr) return false;
  line.assign(buffer_.data(), std::strlen(buffer_.data()));
  return true;
}

}  // namespace skelder::fwtool::nvm
