#include "sim/backend/signature_check.h"

#include <cstring>

namespace skelder::sim {
namespace {

std::string Bounded(const vmk_Name& name) { return std::string(name.string, strnlen(name.string, sizeof name.string)); }

bool ZeroFilled(const vmk_Name& name) {
  std::size_t n = strnlen(name.string, sizeof name.string);
  for (std::size_t i = n; i < sizeof name.string; ++i) {
    if (name.string[i] != '\0') return false;
  }
  return true;
}

std::string Hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

std::string CompareSignature(const vmk_MgmtApiSignature& sig, std::uint64_t cookie, const MgmtDriverModel& model) {
  if (sig.version != model.version) return "version " + Hex(sig.version) + ", the driver's is " + Hex(model.version);
  if (Bounded(sig.name) != model.signature || !ZeroFilled(sig.name)) return "name is not \"" + std::string(model.signature) + "\" zero-filled";
  if (Bounded(sig.vendor) != model.vendor || !ZeroFilled(sig.vendor)) return "vendor is not \"" + std::string(model.vendor) + "\" zero-filled";
  if (cookie != model.cookie) return "cookie " + std::to_string(cookie) + ", the driver's is " + std::to_string(model.cookie);
  if (sig.numCallbacks != static_cast<std::int32_t>(model.table.size())) {
    return "numCallbacks " + std::to_string(sig.numCallbacks) + ", the driver has " + std::to_string(model.table.size());
  }
  if (sig.callbacks == nullptr) return "no callback table";
  for (std::size_t i = 0; i < model.table.size(); ++i) {
    const vmk_MgmtCallbackInfo& got = sig.callbacks[i];
    const CallbackShape& want = model.table[i];
    std::string where = "callback " + std::to_string(i) + " (id " + std::to_string(want.id) + "): ";
    if (got.callbackId != want.id) return where + "id " + std::to_string(got.callbackId);
    if (got.location != VMK_MGMT_CALLBACK_KERNEL) return where + "location " + std::to_string(got.location) + ", expected 1";
    if (got.callback != nullptr) return where + "callback pointer is not null";
    if (got.synchronous != 1) return where + "synchronous " + std::to_string(got.synchronous) + ", expected 1";
    if (got.numParms != want.param_count) {
      return where + "numParms " + std::to_string(got.numParms) + ", the driver's is " + std::to_string(want.param_count);
    }
    if (got.reserved0 != 0 || got.reserved1[0] != 0 || got.reserved1[1] != 0 || got.reserved2 != 0) {
      return where + "reserved bytes are not zero";
    }
    for (std::size_t p = 0; p < VMK_MGMT_MAX_CALLBACK_PARMS; ++p) {
      std::uint32_t size = p < want.param_count ? want.sizes[p] : 0;
      std::uint32_t kind = p < want.param_count ? want.kinds[p] : 0;
      if (got.parmSizes[p] != size) {
        return where + "parameter " + std::to_string(p) + " has size " + std::to_string(got.parmSizes[p]) +
               ", the driver's has " + std::to_string(size);
      }
      if (got.parmTypes[p] != kind) {
        return where + "parameter " + std::to_string(p) + " has kind " + std::to_string(got.parmTypes[p]) +
               ", the driver's has " + std::to_string(kind);
      }
    }
  }
  return "";
}

}  // namespace skelder::sim
