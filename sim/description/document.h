#pragma once
// The host description as a JSON document. A description is parsed once and dropped whole, so
// while a DocumentStore is alive on a thread the documents made there take their nodes from its
// blocks, one bump each instead of a heap allocation, and give them back all at once when the
// store goes. Without a store a document uses the heap as any other.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace skelder::sim {

class DocumentStore {
 public:
  DocumentStore();
  ~DocumentStore();  // every document made with it is gone before it
  DocumentStore(const DocumentStore&) = delete;
  DocumentStore& operator=(const DocumentStore&) = delete;

  // The store of this thread; null when none is alive.
  static DocumentStore* Current();

  void* Take(std::size_t bytes, std::size_t alignment);
  // Whether `p` lies in one of this store's blocks.
  bool Holds(const void* p) const;

 private:
  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Block> blocks_;
  // The block Holds found last: nodes go back in runs from one block.
  mutable std::size_t last_found_ = 0;
  std::uintptr_t next_ = 0;
  std::uintptr_t end_ = 0;
  DocumentStore* previous_;
};

template <typename T>
struct DocumentAllocator {
  using value_type = T;
  DocumentAllocator() = default;
  template <typename U>
  DocumentAllocator(const DocumentAllocator<U>&) {}  // NOLINT: rebinding, as std::allocator does

  T* allocate(std::size_t n) {
    if (DocumentStore* store = DocumentStore::Current()) return static_cast<T*>(store->Take(n * sizeof(T), alignof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    const DocumentStore* store = DocumentStore::Current();
    if (store != nullptr && store->Holds(p)) return;
    std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const DocumentAllocator<U>&) const {
    return true;
  }
};

using Document = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                      DocumentAllocator>;

// The document of a JSON text, as Document::parse(text) makes it: the same values, and the same
// exception for a text it refuses. A plain text (printable ASCII strings without escapes,
// integers of up to 18 digits, no key twice in an object, no deep nesting) is read by a quick
// reader of its own; any other text, every wrong one included, is read by Document::parse.
Document ParseDocument(std::string_view text);

// Whether two documents hold the same values of the same kinds in the same order (operator==
// takes the numbers 1 and 1u, or 1 and 1.0, as equal).
bool SameDocument(const Document& a, const Document& b);

}  // namespace skelder::sim
