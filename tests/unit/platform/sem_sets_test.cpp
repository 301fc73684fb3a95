#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "platform/shared_objects.h"

namespace skelder::platform {
namespace {

using testing::kOtherUid;
using testing::RunningAsRoot;

std::vector<std::string> gLines;
void Collect(const char* line) { gLines.emplace_back(line); }

// Keys of this test process only, so parallel runs never meet.
key_t TestKey(int n) { return static_cast<key_t>(0x51000000 | ((::getpid() & 0xFFFF) << 4) | n); }

void RemoveKey(key_t key) {
  int id = ::semget(key, 0, 0);
  if (id >= 0) ::semctl(id, 0, IPC_RMID);
}

semid_ds Stat(int id) {
  semid_ds ds{};
  ::semctl(id, 0, IPC_STAT, &ds);
  return ds;
}

// Makes the set as `uid` in a child process, with `mode`; the set is left uninitialised.
void MakeSetAs(uid_t uid, key_t key, int mode) {
  pid_t child = ::fork();
  if (child == 0) {
    if (uid != ::geteuid() && ::setresuid(uid, uid, uid) != 0) ::_exit(2);
    ::_exit(::semget(key, 1, IPC_CREAT | IPC_EXCL | mode) >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not make the set";
}

void Reown(key_t key, uid_t uid, int mode) {
  int id = ::semget(key, 0, 0);
  ASSERT_GE(id, 0);
  semid_ds ds = Stat(id);
  ds.sem_perm.uid = uid;
  ds.sem_perm.mode = static_cast<unsigned short>(mode);
  ASSERT_EQ(::semctl(id, 0, IPC_SET, &ds), 0);
  // Initialised, so only the owner checks can refuse it.
  sembuf op{0, 1, 0};
  ASSERT_EQ(::semop(id, &op, 1), 0);
}

class SemSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLines.clear();
    previous_ = SetRefusalReporter(&Collect);
    for (int n = 0; n < 8; ++n) RemoveKey(TestKey(n));
  }
  void TearDown() override {
    SetRefusalReporter(previous_);
    for (int n = 0; n < 8; ++n) RemoveKey(TestKey(n));
  }
  RefusalReporter previous_ = nullptr;
};

TEST_F(SemSetsTest, ANewSetIsTheUsersAloneWithItsFirstValues) {
  bool created = false;
  const int id = JoinSemSet(TestKey(0), 3, {1, 32000}, &created);
  ASSERT_GE(id, 0);
  EXPECT_TRUE(created);
  const semid_ds ds = Stat(id);
  EXPECT_EQ(ds.sem_perm.mode & 0777, 0600u);
  EXPECT_NE(ds.sem_otime, 0);
  EXPECT_EQ(::semctl(id, 0, GETVAL), 1);
  EXPECT_EQ(::semctl(id, 1, GETVAL), 32000);
  EXPECT_EQ(::semctl(id, 2, GETVAL), 0);
  // A second join adopts it unchanged.
  EXPECT_EQ(JoinSemSet(TestKey(0), 3, {0, 0}, &created), id);
  EXPECT_FALSE(created);
  EXPECT_EQ(::semctl(id, 0, GETVAL), 1);
  EXPECT_TRUE(SemSetIsTrusted(id, "test"));
  EXPECT_TRUE(gLines.empty());

  const int mine = CreatePrivateSemSet(1, {1});
  ASSERT_GE(mine, 0);
  EXPECT_EQ(Stat(mine).sem_perm.mode & 0777, 0600u);
  EXPECT_EQ(::semctl(mine, 0, GETVAL), 1);
  ::semctl(mine, 0, IPC_RMID);
}

// Sets that another user made or can reach are never joined; the caller's failure path runs.
TEST_F(SemSetsTest, SetsOfOrOpenToOtherUsersAreRefused) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to make sets of another user";
  struct Case {
    const char* name;
    void (*plant)(key_t);
    const char* reason;
  } cases[] = {
      {"another user's set", [](key_t k) { MakeSetAs(kOtherUid, k, 0666); Reown(k, kOtherUid, 0666); }, "owned by uid"},
      {"owned by root, made by another user", [](key_t k) { MakeSetAs(kOtherUid, k, 0600); Reown(k, 0, 0600); }, "created by uid"},
      {"group bits", [](key_t k) { MakeSetAs(0, k, 0660); Reown(k, 0, 0660); }, "open to group or others"},
      {"other bits", [](key_t k) { MakeSetAs(0, k, 0604); Reown(k, 0, 0604); }, "open to group or others"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const key_t key = TestKey(n++);
    c.plant(key);
    gLines.clear();
    bool created = true;
    EXPECT_EQ(JoinSemSet(key, 1, {1}, &created, {2, 1000}), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_FALSE(created);
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_NE(gLines[0].find(c.reason), std::string::npos) << gLines[0];
    EXPECT_FALSE(SemSetIsTrusted(::semget(key, 0, 0), "test"));
    // The planted set is left alone.
    EXPECT_GE(::semget(key, 0, 0), 0);
  }
}

// A set whose creator died before its first semop is this user's own: after the wait it is
// removed and made again, so the lock is not lost for good.
TEST_F(SemSetsTest, ASetItsCreatorNeverInitialisedIsMadeAgain) {
  const key_t key = TestKey(5);
  MakeSetAs(::geteuid(), key, 0600);
  const int stale = ::semget(key, 0, 0);
  ASSERT_GE(stale, 0);
  const auto start = std::chrono::steady_clock::now();
  bool created = false;
  const int id = JoinSemSet(key, 1, {1}, &created, {3, 1000});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_GE(id, 0);
  EXPECT_TRUE(created);
  EXPECT_NE(id, stale);
  EXPECT_EQ(::semctl(id, 0, GETVAL), 1);
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_NE(gLines[0].find("never initialised"), std::string::npos) << gLines[0];
}

// A creator that initialises within the wait is waited for, not removed.
TEST_F(SemSetsTest, AnAdopterWaitsForASlowCreator) {
  const key_t key = TestKey(6);
  MakeSetAs(::geteuid(), key, 0600);
  const int id = ::semget(key, 0, 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::usleep(50000);
    sembuf op{0, 1, 0};
    ::_exit(::semop(id, &op, 1) == 0 ? 0 : 1);
  }
  bool created = true;
  EXPECT_EQ(JoinSemSet(key, 1, {1}, &created, {400, 5000}), id);
  EXPECT_FALSE(created);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(::semctl(id, 0, GETVAL), 1);
}

TEST_F(SemSetsTest, PrivateKeysAndEmptySetsAreNoJoin) {
  EXPECT_EQ(JoinSemSet(IPC_PRIVATE, 1, {1}), -1);
  EXPECT_EQ(JoinSemSet(TestKey(7), 0, {}), -1);
  EXPECT_EQ(CreatePrivateSemSet(0, {}), -1);
}

}  // namespace
}  // namespace skelder::platform
