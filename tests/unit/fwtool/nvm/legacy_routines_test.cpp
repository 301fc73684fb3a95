#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fwtool/nvm/ipmi_link_settings.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "memory_nvram.h"
#include "sim/images/nvram_image.h"
#include "fwtool/nvm/legacy_dump.h"
#include "fwtool/nvm/legacy_vpd.h"
#include "runtime/formats/nvm_data_crc.h"
#include "nvm_fixture.h"
#include "platform/product_data.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

class LegacyRoutinesTest : public NvmTest {};

TEST_F(LegacyRoutinesTest, HexDumpRows) {
  const std::vector<std::uint8_t> five = {'A', 'B', 'C', 'D', 'E'};
  EXPECT_EQ(nvm_hex_dump_text(five, 0x13),
            "00000010: .. .. ..41  42 43 44 45 " + std::string(35, ' ') + " " + "   " + "ABCDE\n");

  // Mid-row start crossing two row boundaries: every line whole.
  std::vector<std::uint8_t> bytes(20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i == 3 ? 0x07 : 0x30 + i);
  const std::string text = nvm_hex_dump_text(bytes, 0xE);
  EXPECT_THAT(text, HasSubstr("00000000:")) << text;
  EXPECT_THAT(text, HasSubstr("\n00000010: 32 07 34 35  36 37 38 39 "));
  EXPECT_THAT(text, HasSubstr("\n00000020: 42 43 "));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_THAT(text, HasSubstr(" 2.456789:;<=>?@A\n"));

  // A long dump reaches the trace whole, and nothing goes to standard output.
  std::vector<std::uint8_t> page(4096, 0x61);
  ::testing::internal::CaptureStdout();
  nvm_hex_dump(page.data(), 0x1008, static_cast<std::uint32_t>(page.size()));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const std::string traced = Traced();
  EXPECT_THAT(traced, HasSubstr("00001000:"));
  EXPECT_THAT(traced, HasSubstr("00002000:"));
}

TEST_F(LegacyRoutinesTest, BootCodeSramStart) {
  EXPECT_EQ(nvm_bootcode_sram_start(nullptr, 0x01020000), 0x08000010u);
  EXPECT_EQ(nvm_bootcode_sram_start(nullptr, 0x0101FFFF), 0x08000000u);
}

TEST_F(LegacyRoutinesTest, LinkSettings) {
  std::uint8_t settings = 0x06;
  EXPECT_STREQ(link_setting_value_text(&settings, 1, 0), "Unknown(6)");
  EXPECT_STREQ(link_setting_value_text(&settings, 1, 1), "6");
  EXPECT_EQ(link_setting_value_text(&settings, 5, 0), nullptr);
  EXPECT_EQ(link_setting_apply(nullptr, &settings, 1, "5"), 1);
  EXPECT_EQ(settings, 0x06);
  EXPECT_EQ(link_setting_apply(nullptr, &settings, 4, "1"), 0);
  EXPECT_EQ(settings, 0x86) << "bit 7 only";
  EXPECT_STREQ(link_setting_value_text(&settings, 4, 0), "Disabled");
  EXPECT_EQ(link_setting_apply(nullptr, &settings, 1, "3"), 0);
  EXPECT_STREQ(link_setting_value_text(&settings, 1, 0), "1000");
  EXPECT_EQ(link_setting_apply(nullptr, &settings, 2, "2"), 1);
  EXPECT_EQ(link_setting_apply(nullptr, &settings, 0, "1"), 0);
  EXPECT_EQ(settings, 0x83);
}

TEST_F(LegacyRoutinesTest, DefaultIpmiConfiguration) {
  const auto image = DefaultIpmiCfg();
  EXPECT_EQ(image[3], 6) << "the first host-order word holds 6 in its top byte";
  // The check word: the running CRC of the NVRAM-order bytes, complemented and byte-reversed.
  std::uint32_t crc = 0xFFFFFFFF;
  nvm_crc32_update(nullptr, image.data(), kIpmiCheckWord, 0, &crc);
  std::uint32_t stored = 0;
  std::memcpy(&stored, image.data() + kIpmiCheckWord, 4);
  EXPECT_EQ(stored, __builtin_bswap32(~crc));
  EXPECT_EQ(IpmiCfgCheckWord(image), stored);
}

TEST_F(LegacyRoutinesTest, EarlierFamilyVpdBlock) {
  vpd_info info{};
  nvm_vpd_set_default_fields(&info, kVpdResetDefaults);
  EXPECT_STREQ(info.product_name, product::kDefaultGigabitVpdProductName);
  EXPECT_STREQ(info.pn, product::kDefaultGigabitVpdBoardModel);
  info.yb_length = 5;
  std::memcpy(info.yb, "\x01\x02\x03\x04\x05", 5);
  std::array<std::uint8_t, kVpdBuildBufferSize> block{};
  ASSERT_EQ(nvm_vpd_build(&info, block), 0);
  vpd_info back{};
  nvm_vpd_parse(&back, block, 1);
  EXPECT_EQ(back.yb_length, 5);
  EXPECT_STREQ(back.pn, info.pn);

  info.yb_length = 0x80;  // a length the tool's own builder leaves out does not fit the block
  EXPECT_NE(nvm_vpd_build(&info, block), 0);

  block[3 + 42] = 0x91;  // the read-only area's tag
  ::testing::internal::CaptureStdout();
  nvm_vpd_parse(&back, block, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_THAT(Traced(), HasSubstr("rRegion vpd_check_region failed\n"));
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing

namespace skelder::fwtool::nvm::testing {
namespace {

class IpmiLinkCfgTest : public NvmTest {
 protected:
  static std::string Eval(MemoryNvram& m, const std::string& script, int* status = nullptr) {
    const int s = Tcl_Eval(m.interp(), script.c_str());
    if (status != nullptr) *status = s;
    return Tcl_GetStringResult(m.interp());
  }
};

TEST_F(IpmiLinkCfgTest, SettingsAndCheckWord) {
  MemoryNvram m(sim::images::kwad::Builder(0x2000).Build());
  Tcl_CreateObjCommand(m.interp(), "ipmi", ipmi_link_cfg_cmd, nullptr, nullptr);
  int status = 0;
  EXPECT_EQ(Eval(m, "ipmi cfg 1=3 4=1 2=5 3=[expr 0+1] 1=", &status), "3");
  EXPECT_EQ(status, TCL_OK);
  std::uint32_t index = 0;
  ASSERT_EQ(nvm_find_image(m.interp(), kIpmiCfgImageType, &index), 0u) << "the default image was made";
  nvm_dir_entry entry{};
  ASSERT_EQ(nvm_read_dir_entry(m.interp(), index, &entry), 0);
  std::array<std::uint8_t, kIpmiCfgSize> image{};
  ASSERT_EQ(nvm_read_image(m.interp(), image.data(), 1, kIpmiCfgSize, entry.nvram_offset, nullptr), 0);
  EXPECT_EQ(image[kIpmiLinkSettings], 0xC3) << "speed 3, pause and auto-negotiation off; 2=5 refused";
  EXPECT_EQ(image[3], 6);
  const std::string word = Eval(m, "ipmi crc");
  EXPECT_EQ(word.substr(0, 3), "OK ");
  EXPECT_THAT(Traced(), HasSubstr("Config saved.\n"));

  EXPECT_EQ(Eval(m, "ipmi cfg 1=2 cancel"), "");
  EXPECT_EQ(Eval(m, "ipmi cfg 1="), "3") << "cancel kept the stored settings";
  EXPECT_THAT(Traced(), HasSubstr("Config not saved.\n"));

  m.bytes()[entry.nvram_offset + 100] ^= 0xFF;
  const std::string differ = Eval(m, "ipmi crc");
  EXPECT_EQ(differ.size(), 21u) << "computed and stored: " << differ;
  EXPECT_EQ(differ.substr(11), word.substr(3)) << "the stored word is the old one";
  EXPECT_EQ(Eval(m, "ipmi crc -fix", &status).substr(0, 6), "Fixed ");
  EXPECT_EQ(status, TCL_OK);
  EXPECT_EQ(Eval(m, "ipmi crc").substr(0, 3), "OK ");
  Eval(m, "ipmi crc -x", &status);
  EXPECT_EQ(status, TCL_ERROR);
  Eval(m, "ipmi bogus", &status);
  EXPECT_EQ(status, TCL_ERROR);

  m.Toe("DEV", "99");
  EXPECT_EQ(Eval(m, "ipmi cfg", &status), "Cannot operate on virtual/arbitrary PCI device.");
  EXPECT_EQ(status, TCL_ERROR);
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
