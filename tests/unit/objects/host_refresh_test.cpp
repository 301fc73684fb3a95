// The host object over stand-in libraries: the refresh grouping functions and storage ports into
// adapters, its failures and flags, the version gate, the adapter getters and the life of the
// host.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fwtool/front_end.h"
#include "host_fixture.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::FakeStoragePort;
using testing::HostProbe;
using testing::HostTest;
using testing::Nic;
using testing::StandIn;

using testing::Count;

// A lookup's result: the adapter `adapter` names, or (null) a failure leaving the holder empty.
void ExpectFound(std::uint32_t rc, const DvObjPtr& found, const char* adapter, const char* label) {
  if (adapter == nullptr) {
    EXPECT_EQ(rc, kDvFailed) << label;
    EXPECT_FALSE(found) << label;
  } else {
    ASSERT_EQ(rc, kDvOk) << label;
    EXPECT_STREQ(found->GetId(), adapter) << label;
  }
}

class HostRefreshTest : public HostTest {
 protected:
  // A current-family adapter on bus 94 (two devices), a 10G adapter of two PCI devices on bus
  // 60, FCoE and iSCSI ports of the current drivers on bus 94 and an FCoE port of another driver
  // on bus 70, where no function is.
  void MixedHost() {
    scenario_.nics = {{1, Nic(kNicCurrent, 0, 94, 0, 0)},
                      {2, Nic(kNicCurrent, 0, 94, 1, 0)},
                      {3, Nic(kNicTenGig, 0, 60, 1, 0)},
                      {4, Nic(kNicTenGig, 0, 60, 0, 0)}};
    scenario_.fcoe = {{"ZORF", 94, 0, 2}, {"pwf2fc", 70, 0, 0}};
    scenario_.iscsi = {{"zori", 94, 0, 3}, {"zoril", 94, 1, 4}};
  }
};

TEST_F(HostRefreshTest, GroupsFunctionsAndStoragePortsIntoAdapters) {
  MixedHost();
  HostProbe& host = MakeHost();
  ASSERT_EQ(host.GetPhyAdaptersCount(), 4u);
  // The function keys in ascending order, then the storage port without a function.
  EXPECT_EQ(AdaptersOf(host),
            "0#60#0 [0#60#0#0(0) [60:0:0]] || 0#60#1 [0#60#1#0(0) [60:1:0]] || "
            "0#94 [0#94#0(0) [94:0:0 94:1:0 94:0:2 94:1:4]] || 0#70#0 [0#70#0#0(0) [70:0:0]]");
  const char* const ids[] = {"0#60#0", "0#60#1", "0#94", "0#70#0"};
  for (std::uint16_t a = 0; a < 4; ++a) {
    DvObjPtr holder;
    ASSERT_EQ(host.GetPhyAdapter(a, holder), kDvOk);
    EXPECT_STREQ(holder->GetId(), ids[a]);
    EXPECT_EQ(holder->GetObjectPath(), std::string(host.GetId()) + "/" + ids[a]);
    EXPECT_EQ(holder->GetParent(), &host);
  }
  // Every opened handle is closed once, after the adapters read their ports' records.
  const std::string& log = scenario_.log;
  EXPECT_EQ(log.substr(0, log.find("glue")),
            "init load tamsin load orlan version refresh count handles 4 ports fcoe open fcoe 0 fcoe 100 v2 "
            "open fcoe 1 fcoe 101 v2 ports iscsi open iscsi 0 iscsi 200 v2 open iscsi 1 iscsi 201 v2 ");
  for (const char* close : {"close fcoe 100", "close fcoe 101", "close iscsi 200", "close iscsi 201"}) {
    EXPECT_EQ(Count(log, close), 1u) << close;
    EXPECT_GT(log.find(close), log.rfind("glue ")) << close;
  }
  EXPECT_EQ(log.substr(log.find("close")), "close fcoe 100 close fcoe 101 close iscsi 200 close iscsi 201 ");
}

TEST_F(HostRefreshTest, EachAdapterHoldsItsHandlesAndRecords) {
  MixedHost();
  HostProbe& host = MakeHost();
  DvObjPtr holder;
  ASSERT_EQ(host.GetPhyAdapter("0#94", holder), kDvOk);
  DvPhysicalAdapter& adapter = *holder.As<DvPhysicalAdapter>();
  EXPECT_EQ(adapter.NicType(), kNicCurrent);
  DvObjPtr port;
  ASSERT_EQ(adapter.GetPhyPort(std::uint16_t{0}, port), kDvOk);
  DvObjPtr function;
  ASSERT_EQ(port.As<DvPhysicalPort>()->GetFunction(std::uint16_t{1}, function), kDvOk);
  DvFunctionInfo info;
  ASSERT_EQ(function.As<DvFunction>()->GetFunctionInfo(info), kDvOk);
  EXPECT_EQ(info.sId, "94:1:0");
  EXPECT_EQ(function->GetObjectPath(), std::string(host.GetId()) + "/0#94/0#94#0/94:1:0");
}

TEST_F(HostRefreshTest, APortThatCannotBeOpenedOrReadIsLeftOut) {
  scenario_.nics = {{1, Nic(kNicCurrent, 0, 94, 0, 0)}};
  scenario_.fcoe = {{"zorf", 94, 0, 2, 1}, {"zorf", 94, 0, 3, 2}, {"zorf", 94, 0, 4, 3}};
  scenario_.fcoe[1].openStatus = 0x80000001;
  scenario_.iscsi = {{"zori", 94, 0, 2, 1}, {"zori", 94, 0, 3, 2}};
  scenario_.iscsi[0].infoStatus = 0x80000001;
  HostProbe& host = MakeHost();
  EXPECT_EQ(AdaptersOf(host), "0#94 [0#94#0(0) [94:0:0 94:0:2] | 0#94#2(2) [94:0:4] | 0#94#1(1) [94:0:3]]");
  // The port whose record failed is still closed; the one that did not open is not.
  EXPECT_EQ(scenario_.log.substr(scenario_.log.find("close")),
            "close fcoe 100 close fcoe 102 close iscsi 200 close iscsi 201 ");
}

TEST_F(HostRefreshTest, FailuresBeforeTheFunctionRecords) {
  struct Case {
    const char* name;
    std::uint32_t countStatus;
    std::uint32_t listStatus;
  };
  for (const Case& c : {Case{"count fails", 5, 0}, Case{"handle list fails", 0, 5}}) {
    scenario_ = {};
    scenario_.countStatus = c.countStatus;
    scenario_.listStatus = c.listStatus;
    scenario_.nics = {{1, Nic(kNicCurrent, 0, 94, 0, 0)}};
    scenario_.fcoe = {{"zorf", 94, 0, 2}};
    HostProbe& host = MakeHost();
    EXPECT_EQ(host.GetPhyAdaptersCount(), 0u) << c.name;
    EXPECT_EQ(host.refresh(kDvRefreshAll), kDvOk) << c.name;
    EXPECT_EQ(scenario_.log.find("ports fcoe"), std::string::npos) << c.name;
  }
}

TEST_F(HostRefreshTest, StoragePortsWithoutAnyFunction) {
  scenario_.fcoe = {{"zorf", 94, 0, 2}};
  scenario_.iscsi = {{"dorvi", 60, 1, 1}};
  HostProbe& host = MakeHost();
  EXPECT_EQ(AdaptersOf(host), "0#94 [0#94#0(0) [94:0:2]] || 0#60#1 [0#60#1#0(0) [60:1:1]]");
  EXPECT_EQ(Count(scenario_.log, "handles"), 0u);
}

TEST_F(HostRefreshTest, FunctionsThatCannotBeKeyedOrReadAreLeftOut) {
  VYK_ADAPTER_INFO unknownBus = Nic(kNicTenGig, 0, 0xFFFFFFFF, 0, 0);
  // The unique id of an unknown location asks the library itself, which knows no such handle.
  scenario_.nics = {{7, unknownBus}, {8, std::nullopt}, {9, Nic(kNicTenGig, 0, 60, 0, 0)}};
  HostProbe& host = MakeHost();
  EXPECT_EQ(AdaptersOf(host), "0#60#0 [0#60#0#0(0) [60:0:0]]");
}

TEST_F(HostRefreshTest, RefreshFlags) {
  MixedHost();
  HostProbe& host = MakeHost();
  DvObjPtr first;
  ASSERT_EQ(host.GetPhyAdapter(std::uint16_t{0}, first), kDvOk);
  DvPlorObj* const before = first.get();
  first = nullptr;
  scenario_.log.clear();
  EXPECT_EQ(host.refresh(1), kDvOk);
  EXPECT_EQ(scenario_.log, "refresh ");
  DvObjPtr again;
  ASSERT_EQ(host.GetPhyAdapter(std::uint16_t{0}, again), kDvOk);
  EXPECT_EQ(again.get(), before);
  again = nullptr;
  scenario_.nics.pop_back();
  EXPECT_EQ(host.refresh(2), kDvOk);
  EXPECT_EQ(AdaptersOf(host),
            "0#60#1 [0#60#1#0(0) [60:1:0]] || 0#94 [0#94#0(0) [94:0:0 94:1:0 94:0:2 94:1:4]] || "
            "0#70#0 [0#70#0#0(0) [70:0:0]]");
}

TEST_F(HostRefreshTest, TheVersionGate) {
  struct Case {
    std::uint32_t major, minor, build;
    DvResult result;
  };
  for (const Case& c : {Case{6, 50, 7, kDvVersionTooOld}, Case{6, 49, 99, kDvVersionTooOld},
                        Case{5, 99, 99, kDvVersionTooOld}, Case{6, 50, 8, kDvOk}, Case{6, 51, 0, kDvOk},
                        Case{7, 0, 0, kDvOk}}) {
    scenario_ = {};
    scenario_.version[0] = c.major;
    scenario_.version[1] = c.minor;
    scenario_.version[2] = c.build;
    scenario_.nics = {{1, Nic(kNicCurrent, 0, 94, 0, 0)}};
    HostProbe& host = MakeHost();
    const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.build);
    EXPECT_EQ(host.refresh(kDvRefreshAll), c.result) << label;
    EXPECT_EQ(host.GetPhyAdaptersCount(), c.result == kDvOk ? 1u : 0u) << label;
    if (c.result != kDvOk) {
      EXPECT_EQ(Count(scenario_.log, "refresh"), 0u) << label;
    }
  }
}

TEST_F(HostRefreshTest, AnOldLibraryLeavesTheListAsItWas) {
  MixedHost();
  HostProbe& host = MakeHost();
  host.Imp().SetCanRefreshDataForTesting(false);
  scenario_.nics.clear();
  scenario_.log.clear();
  EXPECT_EQ(host.refresh(kDvRefreshAll), kDvVersionTooOld);
  EXPECT_EQ(host.GetPhyAdaptersCount(), 4u);
  EXPECT_EQ(scenario_.log, "");
}

TEST_F(HostRefreshTest, AdapterGetters) {
  MixedHost();
  HostProbe& host = MakeHost();
  DvObjPtr holder;
  EXPECT_EQ(host.GetPhyAdapter(std::uint16_t{4}, holder), kDvFailed);
  EXPECT_FALSE(holder);
  struct Case {
    const char* id;
    const char* adapter;  // null: not found
  };
  for (const Case& c : {Case{"0#60#1", "0#60#1"}, Case{"0#60#1#0", "0#60#1"}, Case{"60:1:0", "0#60#1"},
                        Case{"94:1:4", "0#94"}, Case{"0#70#0#0", "0#70#0"}, Case{"0#95", nullptr},
                        Case{"", nullptr}}) {
    for (bool byMac : {false, true}) {
      DvObjPtr found;
      const std::uint32_t rc = byMac ? host.GetPhyAdapterFromMACAddress(c.id, found) : host.GetPhyAdapter(c.id, found);
      ExpectFound(rc, found, c.adapter, c.id);
    }
  }
}

// An Ulm adapter is found by its backup MAC address and no longer by its id; the other adapters
// by their ids only, even when their firmware reports the same backup MAC address.
TEST_F(HostRefreshTest, UlmAdaptersAreFoundByTheirBackupMac) {
  VYK_ADAPTER_INFO ulm = Nic(kNicTenGig, 0, 60, 1, 0);
  ulm.subsys_vendor_id = product::kUlmSubsystemVendorId;
  scenario_.nics = {{1, Nic(kNicTenGig, 0, 60, 0, 0)}, {2, ulm}};
  StandIn<AdapterFirmwareEntries> firmware([] {
    AdapterFirmwareEntries e = LibraryEntries<AdapterFirmwareEntries>();
    e.GetTzraFwInfo = [](std::uint32_t, TZRA_FW_INFO* record) -> std::uint32_t {
      const std::uint8_t backup[6] = {0x00, 0x0E, 0x1E, 0xAA, 0xBB, 0x01};
      std::memcpy(record->backup_mac, backup, sizeof backup);
      return VYKMAPI_OK;
    };
    return e;
  }());
  HostProbe& host = MakeHost();
  ASSERT_EQ(host.GetPhyAdaptersCount(), 2u);
  struct Case {
    const char* mac;
    const char* adapter;  // null: not found
  };
  for (const Case& c : {Case{"000E1EAABB01", "0#60#1"}, Case{"0#60#1", nullptr}, Case{"60:1:0", nullptr},
                        Case{"0#60#0", "0#60#0"}, Case{"60:0:0", "0#60#0"}, Case{"000E1EAABB02", nullptr}}) {
    DvObjPtr found;
    ExpectFound(host.GetPhyAdapterFromMACAddress(c.mac, found), found, c.adapter, c.mac);
  }
  DvObjPtr byId;
  EXPECT_EQ(host.GetPhyAdapter("0#60#1", byId), kDvOk) << "the id lookup is not by MAC";
}

TEST_F(HostRefreshTest, HostFacts) {
  HostProbe& host = MakeHost();
  std::uint32_t type = 0;
  EXPECT_EQ(host.getOSType(&type), kDvOk);
  EXPECT_EQ(type, 1u);
  EXPECT_STREQ(host.GetMgmtDevId(), "");
  EXPECT_EQ(host.getPlatformType(&type), kDvOk);
  EXPECT_EQ(type, host.Imp().OsInfo().architecture);
  std::string version;
  EXPECT_EQ(host.getOSVersion(version), kDvOk);
  EXPECT_EQ(version, host.Imp().OsInfo().osVersion);
  EXPECT_EQ(host.Imp().OsInfo().sessionClassDir, "/sys/class/iscsi_session");
  EXPECT_EQ(host.Imp().OsInfo().connectionClassDir, "/sys/class/iscsi_connection");
  DvObjPtr none;
  EXPECT_EQ(host.GetPhyAdapter(std::uint16_t{0}, none), kDvFailed);
  EXPECT_EQ(host.GetPhyAdapter("x", none), kDvFailed);
}

TEST_F(HostRefreshTest, TheLibrariesStopInReverseOrderAndTclOnlyWhenStarted) {
  for (std::uint8_t started : {0, 1}) {
    scenario_ = {};
    scenario_.uninitStatus = started == 1 ? 5 : 0;
    MixedHost();
    MakeHost();
    scenario_.log.clear();
    const std::uint8_t saved = fwtool::g_bTclInitialized;
    fwtool::g_bTclInitialized = started;
    host_.reset();
    fwtool::g_bTclInitialized = saved;
    const std::string stopped = "free tamsin free orlan uninit ";
    EXPECT_EQ(scenario_.log, started == 1 ? stopped + "finalize tcl " : stopped);
  }
}

TEST_F(HostRefreshTest, TheProcessHostIsMadeOnce) {
  MixedHost();
  DestroyDvHost();  // without a host: nothing
  {
    DvObjPtr first = GetDvHost();
    DvObjPtr second = GetDvHost();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(Count(scenario_.log, "init load"), 1u);
    EXPECT_EQ(Count(scenario_.log, "count"), 1u);
    EXPECT_EQ(first.As<DvHost>()->GetPhyAdaptersCount(), 4u);
  }
  DestroyDvHost();
  EXPECT_EQ(Count(scenario_.log, "uninit"), 1u);
  {
    DvObjPtr again = GetDvHost();
    EXPECT_EQ(Count(scenario_.log, "init load"), 2u);
  }
  DestroyDvHost();
}

}  // namespace
}  // namespace skelder::objects
