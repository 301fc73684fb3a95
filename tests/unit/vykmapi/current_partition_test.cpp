// NIC partitions and SR-IOV of current-family adapters in the NVM_CFG1 image: the record read
// and written, the capability rules, every refusal (nothing stored), the bandwidth-only change
// applied to the running functions, and the SR-IOV routines of both ways.

#include "current_fixture.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "vykmapi/current/nic_partition.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

// A dual-port adapter with four functions on each port (functions 0 to 7 on device 0), in
// partition mode with every device capability, bandwidths 25 each and four VFs' room.
constexpr const char* kPorts =
    R"([{"port": 0, "flow_control": 1, "mac": "02:00:00:00:aa:00"}, {"port": 1, "flow_control": 6}])";

// Even functions lie on port 0 and odd ones on port 1, and the four minimums of each port add up
// to 100. A test that raises one minimum has to lower another on the same port, or the write is
// refused for its bandwidths before the rule under test shows. Functions 8 to 15 are present but
// hidden.
CurrentDescription Partitioned(const std::string& device = "0x8070", const std::string& ports = kPorts) {
  CurrentDescription s;
  s.device = device;
  s.functions_per_port = 4;
  s.cfg = R"({"mf_mode": 3, "capabilities": 31, "sriov": true, "ports": )" + ports + R"(,
    "functions": [
      {"function": 0, "min_bw": 25, "max_bw": 100, "vfs": 8, "mac": "02:00:00:00:00:10", "wwnn": "0x2000000e1ea00004"},
      {"function": 1, "min_bw": 25, "max_bw": 100},
      {"function": 2, "min_bw": 25, "max_bw": 50, "personality": 2},
      {"function": 3, "min_bw": 25, "max_bw": 100},
      {"function": 4, "min_bw": 25, "max_bw": 100, "personality": 1},
      {"function": 5, "min_bw": 25, "max_bw": 100},
      {"function": 6, "min_bw": 25, "max_bw": 100, "rdma": 1},
      {"function": 7, "min_bw": 25, "max_bw": 100},
      {"function": 8, "hidden": true}, {"function": 9, "hidden": true}, {"function": 10, "hidden": true},
      {"function": 11, "hidden": true}, {"function": 12, "hidden": true}, {"function": 13, "hidden": true},
      {"function": 14, "hidden": true}, {"function": 15, "hidden": true}]})";
  return s;
}

// Starts a partitioned adapter and keeps the record of its interface 0. A test that needs several
// adapters calls TearDown between the starts, and any record it fetched itself must then be
// fetched again.
class PartitionTest : public CurrentTest {
 protected:
  // The faults are JSON objects for the simulator that make chosen driver requests fail; an empty
  // string leaves every request working.
  void StartPartitioned(const CurrentDescription& described = Partitioned(), const std::string& faults = "") {
    Start(described, faults);
    rec_ = Rec(described.Interface(0));
  }
  // The version goes in before the call because it decides how much of the record is filled; 8 is
  // the highest one accepted. The check is an EXPECT since ASSERT cannot be used in a function
  // that returns a value, so after a failure the caller goes on with whatever the record holds.
  NUXX_NIC_PART_CFG Read(std::uint32_t version = 8) {
    NUXX_NIC_PART_CFG cfg{};
    cfg.version = version;
    EXPECT_EQ(GetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_OK);
    return cfg;
  }
  // Nothing went to the flash: no upgrade command was sent.
  static bool NothingStored() { return NvmRequests().empty(); }

  // Null until StartPartitioned has run, and replaced by each further start.
  AdapterRecord* rec_ = nullptr;
};

TEST_F(PartitionTest, ReadsTheRecordFromTheImage) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  EXPECT_EQ(cfg.mode_flags, 1u);
  EXPECT_EQ(cfg.sriov_enabled, 1u);
  EXPECT_EQ(cfg.device_caps, 31u);
  // The image and the record count flow control differently: the image's 1 reads as 0 and its 6 as
  // 3.
  EXPECT_EQ(cfg.port[0].flow_control, 0u) << "auto-negotiation bit";
  EXPECT_EQ(cfg.port[1].flow_control, 3u) << "receive and transmit";
  // The first byte of the address lands in the lowest byte of the number: 02:00:00:00:aa:00
  // becomes 0x00AA00000002. World wide names are not turned round, as node_wwn below shows.
  EXPECT_EQ(cfg.port[0].mac, 0x00AA00000002u);
  EXPECT_EQ(cfg.func[0].mac, 0x100000000002u);
  EXPECT_EQ(cfg.func[0].node_wwn, 0x2000000e1ea00004u);
  EXPECT_EQ(cfg.func[0].pf_allocation, 8u);
  // Bit 0x01 marks an enabled function, and the others add its kind: 0x02 Ethernet, 0x04 iSCSI,
  // 0x08 FCoE, 0x10 RoCE. Function 6 therefore reads 0x01 + 0x02 + 0x10 = 0x13.
  EXPECT_EQ(cfg.func[0].flags, 0x03) << "enabled Ethernet";
  EXPECT_EQ(cfg.func[2].flags, 0x09) << "FCoE";
  EXPECT_EQ(cfg.func[2].max_bw, 50u);
  EXPECT_EQ(cfg.func[4].flags, 0x05) << "iSCSI";
  EXPECT_EQ(cfg.func[6].flags, 0x13) << "Ethernet with RoCE";
  EXPECT_EQ(cfg.func[8].flags, 0) << "hidden";
  EXPECT_EQ(cfg.func[0].min_bw, 25u);
  // Port 0's base function shows no RDMA of its own; the flags of function 6 are not a port's.
  EXPECT_EQ(cfg.port[0].port_flags & 0x18, 0u);
  // Zero capability bytes on a dual-port Lka with every device capability.
  EXPECT_EQ(cfg.func[0].capabilities, 50u);
  // The common 50 is 2 (Ethernet) + 16 (RoCE) + 32 (iWARP). Function 2 adds 8 for FCoE and
  // function 4 adds 4 for iSCSI, so each storage protocol is offered on its own function.
  EXPECT_EQ(cfg.func[2].capabilities, 58u);
  EXPECT_EQ(cfg.func[4].capabilities, 54u);
  EXPECT_EQ(cfg.func[6].capabilities, 50u);
  NUXX_NIC_PART_CFG old{};
  old.version = 4;
  ASSERT_EQ(GetNUXXNicPartCfg(rec_, &old), VYKMAPI_OK);
  EXPECT_EQ(old.func[0].mac, 0u) << "versions before 5 have no function details";
  EXPECT_EQ(old.sriov_enabled, 0u);
}

TEST_F(PartitionTest, CapabilityRulesByBoardAndPortCount) {
  CurrentDescription quad = Partitioned();
  const auto& board = product::kQuadPortSkuBoards[0];
  char subsystem[16];
  std::snprintf(subsystem, sizeof subsystem, "0x%04x", board.subsystem_id);
  quad.subsystem = subsystem;
  // Only function 9 has a capability byte of its own; the other functions get theirs from the
  // rules for four ports.
  quad.cfg = R"({"mf_mode": 3, "port_mode": 4, "capabilities": 31, "functions": [{"function": 9, "capabilities": 12}]})";
  quad.ports = 4;
  quad.functions_per_port = 1;
  StartPartitioned(quad);
  NUXX_NIC_PART_CFG cfg = Read();
  // Functions 4 and 5 add FCoE (8) and function 8 adds iSCSI (4), while the zeros are functions
  // that are offered nothing. Function 9 follows its byte 12 = 4 + 8: iSCSI gives 4, RDMA on a
  // device with both kinds gives 16 + 32, and Ethernet is missing because bit 1 is not set.
  const std::uint32_t expected[16] = {50, 50, 0, 0, 50 | 8, 50 | 8, 0, 0, 50 | 4, 16 | 32 | 4, 0, 0, 50, 50, 0, 0};
  for (int f = 0; f < 16; ++f) EXPECT_EQ(cfg.func[f].capabilities, expected[f]) << "function " << f;

  // A non-zero byte is taken as it is: Ethernet, FCoE, iSCSI, and RDMA as the device offers it.
  struct Case {
    std::uint32_t byte, device, caps;
  } cases[] = {{1, 0, 2}, {2, 0, 8}, {4, 0, 4}, {8, 8, 16}, {8, 16, 32}, {8, 0, 0}, {15, 31, 62}};
  // Only the RDMA bit depends on the device: byte 8 gives 16, 32 or 0 for device values 8, 16 and
  // 0, whereas byte 1 gives Ethernet even with device value 0. All bits together, 15 with 31, make
  // 2 + 8 + 4 + 16 + 32 = 62.
  for (const Case& c : cases) EXPECT_EQ(GetAdjustedFuncCap(rec_, 3, c.byte, c.device), c.caps) << c.byte;
  // GoogleTest calls TearDown once more when the test body ends, so the fixture's version has to
  // bear a second call with no start in between.
  TearDown();

  // Wkb: iWARP only on its iWARP boards; Lkp: nothing from the port rules.
  struct Board {
    const char* device;
    std::uint32_t subsystem;
    std::uint32_t function4;
  } boards[] = {{"0x1634", 0x0111, 2 | 16 | 4}, {"0x1634", product::kWkbIwarpSubsystemIds[0], 2 | 16 | 32 | 4}, {"0x8170", 0x0121, 0}};
  for (const Board& b : boards) {
    CurrentDescription described = Partitioned(b.device);
    std::snprintf(subsystem, sizeof subsystem, "0x%04x", b.subsystem);
    described.subsystem = subsystem;
    StartPartitioned(described);
    // The capability byte is 0, so the answer comes from the board rules, and device value 31
    // offers both kinds of RDMA. What differs between the two Wkb boards is thus the subsystem
    // alone: 22 without iWARP, 54 with it.
    EXPECT_EQ(GetAdjustedFuncCap(rec_, 4, 0, 31), b.function4) << b.device << " " << b.subsystem;
    TearDown();
  }
}

TEST_F(PartitionTest, UnknownVersionsAndModes) {
  StartPartitioned();
  // The values just outside the accepted range: version 8 is read throughout these tests and 9 is
  // unknown.
  for (std::uint32_t version : {0u, 9u}) {
    NUXX_NIC_PART_CFG cfg{};
    cfg.version = version;
    EXPECT_EQ(GetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_UNSUPPORTED_VERSION) << version;
    // Cleared so that NothingStored speaks of the set call alone and not of the start or the read
    // before it.
    sim::Journal().Clear();
    EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_UNSUPPORTED_VERSION) << version;
    EXPECT_TRUE(NothingStored());
  }
  TearDown();
  CurrentDescription described = Partitioned();
  // A mode with no counterpart in mode_flags, which knows single function, partitions and Tkmo.
  // The read refuses it rather than reporting a mode that is not set.
  described.cfg = R"({"mf_mode": 6})";
  StartPartitioned(described);
  NUXX_NIC_PART_CFG cfg{};
  cfg.version = 8;
  EXPECT_EQ(GetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_NOT_SUPPORTED_NIC);
}

// On Wkb the image's function areas belong to other functions (two engines); the test image's
// bandwidths then do not add up per port.
void NoMinimums(NUXX_NIC_PART_CFG& c) {
  // Zeroes hidden functions as well. A port whose minimums are all 0 passes the bandwidth check,
  // so the VF count is what decides the Wkb cases.
  for (NUXX_FUNC_PART_CFG& f : c.func) f.min_bw = 0;
}

TEST_F(PartitionTest, RefusalsStoreNothing) {
  // Limits are paired with their accepted neighbours, so a rule that became too strict fails here
  // too. Status 5 is an invalid parameter, 36 an unsupported adapter, 201 stored with a reboot
  // needed. On Lka a path takes 96 + 96 = 192 VFs but not 96 + 104 = 200; on Wkb 64 + 64 = 128 is
  // already too many. Minimums of 30 + 30 + 30 + 25 = 115 on one port are refused, while 25 + 25 +
  // 50 + 0 = 100 passes.
  struct Case {
    const char* what;
    const char* device;
    void (*change)(NUXX_NIC_PART_CFG&);
    std::uint32_t status;
  } cases[] = {
      {"Wkb 128 VFs", "0x1634", [](NUXX_NIC_PART_CFG& c) { NoMinimums(c); c.func[1].pf_allocation = 128; }, 5},
      {"Wkb 120 VFs", "0x1634", [](NUXX_NIC_PART_CFG& c) { NoMinimums(c); c.func[1].pf_allocation = 120; }, 201},
      {"12 VFs: not a multiple of 8", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 12; }, 5},
      {"Lka 120 VFs", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 120; }, 201},
      {"Lka 192 VFs do not fit the seven-bit field", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 192; }, 5},
      {"Lka 200 VFs", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 200; }, 5},
      {"Lka path of 96 + 104 VFs", "0x8070",
       [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 96; c.func[3].pf_allocation = 104; }, 5},
      {"Lka path of 96 + 96 VFs", "0x8070",
       [](NUXX_NIC_PART_CFG& c) { c.func[1].pf_allocation = 96; c.func[3].pf_allocation = 96; }, 201},
      {"Wkb path of 64 + 64 VFs", "0x1634",
       [](NUXX_NIC_PART_CFG& c) { NoMinimums(c); c.func[0].pf_allocation = 64; c.func[6].pf_allocation = 64; }, 5},
      {"VFs on an iSCSI function", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[4].pf_allocation = 8; }, 5},
      {"iSCSI and FCoE on one function", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[5].flags = 0x0D; }, 5},
      {"flow control 5", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.port[1].flow_control = 5; }, 5},
      {"minimum bandwidth 101", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].min_bw = 101; }, 5},
      {"maximum bandwidth 101", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.func[1].max_bw = 101; }, 5},
      {"port 0 minimum 30 + 30 + 30 + 25", "0x8070",
       [](NUXX_NIC_PART_CFG& c) { c.func[0].min_bw = c.func[2].min_bw = c.func[4].min_bw = 30; }, 5},
      // Bandwidths alone change at run time: 0.
      {"port 0 minimum 25 + 25 + 50 + 0", "0x8070",
       [](NUXX_NIC_PART_CFG& c) { c.func[4].min_bw = 50; c.func[6].min_bw = 0; }, 0},
      {"all minimums 0", "0x8070", NoMinimums, 0},
      {"Tkmo on another board", "0x8070", [](NUXX_NIC_PART_CFG& c) { c.mode_flags = 4; }, 36},
  };
  // Every case starts its own adapter, because the accepted ones change the image and would shift
  // the starting point of the next.
  for (const Case& c : cases) {
    StartPartitioned(Partitioned(c.device));
    NUXX_NIC_PART_CFG cfg = Read();
    c.change(cfg);
    sim::Journal().Clear();
    const std::vector<std::uint8_t> before = FlashCfg("lka");
    EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), c.status) << c.what;
    // A refusal is checked twice, by the requests sent and by the bytes of the image. Accepted
    // cases skip this, since they do store.
    if (c.status == VYKMAPI_INVALID_PARAMETER || c.status == VYKMAPI_NOT_SUPPORTED_NIC) {
      EXPECT_TRUE(NothingStored()) << c.what;
      EXPECT_EQ(FlashCfg("lka"), before) << c.what;
    }
    TearDown();
  }
}

TEST_F(PartitionTest, VfsAreRefusedWithThisPhyConfiguration) {
  CurrentDescription described = Partitioned("0x8070", R"([{"port": 0, "flow_control": 1}, {"port": 1, "phy_cfg": "0x000c0000"}])");
  StartPartitioned(described);
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.func[3].pf_allocation = 8;  // port 1
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_INVALID_PARAMETER);
  // Taken back because the call checks the whole record: VFs left on port 1 would have the second
  // write refused as well.
  cfg.func[3].pf_allocation = 0;
  cfg.func[2].pf_allocation = 8;  // port 0 (function 2 is FCoE: move it to Ethernet)
  cfg.func[2].flags = 0x03;
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
}

TEST_F(PartitionTest, WrittenSettingsReadBackAfterTheWriteNotBeforeAReboot) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.func[1].mac = 0x0000EEDDCCBBAA02u;
  cfg.func[1].port_wwn = 0x2001000e1ea00005u;
  cfg.func[1].pf_allocation = 16;
  cfg.func[1].flags = 0x03 | 0x20;  // iWARP: the per-function RDMA of partition mode
  cfg.port[1].flow_control = 2;
  // With 0x08 the port asks for RoCE, which does not survive in partition mode. The read takes the
  // port's RDMA from function 1 instead, whose 0x20 above is iWARP, so 0x0D goes in and 0x15 comes
  // back.
  cfg.port[1].port_flags = 0x05 | 0x08;
  cfg.sriov_enabled = 0;
  const std::vector<std::uint8_t> live_before = StateImage("lka", "live_cfg1.bin");
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  // The read already shows the new settings although the chip still runs the old ones: it reports
  // what is stored, not what is in force.
  NUXX_NIC_PART_CFG back = Read();
  EXPECT_EQ(back.func[1].mac, 0x0000EEDDCCBBAA02u & 0xFFFFFFFFFFFFu);
  EXPECT_EQ(back.func[1].port_wwn, 0x2001000e1ea00005u);
  EXPECT_EQ(back.func[1].pf_allocation, 16u);
  EXPECT_EQ(back.func[1].flags, 0x23);
  EXPECT_EQ(back.port[1].flow_control, 2u);
  // RoCE is no NVM port flag; iWARP shows from the port's base function (1).
  EXPECT_EQ(back.port[1].port_flags, 0x05u | 0x10u);
  EXPECT_EQ(back.sriov_enabled, 0u);
  EXPECT_EQ(StateImage("lka", "live_cfg1.bin"), live_before) << "the chip runs on until a reboot";
}

TEST_F(PartitionTest, HiddenFunctionsKeepTheirOtherSettings) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.func[5].flags = 0;
  // Function 7 takes over the 25 that function 5 gives up, so port 1 still adds up to 25 + 25 + 0
  // + 50 = 100.
  cfg.func[7].min_bw = 50;
  cfg.func[5].min_bw = 0;
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const std::vector<std::uint8_t> nvm = FlashCfg("lka");
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncHidden, FunctionArea(5)), 1u);
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncMinBw, FunctionArea(5)), 0u);
  // Hiding a function sets only its hidden mark here; the maximum of 100 stays for the day it is
  // shown again.
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncMaxBw, FunctionArea(5)), 100u);
  NUXX_NIC_PART_CFG back = Read();
  EXPECT_EQ(back.func[5].flags, 0);
  EXPECT_EQ(back.func[5].pf_allocation, 0u);
}

TEST_F(PartitionTest, StorageAskedWhereTheFunctionCannot) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  // A protocol missing from the function's capabilities does not refuse the call. The function is
  // stored with personality 0 instead, so a caller learns of it only by reading back: 54 has no 8
  // for FCoE, and 58 has no 4 for iSCSI.
  cfg.func[4].flags = 0x09;  // FCoE on function 4 (iSCSI only: 54)
  cfg.func[2].flags = 0x05;  // iSCSI on function 2 (FCoE only: 58)
  cfg.func[1].flags = 0x03 | 0x80;  // the storage modifier
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const std::vector<std::uint8_t> nvm = FlashCfg("lka");
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncPersonality, FunctionArea(4)), 0u) << "no FCoE on function 4";
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncPersonality, FunctionArea(2)), 0u) << "no iSCSI on function 2";
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncPersonality, FunctionArea(1)), 1u);
}

TEST_F(PartitionTest, BandwidthOnlyChangesApplyToTheRunningFunctions) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.func[2].min_bw = 0;
  cfg.func[2].max_bw = 80;
  // Balances function 2's drop to 0, so port 0 stays at 50 + 0 + 25 + 25 = 100.
  cfg.func[0].min_bw = 50;
  // The answer is 0 only because nothing but bandwidths changed and both running drivers accepted
  // them; otherwise it would be 201.
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_OK);
  // The driver of function 2 (vmnic12) and of function 0 took the new bandwidths (0 goes as 1).
  std::vector<std::pair<std::uint64_t, std::vector<std::uint32_t>>> told;
  for (const sim::JournalEntry& e : sim::Journal().Entries()) {
    if (e.callback == 17 && e.params.size() == 2 && WordAt(e.params[0], 0) == 5) {
      told.push_back({e.instance, {WordAt(e.params[1], 4), WordAt(e.params[1], 8)}});
    }
  }
  ASSERT_EQ(told.size(), 2u);
  // The drivers are told in function order, not in the order the record was changed: function 0
  // first, then function 2 with its minimum of 0 sent as 1.
  EXPECT_EQ(told[0].second, (std::vector<std::uint32_t>{50, 100}));
  EXPECT_EQ(told[1].second, (std::vector<std::uint32_t>{1, 80}));
  EXPECT_NE(told[0].first, told[1].first);
  EXPECT_EQ(Cfg1Get(FlashCfg("lka").data(), kFuncMaxBw, FunctionArea(2)), 80u) << "stored too";
  NativeBandwidth bw{};
  ASSERT_EQ(vyk_native_get_npar_bw("vmnic12", &bw), 0u);
  EXPECT_EQ(bw.maximum, 80u);

  // A function without a running driver (9), or a driver that refuses: 201, stored all the same.
  cfg.func[9].max_bw = 60;
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(Cfg1Get(FlashCfg("lka").data(), kFuncMaxBw, FunctionArea(9)), 60u);
  TearDown();
  // The fault hits vmnic13, the driver of function 3, whose maximum is the one changed below.
  StartPartitioned(Partitioned(), R"({"on": "vmnic13", "request": "bandwidth.write", "driver_status": 1})");
  cfg = Read();
  cfg.func[3].max_bw = 70;
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
}

TEST_F(PartitionTest, ModeChangesNeedAReboot) {
  StartPartitioned();
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.mode_flags = 0;
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  std::vector<std::uint8_t> nvm = FlashCfg("lka");
  EXPECT_EQ(Cfg1Get(nvm.data(), kCfgMfMode), 1u);
  // Single function: each port's base function carries the port's RDMA flags.
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncRdma, FunctionArea(0)), 0u);
  NUXX_NIC_PART_CFG single = Read();
  EXPECT_EQ(single.mode_flags, 0u);
  // RoCE (0x08) and iWARP (0x10) asked for on port 1 become 1 + 2 = 3 in the RDMA field of
  // function 1, the base function of that port.
  single.port[1].port_flags = 0x08 | 0x10;
  // Drops RoCE from function 6, which has no effect in this mode: its RDMA field keeps the 1 it
  // started with.
  single.func[6].flags = 0x03;
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &single), VYKMAPI_REBOOT_REQUIRED);
  nvm = FlashCfg("lka");
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncRdma, FunctionArea(1)), 3u);
  EXPECT_EQ(Cfg1Get(nvm.data(), kFuncRdma, FunctionArea(6)), 1u) << "not a base function: kept";

  // Partitions with RDMA per function switched off clear it on every function.
  single.mode_flags = 1 | 2;
  single.func[6].flags = 0x13;
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &single), VYKMAPI_REBOOT_REQUIRED);
  nvm = FlashCfg("lka");
  EXPECT_EQ(Cfg1Get(nvm.data(), kCfgMfMode), 3u);
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Cfg1Get(nvm.data(), kFuncRdma, FunctionArea(i)), 0u) << i;

  // Nothing changed at all: stored again, 0.
  NUXX_NIC_PART_CFG same = Read();
  sim::Journal().Clear();
  // The mode written above still waits for a reboot, yet the answer is 0: the status tells of this
  // write alone.
  EXPECT_EQ(SetNUXXNicPartCfg(rec_, &same), VYKMAPI_OK);
  EXPECT_FALSE(NvmRequests().empty());
}

TEST_F(PartitionTest, TkmoOnItsBoards) {
  const product::AdapterModelEntry* tkmo = nullptr;
  for (const product::AdapterModelEntry& e : product::TkmoBoardTable) {
    // Takes the first Lka entry, as the table also serves boards for which the adapter simulated
    // here would be the wrong family.
    if (tkmo == nullptr && (e.flags & product::kFamilyLka) != 0) tkmo = &e;
  }
  ASSERT_NE(tkmo, nullptr);
  CurrentDescription described = Partitioned();
  char id[16];
  std::snprintf(id, sizeof id, "0x%04x", tkmo->device_id);
  described.device = id;
  std::snprintf(id, sizeof id, "0x%04x", tkmo->subsystem_id);
  described.subsystem = id;
  StartPartitioned(described);
  NUXX_NIC_PART_CFG cfg = Read();
  cfg.mode_flags = 4;
  ASSERT_EQ(SetNUXXNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  // Mode flag 4 is stored as mode 7, next to 1 for single function and 3 for partitions.
  EXPECT_EQ(Cfg1Get(FlashCfg("lka").data(), kCfgMfMode), 7u);
  EXPECT_EQ(Read().mode_flags, 4u);
}

TEST_F(PartitionTest, WritersRefuseWhatTheChipCannotTellThem) {
  struct Case {
    const char* what;
    std::string live;   // the chip's live NVM_CFG1 keys
    std::string faults;
    std::uint32_t status;
  } cases[] = {
      {"removed-option sequence 5", R"("removed_option_seq": 5)", "", 8},
      {"removed-option sequence 4", R"("removed_option_seq": 4)", "", 201},
      {"live NVM_CFG1 unreadable", "", R"({"on": "lka", "request": "command.3", "address": "0xe28000", "driver_status": 1})", 98},
      // The public area's first word, which no writer asks for: they write as on a healthy chip.
      {"public area's first word unreadable", R"("removed_option_seq": 4)",
       R"({"on": "lka", "request": "command.3", "address": "0xe21000", "driver_status": 1})", 201},
  };
  for (const Case& c : cases) {
    CurrentDescription described = Partitioned();
    // The running chip's settings are described apart from the flash image, so the mode and
    // capabilities are repeated here along with the key under test.
    described.current_extra = R"(, "chip": {"live_cfg1": {"mf_mode": 3, "capabilities": 31)" +
                         (c.live.empty() ? std::string() : ", " + c.live) + "}}";
    StartPartitioned(described, c.faults);
    // An empty record is enough for the refusals, because the chip's state decides them. The
    // accepted cases need a real one with a change that calls for a reboot, hence the 8 VFs on
    // function 1.
    NUXX_NIC_PART_CFG cfg{};
    cfg.version = 8;
    if (c.status == VYKMAPI_REBOOT_REQUIRED) {
      cfg = Read();
      cfg.func[1].pf_allocation = 8;
    }
    sim::Journal().Clear();
    EXPECT_EQ(SetNUXXNicPartCfg(rec_, &cfg), c.status) << c.what;
    // Function 0 already has SR-IOV on and 8 VFs, and the accepted cases still answer 201: unlike
    // the partition write, this routine asks for a reboot even when the values stay the same.
    EXPECT_EQ(SetNUXXSRIOVforSF(rec_, 1, 8), c.status) << c.what;
    if (c.status != VYKMAPI_REBOOT_REQUIRED) {
      EXPECT_TRUE(NothingStored()) << c.what;
    }
    // Readers go on.
    std::uint32_t enabled = 9, vfs = 9;
    EXPECT_EQ(GetSRIOVforSFNUXX(rec_, &enabled, &vfs), VYKMAPI_OK) << c.what;
    TearDown();
  }
}

TEST_F(PartitionTest, SriovInTheImage) {
  CurrentDescription described = Partitioned();
  StartPartitioned(described);
  AdapterRecord* f1 = Rec(described.Interface(1));
  // 9 matches none of the expected results, so an output the call leaves unwritten is noticed.
  std::uint32_t enabled = 9, vfs = 9;
  ASSERT_EQ(GetSRIOVforSFNUXX(f1, &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(vfs, 0u);
  EXPECT_EQ(SetNUXXSRIOVforSF(f1, 0, 128), VYKMAPI_INVALID_PARAMETER);
  // 127 is the most this call takes. The multiple of 8 that the partition record demands does not
  // apply here.
  EXPECT_EQ(SetNUXXSRIOVforSF(f1, 0, 127), VYKMAPI_REBOOT_REQUIRED);
  ASSERT_EQ(GetSRIOVforSFNUXX(f1, &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 0u);
  // The count is stored even while SR-IOV is switched off.
  EXPECT_EQ(vfs, 127u);
  // Through the entries: diagnostic mode is taken for the call.
  const std::uint32_t h = H(described.Interface(0).c_str());
  EXPECT_EQ(VykmapiSetSRIOVforSF(h, 1, 24), VYKMAPI_REBOOT_REQUIRED);
  ASSERT_EQ(VykmapiGetSRIOVforSF(h, &enabled, &vfs), VYKMAPI_OK);
  // The switch belongs to the whole adapter and the count to one function: function 1 turned it
  // off above, and this call through function 0 turned it on again.
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(vfs, 24u);
  TearDown();

  // A function whose NVM index would lie beyond the sixteen (device 2, function 1: 17).
  described.pci_device = 2;
  StartPartitioned(described);
  f1 = Rec(described.Interface(1));
  EXPECT_EQ(GetSRIOVforSFNUXX(f1, &enabled, &vfs), VYKMAPI_INVALID_PARAMETER);
  sim::Journal().Clear();
  EXPECT_EQ(SetNUXXSRIOVforSF(f1, 1, 8), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(NothingStored());
}

TEST_F(PartitionTest, LkpSriovThroughTheDriversOptions) {
  CurrentDescription described = Partitioned("0x8170");
  // Option 74 holds the VF count and exists for entity 1 only, which is function 1; option 70 is
  // the switch for the adapter.
  described.current_extra = R"(, "options": [{"id": 74, "entity": 1, "length": 1, "value": 0}, {"id": 70, "length": 1, "value": 0}])";
  StartPartitioned(described);
  AdapterRecord* f1 = Rec(described.Interface(1));
  EXPECT_EQ(SetLKPSRIOVforSF(f1, 1, 128), VYKMAPI_INVALID_PARAMETER);
  // The limit is checked before the driver is asked anything.
  EXPECT_TRUE(OptionRequests().empty());
  EXPECT_EQ(SetLKPSRIOVforSF(f1, 1, 16), VYKMAPI_REBOOT_REQUIRED);
  // The count goes first and the switch second, so SR-IOV is not turned on for a count the driver
  // has refused.
  EXPECT_EQ(OptionRequests(), (std::vector<OptionRequest>{{37, 74, 1, 0x1E, 16, 0}, {37, 70, 0, 0x1E, 1, 0}}));
  // The driver keeps them.
  std::uint32_t value = 0;
  ASSERT_EQ(vyk_native_get_nvm_cfg_option(described.Interface(1).c_str(), 74, 0x1E, 1, 0, &value), 0u);
  EXPECT_EQ(value, 16u);
  sim::Journal().Clear();
  EXPECT_EQ(SetLKPSRIOVforSF(Rec(described.Interface(2)), 1, 8), 5u) << "no option 74 for function 2: the driver refuses";
  // The refused option 74 is the one request; option 70 is not sent after it.
  EXPECT_EQ(OptionRequests().size(), 1u);
}

}  // namespace
}  // namespace skelder::testing
