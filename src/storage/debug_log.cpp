#include "storage/debug_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "storage/library_config.h"
#include "storage/sem_set.h"
#include "storage/settings.h"

namespace skelder::storage {
namespace {

constexpr std::size_t kLineBufferSize = 256;
constexpr std::size_t kLinePiece = 251;  // characters written at once when no line end comes
constexpr std::size_t kPathSize = 512;

struct DebugState {
  u32 level = 0;
  int sem_id = -1;
  std::string log_path;  // host path; empty until the first file write needs it
  std::FILE* fp = nullptr;
  char line[kLineBufferSize] = {};
  u8 fill = 0;
  bool writing = false;  // inside a write that holds the log semaphore
};

DebugState& State() {
  static DebugState state;
  return state;
}

void PutText(const char* s) {
  for (; *s != '\0'; ++s) dbg_putc(*s);
}

// A file or set that the shared-object rule refused, as an error line of the log. A refusal met
// while a line is being written (the log file itself) goes straight to standard error: the
// write holds the log semaphore, and waiting on it again would never end.
void LogRefusal(const char* text) {
  if ((State().level & kDbgError) == 0) return;
  if (State().writing) {
    const std::string line = std::string(library().prefix) + "shared_object: " + text + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    return;
  }
  LogLine(kDbgError, "shared_object").text(": ").text(text);
}

[[maybe_unused]] const bool gRefusalsLogged = (platform::SetRefusalReporter(&LogRefusal), true);

// Marks the time a write holds the log semaphore.
class Writing {
 public:
  Writing() : was_(State().writing) { State().writing = true; }
  ~Writing() { State().writing = was_; }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

 private:
  bool was_;
};

// The log's own semaphore: a failure is written straight to standard error, never through the
// log, which would wait on the same semaphore again.
int OperateUnlogged(int sem_id, short delta) {
  int rc = sem_operate(sem_id, delta);
  if (rc != 0) {
    int error = errno;
    if ((dbg_level() & kDbgError) != 0) {
      std::string line = std::string(library().prefix) + (delta < 0 ? "sem_wait" : "sem_signal") + ":" +
                         library().lib_name + ": WARNING - semaphore " + (delta < 0 ? "wait" : "signal") +
                         " operation failed. errno=" + number_text(static_cast<u64>(error), 16) + "\n";
      ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
      (void)ignored;
    }
    errno = error;
  }
  return rc;
}

int sem_wait_unlogged(int sem_id) { return OperateUnlogged(sem_id, -1); }

int sem_signal_unlogged(int sem_id) { return OperateUnlogged(sem_id, 1); }

}  // namespace

u32 dbg_level() { return State().level; }

int dbg_sem_id() { return State().sem_id; }

void reset_debug_state() {
  DebugState& s = State();
  if (s.fp != nullptr) std::fclose(s.fp);
  s = DebugState{};
}

void set_debug_level() {
  const char* text = std::getenv(library().debug_env);
  if (text == nullptr) return;
  DebugState& s = State();
  s.level = static_cast<u32>(std::strtoul(text, nullptr, 16));
  if (s.level != 0 && s.sem_id == -1) s.sem_id = sem_get(dbg_semkey());
}

std::string number_text(u64 n, u8 base) {
  if (base < 2) base = 10;
  char digits[72];
  std::size_t len = 0;
  u64 v = n;
  do {
    u64 d = v % base;
    digits[len++] = static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10));
    v /= base;
  } while (v != 0);
  std::string out(digits, len);
  std::string reversed(out.rbegin(), out.rend());
  if (base == 16 && n > 9) reversed += 'h';
  return reversed;
}

std::FILE* dbg_get_fptr() {
  DebugState& s = State();
  if (s.fp != nullptr) return s.fp;
  if (s.log_path.empty() && s.level != 0) s.log_path.assign(library().log_file, strnlen(library().log_file, kPathSize - 1));
  if (s.log_path.empty()) return nullptr;
  // By the shared-folder rule: never through a link, only a regular file of this user with one
  // link that nobody else can write; a new log is the owner's alone. Past its bound the log is
  // renamed to "<name>.1" and a new one begun.
  int fd = platform::OpenTrustedLog(platform::HostPath(s.log_path));
  if (fd < 0) return nullptr;
  s.fp = ::fdopen(fd, "a");
  if (s.fp == nullptr) ::close(fd);
  return s.fp;
}

void dbg_putc(char c) {
  DebugState& s = State();
  s.line[s.fill++] = c;
  if (c != '\n' && s.fill < kLinePiece) return;
  s.line[s.fill] = '\0';
  s.fill = 0;
  std::fputs(s.line, stderr);
  if ((s.level & kDbgFile) != 0) {
    if (std::FILE* fp = dbg_get_fptr()) std::fputs(s.line, fp);
  }
  std::memset(s.line, 0, sizeof s.line);
}

void dbg_output_number(u64 n, u8 base) { PutText(number_text(n, base).c_str()); }

void dbg_print(const char* func_name, const char* string, u64 number, u8 radix, u8 newline) {
  DebugState& s = State();
  if (s.level == 0) return;
  int sem = s.sem_id;
  Writing writing;
  if (sem != -1) sem_wait_unlogged(sem);
  if ((s.level & kDbgFile) != 0 && newline == 1) {
    char stamp[64];
    std::time_t now = platform::Time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%b %d %T", &local) == 0) {
      if (sem != -1) sem_signal_unlogged(sem);
      return;
    }
    if (std::FILE* fp = dbg_get_fptr()) {
      std::fputs(stamp, fp);
      std::fputs(": ", fp);
      std::fflush(fp);
      // The line's file goes to disk before the line's text follows it.
      ::fsync(::fileno(fp));
    }
  }
  if (func_name != nullptr) PutText(func_name);
  if (string != nullptr) PutText(string);
  if (radix != 0) dbg_output_number(number, radix);
  if (newline == 1) dbg_putc('\n');
  if (s.fp != nullptr) {
    std::fclose(s.fp);
    s.fp = nullptr;
  }
  if (sem != -1) sem_signal_unlogged(sem);
}

void dbg_dump(const char* string, const u8* buffer, u8 wd_size, u64 count) {
  DebugState& s = State();
  if (s.level == 0) return;
  int sem = s.sem_id;
  Writing writing;
  if (sem != -1) sem_wait_unlogged(sem);
  if (string != nullptr && *string != '\0') {
    PutText(string);
    dbg_putc('\n');
  }
  std::size_t bytes = wd_size / 8;
  std::size_t per_line = 0;
  switch (wd_size) {
    case 8: per_line = 16; break;
    case 16: per_line = 8; break;
    case 32: per_line = 4; break;
    case 64: per_line = 2; break;
    default: break;
  }
  if (per_line != 0 && buffer != nullptr) {
    std::size_t width = 2 * bytes + 2;  // digits, the "h" and a blank
    auto column = [&](const std::string& t) {
      for (std::size_t i = t.size(); i < width; ++i) dbg_putc(' ');
      PutText(t.c_str());
    };
    auto rule = [&] {
      for (std::size_t i = 0; i < 6 + width * per_line; ++i) dbg_putc('-');
      dbg_putc('\n');
    };
    PutText("      ");
    for (std::size_t c = 0; c < per_line; ++c) column(number_text(c * bytes, 16));
    dbg_putc('\n');
    rule();
    for (u64 i = 0; i < count; ++i) {
      if (i % per_line == 0) {
        std::string offset = number_text(i * bytes, 16);
        PutText(offset.c_str());
        for (std::size_t k = offset.size(); k < 6; ++k) dbg_putc(' ');
      }
      u64 v = 0;
      for (std::size_t b = 0; b < bytes; ++b) v |= static_cast<u64>(buffer[i * bytes + b]) << (8 * b);
      column(number_text(v, 16));
      if (i % per_line == per_line - 1 || i + 1 == count) dbg_putc('\n');
    }
    rule();
  }
  if (s.fp != nullptr) {
    std::fclose(s.fp);
    s.fp = nullptr;
  }
  if (sem != -1) sem_signal_unlogged(sem);
}

LogLine::LogLine(u32 kind, const char* name) : LogLine(kind, library().prefix, name) {}

LogLine::LogLine(u32 kind, const char* prefix, const char* name) : on_((dbg_level() & kind) != 0) {
  if (on_) dbg_print(prefix, name, 0, 0, 0);
}

LogLine::~LogLine() {
  if (on_) dbg_print(nullptr, "", 0, 0, 1);
}

LogLine& LogLine::text(const char* s) {
  if (on_) dbg_print(nullptr, s, 0, 0, 0);
  return *this;
}

LogLine& LogLine::dec(u64 n) {
  if (on_) dbg_print(nullptr, "", n, 10, 0);
  return *this;
}

LogLine& LogLine::hex(u64 n) {
  if (on_) dbg_print(nullptr, "", n, 16, 0);
  return *this;
}

LogLine& LogLine::at(u64 n) { return text("(").dec(n); }

}  // namespace skelder::storage
