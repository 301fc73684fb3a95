// The records' list: mark walks, insertion relative to the mark, deletion, destruction and the
// stable sort.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/alloc.h"
#include "storage/dlist.h"

namespace skelder::storage {
namespace {

struct Item {
  int key;
  int tag;  // tells equal keys apart
};

std::vector<int> g_deleted;
void CountingDelete(void* data) {
  g_deleted.push_back(static_cast<Item*>(data)->key);
  delete static_cast<Item*>(data);
}

int ByKey(void* a, void* b) { return static_cast<Item*>(a)->key - static_cast<Item*>(b)->key; }

// A list whose elements are Items, deleted through CountingDelete.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_deleted.clear();
    list_ = dlist_new_with_delete(sizeof(Item), CountingDelete);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    dlist_destroy(list_);
    set_allocation_failure(-1);
  }

  Item* Add(int key, int direction = 1, int tag = 0) {
    auto* item = new Item{key, tag};
    EXPECT_EQ(dlist_insert(list_, item, direction), item);
    return item;
  }

  // The keys by a forward walk from the start, and by a backward walk from the end.
  std::vector<int> Forward() {
    std::vector<int> keys;
    dlist_start(list_);
    while (void* e = _dlist_mark_move(list_, 1)) keys.push_back(static_cast<Item*>(e)->key);
    return keys;
  }
  std::vector<int> Backward() {
    std::vector<int> keys;
    dlist_end(list_);
    while (void* e = _dlist_mark_move(list_, 0)) keys.insert(keys.begin(), static_cast<Item*>(e)->key);
    return keys;
  }
  std::vector<int> Tags() {
    std::vector<int> tags;
    dlist_start(list_);
    while (void* e = _dlist_mark_move(list_, 1)) tags.push_back(static_cast<Item*>(e)->tag);
    return tags;
  }

  dlist* list_ = nullptr;
};

TEST_F(ListTest, NewListHasNoNeighbours) {
  EXPECT_EQ(_dlist_mark_move(list_, 1), nullptr) << "no mark";
  dlist_start(list_);
  EXPECT_EQ(_dlist_mark_move(list_, 1), nullptr) << "the head has no neighbours yet";
  EXPECT_EQ(_dlist_mark_move(list_, 0), nullptr);
  EXPECT_EQ(dlist_mark(list_), nullptr);
  dlist_delete(list_, 1);  // nothing to delete
  EXPECT_EQ(dlist_pop(list_), nullptr);
  EXPECT_EQ(dlist_shift(list_), nullptr);
  EXPECT_EQ(list_->count, 0u);
}

TEST_F(ListTest, InsertionsAfterTheMarkAppendInOrder) {
  Add(1);
  Add(2);
  Item* c = Add(3);
  EXPECT_EQ(list_->count, 3u);
  EXPECT_EQ(dlist_mark(list_), c);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(_dlist_mark_move(list_, 1), static_cast<void*>(list_->head->next->data)) << "circular through the head";
  EXPECT_EQ(Backward(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListTest, InsertionRelativeToTheHead) {
  Add(1);
  Add(2);
  Add(3);
  dlist_start(list_);
  Add(4, 1);
  EXPECT_EQ(Forward(), (std::vector<int>{4, 1, 2, 3})) << "after the head: first";
  dlist_end(list_);
  Add(5, 0);
  EXPECT_EQ(Forward(), (std::vector<int>{4, 1, 2, 3, 5})) << "before the head: last";
  // Before an element in the middle.
  dlist_start(list_);
  _dlist_mark_move(list_, 1);
  _dlist_mark_move(list_, 1);
  Add(6, 0);
  EXPECT_EQ(Forward(), (std::vector<int>{4, 6, 1, 2, 3, 5}));
}

TEST_F(ListTest, DeletingTheLastElementLeavesASelfLinkedHead) {
  Add(1);
  Add(2);
  // Mark on the last element, deleted forward: the mark goes to the head.
  dlist_delete(list_, 1);
  EXPECT_EQ(g_deleted, (std::vector<int>{2}));
  EXPECT_EQ(list_->marker, list_->head);
  dlist_start(list_);
  _dlist_mark_move(list_, 1);
  dlist_delete(list_, 1);
  EXPECT_EQ(g_deleted, (std::vector<int>{2, 1}));
  EXPECT_EQ(list_->count, 0u);
  EXPECT_EQ(list_->head->next, list_->head);
  EXPECT_EQ(list_->head->prev, list_->head);
  EXPECT_EQ(Forward(), std::vector<int>{});
  // An insertion after the self-linked head works.
  dlist_start(list_);
  Add(7);
  EXPECT_EQ(Forward(), (std::vector<int>{7}));
  EXPECT_EQ(Backward(), (std::vector<int>{7}));
}

TEST_F(ListTest, DeletionMovesTheMarkInItsDirection) {
  Add(1);
  Add(2);
  Add(3);
  dlist_start(list_);
  _dlist_mark_move(list_, 1);
  _dlist_mark_move(list_, 1);  // on 2
  dlist_delete(list_, 0);
  EXPECT_EQ(static_cast<Item*>(dlist_mark(list_))->key, 1);
  dlist_delete(list_, 1);
  EXPECT_EQ(static_cast<Item*>(dlist_mark(list_))->key, 3);
  EXPECT_EQ(Forward(), (std::vector<int>{3}));
}

TEST_F(ListTest, DestroyDeletesEveryElementOnce) {
  Add(1);
  Add(2);
  Add(3);
  dlist_destroy(list_);
  list_ = nullptr;
  EXPECT_EQ(g_deleted, (std::vector<int>{1, 2, 3}));
  dlist_destroy(nullptr);
}

TEST_F(ListTest, PushPopShiftUnshift) {
  auto* a = new Item{1, 0};
  auto* b = new Item{2, 0};
  auto* c = new Item{3, 0};
  dlist_push(list_, b);
  dlist_unshift(list_, a);
  dlist_push(list_, c);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(dlist_pop(list_), c);
  EXPECT_EQ(dlist_shift(list_), a);
  EXPECT_EQ(Forward(), (std::vector<int>{2}));
  EXPECT_TRUE(g_deleted.empty()) << "removed elements are handed back, not deleted";
  delete a;
  delete c;
}

TEST_F(ListTest, SortedInsertionFindAndTransform) {
  for (int k : {5, 1, 3}) {
    auto* item = new Item{k, 0};
    dlist_unshift_sorted(list_, item, [](void* d, void* e) { return static_cast<Item*>(d)->key < static_cast<Item*>(e)->key ? 1 : 0; });
  }
  EXPECT_EQ(Forward(), (std::vector<int>{1, 3, 5}));
  int target = 3;
  void* found = dlist_find_custom(list_, &target, [](void* t, void* e) { return *static_cast<int*>(t) == static_cast<Item*>(e)->key ? 1 : 0; });
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(static_cast<Item*>(found)->key, 3);
  target = 4;
  EXPECT_EQ(dlist_find_custom(list_, &target, [](void* t, void* e) { return *static_cast<int*>(t) == static_cast<Item*>(e)->key ? 1 : 0; }),
            nullptr);
  dlist_transform(list_, [](void* e) { static_cast<Item*>(e)->key *= 10; });
  EXPECT_EQ(Forward(), (std::vector<int>{10, 30, 50}));
}

TEST_F(ListTest, SortIsAscendingAndStable) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> sorted;
  } cases[] = {
      {{}, {}},
      {{4}, {4}},
      {{3, 1, 2}, {1, 2, 3}},
      {{2, 1}, {1, 2}},
      {{5, 4, 3, 2, 1, 0, 9, 8, 7}, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    dlist_destroy(list_);
    list_ = dlist_new_with_delete(sizeof(Item), CountingDelete);
    for (int k : c.keys) Add(k);
    dlist_sort_custom(list_, ByKey);
    EXPECT_EQ(Forward(), c.sorted);
    EXPECT_EQ(Backward(), c.sorted);
    EXPECT_EQ(list_->count, c.keys.size());
  }
  // Equal keys keep their order.
  dlist_destroy(list_);
  list_ = dlist_new_with_delete(sizeof(Item), CountingDelete);
  g_deleted.clear();
  int tag = 0;
  for (int k : {2, 1, 2, 1, 2, 0, 1}) Add(k, 1, tag++);
  dlist_sort_custom(list_, ByKey);
  EXPECT_EQ(Forward(), (std::vector<int>{0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(Tags(), (std::vector<int>{5, 1, 3, 6, 0, 2, 4}));
  EXPECT_TRUE(g_deleted.empty()) << "the sort deletes nothing";
}

TEST_F(ListTest, FilterSortDeletesTheRejected) {
  for (int k : {4, 7, 2, 9, 1}) Add(k);
  dlist_filter_sort(list_, [](void* e) { return static_cast<Item*>(e)->key % 2 == 0 ? 1 : 0; }, ByKey);
  EXPECT_EQ(Forward(), (std::vector<int>{2, 4}));
  EXPECT_EQ(g_deleted, (std::vector<int>{7, 9, 1}));
}

TEST_F(ListTest, MoveAndSwap) {
  Add(1);
  Add(2);
  dlist* other = dlist_new_with_delete(sizeof(Item), CountingDelete);
  dl_node* first = list_->head->next;
  dlist_move(list_, other, first, 1);
  EXPECT_EQ(Forward(), (std::vector<int>{2}));
  EXPECT_EQ(other->count, 1u);
  // A list emptied by a move goes back to the never-used shape.
  dlist_move(list_, other, list_->head->next, 1);
  EXPECT_EQ(list_->head->next, nullptr);
  EXPECT_EQ(list_->count, 0u);
  EXPECT_EQ(other->count, 2u);
  _dlist_swap(other, other->head->next, other->head->prev);
  EXPECT_EQ(static_cast<Item*>(other->head->next->data)->key, 2);
  dlist_destroy(other);
}

TEST_F(ListTest, OutOfMemoryLeavesTheListAsItWas) {
  Add(1);
  auto* item = new Item{2, 0};
  set_allocation_failure(0);
  EXPECT_EQ(dlist_insert(list_, item, 1), nullptr);
  EXPECT_EQ(Forward(), (std::vector<int>{1}));
  EXPECT_EQ(list_->count, 1u);
  EXPECT_EQ(dlist_insert(nullptr, item, 1), nullptr);
  EXPECT_EQ(dlist_insert(list_, nullptr, 1), nullptr);
  delete item;
  set_allocation_failure(0);
  EXPECT_EQ(dlist_new(8), nullptr);
}

}  // namespace
}  // namespace skelder::storage
