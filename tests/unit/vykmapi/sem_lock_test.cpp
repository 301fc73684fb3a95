// The library lock and the counted semaphore sets, across two processes.

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/sem_lock.h"
#include "fork_child.h"

namespace skelder::testing {
namespace {

// Keys of this test process only: parallel test processes never meet.
key_t TestKey(int index) { return static_cast<key_t>(0x51000000 | ((::getpid() & 0x3FFFFF) << 2) | index); }

int Value(int set, int sem) { return ::semctl(set, sem, GETVAL); }

class SemLockTest : public ::testing::Test {
 protected:
  void SetUp() override { CloseDebugLog(); }  // no log line between a failure and its errno
  void TearDown() override {
    for (int i = 0; i < 4; ++i) {
      int set = ::semget(TestKey(i), 0, 0);
      if (set >= 0) ::semctl(set, 0, IPC_RMID);
    }
  }
};

TEST_F(SemLockTest, KeysZeroAndAllOnesCreateNothing) {
  EXPECT_EQ(SemCreate(0, 1), -1);
  EXPECT_EQ(SemCreate(static_cast<key_t>(-1), 1), -1);
  EXPECT_EQ(SemOpen(0), -1);
}

TEST_F(SemLockTest, SetsAreTheOwnersOnlyAndTheLibraryLockIsNoSetOfTheSystem) {
  int counted = SemCreate(TestKey(0), 1);
  ASSERT_GE(counted, 0);
  semid_ds ds{};
  ASSERT_EQ(::semctl(counted, 0, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.sem_perm.mode & 0777, 0600u);
  EXPECT_EQ(SemClose(counted), 1);

  // The library lock is this process's own: a process that ends without removing it (killed, or
  // never closing the library) leaves no set behind, and two locks never share an id.
  const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
  const int other = LockCreate(IPC_PRIVATE, IPC_EXCL);
  EXPECT_LT(lock, -1);
  EXPECT_LT(other, -1);
  EXPECT_NE(lock, other);
  errno = 0;
  EXPECT_EQ(::semctl(lock, 0, IPC_STAT, &ds), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(LockRemove(other), 1);
  EXPECT_EQ(SemWait(lock, IPC_NOWAIT), 1) << "the other lock's removal leaves this one";
  EXPECT_EQ(LockRelease(lock), 1);
  EXPECT_EQ(LockRemove(lock), 1);
}

TEST_F(SemLockTest, UsersAreCountedAcrossProcessesAndTheLastRemovesTheSet) {
  const key_t key = TestKey(1);
  int set = SemCreate(key, 1);
  ASSERT_GE(set, 0);
  EXPECT_EQ(Value(set, 0), 1);
  EXPECT_EQ(Value(set, 1), 31999);
  EXPECT_EQ(Value(set, 2), 0);

  Child child([key](Child& self) {
    int s = SemCreate(key, 1);
    if (s < 0) return 1;
    self.Report('j');
    self.AwaitGo();
    return SemClose(s) == 1 ? 0 : 2;
  });
  ASSERT_EQ(child.AwaitReport(), 'j');
  EXPECT_EQ(Value(set, 0), 1);
  EXPECT_EQ(Value(set, 1), 31998);
  child.Go();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(Value(set, 1), 31999);  // one user left: the set stays

  EXPECT_EQ(SemClose(set), 1);
  EXPECT_EQ(::semget(key, 3, 0), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SemLockTest, ATakenLockIsRefusedAtOnceAndFreedWhenItsHolderDies) {
  const key_t key = TestKey(2);
  Child holder([key](Child& self) {
    int s = SemCreate(key, 1);
    if (s < 0 || SemWait(s, IPC_NOWAIT) != 1) return 1;
    self.Report('h');
    self.AwaitGo();
    return 0;  // ends holding the lock and counted as a user
  });
  ASSERT_EQ(holder.AwaitReport(), 'h');

  int set = SemCreate(key, 1);
  ASSERT_GE(set, 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SemWait(set, IPC_NOWAIT), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(Value(set, 1), 31998);

  holder.Go();
  EXPECT_EQ(holder.Wait(), 0);
  // The system undid both: the lock is free and only this process is counted.
  EXPECT_EQ(Value(set, 1), 31999);
  EXPECT_EQ(SemWait(set, IPC_NOWAIT), 1);
  EXPECT_EQ(SemOperation(set, 1, 0), 1);
  EXPECT_EQ(SemClose(set), 1);
}

TEST_F(SemLockTest, OpenJoinsAnExistingSetOnly) {
  const key_t key = TestKey(3);
  EXPECT_EQ(SemOpen(key), -1);
  int set = SemCreate(key, 1);
  ASSERT_GE(set, 0);
  EXPECT_EQ(SemOpen(key), set);
  EXPECT_EQ(Value(set, 1), 31998);
  EXPECT_EQ(SemClose(set), 1);
  EXPECT_EQ(SemClose(set), 1);
  EXPECT_EQ(::semget(key, 3, 0), -1);
}

TEST_F(SemLockTest, AZeroOperationIsRefused) {
  int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_LT(lock, -1);
  EXPECT_EQ(SemOperation(lock, 0, 0), 0);
  EXPECT_EQ(SemWait(lock, IPC_NOWAIT), 1);  // still free: taken at once
  EXPECT_EQ(LockRelease(lock), 1);
  LockAcquire(lock);
  EXPECT_EQ(SemWait(lock, IPC_NOWAIT), 0);
  EXPECT_EQ(LockRelease(lock), 1);
  EXPECT_EQ(LockClose(lock), 1);
  semid_ds ds{};
  EXPECT_EQ(::semctl(lock, 0, IPC_STAT, &ds), -1);
}

// What the operations on the library lock answer, step by step: its value is kept in the
// process, and every answer is the one the system gives on a set of its own.
// Each step answers as on a set of the system, for the lock made last (the library's own) and
// for one made before another.
TEST_F(SemLockTest, TheLibraryLockAnswersAsTheSystemsOwnSet) {
  struct Step {
    int value;
    int flags;
  };
  const Step steps[] = {{-1, IPC_NOWAIT}, {-1, IPC_NOWAIT}, {1, 0},     {32767, 0},        {32766, 0},
                        {1, 0},           {-32767, IPC_NOWAIT}, {-1, IPC_NOWAIT}, {2, 0}, {-2, 0}};
  for (const bool made_last : {true, false}) {
    SCOPED_TRACE(made_last ? "the lock made last" : "a lock made before another");
    const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
    ASSERT_LT(lock, -1);
    const int later = made_last ? -1 : LockCreate(IPC_PRIVATE, IPC_EXCL);
    // The same steps on a set that only the system keeps (not made as the library's lock).
    const int system = ::semget(IPC_PRIVATE, 1, IPC_CREAT | 0600);
    ASSERT_GE(system, 0);
    ASSERT_EQ(::semctl(system, 0, SETVAL, 1), 0);
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      errno = 0;
      const int expected = SemOperation(system, step.value, step.flags);
      const int expected_errno = errno;
      errno = 0;
      EXPECT_EQ(SemOperation(lock, step.value, step.flags), expected);
      EXPECT_EQ(errno, expected_errno);
    }
    EXPECT_EQ(LockRemove(lock), 1);
    // Once removed, the id goes to the system, which knows no set of it.
    EXPECT_EQ(SemOperation(lock, -1, IPC_NOWAIT), 0);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(LockRemove(lock), 0);
    if (later != -1) {
      // The later lock was not touched by the steps.
      EXPECT_EQ(SemOperation(later, -1, IPC_NOWAIT), 1);
      EXPECT_EQ(SemOperation(later, -1, IPC_NOWAIT), 0);
      EXPECT_EQ(errno, EAGAIN);
      EXPECT_EQ(LockRemove(later), 1);
    }
    ::semctl(system, 0, IPC_RMID);
  }
  // No lock at all (an entry before the library's start) fails as before.
  EXPECT_EQ(LockRelease(-1), 0);
  EXPECT_EQ(errno, EINVAL);
}

// Threads that take and give back the lock many times, some asking without waiting, hold it one
// at a time and none is left waiting (a lost wake would hang the test), for the lock made last
// and one made before another.
TEST_F(SemLockTest, TheLibraryLockHoldsOneThreadAtATimeUnderContention) {
  for (const bool made_last : {true, false}) {
    SCOPED_TRACE(made_last ? "the lock made last" : "a lock made before another");
    const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
    ASSERT_LT(lock, -1);
    const int later = made_last ? -1 : LockCreate(IPC_PRIVATE, IPC_EXCL);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    int counter = 0;  // changed only while the lock is held
    std::atomic<int> holders{0};
    std::atomic<bool> alone{true};
    std::atomic<int> refused{0};
    const auto work = [&](int index) {
      for (int round = 0; round < kRounds; ++round) {
        const bool wait = (round + index) % 8 != 0;
        if (wait) {
          LockAcquire(lock);
        } else if (SemOperation(lock, -1, IPC_NOWAIT) == 0) {
          if (errno != EAGAIN) alone = false;
          refused.fetch_add(1);
          continue;
        }
        if (holders.fetch_add(1) != 0) alone = false;
        ++counter;
        holders.fetch_sub(1);
        LockRelease(lock);
      }
    };
    std::thread threads[kThreads];
    for (int i = 0; i < kThreads; ++i) threads[i] = std::thread(work, i);
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(alone.load()) << "one holder at a time";
    EXPECT_EQ(counter + refused.load(), kThreads * kRounds);
    // Given back as often as taken: free, once.
    EXPECT_EQ(SemOperation(lock, -1, IPC_NOWAIT), 1);
    EXPECT_EQ(SemOperation(lock, -1, IPC_NOWAIT), 0);
    EXPECT_EQ(LockRelease(lock), 1);
    EXPECT_EQ(LockRemove(lock), 1);
    if (later != -1) {
      EXPECT_EQ(LockRemove(later), 1);
    }
  }
}

// The threads of the process wait for each other; a waiter whose lock is removed is let go.
TEST_F(SemLockTest, TheLibraryLockSerialisesThreads) {
  const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_LT(lock, -1);
  LockAcquire(lock);
  std::atomic<bool> released{false};
  bool released_when_taken = false;
  std::thread waiter([&] {
    LockAcquire(lock);
    released_when_taken = released.load();
    LockRelease(lock);
  });
  released = true;
  EXPECT_EQ(LockRelease(lock), 1);
  waiter.join();
  EXPECT_TRUE(released_when_taken);

  LockAcquire(lock);
  int result = 1;
  int error = 0;
  std::thread stranded([&] {
    result = SemWait(lock, 0);
    error = errno;
  });
  EXPECT_EQ(LockRemove(lock), 1);
  stranded.join();
  EXPECT_EQ(result, 0);
  // Removed while it waited, or before it asked.
  EXPECT_TRUE(error == EIDRM || error == EINVAL) << error;
}

// Threads that wait while the lock is held, and one that asks after they wait, each get it in
// turn from the releases: none of them is left waiting for a release that came before.
TEST_F(SemLockTest, EveryWaitingThreadGetsTheLockFromARelease) {
  const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_LT(lock, -1);
  LockAcquire(lock);
  std::atomic<int> holders{0};
  std::atomic<int> done{0};
  std::atomic<bool> alone{true};
  const auto take_and_give_back = [&] {
    LockAcquire(lock);
    if (holders.fetch_add(1) != 0) alone = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    holders.fetch_sub(1);
    LockRelease(lock);
    done.fetch_add(1);
  };
  std::thread waiters[] = {std::thread(take_and_give_back), std::thread(take_and_give_back),
                           std::thread(take_and_give_back)};
  // The waiters are waiting by now (or take it at once when they come later).
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(done.load(), 0) << "the lock is held: nobody gets it";
  EXPECT_EQ(LockRelease(lock), 1);
  std::thread late(take_and_give_back);
  for (std::thread& t : waiters) t.join();
  late.join();
  EXPECT_EQ(done.load(), 4);
  EXPECT_TRUE(alone.load()) << "one holder at a time";
  EXPECT_EQ(LockRemove(lock), 1);
}

// A new diagnostic set is made, joined and taken in one step; what its holder took is undone
// when the holder dies, as when the steps are taken one by one.
TEST_F(SemLockTest, ANewSetIsTakenWithItsFirstValuesAndGivenBackWithItsClose) {
  const key_t key = TestKey(0);
  Child holder([key](Child& self) {
    int waited = 0;
    int s = SemCreateAndWait(key, 1, 0, &waited);
    if (s < 0 || waited != 1) return 1;
    self.Report('h');
    self.AwaitGo();
    return 0;  // ends holding the lock and counted as a user
  });
  ASSERT_EQ(holder.AwaitReport(), 'h');
  const int set = ::semget(key, 3, 0);
  ASSERT_GE(set, 0);
  EXPECT_EQ(Value(set, 0), 0);
  EXPECT_EQ(Value(set, 1), 31999);
  EXPECT_EQ(Value(set, 2), 0);

  // A second process joins the held set and is refused the lock.
  int waited = 1;
  EXPECT_EQ(SemCreateAndWait(key, 1, 0, &waited), set);
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(Value(set, 1), 31998);
  holder.Go();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(Value(set, 0), 1);
  EXPECT_EQ(Value(set, 1), 31999);

  // Taken and given back by one of two users: the set stays, free, with one user.
  EXPECT_EQ(SemOpen(key), set);
  EXPECT_EQ(SemWait(set, IPC_NOWAIT), 1);
  EXPECT_EQ(SemPostAndClose(set), 1);
  EXPECT_EQ(Value(set, 0), 1);
  EXPECT_EQ(Value(set, 1), 31999);
  EXPECT_EQ(Value(set, 2), 0);
  // By the last user: the set goes.
  EXPECT_EQ(SemWait(set, IPC_NOWAIT), 1);
  EXPECT_EQ(SemPostAndClose(set), 1);
  EXPECT_EQ(::semget(key, 3, 0), -1);
  // A set that is gone fails both steps.
  EXPECT_EQ(SemPostAndClose(set), 0);

  // A lock that starts taken is waited for as SemWait waits.
  const int taken = SemCreateAndWait(key, 0, 0, &waited);
  EXPECT_GE(taken, 0);
  EXPECT_EQ(taken, ::semget(key, 3, 0));
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(SemCreateAndWait(0, 1, 0, &waited), -1);
}

}  // namespace
}  // namespace skelder::testing
