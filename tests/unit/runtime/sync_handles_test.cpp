#include <future>
#include <memory>

#include "platform/clock.h"
#include "runtime/sync.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

// An object that counts its Lock and Unlock calls and can be told to refuse.
class Probe : public CSyncObject {
 public:
  bool Lock(uint32_t) override {
    ++locks;
    if (refuse) return false;
    held = true;
    return true;
  }
  bool Unlock() override {
    ++unlocks;
    const bool was = held;
    held = false;
    return was;
  }
  bool refuse = false;
  bool held = false;
  int locks = 0;
  int unlocks = 0;
};

TEST(CSyncObjectTest, BaseIsLockedProbesWithLockZero) {
  Probe probe;
  // The qualified name picks the base version of IsLocked, while the Lock and Unlock calls it
  // makes still reach the overrides here.
  EXPECT_FALSE(probe.CSyncObject::IsLocked());
  EXPECT_EQ(probe.locks, 1);
  EXPECT_EQ(probe.unlocks, 1);
  probe.refuse = true;
  EXPECT_TRUE(probe.CSyncObject::IsLocked());
  // A refused Lock must not be followed by an Unlock, so the count stays at 1.
  EXPECT_EQ(probe.unlocks, 1);
}

TEST(CSingleLockTest, HoldsAndReleasesItsObject) {
  CMutex mutex;
  {
    CSingleLock lock(&mutex, true);
    EXPECT_TRUE(lock.IsLocked());
    // The mutex itself would let this thread lock again; the refusal comes from the holder, which
    // tracks its own hold.
    EXPECT_FALSE(lock.Lock(INFINITE));  // already held by this holder
    EXPECT_FALSE(InOtherThread([&] { return mutex.Lock(0); }));
  }
  // The destructor gave it back.
  EXPECT_FALSE(mutex.IsLocked());

  CSingleLock lock(&mutex, false);
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());  // not holding
  EXPECT_TRUE(lock.Lock(INFINITE));
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
}

// IsLocked speaks of the object, not of this holder: it answers true although the holder's own
// attempt failed.
TEST(CSingleLockTest, IsLockedReportsTheObjectHeldElsewhere) {
  CMutex mutex;
  ASSERT_TRUE(mutex.Lock(INFINITE));
  EXPECT_TRUE(InOtherThread([&] {
    CSingleLock lock(&mutex, true);  // the single attempt fails
    return lock.IsLocked() && !lock.Lock(0);
  }));
  mutex.Unlock();
}

TEST(CSingleLockTest, FailedUnlockKeepsTheHolderHolding) {
  Probe probe;
  CSingleLock lock(&probe, true);
  probe.held = false;  // the object no longer agrees that it is held
  EXPECT_FALSE(lock.Unlock());
  EXPECT_TRUE(lock.IsLocked());
  // The holder is destroyed before the probe and still counts as holding, so the probe is put back
  // into a state where an unlock succeeds.
  probe.held = true;
}

class WaitForMultipleTest : public ::testing::Test {
 protected:
  // Declared before useClock_, so the clock outlives the scope that refers to it.
  platform::FakeClock clock_;
  platform::ScopedClock useClock_{clock_};
  CMutex first_;
  CMutex second_;
  CSyncObject* objects_[2] = {&first_, &second_};
};

// A wait for all must not keep first_ while second_ is held elsewhere. IsLocked is also true for
// the owner, so a hold left behind by the worker would show.
TEST_F(WaitForMultipleTest, WaitingForAllGivesBackPartialGrabs) {
  ASSERT_TRUE(second_.Lock(0));
  EXPECT_TRUE(InOtherThread([&] {
    const uint32_t result = WaitForMultipleObjects(2, objects_, true, 5);
    // The first mutex was taken in every pass and given back again.
    return result == WAIT_TIMEOUT && !first_.IsLocked();
  }));
  EXPECT_TRUE(second_.Unlock());
  EXPECT_TRUE(InOtherThread([&] {
    const bool all = WaitForMultipleObjects(2, objects_, true, 5) == WAIT_OBJECT_0 &&
                     first_.IsLocked() && second_.IsLocked();
    // The worker owns both mutexes now and has to release them itself; an unlock from the test
    // thread would change nothing.
    first_.Unlock();
    second_.Unlock();
    return all;
  }));
}

TEST_F(WaitForMultipleTest, WaitingForAnyAnswersTheFirstObjectObtained) {
  EXPECT_EQ(WaitForMultipleObjects(2, objects_, false, 0), 0u);
  EXPECT_TRUE(first_.Unlock());
  // Holding index 0 here forces the worker on to index 1.
  ASSERT_TRUE(first_.Lock(0));
  EXPECT_EQ(InOtherThread([&] {
              const uint32_t result = WaitForMultipleObjects(2, objects_, false, 3);
              if (result == 1) second_.Unlock();
              return result;
            }),
            1u);
  EXPECT_FALSE(second_.IsLocked());
  EXPECT_TRUE(first_.Unlock());
}

// Passes are one millisecond apart with no pause after the last: a timeout of 5 gives five passes
// and four pauses, 4000 microseconds. Timeouts 0 and 1 both end without a pause.
TEST_F(WaitForMultipleTest, TimeoutOfNMillisecondsAllowsNPasses) {
  ASSERT_TRUE(first_.Lock(INFINITE));
  const struct {
    uint32_t timeoutMs;
    int64_t waitedMicros;
  } cases[] = {{0, 0}, {1, 0}, {2, 1000}, {5, 4000}};
  for (const auto& c : cases) {
    const int64_t before = clock_.NowMicroseconds();
    const uint32_t result =
        InOtherThread([&] { return WaitForMultipleObjects(1, objects_, false, c.timeoutMs); });
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_EQ(clock_.NowMicroseconds() - before, c.waitedMicros) << c.timeoutMs;
  }
  first_.Unlock();
  // An empty list fails at once, even with INFINITE.
  EXPECT_EQ(WaitForMultipleObjects(0, objects_, false, INFINITE), WAIT_FAILED);
}

TEST(HandleCallsTest, NullObjectsAnswerZero) {
  EXPECT_EQ(LockHandle(nullptr, INFINITE), 0);
  EXPECT_EQ(ReleaseMutex(nullptr), 0);
  CloseHandle(nullptr);

  CMutex* mutex = CreateMutex();
  EXPECT_EQ(LockHandle(mutex, INFINITE), 1);
  EXPECT_EQ(ReleaseMutex(mutex), 1);
  // The single lock is already released, so a second release answers 0.
  EXPECT_EQ(ReleaseMutex(mutex), 0);
  EXPECT_EQ(LockHandle(mutex, 0), 1);
  EXPECT_EQ(UnlockHandle(mutex), 1);
  CloseHandle(mutex);
}

}  // namespace
}  // namespace skelder::runtime::testing
