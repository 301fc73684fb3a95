#include "runtime/threads.h"

// Each operation is one atomic read-modify-write: no two operations on a counter interleave, and
// every count read is one that an operation left. Unsigned arithmetic wraps as the plain integer did.

PlorCounter::PlorCounter(uint32_t initialCount) : m_uCount(initialCount) {}

PlorCounter::~PlorCounter() = default;

uint32_t PlorCounter::Increment() { return m_uCount.fetch_add(1, std::memory_order_acq_rel) + 1; }

uint32_t PlorCounter::Decrement() { return m_uCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

uint32_t PlorCounter::GetCount() { return m_uCount.load(std::memory_order_acquire); }

void PlorCounter::Dump(const char* /*prefix*/) {}
