#include "objects/base/on_demand.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace skelder::objects {
namespace {

struct Record {
  std::uint32_t version;
  std::uint8_t text[8];
};

bool IsZeroed(const Record& r) {
  if (r.version != 0) return false;
  for (std::uint8_t b : r.text) {
    if (b != 0) return false;
  }
  return true;
}

TEST(OnDemandTest, ARecordReadsZeroedUntilMadeAndKeepsWhatIsWrittenUntilReset) {
  enum Step { kRead, kMakeAndWrite, kReset };
  struct Case {
    const char* name;
    Step steps[4];
    int count;
    bool zeroedAfter;
  } cases[] = {
      {"never made", {kRead}, 1, true},
      {"reset before made", {kReset, kRead}, 2, true},
      {"made and written", {kMakeAndWrite}, 1, false},
      {"made, written, reset", {kMakeAndWrite, kReset}, 2, true},
      {"made again after a reset", {kMakeAndWrite, kReset, kMakeAndWrite}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnDemand<Record> record;
    for (int i = 0; i < c.count; ++i) {
      switch (c.steps[i]) {
        case kRead:
          EXPECT_TRUE(IsZeroed(record.Get()));
          break;
        case kMakeAndWrite: {
          Record& made = record.Make();
          EXPECT_TRUE(IsZeroed(made));  // first made, or zeroed by a reset
          made.version = 7;
          made.text[7] = 'x';
          EXPECT_EQ(&record.Make(), &made);  // made once
          break;
        }
        case kReset:
          record.Reset();
          break;
      }
    }
    EXPECT_EQ(IsZeroed(record.Get()), c.zeroedAfter);
    if (!c.zeroedAfter) {
      EXPECT_EQ(record.Get().version, 7u);
      EXPECT_EQ(record.Get().text[7], 'x');
    }
  }
}

TEST(OnDemandTest, AnObjectsRecordIsItsOwn) {
  OnDemand<Record> first;
  OnDemand<Record> second;
  first.Make().version = 3;
  EXPECT_EQ(second.Get().version, 0u);  // the zeroed stand-in is not written through another
  second.Make().version = 4;
  EXPECT_EQ(first.Get().version, 3u);
  EXPECT_NE(&first.Get(), &second.Get());
}

}  // namespace
}  // namespace skelder::objects
