#include "fwtool/nvm/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fwtool/nvm/tool_text.h"

namespace skelder::fwtool::nvm {

int OpenUserFile(const char* path, int flags) {
  struct stat before {};
  if (::stat(path, &before) == 0 && !S_ISREG(before.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenEmptyOutputFile(const char* path, const char* existsText) {
  const int fd = OpenUserFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size != 0) {
    ::close(fd);
    print_color_msg(existsText, kColorMsgError);
    return -1;
  }
  return fd;
}

bool IsReadableAndWritable(const char* path) { return path != nullptr && ::access(path, R_OK | W_OK) == 0; }

int OpenInputFile(const char* path) {
  if (!IsReadableAndWritable(path)) return -1;
  return OpenUserFile(path, O_RDONLY);
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool LineReader::More() {
  if (fd_ < 0) {
    if (text_.empty()) return false;
    buffer_.assign(text_);
    text_ = {};
    pos_ = 0;
    return true;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer_.assign(chunk, static_cast<std::size_t>(n));
    pos_ = 0;
    return true;
  }
}

bool LineReader::Next(std::size_t max, std::string& line) {
  line.clear();
  while (line.size() < max) {
    if (pos_ == buffer_.size() && !More()) break;
    const char c = buffer_[pos_++];
    line.push_back(c);
    if (c == '\n') break;
  }
  if (line.empty()) return false;
  const std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  return true;
}

}  // namespace skelder::fwtool::nvm
