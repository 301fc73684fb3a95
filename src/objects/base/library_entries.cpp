#include "objects/base/library_entries.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "runtime/trace.h"

namespace skelder::objects {

template <>
NicEntries LibraryEntries<NicEntries>() {
  return {VykmapiGetPhyNic,           VykmapiGetPLORNicInfoEx,       VykmapiRetrieveLinkStatusEx,
          VykmapiGetNicStatistics64Ex, VykmapiGetPLORNicStatisticsEx, VykmapiGetPlorNicParamList,
          VykmapiGetPlorNicParamInfo, VykmapiSetPlorNicParam2,       VykmapiEnableDevice,
          VykmapiGetIpAddrInfo,       VykmapiInitDiag,               VykmapiUnInitDiag,
          VykmapiGetNvmCFGOptionsLength, VykmapiGetNvmCFGOptions,  VykmapiSetNvmCFGOptions};
}

template <>
TamsinEntries LibraryEntries<TamsinEntries>() {
  return {TAMSIN_GetVNPortInfo, TAMSIN_GetPortStats, TAMSIN_GetTgtInfo, TAMSIN_GetLunInfo};
}

template <>
OrlanEntries LibraryEntries<OrlanEntries>() {
  return {ORLAN_GetIscsiPortal, ORLAN_GetSessionInfo, ORLAN_GetTgtInfo, ORLAN_GetLunInfo};
}

template <>
AdapterFirmwareEntries LibraryEntries<AdapterFirmwareEntries>() {
  return {VykmapiGetKwadFwInfo, VykmapiGetTzraFwInfo, VykmapiGetNUXXFwInfoEx,   VykmapiGetExtVPD,
          VykmapiGetZOTParams,  VykmapiSetZOTParams,  VykmapiGetDecodedSFPData, VykmapiGetDcbxParams,
          VykmapiSetDcbxCfgParams, VykmapiCommitDcbxCfgParams, VykmapiGetLldpParams, VykmapiGetFcoeCfg,
          VykmapiSetFcoeCfg, VykmapiGetIscsiCfg, VykmapiSetIscsiCfg};
}

namespace {

// A query library's debug log is on when its variable holds a non-zero level (hexadecimal, as
// the library reads it).
bool QueryLogOn(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr && std::strtoul(text, nullptr, 16) != 0;
}

}  // namespace

bool StorageLunsOnDemand() {
  return GetTraceMask() == 0 && !QueryLogOn("TAMSIN_API_DEBUG") && !QueryLogOn("ORLAN_API_DEBUG");
}

namespace {

std::map<std::pair<StorageLibrary, std::uint32_t>, StoragePortOpening>& Openings() {
  static std::map<std::pair<StorageLibrary, std::uint32_t>, StoragePortOpening> openings;
  return openings;
}

int g_handles_open = 0;
std::uint64_t g_passes = 0;
std::uint64_t g_pass = 0;
constexpr std::uint32_t kNoStorageHandle = 0xFFFFFFFF;

}  // namespace

void KeepStoragePortOpening(std::uint32_t handle, const StoragePortOpening& opening) {
  Openings().insert_or_assign({opening.library, handle}, opening);
}

void ForgetStoragePortOpenings() { Openings().clear(); }

const StoragePortOpening* StoragePortOpeningOf(StorageLibrary library, std::uint32_t handle) {
  const auto it = Openings().find({library, handle});
  return it != Openings().end() ? &it->second : nullptr;
}

StorageHandlesOpen::StorageHandlesOpen() {
  if (g_handles_open++ == 0) g_pass = ++g_passes;
}
StorageHandlesOpen::~StorageHandlesOpen() {
  if (--g_handles_open == 0) g_pass = 0;
}
bool StorageHandlesOpen::Now() { return g_handles_open != 0; }
std::uint64_t StorageHandlesOpen::Pass() { return g_pass; }

StoragePortHandle::StoragePortHandle(StorageLibrary library, std::uint32_t handle) : handle_(handle) {
  if (StorageHandlesOpen::Now()) return;
  const StoragePortOpening* opening = StoragePortOpeningOf(library, handle);
  if (opening == nullptr) return;
  std::uint32_t opened = kNoStorageHandle;
  if (opening->open(opening->instance, &opened) != 0) {
    handle_ = kNoStorageHandle;
    return;
  }
  handle_ = opened;
  close_ = opening->close;
}

StoragePortHandle::~StoragePortHandle() {
  if (close_ != nullptr) close_(handle_);
}

}  // namespace skelder::objects
