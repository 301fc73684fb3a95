// The byte-buffer list: order, removal, and the nodes it keeps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/base/buf_list.h"

namespace skelder::testing {
namespace {

// Passing null asks for the first node, passing a node for the one after it. The data has no
// terminating NUL, so each string is built from the node's length.
std::vector<std::string> Walk(BUF_LIST* list) {
  std::vector<std::string> out;
  for (BUF_NODE* n = BufListNext(list, nullptr); n != nullptr; n = BufListNext(list, n)) {
    out.emplace_back(n->data != nullptr ? std::string(reinterpret_cast<char*>(n->data), n->length) : "<null>");
  }
  return out;
}

// Passes the text without its terminating NUL; the size alone marks its end.
void Add(BUF_LIST* list, const std::string& text) {
  ASSERT_EQ(BufListAdd(list, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size())), 0);
}

class BufListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BufListInit(&a_);
    BufListInit(&b_);
  }
  // Also runs after a test that has cleared its list already, so clearing an empty list has to
  // work.
  void TearDown() override {
    BufListClear(&a_);
    BufListClear(&b_);
  }
  BUF_LIST a_{};
  BUF_LIST b_{};
};

TEST_F(BufListTest, NewestFirstWithOwnedCopies) {
  EXPECT_EQ(BufListIsEmpty(&a_), 1);
  std::string text = "a";
  Add(&a_, text);
  // The list must hold its own copy: if it kept the caller's pointer, the walk below would not
  // give "a".
  text = "changed after adding";
  Add(&a_, "b");
  Add(&a_, "c");
  EXPECT_EQ(Walk(&a_), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(BufListCount(&a_), 3u);
  EXPECT_EQ(BufListIsEmpty(&a_), 0);
  // The head is a node without data and is not counted among the three entries.
  EXPECT_EQ(BufListHead(&a_)->data, nullptr);
}

TEST_F(BufListTest, NullDataKeepsItsLength) {
  ASSERT_EQ(BufListAdd(&a_, nullptr, 12), 0);
  BUF_NODE* n = BufListNext(&a_, nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->data, nullptr);
  EXPECT_EQ(n->length, 12u);
}

// The list starts as d, c, b, a, so the removals take a middle node, the first and the last.
TEST_F(BufListTest, RemovalFromFrontMiddleAndEnd) {
  for (const char* t : {"a", "b", "c", "d"}) Add(&a_, t);
  // Compares one byte, so node("zz") looks for "z", which is not in the list either.
  auto node = [&](const char* t) { return BufListFind(&a_, reinterpret_cast<const std::uint8_t*>(t), 1); };
  EXPECT_EQ(BufListRemove(&a_, node("c")), 0);
  EXPECT_EQ(Walk(&a_), (std::vector<std::string>{"d", "b", "a"}));
  EXPECT_EQ(BufListRemove(&a_, node("d")), 0);
  EXPECT_EQ(BufListRemove(&a_, node("a")), 0);
  EXPECT_EQ(Walk(&a_), (std::vector<std::string>{"b"}));
  EXPECT_EQ(BufListCount(&a_), 1u);
  EXPECT_EQ(node("zz"), nullptr);
}

TEST_F(BufListTest, ANodeOfAnotherListIsLeftAlone) {
  Add(&a_, "a");
  Add(&b_, "b");
  // Removing a foreign node answers 0 like a success; the two walks show that nothing changed.
  EXPECT_EQ(BufListRemove(&a_, BufListNext(&b_, nullptr)), 0);
  EXPECT_EQ(Walk(&a_), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Walk(&b_), (std::vector<std::string>{"b"}));
}

TEST_F(BufListTest, ClearedListsCountNothing) {
  Add(&a_, "a");
  Add(&a_, "b");
  EXPECT_EQ(BufListClear(&a_), 0);
  EXPECT_EQ(BufListCount(&a_), 0u);
  EXPECT_EQ(BufListNext(&a_, nullptr), nullptr);
  auto* heap = static_cast<BUF_LIST*>(AllocZeroBytes(sizeof(BUF_LIST)));
  BufListInit(heap);
  Add(heap, "x");
  BufListDestroy(heap);
}

}  // namespace
}  // namespace skelder::testing
