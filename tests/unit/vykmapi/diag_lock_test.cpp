// Diagnostic mode across processes, the sibling rules of multi-function adapters, the self
// tests by family, and the MD5 key the lock is named by.

#include <linux/mii.h>
#include <linux/sockios.h>
#include <sys/ipc.h>
#include <sys/sem.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fork_child.h"
#include "hostile_objects.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/md5_key.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/entries/diag_mode.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

std::string Function(int fn, const char* interface, const char* driver, const char* version,
                     const std::string& extra = "") {
  return FunctionJson(fn, interface, driver, version, extra);
}

// `hoxx_extra`: further keys of the first adapter, each followed by ",".
std::string Host(const std::string& hoxx_extra = "") {
  return R"({"name": "hoxx", "family": "10g",
             "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
             "location": {"bus": 60}, )" + hoxx_extra + R"( "ports": [)" +
         Function(0, "vmnic0", "pwf2x", "7.13.1", R"(, "self_test": [0, 0, 2, 0, 0, 0])") + "," +
         Function(1, "vmnic1", "pwf2x", "7.13.1", R"(, "self_test": [1, 1, 1, 1, 1, 1])") + "," +
         Function(2, "vmnic2", "ruvd", "3.10.1") + R"(]},
          {"name": "lka", "family": "current",
           "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
           "location": {"bus": 94}, "current": {"self_test_failures": [4]}, "ports": [)" +
         Function(0, "vmnic8", "reviduv", "3.50.11") + R"(]},
          {"name": "tzn", "family": "10g",
           "pci": {"vendor": "0x1d7a", "device": "0x1662", "subsystem_vendor": "0x1d7a", "subsystem": "0x0211"},
           "location": {"bus": 59}, "10g": {"native": true, "self_test_failures": [1]}, "ports": [)" +
         Function(0, "vmnic7", "dorv", "7.13.2") + R"(]},
          {"name": "foreign", "family": "10g",
           "pci": {"vendor": "0x8086", "device": "0x10fb", "subsystem_vendor": "0x8086", "subsystem": "0x0001"},
           "location": {"bus": 8}, "ports": [)" +
         Function(0, "vmnic4", "pwf2x", "7.13.1") + "]}";
}

class DiagLockTest : public VykmapiHostTest {
 protected:
  void SetUp() override {
    VykmapiHostTest::SetUp();
    UseAdapters(Host());
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
  void TearDown() override {
    for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
      UnInitDiag(r);
      // The lock's set outlives its users by design; this test's MACs are its own, so its sets
      // go with it and repeated runs leave nothing behind.
      std::uint32_t key = 0;
      std::uint32_t status = 0;
      if (DiagKey(r, &key, &status)) {
        int set = ::semget(DiagSetKey(key), 0, 0);
        if (set >= 0) ::semctl(set, 0, IPC_RMID);
      }
    }
    VykmapiHostTest::TearDown();
  }
  static std::uint32_t H(const char* name) {
    AdapterRecord* rec = Find(name);
    EXPECT_NE(rec, nullptr) << name;
    return rec != nullptr ? rec->handle : 0;
  }
};

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A lock another process holds is waited for, in the set's queue, up to the bound: a holder that
// lets go within it lets the caller in as soon as it does; one that keeps it past the bound makes
// the call answer busy after the bound, as a lock that cannot be had. This process asking for a
// hold of its own is answered at once, and keeps its hold.
TEST_F(DiagLockTest, AHeldLockIsWaitedForUpToTheBound) {
  const std::uint32_t h = H("vmnic0");
  const unsigned saved = DiagWaitMilliseconds();
  SetDiagWaitForTesting(600);
  struct Case {
    const char* name;
    unsigned hold_ms;  // after the holder reports
    std::uint32_t expected;
    long at_least_ms;
    long below_ms;
  } cases[] = {
      {"let go within the bound", 200, VYKMAPI_OK, 150, 590},
      {"kept past the bound", 1500, VYKMAPI_LOCK_NIC_FAILED, 590, 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child holder([h, &c](Child& self) {
      if (VykmapiInitDiag(h) != VYKMAPI_OK) return 1;
      self.Report('h');
      ::usleep(c.hold_ms * 1000);
      return VykmapiUnInitDiag(h) == VYKMAPI_OK ? 0 : 2;
    });
    ASSERT_EQ(holder.AwaitReport(), 'h');
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(VykmapiInitDiag(h), c.expected);
    const long waited = MillisecondsSince(start);
    EXPECT_GE(waited, c.at_least_ms);
    EXPECT_LT(waited, c.below_ms);
    if (c.expected == VYKMAPI_OK) {
      EXPECT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
    } else {
      EXPECT_EQ(Find("vmnic0")->hMutex, -1);
    }
    EXPECT_EQ(holder.Wait(), 0);
  }

  SetDiagWaitForTesting(5000);
  ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  const int held = Find("vmnic0")->hMutex;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(VykmapiInitDiag(h), VYKMAPI_LOCK_NIC_FAILED);
  EXPECT_LT(MillisecondsSince(start), 1000);
  EXPECT_EQ(Find("vmnic0")->hMutex, held);
  ASSERT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  EXPECT_EQ(Find("vmnic0")->hMutex, -1);
  EXPECT_EQ(Find("vmnic0")->diag_fd, -1);
  EXPECT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  {
    Child other([h](Child&) { return VykmapiInitDiag(h) == VYKMAPI_OK && VykmapiUnInitDiag(h) == VYKMAPI_OK ? 0 : 1; });
    EXPECT_EQ(other.Wait(), 0);
  }
  SetDiagWaitForTesting(saved);
}

// A holder that outlasts a whole wait is a long holder (a self test, an update): the command's
// later tries of that lock, a caller's retries among them, are answered busy at once instead of
// waiting the bound out each time; the next command waits for it again.
TEST_F(DiagLockTest, ALockHeldPastTheBoundIsNotWaitedForAgainInTheCommand) {
  const std::uint32_t h = H("vmnic0");
  const unsigned saved = DiagWaitMilliseconds();
  SetDiagWaitForTesting(300);
  Child holder([h](Child& self) {
    if (VykmapiInitDiag(h) != VYKMAPI_OK) return 1;
    self.Report('h');
    ::usleep(3000 * 1000);
    return VykmapiUnInitDiag(h) == VYKMAPI_OK ? 0 : 2;
  });
  ASSERT_EQ(holder.AwaitReport(), 'h');
  struct Try {
    const char* name;
    bool newCommand;
    long at_least_ms;
    long below_ms;
  } tries[] = {
      {"the first try waits the bound", false, 280, 1500},
      {"a retry in the command is answered at once", false, 0, 150},
      {"another retry too", false, 0, 150},
      {"the next command waits again", true, 280, 1500},
  };
  for (const Try& t : tries) {
    SCOPED_TRACE(t.name);
    if (t.newCommand) VykmapiBeginCommand();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(VykmapiInitDiag(h), VYKMAPI_LOCK_NIC_FAILED);
    const long waited = MillisecondsSince(start);
    EXPECT_GE(waited, t.at_least_ms);
    EXPECT_LT(waited, t.below_ms);
  }
  EXPECT_EQ(holder.Wait(), 0);
  VykmapiBeginCommand();
  EXPECT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  EXPECT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  SetDiagWaitForTesting(saved);
}

// The held-elsewhere word's trial waits a brief hold's time only, whatever the bound of a read.
TEST_F(DiagLockTest, ATrialWaitsOnlyAsLongAsABriefHold) {
  for (const bool multi_function : {false, true}) {
    SCOPED_TRACE(multi_function ? "a multi-function port" : "a single function");
    AdapterRecord* rec = Find("vmnic0");
    rec->mf_mode = multi_function ? 1 : 0;
    DiagHolder holder(H(multi_function ? "vmnic1" : "vmnic0"));
    ASSERT_TRUE(holder.held());
    const unsigned saved = DiagWaitMilliseconds();
    SetDiagWaitForTesting(5000);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(TrialDiag(rec->handle), VYKMAPI_LOCK_NIC_FAILED);
    const long waited = MillisecondsSince(start);
    EXPECT_GE(waited, static_cast<long>(kTrialWaitMilliseconds) - 5);
    EXPECT_LT(waited, 1000);
    SetDiagWaitForTesting(saved);
    EXPECT_EQ(holder.Release(), 0);
    rec->mf_mode = 0;
  }
}

std::vector<std::string> gRefusals;
void CollectRefusal(const char* line) { gRefusals.emplace_back(line); }

// A set planted at an adapter's lock key is never joined: its maker could raise the lock's value
// so that several processes hold the adapter. Waiting cannot change such a set, so it is answered
// at once as a lock that cannot be created (104, which no caller retries, unlike a lock held by
// another process), and only the first call of a command tries and reports it: every try of a
// set that is not this system's reports one refusal, so the reports count the tries. The next
// command (of the interactive shell) tries it once again. A set whose maker died before
// initialising it is made again, so the adapter is not locked out for good.
TEST_F(DiagLockTest, PlantedLockSetsAreRefusedOnceOrMadeAgain) {
  const platform::SemSetWait saved = platform::CurrentSemSetWait();
  platform::SetSemSetWait({3, 1000});
  const platform::RefusalReporter previous = platform::SetRefusalReporter(&CollectRefusal);
  AdapterRecord* rec = Find("vmnic0");
  std::uint32_t key = 0;
  std::uint32_t status = 0;
  ASSERT_TRUE(DiagKey(rec, &key, &status));
  for (const auto& c : platform::testing::AllPlantedSets()) {
    if (platform::testing::NeedsRoot(c.kind) && !platform::testing::RunningAsRoot()) continue;
    SCOPED_TRACE(c.name);
    ASSERT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    rec = Find("vmnic0");
    const int planted = platform::testing::PlantSet(c.kind, DiagSetKey(key), 3);
    gRefusals.clear();
    if (c.kind == platform::testing::PlantedSet::kDeadCreator) {
      ASSERT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_OK);
      EXPECT_NE(rec->hMutex, planted);
      EXPECT_EQ(VykmapiUnInitDiag(rec->handle), VYKMAPI_OK);
    } else {
      for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_CREATE_LOCK_FAILED);
        EXPECT_EQ(rec->hMutex, -1);
      }
      ASSERT_EQ(gRefusals.size(), 1u) << "one try for the command's three calls";
      EXPECT_NE(gRefusals[0].find(c.reason), std::string::npos) << gRefusals[0];
      // The library's other diagnostic entries ask the same lock and try nothing more.
      EXPECT_NE(VykmapiTestControlRegistersEx(rec->handle), VYKMAPI_OK);
      EXPECT_EQ(gRefusals.size(), 1u);
      // A new command of the same process tries the set once more.
      VykmapiBeginCommand();
      for (int call = 0; call < 3; ++call) EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_CREATE_LOCK_FAILED);
      EXPECT_EQ(gRefusals.size(), 2u) << "one more try for the next command";
    }
    platform::testing::RemoveSet(DiagSetKey(key));
  }
  // A new command tries the key again and finds it free: after a new initialisation, and in the
  // same process once its owner removed the set.
  ASSERT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  rec = Find("vmnic0");
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_OK);
  EXPECT_EQ(VykmapiUnInitDiag(rec->handle), VYKMAPI_OK);
  platform::testing::PlantSet(platform::testing::PlantedSet::kGroupBits, DiagSetKey(key), 3);
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_CREATE_LOCK_FAILED);
  platform::testing::RemoveSet(DiagSetKey(key));
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_CREATE_LOCK_FAILED) << "within the command the refusal stands";
  VykmapiBeginCommand();
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_OK) << "the next command joins the key";
  EXPECT_EQ(VykmapiUnInitDiag(rec->handle), VYKMAPI_OK);
  platform::SetRefusalReporter(previous);
  platform::SetSemSetWait(saved);
}

// A set of this user at the key that holds fewer semaphores than the lock needs is refused as
// well (it is none of this system's), at once and without a retry.
TEST_F(DiagLockTest, ASetOfAnotherSizeAtTheKeyIsRefused) {
  AdapterRecord* rec = Find("vmnic0");
  std::uint32_t key = 0;
  std::uint32_t status = 0;
  ASSERT_TRUE(DiagKey(rec, &key, &status));
  const int planted = ::semget(DiagSetKey(key), 1, IPC_CREAT | IPC_EXCL | 0600);
  ASSERT_GE(planted, 0);
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_CREATE_LOCK_FAILED);
  ::semctl(planted, 0, IPC_RMID);
}

TEST_F(DiagLockTest, ReleasingTheRecordsGivesTheAdapterBack) {
  const std::uint32_t h = H("vmnic0");
  ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  VykmapiUninitialize();
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  Child other([h](Child&) { return VykmapiInitDiag(h) == VYKMAPI_OK ? 0 : 1; });
  EXPECT_EQ(other.Wait(), 0);
}

TEST_F(DiagLockTest, EntryChecksAndNativeFunctions) {
  EXPECT_EQ(VykmapiInitDiag(0), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(VykmapiInitDiag(H("vmnic2")), VYKMAPI_NOT_SUPPORTED_DRV);
  AdapterRecord* rec = Find("vmnic0");
  rec->flags |= kFlagDriverNotInstalled;
  EXPECT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_DRIVER_NOT_INSTALLED);
  rec->flags &= ~kFlagDriverNotInstalled;
  // Native functions have no node: they hold the lock with a marker in place of a descriptor.
  for (const char* name : {"vmnic8", "vmnic7"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(VykmapiInitDiag(H(name)), VYKMAPI_OK);
    EXPECT_EQ(Find(name)->diag_fd, kNativeDiagMarker);
    EXPECT_NE(Find(name)->hMutex, -1);
    EXPECT_EQ(VykmapiUnInitDiag(H(name)), VYKMAPI_OK);
    EXPECT_EQ(Find(name)->diag_fd, -1);
  }
}

TEST_F(DiagLockTest, SiblingsOfAMultiFunctionPort) {
  AdapterRecord* own = Find("vmnic0");
  AdapterRecord* sibling = Find("vmnic1");
  AdapterRecord* unsupported = Find("vmnic2");  // its InitDiag answers 36: the walk goes on
  own->mf_mode = 1;
  ASSERT_EQ(VykmapiInitDiag(own->handle), VYKMAPI_OK);
  EXPECT_NE(sibling->hMutex, -1);
  EXPECT_EQ(unsupported->hMutex, -1);
  ASSERT_EQ(VykmapiUnInitDiag(own->handle), VYKMAPI_OK);
  EXPECT_EQ(sibling->hMutex, -1);

  // A sibling this process already holds: the call gives back its own lock.
  ASSERT_EQ(InitDiag(sibling, DiagWaitMilliseconds()), VYKMAPI_OK);
  EXPECT_EQ(VykmapiInitDiag(own->handle), VYKMAPI_LOCK_NIC_FAILED);
  EXPECT_EQ(own->hMutex, -1);
  UnInitDiag(sibling);

  // A sibling another process holds: everything this call took is given back.
  const std::uint32_t sibling_handle = sibling->handle;
  const std::uint32_t own_handle = own->handle;
  DiagHolder holder(sibling_handle);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(VykmapiInitDiag(own_handle), VYKMAPI_LOCK_NIC_FAILED);
  EXPECT_EQ(own->hMutex, -1);
  {
    Child other([own, own_handle](Child&) {
      own->mf_mode = 0;  // that process locks the one function only
      return VykmapiInitDiag(own_handle) == VYKMAPI_OK ? 0 : 1;
    });
    EXPECT_EQ(other.Wait(), 0);
  }
  EXPECT_EQ(holder.Release(), 0);
}

// The functions of a multi-function port are taken in the order of the list, whichever of them
// the call names: a caller that waits for an earlier function holds none of the later ones
// meanwhile, so two callers on one port never hold one function each while each waits for the
// other's.
TEST_F(DiagLockTest, APortsFunctionsAreTakenInTheOrderOfTheList) {
  // vmnic0 and vmnic1 share a port: `first` is the one the list holds first.
  AdapterRecord* first = nullptr;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr && first == nullptr; r = r->next) {
    if (r == Find("vmnic0") || r == Find("vmnic1")) first = r;
  }
  ASSERT_NE(first, nullptr);
  AdapterRecord* second = first == Find("vmnic0") ? Find("vmnic1") : Find("vmnic0");
  const std::uint32_t h1 = second->handle;
  DiagHolder holder(first->handle);  // that process takes the first alone
  ASSERT_TRUE(holder.held());
  SetDiagWaitForTesting(3000);
  Child waiter([h1, second](Child& self) {
    second->mf_mode = 1;  // this one asks for the port: the first, then the second
    self.Report('w');
    return VykmapiInitDiag(h1) == VYKMAPI_OK && VykmapiUnInitDiag(h1) == VYKMAPI_OK ? 0 : 1;
  });
  ASSERT_EQ(waiter.AwaitReport(), 'w');
  ::usleep(200 * 1000);  // the waiter waits for the first now
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(VykmapiInitDiag(h1), VYKMAPI_OK) << "the later function is free while the earlier is waited for";
  EXPECT_LT(MillisecondsSince(start), 1000);
  EXPECT_EQ(VykmapiUnInitDiag(h1), VYKMAPI_OK);
  EXPECT_EQ(holder.Release(), 0);
  EXPECT_EQ(waiter.Wait(), 0) << "the waiter had the port once the holder let go";
}

TEST_F(DiagLockTest, ASiblingThatFailsGivesBackTheSiblingsLockedBeforeIt) {
  // vmnic1's port: the walk locks a sibling (another adapter's function, placed on the port for
  // the test, earlier in the list), then meets vmnic0, which another process holds.
  AdapterRecord* own = Find("vmnic1");
  AdapterRecord* locked = Find("vmnic4");
  AdapterRecord* held = Find("vmnic0");
  bool lockedFirst = false;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr && r != held; r = r->next) lockedFirst |= r == locked;
  ASSERT_TRUE(lockedFirst);
  locked->pci_bus = own->pci_bus;
  locked->pci_device = own->pci_device;
  locked->function_id = own->function_id;
  locked->function_no = 6;
  DiagHolder holder(held->handle);
  ASSERT_TRUE(holder.held());
  own->mf_mode = 1;
  EXPECT_EQ(VykmapiInitDiag(own->handle), VYKMAPI_LOCK_NIC_FAILED);
  EXPECT_EQ(own->hMutex, -1);
  EXPECT_EQ(locked->hMutex, -1);
  // What the call gave back is free for another process.
  const std::uint32_t h = locked->handle;
  Child other([h](Child&) { return VykmapiInitDiag(h) == VYKMAPI_OK ? 0 : 1; });
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_EQ(holder.Release(), 0);
}

// Two OEM brands' 10G boards give two functions on one bus one permanent MAC: the second is
// locked by its service name instead. Other boards, and a MAC shared across buses, are refused.
TEST_F(DiagLockTest, FunctionsOfAnOemBoardThatShareAMacLockByServiceName) {
  struct Case {
    std::uint32_t subsystem_vendor;
    bool same_bus;
    std::uint32_t expected;
  } cases[] = {
      {product::kTovarSubsystemVendorId, true, VYKMAPI_OK},
      {product::kTovoSubsystemVendorId, true, VYKMAPI_OK},
      {product::kMakerVendorId, true, VYKMAPI_LOCK_NIC_FAILED},
      {product::kTovarSubsystemVendorId, false, VYKMAPI_LOCK_NIC_FAILED},
  };
  AdapterRecord* first = Find("vmnic0");
  AdapterRecord* second = Find("vmnic1");
  std::memcpy(second->info.permanent_mac_addr, first->info.permanent_mac_addr, kMacTextSize);
  const std::uint32_t bus = first->pci_bus;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.subsystem_vendor << (c.same_bus ? " one bus" : " two buses"));
    first->subsys_vendor_id = second->subsys_vendor_id = c.subsystem_vendor;
    first->pci_bus = c.same_bus ? bus : bus + 1;
    ASSERT_EQ(InitDiag(first, DiagWaitMilliseconds()), VYKMAPI_OK);
    EXPECT_EQ(InitDiag(second, DiagWaitMilliseconds()), c.expected);
    if (c.expected == VYKMAPI_OK) {
      EXPECT_NE(second->hMutex, first->hMutex);
      // Another process holding the first twin: the second is locked by service name at once,
      // without waiting for the MAC's set.
      UnInitDiag(second);
      UnInitDiag(first);
      {
        DiagHolder twin(first->handle);
        ASSERT_TRUE(twin.held());
        SetDiagWaitForTesting(3000);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(InitDiag(second, DiagWaitMilliseconds()), VYKMAPI_OK);
        EXPECT_LT(MillisecondsSince(start), 1000);
        UnInitDiag(second);
        EXPECT_EQ(twin.Release(), 0);
      }
      ASSERT_EQ(InitDiag(first, DiagWaitMilliseconds()), VYKMAPI_OK);
      ASSERT_EQ(InitDiag(second, DiagWaitMilliseconds()), VYKMAPI_OK);
      // Held by service name: another process is refused that function too.
      const std::uint32_t h = second->handle;
      Child other([h](Child&) { return VykmapiInitDiag(h) == VYKMAPI_LOCK_NIC_FAILED ? 0 : 1; });
      EXPECT_EQ(other.Wait(), 0);
    }
    UnInitDiag(second);
    UnInitDiag(first);
  }
  first->pci_bus = bus;
  // The service-name set is this test's own as well.
  char name[260] = {};
  std::memcpy(name, second->service_name, std::strlen(second->service_name));
  const int set = ::semget(DiagSetKey(md5_fold32(name, sizeof name)), 0, 0);
  if (set >= 0) ::semctl(set, 0, IPC_RMID);
}

// A function whose MAC another function of this process holds (a twin of no OEM board) is refused
// at once: waiting for this process's own set could only run out. The list's trials before it
// (each takes a lock and gives it back) hide nothing of the holder, and once the holder gives its
// lock back the twin is free.
TEST_F(DiagLockTest, ATwinOfAFunctionThisProcessHoldsIsRefusedAtOnce) {
  AdapterRecord* first = Find("vmnic0");
  AdapterRecord* second = Find("vmnic1");
  SetDiagWaitForTesting(3000);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first hold" : "held again");
    for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
      VYK_ADAPTER_INFO info{};
      info.version = 16;
      VykmapiGetPhyNic(r->handle, &info);
    }
    // The adapter query reads the MACs again: the twin's is made the holder's after it.
    std::memcpy(second->info.permanent_mac_addr, first->info.permanent_mac_addr, kMacTextSize);
    ASSERT_EQ(InitDiag(first, DiagWaitMilliseconds()), VYKMAPI_OK);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(InitDiag(second, DiagWaitMilliseconds()), VYKMAPI_LOCK_NIC_FAILED);
    EXPECT_LT(MillisecondsSince(start), 1000);
    UnInitDiag(first);
    EXPECT_EQ(InitDiag(second, DiagWaitMilliseconds()), VYKMAPI_OK);
    UnInitDiag(second);
  }
}

TEST_F(DiagLockTest, AFailureAfterTheLockIsTakenGivesItBack) {
  AdapterRecord* rec = Find("vmnic0");
  AdapterRecord broken = *rec;
  std::snprintf(broken.service_name, sizeof broken.service_name, "vmnic77");  // no node
  broken.info.nic_type = kNicGigabit;  // a node family: no native access either
  EXPECT_EQ(InitDiag(&broken, DiagWaitMilliseconds()), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_EQ(broken.hMutex, -1);
  const std::uint32_t h = rec->handle;
  Child other([h](Child&) { return VykmapiInitDiag(h) == VYKMAPI_OK ? 0 : 1; });
  EXPECT_EQ(other.Wait(), 0);
}

// The held-elsewhere word's trial answers and logs as taking the lock and giving it back at once,
// whatever state the lock is in; a free lock of a single function is only looked at, and every
// other lock is taken and given back as by the two entries.
TEST_F(DiagLockTest, ATrialAnswersAndLogsAsTakingTheLockAndGivingItBack) {
  struct Case {
    const char* name;
    const char* function;
    std::function<void(AdapterRecord*)> arrange;  // after a fresh initialisation
    const char* peer_holds;                       // a function another process holds
    std::optional<platform::testing::PlantedSet> planted;
    std::uint32_t expected;
  };
  const auto nothing = [](AdapterRecord*) {};
  const auto multi_function = [](AdapterRecord* rec) { rec->mf_mode = 1; };  // vmnic1 and vmnic2 on its port
  std::vector<Case> cases = {
      {"a free function", "vmnic1", nothing, nullptr, {}, VYKMAPI_OK},
      {"a current-family function without a node", "vmnic8", nothing, nullptr, {}, VYKMAPI_OK},
      {"a native 10G function without a node", "vmnic7", nothing, nullptr, {}, VYKMAPI_OK},
      {"an unsupported driver", "vmnic2", nothing, nullptr, {}, VYKMAPI_NOT_SUPPORTED_DRV},
      {"a driver not installed", "vmnic1", [](AdapterRecord* rec) { rec->flags |= kFlagDriverNotInstalled; },
       nullptr, {}, VYKMAPI_DRIVER_NOT_INSTALLED},
      {"a node family whose node does not open", "vmnic1",
       [](AdapterRecord* rec) {
         std::snprintf(rec->service_name, sizeof rec->service_name, "vmnic77");
         rec->info.nic_type = kNicGigabit;
       },
       nullptr, {}, VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"held by another process", "vmnic1", nothing, "vmnic1", {}, VYKMAPI_LOCK_NIC_FAILED},
      {"an OEM board's shared MAC held by another process", "vmnic1",
       [](AdapterRecord* rec) {
         AdapterRecord* twin = Find("vmnic0");
         ASSERT_NE(twin, nullptr);
         std::memcpy(rec->info.permanent_mac_addr, twin->info.permanent_mac_addr, kMacTextSize);
         rec->subsys_vendor_id = twin->subsys_vendor_id = product::kTovarSubsystemVendorId;
       },
       "vmnic0", {}, VYKMAPI_OK},
      {"a multi-function port", "vmnic0", multi_function, nullptr, {}, VYKMAPI_OK},
      {"a multi-function port whose sibling another process holds", "vmnic0", multi_function, "vmnic1", {},
       VYKMAPI_LOCK_NIC_FAILED},
  };
  for (const auto& planted : platform::testing::AllPlantedSets()) {
    if (platform::testing::NeedsRoot(planted.kind) && !platform::testing::RunningAsRoot()) continue;
    const bool remade = planted.kind == platform::testing::PlantedSet::kDeadCreator;
    cases.push_back({planted.name, "vmnic1", nothing, nullptr, planted.kind,
                     remade ? VYKMAPI_OK : VYKMAPI_CREATE_LOCK_FAILED});
  }
  const platform::SemSetWait saved = platform::CurrentSemSetWait();
  platform::SetSemSetWait({3, 1000});
  LogAt("23");
  // The set's id and the line's time differ from run to run.
  const std::regex varying("hMutex = 0x[0-9a-f]+|[0-9A-F]{8}:[0-9A-F]{8}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines[2];
    for (const bool trial : {false, true}) {
      ASSERT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
      ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
      AdapterRecord* rec = Find(c.function);
      ASSERT_NE(rec, nullptr);
      c.arrange(rec);
      std::uint32_t key = 0;
      std::uint32_t status = 0;
      const bool keyed = DiagKey(rec, &key, &status);
      if (c.planted) {
        ASSERT_TRUE(keyed);
        ASSERT_GE(platform::testing::PlantSet(*c.planted, DiagSetKey(key), 3), 0);
      }
      std::optional<DiagHolder> holder;
      std::uint32_t peer_key = 0;
      if (c.peer_holds != nullptr) {
        ASSERT_TRUE(DiagKey(Find(c.peer_holds), &peer_key, &status));
        holder.emplace(Find(c.peer_holds)->handle);
        ASSERT_TRUE(holder->held());
      }
      const std::string before = Log();
      const std::uint32_t handle = rec->handle;
      std::uint32_t answer = 0;
      if (trial) {
        answer = TrialDiag(handle);
      } else {
        answer = VykmapiInitDiag(handle);
        if (answer == VYKMAPI_OK) {
          EXPECT_EQ(VykmapiUnInitDiag(handle), VYKMAPI_OK);
        }
      }
      EXPECT_EQ(answer, c.expected) << (trial ? "trial" : "entries");
      const std::string after = Log();
      ASSERT_EQ(after.compare(0, before.size(), before), 0);
      lines[trial ? 1 : 0] = std::regex_replace(after.substr(before.size()), varying, "#");
      // This process holds nothing and leaves no set behind; a peer's hold and a refused set stay.
      for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) EXPECT_EQ(r->hMutex, -1);
      if (keyed) {
        const bool stays = (holder && peer_key == key) || (c.planted && c.expected != VYKMAPI_OK);
        EXPECT_EQ(::semget(DiagSetKey(key), 0, 0) >= 0, stays) << (trial ? "trial" : "entries");
      }
      if (holder) {
        EXPECT_EQ(holder->Release(), 0);
        platform::testing::RemoveSet(DiagSetKey(peer_key));  // left by the holder's end
      }
      if (c.planted) platform::testing::RemoveSet(DiagSetKey(key));
    }
    EXPECT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[1], lines[0]);
  }
  platform::SetSemSetWait(saved);
}

TEST_F(DiagLockTest, SelfTestsByFamily) {
  struct Case {
    const char* interface;
    const char* test;
    std::uint32_t (*run)(std::uint32_t handle);
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"vmnic0", "registers", VykmapiTestControlRegistersEx, VYKMAPI_OK},
      {"vmnic0", "MII", VykmapiTestMIIRegistersEx, VYKMAPI_OK},
      {"vmnic0", "internal memory", VykmapiTestInternalMemoryEx, VYKMAPI_OK},
      {"vmnic0", "interrupt", VykmapiTestInterruptEx, VYKMAPI_OK},
      {"vmnic0", "NVRAM", VykmapiTestEEPROMEx, VYKMAPI_OK},
      {"vmnic0", "MAC loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 0); }, VYKMAPI_OK},
      {"vmnic0", "PHY loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 1); },
       VYKMAPI_LOOPBACK_TEST_FAILED},
      {"vmnic0", "external loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 3); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"vmnic0", "unknown loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 2); },
       VYKMAPI_LOOPBACK_TEST_FAILED},
      {"vmnic0", "LEDs", [](std::uint32_t h) { return VykmapiTestLEDsEx(h, 0); }, VYKMAPI_OK},
      {"vmnic0", "external memory", [](std::uint32_t h) { return VykmapiTestExternalMemoryEx(h, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"vmnic0", "CPU", VykmapiTestCPUEx, VYKMAPI_NOT_SUPPORTED_NIC},
      {"vmnic0", "ASF", VykmapiTestASF, VYKMAPI_NOT_SUPPORTED_NIC},
      {"vmnic1", "registers", VykmapiTestControlRegistersEx, VYKMAPI_REGISTER_TEST_FAILED},
      {"vmnic1", "internal memory", VykmapiTestInternalMemoryEx, VYKMAPI_MEMORY_TEST_FAILED},
      {"vmnic1", "interrupt", VykmapiTestInterruptEx, VYKMAPI_TEST_INTERRUPT_FAILED},
      {"vmnic1", "NVRAM", VykmapiTestEEPROMEx, VYKMAPI_READ_EEPROM_FAILED},
      {"vmnic1", "MAC loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 0); },
       VYKMAPI_LOOPBACK_TEST_FAILED},
      // The current family runs its driver's tests; the description fails test 4 (NVRAM).
      {"vmnic8", "registers", VykmapiTestControlRegistersEx, VYKMAPI_OK},
      {"vmnic8", "NVRAM", VykmapiTestEEPROMEx, VYKMAPI_READ_EEPROM_FAILED},
      {"vmnic8", "LEDs", [](std::uint32_t h) { return VykmapiTestLEDsEx(h, 1); }, VYKMAPI_OK},
      {"vmnic8", "MII", VykmapiTestMIIRegistersEx, VYKMAPI_MII_REGISTER_TEST_FAILED},  // no node
      {"vmnic8", "external loopback", [](std::uint32_t h) { return VykmapiTestLoopBackEx(h, 3); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      // The native 10G driver; the description fails test 1 (interrupt).
      {"vmnic7", "interrupt", VykmapiTestInterruptEx, VYKMAPI_TEST_INTERRUPT_FAILED},
      {"vmnic7", "memory", VykmapiTestInternalMemoryEx, VYKMAPI_OK},
      // Another maker's adapter is not tested.
      {"vmnic4", "registers", VykmapiTestControlRegistersEx, VYKMAPI_NOT_SUPPORTED_NIC},
  };
  for (const char* name : {"vmnic0", "vmnic1", "vmnic8", "vmnic7", "vmnic4"}) ASSERT_EQ(VykmapiInitDiag(H(name)), 0u) << name;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interface) + " " + c.test);
    EXPECT_EQ(c.run(H(c.interface)), c.expected);
  }
  VykmapiUnInitDiag(H("vmnic0"));
  EXPECT_EQ(VykmapiTestControlRegistersEx(H("vmnic0")), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  EXPECT_EQ(VykmapiSuspendDriverEx(H("vmnic0")), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  EXPECT_EQ(VykmapiSuspendDriverEx(H("vmnic1")), VYKMAPI_OK);
  EXPECT_EQ(VykmapiResumeDriverEx(H("vmnic1")), VYKMAPI_OK);
}

TEST_F(DiagLockTest, TheMiiResetBitFailsTheMiiTest) {
  const std::uint32_t h = H("vmnic0");
  int node = OpenDriverNode("vmnic0");
  ASSERT_GE(node, 0);
  InterfaceRequest req;
  FillInterfaceRequest(&req, "vmnic0", nullptr);
  auto* mii = reinterpret_cast<mii_ioctl_data*>(req.inline_data);
  ASSERT_EQ(platform::Ioctl(node, SIOCGMIIPHY, &req), 0);
  mii->reg_num = MII_BMCR;
  mii->val_in = BMCR_RESET | BMCR_ANENABLE;
  ASSERT_EQ(platform::Ioctl(node, SIOCSMIIREG, &req), 0);
  platform::Close(node);
  ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  EXPECT_EQ(VykmapiTestMIIRegistersEx(h), VYKMAPI_MII_REGISTER_TEST_FAILED);
}

class DiagFallbackTest : public VykmapiHostTest {};

TEST_F(DiagFallbackTest, ThePrivateCommandAnswersWhenEthtoolFailsAndLedsTryEveryFunctionOfThePort) {
  // Path 0's shared memory names switch-dependent mode (mode bits 0, an outer VLAN tag set).
  UseAdapters(Host(R"("10g": {"paths": [{"words": {"0x354": 0}}]},)"),
              R"({"on": "vmnic0", "request": "ethtool.TEST", "errno": "EOPNOTSUPP"},
                         {"on": "vmnic1", "request": "ethtool.TEST", "errno": "EOPNOTSUPP"})");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  for (const char* name : {"vmnic0", "vmnic1"}) ASSERT_EQ(VykmapiInitDiag(Find(name)->handle), VYKMAPI_OK);
  EXPECT_EQ(VykmapiTestInterruptEx(Find("vmnic0")->handle), VYKMAPI_OK);
  EXPECT_EQ(VykmapiTestInterruptEx(Find("vmnic1")->handle), VYKMAPI_TEST_INTERRUPT_FAILED);

  // In multi-function mode the LED is tried on each function of the port until one blinks.
  LogAt("4");
  VykmapiUninitialize();
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* own = Find("vmnic0");
  ASSERT_EQ(VykmapiInitDiag(own->handle), VYKMAPI_OK);
  EXPECT_EQ(VykmapiTestLEDsEx(own->handle, 0), VYKMAPI_OK);
  std::string log = ::testing::internal::GetCapturedStderr();
  const std::size_t sibling = log.find("PerformEthLEDTest() ioctl() vmnic1 ETHTOOL_PHYS_IDfailed!");
  EXPECT_NE(sibling, std::string::npos);
  EXPECT_EQ(log.find("PerformEthLEDTest() ioctl() vmnic0"), std::string::npos);
  UnInitDiag(own);
}

TEST(Md5KeyTest, FoldMatchesAnIndependentDigest) {
  EXPECT_EQ(md5_fold32("abc", 3), 0x5520457Au);
  EXPECT_EQ(md5_fold32("", 0), 0x45379DB2u);
  // The byte images the lock hashes, and lengths around the block boundaries.
  std::string mac_field("000E1E3C0010", 12);
  mac_field.resize(20, '\0');
  std::string service(260, '\0');
  service.replace(0, 6, "vmnic3");
  std::vector<std::string> inputs = {mac_field, service, std::string(55, 'x'), std::string(56, 'y'),
                                     std::string(64, 'z'), std::string(1000, 'q')};
  const std::string dir = MakeScratchDir();
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in.size());
    WriteFile(dir + "/input", in);
    std::FILE* p = ::popen(("md5sum " + dir + "/input").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char hex[33] = {};
    ASSERT_EQ(std::fscanf(p, "%32s", hex), 1);
    ::pclose(p);
    std::uint8_t digest[16];
    for (int i = 0; i < 16; ++i) {
      unsigned b = 0;
      std::sscanf(hex + 2 * i, "%2x", &b);
      digest[i] = static_cast<std::uint8_t>(b);
    }
    std::uint8_t ours[16];
    Md5Digest(in.data(), static_cast<std::uint32_t>(in.size()), ours);
    EXPECT_EQ(std::memcmp(ours, digest, 16), 0);
    auto word = [&](int i) {
      return std::uint32_t{digest[4 * i]} | std::uint32_t{digest[4 * i + 1]} << 8 |
             std::uint32_t{digest[4 * i + 2]} << 16 | std::uint32_t{digest[4 * i + 3]} << 24;
    };
    EXPECT_EQ(md5_fold32(in.data(), static_cast<std::uint32_t>(in.size())), word(0) ^ word(1) ^ word(2));
  }
}

TEST(DiagSetOwnerTest, ASetOfAnotherUserIsNotJoined) {
  const key_t key = static_cast<key_t>(0x52000000 | (::getpid() & 0xFFFFFF));
  int set = ::semget(key, 3, IPC_CREAT | IPC_EXCL | 0666);
  ASSERT_GE(set, 0);
  semid_ds ds{};
  ASSERT_EQ(::semctl(set, 0, IPC_STAT, &ds), 0);
  ds.sem_perm.uid = ::geteuid() + 4242;
  if (::semctl(set, 0, IPC_SET, &ds) != 0) {
    ::semctl(set, 0, IPC_RMID);
    GTEST_SKIP() << "the owner of a set can only be changed by a privileged user";
  }
  EXPECT_EQ(SemCreate(key, 1), -1);
  EXPECT_EQ(SemOpen(key), -1);
  ::semctl(set, 0, IPC_RMID);
}

}  // namespace
}  // namespace skelder::testing
