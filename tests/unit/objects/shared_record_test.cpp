#include "objects/base/shared_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

}  // namespace
}  // namespace skelder::objects
