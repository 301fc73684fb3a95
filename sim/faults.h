#pragma once
// Faults the host description asks for. A fault names its target (an interface, an adapter or
// a driver), optionally one request, and its effect; the dispatchers ask Hit before answering.
// Call counts are kept per process.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::sim {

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
  std::uint32_t skip = 0;   // calls that succeed before the first failure
  std::uint32_t count = 0;  // failures; 0: every call after `skip`
};

class FaultSet {
 public:
  FaultSet() = default;
  explicit FaultSet(std::vector<Fault> faults) : faults_(std::move(faults)), seen_(faults_.size(), 0) {}

  bool empty() const { return faults_.empty(); }
  const std::vector<Fault>& faults() const { return faults_; }

  // The fault that fails this call of `request` on any of `targets`, or null. Counts the call.
  const Fault* Hit(std::initializer_list<std::string_view> targets, std::string_view request);

 private:
  std::vector<Fault> faults_;
  std::vector<std::uint32_t> seen_;
  std::mutex mutex_;
};

}  // namespace skelder::sim
