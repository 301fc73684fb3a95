// The port's boot-agent settings for one of its functions: read and written through the
// management library with the port's first NIC handle, range-checked before a write.

#include "objects/dv_physical_port_imp.h"
#include "objects/library_entries.h"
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
  return !mAdapterInfos.empty() && mAdapterInfos[0].block.nic_type == kNicCurrent;
}

DvResult DvPhysicalPortImp::GetBootCfgInfo(DvBootCfgInfo& info) {
  info.valid = 0;
  if (muHdls.empty()) return 1;
  ZOT_PARAMS params{};
  params.version = kZotParamsVersion;
  if (FirstRecordIsCurrent()) params.prevent_fcoe = LocationWord(info);
  TraceLevel(kTraceDetail, "GetBootCfgInfo: info.FunctionNo = %u ", info.FunctionNo);
  TraceLevel(kTraceDetail, "GetBootCfgInfo: info.DeviceNo = %u ", info.DeviceNo);
  TraceLevel(kTraceDetail, "GetBootCfgInfo: info.BusNo = %u ", info.BusNo);
  TraceLevel(kTraceDetail, "GetBootCfgInfo: info.DomainNo = %u ", info.DomainNo);
  TraceLevel(kTraceDetail, "GetBootCfgInfo: params.prevent_fcoe = %u ", params.prevent_fcoe);
  const std::uint32_t status = AdapterFirmware().GetZOTParams(muHdls[0], &params);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDetail, "GetBootCfgInfo: VykmapiGetZOTParams: Failed uRet = %u ", status);
    return kGetBootParamsFailed;
  }
  info.OptionROM = params.option_rom_enabled != 0;
  info.BootProtocol = params.boot_protocol;
  info.BootStrapType = params.boot_strap_type;
  info.BannerEnabled = params.banner_enabled != 0;
  info.BannerTimeout = params.banner_timeout;
  info.HotKey = params.hot_key;
  info.LinkSpeed = params.link_speed;
  info.PrebootWakeOnLAN = params.preboot_wol != 0;
  info.VLANMode = params.vlan_enabled != 0;
  info.VLANID = params.vlan_id;
  info.BootRetryCount = params.boot_retry_count;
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
  params.option_rom_enabled = info.OptionROM != 0;
  params.boot_protocol = info.BootProtocol;
  params.boot_strap_type = info.BootStrapType;
  params.banner_enabled = info.BannerEnabled != 0;
  params.banner_timeout = info.BannerTimeout;
  params.hot_key = info.HotKey;
  params.link_speed = info.LinkSpeed;
  params.preboot_wol = info.PrebootWakeOnLAN != 0;
  params.vlan_enabled = info.VLANMode != 0;
  params.vlan_id = info.VLANID;
  params.boot_retry_count = info.BootRetryCount;
  params.prevent_fcoe = FirstRecordIsCurrent() ? LocationWord(info) : 0;
  params.prevent_iscsi = !mAdapterInfos.empty() && PreventsIscsi(mAdapterInfos[0]) ? kPreventIscsiWord : 0;
  TraceLevel(kTraceDetail, "SetBootCfgInfo: info.FunctionNo = %u ", info.FunctionNo);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: info.DeviceNo = %u ", info.DeviceNo);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: info.BusNo = %u ", info.BusNo);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: info.DomainNo = %u ", info.DomainNo);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: params.prevent_fcoe = %u ", params.prevent_fcoe);
  TraceLevel(kTraceDetail, "SetBootCfgInfo: params.prevent_iscsi = 0x%X ", params.prevent_iscsi);
  const std::uint32_t status = AdapterFirmware().SetZOTParams(muHdls[0], &params);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDetail, "SetBootCfgInfo: VykmapiSetZOTParams: Failed uRet = %u ", status);
    return kSetBootParamsFailed;
  }
  return kDvOk;
}

}  // namespace skelder::objects
