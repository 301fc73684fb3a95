#pragma once
// Faults the host description asks for. A fault names its target (an interface, an adapter or
// a driver), optionally one request, optionally the place the request reaches (a register
// address or an offset range), and its effect; the dispatchers ask Hit before answering.
// Call counts are kept per process and count only the calls a fault is aimed at.

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::sim {

// What one request reaches, as far as a fault or the journal cares.
struct Access {
  std::optional<std::uint64_t> address;  // a register address (or a PHY address word)
  std::optional<std::uint64_t> offset;   // the first byte of an image or EEPROM piece
  std::uint64_t length = 0;              // bytes from `offset`
  std::uint32_t sub = 0;                 // the request's sub-command (an EEPROM magic, a selector)
};

// The kinds of place a request carries, as bits: which aims a fault on it may have.
enum AimKind : unsigned {
  kAimNone = 0,
  kAimAddress = 1,
  kAimRange = 2,
};

// A request name a driver answers, with the aims its requests carry.
struct FaultName {
  const char* name;
  unsigned aims = kAimNone;
};

// Where a request's record says it reaches, for aimed faults and the node journal: the kinds it
// carries and how to read them from the record.
struct RequestAim {
  unsigned kinds;
  Access (*of)(const std::uint8_t* record);
};

struct Fault {
  enum class Effect {
    kErrno,         // the node, socket or open call fails with this errno
    kRc,            // the management call fails with this result
    kDriverStatus,  // the driver answers with this status in the request's status field
    kBusy,          // the adapter is busy: EBUSY on nodes, a failed call on connections
  };
  std::string on;       // interface, adapter or driver name
  std::string request;  // empty: every request; else as in sim/README.md ("ethtool.GDRVINFO")
  Effect effect = Effect::kErrno;
  int value = 0;
  std::optional<std::uint64_t> address;  // only requests at this address
  // Only requests whose bytes meet [first, last] (an offset range, both ends included).
  std::optional<std::uint64_t> first;
  std::uint64_t last = 0;
  std::uint32_t skip = 0;   // aimed calls that succeed before the first failure
  std::uint32_t count = 0;  // failures; 0: every aimed call after `skip`

  // Whether a call reaching `access` is one this fault is aimed at (target and request aside).
  bool Aims(const Access& access) const;
};

class FaultSet {
 public:
  FaultSet() = default;
  explicit FaultSet(std::vector<Fault> faults) : faults_(std::move(faults)), seen_(faults_.size(), 0) {}

  bool empty() const { return faults_.empty(); }
  const std::vector<Fault>& faults() const { return faults_; }

  // The fault that fails this call of `request` on any of `targets`, or null. Counts the call.
  const Fault* Hit(std::initializer_list<std::string_view> targets, std::string_view request,
                   const Access& access = {});

 private:
  std::vector<Fault> faults_;
  std::vector<std::uint32_t> seen_;
  std::mutex mutex_;
};

}  // namespace skelder::sim
