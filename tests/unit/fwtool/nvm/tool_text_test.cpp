#include "fwtool/nvm/tool_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fwtool/nvm/upg_printf.h"
#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

TEST(ToolTextTest, TrimCopyDropsBlanksOnly) {
  EXPECT_EQ(trim_copy("   ", 3), "");
  EXPECT_EQ(trim_copy("", 0), "");
  EXPECT_EQ(trim_copy("  ab c  ", 8), "ab c");
  EXPECT_EQ(trim_copy("  ab c  ", 4), "ab");
  EXPECT_EQ(trim_copy(" x", 2), "x");
  EXPECT_EQ(trim_copy_hw_set("\tab \t", 5), "\tab \t");
}

TEST(ToolTextTest, CaseChangesInPlace) {
  char text[] = "Rmw_set 0x1f";
  EXPECT_EQ(str_to_upper(text), 0);
  EXPECT_STREQ(text, "RMW_SET 0X1F");
  EXPECT_EQ(str_to_lower(text), 0);
  EXPECT_STREQ(text, "rmw_set 0x1f");
  char empty[] = "";
  EXPECT_EQ(str_to_upper(empty), 0);
  EXPECT_STREQ(empty, "");
}

TEST(ToolTextTest, WordSum) {
  const std::vector<std::uint8_t> pair = {0x01, 0x00, 0xFF, 0xFF};
  const std::vector<std::uint8_t> one = {0x01, 0x00};
  const std::vector<std::uint8_t> wraps = {0xFF, 0xFF, 0x03, 0x00};
  EXPECT_EQ(word_sum16_is_zero(pair), 1);
  EXPECT_EQ(word_sum16_is_zero(one), 0);
  EXPECT_EQ(word_sum16_is_zero({}), 1);
  EXPECT_EQ(word_sum16({}), 0u);
  EXPECT_EQ(word_sum16(wraps), 2u);
  // Words are little-endian.
  EXPECT_EQ(word_sum16(std::vector<std::uint8_t>{0x34, 0x12}), 0x1234u);
  // A trailing odd byte is no word.
  EXPECT_EQ(word_sum16(std::vector<std::uint8_t>{0x01, 0x00, 0x05}), 1u);
}

TEST(ToolTextTest, FieldCutterSkipsEmptyFields) {
  FieldCutter cutter(",,a,,b c,");
  std::string_view field;
  ASSERT_TRUE(cutter.Next(",", field));
  EXPECT_EQ(field, "a");
  ASSERT_TRUE(cutter.Next(", ", field));
  EXPECT_EQ(field, "b");
  ASSERT_TRUE(cutter.Next(",", field));
  EXPECT_EQ(field, "c");
  EXPECT_FALSE(cutter.Next(",", field));
}

TEST(ToolTextTest, RevisionNumber) {
  struct Case {
    const char* line;
    std::optional<std::uint32_t> number;
  };
  const Case cases[] = {
      {"revision = 1\n", 1},  {"revision =1a 2\n", 2}, {"revision =1\n", 1},   {"Revision = 0x10\n", 0x10},
      {"revision = \n", {}},  {"revision 1\n", {}},    {"revision = zz\n", {}}, {"revision = 1ffffffff\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRevisionNumber(c.line), c.number) << c.line;
}

class ToolHooksTest : public NvmTest {};

TEST_F(ToolHooksTest, ColorMessagesAreShownNowhere) {
  runtime::testing::CapturedStream out(1);
  runtime::testing::CapturedStream err(2);
  print_color_msg("an error\n", kColorMsgError);
  ReportError("count %d\n", 3);
  print_color_msg("information\n", kColorMsgInformation);
  EXPECT_EQ(out.Take(), "");
  EXPECT_EQ(err.Take(), "");
  EXPECT_EQ(Messages(), "an error\ncount 3\ninformation\n");
  EXPECT_EQ(MessageKinds(), (std::vector<std::uint32_t>{1, 1, 7}));
  EXPECT_EQ(Traced(), "");
}

TEST_F(ToolHooksTest, UpgPrintfWritesTheTraceOnly) {
  runtime::testing::CapturedStream out(1);
  UpgPrintf("progress %d%% of %s\n", 50, "image");
  EXPECT_EQ(out.Take(), "");
  EXPECT_THAT(Traced(), HasSubstr("progress 50% of image\n"));
  // A text holding a percent sign is written as it stands.
  UpgPrintf("%s", "100%s done");
  EXPECT_THAT(Traced(), HasSubstr("100%s done"));
}

TEST_F(ToolHooksTest, ConsoleColours) {
  runtime::testing::CapturedStream out(1);
  set_text_color(31, 1);
  reset_text_color();
  EXPECT_EQ(out.Take(), "\033[1;31m\033[0m");
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
