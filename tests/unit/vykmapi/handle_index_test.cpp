// The lookup by handle: the index of a chain searched again answers as a walk of the chain
// would, and is let go whenever a chain changes.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/handle_index.h"

namespace skelder::testing {
namespace {

class HandleIndexTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeAdapterList(&list_);
    FreeAdapterList(&other_);
  }

  AdapterRecord* Add(AdapterList* list, std::uint32_t handle) {
    AdapterRecord* rec = AllocAdapterRecord();
    std::snprintf(rec->service_name, sizeof rec->service_name, "vmnic%u", handle);
    SetRecordHandle(rec, handle);
    AppendAdapterList(rec, &list->head, &list->tail);
    return rec;
  }

  // What a walk of the chain answers.
  static AdapterRecord* Walked(AdapterRecord* head, std::uint32_t handle) {
    for (AdapterRecord* rec = head; rec != nullptr; rec = rec->next) {
      if (rec->handle == handle) return rec;
    }
    return nullptr;
  }

  // Searches every handle from 0 to 9 in both lists twice (the second time through the index).
  void ExpectAsWalked(const char* when) {
    SCOPED_TRACE(when);
    for (int round = 0; round < 2; ++round) {
      for (std::uint32_t h = 0; h < 10; ++h) {
        AdapterRecord copy{};
        EXPECT_EQ(FindAdapterByHandle(h, list_.head, &copy), Walked(list_.head, h)) << "handle " << h;
        EXPECT_EQ(FindAdapterByHandle(h, other_.head, &copy), Walked(other_.head, h)) << "handle " << h;
      }
    }
  }

  AdapterList list_{};
  AdapterList other_{};
};

TEST_F(HandleIndexTest, AChainSearchedAgainIsIndexedUntilAChainChanges) {
  for (std::uint32_t h : {3u, 1u, 4u}) Add(&list_, h);
  Add(&other_, 5);
  AdapterRecord copy{};
  const std::uint64_t made = HandleIndexesMadeForTesting();
  EXPECT_EQ(FindAdapterByHandle(4, list_.head, &copy), list_.tail);  // walked
  EXPECT_EQ(HandleIndexesMadeForTesting(), made);
  EXPECT_EQ(FindAdapterByHandle(1, list_.head, &copy), list_.head->next);  // indexed
  EXPECT_STREQ(copy.service_name, "vmnic1");
  EXPECT_EQ(HandleIndexesMadeForTesting(), made + 1);
  EXPECT_EQ(FindAdapterByHandle(7, list_.head, &copy), nullptr);
  EXPECT_EQ(FindAdapterByHandle(3, list_.head, &copy), list_.head);
  EXPECT_EQ(HandleIndexesMadeForTesting(), made + 1);
  // A change of another chain lets the index go too: the next search walks again.
  SetRecordHandle(other_.head, 6);
  EXPECT_EQ(FindAdapterByHandle(3, list_.head, &copy), list_.head);
  EXPECT_EQ(HandleIndexesMadeForTesting(), made + 1);
}

TEST_F(HandleIndexTest, EveryChangeOfAChainIsSeenByTheNextSearch) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"a record appended", [this] { Add(&list_, 8); }},
      {"a record removed",
       [this] { FreeAdapterRecord(RemoveAdapterFromList(4, &list_.head, &list_.tail)); }},
      {"the first record popped", [this] { FreeAdapterRecord(PopAdapterList(&list_.head, &list_.tail)); }},
      {"a handle changed", [this] { SetRecordHandle(list_.head->next, 9); }},
      {"a handle given twice: the first in the chain answers",
       [this] { SetRecordHandle(list_.tail, 3); }},
      {"a record moved to the other list",
       [this] {
         AdapterRecord* rec = RemoveAdapterFromList(1, &list_.head, &list_.tail);
         AppendAdapterList(rec, &other_.head, &other_.tail);
       }},
      {"the list released and built again",
       [this] {
         FreeAdapterList(&list_);
         for (std::uint32_t h : {2u, 7u}) Add(&list_, h);
       }},
  };
  for (const Case& c : cases) {
    TearDown();
    for (std::uint32_t h : {3u, 1u, 4u}) Add(&list_, h);
    Add(&other_, 5);
    ExpectAsWalked("before");
    c.apply();
    ExpectAsWalked(c.change);
  }
}

}  // namespace
}  // namespace skelder::testing
