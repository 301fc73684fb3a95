#include "fwtool/nvm/vpd_text_file.h"

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fwtool/nvm/vpd.h"
#include "hostile_objects.h"
#include "nvm_fixture.h"
#include "platform/vpd_default_data.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

// The keywords of a VPD image built by the reader (revision word first), as
// "NAME|PN=...|EC=..." up to the RV record; "" when the image is not well formed.
std::string Fields(const std::vector<std::uint8_t>& image) {
  if (image.size() < 8 || image[4] != 0x82) return "";
  const std::size_t n = image[5] | image[6] << 8;
  std::string out = Text(image, 7, n);
  std::size_t pos = 7 + n + 3;
  while (pos + 3 <= image.size()) {
    const std::string tag = Text(image, pos, 2);
    if (tag == "RV") break;
    out += "|" + tag + "=" + Text(image, pos + 3, image[pos + 2]);
    pos += 3 + image[pos + 2];
  }
  return out;
}

// The checksum from the ID tag through the RV checksum byte, and the end tag at S + 3.
bool WellFormed(const std::vector<std::uint8_t>& image) {
  const std::size_t n = image[5] | image[6] << 8;
  std::size_t pos = 7 + n + 3;
  while (Text(image, pos, 2) != "RV") pos += 3 + image[pos + 2];
  unsigned sum = 0;
  for (std::size_t i = 4; i <= pos + 3; ++i) sum += image[i];
  return (sum & 0xFF) == 0 && image.back() == 0x78;
}

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

const std::string kHead = "# VPD\nRevision = 1\n[REGION = VPD-R, 180]\nProduct Name = Text, \"Brightwave\"\n";

struct ReadCase {
  const char* name;
  std::string text;
  const char* serial;
  std::string fields;  // "" when refused
  std::string messages;
  std::uint32_t size = 180;
};

class VpdTextReadTest : public NvmTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(VpdTextReadTest, ReadsTheFile) {
  const ReadCase& c = GetParam();
  const std::string path = WriteScratch("vpd.txt", c.text);
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> image = vpd_read_text_file(path.c_str(), &size, c.serial, nullptr, nullptr, 1);
  EXPECT_EQ(Messages(), c.messages);
  EXPECT_EQ(Fields(image), c.fields);
  if (!c.fields.empty()) {
    EXPECT_EQ(image.size(), c.size + 4);
    EXPECT_EQ(size, c.size + 4);
    EXPECT_TRUE(WellFormed(image));
  }
}

const std::string kNoRegion = "VPD file parsing error: either empty or doesn't include [REGION=VPD-R] title\n";
const std::string kFormat =
    "Should include field_name=field_type(Text/Binary), \"field_data\" - as well as newline at end of file\n";
const std::string kBadName = "VPD file parsing error: field name should be PRODUCT NAME/PN/EC/MN/SN/FN/CC/FC/YB/Vx\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, VpdTextReadTest,
    ::testing::Values(
        ReadCase{"Basic", kHead + "PN = Text, \"BW57-0001\"\nec=text,\"A1\"\nV0=TEXT, \"PW=11W\"  \n", nullptr,
                 "Brightwave|PN=BW57-0001|EC=A1|V0=PW=11W", ""},
        ReadCase{"Binary", kHead + "YB = Binary, \"01 ab  F 00\"\n", nullptr, "Brightwave|YB=" + std::string("\x01\xab\x0f\x00", 4), ""},
        ReadCase{"BinaryNotHex", kHead + "YB = Binary, \"01 0g\"\n", nullptr, "",
                 "VPD file parsing error: binary field data 0g is not hexadecimal\n"},
        ReadCase{"BinaryOfThreeDigits", kHead + "YB = Binary, \"123\"\n", nullptr, "",
                 "VPD file parsing error: binary field data 123 is not hexadecimal\n"},
        ReadCase{"SizeNotAMultipleOf4", "[REGION=VPD-R, 182]\n", nullptr, "",
                 "VPD file parsing error: VPD-R size should be a multiple of 4\n"},
        ReadCase{"SizeAbove512", "[REGION=VPD-R, 516]\n", nullptr, "",
                 "VPD file parsing error: VPD-R size exceed maximum allowed size 512\n"},
        ReadCase{"Size512",
                 "[region=vpd-r,512]\nproduct name=Text,\"" + std::string(80, 'n') + "\"\nPN=Text,\"" + std::string(170, 'p') + "\"\n",
                 nullptr, std::string(80, 'n') + "|PN=" + std::string(170, 'p'), "", 512},
        ReadCase{"NegativeSize", "[REGION=VPD-R, -4]\n", nullptr, "", "VPD file parsing error: VPD-R size invalid\n"},
        ReadCase{"NoSize", "[REGION=VPD-R]\nPN=Text,\"P\"\n", nullptr, "", "VPD file parsing error: VPD-R size invalid\n"},
        ReadCase{"SizeNotANumber", "[REGION=VPD-R, 18O]\n", nullptr, "", "VPD file parsing error: VPD-R size invalid\n"},
        ReadCase{"NoRegionTitle", "Product Name=Text,\"N\"\nPN=Text,\"P\"\n", nullptr, "", kNoRegion},
        ReadCase{"RegionAfterTheFields", "Product Name=Text,\"N\"\nPN=Text,\"P\"\n[REGION=VPD-R, 180]\n", nullptr, "", kNoRegion},
        ReadCase{"UnknownRegion", "[REGION=VPD-X, 180]\n", nullptr, "",
                 "VPD file parsing error: Unknown region title, should be either VPD-R or VPD-W\n"},
        ReadCase{"WritableRegion", "[REGION=VPD-W, 180]\nV1=Text,\"x\"\n", nullptr, "", "VPD-W fields are not supported\n"},
        ReadCase{"RevisionTwo", "Revision = 2\n", nullptr, "",
                 "VPD file parsing error: VPD-R version is not as expected version 1\n"},
        ReadCase{"RevisionAfterTheRegion", "[REGION=VPD-R, 180]\nRevision = 1\n", nullptr, "",
                 "VPD file incorrect format: in line [Revision]\n" + kFormat},
        ReadCase{"RevisionFieldLineAfterTheRegion", "[REGION=VPD-R, 180]\nRevision = 1, \"x\"\n", nullptr, "",
                 "VPD file parsing error: field name REVISION is incorrect\n" + kBadName},
        ReadCase{"UnderscoreProductName", kHead + "PRODUCT_NAME=Text,\"x\"\n", nullptr, "",
                 "VPD file parsing error: field name (PRODUCT_NAME) string length is longer than 2\n"},
        ReadCase{"ProductNameInAnyCase", "[REGION=VPD-R, 180]\npRoDuCt NaMe=Text,\"Other\"\nV9=Text,\"9\"\n", nullptr,
                 "Other|V9=9", ""},
        ReadCase{"LaterProductNameReplaces", kHead + "Product Name=Text,\"Second\"\nPN=Text,\"P\"\n", nullptr,
                 "Second|PN=P", ""},
        ReadCase{"ThreeCharacterVName", kHead + "V10=Text,\"x\"\n", nullptr, "",
                 "VPD file parsing error: field name (V10) string length is longer than 2\n"},
        ReadCase{"NotAFieldName", kHead + "ZZ=Text,\"x\"\n", nullptr, "",
                 "VPD file parsing error: field name ZZ is incorrect\n" + kBadName},
        ReadCase{"NameAbove13", kHead + "VERYLONGVENDORNAME=Text,\"x\"\n", nullptr, "",
                 "VPD file parsing error: field name (VERYLONGVENDORNAME) string length is longer than 13\n"},
        ReadCase{"WrongType", kHead + "PN=Number,\"1\"\n", nullptr, "",
                 "VPD file parsing error: field type Number is incorrect\n"
                 "VPD file parsing error: field type should be Text or Binary\n"},
        ReadCase{"BlankData", kHead + "PN=Text,\"   \"\n", nullptr, "", "VPD file parsing error: field data is empty\n"},
        ReadCase{"BlankDataAfterABlank", kHead + "PN=Text, \"   \"\n", nullptr, "", "VPD file parsing error: field data is empty\n"},
        ReadCase{"MissingQuotes", kHead + "PN=Text,ABC\n", nullptr, "",
                 "VPD file incorrect format: in line [PN=Text,ABC]\n" + kFormat},
        ReadCase{"NoLineEndAtTheEnd", kHead + "PN=Text,\"ABC\"", nullptr, "",
                 "VPD file incorrect format: in line [PN=Text,\"ABC\"]\n" + kFormat},
        ReadCase{"MissingProductName", "[REGION=VPD-R, 180]\nPN=Text,\"P\"\n", nullptr, "",
                 "VPD file parsing error: Missing Product Name\n"},
        ReadCase{"OnlyTheTitle", "[REGION=VPD-R, 180]\nProduct Name=Text,\"N\"\n", nullptr, "", kNoRegion},
        ReadCase{"DeclaredSizeTooSmall", "Revision = 1\n[REGION=VPD-R, 20]\nProduct Name=Text,\"Name\"\nPN=Text,\"PPPP\"\n",
                 nullptr, "", "VPD file parsing error: VPD-R size required 21 is larger than the declared size 20\n"},
        ReadCase{"SerialAppended", kHead + "PN=Text,\"P\"\n", "SER42", "Brightwave|PN=P|SN=SER42", "", 188},
        ReadCase{"SerialReplacesTheSnLine", kHead + "SN=Text,\"0000\"\nPN=Text,\"P\"\n", "SER42",
                 "Brightwave|SN=SER42|PN=P", ""},
        ReadCase{"BinarySnLineIsNoSnLine", kHead + "SN=Binary,\"30\"\n", "S1", "Brightwave|SN=0|SN=S1", "", 185},
        ReadCase{"SerialAt512", "[REGION=VPD-R, 508]\nProduct Name=Text,\"N\"\nV1=Text,\"" + std::string(250, 'd') + "\"\n",
                 "S", "N|V1=" + std::string(250, 'd') + "|SN=S", "", 512},
        ReadCase{"SerialPast512", "[REGION=VPD-R, 512]\nProduct Name=Text,\"N\"\n", "S", "",
                 "VPD file parsing error: VPD-R size exceed maximum allowed size 512\n"},
        ReadCase{"TwentyEntries", kHead + Repeat("V1=Text,\"x\"\n", 20), nullptr,
                 "Brightwave" + Repeat("|V1=x", 20), ""},
        ReadCase{"TwentyOneEntries", kHead + Repeat("V1=Text,\"x\"\n", 21), nullptr, "",
                 "VPD file parsing error: number of fields exceeds 20\n"},
        ReadCase{"SerialAsTheTwentyFirstEntry", kHead + Repeat("V1=Text,\"x\"\n", 20), "S", "",
                 "VPD file parsing error: number of fields exceeds 20\n"},
        ReadCase{"ProductNameOf80", "[REGION=VPD-R, 180]\nProduct Name=Text,\"" + std::string(80, 'n') + "\"\nPN=Text,\"P\"\n",
                 nullptr, std::string(80, 'n') + "|PN=P", ""},
        ReadCase{"ProductNameOf81", "[REGION=VPD-R, 180]\nProduct Name=Text,\"" + std::string(81, 'n') + "\"\n", nullptr,
                 "", "VPD file parsing error: Product Name string length is longer than 80\n"},
        ReadCase{"DataOf250", "[REGION=VPD-R, 512]\nProduct Name=Text,\"N\"\nV1=Text,\"" + std::string(250, 'd') + "\"\n",
                 nullptr, "N|V1=" + std::string(250, 'd'), "", 512},
        ReadCase{"DataOf251", kHead + "V1=Text,\"" + std::string(251, 'd') + "\"\n", nullptr, "",
                 "VPD file parsing error: field data string length is longer than 250\n"},
        ReadCase{"BinaryPieceAbove255", kHead + "YB=Binary,\"" + Repeat("01 ", 85) + "0\"\n", nullptr, "",
                 "VPD file parsing error: field data string length is longer than 255\n"},
        ReadCase{"CommentsAndPlainLines", "; x = y\n# a, b\n" + kHead + "no separators\nPN=Text,\"P\"\n", nullptr,
                 "Brightwave|PN=P", ""}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

class VpdTextFileTest : public NvmTest {};

TEST_F(VpdTextFileTest, SizeFormAndReplacement) {
  const std::string path = WriteScratch("vpd.txt", kHead + "V4=Text,\"000000000000\"\nSN=Text,\"X\"\n");
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> table = vpd_read_text_file(path.c_str(), &size, nullptr, "0a1b2c3d4e5f", "V4", 0);
  EXPECT_EQ(size, 180u);
  EXPECT_EQ(table.size(), 184u);
  EXPECT_EQ(Fields(table), "Brightwave|V4=0a1b2c3d4e5f|SN=X");
  // Both are needed for a replacement.
  EXPECT_EQ(Fields(vpd_read_text_file(path.c_str(), &size, nullptr, "0a1b2c3d4e5f", nullptr, 0)),
            "Brightwave|V4=000000000000|SN=X");
  EXPECT_EQ(Fields(vpd_read_text_file(path.c_str(), &size, nullptr, nullptr, "V4", 0)), "Brightwave|V4=000000000000|SN=X");
}

TEST_F(VpdTextFileTest, ImageSizeIsSetWhenTheBuildFails) {
  // The reader's own size test passes (25 + 6 <= 32), the builder needs 33.
  const std::string path = WriteScratch("vpd.txt", "Revision = 1\n[REGION=VPD-R, 32]\nProduct Name=Text,\"NNNNNN\"\nPN=Text,\"PPPPPPPPPPPP\"\n");
  std::uint32_t size = 0;
  EXPECT_TRUE(vpd_read_text_file(path.c_str(), &size, nullptr, nullptr, nullptr, 0).empty());
  EXPECT_EQ(size, 32u);
  EXPECT_EQ(Messages(), "Failed to create VPD image!\n");
  EXPECT_THAT(Traced(), HasSubstr("ERROR: vpd_table_size is too small !\n"));
}

TEST_F(VpdTextFileTest, UnreadableFilesGiveNothing) {
  std::uint32_t size = 7;
  EXPECT_TRUE(vpd_read_text_file(ScratchPath("missing").c_str(), &size, nullptr, nullptr, nullptr, 1).empty());
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(::mkfifo(ScratchPath("fifo").c_str(), 0600), 0);
  platform::testing::WithinFifoBound(ScratchPath("fifo"), [&] {
    EXPECT_TRUE(vpd_read_text_file(ScratchPath("fifo").c_str(), &size, nullptr, nullptr, nullptr, 1).empty());
  });
  EXPECT_EQ(Messages(), "");
}

// An image as the tool reads it from NVRAM: the built S + 4 bytes, the trailing word, and every
// 32-bit word byte-reversed.
std::vector<std::uint8_t> AsReadFromNvram(std::vector<std::uint8_t> image) {
  image.resize(image.size() + 4, 0);
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < image.size(); at += 4) offsets.push_back(at);
  return SwapWordsAt(image, offsets);
}

// The banner's lines, before the blanks that fill them.
const std::vector<std::pair<std::string, std::size_t>> kBanner = {
    {std::string(77, '#'), 77},
    {";", 77},
    {";  Example VPD text file", 77},
    {";", 77},
    {";", 77},
    {";  Notes:", 77},
    {";  1. Each Comment line starts with either \"#\" or ;", 75},
    {";  2. Text file include VPD-R, VPD-W regions", 77},
    {";  3. Each region starts with the title [REGION=VPD-R] or [REGION=VPD-W]", 77},
    {";  4. Each line includes: Field name=Field_type (Text/Binary), \"Field data\"", 75},
    {";  5. Supports both upper and lower case.", 77},
    {std::string(77, '#'), 77},
    {"", 0},
    {"# Revision for future enhancements. Currently, only revision 1 is supported", 77},
};

std::string Banner() {
  std::string out;
  for (auto [text, width] : kBanner) {
    text.resize(std::max(text.size(), width), ' ');
    out += text + "\n";
  }
  return out;
}

TEST_F(VpdTextFileTest, WrittenFileReadsBackToTheSameImage) {
  const std::string in = WriteScratch("in.txt", kHead + "PN=Text,\"BW57-0001\"\nEC=Text,\"A1\"\nV0=Text,\"PW=11W; x\"\nSN=Text,\"123\"\n");
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> image = vpd_read_text_file(in.c_str(), &size, nullptr, nullptr, nullptr, 1);
  ASSERT_EQ(size, 184u);
  std::vector<std::uint8_t> read = AsReadFromNvram(image);
  ASSERT_EQ(read.size(), 188u);
  const std::string out = ScratchPath("out.txt");
  ASSERT_EQ(vpd_write_text_file(out.c_str(), read), 0);
  EXPECT_EQ(runtime::testing::ReadFile(out), Banner() +
                                                 "Revision = 1\n\n"
                                                 "[REGION=VPD-R, 180]\n"
                                                 "Product Name=Text,\"Brightwave\"\n"
                                                 "PN=Text,\"BW57-0001\"\n"
                                                 "EC=Text,\"A1\"\n"
                                                 "V0=Text,\"PW=11W; x\"\n"
                                                 "SN=Text,\"123\"\n");
  EXPECT_THAT(Traced(), HasSubstr("VPD image was parsed succesfully into " + out));
  std::uint32_t again = 0;
  EXPECT_EQ(vpd_read_text_file(out.c_str(), &again, nullptr, nullptr, nullptr, 1), image);
  EXPECT_EQ(Messages(), "");
}

TEST_F(VpdTextFileTest, RegionTitleOfA516ByteImage) {
  const std::string in = WriteScratch("in.txt", "[REGION=VPD-R, 508]\nProduct Name=Text,\"N\"\nV1=Text,\"" + std::string(250, 'd') + "\"\n");
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> image = vpd_read_text_file(in.c_str(), &size, nullptr, nullptr, nullptr, 1);
  std::vector<std::uint8_t> read = AsReadFromNvram(image);
  ASSERT_EQ(read.size(), 516u);
  const std::string out = ScratchPath("out.txt");
  ASSERT_EQ(vpd_write_text_file(out.c_str(), read), 0);
  EXPECT_THAT(runtime::testing::ReadFile(out), HasSubstr("Revision = 0\n\n[REGION=VPD-R, 508]\n"));
}

TEST_F(VpdTextFileTest, WriterRefusals) {
  const std::string in = WriteScratch("in.txt", kHead + "PN=Text,\"P\"\n");
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> good = AsReadFromNvram(vpd_read_text_file(in.c_str(), &size, nullptr, nullptr, nullptr, 1));
  const std::string written = Banner() + "Revision = 1\n\n[REGION=VPD-R, 180]\nProduct Name=Text,\"Brightwave\"\n";
  // Byte offsets in the image as read (words reversed): the ID tag is at 7, the VPD-R tag
  // (image offset 17) at 18, its length (offsets 18 and 19) at 17 and 16.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    std::string messages;
    std::string file;  // what the output file holds afterwards; "-" for no file
  };
  std::vector<std::uint8_t> noId = good;
  noId[7] = 0x83;
  std::vector<std::uint8_t> noReadOnly = good;
  noReadOnly[18] = 0x91;
  std::vector<std::uint8_t> longReadOnly = good;
  longReadOnly[17] = 0xB5;  // VPD-R length 181
  std::vector<std::uint8_t> longId = good;
  longId[5] = 0xF0;  // ID length 0xF0 + ...
  const Case cases[] = {
      {"not a multiple of 4", std::vector<std::uint8_t>(186), "VPD file dumping error: VPD-R size should be a multiple of 4\n", "-"},
      {"above 520", std::vector<std::uint8_t>(524), "VPD file dumping error: VPD-R size exceed maximum allowed size 512\n", "-"},
      {"no ID tag", noId, "VPD file dumping error: Expected ID TAG 0x82 is missing (read 0x83)\n", ""},
      {"empty", {}, "VPD file dumping error: Expected ID TAG 0x82 is missing (read 0x0)\n", ""},
      {"ID past the image", longId, "VPD file dumping error: ID string length (0xf00a) > image size (0xb4)\n", ""},
      {"no VPD-R tag", noReadOnly, "VPD file dumping error: Expected VPD-R TAG 0x90 is missing (read 0x91)\n", written},
      {"VPD-R too long", longReadOnly, "VPD file dumping error: VPD-R length (0xb5) > image size (0xb4)\n", written},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string before = Messages();
    const std::string out = ScratchPath("out" + std::to_string(i++) + ".txt");
    std::vector<std::uint8_t> image = c.image;
    EXPECT_EQ(vpd_write_text_file(out.c_str(), image), 1) << c.name;
    EXPECT_EQ(Messages().substr(before.size()), c.messages) << c.name;
    if (c.file == "-") {
      EXPECT_FALSE(runtime::testing::FileExists(out)) << c.name;
    } else {
      EXPECT_EQ(runtime::testing::ReadFile(out), c.file) << c.name;
    }
  }

  const std::string existing = WriteScratch("existing.txt", "keep\n");
  std::vector<std::uint8_t> image = good;
  EXPECT_EQ(vpd_write_text_file(existing.c_str(), image), 1);
  EXPECT_EQ(runtime::testing::ReadFile(existing), "keep\n");
  EXPECT_THAT(Messages(), HasSubstr("Dumping VPD image failed ! output file allready exists\n"));
}

TEST_F(VpdTextFileTest, WriterStopsAtARecordPastTheReadOnlyArea) {
  // A keyword whose length runs past the VPD-R area ends the list of fields.
  const std::string in = WriteScratch("in.txt", kHead + "PN=Text,\"P\"\nEC=Text,\"E\"\n");
  std::uint32_t size = 0;
  std::vector<std::uint8_t> image = vpd_read_text_file(in.c_str(), &size, nullptr, nullptr, nullptr, 1);
  image[7 + 10 + 3 + 4 + 2] = 0xFF;  // the EC record's length
  std::vector<std::uint8_t> read = AsReadFromNvram(image);
  const std::string out = ScratchPath("out.txt");
  EXPECT_EQ(vpd_write_text_file(out.c_str(), read), 0);
  const std::string text = runtime::testing::ReadFile(out);
  EXPECT_THAT(text, HasSubstr("PN=Text,\"P\"\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("EC=")));
}

std::set<std::string> FolderNames(const std::string& path) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (const dirent* e = ::readdir(dir)) names.insert(e->d_name);
    ::closedir(dir);
  }
  return names;
}

TEST_F(VpdTextFileTest, DefaultTextsLeaveNoFileBehind) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(root_.c_str()), 0);
  const std::set<std::string> before = FolderNames(root_);
  std::uint32_t size = 1;
  EXPECT_TRUE(vpd_load_default_text(nullptr, &size, "S", "V").empty());
  EXPECT_EQ(size, 0u);
  for (const product::OemDefaultVpd& oem : product::kOemDefaultVpds) {
    const std::vector<std::uint8_t> image = vpd_load_default_text(oem.text, &size, "SN-0042-ABCDEFGH", "0a1b2c3d4e5f");
    ASSERT_EQ(image.size(), 184u) << Messages();
    EXPECT_EQ(size, 180u);
    EXPECT_TRUE(WellFormed(image));
    const std::string fields = Fields(image);
    EXPECT_THAT(fields, HasSubstr("|SN=SN-0042-ABCDEFGH|V4=0a1b2c3d4e5f"));
    // MN holds the OEM's vendor id.
    EXPECT_THAT(fields, HasSubstr("|MN=" + std::string(product::VendorIdText(oem.subsystem_vendor_id).data()) + "|"));
    // Without serial number and V4 value the placeholders stay.
    EXPECT_THAT(Fields(vpd_load_default_text(oem.text, &size, nullptr, nullptr)), HasSubstr("|SN=0000000000|V4=000000000000"));
  }
  // A damaged default text fails the same way, and leaves nothing either.
  EXPECT_TRUE(vpd_load_default_text("[REGION=VPD-R, 6]\n", &size, nullptr, nullptr).empty());
  EXPECT_EQ(FolderNames(root_), before);
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
