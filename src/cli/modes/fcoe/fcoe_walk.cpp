#include "cli/modes/fcoe/fcoe_walk.h"

#include <span>

#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/word_scan.h"
#include "cli/modes/storage/lun_fields.h"
#include "cli/modes/storage/storage_commands.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli::fcoe {
namespace {

using kit::WalkNext;

std::string Name(std::span<const std::uint8_t, 8> bytes) { return kit::HexBytes(bytes, "-"); }

// Below a VN port: its targets, and below each target its LUNs.
bool WalkTargets(FcoePlace& place, FcoeLevel level, const char* owner, const FcoeVisitor& visit) {
  objects::TamsinTargetList targets;
  if (place.device->GetVNPortTargets(place.position, targets) != objects::kDvOk) {
    storage::TracePassed(owner, "No targets found for instance=%u", place.position);
    return false;
  }
  for (std::uint32_t t = 0; t < targets.size(); ++t) {
    place.targetIndex = t;
    place.target = targets[t];
    place.lun = TAMSIN_LUN_INFO{};
    if (level == FcoeLevel::kTarget) {
      if (visit(place) == WalkNext::kStop) return true;
      continue;
    }
    objects::TamsinLunList luns;
    if (place.device->GetVNPortTargetLuns(place.position, place.target.ScsiTgtNum, luns) != objects::kDvOk) {
      storage::TracePassed(owner, "No Luns found for target instance=%u", t);
      continue;
    }
    for (std::uint32_t l = 0; l < luns.size(); ++l) {
      place.lunIndex = l;
      place.lun = luns[l];
      if (visit(place) == WalkNext::kStop) return true;
    }
  }
  return false;
}

// The VN port positions 0 to NpivCount, bounded by the entries the device holds, so that a
// count with all bits set ends with the entries.
bool WalkVNPorts(FcoePlace& place, FcoeLevel level, const char* owner, const FcoeVisitor& visit) {
  const std::uint64_t last = place.port.NpivCount;
  const std::uint32_t entries = place.device->GetVNPortCount();
  for (std::uint32_t i = 0; i <= last && i < entries; ++i) {
    place.position = i;
    place.vnport = TAMSIN_VNPORT_INFO{};
    place.vnport.Version = 2;
    place.target = TAMSIN_TGT_INFO{};
    place.lun = TAMSIN_LUN_INFO{};
    const objects::DvResult r = place.device->GetVNPortInfo(i, place.vnport);
    if (r != objects::kDvOk) {
      storage::TracePassed(owner, "Get VN port info failed for instance=%u, err=%u", i, r);
      continue;
    }
    if (level == FcoeLevel::kVNPort) {
      if (visit(place) == WalkNext::kStop) return true;
      continue;
    }
    if (WalkTargets(place, level, owner, visit)) return true;
  }
  return false;
}

}  // namespace

bool WalkFcoe(kit::HostView& host, FcoeLevel level, const char* owner, const FcoeVisitor& visit) {
  const kit::WalkQuery query = {kit::kStorageWalkKinds, false, owner};
  kit::WalkStep step;
  return kit::WalkFunctions(host, query, step, [&](kit::WalkStep& at) {
    objects::DvObjPtr holder;
    FcoePlace place;
    place.at = &at;
    place.device = kit::FunctionDevice<objects::DvFCoEDevice>(*at.function, &objects::DvFunction::GetFCoEDevice,
                                                             holder);
    if (place.device == nullptr) {
      storage::TracePassed(owner, "Get FCoE device failed for instance=%u", at.functionIndex);
      return WalkNext::kNext;
    }
    place.port.Version = 2;
    const objects::DvResult r = place.device->GetFCoEInfo(place.port);
    if (r != objects::kDvOk) {
      storage::TracePassed(owner, "Get FCoE device info failed for instance=%u, err=%u", at.functionIndex, r);
      return WalkNext::kNext;
    }
    if (level == FcoeLevel::kFunction) return visit(place);
    return WalkDevice(place, level, owner, visit) ? WalkNext::kStop : WalkNext::kNext;
  });
}

bool WalkDevice(FcoePlace& place, FcoeLevel level, const char* owner, const FcoeVisitor& visit) {
  return level != FcoeLevel::kFunction && WalkVNPorts(place, level, owner, visit);
}

std::string FcoeFunctionId(const TAMSIN_FCOE_INFO& port) { return "FCoE_" + Name(port.WWNN); }

std::string VNPortId(const TAMSIN_VNPORT_INFO& vnport) { return "VNPort_" + Name(vnport.WWPN); }

std::string FcoeTargetId(const TAMSIN_VNPORT_INFO& vnport, const TAMSIN_TGT_INFO& target) {
  return VNPortId(vnport) + "_Target_" + Name(target.WWPN);
}

std::string FcoeLunId(const TAMSIN_VNPORT_INFO& vnport, const TAMSIN_TGT_INFO& target, const TAMSIN_LUN_INFO& lun) {
  return FcoeTargetId(vnport, target) + "_LUN_" + std::to_string(storage::LunNumber(lun.ScsiLunNumExt, lun.ScsiLunNum));
}

std::string FcoeIdOf(FcoeLevel level, const FcoePlace& place) {
  switch (level) {
    case FcoeLevel::kFunction: return FcoeFunctionId(place.port);
    case FcoeLevel::kVNPort: return VNPortId(place.vnport);
    case FcoeLevel::kTarget: return FcoeTargetId(place.vnport, place.target);
    case FcoeLevel::kLun: return FcoeLunId(place.vnport, place.target, place.lun);
  }
  return "";
}

// A keyword ends before an underscore (or an apostrophe, as the identifiers have always been read).
constexpr std::string_view kKeywordStops = "'_";

bool HasFcoeKeywords(FcoeLevel level, const std::string& word) {
  // The typed form: keyword, "_", eight bytes joined by "-", "_", keyword, ... (the LUN's form
  // holds the others' as its beginning, so one scan reads the keywords of every level).
  std::string first, second, third;
  std::uint8_t b[16];
  kit::WordScan(word)
      .Text(first, 15, kKeywordStops)
      .Char('_')
      .HexBytes(b, 8, '-')
      .Char('_')
      .Text(second, 15, kKeywordStops)
      .Char('_')
      .HexBytes(b + 8, 8, '-')
      .Char('_')
      .Text(third, 15, kKeywordStops);
  const auto is = [](const std::string& typed, const char* keyword) {
    return objects::CompareNoCase(typed.c_str(), keyword) == 0;
  };
  switch (level) {
    case FcoeLevel::kFunction: return is(first, "FCoE");
    case FcoeLevel::kVNPort: return is(first, "VNPort");
    case FcoeLevel::kTarget: return is(first, "VNPort") && is(second, "Target");
    case FcoeLevel::kLun: return is(first, "VNPort") && is(second, "Target") && is(third, "LUN");
  }
  return false;
}

}  // namespace skelder::cli::fcoe
