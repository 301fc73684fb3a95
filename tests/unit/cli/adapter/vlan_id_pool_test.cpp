// VLAN id pools: the pool text read into a bitmap, the bitmap written as a text and the count of
// a text, over the table of edge cases, the longest texts and what stands after a NUL.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/qinq/vlan_id_pool.h"

namespace skelder::cli {
namespace {

std::vector<std::uint32_t> Ids(const VlanBitmap& bitmap) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 0; id < 4096; ++id) {
    if (VlanIdSet(bitmap, id)) ids.push_back(id);
  }
  return ids;
}

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<std::uint32_t> Join(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(VlanIdPoolTest, EdgeCases) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> ids;
    std::uint32_t status;
    std::int32_t count0;
    std::int32_t count7;
  };
  const std::vector<Case> cases = {
      {"", {}, kCmdSuccess, 0, 1},
      {",", {}, kCmdSuccess, 0, 1},
      {"-", {}, kCmdSuccess, 0, 1},
      {" ", {}, kCmdSuccess, 0, 1},
      {"1-5,7", Join(Range(1, 5), {7}), kCmdSuccess, 6, 6},
      {"1-5,7,", Join(Range(1, 5), {7}), kCmdSuccess, 6, 6},
      {"4094", {4094}, kCmdSuccess, 1, 2},
      {"4095", {}, kCmdInvalidParam, -1, -1},
      {"100-4095", {100}, kCmdInvalidParam, -1, -1},
      {"99999999999", {}, kCmdInvalidParam, -1, -1},
      {"0", {}, kCmdSuccess, -1, -1},
      {"0-5", Range(1, 5), kCmdSuccess, -1, -1},
      {"-5", Range(1, 5), kCmdSuccess, 1, 2},
      {"a-5", Range(1, 5), kCmdSuccess, 6, 7},
      {"5-", {5}, kCmdSuccess, 1, 2},
      {"5-3", {5}, kCmdSuccess, 1, 2},
      {"5-,7", {5, 7}, kCmdSuccess, 2, 2},
      {"5 - 7", {5, 7}, kCmdSuccess, 2, 2},
      {"1-5-7", {1}, kCmdInvalidParam, 1, 1},
      {"5--7", {5}, kCmdInvalidParam, 1, 1},
      {"3-5x", {3}, kCmdInvalidParam, 1, 1},
      {"1x5", {15}, kCmdSuccess, 1, 2},
      {"abc", {}, kCmdSuccess, 1, 2},
      {"\t5", {5}, kCmdSuccess, 1, 2},
      {"1,,2", {1, 2}, kCmdSuccess, 2, 3},
      {"1-2 ,3", Range(1, 3), kCmdSuccess, 3, 4},
      {"10-20,15-25", Range(10, 25), kCmdSuccess, 22, 23},
  };
  for (const Case& c : cases) {
    VlanBitmap bitmap;
    bitmap.fill(0xA5);  // cleared first
    EXPECT_EQ(AsciiToVlanBmap(bitmap, c.text), c.status) << "[" << c.text << "]";
    EXPECT_EQ(Ids(bitmap), c.ids) << "[" << c.text << "]";
    EXPECT_EQ(GetVlanIdPoolCount(c.text, 0), c.count0) << "[" << c.text << "]";
    EXPECT_EQ(GetVlanIdPoolCount(c.text, 7), c.count7) << "[" << c.text << "]";
  }
  EXPECT_EQ(GetVlanIdPoolCount("1-5,7", 9), 7);
  EXPECT_EQ(GetVlanIdPoolCount("1-5", 3), 5);  // an id the pool names counts once
}

TEST(VlanIdPoolTest, TextsOfBitmaps) {
  struct Case {
    std::vector<std::uint32_t> ids;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{1, 2, 3, 5}, "1-3,5,"},
      {Join(Join(Range(7, 10), {100, 101}), Range(1000, 1002)), "7-10,100-101,1000-1002,"},
      {{0, 1}, "0-1,"},
      {{1, 2}, "1-2,"},
      {{4095}, "4095,"},
      {Range(1, 4094), "1-4094,"},
  };
  for (const Case& c : cases) {
    VlanBitmap bitmap{};
    for (std::uint32_t id : c.ids) SetVlanId(bitmap, id);
    EXPECT_EQ(VlanBmapToAscii(bitmap), c.text);
    std::string shown = c.text;
    if (!shown.empty()) shown.pop_back();
    EXPECT_EQ(VlanPoolText(bitmap), shown);
  }
}

TEST(VlanIdPoolTest, LongestTextsReadBack) {
  for (std::uint32_t first : {0u, 1u}) {
    VlanBitmap every{};
    for (std::uint32_t id = first; id < 4096; id += 2) SetVlanId(every, id);
    EXPECT_EQ(VlanBmapToAscii(every).size(), kLongestPoolText);
  }
  // Every even id from 2 to 4094 reads back into the same bitmap.
  VlanBitmap even{};
  for (std::uint32_t id = 2; id <= 4094; id += 2) SetVlanId(even, id);
  const std::string text = VlanBmapToAscii(even);
  EXPECT_EQ(text.size(), 9683u);
  VlanBitmap back{};
  EXPECT_EQ(AsciiToVlanBmap(back, text), kCmdSuccess);
  EXPECT_EQ(back, even);
  EXPECT_EQ(GetVlanIdPoolCount(text, 0), 2047);
  // Id 0 reads back as nothing, id 4095 makes the reading fail there.
  VlanBitmap ends{};
  SetVlanId(ends, 0);
  SetVlanId(ends, 5);
  SetVlanId(ends, 4095);
  EXPECT_EQ(AsciiToVlanBmap(back, VlanBmapToAscii(ends)), kCmdInvalidParam);
  EXPECT_EQ(Ids(back), std::vector<std::uint32_t>{5});
  // Many ranges count past 256 without wrapping.
  std::string ranges;
  for (int i = 0; i < 4000; ++i) ranges += "1-4094,";
  EXPECT_EQ(GetVlanIdPoolCount(ranges, 0), 4000 * 4094);
}

TEST(VlanIdPoolTest, ATextEndsAtItsNul) {
  const std::string text("1-5\0" "9,10", 8);
  VlanBitmap bitmap{};
  EXPECT_EQ(AsciiToVlanBmap(bitmap, text), kCmdSuccess);
  EXPECT_EQ(Ids(bitmap), Range(1, 5));
  EXPECT_EQ(GetVlanIdPoolCount(text, 0), 5);
  EXPECT_EQ(AsciiToVlanBmap(bitmap, std::string_view("7\0" "4095", 6)), kCmdSuccess);
  EXPECT_EQ(Ids(bitmap), std::vector<std::uint32_t>{7});
}

}  // namespace
}  // namespace skelder::cli
