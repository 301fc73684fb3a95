#include "sim/description/storage_fcoe.h"

#include <limits>

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/description/storage_fields.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseFcoeFunction(ObjectReader& r, Function& fn) {
  FcoeFunction& fcoe = ParseStorageFields(r, fn.fcoe);
  fcoe.online = r.Bool("online", true);
  fcoe.wwnn = r.Unsigned("wwnn", std::numeric_limits<std::uint64_t>::max(), 0);
  fcoe.wwpn = r.Unsigned("wwpn", std::numeric_limits<std::uint64_t>::max(), 0);
  // Virtual N_Port indices are 16 bits wide on the drivers' side.
  fcoe.npiv_vports = static_cast<std::uint32_t>(r.Unsigned("npiv_vports", 0xFFFF, 0));
  if (std::optional<ObjectReader> fcf = r.Object("fcf")) {
    if (std::optional<std::array<std::uint8_t, 6>> mac = fcf->Mac("mac")) fcoe.fcf_mac = *mac;
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    fcoe.fcf_switch_name = fcf->Unsigned("switch_name", kAny, fcoe.fcf_switch_name);
    fcoe.fcf_fabric_name = fcf->Unsigned("fabric_name", kAny, fcoe.fcf_fabric_name);
    fcf->Finish();
  }
  fcoe.targets = ParseFcoeTargets(r);
  if (std::optional<ObjectReader> stats = r.Object("stats")) {
    fcoe.stats.assign(kFcoeStatCount, std::nullopt);
    for (std::size_t k = 0; k < kFcoeStatCount; ++k) {
      if (stats->Has(kFcoeStatNames[k])) {
        fcoe.stats[k] = stats->Unsigned(kFcoeStatNames[k], std::numeric_limits<std::uint64_t>::max(), std::nullopt);
      }
    }
    stats->Finish();
  }
  r.Finish();
}

}  // namespace skelder::sim
