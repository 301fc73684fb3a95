// The change record's text: what the writer makes reads back whole, and a text that is not one
// whole record within the bounds is refused, whatever part of it is wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/crc32_table.h"
#include "vykmapi/core/change_record.h"

namespace {

ChangeRecord Sample() {
  ChangeRecord r;
  r.chip = {0x0000, 0x5e, 0x1f};
  r.vendor_id = 0x14e4;
  r.device_id = 0x168e;
  r.subsys_vendor_id = 0x0e11;
  r.subsys_id = 0xabcd;
  r.mac = "000e1e5e0001";
  r.reboot = true;
  // Contents that hold line ends, the words of the format and every byte value.
  std::vector<std::uint8_t> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  const std::string words = "x\ncheck 00000000\nstore nvram tzra 0 1\nafter 4\n";
  r.stores.push_back({{"nvram", "tzra", 1, {256, 1024}}, all, std::vector<std::uint8_t>(words.begin(), words.end())});
  r.stores.push_back({{"image", "nvm", 0, {10}}, std::nullopt, {1, 2, 3}});
  r.stores.push_back({{"options", "lkp", 3, {38, 0, 4, 27, 1, 1}}, std::vector<std::uint8_t>{}, {}});
  return r;
}

// The text with its check word made right again after an edit of what it covers.
std::string Resealed(std::string text) {
  const std::size_t check = text.rfind("check ");
  text.resize(check);
  char word[16];
  std::snprintf(word, sizeof word, "%08x",
                ~skelder::runtime::Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return text + "check " + word + "\n";
}

TEST(ChangeRecordTest, WhatIsWrittenReadsBackWhole) {
  const ChangeRecord r = Sample();
  const std::string text = EncodeChangeRecord(r);
  std::string why;
  const std::optional<ChangeRecord> back = DecodeChangeRecord(text, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, r);

  ChangeRecord mark = r;
  mark.stores.clear();
  EXPECT_EQ(DecodeChangeRecord(EncodeChangeRecord(mark)), mark);
  EXPECT_EQ(EncodeChangeRecord(mark).substr(0, 24), "skelder device change 1\n");
}

TEST(ChangeRecordTest, TheNameIsTheChipsPlace) {
  EXPECT_EQ(ChangeRecordName({0x0001, 0x5e, 0x1f}), "change.0001-5e-1f");
  EXPECT_EQ(ChipOfChangeRecordName("change.0001-5e-1f"), (ChangeChip{1, 0x5e, 0x1f}));
  for (const char* other : {"change.0001-5e-20", "change.0001-5E-1f", "change.0001-5e-1f.aB3xYz", "change.1-5e-1f",
                            "advParam", "000E1E5E0001", "change.0001:5e:1f", "change.-001-5e-1f"}) {
    EXPECT_FALSE(ChipOfChangeRecordName(other)) << other;
  }
}

struct Damage {
  const char* what;
  std::string (*make)(const std::string& good);
};

// Each is refused; the edits that keep the check word right are sealed again, so that the part
// named is what is refused.
const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
    {"without its last line end", [](const std::string& t) { return t.substr(0, t.size() - 1); }},
    {"a byte changed", [](const std::string& t) { std::string s = t; s[40] ^= 1; return s; }},
    {"bytes after it", [](const std::string& t) { return t + "x"; }},
    {"another head", [](const std::string& t) { std::string s = t; s[22] = '2'; return Resealed(s); }},
    {"a chip of upper case", [](const std::string& t) { std::string s = t; s.replace(s.find("5e:1f"), 2, "5E"); return Resealed(s); }},
    {"a device past 31", [](const std::string& t) { std::string s = t; s.replace(s.find("5e:1f"), 5, "5e:20"); return Resealed(s); }},
    {"an id of five digits", [](const std::string& t) { std::string s = t; s.replace(s.find("14e4"), 4, "14e40"); return Resealed(s); }},
    {"a short MAC", [](const std::string& t) { std::string s = t; s.replace(s.find("000e1e5e0001"), 12, "0e1e5e0001"); return Resealed(s); }},
    {"a reboot word of 2", [](const std::string& t) { std::string s = t; s.replace(s.find("reboot 1"), 8, "reboot 2"); return Resealed(s); }},
    {"a signed number", [](const std::string& t) { std::string s = t; s.replace(s.find(" 256 1024"), 9, " -256 1024"); return Resealed(s); }},
    {"a content longer than the file", [](const std::string& t) { std::string s = t; s.replace(s.find("before 256"), 10, "before 99999"); return Resealed(s); }},
    {"a content of another length", [](const std::string& t) { std::string s = t; s.replace(s.find("after 3\n"), 8, "after 2\n"); return Resealed(s); }},
    {"a kind of other characters", [](const std::string& t) { std::string s = t; s.replace(s.find("store image"), 11, "store im-ge"); return Resealed(s); }},
    {"two blanks", [](const std::string& t) { std::string s = t; s.replace(s.find("ids "), 4, "ids  "); return Resealed(s); }},
    {"a store without after", [](const std::string& t) { std::string s = t; s.replace(s.find("after 0\n\n"), 9, ""); return Resealed(s); }},
    {"too many numbers", [](const std::string& t) {
       std::string s = t, many;
       for (int i = 0; i < 193; ++i) many += " 1";
       s.replace(s.find(" 38 0 4 27 1 1"), 14, many);
       return Resealed(s);
     }},
};

TEST(ChangeRecordTest, AnythingButOneWholeRecordIsRefused) {
  const std::string good = EncodeChangeRecord(Sample());
  ASSERT_TRUE(DecodeChangeRecord(good));
  for (const Damage& d : kDamages) {
    std::string why;
    EXPECT_FALSE(DecodeChangeRecord(d.make(good), &why)) << d.what;
    EXPECT_FALSE(why.empty()) << d.what;
  }
}

TEST(ChangeRecordTest, ARecordPastItsBoundsIsRefused) {
  ChangeRecord r = Sample();
  r.stores.assign(kChangeRecordMaxStores + 1, {{"nvram", "tzra", 0, {0, 16}}, std::vector<std::uint8_t>{1}, {2}});
  EXPECT_FALSE(DecodeChangeRecord(EncodeChangeRecord(r)));
  r.stores.resize(kChangeRecordMaxStores);
  EXPECT_TRUE(DecodeChangeRecord(EncodeChangeRecord(r)));
  EXPECT_FALSE(DecodeChangeRecord(std::string(kChangeRecordMaxBytes + 1, 'x')));
}

}  // namespace
