#include "fwtool/nvm/hw_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;
using Setting = std::array<std::uint32_t, 7>;

struct TextCase {
  const char* name;
  std::string text;
  bool ok;
  std::vector<Setting> settings;
  std::string messages;
};

class HwSetTextTest : public NvmTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HwSetTextTest, ConvertsTheTextFile) {
  const TextCase& c = GetParam();
  const std::string path = WriteScratch("HW_SET.TXT", c.text);
  std::uint32_t size = 99;
  const std::vector<std::uint8_t> image = hw_set_text_to_image(path.c_str(), &size);
  EXPECT_EQ(Messages(), c.messages);
  if (!c.ok) {
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(size, 0u);
    return;
  }
  ASSERT_EQ(image.size(), 8 + 28 * c.settings.size());
  EXPECT_EQ(size, image.size());
  EXPECT_EQ(HostWord(image, 0), 1u);
  EXPECT_EQ(HostWord(image, 4), c.settings.size());
  for (std::size_t i = 0; i < c.settings.size(); ++i) {
    for (std::size_t f = 0; f < 7; ++f) EXPECT_EQ(HostWord(image, 8 + 28 * i + 4 * f), c.settings[i][f]) << i << " " << f;
  }
}

std::string Refused(const std::string& own, const std::string& line) {
  return own + "HW_SET file incorrect format: in line [" + line + "]\n";
}

std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HwSetTextTest,
    ::testing::Values(
        TextCase{"Example", "grc, 0, 1, 0x1000, 0xff, 0x3, rmw_set\n", true, {{1, 0, 1, 3, 0x1000, 0xFF, 3}}, ""},
        TextCase{"EveryTypeAndOperation",
                 "# comment\n; comment\nno separators\nPHY,2,8,0X0,0XFFFFFFFF,0xF,R\n"
                 "  PCI , 10 ,  0 , 0x4 , 0x5 , 0x0 , RMW_CLR trailing words\nGRC,,1,,2,,0x1,,0x2,,0x1,,W\n",
                 true,
                 {{2, 2, 8, 1, 0, 0xFFFFFFFF, 0xF}, {4, 10, 0, 4, 4, 5, 0}, {1, 1, 2, 2, 1, 2, 1}},
                 ""},
        TextCase{"NoSettings", "# only a comment\n", true, {}, ""},
        TextCase{"PfNine", "GRC, 0, 9, 0x1000, 0xff, 0x3, W\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! PF number 9 is not allowed\n", "GRC, 0, 9, 0x1000, 0xff, 0x3, W\n")},
        TextCase{"ResetTypeSixteen", "GRC, 0, 1, 0x1000, 0xff, 0x10, W\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! Reset type 0x10 is not allowed\n",
                         "GRC, 0, 1, 0x1000, 0xff, 0x10, W\n")},
        TextCase{"RegisterTypeMac", "mac, 0, 1, 0x1000, 0xff, 0x3, W\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! reg_type MAC is not allowed\n", "mac, 0, 1, 0x1000, 0xff, 0x3, W\n")},
        TextCase{"OperationWr", "GRC, 0, 1, 0x1000, 0xff, 0x3, wr\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! operation WR is not allowed\n", "GRC, 0, 1, 0x1000, 0xff, 0x3, wr\n")},
        TextCase{"BankNotANumber", "GRC, b0, 1, 0x1000, 0xff, 0x3, W\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! bank_no is not a number\n", "GRC, b0, 1, 0x1000, 0xff, 0x3, W\n")},
        TextCase{"PfNotANumber", "GRC, 0, x1, 0x1000, 0xff, 0x3, W\n", false, {},
                 Refused("Parsing HW_SET.TXT file failed! PF is not a number\n", "GRC, 0, x1, 0x1000, 0xff, 0x3, W\n")},
        TextCase{"MissingField", "GRC, 0, 1, 0x1000\n", false, {}, Refused("", "GRC, 0, 1, 0x1000\n")},
        TextCase{"AddressWithoutPrefix", "GRC, 0, 1, 1000, 0xff, 0x3, W\n", false, {},
                 Refused("", "GRC, 0, 1, 1000, 0xff, 0x3, W\n")},
        TextCase{"DataBeyond32Bits", "GRC, 0, 1, 0x1000, 0x100000000, 0x3, W\n", false, {},
                 Refused("", "GRC, 0, 1, 0x1000, 0x100000000, 0x3, W\n")},
        TextCase{"EightySettings", Lines("GRC, 0, 1, 0x1000, 0xff, 0x3, W\n", 80), true,
                 std::vector<Setting>(80, Setting{1, 0, 1, 2, 0x1000, 0xFF, 3}), ""},
        TextCase{"EightyOneSettings", Lines("GRC, 0, 1, 0x1000, 0xff, 0x3, W\n", 81), false, {},
                 "Parsing HW_SET.TXT file failed! more than 80 settings\n"}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

class HwSetTest : public NvmTest {};

// Header lines of the dump, each 75 characters wide.
std::vector<std::string> DumpHeader() {
  return {"###########################################################################",
          "#",
          "#  Example HW_SET text file",
          "#",
          "#",
          "#  Notes:",
          "#",
          "#  1. Each Comment line starts with either # or ;",
          "#",
          "#  2. Each line includes:",
          "#     Register type, Bank no., PF no., Address, Data, Reset type, Operation",
          "#",
          "#  3. Register types allowed: GRC, PHY, PCI",
          "#",
          "#  4. Reset types: 0x1-POR, 0x2-HARD, 0x4-CORE, 0x8-MCP RESET",
          "#     Image supports combined types, e.g. 0xC for CORE and MCP RESET",
          "#",
          "#  5. Operations allowed: R-read, W-write, RMW_SET-read, modify write set,",
          "#                         RMW_CLR-read, modify write clear",
          "###########################################################################"};
}

std::string DumpHeaderText() {
  std::string text;
  for (std::string line : DumpHeader()) {
    line.resize(75, ' ');
    text += line + "\n";
  }
  return text + "\n";
}

// Big-endian words, as the tool reads the image back from NVRAM.
std::vector<std::uint8_t> ReadBackImage(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> image;
  for (const std::uint32_t w : words) {
    for (int shift = 24; shift >= 0; shift -= 8) image.push_back(static_cast<std::uint8_t>(w >> shift));
  }
  return image;
}

TEST_F(HwSetTest, DumpWritesTheHeaderAndOneLineASetting) {
  const std::string in = WriteScratch("HW_SET.TXT", "grc, 0, 1, 0x1000, 0xff, 0x3, rmw_set\nPHY, 3, 8, 0x0, 0xABCD, 0xc, R\n");
  std::uint32_t size = 0;
  std::vector<std::uint8_t> image = hw_set_text_to_image(in.c_str(), &size);
  ASSERT_EQ(size, 8u + 2 * 28);
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < image.size(); at += 4) offsets.push_back(at);
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(hw_set_image_to_text(out.c_str(), SwapWordsAt(image, offsets)), 0);
  EXPECT_EQ(runtime::testing::ReadFile(out), DumpHeaderText() +
                                                 "GRC, 0, 1, 0x1000, 0xff, 0x3, RMW_SET\n"
                                                 "PHY, 3, 8, 0x0, 0xabcd, 0xc, R\n");
  EXPECT_THAT(Traced(), HasSubstr("HW_SET image was parsed succesfully into " + out));

  std::uint32_t again = 0;
  EXPECT_EQ(hw_set_text_to_image(out.c_str(), &again), image);
}

TEST_F(HwSetTest, DumpStopsAtARecordOutsideTheLists) {
  struct Case {
    std::uint32_t type;
    std::uint32_t operation;
    const char* message;
  };
  const Case cases[] = {{3, 2, "Reading HW_SET image failed! reg_type 0x3 is not allowed\n"},
                        {1, 5, "Reading HW_SET image failed! operation 0x5 is not allowed\n"}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = ScratchPath("out" + std::to_string(n++) + ".txt");
    const std::vector<std::uint8_t> image =
        ReadBackImage({1, 2, 4, 0, 0, 2, 0x10, 0x20, 0x1, c.type, 0, 0, c.operation, 0, 0, 0});
    EXPECT_EQ(hw_set_image_to_text(out.c_str(), image), 1);
    EXPECT_THAT(Messages(), HasSubstr(c.message));
    // The line before the bad record stays written.
    EXPECT_EQ(runtime::testing::ReadFile(out), DumpHeaderText() + "PCI, 0, 0, 0x10, 0x20, 0x1, W\n");
  }
}

TEST_F(HwSetTest, DumpRefusesAFileThatHoldsData) {
  const std::string out = WriteScratch("out.txt", "keep me\n");
  EXPECT_EQ(hw_set_image_to_text(out.c_str(), ReadBackImage({1, 0})), 1);
  EXPECT_EQ(runtime::testing::ReadFile(out), "keep me\n");
  EXPECT_EQ(Messages(), "Parsing HW_SET image failed ! output file allready exists\n");
}

TEST_F(HwSetTest, DumpRefusesACountThatDoesNotFitTheImage) {
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(hw_set_image_to_text(out.c_str(), ReadBackImage({1, 2, 1, 0, 0, 2, 0, 0, 0})), 1);
  EXPECT_EQ(Messages(), "Parsing HW_SET image failed ! image of 36 bytes cannot hold 2 settings\n");
  EXPECT_FALSE(runtime::testing::FileExists(out));
  EXPECT_EQ(hw_set_image_to_text(out.c_str(), ReadBackImage({1, 0})), 0);
  EXPECT_EQ(runtime::testing::ReadFile(out), DumpHeaderText());
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
