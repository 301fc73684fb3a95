// The adapter records the storage glue builds from the query libraries' port records: the
// speed map of each record kind, the link words, the cut and terminated texts, the driver
// names of the current family in any case, and a failing query leaving the caller's record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "objects/base/adapter_fields.h"
#include "objects/base/library_entries.h"
#include "objects/storage_glue/storage_glue.h"
#include "glue_stand_in.h"
#include "stand_in.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

using testing::FakeFcoeInfo;
using testing::FakePhyPortInfo;
using testing::FakeVNPortInfo;
using testing::FillPort;
using testing::PortAnswers;
using testing::Put;

class StorageGlueTest : public runtime::testing::HostRootTest {
 protected:
  StorageGlueTest() {
    testing::gPorts = &answers_;
    FillPort(answers_.fcoe, "zorf", 4, 2);
    FillPort(answers_.iscsi, "zoril", 4, 2);
    answers_.fcoe.PciDomainNum = 1;
    answers_.iscsi.PciDomainNum = 1;
    const std::uint8_t wwpn[8] = {0x20, 0, 0, 0x0e, 0x1e, 0x50, 0x0a, 0x02};
    std::memcpy(answers_.fcoe.WWPN, wwpn, 8);
    answers_.vnport.PortState = 8;
    answers_.vnport.PortSpeed = 2048;
    answers_.iscsi.PortState = 8;
    answers_.iscsi.PortSpeed = 2048;
  }
  ~StorageGlueTest() override { testing::gPorts = nullptr; }

  static VYK_ADAPTER_INFO Record() {
    VYK_ADAPTER_INFO r;
    std::memset(&r, 0xA5, sizeof r);
    r.version = kAdapterInfoVersion;
    return r;
  }
  static VYK_PLOR_ADAPTER_INFO_EX Details() {
    VYK_PLOR_ADAPTER_INFO_EX d;
    std::memset(&d, 0xA5, sizeof d);
    d.version = kPlorInfoVersion;
    return d;
  }

  PortAnswers answers_;
  testing::StandIn<StorageGlueEntries> standIn_{{FakeFcoeInfo, FakeVNPortInfo, FakePhyPortInfo}};
};

TEST_F(StorageGlueTest, AdapterRecordOfAnFcoePort) {
  VYK_ADAPTER_INFO r = Record();
  ASSERT_EQ(util_TAMSIN_GetAdapterInfoEx(7, &r), 1);
  EXPECT_EQ(answers_.asked, "fcoe 7 v2 vnport 7 0 v2 ");
  EXPECT_EQ(r.version, 0u);  // zeroed whole, the version word included
  EXPECT_EQ(r.flags, 4u);
  EXPECT_EQ(r.block.nic_type, kNicCurrent);
  EXPECT_EQ(r.block.handle, 7u);
  EXPECT_EQ(FieldText(r.block.title), "WF2 Lka 25GbE");
  EXPECT_EQ(FieldText(r.block.product_name), "zorf");
  EXPECT_EQ(FieldText(r.block.pci_product), "Storage function");
  EXPECT_EQ(r.block.driver_loaded, 1u);
  EXPECT_EQ(FieldText(r.block.current_mac_addr), "000E1E500A02");
  EXPECT_EQ(FieldText(r.block.permanent_mac_addr), "000E1E500A02");
  EXPECT_EQ(FieldText(r.block.driver_version), "7.13.1");
  EXPECT_EQ(r.vendor_id, 0x1c5bu);
  EXPECT_EQ(r.device_id, 0x8084u);
  EXPECT_EQ(r.subsys_vendor_id, 0x1c5bu);
  EXPECT_EQ(r.subsys_id, 0x0101u);
  EXPECT_EQ(FieldText(r.pci_vendor), "Kolvan Corporation");
  EXPECT_EQ(PciRevision(r), 0x10u);
  EXPECT_EQ(PciBus(r), 4u);
  EXPECT_EQ(PciDevice(r), 0u);
  EXPECT_EQ(PciFunction(r), 2u);
  EXPECT_EQ(r.chip_rev, 0x80840100u);
  EXPECT_EQ(r.media_type, 4u);
  EXPECT_EQ(r.duplex_mode, 2u);
  EXPECT_EQ(FieldText(r.driver_name), "zorf");
  EXPECT_EQ(ResourceKind(r), 2u);
  EXPECT_EQ(r.mtu, 2500u);
  EXPECT_EQ(r.fcoe_handle, 7u);
  EXPECT_EQ(r.iscsi_handle, 0u);
  EXPECT_EQ(r.pci_domain, 1u);
}

TEST_F(StorageGlueTest, AdapterRecordOfAnIscsiPort) {
  VYK_ADAPTER_INFO r = Record();
  ASSERT_EQ(util_ORLAN_GetAdapterInfoEx(3, &r), 1);
  EXPECT_EQ(answers_.asked, "iscsi 3 v2 ");
  EXPECT_EQ(r.flags, 8u);
  EXPECT_EQ(r.block.nic_type, kNicCurrent);
  EXPECT_EQ(r.iscsi_handle, 3u);
  EXPECT_EQ(r.fcoe_handle, 0u);
  EXPECT_EQ(FieldText(r.block.product_name), "zoril");
  EXPECT_EQ(FieldText(r.block.current_mac_addr), "000E1E500A02");
  EXPECT_EQ(PciFunction(r), 2u);
}

TEST_F(StorageGlueTest, DetailsOfAnFcoePortAndOfAnIscsiPort) {
  VYK_PLOR_ADAPTER_INFO_EX d = Details();
  answers_.vnport.PortSpeed = 1024;
  ASSERT_EQ(util_TAMSIN_GetPlorAdapterInfo(7, &d), 1);
  EXPECT_EQ(d.version, 0u);
  EXPECT_EQ(d.pci_bus, 4u);
  EXPECT_EQ(d.function_no, 2u);
  EXPECT_EQ(d.device_id, 0x8084u);
  EXPECT_EQ(d.bus_type, 3u);
  EXPECT_EQ(BusWidth(d), 6u);
  EXPECT_EQ(PcieWidth(d), 6u);
  EXPECT_EQ(PcieSpeed(d), 80u);
  EXPECT_EQ(d.chip_rev, 0x80840100u);
  EXPECT_EQ(d.media_type, 4u);
  EXPECT_EQ(d.duplex_mode, 2u);
  EXPECT_EQ(d.link_state, kLinkUp);
  EXPECT_EQ(DetailsPresent(d), 1u);
  EXPECT_EQ(d.line_speed, 10u);
  EXPECT_EQ(d.link_speed, 100000000u);
  EXPECT_EQ(DetailsSpeedMbps(d), 100000u);
  EXPECT_EQ(0, std::memcmp(d.fcoe_mac, answers_.fcoe.MAC, 6));
  EXPECT_EQ(0, std::memcmp(d.fcoe_port_name, answers_.fcoe.WWPN, 8));
  EXPECT_EQ(0, std::memcmp(d.fcoe_node_name, answers_.fcoe.WWPN, 8));
  const std::uint8_t none[6] = {};
  EXPECT_EQ(0, std::memcmp(IscsiMac(d), none, 6));

  VYK_PLOR_ADAPTER_INFO_EX i = Details();
  ASSERT_EQ(util_ORLAN_GetPlorAdapterInfo(3, &i), 1);
  EXPECT_EQ(0, std::memcmp(IscsiMac(i), answers_.iscsi.MAC, 6));
  EXPECT_EQ(0, std::memcmp(i.fcoe_mac, none, 6));
  const std::uint8_t noName[8] = {};
  EXPECT_EQ(0, std::memcmp(i.fcoe_port_name, noName, 8));
  EXPECT_EQ(i.link_state, kLinkUp);
}

TEST_F(StorageGlueTest, SpeedMapOfBothRecordKinds) {
  struct Row {
    std::uint64_t portSpeed;
    StorageSpeed record;
    StorageSpeed details;
  };
  const Row rows[] = {
      {8, {5, 10000000, 10000}, {5, 10000000, 10000}},
      {128, {6, 20000000, 20000}, {6, 20000000, 20000}},
      {256, {8, 40000000, 40000}, {8, 40000000, 40000}},
      {512, {9, 50000000, 50000}, {9, 50000000, 50000}},
      {1024, {10, 100000000, 100000}, {10, 100000000, 100000}},
      {2048, {7, 25000000, 25000}, {0, 0, 0}},
      {0, {0, 0, 0}, {0, 0, 0}},
      {4096, {0, 0, 0}, {0, 0, 0}},
      {0x100000008ull, {0, 0, 0}, {0, 0, 0}},  // an FCoE speed is 64 bits wide
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.portSpeed);
    answers_.vnport.PortSpeed = row.portSpeed;
    answers_.iscsi.PortSpeed = static_cast<std::uint32_t>(row.portSpeed);
    VYK_ADAPTER_INFO r = Record();
    ASSERT_EQ(util_TAMSIN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(r.line_speed, row.record.code);
    EXPECT_EQ(r.link_speed, row.record.kbps);
    EXPECT_EQ(SpeedMbps(r), row.record.mbps);
    VYK_PLOR_ADAPTER_INFO_EX d = Details();
    ASSERT_EQ(util_TAMSIN_GetPlorAdapterInfo(1, &d), 1);
    EXPECT_EQ(d.line_speed, row.details.code);
    EXPECT_EQ(d.link_speed, row.details.kbps);
    EXPECT_EQ(DetailsSpeedMbps(d), row.details.mbps);
    if (row.portSpeed > 0xFFFFFFFF) continue;
    r = Record();
    ASSERT_EQ(util_ORLAN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(r.line_speed, row.record.code);
    EXPECT_EQ(SpeedMbps(r), row.record.mbps);
    d = Details();
    ASSERT_EQ(util_ORLAN_GetPlorAdapterInfo(1, &d), 1);
    EXPECT_EQ(d.line_speed, row.details.code);
    EXPECT_EQ(DetailsSpeedMbps(d), row.details.mbps);
  }
}

TEST_F(StorageGlueTest, LinkWordsByPortState) {
  struct Row {
    std::uint32_t state;
    std::uint32_t fcoeWord, fcoeLink, iscsiWord, iscsiLink;
  };
  const Row rows[] = {
      {8, 0, kLinkUp, 0, kLinkUp},
      {4, 1, kLinkDown, 1, kLinkDown},
      {0x80000000, 1, kLinkDown, 2, kLinkDown},
      {0, 1, kLinkDown, 2, kLinkDown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    answers_.vnport.PortState = row.state;
    answers_.iscsi.PortState = row.state;
    VYK_ADAPTER_INFO r = Record();
    ASSERT_EQ(util_TAMSIN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(LinkStateWord(r), row.fcoeWord);
    EXPECT_EQ(r.link_state, row.fcoeLink);
    r = Record();
    ASSERT_EQ(util_ORLAN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(LinkStateWord(r), row.iscsiWord);
    EXPECT_EQ(r.link_state, row.iscsiLink);
    VYK_PLOR_ADAPTER_INFO_EX d = Details();
    ASSERT_EQ(util_TAMSIN_GetPlorAdapterInfo(1, &d), 1);
    EXPECT_EQ(d.link_state, row.fcoeLink);
    d = Details();
    ASSERT_EQ(util_ORLAN_GetPlorAdapterInfo(1, &d), 1);
    EXPECT_EQ(d.link_state, row.state == 8 ? kLinkUp : kLinkDown);
  }
}

TEST_F(StorageGlueTest, CurrentFamilyDriverNamesInAnyCase) {
  struct Row {
    const char* driver;
    std::uint32_t fcoeType, iscsiType;
  };
  const Row rows[] = {
      {"zorf", kNicCurrent, kNicTenGig},   {"ZORF", kNicCurrent, kNicTenGig},   {"Zoril", kNicTenGig, kNicCurrent},
      {"ZORI", kNicTenGig, kNicCurrent},   {"zori", kNicTenGig, kNicCurrent},   {"pwf2f", kNicTenGig, kNicTenGig},
      {"zorfx", kNicTenGig, kNicTenGig},   {"", kNicTenGig, kNicTenGig},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.driver);
    Put(answers_.fcoe.DriverName, row.driver);
    Put(answers_.iscsi.DriverName, row.driver);
    VYK_ADAPTER_INFO r = Record();
    ASSERT_EQ(util_TAMSIN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(r.block.nic_type, row.fcoeType);
    r = Record();
    ASSERT_EQ(util_ORLAN_GetAdapterInfoEx(1, &r), 1);
    EXPECT_EQ(r.block.nic_type, row.iscsiType);
  }
}

TEST_F(StorageGlueTest, TextsAreCutToTheirFieldsAndTerminated) {
  // Every text fills its whole source field, without terminator.
  std::memset(answers_.fcoe.ModelDesc, 'd', sizeof answers_.fcoe.ModelDesc);
  std::memset(answers_.iscsi.ModelDesc, 'd', sizeof answers_.iscsi.ModelDesc);
  for (auto* port : {&answers_.fcoe.ModelName[0], &answers_.iscsi.ModelName[0]}) std::memset(port, 'm', 32);
  for (auto* name : {&answers_.fcoe.DriverName[0], &answers_.iscsi.DriverName[0]}) std::memset(name, 'n', 16);
  for (auto* v : {&answers_.fcoe.DriverVersion[0], &answers_.iscsi.DriverVersion[0]}) std::memset(v, 'v', 32);
  VYK_ADAPTER_INFO records[2] = {Record(), Record()};
  ASSERT_EQ(util_TAMSIN_GetAdapterInfoEx(1, &records[0]), 1);
  ASSERT_EQ(util_ORLAN_GetAdapterInfoEx(1, &records[1]), 1);
  for (const VYK_ADAPTER_INFO& r : records) {
    EXPECT_EQ(FieldText(r.block.pci_product), std::string(119, 'd'));
    EXPECT_EQ(FieldText(r.block.title), std::string(32, 'm'));
    EXPECT_EQ(FieldText(r.block.product_name), std::string(16, 'n'));
    EXPECT_EQ(FieldText(r.driver_name), std::string(16, 'n'));
    EXPECT_EQ(FieldText(r.block.driver_version), std::string(32, 'v'));
    EXPECT_EQ(r.block.pci_product[119], '\0');
    EXPECT_EQ(r.block.title[32], '\0');
  }
}

TEST_F(StorageGlueTest, AFailingQueryLeavesTheCallersRecord) {
  struct Row {
    const char* name;
    std::uint32_t fcoe, vnport, iscsi;
  };
  const Row rows[] = {{"port record", 0x60000007, 0, 0x80000007}, {"VN port", 0, 0x60000001, 0x80000001}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    answers_.fcoeStatus = row.fcoe;
    answers_.vnportStatus = row.vnport;
    answers_.iscsiStatus = row.iscsi;
    const VYK_ADAPTER_INFO before = Record();
    const VYK_PLOR_ADAPTER_INFO_EX detailsBefore = Details();
    VYK_ADAPTER_INFO r = before;
    VYK_PLOR_ADAPTER_INFO_EX d = detailsBefore;
    EXPECT_EQ(util_TAMSIN_GetAdapterInfoEx(9, &r), 0);
    EXPECT_EQ(util_TAMSIN_GetPlorAdapterInfo(9, &d), 0);
    EXPECT_EQ(0, std::memcmp(&r, &before, sizeof r));
    EXPECT_EQ(0, std::memcmp(&d, &detailsBefore, sizeof d));
    if (row.iscsi == 0) continue;
    EXPECT_EQ(util_ORLAN_GetAdapterInfoEx(9, &r), 0);
    EXPECT_EQ(util_ORLAN_GetPlorAdapterInfo(9, &d), 0);
    EXPECT_EQ(0, std::memcmp(&r, &before, sizeof r));
    EXPECT_EQ(0, std::memcmp(&d, &detailsBefore, sizeof d));
  }
}

// Within one host refresh (its storage handles held open) the adapter, the port and the function of
// a storage port each make their record: the port's records are asked once a refresh, and every
// record made from them is the same. Outside a refresh, with a query library's log on, after a
// failed query and in the next refresh they are asked again.
TEST_F(StorageGlueTest, APortsRecordsAreAskedOnceARefresh) {
  const std::string fcoe = "fcoe 9 v2 vnport 9 0 v2 ";
  const std::string iscsi = "iscsi 9 v2 ";
  const std::string each = fcoe + iscsi;
  struct Row {
    const char* name;
    bool in_refresh;
    const char* log;             // a query library's log variable set, or null
    std::uint32_t first_status;  // the first queries' status (then 0)
    std::string asked;           // what three makes of each port's record ask
  } rows[] = {
      {"one refresh", true, nullptr, 0, each},
      {"outside a refresh", false, nullptr, 0, each + each + each},
      {"the FCoE library's log on", true, "TAMSIN_API_DEBUG", 0, each + each + each},
      {"the iSCSI library's log on", true, "ORLAN_API_DEBUG", 0, each + each + each},
      {"a failed first query", true, nullptr, 0x60000007, "fcoe 9 v2 " + iscsi + each},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.log != nullptr) ::setenv(row.log, "1", 1);
    answers_.asked.clear();
    {
      std::optional<StorageHandlesOpen> open;
      if (row.in_refresh) open.emplace();
      VYK_ADAPTER_INFO first{};
      for (int make = 0; make < 3; ++make) {
        answers_.fcoeStatus = answers_.iscsiStatus = make == 0 ? row.first_status : 0;
        VYK_ADAPTER_INFO r = Record();
        VYK_ADAPTER_INFO i = Record();
        EXPECT_EQ(util_TAMSIN_GetAdapterInfoEx(9, &r), make == 0 && row.first_status != 0 ? 0 : 1);
        EXPECT_EQ(util_ORLAN_GetAdapterInfoEx(9, &i), make == 0 && row.first_status != 0 ? 0 : 1);
        if (make == 0 && row.first_status != 0) continue;
        if (make == (row.first_status != 0 ? 1 : 0)) first = r;
        EXPECT_EQ(0, std::memcmp(&r, &first, sizeof r)) << "make " << make;
      }
    }
    if (row.log != nullptr) ::unsetenv(row.log);
    EXPECT_EQ(answers_.asked, row.asked);
  }
  // The next refresh asks again.
  answers_.asked.clear();
  for (int refresh = 0; refresh < 2; ++refresh) {
    StorageHandlesOpen open;
    VYK_ADAPTER_INFO r = Record();
    EXPECT_EQ(util_TAMSIN_GetAdapterInfoEx(9, &r), 1);
  }
  EXPECT_EQ(answers_.asked, fcoe + fcoe);
}

}  // namespace
}  // namespace skelder::objects
