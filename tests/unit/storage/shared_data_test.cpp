// The shared data file and its semaphore as several processes load and free the library: the
// slots, the last user removing file and set, the files it refuses, and what a killed process
// leaves behind.

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "child_process.h"
#include "hostile_objects.h"
#include "hosts.h"
#include "orlan.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

constexpr std::size_t kSize = storage::kSharedDataSize;
constexpr std::uint32_t kFailed = ORLAN_STATUS_FAILED;

// Each test starts from a host with one node port. The processes under test are children that load
// and free the library, while the test process reads the file and the semaphore set from outside.
class SharedDataTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    UseHost(OneNodePortHost());
  }

  // Load and Free wait for the child's answer. Where a call is meant to block halfway, the tests
  // use Start with 'L' or 'F' and collect the result later through Answer.
  static std::unique_ptr<Child> Spawn(std::function<void()> setup = nullptr) {
    return std::make_unique<Child>([] { return ORLAN_LoadLibrary(); }, [] { return ORLAN_FreeLibrary(); }, std::move(setup));
  }

  // The file begins with eight 32-bit flag words, one per slot. When fewer than 32 bytes can be
  // read, every word stays 0xFFFFFFFF, so a comparison with expected flags fails instead of
  // passing on leftover zeros.
  std::vector<std::uint32_t> Flags() const {
    std::string bytes = ReadFile(SharedFile());
    std::vector<std::uint32_t> flags(8, 0xFFFFFFFF);
    if (bytes.size() >= 32) std::memcpy(flags.data(), bytes.data(), 32);
    return flags;
  }
  int Set() const { return SetOf(storage::db_semkey()); }
  // The set works as a lock: 1 means free, 0 means some process is inside the guarded section.
  int SetValue() const { return ::semctl(Set(), 0, GETVAL); }
};

TEST_F(SharedDataTest, ProcessesTakeSlotsAndTheLastRemovesFileAndSet) {
  auto first = Spawn();
  auto second = Spawn();
  ASSERT_EQ(first->Load(), 0u);
  ASSERT_GE(Set(), 0);
  EXPECT_EQ(SetValue(), 1);
  std::string bytes = ReadFile(SharedFile());
  ASSERT_EQ(bytes.size(), kSize);
  // A claimed slot reads 5, the bits 4 and 1 together. Freeing it puts the whole word back to 0.
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{5, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes.find_first_not_of('\0', 4), std::string::npos) << "all but the first flag word is zero";

  ASSERT_EQ(second->Load(), 0u);
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{5, 5, 0, 0, 0, 0, 0, 0}));

  ASSERT_EQ(first->Free(), 0u);
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{0, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_GE(Set(), 0) << "another process still uses the set";
  EXPECT_EQ(SetValue(), 1);

  ASSERT_EQ(second->Free(), 0u);
  EXPECT_FALSE(Exists(SharedFile()));
  EXPECT_EQ(Set(), -1);
}

TEST_F(SharedDataTest, WithoutAProcessTableTheSetGoesAndTheFileStays) {
  // With no process table to read, the library cannot tell whether others still map the file. It
  // clears its own slot and removes the set, but leaves the file in place.
  auto child = Spawn([] { storage::set_process_table_dir("/nonexistent/proc"); });
  ASSERT_EQ(child->Load(), 0u);
  ASSERT_EQ(child->Free(), 0u);
  EXPECT_EQ(Set(), -1);
  EXPECT_TRUE(Exists(SharedFile()));
  EXPECT_EQ(Flags()[0], 0u);
}

TEST_F(SharedDataTest, ExistingFilesOfOtherSizes) {
  struct Case {
    std::size_t size;
    // A file shorter than kSize is grown to it, and a longer one keeps its length.
    std::size_t expected_size;
  } cases[] = {{100, kSize}, {200000, 200000}, {kSize, kSize}};
  for (const Case& c : cases) {
    NewRoot();
    UseHost(OneNodePortHost());
    // Slot 0 is marked in use, so the claim of slot 1 changes only flag word 1 and its queue.
    std::string old(c.size, '\xAB');
    std::memset(old.data(), 0, 32);
    // Bit 4 alone is enough for a claim to pass the slot by, which the untouched 4 in the expected
    // flags confirms.
    old[0] = 4;
    WriteFile(SharedFile(), old);
    ::chmod(SharedFile().c_str(), 0644);
    auto child = Spawn();
    ASSERT_EQ(child->Load(), 0u) << c.size;
    std::string now = ReadFile(SharedFile());
    ASSERT_EQ(now.size(), c.expected_size) << c.size;
    EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{4, 5, 0, 0, 0, 0, 0, 0})) << c.size;
    // Up to slot 1's queue (zeroed by the claim) the old bytes stay, and all after it.
    constexpr std::size_t kQueue1 = 32 + 4116;
    // Queue 1 starts at 32 + 4116 = 4148, after the flag words and queue 0. For the 100-byte file
    // head is 100, so bytes 8 to 99 are compared; for the others it is bytes 8 to 4147. The
    // comparison starts at 8 because the claim rewrites flag word 1, at bytes 4 to 7.
    std::size_t head = std::min(c.size, kQueue1);
    EXPECT_EQ(now.substr(8, head - 8), old.substr(8, head - 8)) << c.size;
    if (c.size < kSize) {
      // Queue 1 lies wholly in the grown part here, so its zeroing by the claim cannot be told
      // from the growth, and one check from byte 100 covers both.
      EXPECT_EQ(now.find_first_not_of('\0', c.size), std::string::npos) << "grown with zeros";
    } else {
      // Queue 1 ends at 4148 + 4116 = 8264; from there on the old bytes must have survived.
      EXPECT_EQ(now.substr(kQueue1 + 4116), old.substr(kQueue1 + 4116)) << c.size;
    }
    child->Free();
  }
}

TEST_F(SharedDataTest, WhenEverySlotIsMarkedSlotZeroIsTaken) {
  std::string old(kSize, '\0');
  for (int i = 0; i < 8; ++i) old[4 * i] = 5;
  WriteFile(SharedFile(), old);
  ::chmod(SharedFile().c_str(), 0644);
  auto child = Spawn();
  ASSERT_EQ(child->Load(), 0u);
  // With no slot open, bit 4 is dropped from every word, 5 becoming 1, and slot 0 is then claimed
  // afresh as 5.
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{5, 1, 1, 1, 1, 1, 1, 1}));
}

// A process that unloads while others use the file tells them apart from its being the last
// alone; with the error log on, its line gives the whole count of users.
TEST_F(SharedDataTest, AnUnloadAmongSeveralUsersKeepsFileAndSetAndLogsTheirNumber) {
  std::string logged;
  std::unique_ptr<Child> first;
  {
    StderrCapture err;
    // Just this child turns the error log on, so the captured text does not mix in lines from the
    // other two. It is spawned while the capture is active so that its stderr goes there.
    first = Spawn([] {
      ::setenv(storage::library().debug_env, "4", 1);
      storage::set_debug_level();
    });
    auto second = Spawn();
    auto third = Spawn();
    ASSERT_EQ(first->Load(), 0u);
    ASSERT_EQ(second->Load(), 0u);
    ASSERT_EQ(third->Load(), 0u);
    ASSERT_EQ(first->Free(), 0u);
    logged = err.Take();
    ASSERT_EQ(second->Free(), 0u);
    EXPECT_TRUE(Exists(SharedFile())) << "the third still maps the file";
    EXPECT_GE(Set(), 0);
    ASSERT_EQ(third->Free(), 0u);
  }
  // The count of 3 includes the process that is unloading, and inst=0 is its slot.
  EXPECT_NE(logged.find("close_database: inst=0, this is not last instance. load_inst=3\n"), std::string::npos) << logged;
  EXPECT_FALSE(Exists(SharedFile()));
  EXPECT_EQ(Set(), -1);
}

TEST_F(SharedDataTest, AKilledProcessLeavesItsSlotButNoUser) {
  auto killed = Spawn();
  ASSERT_EQ(killed->Load(), 0u);
  killed->Kill();
  auto next = Spawn();
  ASSERT_EQ(next->Load(), 0u);
  // The dead process never cleared its flag, so slot 0 still looks taken and the next process gets
  // slot 1. Whether a process is the last user is decided by who maps the file, not by these
  // flags.
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{5, 5, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(next->Free(), 0u);
  EXPECT_FALSE(Exists(SharedFile())) << "the dead process maps nothing, so this was the last user";
  EXPECT_EQ(Set(), -1);
}

// HoldInGuard receives nothing but the guard point, so its pipe ends and the point to stop at
// reach it through these globals.
int g_hook_out = -1;
int g_hook_in = -1;
storage::GuardPoint g_hold_at = storage::GuardPoint::kBeforeClaim;
// In the guarded section: tells the parent, then waits for its word (or for death).
void HoldInGuard(storage::GuardPoint point) {
  // The hook is called at more than one point; the others pass straight through.
  if (point != g_hold_at) return;
  char c = 'H';
  if (::write(g_hook_out, &c, 1) != 1) ::_exit(4);
  if (::read(g_hook_in, &c, 1) != 1) ::_exit(5);
}

// Two pipes between test and child: up carries the child's word that it is held, down carries the
// release. They must exist before the child is spawned, so that both processes have the ends.
struct HookPipes {
  int up[2];
  int down[2];
  HookPipes() {
    EXPECT_EQ(::pipe(up), 0);
    EXPECT_EQ(::pipe(down), 0);
  }
  ~HookPipes() {
    for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
  }
  // The returned function keeps a pointer to this object, so the HookPipes has to outlive the
  // child's setup. The tests declare it before the child for that reason.
  std::function<void()> Install(storage::GuardPoint at) {
    return [this, at] {
      g_hook_out = up[1];
      g_hook_in = down[0];
      g_hold_at = at;
      storage::set_guard_hook(HoldInGuard);
    };
  }
  void AwaitHeld() {
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);
  }
  void Release() {
    char c = 'G';
    ASSERT_EQ(::write(down[1], &c, 1), 1);
  }
};

TEST_F(SharedDataTest, AProcessKilledInsideTheGuardedSectionGivesTheLockBack) {
  HookPipes hook;
  auto killed = Spawn(hook.Install(storage::GuardPoint::kBeforeClaim));
  // Load would wait for an answer that cannot come while the child is held in the hook.
  killed->Start('L');
  hook.AwaitHeld();
  EXPECT_EQ(SetValue(), 0) << "held";
  killed->Kill();
  // The killed process ran no cleanup of its own; the kernel undid its semaphore operation when it
  // died.
  EXPECT_EQ(SetValue(), 1);
  auto next = Spawn();
  EXPECT_EQ(next->Load(), 0u);
  EXPECT_EQ(Flags()[0], 5u) << "the killed process died before it claimed a slot";
}

TEST_F(SharedDataTest, TheLastUserRemovesTheFileBeforeTheNextProcessGetsTheLock) {
  HookPipes hook;
  // Holding at kBeforeCount lets the load below run through, and stops the child in its free.
  auto last = Spawn(hook.Install(storage::GuardPoint::kBeforeCount));
  ASSERT_EQ(last->Load(), 0u);
  last->Start('F');
  hook.AwaitHeld();  // the last user holds the set inside its free
  auto next = Spawn();
  next->Start('L');
  int set = Set();
  // GETNCNT is the number of processes waiting for the value to rise. Releasing before it reaches
  // 1 could let the last user finish before the next one arrives, and the handover would go
  // untested.
  ASSERT_TRUE(Eventually([&] { return ::semctl(set, 0, GETNCNT) == 1; })) << "the next process waits for the set";
  hook.Release();
  EXPECT_EQ(last->Answer(), 0u);
  EXPECT_EQ(next->Answer(), 0u);
  // The next process made a new file at the name, and the set it waited on is still there.
  ASSERT_TRUE(Exists(SharedFile()));
  EXPECT_EQ(Flags()[0], 5u);
  // Had the last user removed the set, the waiter's semaphore call would have failed and a new set
  // would have another id.
  EXPECT_EQ(Set(), set);
  EXPECT_EQ(next->Free(), 0u);
  EXPECT_FALSE(Exists(SharedFile()));
  EXPECT_EQ(Set(), -1);
}

// A set at the database key that is not this system's (another user's, or open to others) is
// never joined: the library answers its load failure, counts no port and leaves no file.
TEST_F(SharedDataTest, APlantedDatabaseSetFailsTheLoad) {
  for (const auto& c : platform::testing::AllPlantedSets()) {
    if (c.kind == platform::testing::PlantedSet::kDeadCreator) continue;  // made again (semaphore_test)
    if (platform::testing::NeedsRoot(c.kind) && !platform::testing::RunningAsRoot()) continue;
    SCOPED_TRACE(c.name);
    NewRoot();
    UseHost(OneNodePortHost());
    const int planted = platform::testing::PlantSet(c.kind, storage::db_semkey(), 1);
    // The load runs in the test process itself, so the library's own state can be checked;
    // ResetLibrary then clears it for the next kind of set.
    EXPECT_EQ(ORLAN_LoadLibrary(), kFailed);
    EXPECT_FALSE(storage::shared_data_ready());
    std::uint32_t ports = 99;
    EXPECT_NE(ORLAN_GetPortCount(&ports), 0u);
    EXPECT_FALSE(Exists(SharedFile()));
    EXPECT_EQ(Set(), planted) << "the planted set stays as it was";
    ResetLibrary();
    platform::testing::RemoveSet(storage::db_semkey());
  }
}

TEST_F(SharedDataTest, UnsafeSharedFilesAreRefused) {
  struct Case {
    const char* what;
    // The victim matters to the two link cases: its content shows whether the library wrote
    // through the link.
    std::function<void(const std::string& path, const std::string& victim)> plant;
    bool needs_root;
  } cases[] = {
      {"a link to another file", [](const std::string& p, const std::string& v) { ASSERT_EQ(::symlink(v.c_str(), p.c_str()), 0); }, false},
      {"a second name of another file", [](const std::string& p, const std::string& v) { ASSERT_EQ(::link(v.c_str(), p.c_str()), 0); }, false},
      {"writable by the group", [](const std::string& p, const std::string&) { WriteFile(p, ""); ::chmod(p.c_str(), 0664); }, false},
      {"writable by others", [](const std::string& p, const std::string&) { WriteFile(p, ""); ::chmod(p.c_str(), 0646); }, false},
      {"a folder", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0755); }, false},
      {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, false},
      {"another user's", [](const std::string& p, const std::string&) { WriteFile(p, ""); ::chmod(p.c_str(), 0644); ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); }, true},
  };
  for (const Case& c : cases) {
    if (c.needs_root && ::geteuid() != 0) continue;
    NewRoot();
    UseHost(OneNodePortHost());
    std::string victim = root_ + "/victim";
    WriteFile(victim, "keep");
    ::chmod(victim.c_str(), 0644);
    c.plant(SharedFile(), victim);
    // Opening a FIFO can block until its other end is opened, so the load runs under a bound.
    platform::testing::WithinFifoBound(SharedFile(), [&] { EXPECT_EQ(ORLAN_LoadLibrary(), kFailed) << c.what; });
    EXPECT_FALSE(storage::shared_data_ready()) << c.what;
    EXPECT_EQ(storage::priv_database, nullptr) << c.what;
    EXPECT_EQ(ReadFile(victim), "keep") << c.what;
    EXPECT_EQ(Set(), -1) << c.what << ": nobody else used the set";
    ResetLibrary();
  }
}

TEST_F(SharedDataTest, AFailedSetupKeepsASetThatOthersUse) {
  auto user = Spawn();
  ASSERT_EQ(user->Load(), 0u);
  ::chmod(SharedFile().c_str(), 0664);  // now refused by every further process
  auto refused = Spawn();
  EXPECT_EQ(refused->Load(), kFailed);
  EXPECT_GE(Set(), 0) << "the first process still uses it";
  // The refused process took the lock to look at the file and must have given it back on its
  // failure path.
  EXPECT_EQ(SetValue(), 1);
  EXPECT_EQ(user->Free(), 0u);
  EXPECT_EQ(Set(), -1);
  EXPECT_FALSE(Exists(SharedFile()));
}

TEST_F(SharedDataTest, LoadTwiceIsOneSetUp) {
  auto child = Spawn();
  ASSERT_EQ(child->Load(), 0u);
  // A repeated load succeeds without claiming a second slot. Loads are not counted, so the single
  // free below undoes both and removes the file.
  ASSERT_EQ(child->Load(), 0u);
  EXPECT_EQ(Flags(), (std::vector<std::uint32_t>{5, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(child->Free(), 0u);
  EXPECT_FALSE(Exists(SharedFile()));
  // A free with nothing set up is no failure.
  EXPECT_EQ(child->Free(), 0u);
}

}  // namespace
}  // namespace skelder::testing
