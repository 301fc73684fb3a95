#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "runtime/helpers.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "runtime/host_file.h"

namespace {

std::atomic<uint8_t> gConsoleQuiet{1};

constexpr size_t kConsoleTextBytes = 256;
constexpr size_t kDebugPrintPartBytes = 512;
constexpr size_t kDebugPrintLineBytes = 2048;
constexpr size_t kWorkingDirBytes = 1025;

// While a batch is open, the descriptors of the debug files opened for a record are kept for the
// records after it (by host path); the batch's end closes them. A file that could not be opened
// is tried again for every record, as without a batch.
struct Batch {
  std::mutex mutex;
  int depth = 0;
  std::map<std::string, int> open;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

void SayCannotOpen(const char* fileName, const char* caller, int error) {
  fprintf(stderr, "Cannot open %s from %s errno:  0x%x, %d, %s\n", fileName, caller,
          static_cast<unsigned>(error), error, strerror(error));
  char workingDir[kWorkingDirBytes];
  if (getcwd(workingDir, sizeof workingDir) != nullptr) {
    fprintf(stderr, "Current working dir: %s\n", workingDir);
  } else {
    perror("getcwd() error");
  }
}

// Appends the record to the debug file; when the file cannot be opened, says why on standard
// error (standard output carries the command's answer).
int AppendDebugRecord(const char* hostPath, const char* fileName, const char* caller,
                      const char* text) {
  std::string record = "Debug:\"";
  record.append(text != nullptr ? text : "").append("\" \n");
  Batch& batch = TheBatch();
  std::unique_lock<std::mutex> lock(batch.mutex);
  if (batch.depth == 0) {
    lock.unlock();
    const int fd = skelder::runtime::OpenHostFileForAppend(hostPath);
    if (fd < 0) {
      SayCannotOpen(fileName, caller, errno);
      return 0;
    }
    skelder::runtime::WriteAndClose(fd, record);
    return 0;
  }
  const std::string path = skelder::platform::HostPath(hostPath);
  auto it = batch.open.find(path);
  if (it == batch.open.end()) {
    const int fd = skelder::runtime::OpenHostFileForAppend(hostPath);
    if (fd < 0) {
      SayCannotOpen(fileName, caller, errno);
      return 0;
    }
    it = batch.open.emplace(path, fd).first;
  }
  if (!skelder::platform::WriteAll(it->second, record)) {
    // A file that takes no more records is let go; the next record opens it again.
    close(it->second);
    batch.open.erase(it);
  }
  return 0;
}

}  // namespace

DebugRecordBatch::DebugRecordBatch() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  ++batch.depth;
}

DebugRecordBatch::~DebugRecordBatch() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  if (--batch.depth != 0) return;
  for (const auto& [path, fd] : batch.open) close(fd);
  batch.open.clear();
}

int APILog(const char* text) {
  return AppendDebugRecord("/tmp/APILog.txt", "APILog.txt", "APILog", text);
}

int HashLog(const char* text) {
  return AppendDebugRecord("/tmp/HashLog.txt", "HashLog.txt", "HashLog", text);
}

const char* GetLogLevelString(int32_t level) {
  switch (level) {
    case 1:
      return "Info";
    case 2:
      return "Warning";
    case 3:
      return "Error";
    case 100:
      return "Debug";
    default:
      return "Unknown";
  }
}

void SetConsoleQuiet(uint8_t value) { gConsoleQuiet.store(value); }

int LogToConsole(uint32_t level, const char* format, ...) {
  char message[kConsoleTextBytes] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::string line = GetLogLevelString(static_cast<int32_t>(level));
  line.append(": ").append(message).append("\r\n");
  if (line.size() > kConsoleTextBytes - 1) line.resize(kConsoleTextBytes - 1);
  if (gConsoleQuiet.load() == 0) fputs(line.c_str(), stdout);
  return 0;
}

void VYKDM_DebugPrint(const std::string& first, const std::string& second) {
  const std::string a = first.substr(0, kDebugPrintPartBytes - 1);
  const std::string b = second.substr(0, kDebugPrintPartBytes - 1);
  LogToConsole(100, "VYKDM_DebugPrint: %s : %s\n", a.c_str(), b.c_str());
  char line[kDebugPrintLineBytes];
  snprintf(line, sizeof line, "VYKDM_DebugPrint: %s : %s\n", a.c_str(), b.c_str());
  APILog(line);
}
