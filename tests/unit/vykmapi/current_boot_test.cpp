// Pre-boot settings of current-family adapters: the boot agent in NVM_CFG1 and through the Lkp
// edition's options, the storage-function reference, the DCBX mode of each way, and the iSCSI and
// FCoE boot blocks.

#include <algorithm>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "current_lkp_options.h"
#include "vykmapi/current/boot_config.h"
#include "vykmapi/current/dcbx_nvm_mode.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_config.h"

namespace skelder::testing {
namespace {

// Port 0's boot agent word: option ROM, strap type 2, banner time-out 5, hot key, banner,
// link speed code 3, retry count 6; port 0 boots at management-firmware speed code 3 with
// pre-boot Wake-on-LAN; function 0 boots FCoE (NVM code 4) on VLAN 100, function 1 has the
// unknown NVM code 1.
constexpr std::uint32_t kBootWord = 0xC601AD;
const std::string kBootCfg = R"({"words": {"600": ")" + std::to_string(kBootWord) + R"("},
    "ports": [{"port": 0, "mfw_speed": 3, "boot_wol": 1}],
    "functions": [{"function": 0, "boot_protocol": 4, "vlan": 100, "vlan_enabled": 1},
                  {"function": 1, "boot_protocol": 1}]})";

CurrentDescription BootAdapter(const std::string& device = "0x8070") {
  CurrentDescription s;
  s.device = device;
  s.cfg = kBootCfg;
  s.flash_extra = R"(, "images": [{"type": 10, "cfg": )" + kBootCfg +
                  R"(}, {"type": 29, "size": 64, "fill": 17}, {"type": 31, "size": 128, "fill": 34}])";
  return s;
}

class BootTest : public CurrentTest {
 protected:
  void StartBoot(const CurrentDescription& described = BootAdapter(), const std::string& faults = "") {
    described_ = described;
    Start(described, faults);
    rec_ = Rec(described.Interface(0));
  }
  // The storage-function reference of function `fn` on the record's segment and bus (+ `bus_offset`).
  std::uint32_t Reference(std::uint32_t fn, std::uint32_t bus_offset = 0) const {
    return (rec_->pci_domain << 16) | ((rec_->pci_bus + bus_offset) << 8) | (rec_->pci_device << 3) | fn;
  }
  std::vector<std::uint8_t> Cfg() const { return FlashCfg(described_.name); }
  static bool NothingStored() { return NvmRequests().empty(); }

  CurrentDescription described_;
  AdapterRecord* rec_ = nullptr;
};

ZOT_PARAMS Params(std::uint32_t fill = 77) {
  ZOT_PARAMS p{};
  p.version = 3;
  for (std::uint32_t* w = &p.option_rom_enabled; w <= &p.boot_retry_count; ++w) *w = fill;
  return p;
}

TEST_F(BootTest, ReadsTheBootAgentFromTheImage) {
  StartBoot();
  ZOT_PARAMS p = Params();
  ASSERT_EQ(GetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  EXPECT_EQ(p.option_rom_enabled, 1u);
  EXPECT_EQ(p.boot_strap_type, 2u);
  EXPECT_EQ(p.banner_timeout, 5u);
  EXPECT_EQ(p.hot_key, 1u);
  EXPECT_EQ(p.banner_enabled, 1u);
  EXPECT_EQ(p.boot_retry_count, 6u);
  EXPECT_EQ(p.link_speed, 9u) << "management-firmware code 3";
  EXPECT_EQ(p.preboot_wol, 1u);
  EXPECT_EQ(p.boot_protocol, 5u) << "FCoE from NVM code 4";
  EXPECT_EQ(p.vlan_id, 100u);
  EXPECT_EQ(p.vlan_enabled, 1u);
  // The storage function 1 named: its protocol (NVM code 1 leaves the caller's) and VLAN.
  p = Params();
  p.prevent_fcoe = Reference(1);
  ASSERT_EQ(GetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  EXPECT_EQ(p.boot_protocol, 77u);
  EXPECT_EQ(p.vlan_id, 0u);
  EXPECT_EQ(p.option_rom_enabled, 1u) << "the port's settings are the record's";
}

TEST_F(BootTest, WritesTheBootAgentIntoTheImage) {
  StartBoot();
  ZOT_PARAMS p = Params(0);
  p.option_rom_enabled = 1;
  p.boot_protocol = 4;  // iSCSI: NVM code 3
  p.boot_strap_type = 1;
  p.banner_timeout = 9;
  p.link_speed = 13;  // NVM code 7
  p.boot_retry_count = 3;
  p.vlan_id = 0x123;
  p.vlan_enabled = 1;
  p.preboot_wol = 0;
  ASSERT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  const std::vector<std::uint8_t> cfg = Cfg();
  EXPECT_EQ(WordAt(cfg, 600), 0x1u | (1u << 1) | (9u << 3) | (7u << 17) | (3u << 21));
  EXPECT_EQ(WordAt(cfg, 584) & 0x78F, 0x387u) << "driver and management-firmware speed";
  EXPECT_EQ(WordAt(cfg, 1184) & 0x78F, 0u) << "port 1 keeps its speed";
  EXPECT_EQ(WordAt(cfg, 576) & 2, 0u);
  EXPECT_EQ(WordAt(cfg, 2980) & 7, 3u);
  EXPECT_EQ(WordAt(cfg, 3004) & 0x1FFFF, 0x10123u);
  ZOT_PARAMS back = Params();
  ASSERT_EQ(GetNUXXZotCfg(rec_, &back), VYKMAPI_OK);
  EXPECT_EQ(back.boot_protocol, 4u);
  EXPECT_EQ(back.link_speed, 13u);
  EXPECT_EQ(back.boot_retry_count, 3u);
}

TEST_F(BootTest, StorageFunctionReferences) {
  StartBoot();
  // On another bus: refused, nothing written.
  ZOT_PARAMS p = Params(0);
  p.boot_protocol = 1;
  p.prevent_fcoe = Reference(1, 1);
  EXPECT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(GetNUXXZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(NothingStored());
  // Another function: its boot protocol alone.
  const std::vector<std::uint8_t> before = Cfg();
  p.prevent_fcoe = Reference(1);
  p.boot_protocol = 0;  // none: NVM code 7
  ASSERT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  std::vector<std::uint8_t> after = Cfg();
  EXPECT_EQ(WordAt(after, 3060) & 7, 7u);
  after[3060] = before[3060];
  EXPECT_EQ(after, before) << "nothing else changed";
  // The record's own function named: a full write.
  p = Params(0);
  p.prevent_fcoe = Reference(rec_->function_no);
  p.boot_protocol = 1;
  ASSERT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  after = Cfg();
  EXPECT_EQ(WordAt(after, 600), 0u);
  EXPECT_EQ(WordAt(after, 2980) & 7, 0u);
  // A function beyond the sixteen NVM functions: refused.
  p.prevent_fcoe = Reference(0) | (2u << 3);
  EXPECT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(GetNUXXZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
}

TEST_F(BootTest, UnknownCodesAreRefusedBeforeAnythingIsWritten) {
  StartBoot();
  struct Case {
    std::uint32_t protocol, speed;
  } cases[] = {{2, 0}, {6, 0}, {1, 7}, {1, 14}};
  for (const Case& c : cases) {
    ZOT_PARAMS p = Params(0);
    p.boot_protocol = c.protocol;
    p.link_speed = c.speed;
    EXPECT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER) << c.protocol << " " << c.speed;
  }
  EXPECT_TRUE(NothingStored());
}

TEST_F(BootTest, TheTwoEngineEditionSetsEveryPortsSpeed) {
  StartBoot(BootAdapter("0x1634"));
  ZOT_PARAMS p = Params(0);
  p.boot_protocol = 1;
  p.link_speed = 8;  // NVM code 2
  ASSERT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_OK);
  const std::vector<std::uint8_t> cfg = Cfg();
  for (std::uint32_t port = 0; port < 2; ++port) {
    EXPECT_EQ((WordAt(cfg, 600 + 600 * port) >> 17) & 0xF, 2u) << port;
    EXPECT_EQ(WordAt(cfg, 584 + 600 * port) & 0x78F, 0x102u) << port;
  }
}

TEST_F(BootTest, WritersRefuseWhatTheChipCannotTellThem) {
  StartBoot(BootAdapter(), R"({"on": "lka", "request": "command.3", "address": "0xe28000", "driver_status": 1})");
  ZOT_PARAMS p = Params(0);
  p.boot_protocol = 1;
  EXPECT_EQ(SetNUXXZotCfg(rec_, &p), VYKMAPI_READ_REGISTER_FAILED);
  DcbNvramCfg dcb{1, 2};
  EXPECT_EQ(SetNUXXDDcbNvramCfg(rec_, &dcb), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_TRUE(NothingStored());
}

TEST_F(BootTest, DcbxModeInTheImage) {
  StartBoot();
  for (std::uint32_t mode = 0; mode <= 3; ++mode) {
    DcbNvramCfg set{1, mode};
    EXPECT_EQ(SetNUXXDDcbNvramCfg(rec_, &set), VYKMAPI_REBOOT_REQUIRED);
    DcbNvramCfg got{1, 99};
    ASSERT_EQ(GetNUXXDDcbNvramCfg(rec_, &got), VYKMAPI_OK);
    EXPECT_EQ(got.mode, mode);
    EXPECT_EQ((WordAt(Cfg(), 0) >> 16) & 0xF, mode);
  }
  sim::Journal().Clear();
  DcbNvramCfg bad{1, 4};
  EXPECT_EQ(SetNUXXDDcbNvramCfg(rec_, &bad), VYKMAPI_INVALID_PARAMETER);
  bad = {2, 1};
  EXPECT_EQ(SetNUXXDDcbNvramCfg(rec_, &bad), VYKMAPI_UNSUPPORTED_VERSION);
  EXPECT_EQ(GetNUXXDDcbNvramCfg(rec_, &bad), VYKMAPI_UNSUPPORTED_VERSION);
  EXPECT_TRUE(NothingStored());
  TearDown();
  CurrentDescription described = BootAdapter();
  described.flash_extra = R"(, "images": [{"type": 10, "cfg": {"dcbx_mode": 5}}])";
  StartBoot(described);
  DcbNvramCfg got{1, 99};
  EXPECT_EQ(GetNUXXDDcbNvramCfg(rec_, &got), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(got.mode, 99u);
}

TEST_F(BootTest, StorageBootBlocks) {
  StartBoot();
  std::uint32_t length = 0;
  ASSERT_EQ(GetNUXXIscsiCfg(rec_, nullptr, &length), VYKMAPI_OK);
  EXPECT_EQ(length, 64u);
  std::vector<std::uint8_t> block(64, 0);
  length = 63;
  EXPECT_EQ(GetNUXXIscsiCfg(rec_, block.data(), &length), VYKMAPI_BUFSHORT);
  length = 64;
  ASSERT_EQ(GetNUXXIscsiCfg(rec_, block.data(), &length), VYKMAPI_OK);
  EXPECT_EQ(block, std::vector<std::uint8_t>(64, 17));
  // A write takes the block without the image's last four bytes.
  EXPECT_EQ(SetNUXXIscsiCfg(rec_, block.data(), 64), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(NothingStored());
  std::vector<std::uint8_t> fresh(60, 0x5C);
  ASSERT_EQ(SetNUXXIscsiCfg(rec_, fresh.data(), 60), VYKMAPI_OK);
  length = 64;
  ASSERT_EQ(GetNUXXIscsiCfg(rec_, block.data(), &length), VYKMAPI_OK);
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 60), fresh);
  EXPECT_NE(std::vector<std::uint8_t>(block.begin() + 60, block.end()), std::vector<std::uint8_t>(4, 0x5C))
      << "completed by the store";

  ASSERT_EQ(GetNUXXFcoeCfg(rec_, nullptr, &length), VYKMAPI_OK);
  EXPECT_EQ(length, 128u);
  std::vector<std::uint8_t> fcoe(124, 0x33);
  EXPECT_EQ(SetNUXXFcoeCfg(rec_, fcoe.data(), 128), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(SetNUXXFcoeCfg(rec_, fcoe.data(), 124), VYKMAPI_OK);
  TearDown();
  CurrentDescription described = BootAdapter();
  described.flash_extra = "";
  StartBoot(described);
  EXPECT_EQ(GetNUXXIscsiCfg(rec_, nullptr, &length), VYKMAPI_READCONFIG) << "no such image";
  EXPECT_EQ(SetNUXXFcoeCfg(rec_, fcoe.data(), 124), VYKMAPI_READCONFIG);
}

// The Lkp edition's boot agent through options: port settings by port, the rest by function.
class LkpBootTest : public BootTest {
 protected:
  void StartLkp(const std::vector<LkpOption>& overrides = {}, const std::string& faults = "") {
    CurrentDescription described = BootAdapter("0x8170");
    described.current_extra = R"(, "options": )" + LkpOptionsJson(overrides);
    StartBoot(described, faults);
  }
};

TEST_F(LkpBootTest, ReadsTheOptionsInOneTransaction) {
  StartLkp({{59, 1, 1}, {63, 1, 1}, {61, 1, 4}, {62, 1, 1}, {31, 1, 5}, {23, 1, 1}, {69, 1, 3}, {132, 1, 42},
            {133, 1, 1}});
  AdapterRecord* f1 = Rec(described_.Interface(1));
  ZOT_PARAMS p = Params();
  ASSERT_EQ(GetLKAPrimeZotCfg(f1, &p), VYKMAPI_OK);
  EXPECT_EQ(p.option_rom_enabled, 1u);
  EXPECT_EQ(p.banner_enabled, 1u);
  EXPECT_EQ(p.banner_timeout, 4u);
  EXPECT_EQ(p.hot_key, 1u);
  EXPECT_EQ(p.link_speed, 11u) << "code 5";
  EXPECT_EQ(p.preboot_wol, 1u);
  EXPECT_EQ(p.boot_protocol, 4u) << "iSCSI from code 3";
  EXPECT_EQ(p.vlan_id, 42u);
  EXPECT_EQ(p.vlan_enabled, 1u);
  EXPECT_EQ(p.boot_retry_count, 77u) << "no option holds it: left as the caller set it";
  EXPECT_EQ(p.boot_strap_type, 77u);
  const std::vector<OptionRequest> r = OptionRequests();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], (OptionRequest{36, 9, 0, 0x02, 0, 0}));
  EXPECT_EQ(r[1], (OptionRequest{36, 59, 0, 0x10, 0, 0}));
  std::size_t reads = 0, closing = 0;
  for (const OptionRequest& q : r) {
    reads += q.command == 36 && q.flags != 0x18 && q.id != 252 && !(q.id == 9 && q.flags == 0x08) ? 1 : 0;
    closing += q.command == 36 && q.id == 9 && q.flags == 0x18 ? 1 : 0;
  }
  EXPECT_EQ(reads, 1u + 7 * 4 + 4 * 16);
  EXPECT_EQ(closing, 1u);
  // The extended speeds of port 1 are read (and only logged).
  EXPECT_NE(std::find(r.begin(), r.end(), OptionRequest{36, 252, 1, 0x12, 0, 0}), r.end());
}

TEST_F(LkpBootTest, StorageReferencesOnTheOptionPath) {
  StartLkp({{69, 1, 4}});
  ZOT_PARAMS p = Params();
  p.prevent_fcoe = Reference(1, 1);
  EXPECT_EQ(GetLKAPrimeZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(OptionRequests().empty());
  p = Params();
  p.prevent_fcoe = Reference(1);
  ASSERT_EQ(GetLKAPrimeZotCfg(rec_, &p), VYKMAPI_OK);
  EXPECT_EQ(p.boot_protocol, 5u) << "function 1's code 4";
  sim::Journal().Clear();
  p.boot_protocol = 1;
  ASSERT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_OK);
  EXPECT_EQ(OptionRequests(), (std::vector<OptionRequest>{{37, 69, 1, 0x1E, 0, 0}})) << "a storage-only write";
}

TEST_F(LkpBootTest, WritesInTheOptionOrder) {
  StartLkp();
  ZOT_PARAMS p = Params(0);
  p.option_rom_enabled = 1;
  p.hot_key = 1;
  p.banner_enabled = 1;
  p.banner_timeout = 3;
  p.link_speed = 10;  // code 4
  p.boot_protocol = 5;  // code 4
  p.vlan_id = 7;
  p.vlan_enabled = 1;
  p.preboot_wol = 1;
  p.prevent_fcoe = Reference(rec_->function_no);  // the own function: a full write
  ASSERT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_OK);
  EXPECT_EQ(OptionRequests(), (std::vector<OptionRequest>{{37, 69, 0, 0x12, 4, 0},
                                                          {37, 59, 0, 0x10, 1, 0},
                                                          {37, 62, 0, 0x10, 1, 0},
                                                          {37, 63, 0, 0x10, 1, 0},
                                                          {37, 61, 0, 0x10, 3, 0},
                                                          {37, 31, 0, 0x10, 4, 0},
                                                          {37, 29, 0, 0x10, 4, 0},
                                                          {37, 132, 0, 0x10, 7, 0},
                                                          {37, 133, 0, 0x10, 1, 0},
                                                          {37, 23, 0, 0x1C, 1, 0}}));
  ZOT_PARAMS back = Params();
  ASSERT_EQ(GetLKAPrimeZotCfg(rec_, &back), VYKMAPI_OK);
  EXPECT_EQ(back.boot_protocol, 5u);
  EXPECT_EQ(back.link_speed, 10u);
  EXPECT_EQ(back.vlan_id, 7u);
  // Unknown codes: nothing is sent.
  sim::Journal().Clear();
  p.link_speed = 7;
  EXPECT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  p.link_speed = 0;
  p.boot_protocol = 3;
  EXPECT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(OptionRequests().empty());
}

TEST_F(LkpBootTest, TheFirstFailedWriteIsTheAnswer) {
  // The driver refuses the third write (option 62); the writes after it are still sent and the last one succeeds.
  StartLkp({}, R"({"on": "lka", "request": "command.37", "nth": 3, "driver_status": 1})");
  ZOT_PARAMS p = Params(0);
  p.boot_protocol = 1;
  EXPECT_NE(SetLKPZotCfg(rec_, &p), VYKMAPI_OK);
  const std::vector<OptionRequest> r = OptionRequests();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().id, 23);
}

TEST_F(LkpBootTest, DcbxModeIsOneGlobalOption) {
  StartLkp({{26, 0, 2}});
  AdapterRecord* f1 = Rec(described_.Interface(1));
  DcbNvramCfg got{1, 99};
  ASSERT_EQ(GetLKPDcbNvramCfg(f1, &got), VYKMAPI_OK) << "read for entity 0 from any function";
  EXPECT_EQ(got.mode, 2u);
  for (std::uint32_t mode = 0; mode <= 3; ++mode) {
    sim::Journal().Clear();
    DcbNvramCfg set{1, mode};
    EXPECT_EQ(SetLKPDcbNvramCfg(f1, &set), VYKMAPI_REBOOT_REQUIRED);
    EXPECT_EQ(OptionRequests(), (std::vector<OptionRequest>{{37, 26, 0, 0x0E, mode, 0}}));
    ASSERT_EQ(GetLKPDcbNvramCfg(f1, &got), VYKMAPI_OK);
    EXPECT_EQ(got.mode, mode);
  }
  sim::Journal().Clear();
  DcbNvramCfg bad{1, 4};
  EXPECT_EQ(SetLKPDcbNvramCfg(f1, &bad), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(SetLKPDcbNvramCfg(f1, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(OptionRequests().empty());
  bad = {2, 0};
  EXPECT_EQ(GetLKPDcbNvramCfg(f1, &bad), VYKMAPI_UNSUPPORTED_VERSION);
}

TEST_F(LkpBootTest, TheWriterRefusesWithoutTheChipsConfiguration) {
  StartLkp({}, R"({"on": "lka", "request": "command.3", "address": "0xe28000", "driver_status": 1})");
  ZOT_PARAMS p = Params(0);
  p.boot_protocol = 1;
  EXPECT_EQ(SetLKPZotCfg(rec_, &p), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_TRUE(OptionRequests().empty());
}

}  // namespace
}  // namespace skelder::testing
