#include "vykmapi/base/private_lock.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// The system's bounds of a semaphore value and of a process's undo amount.
constexpr int kValueMax = 32767;
constexpr int kUndoMax = 32767;
constexpr int kUndoMin = -kUndoMax - 1;

struct Kept {
  int set;
  int value;
  int undo;  // what the system would add back when the process ends
};

struct KeptLocks {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Kept> locks;

  Kept* Find(int set) {
    auto it = std::find_if(locks.begin(), locks.end(), [set](const Kept& k) { return k.set == set; });
    return it != locks.end() ? &*it : nullptr;
  }
};

// Never destroyed: an entry may run while the process ends.
KeptLocks& TheLocks() {
  static KeptLocks* locks = new KeptLocks;
  return *locks;
}

}  // namespace

void KeepPrivateLock(int set, int value) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  if (Kept* k = kept.Find(set)) {
    *k = {set, value, 0};
  } else {
    kept.locks.push_back({set, value, 0});
  }
  kept.changed.notify_all();
}

void ForgetPrivateLock(int set) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  kept.locks.erase(std::remove_if(kept.locks.begin(), kept.locks.end(), [set](const Kept& k) { return k.set == set; }),
                   kept.locks.end());
  kept.changed.notify_all();
}

bool OperatePrivateLock(int set, int value, int flags, int* result) {
  KeptLocks& kept = TheLocks();
  std::unique_lock<std::mutex> hold(kept.mutex);
  Kept* k = kept.Find(set);
  if (k == nullptr) return false;
  *result = -1;
  while (k->value + value < 0) {
    if ((flags & IPC_NOWAIT) != 0) {
      errno = EAGAIN;
      return true;
    }
    kept.changed.wait(hold);
    k = kept.Find(set);
    if (k == nullptr) {
      errno = EIDRM;
      return true;
    }
  }
  if (k->value + value > kValueMax) {
    errno = ERANGE;
    return true;
  }
  if ((flags & SEM_UNDO) != 0) {
    const int undo = k->undo - value;
    if (undo < kUndoMin || undo > kUndoMax) {
      errno = ERANGE;
      return true;
    }
    k->undo = undo;
  }
  k->value += value;
  if (value > 0) kept.changed.notify_all();
  *result = 0;
  return true;
}
