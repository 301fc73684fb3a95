#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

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
constexpr size_t kPendingBytes = 64 * 1024;

// While a batch is open, the descriptors of the debug files opened for a record are kept for the
// records after it (by host path); the batch's end closes them. A file that could not be opened
// is tried again for every record, as without a batch.
//
// The records of an open batch wait in `pending`, whole and in their order, and reach their file
// in one write: when the next record does not fit or goes to another file, when the outermost
// batch ends, when the process exits, and when a handled signal is about to end it
// (WriteDebugRecordsBeforeTheEnd). `filled` counts whole records only, so a handler that comes
// in the middle of an append writes the records before it; the writer of the bytes holds
// `writing`.
struct Pending {
  char bytes[kPendingBytes];
  std::atomic<std::size_t> filled{0};
  std::atomic<int> fd{-1};
  // The process the records are of: a child made by fork has a copy that is not its own.
  std::atomic<pid_t> owner{0};
  std::atomic<bool> writing{false};
  // The batch's file of the last record, known without mapping its path again while the host
  // root stays the same.
  const char* hostPath = nullptr;
  unsigned generation = 0;
};

struct Batch {
  std::mutex mutex;
  int depth = 0;
  std::map<std::string, int> open;
  Pending pending;
};

// Never destroyed: the process's end writes what waits in it after other statics may be gone.
Batch& TheBatch() {
  static Batch* const batch = new Batch;
  return *batch;
}

static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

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

// Writes the waiting records (the batch's lock held) with every signal of this thread blocked,
// so that no handler comes between the write and the emptying of the buffer. False when the
// file did not take them all.
bool WritePending(Pending& pending) {
  const std::size_t filled = pending.filled.load(std::memory_order_relaxed);
  if (filled == 0) return true;
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  // Taken only by a handler of another thread that writes them before the process ends.
  while (pending.writing.exchange(true, std::memory_order_acquire)) {
  }
  const bool ok = skelder::platform::WriteAll(pending.fd.load(std::memory_order_relaxed),
                                              std::string_view(pending.bytes, filled));
  const int error = errno;
  pending.filled.store(0, std::memory_order_relaxed);
  pending.writing.store(false, std::memory_order_release);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return ok;
}

// A file that takes no more records is let go; the next record opens it again.
void LetGo(Batch& batch, int fd) {
  if (batch.pending.fd.load(std::memory_order_relaxed) == fd) {
    batch.pending.fd.store(-1, std::memory_order_relaxed);
    batch.pending.hostPath = nullptr;
  }
  for (auto it = batch.open.begin(); it != batch.open.end(); ++it) {
    if (it->second == fd) {
      batch.open.erase(it);
      break;
    }
  }
  close(fd);
}

// Writes what waits (the batch's lock held); a file that fails is let go.
void WriteOrLetGo(Batch& batch) {
  const int fd = batch.pending.fd.load(std::memory_order_relaxed);
  if (!WritePending(batch.pending)) LetGo(batch, fd);
}

// The descriptor of the batch's file for `hostPath` (the batch's lock held), opened and kept on
// first use; -1 with errno when it cannot be opened.
int BatchFile(Batch& batch, const char* hostPath) {
  Pending& pending = batch.pending;
  const unsigned generation = skelder::platform::HostRootGeneration();
  if (pending.hostPath == hostPath && pending.generation == generation) {
    return pending.fd.load(std::memory_order_relaxed);
  }
  const std::string path = skelder::platform::HostPath(hostPath);
  auto it = batch.open.find(path);
  if (it == batch.open.end()) {
    const int fd = skelder::runtime::OpenHostFileForAppend(hostPath);
    if (fd < 0) return fd;
    it = batch.open.emplace(path, fd).first;
  }
  if (it->second != pending.fd.load(std::memory_order_relaxed)) {
    WriteOrLetGo(batch);
    pending.fd.store(it->second, std::memory_order_relaxed);
  }
  pending.hostPath = hostPath;
  pending.generation = generation;
  return it->second;
}

// Puts the record's pieces after the waiting ones (the batch's lock held), writing those first
// when it would not fit; a record larger than the buffer is written by itself. False when `fd`
// was let go first (the waiting records' write failed) and the record is not taken.
bool AddRecord(Batch& batch, int fd, std::string_view head, std::string_view text, std::string_view tail) {
  Pending& pending = batch.pending;
  const std::size_t size = head.size() + text.size() + tail.size();
  if (pending.filled.load(std::memory_order_relaxed) + size > kPendingBytes) {
    WriteOrLetGo(batch);
    if (pending.fd.load(std::memory_order_relaxed) != fd) return false;
  }
  if (size > kPendingBytes) {
    std::string record;
    record.append(head).append(text).append(tail);
    if (!skelder::platform::WriteAll(fd, record)) LetGo(batch, fd);
    return true;
  }
  std::size_t at = pending.filled.load(std::memory_order_relaxed);
  for (std::string_view piece : {head, text, tail}) {
    std::memcpy(pending.bytes + at, piece.data(), piece.size());
    at += piece.size();
  }
  pending.filled.store(at, std::memory_order_release);
  return true;
}

// Appends the record to the debug file; when the file cannot be opened, says why on standard
// error (standard output carries the command's answer).
int AppendDebugRecord(const char* hostPath, const char* fileName, const char* caller,
                      const char* text) {
  constexpr std::string_view kHead = "Debug:\"";
  constexpr std::string_view kTail = "\" \n";
  const std::string_view body = text != nullptr ? text : "";
  Batch& batch = TheBatch();
  std::unique_lock<std::mutex> lock(batch.mutex);
  if (batch.depth == 0) {
    lock.unlock();
    const int fd = skelder::runtime::OpenHostFileForAppend(hostPath);
    if (fd < 0) {
      SayCannotOpen(fileName, caller, errno);
      return 0;
    }
    std::string record;
    record.reserve(kHead.size() + body.size() + kTail.size());
    record.append(kHead).append(body).append(kTail);
    skelder::runtime::WriteAndClose(fd, record);
    return 0;
  }
  // A file let go because the records before this one did not reach it is opened again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = BatchFile(batch, hostPath);
    if (fd < 0) {
      SayCannotOpen(fileName, caller, errno);
      return 0;
    }
    if (AddRecord(batch, fd, kHead, body, kTail)) return 0;
  }
  return 0;
}

// The outermost batch's end (the batch's lock held): what waits is written and every file closed;
// records after it are appended one by one.
void EndBatch(Batch& batch) {
  if (batch.pending.owner.load(std::memory_order_relaxed) == getpid()) WriteOrLetGo(batch);
  batch.pending.filled.store(0, std::memory_order_relaxed);
  batch.depth = 0;
  for (const auto& [path, fd] : batch.open) close(fd);
  batch.open.clear();
  batch.pending.fd.store(-1, std::memory_order_relaxed);
  batch.pending.hostPath = nullptr;
}

// Ends every batch still open when the process exits (an exit from inside one).
void EndBatchesAtExit() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  EndBatch(batch);
}

// A child made by fork starts with no waiting records: those in its copy are its parent's.
void ForgetParentsRecords() {
  Pending& pending = TheBatch().pending;
  pending.filled.store(0, std::memory_order_relaxed);
  pending.owner.store(getpid(), std::memory_order_relaxed);
}

}  // namespace

DebugRecordBatch::DebugRecordBatch() {
  static const int watched[] = {std::atexit(&EndBatchesAtExit),
                                pthread_atfork(nullptr, nullptr, &ForgetParentsRecords)};
  (void)watched;
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  if (batch.depth++ == 0) batch.pending.owner.store(getpid(), std::memory_order_relaxed);
}

DebugRecordBatch::~DebugRecordBatch() {
  Batch& batch = TheBatch();
  std::lock_guard<std::mutex> lock(batch.mutex);
  if (--batch.depth == 0) EndBatch(batch);
}

void WriteDebugRecordsBeforeTheEnd() {
  Pending& pending = TheBatch().pending;
  // A writer of another thread finishes first (its signals are blocked while it writes); the
  // bytes stay held after, so that nothing writes them again in the moments left.
  while (pending.writing.exchange(true, std::memory_order_acquire)) {
  }
  const std::size_t filled = pending.filled.load(std::memory_order_acquire);
  const int fd = pending.fd.load(std::memory_order_relaxed);
  if (filled == 0 || fd < 0 || pending.owner.load(std::memory_order_relaxed) != getpid()) return;
  const int error = errno;
  skelder::platform::WriteAll(fd, std::string_view(pending.bytes, filled));
  errno = error;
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
  // A quiet console prints nothing, so nothing is formatted.
  if (gConsoleQuiet.load() != 0) return 0;
  char message[kConsoleTextBytes] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::string line = GetLogLevelString(static_cast<int32_t>(level));
  line.append(": ").append(message).append("\r\n");
  if (line.size() > kConsoleTextBytes - 1) line.resize(kConsoleTextBytes - 1);
  fputs(line.c_str(), stdout);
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
