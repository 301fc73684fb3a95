/*
 * Checks ownership, recursion, timeouts and queue order of the mutex, and the critical section
 * that shares its recursion but ignores timeouts. Fake clocks let timed waits pass without real
 * delay and let a test wait until another thread is asleep in its lock attempt. Because ownership
 * is per thread, the contending attempts run on other threads, and whichever thread obtains a lock
 * also releases it.
 */
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "runtime/sync.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

using MutexFactory = std::function<CMutex*()>;

// The list is built at the first call and kept. Each factory call makes a new mutex that the
// caller must delete.
const std::vector<std::pair<const char*, MutexFactory>>& Factories() {
  static const std::vector<std::pair<const char*, MutexFactory>> factories = {
      {"default", [] { return CreateMutex(); }},
      {"shared", [] { return CreateMutexShared("name"); }},
  };
  return factories;
}

// Unlock answers true just when the mutex becomes free: three locks take three unlocks, answering
// false, false, true.
TEST(CMutexTest, OwnerLocksRecursivelyAndReleasesAtTheLastUnlock) {
  for (const auto& [kind, make] : Factories()) {
    SCOPED_TRACE(kind);
    std::unique_ptr<CMutex> mutex(make());
    EXPECT_FALSE(mutex->IsLocked());
    ASSERT_TRUE(mutex->Lock(INFINITE));
    ASSERT_TRUE(mutex->Lock(INFINITE));
    EXPECT_TRUE(mutex->Lock(5));  // the owner needs no wait, whatever the timeout
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_TRUE(mutex->IsLocked());
    EXPECT_FALSE(InOtherThread([&] { return mutex->Lock(0); }));
    EXPECT_TRUE(mutex->Unlock());
    EXPECT_FALSE(mutex->IsLocked());
    // Lock and Unlock sit in one lambda because a release from the test thread would be refused.
    EXPECT_TRUE(InOtherThread([&] { return mutex->Lock(0) && mutex->Unlock(); }));
  }
}

TEST(CMutexTest, UnlockByAThreadThatIsNotTheOwnerChangesNothing) {
  CMutex mutex;
  // A mutex nobody holds has no owner, so this unlock is refused too.
  EXPECT_FALSE(mutex.Unlock());
  ASSERT_TRUE(mutex.Lock(INFINITE));
  EXPECT_FALSE(InOtherThread([&] { return mutex.Unlock(); }));
  EXPECT_TRUE(mutex.IsLocked());
  EXPECT_FALSE(InOtherThread([&] { return mutex.Lock(0); }));
  EXPECT_TRUE(mutex.Unlock());
}

// Unlike the multiple wait, a timed lock waits its full timeout: 1 ms moves the clock by 1000
// microseconds, and 0 does not move it.
TEST(CMutexTest, TimedLockOnAHeldMutexGivesUpAfterItsTimeout) {
  platform::FakeClock clock;
  platform::ScopedClock use(clock);
  CMutex mutex;
  ASSERT_TRUE(mutex.Lock(INFINITE));
  const struct {
    uint32_t timeoutMs;
    int64_t waitedMicros;
  } cases[] = {{0, 0}, {1, 1000}, {5, 5000}, {200, 200000}};
  for (const auto& c : cases) {
    const int64_t before = clock.NowMicroseconds();
    EXPECT_FALSE(InOtherThread([&] { return mutex.Lock(c.timeoutMs); })) << c.timeoutMs;
    EXPECT_EQ(clock.NowMicroseconds() - before, c.waitedMicros) << c.timeoutMs;
  }
  // A failed timed lock leaves no trace in the queue: a later timed lock gets the mutex.
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(InOtherThread([&] { return mutex.Lock(0) && mutex.Unlock(); }));
}

TEST(CMutexTest, TimedLockSucceedsWhenTheHolderUnlocksInTime) {
  platform::FakeClock clock(platform::FakeClock::kDefaultStart, 100);
  platform::ScopedClock use(clock);
  CMutex mutex;
  ASSERT_TRUE(mutex.Lock(INFINITE));
  auto waiter = std::async(std::launch::async, [&] { return mutex.Lock(50000) && mutex.Unlock(); });
  // Unlocking before the waiter sleeps would let its lock succeed at once and prove nothing about
  // waiting.
  ASSERT_TRUE(clock.AwaitSleepers(1));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(waiter.get());
}

TEST(CMutexTest, TimedWaitersObtainTheMutexInOrderOfArrival) {
  platform::FakeClock clock(platform::FakeClock::kDefaultStart, 100);
  platform::ScopedClock use(clock);
  CMutex mutex;
  ASSERT_TRUE(mutex.Lock(INFINITE));
  std::mutex orderMutex;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  constexpr int kWaiters = 3;
  for (int i = 0; i < kWaiters; ++i) {
    // The index is copied because the loop goes on changing it while the threads run.
    waiters.emplace_back([&, i] {
      // A waiter that times out records nothing, which makes the final comparison fail.
      if (!mutex.Lock(50000)) return;
      {
        // A separate lock guards the list, so recording does not depend on the mutex under test.
        std::lock_guard<std::mutex> hold(orderMutex);
        order.push_back(i);
      }
      // Released after recording, so the next waiter cannot enter its number ahead of this one.
      mutex.Unlock();
    });
    // Each waiter is queued (it has polled once) before the next one arrives.
    ASSERT_TRUE(clock.AwaitSleepers(static_cast<size_t>(i) + 1));
  }
  EXPECT_TRUE(mutex.Unlock());
  // Joining first makes it fine to read the list without its lock.
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(CCriticalSectionTest, LockWaitsWithoutLimitWhateverTheTimeout) {
  CCriticalSection section;
  ASSERT_TRUE(section.Lock(0));
  std::atomic<bool> released{false};
  auto waiter = std::async(std::launch::async, [&] {
    const bool locked = section.Lock(0);
    // Read while holding the section: false would mean the lock was obtained before the test
    // thread let go.
    const bool afterRelease = released.load();
    section.Unlock();
    return locked && afterRelease;
  });
  // A short real pause: a Lock(0) that did not wait would have returned by now.
  platform::SleepMicroseconds(20000);
  // Set before the unlock, so a waiter that gets in afterwards is sure to see it.
  released = true;
  EXPECT_TRUE(section.Unlock());
  EXPECT_TRUE(waiter.get());
}

TEST(CCriticalSectionTest, IsRecursive) {
  CCriticalSection section;
  EXPECT_TRUE(section.Lock(INFINITE));
  EXPECT_TRUE(section.Lock(INFINITE));
  EXPECT_FALSE(section.Unlock());
  EXPECT_TRUE(section.IsLocked());
  EXPECT_TRUE(section.Unlock());
  EXPECT_FALSE(section.IsLocked());
}

}  // namespace
}  // namespace skelder::runtime::testing
