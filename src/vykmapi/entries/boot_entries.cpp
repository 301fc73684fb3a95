// The firmware-information and pre-boot configuration entries. One shape for all: the argument
// test, CanDoDiag, the device test, diagnostic mode for the call unless the caller holds it,
// and the family routine on the record copy, chosen by nic_type.

#include <cstdint>

#include "vykmapi/current/boot_config.h"
#include "vykmapi/core/diag_bracket.h"
#include "vykmapi/core/family_route.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/gigabit/kwab_boot.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/ten_gig/ten_gig_boot.h"
#include "vykmapi/ten_gig/ten_gig_fw_info.h"
#include "vykmapi/vykmapi.h"

namespace {

struct ConfigEntry {
  const char* name;
  std::uint32_t fw_family;  // firmware information: the one family, checked before the record
  bool device_test;
  bool kwad_log;  // "<entry>() The device ..." in place of "<entry>: The device ..."
  FamilyRoutes routes;
};

template <auto F>
std::uint32_t GetBlock(AdapterRecord* rec, const EntryArgs& a) {
  return F(rec, a.record, a.length);
}
template <auto F>
std::uint32_t SetBlock(AdapterRecord* rec, const EntryArgs& a) {
  return F(rec, a.record, a.word);
}
template <auto F>
std::uint32_t Zot(AdapterRecord* rec, const EntryArgs& a) {
  return F(rec, static_cast<ZOT_PARAMS*>(a.record));
}
std::uint32_t KwadInfo(AdapterRecord* rec, const EntryArgs& a) {
  return GetKwadFwInfo(rec, static_cast<KWAD_FW_INFO*>(a.record));
}
std::uint32_t TzraInfo(AdapterRecord* rec, const EntryArgs& a) {
  return GetTzraFwInfo(rec, static_cast<TZRA_FW_INFO*>(a.record));
}

const ConfigEntry kGetKwadFwInfo{"VykmapiGetKwadFwInfo", kNicGigabit, true, true,
                                 {{{kNicGigabit, Edition::kAny, "GetKwadFwInfo", KwadInfo}}}};
const ConfigEntry kGetTzraFwInfo{"VykmapiGetTzraFwInfo", kNicTenGig, false, false,
                                 {{{kNicTenGig, Edition::kAny, "GetTzraFwInfo", TzraInfo}}}};
const ConfigEntry kGetIscsiCfg{"VykmapiGetIscsiCfg", 0, true, false,
                               {{{kNicLegacyGigabit, Edition::kAny, "GetKwabIscsiCfg", GetBlock<GetKwabIscsiCfg>},
                                {kNicGigabit, Edition::kAny, "GetKwadIscsiCfg", GetBlock<GetKwadIscsiCfg>},
                                {kNicTenGig, Edition::kAny, "GetTzraIscsiCfg", GetBlock<GetTzraIscsiCfg>},
                                {kNicCurrent, Edition::kAny, "GetNUXXIscsiCfg", GetBlock<GetNUXXIscsiCfg>}}}};
const ConfigEntry kSetIscsiCfg{"VykmapiSetIscsiCfg", 0, true, false,
                               {{{kNicLegacyGigabit, Edition::kAny, "SetKwabIscsiCfg", SetBlock<SetKwabIscsiCfg>},
                                {kNicGigabit, Edition::kAny, "SetKwadIscsiCfg", SetBlock<SetKwadIscsiCfg>},
                                {kNicTenGig, Edition::kAny, "SetTzraIscsiCfg", SetBlock<SetTzraIscsiCfg>},
                                {kNicCurrent, Edition::kAny, "SetNUXXIscsiCfg", SetBlock<SetNUXXIscsiCfg>}}}};
const ConfigEntry kGetFcoeCfg{"VykmapiGetFcoeCfg", 0, true, false,
                              {{{kNicTenGig, Edition::kAny, "GetTzraFcoeCfg", GetBlock<GetTzraFcoeCfg>},
                               {kNicCurrent, Edition::kAny, "GetNUXXFcoeCfg", GetBlock<GetNUXXFcoeCfg>}}}};
const ConfigEntry kSetFcoeCfg{"VykmapiSetFcoeCfg", 0, true, false,
                              {{{kNicTenGig, Edition::kAny, "SetTzraFcoeCfg", SetBlock<SetTzraFcoeCfg>},
                               {kNicCurrent, Edition::kAny, "SetNUXXFcoeCfg", SetBlock<SetNUXXFcoeCfg>}}}};
const ConfigEntry kGetZot{"VykmapiGetZOTParams", 0, true, false,
                          {{{kNicLegacyGigabit, Edition::kAny, "GetKwabZotCfg", Zot<GetKwabZotCfg>},
                           {kNicGigabit, Edition::kAny, "GetKwadZotCfg", Zot<GetKwadZotCfg>},
                           {kNicTenGig, Edition::kAny, "GetTzraZotCfg", Zot<GetTzraZotCfg>},
                           {kNicCurrent, Edition::kLkp, "GetLKAPrimeZotCfg", Zot<GetLKAPrimeZotCfg>},
                           {kNicCurrent, Edition::kOther, "GetNUXXZotCfg", Zot<GetNUXXZotCfg>}}}};
const ConfigEntry kSetZot{"VykmapiSetZOTParams", 0, true, false,
                          {{{kNicLegacyGigabit, Edition::kAny, "SetKwabZotCfg", Zot<SetKwabZotCfg>},
                           {kNicGigabit, Edition::kAny, "SetKwadZotCfg", Zot<SetKwadZotCfg>},
                           {kNicTenGig, Edition::kAny, "SetTzraZotCfg", Zot<SetTzraZotCfg>},
                           {kNicCurrent, Edition::kLkp, "SetLKPZotCfg", Zot<SetLKPZotCfg>},
                           {kNicCurrent, Edition::kOther, "SetNUXXZotCfg", Zot<SetNUXXZotCfg>}}}};

std::uint32_t Invalid(const ConfigEntry& e) {
  MapiDebugPrint(kLogError, "%s() invalid parameter\r\n", e.name);
  return VYKMAPI_INVALID_PARAMETER;
}

// `missing`: the pointer the entry needs is null (tested first, or after the family for the
// firmware-information entries).
std::uint32_t Run(const ConfigEntry& e, std::uint32_t handle, const EntryArgs& args, bool missing) {
  MapiDebugPrint(kLogInfo, "Enter %s()\r\n", e.name);
  if (missing && e.fw_family == 0) return Invalid(e);
  AdapterRecord copy;
  DiagBracket diag(e.name, handle);
  if (std::uint32_t s = diag.Check(&copy)) return s;
  if (e.fw_family != 0) {
    if (copy.info.nic_type != e.fw_family) {
      MapiDebugPrint(kLogError, "%s() not supported NIC card\r\n", e.name);
      return VYKMAPI_NOT_SUPPORTED_NIC;
    }
    if (missing) return Invalid(e);
  }
  if (e.device_test) {
    std::uint32_t up = 0;
    GetIfconfigInfo(copy.service_name, &up);
    if (up == 0) {
      MapiDebugPrint(kLogError, "%s%s The device is not up and running, can't access NVRAM through Ethtool.\r\n",
                     e.name, e.kwad_log ? "()" : ":");
      return VYKMAPI_DEVICE_NOT_UP;
    }
  }
  if (&e == &kSetZot && static_cast<const ZOT_PARAMS*>(args.record)->boot_protocol == kBootProtocolFcoe) {
    if (copy.info.nic_type != kNicTenGig && copy.info.nic_type != kNicCurrent) return VYKMAPI_FEATURE_NOT_AVAILABLE;
    MapiDebugPrint(kLogInfo, "VykmapiSetZOTParams() Set FCoE Protocol for  [%u] NIC Type \r\n", copy.info.nic_type);
  }
  if (std::uint32_t s = diag.Enter()) return s;
  return Dispatch(e.name, e.routes, &copy, args);
}

}  // namespace

std::uint32_t VykmapiGetKwadFwInfo(std::uint32_t handle, KWAD_FW_INFO* info) {
  return Run(kGetKwadFwInfo, handle, EntryArgs{info}, info == nullptr);
}
std::uint32_t VykmapiGetTzraFwInfo(std::uint32_t handle, TZRA_FW_INFO* info) {
  return Run(kGetTzraFwInfo, handle, EntryArgs{info}, info == nullptr);
}
std::uint32_t VykmapiGetIscsiCfg(std::uint32_t handle, std::uint16_t* buffer, std::uint32_t* length) {
  return Run(kGetIscsiCfg, handle, EntryArgs{.record = buffer, .length = length}, length == nullptr);
}
std::uint32_t VykmapiSetIscsiCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t length) {
  return Run(kSetIscsiCfg, handle, EntryArgs{.record = buffer, .word = length}, buffer == nullptr);
}
std::uint32_t VykmapiGetFcoeCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t* length) {
  return Run(kGetFcoeCfg, handle, EntryArgs{.record = buffer, .length = length}, length == nullptr);
}
std::uint32_t VykmapiSetFcoeCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t length) {
  return Run(kSetFcoeCfg, handle, EntryArgs{.record = buffer, .word = length}, buffer == nullptr);
}
std::uint32_t VykmapiGetZOTParams(std::uint32_t handle, ZOT_PARAMS* params) {
  return Run(kGetZot, handle, EntryArgs{params}, params == nullptr);
}
std::uint32_t VykmapiSetZOTParams(std::uint32_t handle, ZOT_PARAMS* params) {
  return Run(kSetZot, handle, EntryArgs{params}, params == nullptr);
}
