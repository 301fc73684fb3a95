// A record's cold section: empty reads as zeros and takes no room, set reads back, a copy has room
// of its own, a move takes the source's room; and a record's copy through a lookup keeps its own.
// A kept text: alike bytes kept once, every byte read back, a record set anew leaving the others.

#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/cold_room.h"
#include "vykmapi/base/kept_text.h"

namespace skelder::testing {
namespace {

struct Words {
  std::uint32_t w[5];
};

bool AllZero(const Words& v) { return v.w[0] == 0 && v.w[1] == 0 && v.w[2] == 0 && v.w[3] == 0 && v.w[4] == 0; }

ColdRoom<Words> Holding(std::uint32_t first, std::uint32_t last) {
  ColdRoom<Words> p;
  p.Assign(Words{{first, 0, 0, 0, last}});
  return p;
}

TEST(ColdRoomTest, AnEmptySectionReadsAsZerosAndTakesNoRoom) {
  ColdRoom<Words> p;
  EXPECT_TRUE(p.Empty());
  EXPECT_TRUE(AllZero(p.Get()));
  EXPECT_EQ(sizeof p, sizeof(void*));
  p.Assign(Words{});
  EXPECT_TRUE(p.Empty()) << "zeros take no room";
  p.Edit();
  EXPECT_FALSE(p.Empty());
  EXPECT_TRUE(AllZero(p.Get())) << "room taken by an edit starts zeroed";
  p.Compact();
  EXPECT_TRUE(p.Empty()) << "zeroed room is given back";
}

TEST(ColdRoomTest, WhatIsSetReadsBack) {
  struct Case {
    const char* name;
    Words value;
  };
  const Case cases[] = {
      {"first word", {{7, 0, 0, 0, 0}}},
      {"last byte", {{0, 0, 0, 0, 0x01000000}}},
      {"all ones", {{~0u, ~0u, ~0u, ~0u, ~0u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColdRoom<Words> by_assign;
    by_assign.Assign(c.value);
    ColdRoom<Words> by_edit;
    by_edit.Edit() = c.value;
    by_edit.Compact();
    for (const ColdRoom<Words>* p : {&by_assign, &by_edit}) {
      EXPECT_FALSE(p->Empty());
      EXPECT_EQ(std::memcmp(&p->Get(), &c.value, sizeof c.value), 0);
    }
    by_assign.Assign(Words{{1, 2, 3, 4, 5}});
    EXPECT_EQ(by_assign.Get().w[2], 3u) << "a held section is written over";
    by_assign.Clear();
    EXPECT_TRUE(by_assign.Empty());
    EXPECT_TRUE(AllZero(by_assign.Get()));
  }
}

TEST(ColdRoomTest, ACopyHasRoomOfItsOwn) {
  const ColdRoom<Words> source = Holding(1, 9);
  ColdRoom<Words> copy(source);
  EXPECT_NE(&copy.Get(), &source.Get());
  EXPECT_EQ(std::memcmp(&copy.Get(), &source.Get(), sizeof(Words)), 0);
  copy.Edit().w[0] = 2;
  EXPECT_EQ(source.Get().w[0], 1u) << "writing the copy leaves the source";
  const ColdRoom<Words> empty;
  const ColdRoom<Words> empty_copy(empty);
  EXPECT_TRUE(empty_copy.Empty());
}

TEST(ColdRoomTest, CopyAssignmentOverEveryPairOfStates) {
  struct Case {
    bool source_held;
    bool target_held;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string("source ") + (c.source_held ? "held" : "empty") + ", target " +
                 (c.target_held ? "held" : "empty"));
    ColdRoom<Words> source = c.source_held ? Holding(3, 4) : ColdRoom<Words>();
    ColdRoom<Words> target = c.target_held ? Holding(5, 6) : ColdRoom<Words>();
    target = source;
    EXPECT_EQ(target.Empty(), !c.source_held);
    EXPECT_EQ(std::memcmp(&target.Get(), &source.Get(), sizeof(Words)), 0);
    if (c.source_held) {
      EXPECT_NE(&target.Get(), &source.Get());
      target.Edit().w[4] = 40;
      EXPECT_EQ(source.Get().w[4], 4u);
    }
  }
  ColdRoom<Words> self = Holding(8, 8);
  const ColdRoom<Words>& alias = self;
  self = alias;
  EXPECT_EQ(self.Get().w[0], 8u) << "assigned to itself";
}

TEST(ColdRoomTest, AMoveTakesTheRoomAndLeavesTheSourceEmpty) {
  ColdRoom<Words> source = Holding(11, 12);
  const Words* room = &source.Get();
  ColdRoom<Words> moved(std::move(source));
  EXPECT_EQ(&moved.Get(), room);
  EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): a moved section is empty
  ColdRoom<Words> target = Holding(1, 1);
  target = std::move(moved);
  EXPECT_EQ(&target.Get(), room);
  EXPECT_EQ(target.Get().w[4], 12u);
  EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
}

// A lookup's copy of a record carries its cold sections as values: writing or dropping either side
// leaves the other whole.
TEST(ColdRoomTest, ARecordsCopyKeepsItsOwnColdRooms) {
  AdapterRecord* live = AllocAdapterRecord();
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(live->ipv6.Empty());
  EXPECT_TRUE(live->fcoe_host_name.Empty());
  std::snprintf(live->service_name, sizeof live->service_name, "fcoe_vmnic4");
  SetRecordHandle(live, 5);
  std::snprintf(live->fcoe_host_name.Edit().text, kFcHostNameSize, "host12");
  live->ipv6.Edit().addrs.block[1][0] = 0xfe;
  AdapterRecord* copy = AllocAdapterRecord();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(FindAdapterByHandle(5, live, copy), live);
  EXPECT_STREQ(copy->fcoe_host_name.Get().text, "host12");
  EXPECT_EQ(copy->ipv6.Get().addrs.block[1][0], 0xfe);
  EXPECT_NE(&copy->fcoe_host_name.Get(), &live->fcoe_host_name.Get());
  copy->fcoe_host_name.Edit().text[4] = '9';
  EXPECT_STREQ(live->fcoe_host_name.Get().text, "host12");
  FreeAdapterRecord(live);
  EXPECT_STREQ(copy->fcoe_host_name.Get().text, "host92") << "the copy outlives the live record";
  EXPECT_EQ(copy->ipv6.Get().addrs.block[1][0], 0xfe);
  FreeAdapterRecord(copy);
}

TEST(KeptTextTest, AlikeBytesAreKeptOnceAndEveryByteReadsBack) {
  using Text = KeptText<8>;
  const Text unset;
  EXPECT_EQ(std::memcmp(unset.Bytes(), "\0\0\0\0\0\0\0\0", 8), 0);
  // Bytes after the first zero belong to the text as well.
  const char left[8] = {'K', 'o', 'l', 0, 'x', 0, 0, 0};
  const char other[8] = {'K', 'o', 'l', 0, 'y', 0, 0, 0};
  Text a;
  Text b;
  a.Set(left);
  b.Set(left);
  EXPECT_EQ(a.Bytes(), b.Bytes()) << "alike bytes are kept once";
  EXPECT_EQ(std::memcmp(a.Bytes(), left, 8), 0);
  const Text copy = a;
  b.Set(other);
  EXPECT_NE(a.Bytes(), b.Bytes());
  EXPECT_EQ(std::memcmp(b.Bytes(), other, 8), 0);
  EXPECT_EQ(std::memcmp(a.Bytes(), left, 8), 0) << "setting one text leaves the others";
  EXPECT_EQ(std::memcmp(copy.Bytes(), left, 8), 0);
  a.Set(other);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  const char zeros[8] = {};
  a.Set(zeros);
  EXPECT_EQ(std::memcmp(a.Bytes(), zeros, 8), 0);
}

}  // namespace
}  // namespace skelder::testing
