#include "cli/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "objects/base/compare_no_case.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"

namespace skelder::cli {
namespace {

constexpr std::size_t kLogCopySize = 4096;  // at most 4,095 characters reach the command log

int gCommandLog = -1;
std::FILE* gConsole = nullptr;
void (*gBeforeConsoleText)() = nullptr;

}  // namespace

std::FILE* ConsoleStream() { return gConsole != nullptr ? gConsole : stdout; }

void SetConsoleStream(std::FILE* stream) { gConsole = stream; }

void SetBeforeConsoleText(void (*hook)()) { gBeforeConsoleText = hook; }

void ConsolePrint(std::uint32_t attribute, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if ((attribute & 0xFFFF) != kConsoleLogOnly) {
    if (gBeforeConsoleText != nullptr) gBeforeConsoleText();
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(ConsoleStream(), format, copy);
    va_end(copy);
  }
  char text[kLogCopySize] = {};
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WriteToCommandLog(text);
}

void WriteToCommandLog(const char* text) {
  if (gCommandLog == -1 || text == nullptr) return;
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(gCommandLog, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

int OpenCommandLog(const std::string& path) {
  CloseCommandLog();
  // A typed path is opened as a shell redirection would (links followed), but only a regular
  // file: never a folder, FIFO or device.
  const int fd = platform::OpenUserFile(platform::HostPath(path), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return errno;
  gCommandLog = fd;
  return 0;
}

void CloseCommandLog() {
  if (gCommandLog != -1) ::close(gCommandLog);
  gCommandLog = -1;
}

bool CommandLogOpen() { return gCommandLog != -1; }

bool FileExists(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(platform::HostPath(path).c_str(), &st) == 0;
}

int IsHelpWord(const std::string& word) {
  for (const char* help : {"help", "/h", "/help", "-h", "-help", "/?", "?"}) {
    if (objects::CompareNoCase(word, help) == 0) return 1;
  }
  return 0;
}

void FatalPrint(const char* format, ...) {
  if (gBeforeConsoleText != nullptr) gBeforeConsoleText();
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::exit(-1);
}

}  // namespace skelder::cli
