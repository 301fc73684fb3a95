// The Lkp edition's partitions, SR-IOV and option reads through the driver: the bulk read's
// requests, the partition record read and written as options, the run-time bandwidth change,
// the VF limits, and SR-IOV of any function.

#include <algorithm>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "current_lkp_options.h"
#include "vykmapi/current/nic_partition_options.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/nvm_config.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

// A dual-port Lkp adapter (one function a port) in partition mode: functions 0 and 1 carry the
// whole bandwidth of their ports, the others are hidden.
std::vector<LkpOption> Partitioned() {
  // Each entry is an option id, an entity and a value. An 8-byte value is written with its first
  // memory byte lowest: option 1 of function 1 lies in memory as 00 00 01 02 03 04 05 06 and is
  // read as the words 0x02010000 and 0x06050403. Option 93 of function 0 lies as 1E A0 00 04 20 00
  // 00 0E; its second word comes first in the node name, 0x2000000e1ea00004.
  std::vector<LkpOption> o = {{117, 0, 0x1F}, {70, 0, 1},  {9, 0, 3},          {30, 0, 1}, {30, 1, 2},
                              {95, 0, 100},   {95, 1, 100}, {96, 0, 100},      {96, 1, 100}, {74, 0, 8},
                              {122, 1, 1},    {1, 1, 0x0605040302010000ULL}, {93, 0, 0x0E0000200400A01EULL}};
  // Option 187 hides a function. Functions 0 and 1 get no entry, so they read 0 and stay visible.
  for (std::uint32_t f = 2; f < 16; ++f) o.push_back({187, f, 1});
  return o;
}

class LkpPartitionTest : public CurrentTest {
 protected:
  // The options text starts with a comma because it is appended to the adapter's other JSON keys.
  // A test may call this again after TearDown; rec_ is then looked up anew and must not be carried
  // over from the earlier start.
  void StartLkp(const std::vector<LkpOption>& options = Partitioned(), const std::string& faults = "") {
    described_.device = "0x8170";
    described_.current_extra = R"(, "options": )" + LkpOptionsJson(options);
    Start(described_, faults);
    rec_ = Rec(described_.Interface(0));
  }
  // The version must be set before the call, since the getter checks it: 8 is accepted and 9
  // refused. The check is an EXPECT because a fatal assertion cannot be used in a function that
  // returns a value.
  NUXX_NIC_PART_CFG Read(std::uint32_t version = 8) {
    NUXX_NIC_PART_CFG cfg{};
    cfg.version = version;
    EXPECT_EQ(GetLKPNicPartCfg(rec_, &cfg), VYKMAPI_OK);
    return cfg;
  }
  // Keeps the writes (command 37) and drops the reads (command 36), so a Read() between clearing
  // the journal and checking it does not disturb the result.
  static std::vector<OptionRequest> Writes() {
    std::vector<OptionRequest> w;
    for (const OptionRequest& r : OptionRequests()) {
      if (r.command == 37) w.push_back(r);
    }
    return w;
  }

  CurrentDescription described_;
  AdapterRecord* rec_ = nullptr;
};

TEST_F(LkpPartitionTest, TheBulkReadsRequests) {
  StartLkp();
  NicPartOptionValues v{};
  ASSERT_EQ(GetLkPNvmCfgConfig(rec_, &v), VYKMAPI_OK);
  const std::vector<OptionRequest> r = OptionRequests();
  // The count is in requests, not options: 3 + 20 + 160 = 183 options, one more request for each
  // of the 52 with two words, and the closing read make 236.
  ASSERT_EQ(r.size(), 236u) << "3 + 5 x 4 + 10 x 16 options, 52 of them two words, and the closing read";
  EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](const OptionRequest& q) { return q.command == 36; }));
  EXPECT_EQ(r[0], (OptionRequest{36, 117, 0, 0x02, 0, 0}));
  EXPECT_EQ(r[1], (OptionRequest{36, 70, 0, 0x00, 0, 0}));
  EXPECT_EQ(r[3], (OptionRequest{36, 31, 0, 0x10, 0, 0}));
  // The closing read asks for option 9 and is the request that carries 0x08; 0x02 marks the first
  // request of the walk.
  EXPECT_EQ(r.back(), (OptionRequest{36, 9, 0, 0x18, 0, 0}));
  EXPECT_EQ(v.device_capabilities, 0x1Fu);
  EXPECT_EQ(v.mf_mode, 3u);
  EXPECT_EQ(v.drvr_flow_control[1], 2u);
  EXPECT_EQ(v.mac[1][0], 0x02010000u);
  EXPECT_EQ(v.mac[1][1], 0x06050403u);
  EXPECT_EQ(v.func_hide[15], 1u);
  // A failed read ends the walk with its status.
  TearDown();
  // The fault hits the fifth option read. This walk then stops without its closing read, unlike
  // VykmapiGetNvmCFGOptions, which still sends one after a failure.
  StartLkp(Partitioned(), R"({"on": "lka", "request": "command.36", "nth": 5, "driver_status": 1})");
  EXPECT_NE(GetLkPNvmCfgConfig(rec_, &v), VYKMAPI_OK);
  const std::vector<OptionRequest> sent = OptionRequests();
  EXPECT_LE(sent.size(), 5u) << "nothing after the failed read";
  EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const OptionRequest& q) { return q.flags == 0x18; }));
}

TEST_F(LkpPartitionTest, ReadsThePartitionRecord) {
  StartLkp();
  const NUXX_NIC_PART_CFG cfg = Read();
  EXPECT_EQ(cfg.device_caps, 0x1Fu);
  EXPECT_EQ(cfg.mode_flags & 1u, 1u);
  EXPECT_EQ(cfg.sriov_enabled, 1u);
  EXPECT_EQ(cfg.func[0].pf_allocation, 8u);
  EXPECT_EQ(cfg.func[0].min_bw, 100);
  EXPECT_EQ(cfg.func[0].flags, 0x03) << "enabled Ethernet";
  EXPECT_EQ(cfg.func[2].flags, 0) << "hidden";
  EXPECT_EQ(cfg.func[0].node_wwn, 0x2000000e1ea00004ULL);
  std::uint64_t mac = 0;
  nvm_mac_to_u64(&mac, 0x02010000u, 0x06050403u);
  EXPECT_EQ(cfg.func[1].mac, mac);
  // The record numbers flow control differently from NVM: NVM 1 becomes 0, NVM 2 stays 2, and
  // record value 3 is written as NVM 6.
  EXPECT_EQ(cfg.port[0].flow_control, 0) << "auto-negotiated";
  EXPECT_EQ(cfg.port[1].flow_control, 2) << "receive pause";
  EXPECT_EQ(cfg.port[1].port_flags, 1u);
  TearDown();
  std::vector<LkpOption> o = Partitioned();
  // LkpOptionsJson lets the last entry for an id and entity win, so this replaces the mode 3 set
  // by Partitioned(). Mode 5 is refused.
  o.push_back({9, 0, 5});
  StartLkp(o);
  NUXX_NIC_PART_CFG bad{};
  bad.version = 8;
  EXPECT_EQ(GetLKPNicPartCfg(rec_, &bad), VYKMAPI_NOT_SUPPORTED_NIC);
  bad.version = 9;
  EXPECT_EQ(GetLKPNicPartCfg(rec_, &bad), VYKMAPI_UNSUPPORTED_VERSION);
}

TEST_F(LkpPartitionTest, AMaximumBandwidthChangeAppliesAtOnce) {
  StartLkp();
  NUXX_NIC_PART_CFG cfg = Read();
  sim::Journal().Clear();
  // Only the maximum changes. The minimum stays at 100, because the minimums of a port must add up
  // to 100.
  cfg.func[1].max_bw = 60;
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_OK);
  // A lone write is both first and last of its transaction: 0x12 for the first and 0x1C for the
  // last combine to 0x1E.
  EXPECT_EQ(Writes(), (std::vector<OptionRequest>{{37, 96, 1, 0x1E, 60, 0}})) << "one option";
  NativeBandwidth bw{};
  ASSERT_EQ(vyk_native_get_npar_bw(described_.Interface(1).c_str(), &bw), 0u);
  EXPECT_EQ(bw.maximum, 60u) << "the running function took it";
  EXPECT_EQ(Read().func[1].max_bw, 60);
  // The same record again changes nothing.
  sim::Journal().Clear();
  // The writer compares the record with what is stored and sends only differences, so an unchanged
  // record gives success with no write.
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_OK);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LkpPartitionTest, OtherChangesNeedAReboot) {
  StartLkp();
  NUXX_NIC_PART_CFG cfg = Read();
  sim::Journal().Clear();
  cfg.port[0].flow_control = 3;  // both pauses: NVM 6
  cfg.func[0].max_bw = 90;
  // The bandwidth change alone would apply at once; the flow control change in the same record
  // makes the whole call ask for a reboot.
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(Writes(), (std::vector<OptionRequest>{{37, 30, 0, 0x12, 6, 0}, {37, 96, 0, 0x1C, 90, 0}}));
  // Single-function mode: the mode option.
  cfg = Read();
  // Clearing bit 0 of the mode flags turns option 9 from 3 into 1.
  cfg.mode_flags &= ~1u;
  sim::Journal().Clear();
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(Writes(), (std::vector<OptionRequest>{{37, 9, 0, 0x1E, 1, 0}}));
}

TEST_F(LkpPartitionTest, VfAllocationsAndRefusals) {
  StartLkp();
  struct Case {
    const char* what;
    std::uint32_t function, vfs;
    std::uint32_t status;
  } cases[] = {
      {"above 240", 0, 248, VYKMAPI_INVALID_PARAMETER},
      {"not a multiple of 8", 0, 12, VYKMAPI_INVALID_PARAMETER},
      {"240 on one path", 0, 240, VYKMAPI_REBOOT_REQUIRED},
  };
  // The order counts: the accepted last case leaves function 0 at 240, which the checks after the
  // loop build on. 248 is a multiple of 8 and 12 is below 240, so each refused case breaks one
  // rule only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NUXX_NIC_PART_CFG cfg = Read();
    sim::Journal().Clear();
    cfg.func[c.function].pf_allocation = c.vfs;
    EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), c.status);
    if (c.status == VYKMAPI_INVALID_PARAMETER) {
      EXPECT_TRUE(Writes().empty());
    }
  }
  EXPECT_EQ(Read().func[0].pf_allocation, 240u);
  // The sum of a path above 240.
  NUXX_NIC_PART_CFG cfg = Read();
  // Function 2 shares function 0's path, and its VFs count although it is hidden: 240 + 8 = 248 is
  // over the limit.
  cfg.func[2].pf_allocation = 8;
  sim::Journal().Clear();
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_INVALID_PARAMETER);
  // Bandwidths of a port that do not add up to 100, and both storage protocols.
  cfg = Read();
  // Function 0 is the only one on port 0 with a minimum, so the port's sum drops to 50.
  cfg.func[0].min_bw = 50;
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_INVALID_PARAMETER);
  cfg = Read();
  cfg.func[1].flags = 0x0D;
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_INVALID_PARAMETER);
  cfg = Read();
  cfg.port[1].flow_control = 5;
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_INVALID_PARAMETER);
  // Covers all four refusals since the last clearing of the journal.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LkpPartitionTest, TheWriterRefusesWithoutTheChipsConfiguration) {
  // The fault leaves the partition read working, as Read() itself expects success, and stops only
  // the setter. The change below is one that otherwise succeeds with a single write.
  StartLkp(Partitioned(), R"({"on": "lka", "request": "command.3", "address": "0xe28000", "driver_status": 1})");
  NUXX_NIC_PART_CFG cfg = Read();
  sim::Journal().Clear();
  cfg.func[1].max_bw = 60;
  EXPECT_EQ(SetLKPNicPartCfg(rec_, &cfg), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LkpPartitionTest, SriovOfAnyFunction) {
  StartLkp({{70, 0, 1}, {74, 1, 24}});
  // 9 is no valid answer, so it shows whether the call wrote the value at all.
  std::uint32_t enabled = 9, vfs = 0;
  ASSERT_EQ(GetSRIOVforSFLKP(Rec(described_.Interface(1)), &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 1u) << "the global option, read for entity 0";
  EXPECT_EQ(vfs, 24u);
  const std::vector<OptionRequest> sent = OptionRequests();
  EXPECT_NE(std::find(sent.begin(), sent.end(), OptionRequest{36, 70, 0, 0x12, 0, 0}), sent.end());
  // What SR-IOV's setter writes reads back.
  ASSERT_EQ(SetLKPSRIOVforSF(Rec(described_.Interface(1)), 0, 16), VYKMAPI_REBOOT_REQUIRED);
  ASSERT_EQ(GetSRIOVforSFLKP(Rec(described_.Interface(1)), &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(vfs, 16u);
  TearDown();
  StartLkp({{70, 0, 2}});
  enabled = 9;
  ASSERT_EQ(GetSRIOVforSFLKP(rec_, &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 9u) << "value 2 leaves it";
  // The NVM function is counted across PCI devices, eight to each: device 2, function 0 is 2 x 8 +
  // 0 = 16, while option entities end at 15. rec_ points at the adapter's record itself, so the
  // device number is put back afterwards.
  rec_->pci_device = 2;  // function 16: no NVM function
  EXPECT_EQ(GetSRIOVforSFLKP(rec_, &enabled, &vfs), VYKMAPI_INVALID_PARAMETER);
  rec_->pci_device = 0;
}

}  // namespace
}  // namespace skelder::testing
