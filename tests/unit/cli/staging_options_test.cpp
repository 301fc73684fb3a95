// The staging kit's option tables and its converter of hexadecimal groups (world wide names, MAC
// and IPv6 addresses).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/staging_options.h"
#include "cli/modes/kit/text_converters.h"

namespace skelder::cli::kit {
namespace {

TEST(HexGroupsConverterTest, TextReadAndParse) {
  std::array<std::uint8_t, 8> wwn = {0x20, 0x00, 0x00, 0x0E, 0x1E, 0x00, 0x00, 0x01};
  EXPECT_EQ(kWwnText.Text(wwn), "20-00-00-0E-1E-00-00-01");
  std::array<std::uint8_t, 6> mac = {0x00, 0x0a, 0xff, 0x10, 0x01, 0xAB};
  EXPECT_EQ(kColonHexText.Text(mac), "00:0A:FF:10:01:AB");

  // Read back: groups in order up to the first that does not match, the rest kept.
  struct ReadCase {
    const char* text;
    std::array<std::uint8_t, 8> bytes;
  } reads[] = {
      {"21-00-00-24-ff-00-00-01", {0x21, 0x00, 0x00, 0x24, 0xFF, 0x00, 0x00, 0x01}},
      {"1-2-3-4-5-6-7-8", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"AA-BB-zz-01-02-03-04-05", {0xAA, 0xBB, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},  // third group not hex
      {"AA-BB", {0xAA, 0xBB, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"AABB-CC", {0xAA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},  // "AA" then no separator
      {"AA:BB", {0xAA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"1-2-3-4-5-6-7-8-9-10", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const ReadCase& c : reads) {
    std::array<std::uint8_t, 8> field;
    field.fill(0xEE);
    EXPECT_TRUE(kWwnText.Read(c.text, field)) << c.text;
    EXPECT_EQ(field, c.bytes) << c.text;
  }

  // Typed: exactly the field's groups, nothing else.
  for (const char* refused : {"", "AA-BB", "AA-BB-CC-DD-EE-FF-00-1G", "AA-BB-CC-DD-EE-FF-00-11-", "AA-BB-CC-DD-EE-FF-00-111",
                              "AA-BB-CC-DD-EE-FF-00-11-22", " AA-BB-CC-DD-EE-FF-00-11", "AA:BB:CC:DD:EE:FF:00:11"}) {
    std::array<std::uint8_t, 8> field;
    field.fill(0xEE);
    EXPECT_FALSE(kWwnText.Parse(refused, field)) << refused;
    EXPECT_EQ(field[0], 0xEE) << refused;
  }
  // A typed world wide name is eight pairs of digits (either case); an address may have groups of
  // one digit.
  std::array<std::uint8_t, 8> field{};
  EXPECT_FALSE(kWwnText.Parse("a-bb-0-DD-e-FF-00-11", field));
  EXPECT_TRUE(kWwnText.Parse("0a-bb-00-DD-0e-FF-00-11", field));
  EXPECT_EQ(kWwnText.Text(field), "0A-BB-00-DD-0E-FF-00-11");
  EXPECT_EQ(TypedText(kColonHexText, "0:a:ff:10:1:ab", mac), "00:0A:FF:10:01:AB");
}

struct Record {
  std::uint8_t count = 7;
  std::uint8_t flags = 0;
  std::uint8_t wwn[8] = {};
  char name[64] = {};
};

const DecimalConverter kCountFile({});
const DecimalConverter kCountOption({.limit = 60});
const SwitchConverter kFlag(0x1);

KeyTable<Record> Keys() {
  return {
      {"Count", &kCountFile, [](Record& r) { return FieldBytes(r.count); }},
      {"Flag", &kFlag, [](Record& r) { return FieldBytes(r.flags); }},
      {"Wwn", &kWwnText, [](Record& r) { return std::span<std::uint8_t>(r.wwn); }},
      {"Name", &kFieldText, [](Record& r) { return FieldBytes(r.name); }},
  };
}
const BoundedTextConverter kNameOption(60);

const OptionTable kOptions = {
    {"--count", "-c", "Count", &kCountOption},
    {"--flag", "-f", "Flag", &kFlag, EmptyWord::kStagedEmpty},
    {"--wwn", "-w", "Wwn"},  // as typed
    {"--other", "-o", "NoSuchKey", &kCountOption, EmptyWord::kRefused, kCmdInvalidParam},
    {"--name", "-n", "Name", &kNameOption, EmptyWord::kStagedEmpty, kCmdValueTooLarge},
};

TEST(StagingOptionsTest, RowsInOrderFirstOccurrenceAndRefusals) {
  const KeyTable<Record> keys = Keys();
  const Record record;
  struct Case {
    std::vector<std::string> words;
    std::uint32_t status;
    ChangeSet changes;
  } cases[] = {
      {{"id"}, kCmdSuccess, {}},
      {{"id", "-C", "060", "--FLAG", "enabled"}, kCmdSuccess, {{"Count", "60"}, {"Flag", "Enabled"}}},
      {{"id", "-c", "5", "--count", "6"}, kCmdSuccess, {{"Count", "5"}}},     // the first occurrence
      {{"id", "-f", "-c", "5"}, kCmdParamError, {}},                           // "-c" is -f's value
      {{"id", "-c", "5", "-f"}, kCmdSuccess, {{"Count", "5"}}},                // a last word is absent
      {{"id", "-f", ""}, kCmdSuccess, {{"Flag", ""}}},                         // withdrawn
      {{"id", "-c", ""}, kCmdParamError, {}},
      {{"id", "-c", "61"}, kCmdParamError, {}},
      {{"id", "-c", "316"}, kCmdParamError, {}},  // never its low bits, 60
      {{"id", "-c", "-1"}, kCmdParamError, {}},
      {{"id", "-c", "5", "-f", "on"}, kCmdParamError, {}},  // nothing of the command
      {{"id", "-w", "not-a-wwn"}, kCmdSuccess, {{"Wwn", "not-a-wwn"}}},
      {{"id", "-o", "1"}, kCmdInvalidParam, {}},  // a key the table lacks refuses every word
      {{"id", "-n", "user-1", "-w", "x"}, kCmdSuccess, {{"Name", "user-1"}, {"Wwn", "x"}}},
      {{"id", "-n", ""}, kCmdSuccess, {{"Name", ""}}},
      // A word the file could not give back whole (a blank, a tab, "#", a value past the
      // reader's 511 characters) is its row's refusal, as typed or through a converter.
      {{"id", "-c", "5", "-n", "a b"}, kCmdValueTooLarge, {}},
      {{"id", "-n", "x#y"}, kCmdValueTooLarge, {}},
      {{"id", "-n", "x\ty"}, kCmdValueTooLarge, {}},
      {{"id", "-n", std::string(61, 'n')}, kCmdValueTooLarge, {}},
      {{"id", "-w", "a#b", "-c", "5"}, kCmdParamError, {}},
      {{"id", "-w", std::string(512, 'w')}, kCmdParamError, {}},
      {{"id", "-w", std::string(511, 'w')}, kCmdSuccess, {{"Wwn", std::string(511, 'w')}}},
  };
  for (const Case& c : cases) {
    ChangeSet changes = {{"Earlier", "1"}};
    const std::uint32_t status = CollectOptionChanges(c.words, kOptions, keys, record, changes, "test");
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(status, c.status) << what;
    ChangeSet expected = c.changes;
    expected["Earlier"] = "1";
    EXPECT_EQ(changes, expected) << what;
  }
  EXPECT_EQ(record.count, 7);
}

}  // namespace
}  // namespace skelder::cli::kit
