#include "objects/base/shared_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace skelder::objects {
namespace {

struct Record {
  std::uint32_t version;
  std::uint8_t text[12];
};

TEST(SharedRecordTest, WhoSharesARecordKeepsItAsItWasGiven) {
  SharedRecord<Record> owner;
  EXPECT_EQ(owner->version, 0u);  // none set: a zeroed record
  EXPECT_EQ((*owner).text[7], 0u);

  Record source{3, {'a'}};
  owner.Set(source);
  source.version = 4;  // a copy was kept
  EXPECT_EQ(owner->version, 3u);

  SharedRecord<Record> child;
  child.Share(owner);
  EXPECT_EQ(child->text[0], 'a');
  EXPECT_EQ(child->version, 3u);

  owner.Set(Record{5, {'b'}});  // the owner's next record leaves the child with the one it was given
  EXPECT_EQ(owner->version, 5u);
  EXPECT_EQ(child->version, 3u);
  EXPECT_EQ(child->text[0], 'a');

  SharedRecord<Record> none;
  child.Share(none);  // sharing an unset record gives a zeroed one
  EXPECT_EQ(child->version, 0u);
  EXPECT_EQ(owner->version, 5u);
}

// A record of more words than one map word covers: zero words, words with zero halves, the first
// and the last word, and a field that lies across two words.
struct Wide {
  std::uint64_t first;
  std::uint8_t room[70 * 8];
  std::uint32_t low;
  std::uint32_t high;
  std::uint8_t across[6];
  std::uint8_t pad[2];
  std::uint64_t last;
};

TEST(SharedRecordTest, AKeptRecordIsMadeAgainByteForByteAndFieldByField) {
  Wide wide{};
  wide.first = 0x0102030405060708ull;
  wide.room[0] = 'x';
  wide.room[63 * 8 + 7] = 'y';  // the last word of the first map word
  wide.room[64 * 8] = 'z';      // the first word of the second
  wide.high = 0xA5A5A5A5u;      // a word whose low half is zero
  const std::uint8_t across[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(wide.across, across, sizeof across);
  wide.last = ~0ull;
  SharedRecord<Wide> kept;
  kept.Set(wide);

  const Wide made = *kept;
  EXPECT_EQ(std::memcmp(&made, &wide, sizeof wide), 0);
  EXPECT_EQ(kept->room[64 * 8], 'z');
  EXPECT_EQ(kept.Field<std::uint64_t>(offsetof(Wide, first)), wide.first);
  EXPECT_EQ(kept.Field<std::uint32_t>(offsetof(Wide, low)), 0u);
  EXPECT_EQ(kept.Field<std::uint32_t>(offsetof(Wide, high)), wide.high);
  EXPECT_EQ(kept.Field<std::uint8_t>(offsetof(Wide, room) + 63 * 8 + 7), 'y');
  EXPECT_EQ(kept.Field<std::uint8_t>(offsetof(Wide, room) + 1), 0u);
  EXPECT_EQ(kept.Field<std::uint64_t>(offsetof(Wide, last)), ~0ull);
  // Two bytes before `across` (the high word's last half) and six of it: across a word boundary.
  std::uint8_t span[8];
  std::memcpy(span, reinterpret_cast<const std::uint8_t*>(&wide) + offsetof(Wide, across) - 2, sizeof span);
  std::uint64_t expected;
  std::memcpy(&expected, span, sizeof expected);
  EXPECT_EQ(kept.Field<std::uint64_t>(offsetof(Wide, across) - 2), expected);

  const SharedRecord<Wide> none;
  EXPECT_EQ(none.Field<std::uint64_t>(offsetof(Wide, last)), 0u);
  const Wide zeroed = *none;
  EXPECT_EQ(zeroed.first, 0u);
}


// Character fields at every kind of place: one that starts inside a word after a nonzero word
// part, one right after it, one across the two map words' boundary and one at the record's end.
struct Texts {
  std::uint32_t version;
  char early[13];  // bytes 4 to 16
  char next[43];   // bytes 17 to 59
  std::uint8_t room[500 - 60];
  char across[16];  // bytes 500 to 515: words 62 to 64
  std::uint8_t more[12];
  char last[8];  // the last word
};
static_assert(offsetof(Texts, across) == 500 && sizeof(Texts) % 8 == 0);

template <std::size_t N>
std::string Whole(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

TEST(SharedRecordTest, AKeptTextReadsAsTheWholeRecordsField) {
  const struct {
    const char* what;
    std::function<void(Texts&)> fill;
  } cases[] = {
      {"all empty", [](Texts&) {}},
      {"empty fields after nonzero words", [](Texts& r) { r.version = 0x01010101u; r.more[0] = 9; }},
      {"short texts", [](Texts& r) {
         std::strcpy(r.early, "net0");
         std::strcpy(r.next, "ql");
         std::strcpy(r.across, "x");
         std::strcpy(r.last, "z");
       }},
      {"full fields, no terminator, nonzero bytes after", [](Texts& r) {
         std::memset(r.early, 'A', sizeof r.early);
         std::memset(r.next, 'B', sizeof r.next);
         std::memset(r.across, 'C', sizeof r.across);
         r.more[0] = 'D';
         std::memset(r.last, 'E', sizeof r.last);
       }},
      {"bytes after the terminator", [](Texts& r) {
         std::memcpy(r.early, "ab\0cdefgh", 10);
         std::memcpy(r.next, "Adapter Title 0123456\0tail", 27);
         std::memcpy(r.across, "0123456789ab\0cd", 16);
       }},
      {"a text ending where a zero word begins", [](Texts& r) {
         std::memcpy(r.next, "1234567890123456789012", 23);  // up to byte 39, then zero words
         std::memset(r.across, 'q', 12);                      // up to word 63's end
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Texts record{};
    c.fill(record);
    SharedRecord<Texts> kept;
    kept.Set(record);
    EXPECT_EQ(kept.Text<sizeof record.early>(offsetof(Texts, early)), Whole(record.early));
    EXPECT_EQ(kept.Text<sizeof record.next>(offsetof(Texts, next)), Whole(record.next));
    EXPECT_EQ(kept.Text<sizeof record.across>(offsetof(Texts, across)), Whole(record.across));
    EXPECT_EQ(kept.Text<sizeof record.last>(offsetof(Texts, last)), Whole(record.last));
    std::string reused(60, 'r');  // a longer text before: replaced whole
    kept.TextInto<sizeof record.next>(offsetof(Texts, next), reused);
    EXPECT_EQ(reused, Whole(record.next));
  }
  const SharedRecord<Texts> none;
  EXPECT_EQ(none.Text<sizeof Texts::next>(offsetof(Texts, next)), "");
}

}  // namespace
}  // namespace skelder::objects
