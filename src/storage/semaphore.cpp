#include "storage/semaphore.h"

#include <cerrno>

#include "storage/debug_log.h"
#include "storage/library_config.h"

namespace skelder::storage {
namespace {

int OperateReporting(int sem_id, short delta) {
  int rc = sem_operate(sem_id, delta);
  if (rc != 0) {
    int error = errno;
    LogLine(kDbgError, delta < 0 ? "sem_wait" : "sem_signal")
        .text(":")
        .text(library().lib_name)
        .text(": WARNING - semaphore ")
        .text(delta < 0 ? "wait" : "signal")
        .text(" operation failed. errno=")
        .hex(static_cast<u64>(error));
    errno = error;
  }
  return rc;
}

}  // namespace

int sem_wait(int sem_id) { return OperateReporting(sem_id, -1); }

int sem_signal(int sem_id) { return OperateReporting(sem_id, 1); }

}  // namespace skelder::storage
