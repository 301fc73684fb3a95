#pragma once
// A journal of what the simulated drivers were asked, so that tests can check the exact
// requests a routine sends (how many, in which order, with which fields): the management
// callbacks, the requests on driver nodes and sockets, and the register reads of addresses the
// description does not list. Off unless a test switches it on; kept per process.

#include <atomic>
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

// One request on a NIC or storage driver node (or a datagram socket naming an interface).
struct NodeEntry {
  std::string on;        // the interface, or the storage node's driver
  std::string request;   // as faults name it: "ethtool.GEEPROM", "private.3", "storage.8"
  std::uint32_t sub = 0;       // the request's sub-command (an EEPROM magic, a register selector)
  std::uint64_t offset = 0;    // the register address or the first byte reached
  std::uint64_t length = 0;    // bytes from `offset`
  int result = 0;              // 0 or -errno
};

// A register read of an address that neither the lasting state, the description nor the
// family's defaults hold (it read 0).
struct UnlistedRead {
  std::string adapter;
  std::uint32_t address = 0;
};

class CallJournal {
 public:
  void Enable(bool on);
  // Read without the lock: callers skip building what a switched-off journal would drop.
  bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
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

  void RecordNode(NodeEntry entry);
  std::vector<NodeEntry> NodeEntries() const;
  // Node requests of one name, in order ("ethtool.SEEPROM": the EEPROM writes).
  std::vector<NodeEntry> NodeEntries(const std::string& request) const;
  void RecordUnlistedRegister(const std::string& adapter, std::uint32_t address);
  std::vector<UnlistedRead> UnlistedRegisters() const;

 private:
  void ClearLocked();

  mutable std::mutex mutex_;
  std::atomic<bool> enabled_{false};
  std::vector<JournalEntry> entries_;
  std::vector<std::uint64_t> destroyed_;
  std::vector<std::uint64_t> stray_;
  std::vector<NodeEntry> nodes_;
  std::vector<UnlistedRead> unlisted_;
};

CallJournal& Journal();

}  // namespace skelder::sim
