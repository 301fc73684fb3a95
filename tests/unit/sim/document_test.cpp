// The description's documents take their nodes from the thread's store while one is alive, and
// from the heap otherwise; either kind goes back where it came from (the sanitizers' build
// catches a node given to the wrong one).

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sim/description/document.h"

namespace skelder::testing {
namespace {

using sim::Document;
using sim::DocumentStore;

constexpr const char* kText = R"({"adapters": [{"name": "a long name beyond the inline text", "ports": [1, 2, 3]}],
                                   "host": {"hostname": "h"}})";

TEST(DocumentStoreTest, DocumentsTakeTheirNodesFromTheStoreOfTheirThread) {
  EXPECT_EQ(DocumentStore::Current(), nullptr);
  Document outside = Document::parse(kText);  // from the heap, given back while a store is alive
  {
    DocumentStore store;
    EXPECT_EQ(DocumentStore::Current(), &store);
    EXPECT_FALSE(store.Holds(&outside["host"]));
    {
      Document doc = Document::parse(kText);
      EXPECT_TRUE(store.Holds(&doc["host"]));
      EXPECT_TRUE(store.Holds(&doc["adapters"][0]["ports"][2]));
      EXPECT_EQ(doc["adapters"][0]["ports"][2], 3);
      Document copy = doc;  // made inside: from the store too
      EXPECT_TRUE(store.Holds(&copy["host"]));
      std::thread other([&] {
        EXPECT_EQ(DocumentStore::Current(), nullptr) << "another thread has none";
        const Document there = Document::parse(kText);
        EXPECT_FALSE(store.Holds(&there["host"]));
      });
      other.join();
      {
        DocumentStore inner;
        EXPECT_EQ(DocumentStore::Current(), &inner);
        Document nested = Document::parse(kText);
        EXPECT_TRUE(inner.Holds(&nested["host"]));
        EXPECT_FALSE(store.Holds(&nested["host"]));
      }
      EXPECT_EQ(DocumentStore::Current(), &store) << "the outer store again";
      outside = Document();  // its heap nodes go back to the heap
    }
  }
  EXPECT_EQ(DocumentStore::Current(), nullptr);
}

// Blocks grow to take any size and keep every alignment; nothing of one take overlaps the next.
TEST(DocumentStoreTest, TakesOfEverySizeAreAlignedAndApart) {
  DocumentStore store;
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
  } cases[] = {{1, 1}, {3, 8}, {24, 16}, {64 * 1024, 8}, {5, 2}, {300 * 1024, 64}, {16, 16}, {1, 1}};
  std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
  for (const Case& c : cases) {
    auto* p = static_cast<unsigned char*>(store.Take(c.bytes, c.alignment));
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    EXPECT_EQ(at % c.alignment, 0u) << c.bytes;
    EXPECT_TRUE(store.Holds(p) && store.Holds(p + c.bytes - 1)) << c.bytes;
    for (const auto& [other, size] : taken) EXPECT_TRUE(at >= other + size || at + c.bytes <= other) << c.bytes;
    p[0] = 1;
    p[c.bytes - 1] = 2;
    taken.emplace_back(at, c.bytes);
  }
  int on_stack = 0;
  EXPECT_FALSE(store.Holds(&on_stack));
  // Asked again in any order (the block found last is tried first): each take is the store's,
  // and what lies outside every block is not.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    EXPECT_TRUE(store.Holds(reinterpret_cast<const void*>(it->first))) << it->second;
    EXPECT_FALSE(store.Holds(&on_stack));
    EXPECT_TRUE(store.Holds(reinterpret_cast<const void*>(it->first + it->second - 1))) << it->second;
  }
  for (const auto& [at, size] : taken) EXPECT_TRUE(store.Holds(reinterpret_cast<const void*>(at))) << size;
  EXPECT_FALSE(store.Holds(&on_stack));
}

}  // namespace
}  // namespace skelder::testing
