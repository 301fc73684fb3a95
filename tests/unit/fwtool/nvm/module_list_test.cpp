#include "fwtool/nvm/module_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

struct Module {
  std::uint32_t flags;
  std::string name;  // the 16-byte field
  std::array<std::uint8_t, 3> oui;
  std::string part;  // the 16-byte field
};

std::string Pad(const std::string& text) { return text + std::string(16 - text.size(), ' '); }

std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

struct TextCase {
  const char* name;
  std::string text;
  bool ok;
  std::uint32_t revision;
  std::vector<Module> modules;
  std::string messages;
};

class ModuleListTextTest : public NvmTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ModuleListTextTest, ConvertsTheTextFile) {
  const TextCase& c = GetParam();
  const std::string path = WriteScratch("modules.txt", c.text);
  std::uint32_t size = 99;
  const std::vector<std::uint8_t> image = module_list_text_to_image(path.c_str(), &size);
  EXPECT_EQ(Messages(), c.messages);
  if (!c.ok) {
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(size, 0u);
    return;
  }
  ASSERT_EQ(image.size(), 8 + 40 * c.modules.size());
  EXPECT_EQ(size, image.size());
  EXPECT_EQ(HostWord(image, 0), c.revision);
  EXPECT_EQ(HostWord(image, 4), c.modules.size());
  for (std::size_t i = 0; i < c.modules.size(); ++i) {
    const std::size_t at = 8 + 40 * i;
    EXPECT_EQ(HostWord(image, at), c.modules[i].flags) << i;
    EXPECT_EQ(Text(image, at + 4, 16), c.modules[i].name) << i;
    EXPECT_EQ(image[at + 20], c.modules[i].oui[0]) << i;
    EXPECT_EQ(image[at + 21], c.modules[i].oui[1]) << i;
    EXPECT_EQ(image[at + 22], c.modules[i].oui[2]) << i;
    EXPECT_EQ(image[at + 23], 0) << i;
    EXPECT_EQ(Text(image, at + 24, 16), c.modules[i].part) << i;
  }
}

const std::string kFormatError =
    "Module file incorrect format: should include vendor_name, vendor_oui(xx-xx-xx) , part_number\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleListTextTest,
    ::testing::Values(
        TextCase{"Example", "revision = 1\nJDSU, 00-01-9c, PLRXPLSCS4321N\n", true, 1,
                 {{7, Pad("JDSU"), {0x00, 0x01, 0x9C}, Pad("PLRXPLSCS4321N")}}, ""},
        TextCase{"AnyOuiAndPart", "revision = 1\nJDSU, *, *\n", true, 1, {{1, Pad("JDSU"), {0, 0, 0}, Pad("*")}}, ""},
        TextCase{"AnyName", "revision = 1\n*, 00-01-9c, PN1\n", true, 1, {{6, Pad("*"), {0, 1, 0x9C}, Pad("PN1")}}, ""},
        TextCase{"BlanksAndFurtherWords", "revision = 1\n  JDSU  ,00-01-9c, PN1 further words\n", true, 1,
                 {{7, Pad("JDSU"), {0, 1, 0x9C}, Pad("PN1")}}, ""},
        TextCase{"RunOfCommasIsOneSeparator", "revision = 1\nJDSU,,, 0-1-c,,PN1\n", true, 1,
                 {{7, Pad("JDSU"), {0, 1, 0xC}, Pad("PN1")}}, ""},
        TextCase{"SixteenCharacters", "revision = 1\nABCDEFGHIJKLMNOP, 01-02-03, QRSTUVWXYZ012345\n", true, 1,
                 {{7, "ABCDEFGHIJKLMNOP", {1, 2, 3}, "QRSTUVWXYZ012345"}}, ""},
        TextCase{"NameOfSeventeen", "revision = 1\nABCDEFGHIJKLMNOPQ, 01-02-03, PN\n", false, 0, {},
                 "Module file error: vendor_name string length is longer than 16\n"},
        TextCase{"PartNumberOfSeventeen", "revision = 1\nJDSU, 01-02-03, ABCDEFGHIJKLMNOPQ\n", false, 0, {},
                 "Module file error: vendor_pn string length is longer than 16\n"},
        TextCase{"ThirtyTwoLines", "revision = 1\n" + Lines("JDSU, *, *\n", 32), true, 1,
                 std::vector<Module>(32, Module{1, Pad("JDSU"), {0, 0, 0}, Pad("*")}), ""},
        TextCase{"ThirtyThreeLines", "revision = 1\n" + Lines("JDSU, *, *\n", 33), false, 0, {},
                 "Module file exceeded number of supported modules\n"},
        TextCase{"RevisionTwo", "revision = 2\nJDSU, *, *\n", false, 0, {}, "Module file revision is not supported\n"},
        TextCase{"RevisionWithoutNumber", "revision = x\n", false, 0, {}, "Module file revision is not supported\n"},
        TextCase{"RevisionAfterTheNextBlank", "# modules\nrevision =ab 1\nJDSU, *, *\n", true, 1,
                 {{1, Pad("JDSU"), {0, 0, 0}, Pad("*")}}, ""},
        TextCase{"RevisionRightAfterEquals", "revision=1\nJDSU, *, *\n", true, 1, {{1, Pad("JDSU"), {0, 0, 0}, Pad("*")}}, ""},
        TextCase{"LinesBeforeTheRevisionIgnored", "JDSU, 00-01-9c, A\nrevision = 1\nFOO, 00-00-01, B\n", true, 1,
                 {{7, Pad("FOO"), {0, 0, 1}, Pad("B")}}, ""},
        TextCase{"NoRevisionLine", "JDSU, 00-01-9c, A\n", true, 0, {}, ""},
        TextCase{"RevisionIsLowerCase", "Revision = 1\nJDSU, *, *\n", true, 0, {}, ""},
        TextCase{"CommentsAndPlainLinesIgnored", "# JDSU, *, *\nrevision = 1\nno separators here\n#x,y,z\n", true, 1, {}, ""},
        TextCase{"OuiOfThreeDigits", "revision = 1\nJDSU, 000-01-9c, A\n", false, 0, {},
                 "Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n"},
        TextCase{"OuiWithColons", "revision = 1\nJDSU, 00:01:9c, A\n", false, 0, {},
                 "Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n"},
        TextCase{"OuiNotHex", "revision = 1\nJDSU, 00-0g-9c, A\n", false, 0, {},
                 "Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n"},
        TextCase{"MissingPartNumber", "revision = 1\nJDSU, 00-01-9c\n", false, 0, {},
                 "Module file incorrect format: in line [JDSU, 00-01-9c\n]\n" + kFormatError},
        TextCase{"BlankName", "revision = 1\n   , 00-01-9c, A\n", false, 0, {},
                 "Module file incorrect format: in line [   , 00-01-9c, A\n]\n" + kFormatError}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

class ModuleListTest : public NvmTest {};

TEST_F(ModuleListTest, MissingOrUnreadableFileGivesNothing) {
  std::uint32_t size = 5;
  EXPECT_TRUE(module_list_text_to_image(ScratchPath("missing.txt").c_str(), &size).empty());
  EXPECT_EQ(size, 0u);
  ::mkdir(ScratchPath("folder").c_str(), 0755);
  EXPECT_TRUE(module_list_text_to_image(ScratchPath("folder").c_str(), &size).empty());
  ASSERT_EQ(::mkfifo(ScratchPath("fifo").c_str(), 0600), 0);
  platform::testing::WithinFifoBound(ScratchPath("fifo"), [&] {
    EXPECT_TRUE(module_list_text_to_image(ScratchPath("fifo").c_str(), &size).empty());
  });
  EXPECT_EQ(Messages(), "");
}

// The image as the tool reads it back from NVRAM: big-endian header words and flags.
std::vector<std::uint8_t> AsReadBack(const std::vector<std::uint8_t>& image) {
  std::vector<std::size_t> offsets = {0, 4};
  for (std::size_t at = 8; at < image.size(); at += 40) offsets.push_back(at);
  return SwapWordsAt(image, offsets);
}

constexpr const char* kDumpHeader =
    "##################################################\n"
    "#           APPROVED SFP+ MODULES LIST           #\n"
    "##################################################\n"
    "# Revision for future enhancements. Currently, only revision 1 is supported\n"
    "revision = 1\n"
    "# Each Comment line starts with \"#\" \n"
    "# Enter the following 3 required fields separated by coma \",\" \n"
    "# 1) Vendor Name [module eeprom Address A0h; 0x14h-0x23h]\n"
    "# 2) OUI: 3 hex single bytes (dual nibble) numbers in xx-xx-xx format; [module eeprom Address A0h; "
    "0x25h-0x27h]\n"
    "# 3) Vendor Part Number [module eeprom Address A0h; 0x28h-0x37h]\n"
    "#\n"
    "# It is possible to replace a parameter with \"*\" to indicate any value is\n"
    "# acceptable\n"
    "#\n"
    "#examples:\n"
    "# Full description:\n"
    "#JDSU, 00-01-9c, PLRXPLSCS4321N\n"
    "# The same without explicitly stating the OUI:\n"
    "#JDSU, *, PLRXPLSCS4321N\n"
    "# All JDSU modules are acceptable:\n"
    "#JDSU, *, *\n";

TEST_F(ModuleListTest, DumpWritesTheHeaderAndOneLineAModule) {
  const std::string in = WriteScratch("in.txt",
                                      "revision = 1\nJDSU, 00-01-9c, PLRXPLSCS4321N\nJDSU, *, *\n"
                                      "ABCDEFGHIJKLMNOP, 0a-0b-0c, *\n"
                                      "  #1, *, X\n");  // a name that starts with "#"
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> image = module_list_text_to_image(in.c_str(), &size);
  ASSERT_EQ(size, 8u + 4 * 40);
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(module_list_image_to_text(out.c_str(), AsReadBack(image)), 0);
  EXPECT_EQ(runtime::testing::ReadFile(out), std::string(kDumpHeader) +
                                                 "JDSU , 00-01-9c , PLRXPLSCS4321N\n"
                                                 "JDSU , * , *\n"
                                                 "ABCDEFGHIJKLMNOP , 0a-0b-0c , *\n"
                                                 " #1 , * , X\n");  // not a comment line
  EXPECT_THAT(Traced(), HasSubstr("info: modules image revision = 1\n"));
  EXPECT_THAT(Traced(), HasSubstr("info: module image includes 4 modules \n"));
  EXPECT_THAT(Traced(), HasSubstr("Module image was parsed succesfully into " + out));

  // The written file is a modules list that converts to the same image.
  std::uint32_t again = 0;
  EXPECT_EQ(module_list_text_to_image(out.c_str(), &again), image);
}

TEST_F(ModuleListTest, DumpOfAnEmptyListWritesTheHeaderOnly) {
  const std::vector<std::uint8_t> image = {0, 0, 0, 1, 0, 0, 0, 0};
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(module_list_image_to_text(out.c_str(), image), 0);
  EXPECT_EQ(runtime::testing::ReadFile(out), kDumpHeader);
}

TEST_F(ModuleListTest, DumpRefusesAFileThatHoldsData) {
  const std::string out = WriteScratch("out.txt", "keep me\n");
  const std::vector<std::uint8_t> image = {0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(module_list_image_to_text(out.c_str(), image), 1);
  EXPECT_EQ(runtime::testing::ReadFile(out), "keep me\n");
  EXPECT_EQ(Messages(), "Parsing modules image failed ! output file allready exists\n");
  EXPECT_EQ(MessageKinds(), std::vector<std::uint32_t>{1});
}

TEST_F(ModuleListTest, DumpRefusesACountThatDoesNotFitTheImage) {
  std::vector<std::uint8_t> image = {0, 0, 0, 1, 0, 0, 0, 2};
  image.resize(8 + 40 + 39);
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(module_list_image_to_text(out.c_str(), image), 1);
  EXPECT_EQ(Messages(), "Parsing modules image failed ! image of 87 bytes cannot hold 2 modules\n");
  EXPECT_FALSE(runtime::testing::FileExists(out));

  const std::vector<std::uint8_t> huge = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(module_list_image_to_text(out.c_str(), huge), 1);
  EXPECT_EQ(module_list_image_to_text(out.c_str(), std::vector<std::uint8_t>{0, 0, 0}), 1);
  EXPECT_THAT(Messages(), HasSubstr("Parsing modules image failed ! image of 3 bytes has no header\n"));
}

TEST_F(ModuleListTest, DumpNeverOpensAFolderOrFifo) {
  const std::vector<std::uint8_t> image = {0, 0, 0, 1, 0, 0, 0, 0};
  ::mkdir(ScratchPath("folder").c_str(), 0755);
  EXPECT_EQ(module_list_image_to_text(ScratchPath("folder").c_str(), image), 1);
  ASSERT_EQ(::mkfifo(ScratchPath("fifo").c_str(), 0600), 0);
  platform::testing::WithinFifoBound(ScratchPath("fifo"), [&] {
    EXPECT_EQ(module_list_image_to_text(ScratchPath("fifo").c_str(), image), 1);
  });
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
