#include "storage/semaphore.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/settings.h"

namespace skelder::storage {
namespace {

constexpr int kMode = 0644;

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

// Waits until the maker of the set has given it its first value (the first semop sets otime).
bool WaitInitialised(int id) {
  const SemaphoreWait& wait = semaphore_wait();
  for (unsigned poll = 0;; ++poll) {
    semid_ds ds{};
    if (::semctl(id, 0, IPC_STAT, &ds) != 0) return false;
    if (ds.sem_perm.uid != ::geteuid()) {
      errno = EPERM;
      return false;
    }
    if (ds.sem_otime != 0) return true;
    if (poll >= wait.polls) {
      errno = ETIMEDOUT;
      return false;
    }
    ::usleep(wait.interval_us);
  }
}

}  // namespace

int sem_get(key_t key) {
  int id = ::semget(key, 1, IPC_CREAT | IPC_EXCL | kMode);
  if (id >= 0) {
    // The first value comes from a plain semop (no undo: it must outlive this process), which
    // also tells the waiting adopters that the set is ready.
    sembuf op{};
    op.sem_num = 0;
    op.sem_op = 1;
    op.sem_flg = 0;
    if (::semop(id, &op, 1) != 0) {
      int error = errno;
      ::semctl(id, 0, IPC_RMID);
      errno = error;
      return -1;
    }
    return id;
  }
  if (errno != EEXIST) return -1;
  id = ::semget(key, 1, kMode);
  if (id < 0) return -1;
  return WaitInitialised(id) ? id : -1;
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
