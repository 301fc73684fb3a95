#include "objects/base/shared_record.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace skelder::objects {
namespace {

struct Record {
  std::uint32_t version;
  std::uint8_t text[8];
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
  EXPECT_EQ(&*child, &*owner);  // one copy for both
  EXPECT_EQ(child->text[0], 'a');

  owner.Set(Record{5, {'b'}});  // the owner's next record leaves the child with the one it was given
  EXPECT_EQ(owner->version, 5u);
  EXPECT_EQ(child->version, 3u);
  EXPECT_EQ(child->text[0], 'a');

  SharedRecord<Record> none;
  child.Share(none);  // sharing an unset record gives a zeroed one
  EXPECT_EQ(child->version, 0u);
  EXPECT_EQ(owner->version, 5u);
}

}  // namespace
}  // namespace skelder::objects
