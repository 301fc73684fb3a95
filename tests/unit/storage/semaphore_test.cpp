// The libraries' semaphore sets: made once, adopted only from the effective user and only once
// their maker has initialised them.

#include <sys/ipc.h>
#include <sys/sem.h>

#include <vector>

#include "child_process.h"
#include "hostile_objects.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

class SemaphoreTest : public StorageTest {
 protected:
  key_t key() const { return storage::db_semkey(); }
};

int Value(int id) { return ::semctl(id, 0, GETVAL); }

TEST_F(SemaphoreTest, MadeWithValueOneAndAdoptedAsItIs) {
  int id = storage::sem_get(key());
  ASSERT_GE(id, 0);
  EXPECT_EQ(Value(id), 1);
  semid_ds ds{};
  ASSERT_EQ(::semctl(id, 0, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.sem_perm.mode & 0777, 0600u);
  ASSERT_EQ(storage::sem_wait(id), 0);
  EXPECT_EQ(Value(id), 0);
  // Another user of the key gets the same set and leaves its value alone.
  EXPECT_EQ(storage::sem_get(key()), id);
  EXPECT_EQ(Value(id), 0);
  ASSERT_EQ(storage::sem_signal(id), 0);
  EXPECT_EQ(Value(id), 1);
}

// A set another user made, owns or can reach is never adopted: its maker could raise the lock so
// that two processes set the shared file up at once.
TEST_F(SemaphoreTest, PlantedSetsAreNotAdopted) {
  for (const auto& c : platform::testing::AllPlantedSets()) {
    if (c.kind == platform::testing::PlantedSet::kDeadCreator) continue;  // made again: below
    if (platform::testing::NeedsRoot(c.kind) && !platform::testing::RunningAsRoot()) continue;
    SCOPED_TRACE(c.name);
    const int planted = platform::testing::PlantSet(c.kind, key(), 1);
    errno = 0;
    EXPECT_EQ(storage::sem_get(key()), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(::semget(key(), 0, 0), planted);
    platform::testing::RemoveSet(key());
  }
}

// The maker of this set died before giving it its value: after the wait it is this user's own
// to make again, so the library is not locked out until someone removes it by hand.
TEST_F(SemaphoreTest, ASetItsMakerNeverInitialisedIsMadeAgain) {
  int raw = ::semget(key(), 1, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(raw, 0);
  storage::set_semaphore_wait({3, 100});
  int id = storage::sem_get(key());
  storage::set_semaphore_wait({});
  ASSERT_GE(id, 0);
  EXPECT_NE(id, raw);
  EXPECT_EQ(Value(id), 1);
  EXPECT_EQ(::semctl(raw, 0, GETVAL), -1) << "the stale set is gone";
}

TEST_F(SemaphoreTest, ProcessesStartingTogetherEnterOneAtATime) {
  // Eight processes get the set at once and try to take it without waiting: exactly one may.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char go = 0;
      if (::read(gate[0], &go, 1) != 0) ::_exit(2);  // released when the parent closes the gate
      int id = storage::sem_get(key());
      sembuf op{0, -1, IPC_NOWAIT | SEM_UNDO};
      char entered = id >= 0 && ::semop(id, &op, 1) == 0 ? 'E' : 'N';
      if (::write(report[1], &entered, 1) != 1) ::_exit(3);
      ::pause();  // holds what it took until killed
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  int entered = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    char c = 0;
    ASSERT_EQ(::read(report[0], &c, 1), 1);
    entered += c == 'E' ? 1 : 0;
  }
  EXPECT_EQ(entered, 1);
  for (pid_t pid : children) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(report[0]);
  ::close(report[1]);
  // The kernel gave the holder's lock back.
  int id = ::semget(key(), 1, 0);
  ASSERT_GE(id, 0);
  EXPECT_EQ(Value(id), 1);
}

TEST_F(SemaphoreTest, AFailedWaitOnTheDatabaseSemaphoreIsLogged) {
  ::setenv(storage::library().debug_env, "4", 1);
  storage::set_debug_level();
  StderrCapture err;
  EXPECT_EQ(storage::sem_wait(-1), -1);
  EXPECT_EQ(err.Take(), "orlan_sem_wait:liborlan: WARNING - semaphore wait operation failed. errno=16h\n");
}

}  // namespace
}  // namespace skelder::testing
