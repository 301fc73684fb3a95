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

using testing::RunningAsRoot;

std::vector<std::string> gLines;
void Collect(const char* line) { gLines.emplace_back(line); }

// Keys of this test process only, so parallel runs never meet.
key_t TestKey(int n) { return static_cast<key_t>(0x51000000 | ((::getpid() & 0xFFFF) << 4) | n); }

semid_ds Stat(int id) {
  semid_ds ds{};
  ::semctl(id, 0, IPC_STAT, &ds);
  return ds;
}

class SemSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLines.clear();
    previous_ = SetRefusalReporter(&Collect);
    for (int n = 0; n < 8; ++n) testing::RemoveSet(TestKey(n));
  }
  void TearDown() override {
    SetRefusalReporter(previous_);
    for (int n = 0; n < 8; ++n) testing::RemoveSet(TestKey(n));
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
// A set whose creator died before its first semop is this user's own: after the wait it is
// removed and made again, so the lock is not lost for good.
TEST_F(SemSetsTest, PlantedSetsAreRefusedOrMadeAgain) {
  int n = 0;
  for (const auto& c : testing::AllPlantedSets()) {
    if (testing::NeedsRoot(c.kind) && !RunningAsRoot()) {
      GTEST_LOG_(INFO) << "not root: skipped " << c.name;
      continue;
    }
    SCOPED_TRACE(c.name);
    const key_t key = TestKey(n++);
    const int planted = testing::PlantSet(c.kind, key, 1);
    gLines.clear();
    bool created = false;
    const auto start = std::chrono::steady_clock::now();
    const int id = JoinSemSet(key, 1, {1}, &created, {3, 1000});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_NE(gLines[0].find(c.reason), std::string::npos) << gLines[0];
    if (c.kind == testing::PlantedSet::kDeadCreator) {
      ASSERT_GE(id, 0);
      EXPECT_TRUE(created);
      EXPECT_NE(id, planted);
      EXPECT_EQ(::semctl(id, 0, GETVAL), 1);
      continue;
    }
    EXPECT_EQ(id, -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_FALSE(created);
    EXPECT_FALSE(SemSetIsTrusted(planted, "test"));
    EXPECT_EQ(::semget(key, 0, 0), planted) << "the planted set is left alone";
  }
}

// A creator that initialises within the wait is waited for, not removed.
TEST_F(SemSetsTest, AnAdopterWaitsForASlowCreator) {
  const key_t key = TestKey(6);
  const int id = testing::PlantSet(testing::PlantedSet::kDeadCreator, key, 1);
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

// A creator's first steps are taken in the semop that gives the first values, so no adopter sees
// the set between the two; steps that cannot be taken leave the set with its first values alone.
TEST_F(SemSetsTest, ACreatorsFirstStepsComeWithTheFirstValues) {
  bool stepped = false;
  const int id = CreateSemSet(TestKey(5), 3, {1, 32000}, {{0, -1, SEM_UNDO | IPC_NOWAIT}, {1, -1, SEM_UNDO}}, &stepped);
  ASSERT_GE(id, 0);
  EXPECT_TRUE(stepped);
  EXPECT_EQ(Stat(id).sem_perm.mode & 0777, 0600u);
  EXPECT_NE(Stat(id).sem_otime, 0);
  EXPECT_EQ(::semctl(id, 0, GETVAL), 0);
  EXPECT_EQ(::semctl(id, 1, GETVAL), 31999);
  EXPECT_EQ(::semctl(id, 2, GETVAL), 0);

  // Never a set that is at the key already: it is left as it is.
  stepped = true;
  EXPECT_EQ(CreateSemSet(TestKey(5), 3, {1, 32000}, {}, &stepped), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(stepped);
  EXPECT_EQ(::semctl(id, 1, GETVAL), 31999);

  const int plain = CreateSemSet(TestKey(4), 3, {1, 32000}, {{0, -2, IPC_NOWAIT}}, &stepped);
  ASSERT_GE(plain, 0);
  EXPECT_FALSE(stepped);
  EXPECT_NE(Stat(plain).sem_otime, 0);
  EXPECT_EQ(::semctl(plain, 0, GETVAL), 1);
  EXPECT_EQ(::semctl(plain, 1, GETVAL), 32000);

  EXPECT_EQ(CreateSemSet(IPC_PRIVATE, 1, {1}, {}, &stepped), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_TRUE(gLines.empty());
}

// Looking for room at a key makes nothing and answers false for any set at it, whoever made it,
// for the private key, for no semaphores and for more than a set may hold; errno is kept.
TEST_F(SemSetsTest, RoomAtAKeyIsOnlyLookedFor) {
  errno = EINTR;
  EXPECT_TRUE(RoomForSemSetAt(TestKey(0), 3));
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(::semget(TestKey(0), 0, 0), -1) << "nothing was made";
  EXPECT_FALSE(RoomForSemSetAt(IPC_PRIVATE, 3));
  EXPECT_FALSE(RoomForSemSetAt(TestKey(0), 0));
  EXPECT_FALSE(RoomForSemSetAt(TestKey(0), 1 << 30));
  ASSERT_GE(JoinSemSet(TestKey(1), 3, {1}), 0);
  EXPECT_FALSE(RoomForSemSetAt(TestKey(1), 3));
  int n = 2;
  for (const auto& c : testing::AllPlantedSets()) {
    if (testing::NeedsRoot(c.kind) && !RunningAsRoot()) continue;
    SCOPED_TRACE(c.name);
    const key_t key = TestKey(n++);
    ASSERT_GE(testing::PlantSet(c.kind, key, 1), 0);
    errno = EINTR;
    EXPECT_FALSE(RoomForSemSetAt(key, 3));
    EXPECT_EQ(errno, EINTR);
  }
  EXPECT_TRUE(gLines.empty());
}

TEST_F(SemSetsTest, PrivateKeysAndEmptySetsAreNoJoin) {
  EXPECT_EQ(JoinSemSet(IPC_PRIVATE, 1, {1}), -1);
  EXPECT_EQ(JoinSemSet(TestKey(7), 0, {}), -1);
  EXPECT_EQ(CreatePrivateSemSet(0, {}), -1);
}

}  // namespace
}  // namespace skelder::platform
