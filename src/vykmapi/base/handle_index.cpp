#include "vykmapi/base/handle_index.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::atomic<std::uint64_t> g_chain_changes{0};
std::atomic<std::uint64_t> g_indexes_made{0};

AdapterRecord* Walk(AdapterRecord* head, std::uint32_t handle) {
  for (AdapterRecord* rec = head; rec != nullptr; rec = rec->next) {
    if (rec->handle == handle) return rec;
  }
  return nullptr;
}

// One chain's index, good while the changes count is the one it was made at.
struct ChainIndex {
  AdapterRecord* head = nullptr;
  std::uint64_t changes = 0;
  bool made = false;  // false: the chain was walked once at `changes`
  std::vector<std::pair<std::uint32_t, AdapterRecord*>> by_handle;  // in chain order within a handle
};

// The lists an entry searches (physical, storage children and the rest) fit in a few slots.
constexpr std::size_t kSlots = 4;

struct Indexes {
  std::mutex mutex;
  ChainIndex slots[kSlots];
  std::size_t next_slot = 0;
};

Indexes& TheIndexes() {
  static Indexes indexes;
  return indexes;
}

void Make(ChainIndex* index) {
  index->by_handle.clear();
  for (AdapterRecord* rec = index->head; rec != nullptr; rec = rec->next) index->by_handle.emplace_back(rec->handle, rec);
  std::stable_sort(index->by_handle.begin(), index->by_handle.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  index->made = true;
  g_indexes_made.fetch_add(1, std::memory_order_relaxed);
}

AdapterRecord* Look(const ChainIndex& index, std::uint32_t handle) {
  const auto it = std::lower_bound(index.by_handle.begin(), index.by_handle.end(), handle,
                                   [](const auto& entry, std::uint32_t h) { return entry.first < h; });
  return it != index.by_handle.end() && it->first == handle ? it->second : nullptr;
}

}  // namespace

void NoteAdapterChainChange() { g_chain_changes.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t AdapterChainChanges() { return g_chain_changes.load(std::memory_order_relaxed); }

AdapterRecord* FindHandleInChain(AdapterRecord* head, std::uint32_t handle) {
  if (head == nullptr) return nullptr;
  Indexes& all = TheIndexes();
  std::lock_guard<std::mutex> lock(all.mutex);
  const std::uint64_t now = g_chain_changes.load(std::memory_order_relaxed);
  ChainIndex* index = nullptr;
  for (ChainIndex& slot : all.slots) {
    if (slot.head == head && slot.changes == now) index = &slot;
  }
  if (index == nullptr) {
    // First search of this chain since it changed: walked, and remembered for the next.
    index = &all.slots[all.next_slot];
    all.next_slot = (all.next_slot + 1) % kSlots;
    index->head = head;
    index->changes = now;
    index->made = false;
    index->by_handle.clear();
    return Walk(head, handle);
  }
  if (!index->made) Make(index);
  AdapterRecord* rec = Look(*index, handle);
  // A record whose handle moved without a word to the index: the index is let go.
  if (rec != nullptr && rec->handle != handle) {
    index->head = nullptr;
    return Walk(head, handle);
  }
  return rec;
}

std::uint64_t HandleIndexesMadeForTesting() { return g_indexes_made.load(std::memory_order_relaxed); }
