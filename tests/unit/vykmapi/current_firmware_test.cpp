// Firmware information of current-family adapters: every field of the extended record by its
// version, the firmware tool's short record, the NVM checks, the VPD walk, the option ROM's
// texts (cached, plain and compressed UEFI drivers, damaged images), the Lkp edition's options
// and the external PHY version.

#include <string>
#include <vector>

#include "current_fixture.h"
#include "sim/flash_format.h"
#include "sim/images/current_images.h"
#include "vykmapi/current/fw_info.h"
#include "vykmapi/current/image_versions.h"
#include "vykmapi/current/vpd_image.h"

namespace skelder::testing {
namespace {

namespace built = sim::images::current;

constexpr const char* kRomOffset = "0x10000";
constexpr std::uint32_t kRomAt = 0x10000;

// The flash's images: NVM_CFG1 from `cfg`, the default NVM_CFG1, `rom` as the option ROM (at
// 0x10000), the VPD, the configuration utility, init-hw and PLDM images.
std::string Images(const std::string& cfg, const std::string& rom, const std::string& more = "") {
  return R"(, "images": [{"type": 10, "cfg": )" + cfg + R"(}, {"type": 26, "cfg": {}},
      {"type": 5, "offset": ")" + kRomOffset + R"(", "option_rom": )" + rom + R"(},
      {"type": 7, "vpd": {"name": "Kolvan dual-port 25GbE", "keywords": [["PN", "KV-2512"], ["EC", "A0"], ["SN", "S1"]]}},
      {"type": 20, "version_text": "WYC 8.3.1"}, {"type": 25, "init_hw": "8.10.5.0"}, {"type": 38, "pldm": "1.2.3.4"})" +
         more + "]";
}

constexpr const char* kCachedCfg =
    R"({"bundle_version": "0x08100f", "mfg_kit_version": 7, "mfg_time": 1700000000, "efi_version": "0x80025"})";
constexpr const char* kLegacyAndX64 =
    R"([{"code_type": 0, "code_revision": "0x1203"}, {"code_type": 3, "code_revision": "0x0102"}])";

// Port 0 has an external PHY of version 1.2.3; the management firmware runs bundle 0x1234.
constexpr const char* kChip = R"(, "chip": {
    "public": {"global": {"running_bundle": "0x1234"}, "ports": [{"port": 0, "ext_phy_version": "0x010203"}]},
    "live_cfg1": {"ports": [{"port": 0, "ext_phy": 1}]}})";

CurrentDescription Listed(const std::string& cfg = kCachedCfg, const std::string& rom = kLegacyAndX64) {
  CurrentDescription s;
  s.firmware = "mfw 8.59.1.0 build";
  s.flash_extra = Images(cfg, rom);
  s.current_extra = kChip;
  return s;
}

class FirmwareTest : public CurrentTest {
 protected:
  NUXX_FW_INFO_EX ReadEx(std::uint32_t version, std::uint32_t expected = VYKMAPI_OK, const std::string& interface = "vmnic10") {
    NUXX_FW_INFO_EX info{};
    info.version = version;
    EXPECT_EQ(GetNUXXFwInfoEx(Rec(interface), &info), expected) << "version " << version;
    return info;
  }
  std::string RomText(std::uint32_t size = kNuxxFwTextSize) {
    std::vector<char> out(size, 'x');
    std::vector<std::uint8_t> nvm = StateImage("lka", "nvm.bin");
    std::optional<sim::flash::Directory> dir = sim::flash::ActiveDirectory(nvm);
    const sim::flash::Entry* rom = dir ? dir->Find(kOptionRomType) : nullptr;
    EXPECT_NE(rom, nullptr);
    if (rom == nullptr) return "";
    GetImageVersionText(Rec("vmnic10"), kOptionRomType, rom->offset, rom->length, out.data(), size);
    return out.data();
  }
  // NVM reads that reach the option ROM from `from` bytes on.
  static std::size_t RomReadsFrom(std::uint32_t from) {
    std::size_t n = 0;
    for (const NvmRequest& r : NvmRequests(true)) {
      if (r.command == 0x50000 && r.offset + r.length > kRomAt + from && r.offset < kRomAt + 0x10000) ++n;
    }
    return n;
  }
};

TEST_F(FirmwareTest, TheExtendedRecordByVersion) {
  Start(Listed());
  for (std::uint32_t version : {2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(version);
    const NUXX_FW_INFO_EX info = ReadEx(version);
    EXPECT_STREQ(info.mfw_ver, "8.59.1.0");
    EXPECT_STREQ(info.zot_ver, "legacy ZOT 1.2.3;EFI x64 8.0.0.37");
    EXPECT_STREQ(info.wyc_ver, "WYC 8.3.1");
    EXPECT_STREQ(info.yzb_ver, "8.16.15");
    EXPECT_STREQ(info.ext_phy_fw_ver, "1.2.3\n");
    EXPECT_STREQ(info.vpd.product_name, "Kolvan dual-port 25GbE");
    EXPECT_EQ(info.vpd.no_tags, 4u);
    EXPECT_EQ(info.active_bundle, version >= 3 ? 0x1234u : 0u);
    EXPECT_STREQ(info.init_hw, version >= 4 ? "8.10.5.0" : "");
    EXPECT_EQ(info.mfg_kit_version, version == 5 ? 7u : 0u);
    EXPECT_EQ(info.mfg_time, version == 5 ? 1700000000u : 0u);
    EXPECT_STREQ(info.pldm_version, version == 5 ? "1.2.3.4" : "");
  }
  // The entry takes diagnostic mode for the call.
  NUXX_FW_INFO_EX info{};
  info.version = 5;
  EXPECT_EQ(VykmapiGetNUXXFwInfoEx(Rec("vmnic10")->handle, &info), VYKMAPI_OK);
  EXPECT_STREQ(info.pldm_version, "1.2.3.4");
}

TEST_F(FirmwareTest, TheShortRecordCutsEveryText) {
  Start(Listed());
  NUXX_FW_INFO info{};
  ASSERT_EQ(GetNUXXFwInfo(Rec("vmnic10"), &info), VYKMAPI_OK);
  EXPECT_STREQ(info.mfw_ver, "8.59.1.0");
  EXPECT_STREQ(info.zot_ver, "legacy ZOT 1.2.") << "15 characters and the terminator";
  EXPECT_STREQ(info.wyc_ver, "WYC 8.3.1");
  EXPECT_STREQ(info.yzb_ver, "8.16.15");
  EXPECT_EQ(info.vpd.no_tags, 4u);
  EXPECT_EQ(info.pad[0], 0) << "nothing beyond the VPD block";
}

TEST_F(FirmwareTest, MagicWordAndDirectoryDecide) {
  struct Case {
    const char* what;
    std::string flash_keys;
    std::string faults;
    std::uint32_t status;
  } cases[] = {
      {"a bad magic word", R"(, "magic": 0)", "", VYKMAPI_EEPROM_CORRUPTED},
      {"a directory of no images", R"(, "directories": [{"sequence": 5, "count": 0}, {"erased": true}])", "",
       VYKMAPI_READCONFIG},
      {"no VPD image still answers 0", R"(, "images": [{"type": 10, "cfg": {}}])", "", VYKMAPI_OK},
  };
  for (const Case& c : cases) {
    CurrentDescription described = Listed();
    described.flash_extra += c.flash_keys;
    Start(described, c.faults);
    NUXX_FW_INFO info{};
    EXPECT_EQ(GetNUXXFwInfo(Rec("vmnic10"), &info), c.status) << c.what;
    ReadEx(5, c.status);
    TearDown();
  }
}

TEST_F(FirmwareTest, TheRunningFirmwareAndTheExternalPhy) {
  struct Case {
    const char* what;
    std::string firmware;
    std::string chip;
    const char* mfw;
    const char* phy;
  } cases[] = {
      {"a version followed by a space", "mfw 8.59.1.0 build", kChip, "8.59.1.0", "1.2.3\n"},
      {"a version at the end", "storm 1.1 mfw 9.1.0.0", kChip, "9.1.0.0", "1.2.3\n"},
      {"no mfw in the text", "storm 1.1", kChip, "kept", "1.2.3\n"},
      {"an external-PHY word of 0", "mfw 8.59.1.0", "", "8.59.1.0", "kept"},
      {"no public area", "mfw 8.59.1.0", R"(, "chip": {"public": {"present": false}, "live_cfg1": {"ports": [{"port": 0, "ext_phy": 1}]}})",
       "8.59.1.0", "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentDescription described = Listed();
    described.firmware = c.firmware;
    described.current_extra = c.chip;
    Start(described);
    NUXX_FW_INFO_EX info{};
    info.version = 2;
    std::strcpy(info.mfw_ver, "kept");
    std::strcpy(info.ext_phy_fw_ver, "kept");
    EXPECT_EQ(GetNUXXFwInfoEx(Rec("vmnic10"), &info), VYKMAPI_OK);
    EXPECT_STREQ(info.mfw_ver, c.mfw);
    EXPECT_STREQ(info.ext_phy_fw_ver, c.phy);
    TearDown();
  }
  Start(Listed());
  char text[16] = "kept";
  EXPECT_EQ(jvd_get_ext_phy_fw_version(Rec("vmnic11"), text, sizeof text), VYKMAPI_OK) << "port 1 has none";
  EXPECT_STREQ(text, "kept");
}

TEST_F(FirmwareTest, LkpEditionReadsBundleAndManufacturingAsOptions) {
  CurrentDescription described = Listed();
  described.device = "0x8170";
  described.current_extra = std::string(kChip) + R"(, "options": [
      {"id": 107, "length": 4, "value": "0x00090201"}, {"id": 89, "length": 4, "value": 12},
      {"id": 90, "length": 4, "value": 1800000000}, {"id": 9, "length": 1, "value": 1}])";
  Start(described);
  NUXX_FW_INFO_EX info = ReadEx(5);
  EXPECT_STREQ(info.yzb_ver, "9.2.1");
  EXPECT_EQ(info.mfg_kit_version, 12u);
  EXPECT_EQ(info.mfg_time, 1800000000u);
  EXPECT_STREQ(info.pldm_version, "") << "the Lkp edition has no PLDM version here";
  const std::vector<OptionRequest> reads = OptionRequests();
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.back().flags, 0x08) << "the closing read";
  info = ReadEx(4);
  EXPECT_STREQ(info.yzb_ver, "8.16.15") << "other versions read NVM_CFG1";
  TearDown();

  // Options that cannot be read: logged, the rest is filled.
  Start(described, R"({"on": "lka", "request": "command.35", "driver_status": 1})");
  info = ReadEx(5);
  EXPECT_STREQ(info.yzb_ver, "");
  EXPECT_EQ(info.mfg_kit_version, 0u);
  EXPECT_STREQ(info.mfw_ver, "8.59.1.0");
}

TEST_F(FirmwareTest, OptionRomTexts) {
  struct Case {
    const char* what;
    std::string rom;
    std::string patches;
    const char* text;
  } cases[] = {
      {"boot agents of both revisions and FCode",
       R"([{"code_type": 0, "revision": 3, "clp": true, "code_revision": "0x2105"},
           {"code_type": 0, "revision": 3, "code_revision": "0x2106"}, {"code_type": 1, "code_revision": "0x0101"},
           {"code_type": 0, "revision": 2, "code_revision": "0x9999"}])",
       "", "PCI30_CLP ZOT 2.1.5;PCI30 ZOT 2.1.6;FCODE 0.1.1"},
      {"a plain arm64 driver's PE version", R"([{"code_type": 3, "machine": "0xaa64", "pe_version": "0x70004"}])", "",
       "EFI arm64 7.0.0.4"},
      {"a PE version of 0 falls back to the code revision",
       R"([{"code_type": 3, "machine": "0x14c", "code_revision": "0x4321"}])", "", "EFI x86 4.3.33"},
      {"an unknown machine is left out",
       R"([{"code_type": 0, "code_revision": "0x0100"}, {"code_type": 3, "machine": "0x1234", "pe_version": 9}])", "",
       "legacy ZOT 0.1.0"},
      {"an EFI image without its signature", R"([{"code_type": 3, "machine": "0x8664", "pe_version": 9}])",
       R"(, "patches": [{"offset": "0x10004", "bytes": "00000000"}])", ""},
      {"a walk stops after nine images", std::string("[") + [] {
         std::string nine;
         for (int i = 0; i < 10; ++i) nine += std::string(i ? ", " : "") + R"({"code_type": 1, "code_revision": )" + std::to_string(i + 1) + "}";
         return nine;
       }() + "]",
       "", "FCODE 0.0.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentDescription described = Listed("{}", c.rom);
    described.flash_extra += c.patches;
    Start(described);
    EXPECT_EQ(RomText(), c.text);
    TearDown();
  }
}

TEST_F(FirmwareTest, ACompressedDriversVersionIsCachedOnce) {
  Start(Listed("{}", R"([{"code_type": 3, "machine": "0x8664", "pe_version": "0x50003", "compressed": true}])"));
  sim::Journal().Clear();
  EXPECT_EQ(RomText(), "EFI x64 5.0.0.3");
  EXPECT_GT(RomReadsFrom(0x40), 0u) << "the driver was read";
  EXPECT_EQ(WordAt(FlashCfg("lka"), kCfgEfiVersion), 0x50003u) << "cached with -cfg";
  const std::vector<NvmRequest> stored = NvmRequests();
  std::size_t headers = 0;
  for (const NvmRequest& r : stored) {
    if (r.command == 0x20000 && r.data.size() == 32 && WordAt(r.data, 8) == kDefaultCfgType) ++headers;
  }
  EXPECT_EQ(headers, 1u) << "and with -def_cfg";

  sim::Journal().Clear();
  EXPECT_EQ(RomText(), "EFI x64 5.0.0.3");
  EXPECT_EQ(RomReadsFrom(0x40), 0u) << "the second listing does not read the driver";
  EXPECT_TRUE(NvmRequests().empty()) << "nor store anything";
}

// The version is stored in the default configuration first and in NVM_CFG1 (the one its readers
// take) last: a store that stops between the two leaves nothing cached to them.
TEST_F(FirmwareTest, AVersionStoreCutShortLeavesNothingCached) {
  Start(Listed("{}", R"([{"code_type": 3, "machine": "0x8664", "pe_version": "0x50003", "compressed": true}])"),
        R"({"on": "lka", "request": "nvm.begin", "driver_status": 1, "nth": 2})");
  EXPECT_EQ(RomText(), "");
  EXPECT_EQ(WordAt(FlashCfg("lka"), kCfgEfiVersion), 0u);
  TearDown();
  Start(Listed("{}", R"([{"code_type": 3, "machine": "0x8664", "pe_version": "0x50003", "compressed": true}])"));
  EXPECT_EQ(RomText(), "EFI x64 5.0.0.3");
  EXPECT_EQ(WordAt(FlashCfg("lka"), kCfgEfiVersion), 0x50003u);
}

TEST_F(FirmwareTest, DamagedOrUncacheableDriversGiveAnEmptyText) {
  // A boot agent of one block, then the UEFI driver: its ROM header at 0x10200, the driver (the
  // compressed image's header, then its stream) at 0x10240.
  const std::string compressed =
      R"([{"code_type": 0, "code_revision": "0x1203"}, {"code_type": 3, "compressed": true, "pe_version": 5}])";
  const std::string plain = R"([{"code_type": 0, "code_revision": "0x1203"}, {"code_type": 3, "pe_version": 5}])";
  struct Case {
    const char* what;
    std::string rom;
    std::string patches;
    std::string faults;
    std::string chip;
  } cases[] = {
      {"a damaged stream", compressed, R"(, "patches": [{"offset": "0x10250", "bytes": "ffffffffffffffffffffffff"}])", "", ""},
      {"a compressed size beyond the image", compressed, R"(, "patches": [{"offset": "0x10240", "bytes": "ffffff00"}])", "",
       ""},
      {"an original size beyond any driver", compressed, R"(, "patches": [{"offset": "0x10244", "bytes": "ffffff7f"}])", "",
       ""},
      {"a PE offset beyond the driver", plain, R"(, "patches": [{"offset": "0x1027c", "bytes": "00f0ff7f"}])", "", ""},
      {"a chip that cannot be read", compressed, "",
       R"({"on": "lka", "request": "command.3", "address": "0xe28000", "driver_status": 1})", ""},
      {"a newer NVM_CFG1 layout", compressed, "", "", R"(, "chip": {"live_cfg1": {"removed_option_seq": 5}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentDescription described = Listed("{}", c.rom);
    described.flash_extra += c.patches;
    if (!c.chip.empty()) described.current_extra = c.chip;
    Start(described, c.faults);
    EXPECT_EQ(RomText(), "");
    EXPECT_EQ(WordAt(FlashCfg("lka"), kCfgEfiVersion), 0u) << "nothing cached";
    TearDown();
  }
}

TEST_F(FirmwareTest, VpdKeywordsAndIdentifier) {
  const std::string long_name(100, 'n');
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    std::uint32_t status;
    std::vector<std::string> tags;
  } cases[] = {
      {"PN, EC, SN, then RV", built::VpdImage("Kolvan", {{"PN", "KV-1"}, {"EC", "A0"}, {"SN", "S1"}}), VYKMAPI_OK,
       {"PN", "EC", "SN", "P#"}},
      {"keywords after RV are not read", built::VpdImage("K", {{"PN", "1"}, {"RV", ""}, {"MN", "2"}}, false), VYKMAPI_OK,
       {"PN", "P#"}},
      {"a 100-character identifier", built::VpdImage(long_name, {{"PN", "1"}}), VYKMAPI_OK, {"PN", "P#"}},
      {"no identifier tag", {0, 0, 0, 0, 0x90, 0, 0}, VYKMAPI_NOT_FOUND, {}},
      {"an identifier past the image", {0, 0, 0, 0, 0x82, 0x10, 0, 'a', 'b'}, VYKMAPI_NOT_FOUND, {}},
      {"no read-only tag", {0, 0, 0, 0, 0x82, 1, 0, 'a', 0x91, 0, 0}, VYKMAPI_NOT_FOUND, {}},
  };
  // Nineteen keywords at most before the identifier's entry.
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 25; ++i) many.push_back({"V" + std::string(1, static_cast<char>('A' + i)), "x"});
  std::vector<std::string> nineteen;
  for (int i = 0; i < 19; ++i) nineteen.push_back("V" + std::string(1, static_cast<char>('A' + i)));
  nineteen.push_back("P#");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NUXX_VPD_INFO vpd{};
    EXPECT_EQ(ParseVpdImage(c.image.data(), static_cast<std::uint32_t>(c.image.size()), &vpd), c.status);
    ASSERT_EQ(vpd.no_tags, c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) EXPECT_STREQ(vpd.vpd_tags[i].tag_name, c.tags[i].c_str());
  }
  NUXX_VPD_INFO vpd{};
  std::vector<std::uint8_t> image = built::VpdImage(long_name, {{"PN", "KV-1"}, {"YB", std::string("\x01\x02\x00\x03", 4)}});
  ASSERT_EQ(ParseVpdImage(image.data(), static_cast<std::uint32_t>(image.size()), &vpd), VYKMAPI_OK);
  EXPECT_EQ(std::string(vpd.product_name), std::string(80, 'n'));
  EXPECT_EQ(vpd.product_name_len, 100);
  EXPECT_STREQ(reinterpret_cast<const char*>(vpd.vpd_tags[0].tag_data), "KV-1");
  EXPECT_EQ(vpd.vpd_tags[0].tag_len, 4);
  EXPECT_EQ(vpd.vpd_tags[1].tag_data[3], 3) << "YB kept raw";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vpd.vpd_tags[2].tag_data)), long_name);
  EXPECT_EQ(vpd.vpd_tags[2].tag_len, 100);

  image = built::VpdImage("K", many);
  vpd = {};
  ASSERT_EQ(ParseVpdImage(image.data(), static_cast<std::uint32_t>(image.size()), &vpd), VYKMAPI_OK);
  ASSERT_EQ(vpd.no_tags, 20u);
  for (std::size_t i = 0; i < nineteen.size(); ++i) EXPECT_STREQ(vpd.vpd_tags[i].tag_name, nineteen[i].c_str());

  // A keyword running past the section or the image ends the walk; the identifier still comes.
  for (std::size_t cut : {std::size_t{3}, std::size_t{9}}) {
    image = built::VpdImage("K", {{"PN", "12345"}, {"EC", "A0"}}, false);
    image.resize(image.size() - 1 - cut);  // the end tag and part of the section
    vpd = {};
    ASSERT_EQ(ParseVpdImage(image.data(), static_cast<std::uint32_t>(image.size()), &vpd), VYKMAPI_OK) << cut;
    EXPECT_STREQ(vpd.vpd_tags[vpd.no_tags - 1].tag_name, "P#") << cut;
    EXPECT_LT(vpd.no_tags, 3u) << cut;
  }
}

}  // namespace
}  // namespace skelder::testing
