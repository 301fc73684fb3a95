#pragma once
// The wall clock and the waits built on it. Every place that reads the time of day, sleeps or
// waits on a condition with a deadline goes through here, so that tests can put a virtual clock
// in place of the real one and no test has to sleep for real.

#include <pthread.h>
#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace skelder::platform {

// A deadline that never comes: the wait has no limit.
inline constexpr int64_t kNoDeadline = INT64_MAX;

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time in microseconds since the epoch.
  virtual int64_t NowMicroseconds() = 0;
  virtual void SleepMicroseconds(uint64_t micros) = 0;
  // Waits on `cond` with `mutex` held until woken or until `deadlineMicros` (on this clock's
  // time line; kNoDeadline: no limit). 0 when woken (possibly spuriously), ETIMEDOUT when the
  // deadline has passed, another pthread error number when the wait failed.
  virtual int WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex,
                            int64_t deadlineMicros) = 0;
};

// The clock in use (the real one unless a test installed another).
Clock& CurrentClock();
// Installs `clock` for the whole process; nullptr puts the real clock back.
void SetClock(Clock* clock);

int64_t NowMicroseconds();
timeval NowTimeval();
void SleepMicroseconds(uint64_t micros);
int WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t deadlineMicros);

// Virtual time for tests. Time stands still until a sleep or a timed-out wait moves it on (or the
// test calls Advance): a sleep adds its length, a wait that is not woken within a short real
// grace period jumps to its deadline. Several threads may use it at once.
class FakeClock : public Clock {
 public:
  // 4 July 2026 09:05:03.007 UTC.
  static constexpr int64_t kDefaultStart = 1783155903007000;

  // `realSleepMicros`: how long each sleep also waits for real (0: the thread only yields).
  explicit FakeClock(int64_t startMicros = kDefaultStart, uint64_t realSleepMicros = 0);

  int64_t NowMicroseconds() override;
  void SleepMicroseconds(uint64_t micros) override;
  int WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex,
                    int64_t deadlineMicros) override;

  void Advance(int64_t micros);
  // The next `count` timed waits return 0 at once without being signalled, as a spurious
  // wake-up would; each moves the time halfway to its deadline.
  void InjectSpuriousWakeups(unsigned count);

  // Blocks (for real, up to a few seconds) until `count` different threads have slept, or until
  // `count` threads are waiting inside WaitCondition at once. False when that did not happen.
  bool AwaitSleepers(size_t count);
  bool AwaitWaiters(size_t count);

 private:
  bool AwaitState(size_t count, const size_t& value);

  std::atomic<int64_t> now_;
  uint64_t realSleepMicros_;
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  std::set<std::thread::id> sleepers_;
  size_t sleeperCount_ = 0;
  size_t waiterCount_ = 0;
  unsigned spuriousWakeups_ = 0;
};

// Installs a clock for one scope and puts the previous one back.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace skelder::platform
