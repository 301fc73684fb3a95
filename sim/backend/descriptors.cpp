#include "sim/backend/descriptors.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace skelder::sim {
namespace {

// A slot is written while closed and published by `open`; a lookup reads it without the lock
// (the caller that holds a number is the one that uses it).
struct Slot {
  std::atomic<bool> open{false};
  SimDescriptor d;
};

struct Table {
  std::mutex mutex;
  int used = 0;  // slots below this were handed out at least once
  std::size_t open = 0;
  int free_count = 0;
  int free[kSimDescriptorSlots] = {};  // closed slots, the last closed on top
  Slot slots[kSimDescriptorSlots];
};

constinit Table g_table;

}  // namespace

int OpenSimDescriptor(const SimDescriptor& d) {
  std::lock_guard<std::mutex> lock(g_table.mutex);
  int index;
  if (g_table.free_count > 0) {
    index = g_table.free[--g_table.free_count];
  } else if (g_table.used < kSimDescriptorSlots) {
    index = g_table.used++;
  } else {
    errno = EMFILE;
    return -1;
  }
  Slot& s = g_table.slots[index];
  s.d = d;
  s.open.store(true, std::memory_order_release);
  ++g_table.open;
  return kFirstSimDescriptor + index;
}

const SimDescriptor* FindSimDescriptor(int fd) {
  if (fd < kFirstSimDescriptor || fd - kFirstSimDescriptor >= kSimDescriptorSlots) return nullptr;
  const Slot& s = g_table.slots[fd - kFirstSimDescriptor];
  return s.open.load(std::memory_order_acquire) ? &s.d : nullptr;
}

bool CloseSimDescriptor(int fd) {
  if (fd < kFirstSimDescriptor || fd - kFirstSimDescriptor >= kSimDescriptorSlots) return false;
  const int index = fd - kFirstSimDescriptor;
  std::lock_guard<std::mutex> lock(g_table.mutex);
  Slot& s = g_table.slots[index];
  if (!s.open.load(std::memory_order_relaxed)) return false;
  s.open.store(false, std::memory_order_release);
  g_table.free[g_table.free_count++] = index;
  --g_table.open;
  return true;
}

std::size_t OpenSimDescriptors() {
  std::lock_guard<std::mutex> lock(g_table.mutex);
  return g_table.open;
}

}  // namespace skelder::sim
