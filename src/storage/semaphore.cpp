#include "storage/semaphore.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/shared_objects.h"
#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/settings.h"

namespace skelder::storage {
namespace {

int Operate(int sem_id, short delta) {
  sembuf op{};
  op.sem_num = 0;
  op.sem_op = delta;
  op.sem_flg = SEM_UNDO;
  return ::semop(sem_id, &op, 1);
}

const char* OperationText(short delta) { return delta < 0 ? "wait" : "signal"; }

void ReportLogged(short delta, int error) {
  LogLine(kDbgError, delta < 0 ? "sem_wait" : "sem_signal")
      .text(":")
      .text(library().lib_name)
      .text(": WARNING - semaphore ")
      .text(OperationText(delta))
      .text(" operation failed. errno=")
      .hex(static_cast<u64>(error));
}

void ReportDirect(short delta, int error) {
  if ((dbg_level() & kDbgError) == 0) return;
  std::string line = std::string(library().prefix) + (delta < 0 ? "sem_wait" : "sem_signal") + ":" +
                     library().lib_name + ": WARNING - semaphore " + OperationText(delta) +
                     " operation failed. errno=" + number_text(static_cast<u64>(error), 16) + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

int OperateReporting(int sem_id, short delta, bool direct) {
  int rc = Operate(sem_id, delta);
  if (rc != 0) {
    int error = errno;
    if (direct) {
      ReportDirect(delta, error);
    } else {
      ReportLogged(delta, error);
    }
    errno = error;
  }
  return rc;
}

}  // namespace

int sem_get(key_t key) {
  // Made by one process with mode 0600 and its first value; adopted only when this user made it
  // and nobody else can reach it, once its maker has initialised it.
  const SemaphoreWait& wait = semaphore_wait();
  return platform::JoinSemSet(key, 1, {1}, nullptr, {wait.polls, wait.interval_us});
}

int sem_wait(int sem_id) { return OperateReporting(sem_id, -1, false); }

int sem_signal(int sem_id) { return OperateReporting(sem_id, 1, false); }

int sem_wait_unlogged(int sem_id) { return OperateReporting(sem_id, -1, true); }

int sem_signal_unlogged(int sem_id) { return OperateReporting(sem_id, 1, true); }

int sem_waiters(int sem_id) {
  int n = ::semctl(sem_id, 0, GETNCNT);
  return n < 0 ? 0 : n;
}

int sem_remove(int sem_id) { return ::semctl(sem_id, 0, IPC_RMID); }

}  // namespace skelder::storage
