// The port's boot-agent settings for one of its functions: read and written through the
// management library with the port's first NIC handle, range-checked before a write.

#include "objects/port/dv_physical_port_imp.h"
#include "objects/base/library_entries.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kZotParamsVersion = 3;
constexpr std::uint32_t kPreventIscsiWord = 0x669955AA;
constexpr DvResult kGetBootParamsFailed = 32;
constexpr DvResult kInvalidSettings = 71;
constexpr DvResult kSetBootParamsFailed = 74;

std::uint32_t LocationWord(const DvBootCfgInfo& info) {
  return info.DomainNo << 16 | info.BusNo << 8 | info.DeviceNo << 3 | info.FunctionNo;
}

bool InRange(const DvBootCfgInfo& info) {
  return info.BootProtocol <= 5 && info.BootStrapType <= 3 && info.BannerTimeout <= 15 && info.HotKey <= 1 &&
         info.LinkSpeed <= 13 && info.VLANID <= 1023;
}

// The settings the port's record and the boot agent's record share, listed once for both ways:
// `value(info field, params field)` for numbers, `flag(info field, params field)` for switches.
template <class Info, class Params, class Value, class Flag>
void ForEachBootSetting(Info& info, Params& params, Value value, Flag flag) {
  flag(info.OptionROM, params.option_rom_enabled);
  value(info.BootProtocol, params.boot_protocol);
  value(info.BootStrapType, params.boot_strap_type);
  flag(info.BannerEnabled, params.banner_enabled);
  value(info.BannerTimeout, params.banner_timeout);
  value(info.HotKey, params.hot_key);
  value(info.LinkSpeed, params.link_speed);
  flag(info.PrebootWakeOnLAN, params.preboot_wol);
  flag(info.VLANMode, params.vlan_enabled);
  value(info.VLANID, params.vlan_id);
  value(info.BootRetryCount, params.boot_retry_count);
}

void TraceLocation(const char* method, const DvBootCfgInfo& info, std::uint32_t preventFcoe) {
  TraceLevel(kTraceDetail, "%s: info.FunctionNo = %u ", method, info.FunctionNo);
  TraceLevel(kTraceDetail, "%s: info.DeviceNo = %u ", method, info.DeviceNo);
  TraceLevel(kTraceDetail, "%s: info.BusNo = %u ", method, info.BusNo);
  TraceLevel(kTraceDetail, "%s: info.DomainNo = %u ", method, info.DomainNo);
  TraceLevel(kTraceDetail, "%s: params.prevent_fcoe = %u ", method, preventFcoe);
}

// The boards on the earlier maker's chips whose boot agent must not offer iSCSI boot.
bool PreventsIscsi(const VYK_ADAPTER_INFO& record) {
  if (record.block.nic_type != kNicGigabit && record.block.nic_type != kNicTenGig) return false;
  if (record.vendor_id != product::kPelorinVendorId) return false;
  if (record.subsys_vendor_id == product::kIscsiBootOemSubsystemVendorId) return true;
  return record.subsys_vendor_id == product::kPelorinVendorId &&
         product::Contains(product::kIscsiBootBoardSubsystemIds, record.subsys_id);
}

}  // namespace

bool DvPhysicalPortImp::FirstRecordIsCurrent() const {
  return !mAdapterInfos.empty() && mAdapterInfos[0]->block.nic_type == kNicCurrent;
}

DvResult DvPhysicalPortImp::GetBootCfgInfo(DvBootCfgInfo& info) {
  info.valid = 0;
  if (muHdls.empty()) return 1;
  ZOT_PARAMS params{};
  params.version = kZotParamsVersion;
  if (FirstRecordIsCurrent()) params.prevent_fcoe = LocationWord(info);
  TraceLocation("GetBootCfgInfo", info, params.prevent_fcoe);
  const std::uint32_t status = AdapterFirmware().GetZOTParams(muHdls[0], &params);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDetail, "GetBootCfgInfo: VykmapiGetZOTParams: Failed uRet = %u ", status);
    return kGetBootParamsFailed;
  }
  ForEachBootSetting(
      info, params, [](auto& to, const auto& from) { to = from; }, [](auto& to, const auto& from) { to = from != 0; });
  info.valid = 1;
  return kDvOk;
}

DvResult DvPhysicalPortImp::SetBootCfgInfo(DvBootCfgInfo& info) {
  if (muHdls.empty() || info.valid == 0) return 1;
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.BootProtocol  %d\n ", static_cast<int>(info.BootProtocol));
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.BannerTimeout  %d\n ",
             static_cast<int>(info.BannerTimeout));
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.BootStrapType  %d\n ",
             static_cast<int>(info.BootStrapType));
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.HotKey  %d\n ", static_cast<int>(info.HotKey));
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.LinkSpeed  %d\n ", static_cast<int>(info.LinkSpeed));
  TraceLevel(kTraceDetail, "SetBootCfgInfo: new settings info.VLANID  %d\n ", static_cast<int>(info.VLANID));
  if (!InRange(info)) {
    TraceLevel(kTraceDetail, "SetBootCfgInfo: Invalid settings ");
    return kInvalidSettings;
  }
  ZOT_PARAMS params{};
  params.version = kZotParamsVersion;
  ForEachBootSetting(
      info, params, [](const auto& from, auto& to) { to = from; }, [](const auto& from, auto& to) { to = from != 0; });
  params.prevent_fcoe = FirstRecordIsCurrent() ? LocationWord(info) : 0;
  params.prevent_iscsi = !mAdapterInfos.empty() && PreventsIscsi(*mAdapterInfos[0]) ? kPreventIscsiWord : 0;
  TraceLocation("SetBootCfgInfo", info, params.prevent_fcoe);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: params.prevent_iscsi = 0x%X ", params.prevent_iscsi);
  const std::uint32_t status = AdapterFirmware().SetZOTParams(muHdls[0], &params);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDetail, "SetBootCfgInfo: VykmapiSetZOTParams: Failed uRet = %u ", status);
    return kSetBootParamsFailed;
  }
  return kDvOk;
}

}  // namespace skelder::objects
