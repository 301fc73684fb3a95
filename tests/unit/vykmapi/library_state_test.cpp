// Initialisation, reference counting, refresh with kept handles, and the native connections.

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/sys.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/persistent_files.h"
#include "sim/backend/descriptors.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

using Listing = std::vector<std::pair<std::string, std::uint32_t>>;

std::string Nodes(std::initializer_list<const char*> names, const std::string& native = "") {
  std::vector<std::pair<std::string, std::string>> functions;
  for (const char* n : names) functions.emplace_back(n, "pwf2x");
  std::string adapters = NodeAdapter("hoxx", "10g", "0x168a", 0x3c, functions);
  if (!native.empty()) {
    adapters.append(",").append(NodeAdapter("lka", "current", "0x8070", 0x5e, {{native, "reviduv"}}, "", "0x1c5b"));
  }
  return adapters;
}

// The management connections the simulated host has open: it numbers them upwards, so every
// handle below a fresh probe connection that still lists instances is open.
int OpenConnections() {
  CallerSignature probe = CurrentFamilySignature();
  vmk_MgmtUserHandle newest = 0;
  if (vmk_MgmtUserInit(&probe.sig, 401, &newest) != VMK_OK) return -1;
  int open = 0;
  for (vmk_MgmtUserHandle h = newest > 256 ? newest - 256 : 0; h < newest; ++h) {
    vmk_MgmtInstances list{};
    if (vmk_MgmtUserGetInstances(h, &list) == VMK_OK) ++open;
  }
  vmk_MgmtUserDestroy(newest);
  return open;
}

class LibraryStateTest : public VykmapiHostTest {};

TEST_F(LibraryStateTest, VersionNeedsNoInitialisation) {
  std::uint32_t major = 0, minor = 0, build = 0;
  VykmapiGetVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6u);
  EXPECT_EQ(minor, 50u);
  EXPECT_EQ(build, 8u);
  EXPECT_EQ(pelmapi.lock_id, -1);
}

TEST_F(LibraryStateTest, EntriesBeforeInitialisationAnswer39) {
  UseAdapters(Nodes({"vmnic0"}));
  EXPECT_EQ(VykmapiRefreshData(), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  AdapterRecord copy{};
  EXPECT_EQ(EntryLookup("VykmapiGetPhyNic", 1, {&pelmapi.phy_list}, &copy, nullptr), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  EXPECT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
}

TEST_F(LibraryStateTest, TwoInitialisationsNeedTwoUninitialisations) {
  UseAdapters(Nodes({"vmnic0"}, "vmnic8"));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(pelmapi.ref_count, 2u);
  EXPECT_EQ(OpenConnections(), 1);

  EXPECT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
  // Still up: the records, the lock and the native connections stay.
  AdapterRecord copy{};
  AdapterRecord* live = nullptr;
  EXPECT_EQ(EntryLookup("VykmapiGetPhyNic", 2, {&pelmapi.phy_list}, &copy, &live), VYKMAPI_OK);
  EXPECT_STREQ(copy.service_name, "vmnic0");
  NativeFunctionInfo info{};
  EXPECT_EQ(vyk_native_get_function_info("vmnic8", &info), kNativeOk);
  EXPECT_EQ(OpenConnections(), 1);

  EXPECT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
  EXPECT_EQ(pelmapi.phy_list.head, nullptr);
  EXPECT_EQ(pelmapi.lock_id, -1);
  EXPECT_EQ(OpenConnections(), 0);
  EXPECT_EQ(EntryLookup("VykmapiGetPhyNic", 2, {&pelmapi.phy_list}, &copy, &live), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  // An unmatched uninitialisation changes nothing.
  EXPECT_EQ(VykmapiUninitialize(), VYKMAPI_OK);
}

TEST_F(LibraryStateTest, RefreshKeepsHandlesByNameAndNumbersNewOnesAbove) {
  UseAdapters(Nodes({"vmnic0", "vmnic1", "vmnic2"}));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  ASSERT_EQ(Handles(pelmapi.phy_list), (Listing{{"vmnic2", 1}, {"vmnic1", 2}, {"vmnic0", 3}}));

  // The host changes: vmnic1 is gone, a native instance and vmnic3 are new, so the build
  // order differs from the first one.
  UseAdapters(Nodes({"vmnic0", "vmnic2", "vmnic3"}, "vmnic9"));
  ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
  EXPECT_EQ(Handles(pelmapi.phy_list), (Listing{{"vmnic9", 4}, {"vmnic3", 5}, {"vmnic2", 1}, {"vmnic0", 3}}));
  EXPECT_EQ(pelmapi.handle_count, 6u);
  AdapterRecord copy{};
  EXPECT_EQ(EntryLookup("VykmapiGetPhyNic", 2, {&pelmapi.phy_list}, &copy, nullptr), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(EntryLookup("VykmapiGetPhyNic", 0, {&pelmapi.phy_list}, &copy, nullptr), VYKMAPI_INVALID_HANDLE);
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) EXPECT_EQ(r->info.handle, r->handle);
}

TEST_F(LibraryStateTest, RefreshReloadsTheNativeInstancesWithoutLeavingConnectionsOpen) {
  UseAdapters(Nodes({"vmnic0"}, "vmnic8"));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  ASSERT_EQ(OpenConnections(), 1);
  ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
  ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
  EXPECT_EQ(OpenConnections(), 1);
  EXPECT_EQ(Handles(pelmapi.phy_list), (Listing{{"vmnic8", 1}, {"vmnic0", 2}}));
  NativeFunctionInfo info{};
  EXPECT_EQ(vyk_native_get_function_info("vmnic8", &info), kNativeOk);
}

TEST_F(LibraryStateTest, RefreshHandsTheHeldDiagnosticLockAndDescriptorsToTheNewRecord) {
  UseAdapters(Nodes({"vmnic0", "vmnic1"}));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* old = Find("vmnic0");
  ASSERT_NE(old, nullptr);
  const key_t key = static_cast<key_t>(0x6A000000 | (::getpid() & 0xFFFFFF));
  int set = SemCreate(key, 1);
  ASSERT_GE(set, 0);
  ASSERT_EQ(SemWait(set, IPC_NOWAIT), 1);
  int node = platform::Open("/vmfs/devices/char/vmkdriver/vmnic0", O_RDWR);
  ASSERT_GE(node, 0);
  old->hMutex = set;
  old->diag_fd = node;
  const std::uint32_t handle = old->handle;

  ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
  AdapterRecord copy{};
  AdapterRecord* now = nullptr;
  ASSERT_EQ(EntryLookup("VykmapiInitDiag", handle, {&pelmapi.phy_list}, &copy, &now), VYKMAPI_OK);
  EXPECT_EQ(now->hMutex, set);
  EXPECT_EQ(now->diag_fd, node);
  // The descriptor was not closed with the old record.
  EXPECT_NE(sim::FindSimDescriptor(node), nullptr);
  // The lock is still this process's: releasing it through the new record removes the set.
  EXPECT_EQ(SemOperation(now->hMutex, 1, 0), 1);
  EXPECT_EQ(SemClose(now->hMutex), 1);
  now->hMutex = -1;
  EXPECT_EQ(::semget(key, 3, 0), -1);
}

// A refresh in the host scan of the start takes the start's records instead of building them
// again, unless something came between that a new build would see: a request that may change a
// device, an entry that was handed a record, stored parameters the start put back, the library
// log (its lines must stay), or another scan.
TEST_F(LibraryStateTest, ARefreshInTheStartsScanTakesItsBuildUnlessSomethingCameBetween) {
  struct Case {
    const char* what;
    std::function<void()> before;   // before the start
    std::function<void()> between;  // between the start and the refresh, in its scan
    bool another_scan;
    bool taken;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"nothing between", nothing, [] {}, false, true},
      {"a request that may change a device", nothing, [] { ForgetDeviceSnapshot(); }, false, false},
      {"an entry handed a record",
       nothing,
       [] {
         AdapterRecord copy{};
         AdapterRecord* live = nullptr;
         EntryLookup("VykmapiGetPhyNic", 1, {&pelmapi.phy_list}, &copy, &live);
       },
       false, false},
      {"stored parameters put back",
       [this] { WriteFile(root_ + kLibraryFolder + "/" + MacDigits(TestMac(0x3c, 0)) + "/advParam", "SpeedDuplex=3\n"); },
       [] {}, false, false},
      {"the library log", [] { LogAt("1"); }, [] {}, false, false},
      {"another scan", nothing, [] {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(Nodes({"vmnic0", "vmnic1"}, "vmnic8"));
    c.before();
    const AdapterRecord* built = nullptr;
    Listing handles;
    {
      VykmapiHostScan scan;
      ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
      built = pelmapi.phy_list.head;
      handles = Handles(pelmapi.phy_list);
      c.between();
      if (!c.another_scan) {
        ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
      }
    }
    if (c.another_scan) {
      VykmapiHostScan scan;
      ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
    }
    // A new build makes new records while the old ones still stand.
    EXPECT_EQ(pelmapi.phy_list.head == built, c.taken);
    EXPECT_EQ(Handles(pelmapi.phy_list), handles);
    NativeFunctionInfo info{};
    EXPECT_EQ(vyk_native_get_function_info("vmnic8", &info), kNativeOk);
    EXPECT_EQ(OpenConnections(), 1);
    VykmapiUninitialize();
    CloseDebugLog();
    ::unsetenv("DebugLevel");
  }
}

}  // namespace
}  // namespace skelder::testing
