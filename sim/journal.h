#pragma once
// A journal of the management callbacks the simulated drivers were asked to run, so that tests
// can check the exact requests a routine sends (how many, in which order, with which fields).
// Off unless a test switches it on; kept per process.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace skelder::sim {

struct JournalEntry {
  std::string driver;         // signature name
  std::uint64_t instance = 0;
  std::uint64_t callback = 0;
  // Each parameter buffer as the caller sent it (before the driver answered).
  std::vector<std::vector<std::uint8_t>> params;
  // An out-of-line request the driver read (an NVM option request, say), as sent.
  std::vector<std::uint8_t> detail;
};

class CallJournal {
 public:
  void Enable(bool on);
  bool enabled() const;
  void Clear();
  void Record(const char* driver, std::uint64_t instance, std::uint64_t callback, std::uint32_t count,
              const std::uint32_t* sizes, void* const* params);
  // Attaches an out-of-line request to the newest entry.
  void AttachDetail(const void* data, std::size_t size);
  // A connection close: `known` false when the handle named no open connection.
  void RecordDestroy(std::uint64_t handle, bool known);
  std::vector<JournalEntry> Entries() const;
  // The handles closed, and those of them that named no open connection.
  std::vector<std::uint64_t> Destroyed() const;
  std::vector<std::uint64_t> StrayDestroys() const;

 private:
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::vector<JournalEntry> entries_;
  std::vector<std::uint64_t> destroyed_;
  std::vector<std::uint64_t> stray_;
};

CallJournal& Journal();

}  // namespace skelder::sim
