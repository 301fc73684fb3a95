#include "sim/description/storage_fcoe.h"

#include <limits>

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseFcoeFunction(ObjectReader& r, Function& fn) {
  fn.fcoe.enabled = true;
  fn.fcoe.host_no = r.U32("host_no", 0);
  fn.fcoe.on_node = r.Word("transport", {"native", "node"}, "native") == "node";
  fn.fcoe.driver_name = r.String("driver_name", "");
  fn.fcoe.online = r.Bool("online", true);
  fn.fcoe.wwnn = r.Unsigned("wwnn", std::numeric_limits<std::uint64_t>::max(), 0);
  fn.fcoe.wwpn = r.Unsigned("wwpn", std::numeric_limits<std::uint64_t>::max(), 0);
  // Virtual N_Port indices are 16 bits wide on the drivers' side.
  fn.fcoe.npiv_vports = static_cast<std::uint32_t>(r.Unsigned("npiv_vports", 0xFFFF, 0));
  if (std::optional<ObjectReader> fcf = r.Object("fcf")) {
    if (std::optional<std::array<std::uint8_t, 6>> mac = fcf->Mac("mac")) fn.fcoe.fcf_mac = *mac;
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    fn.fcoe.fcf_switch_name = fcf->Unsigned("switch_name", kAny, fn.fcoe.fcf_switch_name);
    fn.fcoe.fcf_fabric_name = fcf->Unsigned("fabric_name", kAny, fn.fcoe.fcf_fabric_name);
    fcf->Finish();
  }
  fn.fcoe.targets = ParseFcoeTargets(r);
  if (std::optional<ObjectReader> stats = r.Object("stats")) {
    fn.fcoe.stats.assign(kFcoeStatCount, std::nullopt);
    for (std::size_t k = 0; k < kFcoeStatCount; ++k) {
      if (stats->Has(kFcoeStatNames[k])) {
        fn.fcoe.stats[k] = stats->Unsigned(kFcoeStatNames[k], std::numeric_limits<std::uint64_t>::max(), std::nullopt);
      }
    }
    stats->Finish();
  }
  r.Finish();
}

}  // namespace skelder::sim
