// The 10G firmware information: every image's version text, the fields each record version
// brings, the boot agent's ROM chain, the extended VPD image in two calls and its replacement.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/ten_gig_fw_info.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"

namespace skelder::testing {
namespace {

class TenGigFwInfoTest : public TenGigChipTest {
 protected:
  // GetTzraFwInfo of vmnic20 with an NVRAM built by `image`.
  std::uint32_t FwInfo(const std::vector<std::uint8_t>& nvram, TZRA_FW_INFO* info, const std::string& faults = "") {
    TenGigDescription two = TwoPort();
    two.nvram = nvram;
    StartTenGig({two}, faults);
    AdapterRecord rec = Copy("vmnic20");
    return GetTzraFwInfo(&rec, info);
  }
};

// A text the image's second word points at (52 bytes read from the pointer's word, each word
// byte-reversed), and the IP-mode word at 12.
std::vector<std::uint8_t> PointedText(const std::string& text, std::uint32_t pointer, std::uint32_t ip_mode = 0) {
  std::vector<std::uint8_t> image(128, 0);
  sim::images::PutBe32(image, 4, pointer);
  sim::images::PutBe32(image, 12, ip_mode);
  std::vector<std::uint8_t> t(52, 0);
  std::copy(text.begin(), text.end(), t.begin() + (pointer & 3));
  for (std::size_t i = 0; i < t.size(); i += 4) std::reverse(t.begin() + i, t.begin() + i + 4);
  std::copy(t.begin(), t.end(), image.begin() + (pointer & ~3u));
  return image;
}

std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words, std::size_t size = 0) {
  const std::vector<std::uint32_t> w(words);
  return tzra::WordImage(w, size);
}

// The VPD byte stream of the fixed block: the identifier-string tag first.
std::vector<std::uint8_t> VpdStream() {
  std::vector<std::uint8_t> v = {0x82, 0x05, 0x00, 'B', 'W', '5', '7', 'x', 0x78};
  v.resize(256);
  return v;
}

// Revision r: major (bits 12-15), minor (8-11), build (0-7).
constexpr std::uint16_t Rev(int major, int minor, int build) {
  return static_cast<std::uint16_t>(major << 12 | minor << 8 | build);
}

const sim::images::RomImage kRoms[] = {
    {.code_type = 0, .revision = Rev(7, 12, 4), .structure_revision = 3},
    {.code_type = 1, .revision = Rev(1, 2, 3)},
    {.code_type = 3, .revision = Rev(2, 0, 1), .machine = 0x014C},
    {.code_type = 3, .revision = Rev(2, 0, 2), .machine = 0x0200},
    {.code_type = 3, .revision = Rev(2, 0, 3), .machine = 0x0EBC},
    {.code_type = 3, .revision = Rev(2, 0, 4), .machine = 0x8664, .last = true},
};

// An NVRAM with an image of every type the firmware information reads.
tzra::Builder EveryImage(bool management_firmware = false, std::size_t shared_cfg_size = 84) {
  tzra::Builder b = TenGigImage(0x20000);
  b.BackupMac({1, 2, 3, 4, 5, 6, 7, 8}).Vpd(VpdStream());
  std::uint32_t at = 0x2000;
  const auto next = [&](std::size_t size) {
    const std::uint32_t here = at;
    at += static_cast<std::uint32_t>((size + 0xFF) & ~std::size_t{0xFF});
    return here;
  };
  const auto image = [&](std::uint32_t type, const std::vector<std::uint8_t>& data) {
    b.Image(type, next(data.size()), data);
  };
  const std::vector<std::uint8_t> bc1 = tzra::TextImage("BC1 7.13.20x");
  b.BootCode(next(bc1.size()), bc1);
  image(0x00000000, tzra::TextImage("BC2 7.13.21y"));
  image(0x10000000, tzra::RomChain(kRoms, 0xBEEF));
  image(0x20000000, tzra::TextImage("NCSI 2.0.9 cmn16"));
  image(0x30000000, Words({5}));
  image(0x40000000, tzra::TextImage("IPMI 4.4.4 aa"));
  image(0x50000000, Words({0x02030000}));
  image(0x60000000, tzra::TextImage("ELIB 1.1.1 bb"));
  image(0x70000000, Words({0x00030201, 1}));
  image(0x80000000, Words({0x00070605, 0}));
  image(0x90000000, Words({0x000A0908, 0}));
  image(0xA0000000, Words({0x01000D0C, 0}));
  image(0xB0000000, PointedText("iSCSI CPRG 3.3", 0x21));
  image(0xC0000000, Words({0x05060000}));
  image(0xD0000000, PointedText("iSCSI boot 7.1.0", 0x42, 0x000086DD));
  b.ExtendedDirectory(next(780));
  const auto ext = [&](std::uint32_t type, const std::vector<std::uint8_t>& data) {
    b.ExtendedImage(type, next(data.size()), data);
  };
  ext(0x10000001, Words({0x01020000}));
  ext(0x20000001, PointedText("FCoE boot 2.2.2", 0x30));
  ext(0x30000001, Words({0x03040000}));
  ext(0x40000001, PointedText("FCoE CPRG 9.9", 0x23));
  ext(0x60000001, Words({0x05060000}));
  ext(0x70000001, Words({0x07080000}));
  ext(0x80000001, Words({0x090A0000}));
  ext(0x90000001, Words({0x0B0C0000}));
  ext(0x90800003, Words({0, 0, 0, 0, 0x00030201}));
  ext(0xA0000001, Words({3, 0x11111111}));
  std::vector<std::uint8_t> shared = Words({}, shared_cfg_size < 0x50 ? 0x50 : shared_cfg_size);
  sim::images::PutBe32(shared, 0x3C, 0xC0000060);
  sim::images::PutBe32(shared, 0x40, 0xC0000064);
  sim::images::PutBe32(shared, 0x48, 0xF8010300);
  sim::images::PutBe32(shared, 0x4C, 0xF0000076);
  shared.resize(shared_cfg_size);
  ext(0xE0000003, shared);
  if (management_firmware) ext(0x30000003, tzra::TextImage("MFW 8.8.8 mm"));
  return b;
}

TZRA_FW_INFO Filled(std::uint32_t version) {
  TZRA_FW_INFO info;
  std::memset(&info, 0x5A, sizeof info);
  info.version = version;
  return info;
}

const std::string kUntouched(15, '\x5A');

TEST_F(TenGigFwInfoTest, Version11TextsForEveryImage) {
  TZRA_FW_INFO info = Filled(11);
  ASSERT_EQ(FwInfo(EveryImage().Build(), &info), VYKMAPI_OK);
  struct Text {
    const char* field;
    const char* got;
    const char* want;
  } texts[] = {
      {"bc_ver", info.bc_ver, "BC1 7.13.20x"},
      {"bc2_ver", info.bc2_ver, "BC2 7.13.21y"},
      {"zot_ver", info.zot_ver, "v7.12.4"},
      {"modules_pn_ver", info.modules_pn_ver, ""},
      {"ipmi_ver", info.ipmi_ver, "IPMI 4.4.4 a"},
      {"iscsi_b_ver", info.iscsi_b_ver, "iSCSI boot 7.1."},
      {"i_b_cprg_ver", info.i_b_cprg_ver, "iSCSI CPRG 3.3"},
      {"i_b_cfg_ver", info.i_b_cfg_ver, "v5.6"},
      {"i_b_cfg2_ver", info.i_b_cfg2_ver, "v2.3"},
      {"ncsi_elib_ver", info.ncsi_elib_ver, "ELIB 1.1.1 b"},
      {"l2t_ver", info.l2t_ver, "L2T 1.2.3 opt"},
      {"l2c_ver", info.l2c_ver, "L2C 5.6.7"},
      {"l2x_ver", info.l2x_ver, "L2X 8.9.10"},
      {"l2u_ver", info.l2u_ver, "L2U 12.13.256"},
      {"ext_phy_fw_ver", info.ext_phy_fw_ver, "2.1.7"},
      {"ncsi_cmn_ver", info.ncsi_cmn_ver, "NCSI 2.0.9 cmn1"},
      {"fcoe_b_ver", info.fcoe_b_ver, "FCoE boot 2.2.2"},
      {"feb_cprg_ver", info.feb_cprg_ver, "FCoE CPRG 9.9"},
      {"feb_cfg_ver", info.feb_cfg_ver, "v1.2"},
      {"feb_cfg2_ver", info.feb_cfg2_ver, "v3.4"},
      {"zot_desc", info.zot_desc, "PCI30 ZOT v7.12.4"},
      {"fcode_ver", info.fcode_ver, "v1.2.3"},
      {"efi_ia32_ver", info.efi_ia32_ver, "v2.0.1"},
      {"efi_ia64_ver", info.efi_ia64_ver, "v2.0.2"},
      {"efi_ebc_ver", info.efi_ebc_ver, "v2.0.3"},
      {"efi_x64_ver", info.efi_x64_ver, "v2.0.4"},
      {"i_b_cfg3_ver", info.i_b_cfg3_ver, "v9.10"},
      {"i_b_cfg4_ver", info.i_b_cfg4_ver, "v11.12"},
      {"feb_cfg3_ver", info.feb_cfg3_ver, "v5.6"},
      {"feb_cfg4_ver", info.feb_cfg4_ver, "v7.8"},
      {"wyc_ver", info.wyc_ver, "v1.2.3"},
  };
  for (const Text& t : texts) EXPECT_STREQ(t.got, t.want) << t.field;
  EXPECT_EQ(std::count(info.modules_pn_ver, info.modules_pn_ver + 16, '\0'), 16);
  EXPECT_EQ(info.ext_vpd_present, 1u);
  EXPECT_EQ(info.zot_rom_id, 0xBEEFu);
  EXPECT_EQ(info.iscsi_boot_ip_mode, 2u);
  const std::uint8_t backup[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(info.backup_mac, backup, 8), 0);
  const std::vector<std::uint8_t> vpd = VpdStream();
  EXPECT_EQ(std::memcmp(info.vpd, vpd.data(), 256), 0) << "the byte stream, tag 0x82 first";
  EXPECT_EQ(info.shared_cfg_60, 0x00000060u);
  EXPECT_EQ(info.shared_cfg_64, 0x00000064u);
  EXPECT_EQ(info.yzb_ver, 0x08010300u);
  EXPECT_EQ(info.shared_cfg_76, 0x00000076u);
}

TEST_F(TenGigFwInfoTest, EachRecordVersionFillsItsFields) {
  struct Field {
    const char* name;
    std::size_t offset;
    std::size_t size;
    std::uint32_t from;
  };
#define FIELD(f, v) Field{#f, offsetof(TZRA_FW_INFO, f), sizeof(TZRA_FW_INFO::f), v}
  const Field fields[] = {
      FIELD(bc_ver, 1),         FIELD(bc2_ver, 1),        FIELD(zot_ver, 1),        FIELD(modules_pn_ver, 1),
      FIELD(ipmi_ver, 1),       FIELD(iscsi_b_ver, 1),    FIELD(i_b_cprg_ver, 1),   FIELD(i_b_cfg_ver, 1),
      FIELD(i_b_cfg2_ver, 1),   FIELD(ncsi_elib_ver, 2),  FIELD(l2t_ver, 2),        FIELD(l2c_ver, 2),
      FIELD(l2x_ver, 2),        FIELD(l2u_ver, 2),        FIELD(vpd, 4),            FIELD(ext_phy_fw_ver, 2),
      FIELD(ncsi_cmn_ver, 2),   FIELD(fcoe_b_ver, 3),     FIELD(feb_cprg_ver, 3),   FIELD(feb_cfg_ver, 3),
      FIELD(feb_cfg2_ver, 3),   FIELD(ext_vpd_present, 3), FIELD(zot_desc, 4),      FIELD(fcode_ver, 4),
      FIELD(efi_ia32_ver, 4),   FIELD(efi_ia64_ver, 4),   FIELD(efi_ebc_ver, 4),    FIELD(efi_x64_ver, 4),
      FIELD(zot_rom_id, 8),     FIELD(i_b_cfg3_ver, 8),   FIELD(i_b_cfg4_ver, 8),   FIELD(feb_cfg3_ver, 8),
      FIELD(feb_cfg4_ver, 8),   FIELD(wyc_ver, 8),        FIELD(iscsi_boot_ip_mode, 7), FIELD(backup_mac, 9),
      FIELD(shared_cfg_60, 10), FIELD(shared_cfg_64, 10), FIELD(yzb_ver, 10),       FIELD(shared_cfg_76, 10),
  };
#undef FIELD
  const std::vector<std::uint8_t> nvram = EveryImage().Build();
  TenGigDescription two = TwoPort();
  two.nvram = nvram;
  StartTenGig({two});
  for (std::uint32_t v = 1; v <= 11; ++v) {
    TZRA_FW_INFO info = Filled(v);
    AdapterRecord rec = Copy("vmnic20");
    ASSERT_EQ(GetTzraFwInfo(&rec, &info), VYKMAPI_OK) << v;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
    for (const Field& f : fields) {
      const bool untouched = std::all_of(bytes + f.offset, bytes + f.offset + f.size, [](std::uint8_t b) { return b == 0x5A; });
      EXPECT_EQ(untouched, v < f.from) << f.name << " in version " << v;
    }
  }
  for (std::uint32_t v : {0u, 12u}) {
    TZRA_FW_INFO info = Filled(v);
    AdapterRecord rec = Copy("vmnic20");
    EXPECT_EQ(GetTzraFwInfo(&rec, &info), VYKMAPI_UNSUPPORTED_VERSION) << v;
  }
  // The NVRAM checks come first.
  TZRA_FW_INFO info = Filled(12);
  EXPECT_EQ(FwInfo(std::vector<std::uint8_t>(0x10000, 0xFF), &info), VYKMAPI_EEPROM_CORRUPTED);
}

TEST_F(TenGigFwInfoTest, ManagementFirmwareTakesTheNcsiAndBootCodeTexts) {
  TZRA_FW_INFO info = Filled(11);
  ASSERT_EQ(FwInfo(EveryImage(true).Build(), &info), VYKMAPI_OK);
  EXPECT_STREQ(info.ncsi_elib_ver, "MFW 8.8.8 mm");
  EXPECT_EQ(std::string(info.ncsi_cmn_ver, 15), kUntouched) << "left as the caller gave it";
  EXPECT_STREQ(info.bc2_ver, "BC2 7.13.21y") << "a BC2 image in the main directory comes after";
  // Without the BC2 image the management firmware's text stays.
  tzra::Builder b = EveryImage(true);
  b.Entry(0, 0, 0, 0);  // BC2 was the first primary image
  info = Filled(11);
  ASSERT_EQ(FwInfo(b.Build(), &info), VYKMAPI_OK);
  EXPECT_STREQ(info.bc2_ver, "MFW 8.8.8 mm");
}

TEST_F(TenGigFwInfoTest, AShortSharedConfigurationGivesNoBundleVersion) {
  TZRA_FW_INFO info = Filled(11);
  ASSERT_EQ(FwInfo(EveryImage(false, 80).Build(), &info), VYKMAPI_OK);
  EXPECT_EQ(info.yzb_ver, 0u);
  EXPECT_EQ(info.shared_cfg_76, 0u);
  EXPECT_EQ(info.shared_cfg_60, 0x60u);
  EXPECT_EQ(info.shared_cfg_64, 0x64u);
}

TEST_F(TenGigFwInfoTest, NoBytesOfALongerTextLeakIntoTheNext) {
  // L2T forms "L2T 1.2.3 opt" (13 characters); the next image, IPMI, copies 12 bytes without a
  // terminator.
  tzra::Builder b = TenGigImage();
  b.Image(0x70000000, 0x2000, Words({0x00030201, 1})).Image(0x40000000, 0x2100, tzra::TextImage("ABCDEFGHIJKL"));
  TZRA_FW_INFO info{};
  info.version = 11;
  ASSERT_EQ(FwInfo(b.Build(), &info), VYKMAPI_OK);
  EXPECT_STREQ(info.l2t_ver, "L2T 1.2.3 opt");
  EXPECT_STREQ(info.ipmi_ver, "ABCDEFGHIJKL");
}

TEST_F(TenGigFwInfoTest, TheBootAgentChain) {
  struct Case {
    const char* what;
    std::vector<sim::images::RomImage> roms;
    const char* zot_desc;
    const char* efi_x64;
  } cases[] = {
      {"legacy",
       {{.code_type = 0, .revision = Rev(1, 2, 3), .structure_revision = 0, .last = true}},
       "legacy ZOT v1.2.3", ""},
      {"PCI 3.0 with a CLP entry",
       {{.code_type = 0, .revision = Rev(1, 2, 3), .structure_revision = 3, .clp_entry = 0x40, .last = true}},
       "PCI30_CLP ZOT v1.2.3", ""},
      {"another PCI data revision",
       {{.code_type = 0, .revision = Rev(1, 2, 3), .structure_revision = 2, .last = true}},
       "", ""},
      {"an unknown EFI machine",
       {{.code_type = 0, .revision = Rev(1, 0, 0), .structure_revision = 0},
        {.code_type = 3, .revision = Rev(3, 3, 3), .machine = 0x1234, .last = true}},
       "legacy ZOT v1.0.0", ""},
      {"another code type is skipped",
       {{.code_type = 2, .revision = Rev(9, 9, 9)},
        {.code_type = 3, .revision = Rev(3, 3, 3), .machine = 0x8664, .last = true}},
       "", "v3.3.3"},
  };
  for (const Case& c : cases) {
    tzra::Builder b = TenGigImage();
    b.Image(0x10000000, 0x2000, tzra::RomChain(c.roms));
    TZRA_FW_INFO info{};
    info.version = 11;
    ASSERT_EQ(FwInfo(b.Build(), &info), VYKMAPI_OK) << c.what;
    EXPECT_STREQ(info.zot_desc, c.zot_desc) << c.what;
    EXPECT_STREQ(info.efi_x64_ver, c.efi_x64) << c.what;
  }
  // Without a last-image indicator (and a length of 0) the walk ends after 8 images.
  tzra::Builder b = TenGigImage();
  const sim::images::RomImage endless[] = {{.code_type = 1, .revision = Rev(1, 1, 1), .blocks = 0}};
  b.Image(0x10000000, 0x2000, tzra::RomChain(endless));
  TZRA_FW_INFO info{};
  info.version = 11;
  ASSERT_EQ(FwInfo(b.Build(), &info), VYKMAPI_OK);
  std::size_t code_type_reads = 0;
  for (const sim::NodeEntry& e : Requests("ethtool.GEEPROM")) code_type_reads += e.offset == 0x2000 + 0x1C + 0x14 ? 1 : 0;
  EXPECT_EQ(code_type_reads, 8u);
  // Record versions below 4 take the first ROM's version only.
  info = TZRA_FW_INFO{};
  info.version = 3;
  ASSERT_EQ(FwInfo(b.Build(), &info), VYKMAPI_OK);
  EXPECT_STREQ(info.zot_ver, "v1.1.1");
  EXPECT_STREQ(info.fcode_ver, "");
}

TEST_F(TenGigFwInfoTest, DamagedDirectoriesAndFailures) {
  TZRA_FW_INFO info{};
  info.version = 11;
  tzra::Builder b = EveryImage();
  b.ExtendedCount(65);
  EXPECT_EQ(FwInfo(b.Build(), &info), VYKMAPI_EEPROM_CORRUPTED) << "never walked past 64 entries";
  // The driver information the refresh asks for fails (after the requests of the library's start).
  sim::Journal().Enable(true);
  sim::Journal().Clear();
  TenGigDescription two = TwoPort();
  Restart(TenGigAdapterJson(two));
  std::size_t at_start = 0;
  for (const sim::NodeEntry& e : Requests("ethtool.GDRVINFO")) at_start += e.on == "vmnic20" ? 1 : 0;
  EXPECT_EQ(FwInfo(EveryImage().Build(), &info,
                   R"({"on": "vmnic20", "request": "ethtool.GDRVINFO", "errno": "EIO", "skip": )" +
                       std::to_string(at_start) + "}"),
            VYKMAPI_EEPROM_CORRUPTED)
      << "no driver information";
  EXPECT_EQ(FwInfo(EveryImage().Build(), &info,
                   R"({"on": "vmnic20", "request": "ethtool.GEEPROM", "errno": "EIO", "nth": 5})"),
            VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  // A native function reads through its driver.
  TenGigDescription native = Native();
  native.nvram = EveryImage().Build();
  StartTenGig({native});
  AdapterRecord rec = Copy("vmnic60");
  info = TZRA_FW_INFO{};
  info.version = 11;
  ASSERT_EQ(GetTzraFwInfo(&rec, &info), VYKMAPI_OK);
  EXPECT_STREQ(info.l2t_ver, "L2T 1.2.3 opt");
  EXPECT_TRUE(sim::Journal().NodeEntries().empty());
}

TEST_F(TenGigFwInfoTest, TheExtendedVpdInTwoCallsAndItsReplacement) {
  TenGigDescription two = TwoPort();
  const std::vector<std::uint8_t> vpd = Words({3, 0x11223344, 0x55667788});
  tzra::Builder b = TenGigImage();
  b.ExtendedDirectory(0xC28).ExtendedImage(0xA0000001, 0x2000, vpd);
  two.nvram = b.Build();
  TenGigDescription without = TwoPort();
  without.name = "tzv";
  without.bus = 78;
  without.first_interface = 30;
  StartTenGig({two, without});
  AdapterRecord rec = Copy("vmnic20");
  std::uint32_t len = 99;
  ASSERT_EQ(GetTzraExtVpd(&rec, nullptr, &len), VYKMAPI_OK);
  EXPECT_EQ(len, 12u);
  std::uint32_t buf[4] = {};
  len = 11;
  EXPECT_EQ(GetTzraExtVpd(&rec, buf, &len), VYKMAPI_BUFSHORT);
  EXPECT_EQ(len, 11u) << "left at the caller's value";
  len = 16;
  ASSERT_EQ(GetTzraExtVpd(&rec, buf, &len), VYKMAPI_OK);
  EXPECT_EQ(len, 12u);
  EXPECT_EQ(std::memcmp(buf, vpd.data(), 12), 0) << "as stored";

  const std::vector<std::uint8_t> update = Words({4, 0xAABBCCDD});
  std::uint32_t words[2];
  std::memcpy(words, update.data(), 8);
  ASSERT_EQ(SetTzraExtVpd(&rec, words, 8), VYKMAPI_OK);
  len = 16;
  ASSERT_EQ(GetTzraExtVpd(&rec, buf, &len), VYKMAPI_OK);
  EXPECT_EQ(len, 8u);
  EXPECT_EQ(std::memcmp(buf, update.data(), 8), 0);

  // An NVRAM without a VPD image cannot receive one here.
  rec = Copy("vmnic30");
  len = 7;
  EXPECT_EQ(GetTzraExtVpd(&rec, nullptr, &len), VYKMAPI_NOT_FOUND);
  EXPECT_EQ(len, 0u);
  sim::Journal().Clear();
  EXPECT_EQ(SetTzraExtVpd(&rec, words, 8), VYKMAPI_NOT_FOUND);
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
  EXPECT_EQ(GetISCSIRuntimeIP(), VYKMAPI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace skelder::testing
