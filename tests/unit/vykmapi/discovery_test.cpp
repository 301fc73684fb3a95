// Discovery: native instances first, then the driver nodes in descending name order; aliases
// and drivers outside the accepted set left out; the chip family of every record.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "native_fixture.h"
#include "sim/journal.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/native_info.h"
#include "vykmapi/entries/driver_gen_info.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

using Listing = std::vector<std::pair<std::string, std::uint32_t>>;

std::string MixedHost() {
  return NodeAdapter("lka", "current", "0x8070", 0x5e, {{"vmnic8", "reviduv"}, {"vmnic9", "reviduv"}}, "",
                     "0x1c5b") +
         "," + NodeAdapter("tzn", "10g", "0x1662", 0x3b, {{"vmnic7", "dorv"}}, R"("10g": {"native": true},)") + "," +
         NodeAdapter("hoxx", "10g", "0x168a", 0x3c,
                     {{"vmnic0", "pwf2x"}, {"vmnic1", "pwf2x"}, {"vmnic10", "pwf2x"}, {"vmnic1:1", "pwf2x"}}) +
         "," + NodeAdapter("kwad", "gigabit", "0x1639", 4, {{"vmnic2", "pwf2"}}) + "," +
         NodeAdapter("foreign", "other", "0x1521", 8, {{"vmnic3", "ruvd"}}, "", "0x8086") + "," +
         NodeAdapter("odd1", "other", "0x1522", 9, {{"vmnic4", "pwf2xy"}}, "", "0x8086") + "," +
         NodeAdapter("odd2", "other", "0x1523", 10, {{"vmnic5", "ruvd2"}}, "", "0x8086");
}

class DiscoveryTest : public VykmapiHostTest {};

TEST_F(DiscoveryTest, HandlesFollowNativeInstancesThenNodesByDescendingName) {
  UseAdapters(MixedHost());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(Handles(pelmapi.phy_list), (Listing{{"vmnic8", 1},
                                                {"vmnic9", 2},
                                                {"vmnic7", 3},
                                                {"vmnic3", 4},
                                                {"vmnic2", 5},
                                                {"vmnic10", 6},
                                                {"vmnic1", 7},
                                                {"vmnic0", 8}}));
  struct Row {
    const char* name;
    std::uint32_t nic_type;
    std::uint32_t native_kind;
  };
  for (const Row& row : {Row{"vmnic8", kNicCurrent, kNativeCurrent}, Row{"vmnic7", kNicTenGig, kNativeTenGig},
                         Row{"vmnic3", kNicUnsupported, kNativeNone}, Row{"vmnic2", kNicGigabit, kNativeNone},
                         Row{"vmnic0", kNicTenGig, kNativeNone}}) {
    AdapterRecord* rec = Find(row.name);
    ASSERT_NE(rec, nullptr) << row.name;
    EXPECT_EQ(rec->info.nic_type, row.nic_type) << row.name;
    EXPECT_EQ(rec->native_kind, row.native_kind) << row.name;
    EXPECT_EQ(rec->info.handle, rec->handle) << row.name;
  }
}

TEST_F(DiscoveryTest, RecordsCarryTheDriverData) {
  UseAdapters(MixedHost());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  const AdapterRecord* node = Find("vmnic1");
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->service_name, "vmnic1");
  EXPECT_STREQ(node->driver_name, "pwf2x");
  EXPECT_STREQ(node->info.product_name, "pwf2x");
  EXPECT_STREQ(node->info.driver_version, "7.13.1");
  EXPECT_EQ(node->drv_major, 7u);
  EXPECT_EQ(node->drv_minor, 13u);
  EXPECT_EQ(node->drv_build, 1u);
  EXPECT_EQ(node->info.current_mac_addr, MacDigits(TestMac(0x3c, 1)));
  EXPECT_EQ(node->info.permanent_mac_addr, MacDigits(TestMac(0x3c, 1)));
  EXPECT_STREQ(node->fw_version, "bc 7.13.4 PHY:1.2.3");
  EXPECT_STREQ(node->ext_phy_fw_ver, "1.2.3");
  EXPECT_EQ(node->pci_bus, 0x3cu);
  EXPECT_EQ(node->pci_device, 0u);
  EXPECT_EQ(node->function_no, 1u);
  EXPECT_EQ(node->mtu, 1500u);
  EXPECT_EQ(node->link_state, kLinkUp);
  EXPECT_EQ(node->line_speed, 5u);  // 10 Gb/s
  EXPECT_EQ(node->link_speed, 10000000u);
  EXPECT_EQ(node->duplex_mode, 2u);
  EXPECT_EQ(node->media_type, 4u);  // the description's port 3
  EXPECT_EQ(node->max_speed, 10000000000ULL);
  EXPECT_EQ(node->pause_flags, 0x80000003u);
  EXPECT_EQ(node->chip_u64[0], ~0ULL);

  const AdapterRecord* current = Find("vmnic8");
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->flags & (kFlagLka | kFlagWkb | kFlagLkp), kFlagLka);
  EXPECT_EQ(current->info.driver_loaded, 1u);
  EXPECT_STREQ(current->driver_name, "reviduv");
  EXPECT_EQ(current->pci_bus, 0x5eu);
}

TEST_F(DiscoveryTest, NodeFailuresSkipOnlyThatInterface) {
  struct Case {
    const char* what;
    std::string faults;
    Listing nodes;  // the records after the native ones
    // Within the start's host scan the walk's driver information answers the record's own
    // request, so the record's four requests all fail only when nothing is kept.
    bool kept = true;
  };
  const Case cases[] = {
      {"node cannot be opened", R"({"on": "vmnic2", "request": "open", "errno": "EACCES"})",
       {{"vmnic3", 4}, {"vmnic10", 5}, {"vmnic1", 6}, {"vmnic0", 7}}},
      {"no driver information in the walk", R"({"on": "vmnic10", "request": "ethtool.GDRVINFO", "errno": "EIO", "count": 1})",
       {{"vmnic3", 4}, {"vmnic2", 5}, {"vmnic1", 6}, {"vmnic0", 7}}},
      {"all four requests fail later",
       R"({"on": "vmnic1", "request": "ethtool.GDRVINFO", "errno": "EIO", "skip": 1},
          {"on": "vmnic1", "request": "ethtool.GSET", "errno": "EIO"},
          {"on": "vmnic1", "request": "ethtool.GLINK", "errno": "EIO"},
          {"on": "vmnic1", "request": "ethtool.GPAUSEPARAM", "errno": "EIO"})",
       {{"vmnic3", 4}, {"vmnic2", 5}, {"vmnic10", 6}, {"vmnic0", 7}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(MixedHost(), c.faults);
    if (HasFatalFailure()) return;
    SetDeviceSnapshotForTesting(c.kept);
    const std::uint32_t started = VykmapiInitializeEx(0);
    SetDeviceSnapshotForTesting(true);
    ASSERT_EQ(started, VYKMAPI_OK);
    Listing all = Handles(pelmapi.phy_list);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(Listing(all.begin() + 3, all.end()), c.nodes);
    VykmapiUninitialize();
  }
}

// MTU 0 keeps the record without asking its driver, so it has no PCI location: the scan finds
// no device for it, its vendor stays unset and it is not supported.
TEST_F(DiscoveryTest, ARecordWithoutPciDeviceIsNotSupported) {
  UseAdapters(R"({"name": "hoxx", "family": "10g",
                  "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
                  "location": {"bus": 60},
                  "ports": [{"functions": [{"function": 0, "interface": "vmnic0", "mac": "00:0e:1e:00:00:01",
                                            "mtu": 0}]}]})");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  const AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->handle, 1u);
  EXPECT_EQ(rec->info.nic_type, kNicUnsupported);
  EXPECT_EQ(rec->vendor_id, kUnset);
  EXPECT_EQ(rec->driver_name[0], '\0');
  EXPECT_EQ(rec->info.title[0], '\0');
}

// Within a host scan an interface's driver data (driver information, settings, link, pause, the
// driver's own information block and the permanent address) is asked once and kept: a second
// reading of the record sends nothing and gives the same record; a request that may change a
// device forgets it, and outside a scan every reading asks again.
TEST_F(DiscoveryTest, AScanAsksAnInterfacesDriverDataOnceUntilADeviceMayHaveChanged) {
  UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  const char* const requests[] = {"ethtool.GSET", "ethtool.GDRVINFO", "ethtool.GLINK", "ethtool.GPAUSEPARAM",
                                  "ethtool.GPERMADDR", "private.5"};
  auto sent = [&] {
    std::vector<std::size_t> n;
    for (const char* r : requests) n.push_back(sim::Journal().NodeEntries(r).size());
    return n;
  };
  const std::vector<std::size_t> once(std::size(requests), 1), twice(std::size(requests), 2);
  sim::Journal().Clear();
  sim::Journal().Enable(true);
  AdapterRecord first{};
  {
    VykmapiHostScan scan;
    ASSERT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
    first = *rec;
    ASSERT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
    EXPECT_EQ(sent(), once);
    EXPECT_EQ(std::memcmp(&first, rec, sizeof first), 0) << "the kept answers give the same record";
    ForgetDeviceSnapshot();
    ASSERT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
    EXPECT_EQ(sent(), twice);
  }
  sim::Journal().Clear();
  ASSERT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
  ASSERT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
  EXPECT_EQ(sent(), twice);
  sim::Journal().Enable(false);
}

// The record's texts filled with 'x' (past where a refresh ends them too).
void FillRecord(AdapterRecord* rec) {
  std::memset(rec->info.product_name, 'x', sizeof rec->info.product_name);
  std::memset(rec->driver_name, 'x', sizeof rec->driver_name);
  std::memset(rec->info.driver_version, 'x', sizeof rec->info.driver_version);
  std::memset(rec->ext_phy_fw_ver, 'x', sizeof rec->ext_phy_fw_ver);
}

// The record's texts from the function information: each ended by a zero where the driver's
// text or the field's room ends, the bytes after it left as they were; the firmware's PHY
// version at most 15 characters. With the library log on or off alike.
TEST_F(DiscoveryTest, DeviceInformationWritesTheDriversTextsIntoTheRecord) {
  UseHost(Replace(Replace(MakeHost({}), R"("version": "7.13.2", "firmware": "bc 7.13.4 phy 2.3")",
                          R"("version": "7.13.2.00000000000000000000001", "firmware": "bc 7.13.4 phy 0123456789ABCDEFGH")"),
                  R"("version": "3.50.11")", R"("version": "3.50.11-with-a-long-build-tag-xy")"));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  struct Row {
    const char* name;
    const char* driver;
    const char* version;
    const char* phy;  // null: the field is not written
  };
  const Row rows[] = {
      {"vmnic6", "dorv", "7.13.2.00000000000000000000001", " 0123456789ABCD"},
      {"vmnic4", "reviduv", "3.50.11-with-a-long-build-tag-xy", nullptr},
  };
  for (std::uint32_t mask : {0u, kLogInfo | kLogError}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (mask != 0 ? " with the log on" : ""));
      g_mapi_log_mask.store(mask);
      AdapterRecord* found = Find(row.name);
      ASSERT_NE(found, nullptr);
      AdapterRecord& rec = *found;
      FillRecord(&rec);
      const int filled = get_native_device_info(&rec);
      g_mapi_log_mask.store(0);
      ASSERT_EQ(filled, 1);
      const std::string driver(row.driver), version(row.version);
      EXPECT_EQ(std::string(rec.info.product_name), driver);
      EXPECT_EQ(rec.info.product_name[driver.size() + 1], 'x');
      EXPECT_EQ(std::string(rec.driver_name), driver);
      EXPECT_EQ(rec.driver_name[driver.size() + 1], 'x');
      EXPECT_EQ(std::string(rec.info.driver_version), version);
      EXPECT_EQ(rec.info.driver_version[version.size() + 1], 'x');
      if (row.phy != nullptr) {
        EXPECT_EQ(std::string(rec.ext_phy_fw_ver), row.phy);
      } else {
        EXPECT_EQ(rec.ext_phy_fw_ver[0], 'x') << "not written";
      }
    }
  }
}

// A driver that does not give its device information leaves the record as it was and reads as
// nothing read, with the log on (where its failure is logged first) or off.
TEST_F(DiscoveryTest, DeviceInformationThatCannotBeReadLeavesTheRecord) {
  HostDescription setup;
  setup.faults = R"([{"on": "vmnic6", "request": "callback.19", "errno": "EIO"}])";
  UseHost(MakeHost(setup));
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  for (std::uint32_t mask : {0u, kLogInfo | kLogError}) {
    SCOPED_TRACE(mask);
    AdapterRecord rec;
    std::snprintf(rec.service_name, sizeof rec.service_name, "%s", "vmnic6");
    FillRecord(&rec);
    rec.line_speed = 77;
    rec.info.nic_type = kNicUnclassified;
    g_mapi_log_mask.store(mask);
    const int filled = get_native_device_info(&rec);
    g_mapi_log_mask.store(0);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(rec.line_speed, 77u);
    EXPECT_EQ(rec.info.nic_type, kNicUnclassified);
    EXPECT_EQ(rec.driver_name[0], 'x');
  }
  EXPECT_TRUE(Logged("get_native_device_info() failed!"));
}

}  // namespace
}  // namespace skelder::testing
