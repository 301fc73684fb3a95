// Port identification of the legacy gigabit chips and their per-port configuration: the port by
// chip, the shared-EEPROM test, the management enable bit, the iSCSI configuration places and
// the boot-agent settings of the three NVRAM layouts.

#include <cstring>

#include "ruvo_fixture.h"
#include "vykmapi/gigabit/kwab_boot.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using namespace skelder::product::kwab;

class KwabPortTest : public RuvoTest {};

TEST_F(KwabPortTest, PortByChip) {
  struct Case {
    const char* name;
    std::uint32_t chip;
    std::uint32_t reg;
    std::uint32_t value;
    std::uint32_t status;
    std::uint32_t port;
  };
  const Case cases[] = {
      {"single port: no register read", kRev7Kwab, 0, 0, 0, 0},
      {"dual MAC, MAC 1", kRev5DualMac, 0xB8, 0x4, 0, 1},
      {"dual MAC, MAC 0", kRev5DualMac, 0xB8, 0x1, 0, 0},
      {"dual MAC, teamed", kRev5DualMac, 0xB8, 0x7, VYKMAPI_NOT_SUPPORTED_NIC, 0},
      {"Thornlea", kThornlea, 0x362C, 1u << 29, 0, 1},
      {"Tellbury A, port 3", kTellburyA, 0x362C, 3u << 30, 0, 3},
  };
  for (const Case& c : cases) {
    chip().log.clear();
    if (c.reg != 0) chip().registers[c.reg] = c.value;
    AdapterRecord rec = Record(c.chip);
    rec.function_id = 9;
    EXPECT_EQ(IdentifyKwabPort(&rec), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(rec.function_id, c.port) << c.name;
    }
    if (c.reg == 0) {
      EXPECT_TRUE(chip().Accesses(ruvo::Op::kRegRead).empty()) << c.name;
    }
    chip().registers.clear();
  }
  for (std::uint32_t id : {kRev5DualMac, kThornlea}) {
    chip().faults.clear();
    Fault(ruvo::Op::kRegRead, std::nullopt);
    AdapterRecord rec = Record(id);
    EXPECT_EQ(IdentifyKwabPort(&rec), VYKMAPI_READ_REGISTER_FAILED) << id;
  }
  AdapterRecord other = Record(kRev5DualMac);
  other.info.nic_type = 4;
  EXPECT_EQ(IdentifyKwabPort(&other), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwabPortTest, SharedEepromLinksTheSiblingOnce) {
  chip().nvram = LegacyImage().PortConfig(1, kCfgLom).Build();
  chip().registers[0xB8] = 0x4;  // MAC 1
  AdapterRecord rec = Record(kRev5DualMac);
  rec.eeprom_type = kNvramIsEeprom;
  rec.pci_device = 3;
  rec.function_no = 1;
  AdapterRecord sibling = Record(kRev5DualMac);
  sibling.pci_device = 3;
  sibling.function_no = 0;
  AdapterRecord stranger = Record(kRev5DualMac);
  stranger.pci_device = 4;
  stranger.function_no = 0;
  stranger.next = &sibling;
  rec.next = &stranger;
  const AdapterList saved = pelmapi.phy_list;
  pelmapi.phy_list = {&rec, &sibling};

  IsLOMDevice(&rec);
  EXPECT_EQ(rec.lom_state & 0xFF, 0xFFu);
  EXPECT_NE(rec.lom_state & kLomTested, 0u);
  EXPECT_EQ(rec.lom_peer, &sibling);
  EXPECT_EQ(sibling.lom_peer, &rec);
  EXPECT_EQ(sibling.lom_state, rec.lom_state);
  EXPECT_EQ(stranger.lom_peer, nullptr);

  // Tested once: a second call reads nothing.
  chip().log.clear();
  IsLOMDevice(&rec);
  EXPECT_TRUE(chip().log.empty());

  // A record whose first test stopped early is not tested again either.
  AdapterRecord early = Record(kRev5DualMac);
  early.eeprom_type = kNvramIsEeprom;
  Fault(ruvo::Op::kRegRead, 0xB8, 1);
  IsLOMDevice(&early);
  EXPECT_EQ(early.lom_state, kLomTested);
  IsLOMDevice(&early);
  EXPECT_EQ(early.lom_state, kLomTested);
  EXPECT_EQ(early.lom_peer, nullptr);

  // Without the bit nothing is shared.
  chip().nvram = LegacyImage().Build();
  AdapterRecord plain = Record(kRev5DualMac);
  plain.eeprom_type = kNvramIsEeprom;
  IsLOMDevice(&plain);
  EXPECT_EQ(plain.lom_state, kLomTested);
  pelmapi.phy_list = saved;
}

TEST_F(KwabPortTest, MgmtEnableStateLeavesTheCallersCopyAsItWas) {
  chip().nvram = LegacyImage().PortConfig(0, kCfgMgmtEnabled | 0x0102).PortConfig(3, kCfgMgmtEnabled).Build();
  AdapterRecord rec = Record(kRev7Kwab);
  std::uint8_t nvram[256];
  std::memcpy(nvram, chip().nvram.data(), sizeof nvram);
  std::uint32_t enable = 5;
  ASSERT_EQ(GetMgmtEnableState(&rec, nvram, &enable), 0u);
  EXPECT_EQ(enable, 1u);
  EXPECT_EQ(std::memcmp(nvram, chip().nvram.data(), sizeof nvram), 0);

  AdapterRecord tellbury = Record(kTellburyA);
  chip().registers[0x362C] = 3u << 30;
  ASSERT_EQ(GetMgmtEnableState(&tellbury, nvram, &enable), 0u);
  EXPECT_EQ(enable, 1u);
  chip().registers[0x362C] = 2u << 30;
  ASSERT_EQ(GetMgmtEnableState(&tellbury, nvram, &enable), 0u);
  EXPECT_EQ(enable, 0u);
}

TEST_F(KwabPortTest, IscsiConfigurationPlaces) {
  const Bytes cfg0(40, 0x10), cfg1(24, 0x11), cfg3(32, 0x13);
  kwab::LegacyBuilder b = LegacyImage();
  b.Image(kTypeIscsiCfg0, 0x500, cfg0).Image(kTypeIscsiCfg1, 0x600, cfg1).ExtendedDirectory(0x700);
  b.ExtendedImage(3, kTypeIscsiCfg3, 0x800, cfg3);
  chip().nvram = b.Build();
  struct Case {
    std::uint32_t chip, port_reg, status, offset, length;
  };
  const Case cases[] = {
      {kRev7Kwab, 0, 0, 0x500, 40},
      {kTellburyA, 1u << 30, 0, 0x600, 24},
      {kTellburyA, 2u << 30, 235, 0, 0},
      {kTellburyA, 3u << 30, 0, 0x800, 32},
  };
  for (const Case& c : cases) {
    chip().registers[0x362C] = c.port_reg;
    AdapterRecord rec = Record(c.chip);
    std::uint32_t offset = 0, length = 0;
    EXPECT_EQ(GetKwabIscsiCfgOffsetLen(&rec, &offset, &length), c.status) << c.port_reg;
    if (c.status == 0) {
      EXPECT_EQ(offset, c.offset) << c.port_reg;
      EXPECT_EQ(length, c.length) << c.port_reg;
    }
  }
  chip().nvram = kwab::SwSelfBootBuilder(2, 0, kMac0).Build();
  AdapterRecord rec = Record(kRev7Kwab);
  std::uint32_t offset = 0, length = 0;
  EXPECT_EQ(GetKwabIscsiCfgOffsetLen(&rec, &offset, &length), VYKMAPI_NOT_SUPPORTED_NIC);
}

ZOT_PARAMS Params(std::uint32_t boot, std::uint32_t speed) {
  ZOT_PARAMS p{};
  p.version = 2;
  p.option_rom_enabled = 1;
  p.boot_protocol = boot;
  p.boot_strap_type = 2;
  p.banner_enabled = 1;
  p.banner_timeout = 9;
  p.hot_key = 1;
  p.link_speed = speed;
  p.preboot_wol = 1;
  p.vlan_enabled = 1;
  p.vlan_id = 0x123;
  p.boot_retry_count = 4;
  return p;
}

void ExpectSame(const ZOT_PARAMS& got, const ZOT_PARAMS& want, bool option_rom, const char* name) {
  EXPECT_EQ(got.boot_protocol, want.boot_protocol) << name;
  EXPECT_EQ(got.boot_strap_type, want.boot_strap_type) << name;
  EXPECT_EQ(got.banner_enabled, want.banner_enabled) << name;
  EXPECT_EQ(got.banner_timeout, want.banner_timeout) << name;
  EXPECT_EQ(got.hot_key, want.hot_key) << name;
  EXPECT_EQ(got.link_speed, want.link_speed) << name;
  EXPECT_EQ(got.preboot_wol, want.preboot_wol) << name;
  EXPECT_EQ(got.vlan_enabled, want.vlan_enabled) << name;
  EXPECT_EQ(got.vlan_id, want.vlan_id) << name;
  EXPECT_EQ(got.boot_retry_count, 0u) << name;
  if (option_rom) {
    EXPECT_EQ(got.option_rom_enabled, want.option_rom_enabled) << name;
  }
}

TEST_F(KwabPortTest, BootAgentRoundTripsInAllThreeLayouts) {
  struct Case {
    const char* name;
    std::uint32_t chip;
    std::uint32_t port_reg;
    Bytes image;
    bool option_rom;
  };
  const Case cases[] = {
      {"legacy port 0", kRev7Kwab, 0, LegacyImage().Build(), true},
      {"legacy port 3", kTellburyA, 3u << 30, LegacyImage().Build(), true},
      {"software self-boot port 0", kRev11, 0, kwab::SwSelfBootBuilder(2, 0, kMac0).Build(), false},
      {"hardware self-boot", kRev12, 0, kwab::HwSelfBoot(kMac0, 0, 0), false},
  };
  for (const Case& c : cases) {
    chip().nvram = c.image;
    chip().registers[0x362C] = c.port_reg;
    AdapterRecord rec = Record(c.chip);
    for (std::uint32_t boot : {1u, 2u, 3u, 4u}) {
      ZOT_PARAMS set = Params(boot, 3);
      ASSERT_EQ(SetKwabZotCfg(&rec, &set), 0u) << c.name << " " << boot;
      ZOT_PARAMS got{};
      got.version = 1;
      got.option_rom_enabled = 77;
      ASSERT_EQ(GetKwabZotCfg(&rec, &got), 0u) << c.name;
      ExpectSame(got, set, c.option_rom, c.name);
      if (!c.option_rom) {
        EXPECT_EQ(got.option_rom_enabled, 77u) << c.name;
      }
    }
    ZOT_PARAMS bad = Params(1, 3);
    bad.version = 4;
    EXPECT_EQ(SetKwabZotCfg(&rec, &bad), VYKMAPI_UNSUPPORTED_VERSION) << c.name;
    EXPECT_EQ(GetKwabZotCfg(&rec, &bad), VYKMAPI_UNSUPPORTED_VERSION) << c.name;
  }
  // The legacy layout's block CRC is written with the word.
  chip().nvram = LegacyImage().Build();
  AdapterRecord rec = Record(kRev7Kwab);
  ZOT_PARAMS set = Params(2, 6);
  ASSERT_EQ(SetKwabZotCfg(&rec, &set), 0u);
  EXPECT_EQ(kwab::CheckLegacy(chip().nvram), "");
}

TEST_F(KwabPortTest, BootProtocolZeroAndFibreSpeedByLayout) {
  AdapterRecord rec = Record(kRev7Kwab);
  chip().nvram = LegacyImage().Build();
  ZOT_PARAMS none = Params(0, 3);
  ASSERT_EQ(SetKwabZotCfg(&rec, &none), 0u);
  const std::uint32_t word = Be32At(chip().nvram, PortConfigOffset(0));
  EXPECT_EQ(word & (kCfgBootProt20 | kCfgBootProt21 | kCfgBootProt27), kCfgBootProt20 | kCfgBootProt21 | kCfgBootProt27);
  ZOT_PARAMS got{};
  got.version = 1;
  ASSERT_EQ(GetKwabZotCfg(&rec, &got), 0u);
  EXPECT_EQ(got.boot_protocol, 0u);

  AdapterRecord sw = Record(kRev11);
  chip().nvram = kwab::SwSelfBootBuilder(2, 0, kMac0).Build();
  const Bytes before = chip().nvram;
  EXPECT_EQ(SetKwabZotCfg(&sw, &none), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(chip().nvram, before);
  sw.media_type = 4;
  ZOT_PARAMS fibre = Params(1, 6);
  ASSERT_EQ(SetKwabZotCfg(&sw, &fibre), 0u);
  ASSERT_EQ(GetKwabZotCfg(&sw, &got), 0u);
  EXPECT_EQ(got.link_speed, 0u);

  AdapterRecord hw = Record(kRev12);
  chip().nvram = kwab::HwSelfBoot(kMac0, 0, 0xFFFFFFFF);
  ASSERT_EQ(SetKwabZotCfg(&hw, &none), 0u);
  std::vector<std::uint8_t> image = chip().nvram;
  EXPECT_EQ((Be32At(image, 12) >> kZotBootProtShift) & 3, 0u);
}

}  // namespace
}  // namespace skelder::testing
