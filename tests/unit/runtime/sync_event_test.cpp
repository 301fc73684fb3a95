/*
 * Checks CEvent in its manual-reset and auto-reset forms, along with the free functions that wrap
 * it. Most tests install a fake clock, which can also tell how many threads are blocked, so a
 * signal is sent only once the intended threads are really waiting. The Waiters helper runs those
 * threads and counts how many got through. A last test repeats the timeout and the wake-up on the
 * real clock.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "runtime/sync.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

constexpr int64_t kMs = 1000;

// Threads waiting on one event without limit, each counting whether its Lock succeeded.
class Waiters {
 public:
  // The threads start in the constructor body, when all members are initialised. Started from the
  // initialiser list they could touch released_ before it exists, as it is declared after
  // threads_.
  Waiters(CEvent& event, int count) : event_(event), count_(count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        if (event_.Lock(INFINITE)) ++released_;
      });
    }
  }
  // A thread that is still joinable ends the program when destroyed, so this also covers a test
  // that stops early at an ASSERT. The event must outlive this object, so tests declare it first.
  ~Waiters() { JoinReleased(); }

  int Released() const { return released_.load(); }

  // Waits (for real, a few seconds at most) until `count` waiters were released.
  bool AwaitReleased(int count) const {
    for (int i = 0; i < 5000 && Released() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Released() >= count;
  }

  // How many waiters were released once all were or a few seconds passed; then frees any left
  // and joins them all.
  int JoinReleased() {
    AwaitReleased(count_);
    // Read before the loop below frees any stragglers, so the result counts only waiters that the
    // test's own signals released.
    const int released = Released();
    while (Released() < count_) {
      // Repeated because one signal lets only a single thread through an auto-reset event.
      event_.SetEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& thread : threads_) {
      // Lets the destructor run this again after a test has already joined the threads.
      if (thread.joinable()) thread.join();
    }
    return released;
  }

 private:
  CEvent& event_;
  const int count_;
  std::vector<std::thread> threads_;
  std::atomic<int> released_{0};
};

class CEventTest : public ::testing::Test {
 protected:
  platform::FakeClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(CEventTest, ManualResetStaysSignalledUntilReset) {
  // The first argument is the initial state, the second selects manual reset.
  CEvent event(true, true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(event.Lock(0));
  EXPECT_TRUE(InOtherThread([&] { return event.Lock(0); }));
  EXPECT_FALSE(event.Unlock());  // manual reset: nothing to give back
  EXPECT_TRUE(event.ResetEvent());
  EXPECT_FALSE(event.Lock(0));
  EXPECT_EQ(SetEvent(&event), 1);
  EXPECT_TRUE(event.Lock(0));
  EXPECT_EQ(ResetEvent(&event), 1);
  EXPECT_FALSE(event.Lock(0));
  EXPECT_EQ(SetEvent(nullptr), 0);
  EXPECT_EQ(ResetEvent(nullptr), 0);
}

TEST_F(CEventTest, SetEventWakesEveryWaiterOfAManualResetEvent) {
  CEvent event(false, true);
  Waiters waiters(event, 3);
  ASSERT_TRUE(clock_.AwaitWaiters(3));
  EXPECT_TRUE(event.SetEvent());
  EXPECT_EQ(waiters.JoinReleased(), 3);
}

TEST_F(CEventTest, AutoResetEventIsConsumedByOneLock) {
  CEvent event(false, false);
  EXPECT_FALSE(event.IsLocked());
  EXPECT_TRUE(event.SetEvent());
  EXPECT_TRUE(event.Lock(0));
  // For an auto-reset event, locked means that a Lock has succeeded and has not been given back.
  EXPECT_TRUE(event.IsLocked());
  EXPECT_FALSE(event.Lock(0));
  EXPECT_FALSE(event.ResetEvent());
  // Only the thread whose Lock succeeded can give the event back.
  EXPECT_FALSE(InOtherThread([&] { return event.Unlock(); }));
  EXPECT_TRUE(event.Unlock());
  EXPECT_FALSE(event.IsLocked());
  EXPECT_FALSE(event.Unlock());
  // Succeeds only because Unlock signalled the event again; this thread then consumes it, and the
  // next Lock fails.
  EXPECT_TRUE(InOtherThread([&] { return event.Lock(0); }));
  EXPECT_FALSE(event.Lock(0));
}

TEST_F(CEventTest, SetEventWakesOneWaiterOfAnAutoResetEvent) {
  CEvent event(false, false);
  Waiters waiters(event, 2);
  ASSERT_TRUE(clock_.AwaitWaiters(2));
  event.SetEvent();
  ASSERT_TRUE(waiters.AwaitReleased(1));
  // Makes sure the other thread is still blocked before the count is read, so that a second
  // release could not slip in unnoticed.
  ASSERT_TRUE(clock_.AwaitWaiters(1));
  EXPECT_EQ(waiters.Released(), 1);
  event.SetEvent();
  EXPECT_EQ(waiters.JoinReleased(), 2);
  EXPECT_FALSE(event.Lock(0));
}

TEST_F(CEventTest, PulseReleasesEveryWaiterOfAManualResetEventAndLeavesItClear) {
  CEvent event(false, true);
  Waiters waiters(event, 3);
  // A pulse reaches only threads that are already blocked. One that arrived later would wait
  // without end, as the event is left clear.
  ASSERT_TRUE(clock_.AwaitWaiters(3));
  EXPECT_TRUE(event.PulseEvent());
  EXPECT_EQ(waiters.JoinReleased(), 3);
  EXPECT_FALSE(event.Lock(0));
}

TEST_F(CEventTest, PulseReleasesOneWaiterOfAnAutoResetEvent) {
  CEvent event(false, false);
  Waiters waiters(event, 2);
  ASSERT_TRUE(clock_.AwaitWaiters(2));
  EXPECT_TRUE(event.PulseEvent());
  // The released waiter leaves; the other one waits on.
  ASSERT_TRUE(waiters.AwaitReleased(1));
  ASSERT_TRUE(clock_.AwaitWaiters(1));
  EXPECT_EQ(waiters.Released(), 1);
  // The single release used up the pulse, so nothing is left for a later Lock.
  EXPECT_FALSE(event.Lock(0));
  event.SetEvent();
  EXPECT_EQ(waiters.JoinReleased(), 2);
}

TEST_F(CEventTest, PulseWithoutWaitersLeavesTheEventNotSignalled) {
  // An event that begins signalled must end up clear as well, in both forms.
  for (bool manual : {true, false}) {
    for (bool initial : {true, false}) {
      CEvent event(initial, manual);
      EXPECT_TRUE(event.PulseEvent());
      EXPECT_FALSE(event.Lock(0)) << manual << initial;
    }
  }
}

TEST_F(CEventTest, TimedLockWaitsTheWholeTimeoutDespiteSpuriousWakeUps) {
  const struct {
    uint32_t timeoutMs;
    unsigned spurious;
  } cases[] = {{0, 0}, {1, 0}, {1500, 0}, {1500, 3}, {20, 1}};
  for (bool manual : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << manual << " " << c.timeoutMs << " " << c.spurious);
      CEvent event(false, manual);
      // Makes the wait return early without a signal. Lock has to go back for the remaining time
      // only: 1,500 ms with three such wake-ups must still take exactly 1,500,000 microseconds on
      // the fake clock.
      clock_.InjectSpuriousWakeups(c.spurious);
      const int64_t before = clock_.NowMicroseconds();
      EXPECT_FALSE(event.Lock(c.timeoutMs));
      EXPECT_EQ(clock_.NowMicroseconds() - before, c.timeoutMs * kMs);
      EXPECT_FALSE(event.IsLocked());
    }
  }
}

TEST_F(CEventTest, WaitForSingleObjectReportsSuccessTimeoutAndException) {
  class Throwing : public CSyncObject {
   public:
    // Throws an int, so a handler for std::exception alone would not catch it.
    bool Lock(uint32_t) override { throw 7; }
    bool Unlock() override { return true; }
  };
  CEvent event(true, false);
  Throwing throwing;
  EXPECT_EQ(WaitForSingleObject(&event, 0), WAIT_OBJECT_0);
  // The first wait consumed the auto-reset event, so this one runs into its timeout.
  EXPECT_EQ(WaitForSingleObject(&event, 1500), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(&throwing, 0), WAIT_LOCK_EXCEPTION);
}

// The real clock, briefly: the deadline is kept and a signal ends the wait early.
TEST(CEventRealClockTest, TimeoutAndSignalOnTheRealClock) {
  CEvent event(false, false);
  const int64_t start = platform::NowMicroseconds();
  EXPECT_FALSE(event.Lock(30));
  const int64_t waited = platform::NowMicroseconds() - start;
  EXPECT_GE(waited, 30 * kMs);
  EXPECT_LT(waited, 5000 * kMs);

  auto waiter = std::async(std::launch::async, [&] { return event.Lock(60000); });
  // It does not matter whether the waiter is blocked yet: the event stays signalled until one Lock
  // takes it.
  event.SetEvent();
  EXPECT_TRUE(waiter.get());
  // Well below the waiter's limit of 60 seconds, so the signal and not the timeout ended the wait.
  EXPECT_LT(platform::NowMicroseconds() - start, 30000 * kMs);
}

}  // namespace
}  // namespace skelder::runtime::testing
