#pragma once
// The FCoE walk: the storage walk of the device tree down to each function's FCoE device and
// its port record, then, as deep as a command needs, the device's VN port positions, each VN
// port's targets and each target's LUNs, all from what the device cached at the host refresh.
// Beside it the identifier texts of the four levels, each made one way, and the keyword check
// of a typed identifier.

#include <cstdint>
#include <functional>
#include <string>

#include "cli/modes/kit/device_walk.h"
#include "objects/fcoe/dv_fcoe_device.h"

namespace skelder::cli::fcoe {

enum class FcoeLevel : std::uint8_t { kFunction, kVNPort, kTarget, kLun };

// Where the walk stands; the records below the reached level are empty.
struct FcoePlace {
  kit::WalkStep* at = nullptr;
  objects::DvFCoEDevice* device = nullptr;
  TAMSIN_FCOE_INFO port{};
  std::uint32_t position = 0;  // the VN port's entry in the device's lists
  TAMSIN_VNPORT_INFO vnport{};
  std::uint32_t targetIndex = 0;
  TAMSIN_TGT_INFO target{};
  std::uint32_t lunIndex = 0;
  TAMSIN_LUN_INFO lun{};
};
using FcoeVisitor = std::function<kit::WalkNext(FcoePlace&)>;

// Visits every object of `level` in walk order (adapters of the storage kinds, ports, functions,
// VN port positions, targets, LUNs); an object that cannot be read passes over itself and what
// lies below it. The VN port positions run from 0 to NpivCount but never past the entries the
// device holds. True when the visitor stopped the walk.
bool WalkFcoe(kit::HostView& host, FcoeLevel level, const char* owner, const FcoeVisitor& visit);
// The same walk below the FCoE device of `place` (its device and port record set): its VN ports,
// targets or LUNs. True when the visitor stopped it.
bool WalkDevice(FcoePlace& place, FcoeLevel level, const char* owner, const FcoeVisitor& visit);

// "FCoE_" and the port's eight WWNN bytes ("%02hhX" joined by "-").
std::string FcoeFunctionId(const TAMSIN_FCOE_INFO& port);
// "VNPort_" and the VN port's eight WWPN bytes.
std::string VNPortId(const TAMSIN_VNPORT_INFO& vnport);
// The VN port identifier, "_Target_" and the target's eight WWPN bytes.
std::string FcoeTargetId(const TAMSIN_VNPORT_INFO& vnport, const TAMSIN_TGT_INFO& target);
// The target identifier, "_LUN_" and the LUN's 64-bit number in decimal.
std::string FcoeLunId(const TAMSIN_VNPORT_INFO& vnport, const TAMSIN_TGT_INFO& target, const TAMSIN_LUN_INFO& lun);
// The identifier of the object the place stands on at `level`.
std::string FcoeIdOf(FcoeLevel level, const FcoePlace& place);

// Whether the keyword parts of a typed identifier name `level`: "FCoE" for a function; "VNPort"
// for a VN port, then "Target" for a target, then "LUN" for a LUN (each ignoring case). The
// keywords are read as the identifier's form reads them: a keyword ends at "_" or an
// apostrophe (at most 15 characters), and the next one is read only after its eight bytes.
bool HasFcoeKeywords(FcoeLevel level, const std::string& word);

}  // namespace skelder::cli::fcoe
