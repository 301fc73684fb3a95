#include "runtime/threads.h"

namespace {

// The one mutex of every counter; it lives until the very end of the process.
CMutex& CounterMutex() {
  static CMutex* const mutex = new CMutex();
  return *mutex;
}

}  // namespace

PlorCounter::PlorCounter(uint32_t initialCount) : m_uCount(initialCount) {}

PlorCounter::~PlorCounter() = default;

uint32_t PlorCounter::Increment() {
  ScopedSyncLock hold(CounterMutex());
  return ++m_uCount;
}

uint32_t PlorCounter::Decrement() {
  ScopedSyncLock hold(CounterMutex());
  return --m_uCount;
}

uint32_t PlorCounter::GetCount() {
  ScopedSyncLock hold(CounterMutex());
  return m_uCount;
}

void PlorCounter::Dump(const char* /*prefix*/) {}
