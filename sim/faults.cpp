#include "sim/faults.h"

namespace skelder::sim {

bool Fault::Aims(const Access& access) const {
  if (address && access.address != address) return false;
  if (first) {
    if (!access.offset) return false;
    std::uint64_t begin = *access.offset;
    // A piece of no bytes still reaches the byte it starts at.
    std::uint64_t end = access.length == 0 ? begin : begin + (access.length - 1);
    if (end < begin) end = UINT64_MAX;
    if (end < *first || begin > last) return false;
  }
  return true;
}

const Fault* FaultSet::Hit(std::initializer_list<std::string_view> targets, std::string_view request,
                           const Access& access) {
  if (faults_.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    const Fault& f = faults_[i];
    if (!f.request.empty() && f.request != request) continue;
    bool aimed = false;
    for (std::string_view t : targets) aimed = aimed || (!t.empty() && t == f.on);
    if (!aimed || !f.Aims(access)) continue;
    std::uint32_t n = seen_[i]++;
    if (n < f.skip) continue;
    if (f.count != 0 && n - f.skip >= f.count) continue;
    return &f;
  }
  return nullptr;
}

}  // namespace skelder::sim
