#include "sim/journal.h"

namespace skelder::sim {

void CallJournal::ClearLocked() {
  entries_.clear();
  destroyed_.clear();
  stray_.clear();
  nodes_.clear();
  unlisted_.clear();
}

void CallJournal::Enable(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  enabled_ = on;
  ClearLocked();
}

void CallJournal::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  ClearLocked();
}

void CallJournal::RecordDestroy(std::uint64_t handle, bool known) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!enabled_) return;
  destroyed_.push_back(handle);
  if (!known) stray_.push_back(handle);
}

std::vector<std::uint64_t> CallJournal::Destroyed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return destroyed_;
}

std::vector<std::uint64_t> CallJournal::StrayDestroys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stray_;
}

void CallJournal::Record(const char* driver, std::uint64_t instance, std::uint64_t callback, std::uint32_t count,
                         const std::uint32_t* sizes, void* const* params) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!enabled_) return;
  JournalEntry e{driver, instance, callback, {}, {}};
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* p = static_cast<const std::uint8_t*>(params[i]);
    e.params.emplace_back(p, p == nullptr ? p : p + sizes[i]);
  }
  entries_.push_back(std::move(e));
}

void CallJournal::AttachDetail(const void* data, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!enabled_ || entries_.empty() || data == nullptr) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  entries_.back().detail.assign(p, p + size);
}

std::vector<JournalEntry> CallJournal::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_;
}

void CallJournal::RecordNode(NodeEntry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (enabled_) nodes_.push_back(std::move(entry));
}

std::vector<NodeEntry> CallJournal::NodeEntries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nodes_;
}

std::vector<NodeEntry> CallJournal::NodeEntries(const std::string& request) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<NodeEntry> out;
  for (const NodeEntry& e : nodes_) {
    if (e.request == request) out.push_back(e);
  }
  return out;
}

void CallJournal::RecordUnlistedRegister(const std::string& adapter, std::uint32_t address) {
  // Off, as it mostly is, nothing is taken: the flag is asked again under the lock.
  if (!enabled()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (enabled_) unlisted_.push_back({adapter, address});
}

std::vector<UnlistedRead> CallJournal::UnlistedRegisters() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unlisted_;
}

CallJournal& Journal() {
  static CallJournal journal;
  return journal;
}

}  // namespace skelder::sim
