/*
 * Sends time reads, sleeps and condition waits to the clock named by one process-wide atomic
 * pointer, where null stands for the real clock. The free functions look the pointer up on each
 * call, so a swapped clock takes effect at the next call, not in a wait already running. The
 * virtual clock keeps its time in an atomic and its counts under a mutex; its sleeps and waits
 * notify a condition variable on which a test can block until threads have got that far.
 */
#include "platform/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace skelder::platform {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// How long a timed wait on the virtual clock listens for a real wake-up before it lets the
// virtual time jump to its deadline.
constexpr int64_t kFakeWaitGraceMicros = 2000;

// Splits microseconds into seconds and nanoseconds: 1500000 gives 1 s and 500000000 ns.
timespec ToTimespec(int64_t micros) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(micros / kMicrosPerSecond);
  ts.tv_nsec = static_cast<long>(micros % kMicrosPerSecond) * 1000;
  return ts;
}

int64_t RealNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * kMicrosPerSecond + tv.tv_usec;
}

// Condition variables made with default attributes measure their deadlines on the real-time
// clock, the one gettimeofday reads.
int RealTimedWait(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t deadlineMicros) {
  if (deadlineMicros == kNoDeadline) return pthread_cond_wait(cond, mutex);
  const timespec deadline = ToTimespec(deadlineMicros);
  return pthread_cond_timedwait(cond, mutex, &deadline);
}

class RealClock : public Clock {
 public:
  int64_t NowMicroseconds() override { return RealNow(); }

  void SleepMicroseconds(uint64_t micros) override {
    timespec rest{static_cast<time_t>(micros / kMicrosPerSecond),
                  static_cast<long>(micros % kMicrosPerSecond) * 1000};
    // An interrupted nanosleep writes the time left into `rest`, so the retry sleeps only the
    // remainder.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
  }

  int WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex,
                    int64_t deadlineMicros) override {
    return RealTimedWait(cond, mutex, deadlineMicros);
  }
};

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

std::atomic<Clock*>& Installed() {
  static std::atomic<Clock*> installed{nullptr};
  return installed;
}

}  // namespace

Clock& CurrentClock() {
  Clock* clock = Installed().load(std::memory_order_acquire);
  return clock != nullptr ? *clock : TheRealClock();
}

void SetClock(Clock* clock) { Installed().store(clock, std::memory_order_release); }

int64_t NowMicroseconds() { return CurrentClock().NowMicroseconds(); }

timeval NowTimeval() {
  const int64_t now = NowMicroseconds();
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(now / kMicrosPerSecond);
  tv.tv_usec = static_cast<suseconds_t>(now % kMicrosPerSecond);
  return tv;
}

void SleepMicroseconds(uint64_t micros) { CurrentClock().SleepMicroseconds(micros); }

int WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t deadlineMicros) {
  return CurrentClock().WaitCondition(cond, mutex, deadlineMicros);
}

FakeClock::FakeClock(int64_t startMicros, uint64_t realSleepMicros)
    : now_(startMicros), realSleepMicros_(realSleepMicros) {}

int64_t FakeClock::NowMicroseconds() { return now_.load(); }

void FakeClock::Advance(int64_t micros) { now_.fetch_add(micros); }

void FakeClock::SleepMicroseconds(uint64_t micros) {
  // Time moves before the sleeper is counted, so a test released by AwaitSleepers already sees it
  // moved.
  now_.fetch_add(static_cast<int64_t>(micros));
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    sleepers_.insert(std::this_thread::get_id());
    sleeperCount_ = sleepers_.size();
  }
  stateChanged_.notify_all();
  if (realSleepMicros_ != 0) {
    TheRealClock().SleepMicroseconds(realSleepMicros_);
  } else {
    sched_yield();
  }
}

int FakeClock::WaitCondition(pthread_cond_t* cond, pthread_mutex_t* mutex,
                             int64_t deadlineMicros) {
  const int64_t now = now_.load();
  // A deadline already reached returns without releasing the mutex or counting a waiter.
  if (deadlineMicros != kNoDeadline && now >= deadlineMicros) return ETIMEDOUT;
  bool spurious = false;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (deadlineMicros != kNoDeadline && spuriousWakeups_ > 0) {
      --spuriousWakeups_;
      spurious = true;
    } else {
      ++waiterCount_;
    }
  }
  if (spurious) {
    // With the time at 1000 and a deadline of 5000 this gives 3000, still short of the deadline,
    // so the caller has to wait again.
    now_.fetch_add((deadlineMicros - now) / 2);
    return 0;
  }
  stateChanged_.notify_all();
  // The deadline is virtual and means nothing to pthreads, so the real wait is bounded by the
  // grace period counted from the real time.
  int rc = RealTimedWait(cond, mutex,
                         deadlineMicros == kNoDeadline ? kNoDeadline
                                                       : RealNow() + kFakeWaitGraceMicros);
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    --waiterCount_;
  }
  if (rc == ETIMEDOUT) {
    int64_t current = now_.load();
    // Moves time forward only: a failed exchange reloads `current`, and the loop ends once another
    // thread has brought it to the deadline or beyond.
    while (current < deadlineMicros && !now_.compare_exchange_weak(current, deadlineMicros)) {
    }
  }
  return rc;
}

void FakeClock::InjectSpuriousWakeups(unsigned count) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  spuriousWakeups_ += count;
}

// `value` refers to a counter guarded by stateMutex_, so the predicate reads it afresh under the
// lock at each wake-up; false means ten real seconds ran out.
bool FakeClock::AwaitState(size_t count, const size_t& value) {
  std::unique_lock<std::mutex> lock(stateMutex_);
  return stateChanged_.wait_for(lock, std::chrono::seconds(10),
                                [&] { return value >= count; });
}

bool FakeClock::AwaitSleepers(size_t count) { return AwaitState(count, sleeperCount_); }

bool FakeClock::AwaitWaiters(size_t count) { return AwaitState(count, waiterCount_); }

// Keeps the raw pointer, null included, so that the destructor can bring back the real clock too.
// The installed clock is not owned and must outlive the scope.
ScopedClock::ScopedClock(Clock& clock) : previous_(Installed().load()) { SetClock(&clock); }

ScopedClock::~ScopedClock() { SetClock(previous_); }

}  // namespace skelder::platform
