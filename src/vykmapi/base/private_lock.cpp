#include "vykmapi/base/private_lock.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The system's bounds of a semaphore value and of a process's undo amount.
constexpr int kValueMax = 32767;
constexpr int kUndoMax = 32767;
constexpr int kUndoMin = -kUndoMax - 1;

// A lock's semaphore value and its undo amount (what the system would add back when the process
// ends), changed together in one word so that an operation that need not wait takes no mutex.
struct State {
  int value;
  int undo;
};
std::uint64_t Pack(State s) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.undo)) << 32 | static_cast<std::uint32_t>(s.value);
}
State Unpack(std::uint64_t word) {
  return {static_cast<int>(static_cast<std::uint32_t>(word)), static_cast<int>(static_cast<std::uint32_t>(word >> 32))};
}

struct Kept {
  Kept(int id, int value) : set(id), state(Pack({value, 0})) {}
  const int set;
  std::atomic<std::uint64_t> state;
  std::atomic<bool> removed{false};
};

// The first id of a lock: below -1, the "no lock" id.
constexpr int kFirstId = -2;

struct KeptLocks {
  std::mutex mutex;
  int next_id = kFirstId;
  std::condition_variable changed;
  std::atomic<int> waiting{0};  // operations waiting on `changed` for a value to rise
  // Every lock made, removed ones marked: an operation that looked one up without the mutex may
  // still use it, so none is freed while the process lives (a library start makes one).
  std::vector<std::unique_ptr<Kept>> locks;
  // The lock made last (the library's own), for operations that take no mutex; null once removed.
  std::atomic<Kept*> last{nullptr};

  Kept* Find(int set) {
    for (const std::unique_ptr<Kept>& k : locks) {
      if (k->set == set && !k->removed.load(std::memory_order_relaxed)) return k.get();
    }
    return nullptr;
  }
};

// Never destroyed: an entry may run while the process ends.
KeptLocks& TheLocks() {
  static KeptLocks* locks = new KeptLocks;
  return *locks;
}

enum class Step { kDone, kWait };

// One try of `value` on `k`: kDone with *result and errno set as semop(2) would answer, or kWait
// when the value would fall below 0 (nothing changed). `locked`: the caller holds the mutex.
[[gnu::always_inline]] inline Step TryOperate(KeptLocks& kept, Kept& k, int value, int flags, int* result,
                                              bool locked) {
  std::uint64_t word = k.state.load(std::memory_order_seq_cst);
  for (;;) {
    State s = Unpack(word);
    if (s.value + value < 0) return Step::kWait;
    *result = -1;
    if (s.value + value > kValueMax) {
      errno = ERANGE;
      return Step::kDone;
    }
    if ((flags & SEM_UNDO) != 0) {
      const int undo = s.undo - value;
      if (undo < kUndoMin || undo > kUndoMax) {
        errno = ERANGE;
        return Step::kDone;
      }
      s.undo = undo;
    }
    s.value += value;
    if (k.state.compare_exchange_weak(word, Pack(s), std::memory_order_seq_cst)) break;
  }
  // A waiter counts itself before it looks at the value again, under the mutex: a rise it did
  // not see finds it counted, and its wake waits until it waits.
  if (value > 0 && kept.waiting.load(std::memory_order_seq_cst) != 0) {
    if (locked) {
      kept.changed.notify_all();
    } else {
      std::lock_guard<std::mutex> hold(kept.mutex);
      kept.changed.notify_all();
    }
  }
  *result = 0;
  return Step::kDone;
}

// An operation under the mutex (on a lock other than the one made last, or one that found the
// value too low): when the value stays too low it fails at once with IPC_NOWAIT, else waits for a
// rise, or for the lock's removal (EIDRM). False when `set` is not kept here.
[[gnu::noinline]] bool OperateWaiting(KeptLocks& kept, int set, int value, int flags, int* result) {
  std::unique_lock<std::mutex> hold(kept.mutex);
  Kept* k = kept.Find(set);
  if (k == nullptr) return false;
  *result = -1;
  for (;;) {
    if (TryOperate(kept, *k, value, flags, result, true) == Step::kDone) return true;
    if ((flags & IPC_NOWAIT) != 0) {
      errno = EAGAIN;
      return true;
    }
    kept.waiting.fetch_add(1, std::memory_order_seq_cst);
    if (Unpack(k->state.load(std::memory_order_seq_cst)).value + value < 0) kept.changed.wait(hold);
    kept.waiting.fetch_sub(1, std::memory_order_seq_cst);
    if (k->removed.load(std::memory_order_relaxed)) {
      errno = EIDRM;
      return true;
    }
  }
}

}  // namespace

int NewPrivateLock(int value) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  // A removed lock's id is not given again while the process lives: a late operation on it
  // finds no lock.
  const int set = kept.next_id;
  kept.next_id = set == std::numeric_limits<int>::min() ? kFirstId : set - 1;
  kept.locks.push_back(std::make_unique<Kept>(set, value));
  kept.last.store(kept.locks.back().get(), std::memory_order_release);
  return set;
}

bool ForgetPrivateLock(int set) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  bool found = false;
  for (const std::unique_ptr<Kept>& k : kept.locks) {
    if (k->set != set || k->removed.load(std::memory_order_relaxed)) continue;
    k->removed.store(true, std::memory_order_seq_cst);
    if (kept.last.load(std::memory_order_relaxed) == k.get()) kept.last.store(nullptr, std::memory_order_release);
    found = true;
  }
  kept.changed.notify_all();
  return found;
}

bool OperatePrivateLock(int set, int value, int flags, int* result) {
  KeptLocks& kept = TheLocks();
  // The library's lock is the one made last: an operation on it that need not wait takes no mutex.
  if (Kept* k = kept.last.load(std::memory_order_acquire);
      k != nullptr && k->set == set && !k->removed.load(std::memory_order_seq_cst)) {
    if (TryOperate(kept, *k, value, flags, result, false) == Step::kDone) return true;
  }
  return OperateWaiting(kept, set, value, flags, result);
}
