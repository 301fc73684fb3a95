// The second gigabit family: firmware versions from the NVRAM directory, the permanent and
// iSCSI MAC addresses, the link words and capability bits, the iSCSI configuration image and
// the boot-agent settings.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "legacy_fixture.h"
#include "vykmapi/entries/perm_mac_readers.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/core/perm_mac.h"

namespace skelder::testing {
namespace {

class KwadTest : public LegacyTest {};

std::string Text(const char* field) { return std::string(field, strnlen(field, kFwVersionTextSize)); }

// Every image type of the record at its own place, with its own version text.
struct Typed {
  std::uint32_t type;
  const char* text;
  char (KWAD_FW_INFO::*field)[kFwVersionTextSize];
  std::uint32_t from_version;
};
const Typed kTyped[] = {
    {kwad::kBc2, "BC2 7.2.9", &KWAD_FW_INFO::bc2_ver, 1},
    {kwad::kZot, "ZOT 1.0.4", &KWAD_FW_INFO::zot_ver, 1},
    {kwad::kL2Rxp, "RXP 2.3.0", &KWAD_FW_INFO::l2_rxp_ver, 1},
    {kwad::kTvw, "TVW 4.4.4", &KWAD_FW_INFO::tvw_ver, 2},
    {kwad::kIpmiCfg, "IPMICFG 1", &KWAD_FW_INFO::ipmi_cfg_ver, 2},
    {kwad::kIpmiInit, "IPMIINIT 2", &KWAD_FW_INFO::ipmi_init_ver, 2},
    {kwad::kIpmiServ, "IPMISERV 3", &KWAD_FW_INFO::ipmi_serv_ver, 2},
    {kwad::kIscsiB, "iSCSI 9.9.1", &KWAD_FW_INFO::iscsi_b_ver, 2},
    {kwad::kIsbCprg, "CPRG 1.1", &KWAD_FW_INFO::isb_cprg_ver, 2},
    {kwad::kNcsiCmn, "NCSI 1.0.12ab", &KWAD_FW_INFO::ncsi_cmn_ver, 3},  // 12 of 13 characters
    {kwad::kNcsiXlib, "XLIB 5.0", &KWAD_FW_INFO::ncsi_xlib_ver, 3},
    {kwad::kIsbCfg, "CFG 1", &KWAD_FW_INFO::isb_cfg_ver, 4},
    {kwad::kIsbCfg2, "CFG2 1", &KWAD_FW_INFO::isb_cfg2_ver, 4},
    {kwad::kWyc, "WYC 3.1.4", &KWAD_FW_INFO::wyc_ver, 8},
};

std::vector<std::uint8_t> EveryImage() {
  kwad::Builder b(0x3000);
  b.BootCode(8, 0x1000).Put(0x1000, Versioned("bc 7.2.1"));
  std::uint32_t at = 0x1100;
  for (const Typed& t : kTyped) {
    b.Image(t.type, at, Versioned(t.text));
    at += 0x40;
  }
  std::vector<std::uint8_t> vpd(256);
  for (std::size_t i = 0; i < vpd.size(); ++i) vpd[i] = static_cast<std::uint8_t>(i);
  b.Vpd(vpd);
  b.BackupMac({0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7});
  return b.Build();
}

TEST_F(KwadTest, FirmwareVersionsByRecordVersion) {
  StartLegacy(EveryImage());
  for (std::uint32_t version = 1; version <= 9; ++version) {
    KWAD_FW_INFO info;
    std::memset(&info, 0xAB, sizeof info);
    info.version = version;
    AdapterRecord rec = Copy("vmnic1");
    ASSERT_EQ(GetKwadFwInfo(&rec, &info), VYKMAPI_OK) << version;
    EXPECT_EQ(Text(info.bc_ver), "bc 7.2.1");
    EXPECT_EQ(info.bc_ver[15], 0);
    for (const Typed& t : kTyped) {
      const char* field = info.*t.field;
      if (version >= t.from_version) {
        EXPECT_EQ(Text(field), std::string(t.text).substr(0, 12)) << version << " " << t.text;
        EXPECT_EQ(field[15], 0);
      } else {
        EXPECT_EQ(static_cast<std::uint8_t>(field[0]), 0xAB) << version << " " << t.text << ": untouched";
      }
    }
    EXPECT_EQ(info.vpd[0], version >= 4 ? 3 : 0xAB) << version;  // each word byte-reversed
    EXPECT_EQ(info.vpd[3], version >= 4 ? 0 : 0xAB);
    EXPECT_EQ(info.ext_vpd_present, version >= 5 ? 0u : 0xABABABABu);
    EXPECT_EQ(info.cleared_v7, version >= 7 ? 0u : 0xABABABABu);
    EXPECT_EQ(info.cleared_v8, version >= 8 ? 0u : 0xABABABABu);
    EXPECT_EQ(info.backup_mac[7], version >= 9 ? 0xB7 : 0xAB) << version;
    EXPECT_EQ(info.reserved488[0], 0xAB);
  }
  for (std::uint32_t version : {0u, 10u}) {
    KWAD_FW_INFO info{};
    info.version = version;
    AdapterRecord rec = Copy("vmnic1");
    EXPECT_EQ(GetKwadFwInfo(&rec, &info), VYKMAPI_UNSUPPORTED_VERSION) << version;
  }
  // Through the public entry, which takes diagnostic mode for the call.
  KWAD_FW_INFO info{};
  info.version = 9;
  EXPECT_EQ(VykmapiGetKwadFwInfo(H("vmnic1"), &info), VYKMAPI_OK);
  EXPECT_EQ(Text(info.wyc_ver), "WYC 3.1.4");
  EXPECT_FALSE(Held("vmnic1"));
  EXPECT_EQ(VykmapiGetKwadFwInfo(H("vmnic0"), &info), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwadTest, TheDirectoryScan) {
  kwad::Builder b(0x2000);
  b.Image(kwad::kZot, 0x400, Versioned("first"));
  b.Image(kwad::kZot, 0x440, Versioned("second"));
  b.Entry(5, 0, kwad::kBc2, 0x480);  // no length: empty, whatever the type
  b.Put(0x480, Versioned("empty"));
  StartLegacy(b.Build());
  KWAD_FW_INFO info{};
  info.version = 1;
  std::memcpy(info.bc2_ver, "caller", 7);
  AdapterRecord rec = Copy("vmnic1");
  ASSERT_EQ(GetKwadFwInfo(&rec, &info), VYKMAPI_OK);
  EXPECT_EQ(Text(info.zot_ver), "second");
  EXPECT_EQ(Text(info.bc2_ver), "caller");
  EXPECT_EQ(Text(info.bc_ver), "") << "no boot code";
}

TEST_F(KwadTest, DamagedNvram) {
  std::vector<std::uint8_t> bad_magic = KwadImage().Build();
  bad_magic[1] = 0;
  std::vector<std::uint8_t> bad_boot = KwadImage().Build();
  bad_boot[0x10] ^= 1;
  std::vector<std::uint8_t> bad_dir = KwadImage().Build();
  bad_dir[0x20] ^= 1;
  std::vector<std::uint8_t> bad_feature = KwadImage().Build();
  bad_feature[0x250] ^= 1;
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* image;
    std::uint32_t fw_info;
    std::uint32_t zot;
  } cases[] = {
      {"magic", &bad_magic, VYKMAPI_EEPROM_CORRUPTED, VYKMAPI_EEPROM_CORRUPTED},
      {"bootstrap CRC", &bad_boot, VYKMAPI_EEPROM_CORRUPTED, VYKMAPI_EEPROM_CORRUPTED},
      {"directory CRC", &bad_dir, VYKMAPI_EEPROM_CORRUPTED, VYKMAPI_EEPROM_CORRUPTED},
      {"feature CRC", &bad_feature, VYKMAPI_OK, VYKMAPI_EEPROM_CORRUPTED},
  };
  for (const Case& c : cases) {
    StartLegacy(*c.image);
    AdapterRecord rec = Copy("vmnic1");
    KWAD_FW_INFO info{};
    info.version = 2;
    EXPECT_EQ(GetKwadFwInfo(&rec, &info), c.fw_info) << c.name;
    ZOT_PARAMS zot{};
    zot.version = 3;
    EXPECT_EQ(GetKwadZotCfg(&rec, &zot), c.zot) << c.name;
    EXPECT_EQ(SetKwadZotCfg(&rec, &zot), c.zot) << c.name;
    std::uint32_t length = 0;
    EXPECT_EQ(GetKwadIscsiCfg(&rec, nullptr, &length), c.fw_info) << c.name;
    VykmapiUninitialize();
  }
}

TEST_F(KwadTest, PermanentAndIscsiMacFromTheDriverWithTheNvramFallback) {
  for (bool driver_fails : {false, true}) {
    StartLegacy(KwadImage().Build(),
                driver_fails ? R"({"on": "kwad", "request": "ethtool.GPERMADDR", "errno": "EIO"})" : "");
    struct Case {
      const char* interface;
      kwad::Mac nvram_mac;
      kwad::Mac iscsi_mac;
    } cases[] = {{"vmnic1", kNvramMac0, kIscsiMac0}, {"vmnic5", kNvramMac1, kIscsiMac1}};
    for (const Case& c : cases) {
      AdapterRecord rec = Copy(c.interface);
      std::memset(rec.info.permanent_mac_addr, 0, sizeof rec.info.permanent_mac_addr);
      std::memset(rec.iscsi_mac_addr, 0, sizeof rec.iscsi_mac_addr);
      ASSERT_EQ(GetPwf2PermMacAddr(&rec), VYKMAPI_OK) << c.interface;
      const std::string expected = driver_fails ? MacDigits(c.nvram_mac) : MacDigits(TestMac(4, rec.function_no));
      EXPECT_EQ(std::string(rec.info.permanent_mac_addr), expected) << c.interface << " " << driver_fails;
      EXPECT_EQ(0, std::memcmp(rec.iscsi_mac_addr + 2, c.iscsi_mac.data(), 6)) << c.interface;
    }
    VykmapiUninitialize();
  }
  std::vector<std::uint8_t> bad = KwadImage().Build();
  bad[0] = 0;
  StartLegacy(bad);
  AdapterRecord rec = Copy("vmnic1");
  EXPECT_EQ(GetPwf2PermMacAddr(&rec), VYKMAPI_EEPROM_CORRUPTED);
  EXPECT_EQ(GetPermMacAddr(&rec), VYKMAPI_EEPROM_CORRUPTED) << "the family's reader";
  AdapterRecord ten_gig = Copy("vmnic0");
  EXPECT_EQ(GetPwf2PermMacAddr(&ten_gig), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwadTest, TheSharedMemoryRegisterIsNeverAskedOfPwf2) {
  StartLegacy(KwadImage().Build(), "", R"(, "registers": {"0x40c": "0x40000000"})");
  AdapterRecord rec = Copy("vmnic1");
  rec.supported_flag = 0x1C0 | 0x2000;
  rec.chip_rev_id = (0x163Du << 16) | 8;  // Kwaf, stepping 8
  EXPECT_EQ(ReadKwadVbdDrvInfo(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.supported_flag & 0x1C0, 0x1C0u) << "bits 8..6 as they were";
  EXPECT_EQ(rec.supported_flag & 0x2000, 0u) << "register 0x40C bit 30 set";
  EXPECT_NE(rec.supported_flag & 0x40000000, 0u) << "Kwaf stepping 8";
  EXPECT_EQ(rec.pcie_link_width, 0u);
  for (const sim::NodeEntry& e : Requests("private.3")) EXPECT_NE(e.offset, 0x160000u);
  std::uint32_t base = 0;
  EXPECT_EQ(GetKwadShareMemBaseAddr(&rec, &base), VYKMAPI_READ_REGISTER_FAILED);

  AdapterRecord kwae = Copy("vmnic5");
  kwae.chip_rev_id = 0x163Bu << 16;
  EXPECT_EQ(VaxaGetPLORNicInfo(nullptr, &kwae), VYKMAPI_OK);
  EXPECT_EQ(kwae.function_id, 1u);
  EXPECT_EQ(kwae.supported_flag & 0x40000000, 0u);
  EXPECT_EQ(ReadKwadVbdDrvInfo(&kwae), VYKMAPI_OK);
  EXPECT_EQ(kwae.pcie_link_width, 5u);
  EXPECT_EQ(kwae.pcie_link_speed, 25u);
}

TEST_F(KwadTest, TheSharedMemoryFlagsWhereTheDriverGivesThem) {
  StartLegacy(KwadImage().Build(), "",
              R"(, "registers": {"0x160000": "0x53530000", "0x160008": "0x170000", "0x1701c8": "0xa000"})");
  AdapterRecord rec = Copy("vmnic5");  // function 1
  std::snprintf(rec.driver_name, sizeof rec.driver_name, "pwf2x");
  rec.supported_flag = 0;
  ASSERT_EQ(ReadKwadVbdDrvInfo(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.supported_flag & 0x1C0, 5u << 6) << "bits 15..13 of the flags word";
  EXPECT_NE(rec.supported_flag & 0x2000, 0u);
}

TEST_F(KwadTest, TheIscsiBlockInTwoCalls) {
  StartLegacy();
  for (const char* name : {"vmnic1", "vmnic5"}) {
    const std::uint32_t size = std::string(name) == "vmnic1" ? 40 : 24;
    AdapterRecord rec = Copy(name);
    std::uint32_t length = 0;
    ASSERT_EQ(GetKwadIscsiCfg(&rec, nullptr, &length), VYKMAPI_OK) << name;
    EXPECT_EQ(length, size);
    std::vector<std::uint8_t> buffer(size + 4, 0xEE);
    length = size - 1;
    EXPECT_EQ(GetKwadIscsiCfg(&rec, buffer.data(), &length), VYKMAPI_BUFSHORT);
    EXPECT_EQ(length, size - 1) << "the length stays";
    length = size + 4;
    ASSERT_EQ(GetKwadIscsiCfg(&rec, buffer.data(), &length), VYKMAPI_OK);
    EXPECT_EQ(length, size);
    const std::vector<std::uint8_t> counting = CountingBytes(size);
    EXPECT_TRUE(std::equal(counting.begin(), counting.end(), buffer.begin()));
    EXPECT_EQ(buffer[size], 0xEE);

    std::vector<std::uint8_t> mine(size, 0x3C);
    EXPECT_EQ(SetKwadIscsiCfg(&rec, mine.data(), size + 1), VYKMAPI_INVALID_PARAMETER);
    ASSERT_EQ(SetKwadIscsiCfg(&rec, mine.data(), size), VYKMAPI_OK);
    length = size;
    ASSERT_EQ(GetKwadIscsiCfg(&rec, buffer.data(), &length), VYKMAPI_OK);
    EXPECT_TRUE(std::equal(mine.begin(), mine.end(), buffer.begin()));
    std::uint8_t image[kwad::kFeatureEnd + 4];
    EXPECT_EQ(BKwadRdTestNVRAM(&rec, image), VYKMAPI_OK) << "directory and blocks untouched";
  }
  // Through the public entries.
  std::uint32_t length = 0;
  EXPECT_EQ(VykmapiGetIscsiCfg(H("vmnic1"), nullptr, &length), VYKMAPI_OK);
  EXPECT_EQ(length, 40u);

  StartLegacy(kwad::Builder().Build());
  AdapterRecord rec = Copy("vmnic1");
  length = 7;
  EXPECT_EQ(GetKwadIscsiCfg(&rec, nullptr, &length), VYKMAPI_NOT_FOUND);
  EXPECT_EQ(length, 0u);
  std::uint8_t data[4] = {};
  EXPECT_EQ(SetKwadIscsiCfg(&rec, data, 4), VYKMAPI_NOT_FOUND);
}

ZOT_PARAMS Zot(std::uint32_t boot, std::uint32_t speed, std::uint32_t vlan_id, std::uint32_t vlan) {
  ZOT_PARAMS p{};
  p.version = 3;
  p.option_rom_enabled = 1;
  p.boot_protocol = boot;
  p.boot_strap_type = 2;
  p.banner_enabled = 1;
  p.banner_timeout = 9;
  p.hot_key = 1;
  p.link_speed = speed;
  p.preboot_wol = 0;
  p.vlan_enabled = vlan;
  p.vlan_id = vlan_id;
  p.boot_retry_count = 5;
  return p;
}

TEST_F(KwadTest, BootAgentSettingsRoundTrip) {
  // Bits of the port blocks that the settings do not name stay as they were.
  StartLegacy(KwadImage().PortWord(0, 0, 0x80000001).PortWord(0, 2, 0x80000400).PortWord(1, 2, 0x00001000).Build());
  struct Case {
    ZOT_PARAMS set;
    std::uint32_t boot;
    std::uint32_t speed;
  } cases[] = {
      {Zot(0, 1, 100, 1), 0, 1}, {Zot(1, 6, 4095, 0), 1, 6}, {Zot(2, 3, 0, 1), 2, 3},
      {Zot(3, 4, 17, 1), 3, 4},  {Zot(4, 5, 18, 0), 4, 5},   {Zot(7, 7, 0x1FFFF, 1), 1, 0},
  };
  for (const char* name : {"vmnic1", "vmnic5"}) {
    for (const Case& c : cases) {
      AdapterRecord rec = Copy(name);
      rec.media_type = 1;  // twisted pair: every link speed
      ZOT_PARAMS set = c.set;
      ASSERT_EQ(SetKwadZotCfg(&rec, &set), VYKMAPI_OK) << name << " " << c.set.boot_protocol;
      ZOT_PARAMS got{};
      got.version = 1;
      got.prevent_fcoe = 0x77;
      ASSERT_EQ(GetKwadZotCfg(&rec, &got), VYKMAPI_OK);
      EXPECT_EQ(got.boot_protocol, c.boot) << name << " " << c.set.boot_protocol;
      EXPECT_EQ(got.link_speed, c.speed) << name << " " << c.set.link_speed;
      EXPECT_EQ(got.vlan_id, c.set.vlan_id & 0xFFFF);
      EXPECT_EQ(got.vlan_enabled, c.set.vlan_enabled);
      EXPECT_EQ(got.option_rom_enabled, 1u);
      EXPECT_EQ(got.preboot_wol, 0u);
      EXPECT_EQ(got.boot_strap_type, 2u);
      EXPECT_EQ(got.banner_enabled, 1u);
      EXPECT_EQ(got.banner_timeout, 9u);
      EXPECT_EQ(got.hot_key, 1u);
      EXPECT_EQ(got.boot_retry_count, 5u);
      EXPECT_EQ(got.prevent_fcoe, 0x77u) << "not this family's";
      std::uint8_t image[kwad::kFeatureEnd + 4];
      EXPECT_EQ(BKwadRdTestNVRAM(&rec, image), VYKMAPI_OK) << "the feature CRC follows";
    }
  }
  std::uint8_t image[kwad::kFeatureEnd + 4];
  AdapterRecord rec = Copy("vmnic1");
  ASSERT_EQ(BKwadRdTestNVRAM(&rec, image), VYKMAPI_OK);
  EXPECT_EQ(image[0x214], 0x82) << "bit 31 kept, option ROM bit 25 set";
  EXPECT_EQ(image[0x214 + 3], 0x01);
  EXPECT_EQ(image[0x214 + 8] & 0x80, 0x80);
  EXPECT_EQ(image[0x214 + 10] & 0x04, 0x04) << "bit 10 kept";
  // The port block and then the CRC, nothing else.
  sim::Journal().Clear();
  ZOT_PARAMS set = Zot(1, 1, 5, 1);
  ASSERT_EQ(SetKwadZotCfg(&rec, &set), VYKMAPI_OK);
  const std::vector<sim::NodeEntry> writes = Requests("ethtool.SEEPROM");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].offset, 0x214u);
  EXPECT_EQ(writes[0].length, 116u);
  EXPECT_EQ(writes[1].offset, 0x2FCu);
  EXPECT_EQ(writes[1].length, 4u);
}

TEST_F(KwadTest, BootAgentPortsVersionsAndFibre) {
  StartLegacy();
  AdapterRecord rec = Copy("vmnic1");
  rec.function_no = 2;  // any function but 0 takes the port 1 block
  ZOT_PARAMS set = Zot(2, 3, 44, 1);
  ASSERT_EQ(SetKwadZotCfg(&rec, &set), VYKMAPI_OK);
  AdapterRecord port1 = Copy("vmnic5");
  ZOT_PARAMS got{};
  got.version = 2;
  ASSERT_EQ(GetKwadZotCfg(&port1, &got), VYKMAPI_OK);
  EXPECT_EQ(got.vlan_id, 44u);
  for (std::uint32_t version : {0u, 4u}) {
    ZOT_PARAMS p = Zot(1, 1, 1, 1);
    p.version = version;
    EXPECT_EQ(GetKwadZotCfg(&port1, &p), VYKMAPI_UNSUPPORTED_VERSION);
    EXPECT_EQ(SetKwadZotCfg(&port1, &p), VYKMAPI_UNSUPPORTED_VERSION);
  }
  AdapterRecord fibre = Copy("vmnic1");
  fibre.media_type = 4;
  for (std::uint32_t speed : {3u, 6u}) {
    ZOT_PARAMS p = Zot(1, speed, 1, 1);
    ASSERT_EQ(SetKwadZotCfg(&fibre, &p), VYKMAPI_OK);
    ZOT_PARAMS back{};
    back.version = 3;
    ASSERT_EQ(GetKwadZotCfg(&fibre, &back), VYKMAPI_OK);
    EXPECT_EQ(back.link_speed, speed == 6 ? 6u : 0u);
  }
  // Through the public entries.
  ZOT_PARAMS p = Zot(4, 2, 7, 1);
  ASSERT_EQ(VykmapiSetZOTParams(H("vmnic1"), &p), VYKMAPI_OK);
  ZOT_PARAMS back{};
  back.version = 3;
  ASSERT_EQ(VykmapiGetZOTParams(H("vmnic1"), &back), VYKMAPI_OK);
  EXPECT_EQ(back.boot_protocol, 4u);
  EXPECT_EQ(back.vlan_id, 7u);
}

TEST_F(KwadTest, AFailedBlockWriteLeavesTheCrcUnwritten) {
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic1", "request": "ethtool.SEEPROM", "errno": "EIO"})");
  AdapterRecord rec = Copy("vmnic1");
  ZOT_PARAMS p = Zot(1, 1, 1, 1);
  EXPECT_EQ(SetKwadZotCfg(&rec, &p), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_EQ(Requests("ethtool.SEEPROM").size(), 1u);
}

}  // namespace
}  // namespace skelder::testing
