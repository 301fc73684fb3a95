// The DCBX mode kept in NVM: the lookup, a null record first, and the family routine (the 10G
// family's NVRAM, the current family's Lkp option or NVM_CFG1 image).

#include "vykmapi/current/nvm_config.h"
#include "vykmapi/current/dcbx_nvm_mode.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/family_route.h"
#include "vykmapi/ten_gig/dcb_nvram.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/vykmapi.h"

namespace {

DcbNvramCfg* Cfg(const EntryArgs& a) { return static_cast<DcbNvramCfg*>(a.record); }

const FamilyRoutes kGetRoutes{{
    {kNicTenGig, Edition::kAny, "GetDcbNvramCfg", [](AdapterRecord* r, const EntryArgs& a) { return GetDcbNvramCfg(r, Cfg(a)); }},
    {kNicCurrent, Edition::kLkp, "GetLKPDcbNvramCfg",
     [](AdapterRecord* r, const EntryArgs& a) { return GetLKPDcbNvramCfg(r, Cfg(a)); }},
    {kNicCurrent, Edition::kOther, "GetNUXXDDcbNvramCfg",
     [](AdapterRecord* r, const EntryArgs& a) { return GetNUXXDDcbNvramCfg(r, Cfg(a)); }},
}};
const FamilyRoutes kSetRoutes{{
    {kNicTenGig, Edition::kAny, "SetDcbNvramCfg", [](AdapterRecord* r, const EntryArgs& a) { return SetDcbNvramCfg(r, Cfg(a)); }},
    {kNicCurrent, Edition::kLkp, "SetLKPDcbNvramCfg",
     [](AdapterRecord* r, const EntryArgs& a) { return SetLKPDcbNvramCfg(r, Cfg(a)); }},
    {kNicCurrent, Edition::kOther, "SetNUXXDDcbNvramCfg",
     [](AdapterRecord* r, const EntryArgs& a) { return SetNUXXDDcbNvramCfg(r, Cfg(a)); }},
}};

std::uint32_t Run(const char* entry, const FamilyRoutes& routes, std::uint32_t handle, std::uint32_t* record) {
  MapiDebugPrint(kLogInfo, "Enter %s()\r\n", entry);
  if (record == nullptr) {
    MapiDebugPrint(kLogError, "%s() return VYKMAPI_INVALID_PARAMETER\r\n", entry);
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  {
    LibraryLock lock;
    AdapterRecord* live = nullptr;
    if (std::uint32_t s = LookupLocked(entry, handle, {&pelmapi.phy_list}, &copy, &live, " invald adapter handle\r\n")) {
      return s;
    }
  }
  return Dispatch(entry, routes, &copy, EntryArgs{record});
}

}  // namespace

std::uint32_t VykmapiGetDcbNvramCfg(std::uint32_t handle, std::uint32_t* record) {
  return Run("VykmapiGetDcbNvramCfg", kGetRoutes, handle, record);
}

std::uint32_t VykmapiSetDcbNvramCfg(std::uint32_t handle, std::uint32_t* record) {
  const std::uint32_t status = Run("VykmapiSetDcbNvramCfg", kSetRoutes, handle, record);
  MapiDebugPrint(kLogInfo, "VykmapiSetDcbNvramCfg() return %u\r\n", status);
  return status;
}
