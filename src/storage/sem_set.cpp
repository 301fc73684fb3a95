#include "storage/sem_set.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include "platform/shared_objects.h"
#include "storage/settings.h"

namespace skelder::storage {

int sem_get(key_t key) {
  // Made by one process with mode 0600 and its first value; adopted only when this user made it
  // and nobody else can reach it, once its maker has initialised it.
  const SemaphoreWait& wait = semaphore_wait();
  return platform::JoinSemSet(key, 1, {1}, nullptr, {wait.polls, wait.interval_us});
}

int sem_operate(int sem_id, short delta) {
  sembuf op{};
  op.sem_num = 0;
  op.sem_op = delta;
  op.sem_flg = SEM_UNDO;
  return ::semop(sem_id, &op, 1);
}

int sem_waiters(int sem_id) {
  int n = ::semctl(sem_id, 0, GETNCNT);
  return n < 0 ? 0 : n;
}

int sem_remove(int sem_id) { return ::semctl(sem_id, 0, IPC_RMID); }

}  // namespace skelder::storage
