// The LLDP and DCBX entries: a null record first, then the lookup in the physical list, the
// family, and the chip layer's routine on the live record.

#include <cstdint>
#include <cstring>

#include "vykmapi/core/entry.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/ten_gig/dcbx_params.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

using Routine = std::uint32_t (*)(AdapterRecord* rec, void* record);

struct DcbxEntry {
  const char* name;
  const char* pointer;  // the record pointer's name in the log
  bool current_family;  // nic_type 6 served beside nic_type 5
  bool device_test;     // the commit: the device must be up or in D0
  const char* routine_name;
  Routine routine;
};

// The caller's bytes need not be aligned for the records: the routines work on a copy of the
// record's own length (by its version) that goes back whole.
std::uint32_t Lldp(AdapterRecord* rec, void* record) {
  LLDP_PARAMS params{};
  std::memcpy(&params.version, record, sizeof params.version);
  const std::uint32_t status = GetLldpParams(rec, &params);
  if (status == VYKMAPI_OK) std::memcpy(record, &params, sizeof params);
  return status;
}
template <std::uint32_t (*Get)(AdapterRecord*, DCBX_PARAMS*)>
std::uint32_t OnDcbxCopy(AdapterRecord* rec, void* record) {
  DCBX_PARAMS params{};
  std::memcpy(&params.version, record, sizeof params.version);
  const std::size_t size = DcbxParamsSize(params.version);
  std::memcpy(&params, record, size);
  const std::uint32_t status = Get(rec, &params);
  std::memcpy(record, &params, size);
  return status;
}
std::uint32_t Dcbx(AdapterRecord* rec, void* record) { return OnDcbxCopy<GetDcbxParams>(rec, record); }
std::uint32_t DcbxCfg(AdapterRecord* rec, void* record) { return OnDcbxCopy<GetDcbxCfgParams>(rec, record); }
std::uint32_t SetCfg(AdapterRecord* rec, void* record) {
  return SetDcbxCfgParams(rec, static_cast<const std::uint32_t*>(record));
}
std::uint32_t Commit(AdapterRecord* rec, void* record) {
  return CommitDcbxCfgParams(rec, static_cast<const std::uint32_t*>(record));
}

constexpr DcbxEntry kGetLldp{"VykmapiGetLldpParams", "pLldpParams", false, false, "GetLldpParams", Lldp};
constexpr DcbxEntry kGetDcbx{"VykmapiGetDcbxParams", "pDcbxParams", true, false, "GetDcbxParams", Dcbx};
constexpr DcbxEntry kGetDcbxCfg{"VykmapiGetDcbxCfgParams", "pDcbxParams", false, false, "GetDcbxCfgParams", DcbxCfg};
constexpr DcbxEntry kSetDcbxCfg{"VykmapiSetDcbxCfgParams", "pDcbxParams", false, false, "SetDcbxParams", SetCfg};
constexpr DcbxEntry kCommitDcbxCfg{"VykmapiCommitDcbxCfgParams", "pDcbxParams", false, true, "CommitDcbxCfgParams",
                                   Commit};

std::uint32_t Run(const DcbxEntry& e, std::uint32_t handle, void* record) {
  MapiDebugPrint(kLogInfo, "Enter %s()\r\n", e.name);
  if (record == nullptr) {
    MapiDebugPrint(kLogError, "%s() %s=NULL\r\n", e.name, e.pointer);
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  {
    LibraryLock lock;
    const std::uint32_t found = LookupLocked(e.name, handle, {&pelmapi.phy_list}, &copy, &live, " invald adapter handle\r\n");
    if (found != VYKMAPI_OK) return found;
  }
  const std::uint32_t type = copy.info.nic_type;
  if (type != kNicTenGig && !(e.current_family && type == kNicCurrent)) {
    MapiDebugPrint(kLogError, "%s() not supported NIC card\r\n", e.name);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (e.device_test) {
    std::uint32_t up = 0;
    GetIfconfigInfo(copy.service_name, &up);
    live->info.driver_loaded = up;
    if (up == 0 && IsDeviceInD0(live) == 0) {
      MapiDebugPrint(kLogError, "%s: The device is not up and running, can't set DCBX params.\r\n", e.name);
      return VYKMAPI_DEVICE_NOT_UP;
    }
  }
  const std::uint32_t status = e.routine(live, record);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() %s() failed %u\r\n", e.name, e.routine_name, status);
    return status;
  }
  MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK\r\n", e.name);
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t VykmapiGetLldpParams(std::uint32_t handle, std::uint8_t* params) { return Run(kGetLldp, handle, params); }
std::uint32_t VykmapiGetDcbxParams(std::uint32_t handle, std::uint8_t* params) { return Run(kGetDcbx, handle, params); }
std::uint32_t VykmapiGetDcbxCfgParams(std::uint32_t handle, std::uint8_t* params) {
  return Run(kGetDcbxCfg, handle, params);
}
std::uint32_t VykmapiSetDcbxCfgParams(std::uint32_t handle, std::uint32_t* cfg) { return Run(kSetDcbxCfg, handle, cfg); }
std::uint32_t VykmapiCommitDcbxCfgParams(std::uint32_t handle, std::uint32_t* cfg) {
  return Run(kCommitDcbxCfg, handle, cfg);
}

std::uint32_t VykmapiSetLldpParams(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t VykmapiGetDcbxStats(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t VykmapiResetDcbxStats(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t VykmapiGetDcbxFeatureState(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
