#include "vykmapi/base/mapi_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "runtime/host_file.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kMessageSize = 8192;

// The open batch: its depth, and the log file it holds open (by host path) once a line was written.
struct Batch {
  std::mutex mutex;
  int depth = 0;
  int fd = -1;
  std::string path;
  std::uint64_t size = 0;  // the held file's size as this process has written it
};
Batch& TheBatch() {
  static Batch batch;
  return batch;
}

// Appends the line: through the batch's file while one is open, else opened for this line alone.
// A file that cannot be opened loses the line.
void AppendLine(std::string_view line) {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  if (batch.depth == 0) {
    skelder::runtime::AppendToHostFile(kMapiLogFile, line);
    return;
  }
  const std::string path = skelder::platform::HostPath(kMapiLogFile);
  if (batch.fd >= 0 && batch.path != path) {
    ::close(batch.fd);
    batch.fd = -1;
  }
  // Bounded as a line opened alone is: a held log grown past the bound is let go, and the
  // opening below renames it and begins a new one.
  if (batch.fd >= 0 && batch.size > skelder::platform::kLogFileBound) {
    ::close(batch.fd);
    batch.fd = -1;
  }
  if (batch.fd < 0) {
    batch.fd = skelder::platform::OpenTrustedLog(path);
    if (batch.fd < 0) return;
    batch.path = path;
    const off_t end = ::lseek(batch.fd, 0, SEEK_END);
    batch.size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }
  if (skelder::platform::WriteAll(batch.fd, line)) batch.size += line.size();
}

const char* LevelLabel(std::uint32_t level) {
  if ((level & kLogInfo) != 0) return "INFORMATION";
  if ((level & kLogDetail) != 0) return "WARNING    ";
  if ((level & kLogError) != 0) return "DEBUG      ";
  if ((level & kLogDiag) != 0) return "DIAG_ERROR ";
  return "";
}

}  // namespace

void MapiDebugPrintLine(std::uint32_t level, const char* fmt, ...) {
  const std::uint32_t mask = MapiLogMask();
  if ((mask & level) == 0 || fmt == nullptr || fmt[0] == '\0') return;

  char message[kMessageSize];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);

  const int pid = static_cast<int>(::getpid());
  const timeval now = skelder::platform::NowTimeval();
  const auto seconds = static_cast<std::uint64_t>(now.tv_sec);
  const auto micros = static_cast<std::uint64_t>(now.tv_usec);
  const char* label = LevelLabel(level);

  if ((mask & kLogSyslogMask) != 0) {
    ::syslog(LOG_INFO, "%s %08" PRIX64 ":%08" PRIX64 " %s\n", label, seconds, micros, message);
  } else {
    std::fprintf(stderr, "PELMAPI[%d]: %s %08" PRIX64 ":%08" PRIX64 " %s\n", pid, label, seconds, micros, message);
  }

  // The prefix is at most some sixty characters, so the whole line fits.
  char line[kMessageSize + 128];
  int n = std::snprintf(line, sizeof line, "VYKMAPI[%d]: %s %08" PRIX64 ":%08" PRIX64 " %s\n", pid, label, seconds,
                        micros, message);
  if (n < 0) return;
  // Opened without following a link and created readable by its owner only.
  AppendLine(std::string_view(line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1)));
}

std::uint32_t PartitionRefused(const char* format, ...) {
  if ((MapiLogMask() & kLogError) == 0) return VYKMAPI_INVALID_PARAMETER;
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  MapiDebugPrint(kLogError, "%s", text);
  return VYKMAPI_INVALID_PARAMETER;
}

void ReadDebugLevel() {
  const char* value = std::getenv("DebugLevel");
  if (value == nullptr) return;
  const auto mask = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 0));
  g_mapi_log_mask.store(mask, std::memory_order_relaxed);
  if (mask != 0 && (mask & kLogSyslogMask) != 0) ::openlog("PELMAPI", LOG_PID | LOG_CONS, LOG_USER);
}

void OpenMapiLogBatch() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  ++batch.depth;
}

void CloseMapiLogBatch() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  if (batch.depth == 0 || --batch.depth != 0) return;
  if (batch.fd >= 0) ::close(batch.fd);
  batch.fd = -1;
  batch.path.clear();
}

void CloseDebugLog() {
  if ((MapiLogMask() & kLogSyslogMask) != 0) ::closelog();
  g_mapi_log_mask.store(0, std::memory_order_relaxed);
}
