#include "sim/faults.h"

namespace skelder::sim {

const Fault* FaultSet::Hit(std::initializer_list<std::string_view> targets, std::string_view request) {
  if (faults_.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < faults_.size(); ++i) {
    const Fault& f = faults_[i];
    if (!f.request.empty() && f.request != request) continue;
    bool aimed = false;
    for (std::string_view t : targets) aimed = aimed || (!t.empty() && t == f.on);
    if (!aimed) continue;
    std::uint32_t n = seen_[i]++;
    if (n < f.skip) continue;
    if (f.count != 0 && n - f.skip >= f.count) continue;
    return &f;
  }
  return nullptr;
}

}  // namespace skelder::sim
