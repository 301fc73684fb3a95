// The device snapshot over the node families' simulated adapters: while a host scan is open the
// 10G family's shared-memory blocks and the NVRAM's head are read once and answered after, the
// port mailbox every time; a failing read keeps nothing, so every call answers the same status;
// a request that may change the device (a register or EEPROM write) forgets what was kept.
// Also the chip revision registers read when a record is completed.

#include <cstdio>
#include <cstring>
#include <vector>

#include "legacy_fixture.h"
#include "platform/request_count.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/entries/pci_adapter_info.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"

namespace skelder::testing {
namespace {

constexpr std::uint32_t kShmemBaseRegister = 0xA2B4;
constexpr std::uint32_t kMailbox = 0x664;
constexpr std::uint32_t kDeviceInfo = 8;
constexpr std::uint32_t kSharedFeature = 0x354;
// The first and the last word of the information block that port 0's addresses ask for (its
// iSCSI MAC's upper word, its FCoE node name's lower word), and port block 1's last one.
constexpr std::uint32_t kPortBlock0IscsiUpper = 0x4C;
constexpr std::uint32_t kPortBlock0WwnnLower = 0xC4;
constexpr std::uint32_t kPortBlock1WwnnLower = 400 + 0xC4;
// The 10G four-port mode override register, and port block 0's hardware configuration word
// (identification).
constexpr std::uint32_t kFourPortOverride = 0xA720;
constexpr std::uint32_t kPortHwConfig = 400;
// The 10G chip revision registers read when a record is completed from its PCI device.
constexpr std::uint32_t kChipRevision[] = {0xA400, 0xA404, 0xA408, 0xA40C};

std::size_t ReadsOf(std::uint32_t address) {
  std::size_t n = 0;
  for (const sim::NodeEntry& e : sim::Journal().NodeEntries("private.3")) {
    if (e.offset == address) ++n;
  }
  return n;
}

std::size_t EepromReads() { return sim::Journal().NodeEntries("ethtool.GEEPROM").size(); }

class NodeSnapshotTest : public LegacyTest {
 protected:
  void TearDown() override {
    SetDeviceSnapshotForTesting(true);
    LegacyTest::TearDown();
  }
  std::uint32_t Base(const char* name) {
    std::uint32_t base = 0;
    EXPECT_EQ(ReadPelrReg(Find(name), kShmemBaseRegister, &base), 1);
    sim::Journal().Clear();
    return base;
  }
};

TEST_F(NodeSnapshotTest, TenGigSharedMemoryBlocksAreKeptAndThePortMailboxIsNot) {
  StartLegacy();
  AdapterRecord* rec = Find("vmnic0");
  const std::uint32_t base = Base("vmnic0");
  SetDeviceSnapshotForTesting(false);
  ASSERT_EQ(GetTzraPermMacAddr(rec), VYKMAPI_OK);
  const AdapterRecord plain = *rec;
  SetDeviceSnapshotForTesting(true);
  sim::Journal().Clear();
  // The library watches the driver nodes' requests from its first scan on, whatever else a
  // binary links: as if nothing had watched them before.
  platform::ObserveNodeRequests(nullptr);
  {
    VykmapiHostScan scan;
    for (int call = 0; call < 3; ++call) {
      ASSERT_EQ(GetTzraPermMacAddr(rec), VYKMAPI_OK);
      EXPECT_EQ(std::memcmp(rec->iscsi_mac_addr, plain.iscsi_mac_addr, sizeof plain.iscsi_mac_addr), 0);
      EXPECT_EQ(std::memcmp(rec->fcoe_mac_addr, plain.fcoe_mac_addr, sizeof plain.fcoe_mac_addr), 0);
      EXPECT_EQ(std::memcmp(rec->fcoe_wwn_port_name, plain.fcoe_wwn_port_name, sizeof plain.fcoe_wwn_port_name), 0);
      EXPECT_EQ(std::memcmp(rec->fcoe_wwn_node_name, plain.fcoe_wwn_node_name, sizeof plain.fcoe_wwn_node_name), 0);
      EXPECT_STREQ(rec->info.permanent_mac_addr, plain.info.permanent_mac_addr);
    }
    EXPECT_EQ(ReadsOf(kShmemBaseRegister), 1u) << "the base is a steady register: read once";
    EXPECT_EQ(ReadsOf(base + kMailbox), 3u) << "the port mailbox is read every time";
    EXPECT_EQ(ReadsOf(base + kPortBlock0IscsiUpper), 1u) << "the port's words of the information block once";
    EXPECT_EQ(ReadsOf(base + kPortBlock0WwnnLower), 1u) << "up to the last one the addresses ask for";
    EXPECT_EQ(ReadsOf(base + kDeviceInfo), 0u) << "a word no field asks for is not read";
    EXPECT_EQ(ReadsOf(base + kPortBlock1WwnnLower), 0u) << "nor the other port's block";
    EXPECT_EQ(ReadsOf(base + kSharedFeature), 1u) << "the shared feature word, not again in the information block";
    // A register write forgets the block.
    std::uint32_t first = 0;
    ASSERT_EQ(ReadPelrReg(rec, base + kDeviceInfo, &first), 1);
    ASSERT_EQ(WritePelrReg(rec, base + kDeviceInfo, first), 1);
    sim::Journal().Clear();
    ASSERT_EQ(GetTzraPermMacAddr(rec), VYKMAPI_OK);
    EXPECT_STREQ(rec->info.permanent_mac_addr, plain.info.permanent_mac_addr);
    EXPECT_EQ(ReadsOf(base + kPortBlock0IscsiUpper), 1u) << "read again after the write";
    EXPECT_EQ(ReadsOf(base + kPortBlock0WwnnLower), 1u);
    EXPECT_EQ(ReadsOf(kShmemBaseRegister), 1u) << "and the base too";
  }
}

TEST_F(NodeSnapshotTest, AFailingSharedMemoryWordAnswers98EveryCall) {
  StartLegacy();
  const std::uint32_t base = Base("vmnic0");
  VykmapiUninitialize();
  struct Case {
    const char* what;
    std::uint32_t failing;
  } cases[] = {{"the first word the addresses ask for", base + kPortBlock0IscsiUpper},
               {"the last one", base + kPortBlock0WwnnLower}};
  for (const Case& c : cases) {
    char fault[160];
    std::snprintf(fault, sizeof fault, R"({"on": "vmnic0", "request": "private.3", "address": "0x%x", "errno": "EIO"})",
                  c.failing);
    StartLegacy(KwadImage().Build(), fault);
    AdapterRecord* rec = Find("vmnic0");
    VykmapiHostScan scan;
    for (std::size_t call = 1; call <= 3; ++call) {
      EXPECT_EQ(GetTzraPermMacAddr(rec), VYKMAPI_READ_REGISTER_FAILED) << c.what << ", call " << call;
      EXPECT_EQ(ReadsOf(c.failing), call) << c.what << ": asked again on every call";
    }
    VykmapiUninitialize();
  }
}

TEST_F(NodeSnapshotTest, TheNvramHeadIsReadOnceUntilAWriteGoesToTheDevice) {
  StartLegacy();
  AdapterRecord* rec = Find("vmnic1");
  VykmapiHostScan scan;
  EXPECT_EQ(GetPwf2PermMacAddr(rec), VYKMAPI_OK);
  EXPECT_EQ(GetPwf2PermMacAddr(rec), VYKMAPI_OK);
  EXPECT_EQ(EepromReads(), 1u) << "the NVRAM's first 512 bytes, once";
  std::uint32_t value = 0;
  ASSERT_EQ(ReadPelrReg(rec, 0x808, &value), 1);
  EXPECT_EQ(GetPwf2PermMacAddr(rec), VYKMAPI_OK);
  EXPECT_EQ(EepromReads(), 1u) << "a register read changes nothing";
  ASSERT_EQ(WritePelrReg(rec, 0x808, value), 1);
  EXPECT_EQ(GetPwf2PermMacAddr(rec), VYKMAPI_OK);
  EXPECT_EQ(EepromReads(), 2u) << "a register write forgets the head";
  const std::uint8_t mac[2] = {kNvramMac0[0], kNvramMac0[1]};
  ASSERT_EQ(BKwadWriteEeprom(rec, 0x200, mac, sizeof mac), VYKMAPI_OK);
  EXPECT_EQ(GetPwf2PermMacAddr(rec), VYKMAPI_OK);
  EXPECT_EQ(EepromReads(), 3u) << "so does an EEPROM write";
}

TEST_F(NodeSnapshotTest, AnNvramHeadThatCannotBeReadOrIsDamagedAnswersTheSameEveryCall) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    const char* fault;
    std::uint32_t status;
    std::size_t reads;  // of three calls
  } cases[] = {
      {"a refused read", KwadImage().Build(), R"({"on": "vmnic1", "request": "ethtool.GEEPROM", "errno": "EIO"})",
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, 3},
      {"a damaged magic", std::vector<std::uint8_t>(0x2000, 0), "", VYKMAPI_EEPROM_CORRUPTED, 1},
  };
  for (const Case& c : cases) {
    StartLegacy(c.image, c.fault);
    AdapterRecord* rec = Find("vmnic1");
    {
      VykmapiHostScan scan;
      for (int call = 0; call < 3; ++call) EXPECT_EQ(GetPwf2PermMacAddr(rec), c.status) << c.what;
    }
    EXPECT_EQ(EepromReads(), c.reads) << c.what;
    VykmapiUninitialize();
  }
}

// The chip's head, once read, answers each of its functions; but a function whose own read of it
// failed answers that failure on every later call of the scan, not its sibling's head, so a
// command sees one answer per function.
TEST_F(NodeSnapshotTest, AFunctionWhoseOwnReadFailedIsNotAnsweredFromItsSiblingsHead) {
  struct Call {
    const char* name;
    std::uint32_t status;
  };
  constexpr std::uint32_t kRefused = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  const struct Case {
    const char* what;
    std::vector<Call> calls;
    std::size_t reads;
  } cases[] = {
      {"the sibling reads first", {{"vmnic1", 0}, {"vmnic5", 0}, {"vmnic5", 0}, {"vmnic1", 0}}, 1},
      {"the failing function reads first",
       {{"vmnic5", kRefused}, {"vmnic1", 0}, {"vmnic5", kRefused}, {"vmnic1", 0}, {"vmnic5", kRefused}}, 4},
  };
  for (const Case& c : cases) {
    StartLegacy(KwadImage().Build(), R"({"on": "vmnic5", "request": "ethtool.GEEPROM", "errno": "EIO"})");
    {
      VykmapiHostScan scan;
      for (const Call& call : c.calls) EXPECT_EQ(GetPwf2PermMacAddr(Find(call.name)), call.status) << c.what;
    }
    EXPECT_EQ(EepromReads(), c.reads) << c.what;
    VykmapiUninitialize();
  }
}

// Identification reads the four-port mode registers and its port block's configuration words
// once per chip; a failing one fails every call and is asked again each time.
TEST_F(NodeSnapshotTest, IdentificationReadsTheChipsPortModeAndPortWordsOnceUnlessOneFails) {
  StartLegacy();
  const std::uint32_t base = Base("vmnic0");
  VykmapiUninitialize();
  const struct Case {
    const char* what;
    std::uint32_t failing;  // 0: none
    std::uint32_t status;
    std::size_t reads;  // of each address, for three calls
  } cases[] = {
      {"readable", 0, VYKMAPI_OK, 1},
      {"a failing mode register", kFourPortOverride, VYKMAPI_READ_REGISTER_FAILED, 3},
      {"a failing port word", base + kPortHwConfig, VYKMAPI_READ_REGISTER_FAILED, 3},
  };
  for (const Case& c : cases) {
    char fault[160] = "";
    if (c.failing != 0) {
      std::snprintf(fault, sizeof fault, R"({"on": "vmnic0", "request": "private.3", "address": "0x%x", "errno": "EIO"})",
                    c.failing);
    }
    StartLegacy(KwadImage().Build(), fault);
    AdapterRecord* rec = Find("vmnic0");
    AdapterRecord plain = Copy("vmnic0");
    SetDeviceSnapshotForTesting(false);
    EXPECT_EQ(IdentifyTzraPort(&plain), c.status) << c.what << ", without the snapshot";
    SetDeviceSnapshotForTesting(true);
    sim::Journal().Clear();
    {
      VykmapiHostScan scan;
      for (int call = 1; call <= 3; ++call) EXPECT_EQ(IdentifyTzraPort(rec), c.status) << c.what << ", call " << call;
    }
    for (std::uint32_t address : {kFourPortOverride, base + kPortHwConfig}) {
      if (c.failing == 0 || address == c.failing) {
        EXPECT_EQ(ReadsOf(address), c.reads) << c.what << ", 0x" << std::hex << address;
      }
    }
    EXPECT_EQ(rec->port_hw_cfg_word, plain.port_hw_cfg_word) << c.what;
    EXPECT_EQ(rec->ext_phy_config, plain.ext_phy_config) << c.what;
    EXPECT_EQ(rec->uMaxPhyPorts, plain.uMaxPhyPorts) << c.what;
    EXPECT_EQ(rec->function_id, plain.function_id) << c.what;
    VykmapiUninitialize();
  }
}

// The chip revision registers are read once per chip and PCI device id; a failing one is read
// again for every record, which is completed as without the snapshot.
TEST_F(NodeSnapshotTest, TheChipRevisionRegistersAreReadOncePerChipAndDeviceIdUnlessOneFails) {
  const struct Case {
    const char* what;
    const char* fault;
    std::size_t reads;  // of each register, for the four completions below
  } cases[] = {
      {"readable", "", 2},
      {"a failing register", R"({"on": "vmnic0", "request": "private.3", "address": "0xa404", "errno": "EIO"})", 4},
  };
  for (const Case& c : cases) {
    StartLegacy(KwadImage().Build(), c.fault);
    AdapterRecord plain = Copy("vmnic0");
    SetDeviceSnapshotForTesting(false);
    UpdateAdapterInfo(&plain, pelmapi.pci_dev_list, nullptr, nullptr);
    SetDeviceSnapshotForTesting(true);
    AdapterRecord first = Copy("vmnic0"), again = Copy("vmnic0"), other_id = Copy("vmnic0");
    other_id.device_id = first.device_id + 1;
    sim::Journal().Clear();
    {
      VykmapiHostScan scan;
      for (AdapterRecord* rec : {&first, &again, &other_id, &first}) {
        UpdateAdapterInfo(rec, pelmapi.pci_dev_list, nullptr, nullptr);
      }
    }
    for (std::uint32_t reg : kChipRevision) EXPECT_EQ(ReadsOf(reg), c.reads) << c.what << ", register " << reg;
    EXPECT_EQ(first.chip_rev_id, plain.chip_rev_id) << c.what;
    EXPECT_EQ(again.chip_rev_id, plain.chip_rev_id) << c.what;
    EXPECT_EQ(first.bond_id, plain.bond_id) << c.what;
    VykmapiUninitialize();
  }
}

}  // namespace
}  // namespace skelder::testing
