#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fwtool/nvm/vpd.h"
#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

vpd_image_info Info(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
  vpd_image_info info{};
  std::memcpy(info.product_name, name.data(), name.size());
  info.product_name_length = static_cast<std::uint16_t>(name.size());
  for (const auto& [tag, data] : entries) {
    vpd_tag_entry& e = info.entries[info.entry_count++];
    std::memcpy(e.tag, tag.data(), 2);
    std::memcpy(e.data, data.data(), data.size());
    e.length = static_cast<std::uint8_t>(data.size());
  }
  return info;
}

class VpdImageTest : public NvmTest {};

TEST_F(VpdImageTest, SizeAndLayout) {
  const vpd_image_info info = Info("0123456789", {{"PN", "ABCD"}, {"V0", "EFGHIJ"}});
  EXPECT_EQ(vpd_calc_size(&info), 38u);

  EXPECT_TRUE(vpd_build_table(&info, 36, 1).empty());
  EXPECT_THAT(Traced(), HasSubstr("ERROR: vpd_table_size is too small !\n"));
  const std::string before = Traced();
  EXPECT_TRUE(vpd_create_image(&info, 36, 1).empty());
  EXPECT_EQ(Traced(), before);
  EXPECT_EQ(Messages(), "");

  for (const auto build : {&vpd_build_table, &vpd_create_image}) {
    const std::vector<std::uint8_t> image = build(&info, 40, 1);
    ASSERT_EQ(image.size(), 44u);
    EXPECT_EQ(HostWord(image, 0), 1u);
    EXPECT_EQ(image[4], 0x82);
    EXPECT_EQ(image[5] | image[6] << 8, 10);
    EXPECT_EQ(Text(image, 7, 10), "0123456789");
    EXPECT_EQ(image[17], 0x90);
    EXPECT_EQ(image[18] | image[19] << 8, 40 - 10 - 7);
    EXPECT_EQ(Text(image, 20, 7), std::string("PN\x04" "ABCD"));
    EXPECT_EQ(Text(image, 27, 9), std::string("V0\x06" "EFGHIJ"));
    EXPECT_EQ(Text(image, 36, 3), std::string("RV\x04"));
    unsigned sum = 0;
    for (std::size_t i = 4; i <= 39; ++i) sum += image[i];
    EXPECT_EQ(sum & 0xFF, 0u);
    EXPECT_EQ(Text(image, 40, 3), std::string(3, '\0'));
    EXPECT_EQ(image[43], 0x78);
  }
}

TEST_F(VpdImageTest, TextEntriesEndAtTheirFirstZeroAndYbIsRaw) {
  const vpd_image_info info = Info("N", {{"V1", std::string("ab\0cd", 5)}, {"YB", std::string("\x01\0\x02", 3)}});
  const std::vector<std::uint8_t> image = vpd_create_image(&info, 40, 0);
  ASSERT_EQ(image.size(), 44u);
  EXPECT_EQ(HostWord(image, 0), 0u);
  EXPECT_EQ(Text(image, 11, 8), std::string("V1\x05" "ab\0\0\0", 8));
  EXPECT_EQ(Text(image, 19, 6), std::string("YB\x03\x01\0\x02", 6));
}

TEST_F(VpdImageTest, RvOfMoreThan255IsRefused) {
  const vpd_image_info info = Info("N", {{"PN", "P"}});
  // r = S - n - 7 - 4 - 3 = S - 15.
  EXPECT_EQ(vpd_build_table(&info, 270, 1).size(), 274u);
  EXPECT_TRUE(vpd_build_table(&info, 271, 1).empty());
  EXPECT_EQ(Messages(),
            "VPD file parsing error: remaining length at RV TAG exceeds 255\n"
            "Please reduce size in tag [REGION=VPD-R, <size>]\n");
  EXPECT_TRUE(vpd_create_image(&info, 0xFFFFFFF0, 1).empty());
  EXPECT_THAT(Messages(), HasSubstr("\nVPD file parsing error: remaining length at RV TAG exceeds 255\n"));
}

TEST_F(VpdImageTest, AFailedAllocationGivesNoImage) {
  const vpd_image_info info = Info("N", {{"PN", "P"}});
  FailVpdImageAllocationForTesting(true);
  EXPECT_TRUE(vpd_create_image(&info, 40, 1).empty());
  EXPECT_EQ(Traced(), "") << "the image builder reports nothing";
  EXPECT_TRUE(vpd_build_table(&info, 40, 1).empty());
  EXPECT_THAT(Traced(), HasSubstr("ERROR: Failed to allocate memory for the VPD image!\n"));
  EXPECT_EQ(Messages(), "");
  FailVpdImageAllocationForTesting(false);
  EXPECT_EQ(vpd_build_table(&info, 40, 1).size(), 44u);
}

TEST_F(VpdImageTest, RecordOutsideItsBoundsIsRefused) {
  vpd_image_info info = Info("N", {{"PN", "P"}});
  info.entry_count = 21;
  EXPECT_TRUE(vpd_create_image(&info, 512, 1).empty());
  info = Info("N", {{"PN", "P"}});
  info.product_name_length = 82;
  EXPECT_TRUE(vpd_build_table(&info, 512, 1).empty());
  info = Info("N", {{"PN", "P"}});
  info.entries[0].length = 252;
  EXPECT_TRUE(vpd_build_table(&info, 512, 1).empty());
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
