#include "vykmapi/entries/link_status.h"

#include <algorithm>
#include <cstring>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/current/chip_temperature.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/entries/driver_gen_info.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/core/tcpip_info.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kLinkStatusVersion = 4;
constexpr std::uint32_t kFullDuplex = 2;
constexpr std::uint32_t kMediaFibre = 4;
constexpr std::uint32_t kPhyExtendedStatus = 0x11;

bool IsChild(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicIscsiChild || rec->info.nic_type == kNicFcoeChild;
}

void CopyText(char* to, const char* from) {
  std::memset(to, 0, kAddressTextSize);
  std::memcpy(to, from, strnlen(from, kAddressTextSize - 1));
}

void CopyIpData(const AdapterRecord* rec, VYK_LINK_STATUS* st) {
  // The record keeps a 32-byte IPv6 gateway; the answer's field is 36 bytes.
  const RecordIpv6& ipv6 = rec->ipv6.Get();
  static_assert(sizeof st->ipv6_gateway >= sizeof ipv6.gateway);
  std::memset(st->ipv6_gateway, 0, sizeof st->ipv6_gateway);
  std::memcpy(st->ipv6_gateway, &ipv6.gateway, sizeof ipv6.gateway);
  static_assert(sizeof st->ipv6_addrs == sizeof ipv6.addrs);
  std::memcpy(st->ipv6_addrs, &ipv6.addrs, sizeof st->ipv6_addrs);
  st->dhcp_enabled = rec->info.dhcp;
  CopyText(st->ip_addr, rec->info.ip_addr);
  CopyText(st->subnet_mask, rec->info.subnet_mask);
  CopyText(st->default_gateway, rec->info.default_gateway);
}

// The words from the record that every family answers alike.
void RecordLinkWords(const AdapterRecord* rec, VYK_LINK_STATUS* st) {
  st->line_speed = rec->line_speed;
  st->full_duplex = rec->duplex_mode == kFullDuplex ? 1 : 0;
  st->advertised_speed = rec->adv_speed;
  st->autoneg = rec->autoneg;
}

// The legacy family: the adapter details and the PHY's receiver bits.
std::uint32_t LegacyLinkWords(AdapterRecord* rec, VYK_LINK_STATUS* st) {
  VYK_PLOR_ADAPTER_INFO_EX info{};
  info.version = kPlorInfoVersion;
  const bool kwaa = IsKwaaDevice(rec) != 0;
  auto fixed = [st] {
    st->local_Rx_status = 0;
    st->remote_Rx_status = 0;
    st->autoneg = 1;
    st->advertised_speed = 0;
  };
  const std::uint32_t s = VykmapiGetPLORNicInfoEx(rec->handle, &info);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "RetrieveLinkStatus() call VykmapiGetPLORNicInfo failed %u\r\n", s);
    if (kwaa) fixed();
    return VYKMAPI_OK;
  }
  st->full_duplex = info.duplex_mode == kFullDuplex ? 1 : 0;
  if (kwaa) {
    fixed();
    return VYKMAPI_OK;
  }
  st->advertised_speed = info.adv_speed;
  st->autoneg = info.adv_speed == 0 ? 1 : (info.autoneg_off == 0 ? 1 : 0);
  st->local_Rx_status = 0;
  st->remote_Rx_status = 0;
  if (rec->media_type == kMediaFibre) return VYKMAPI_OK;
  std::uint32_t value = 0;
  if (EthtoolPhyRd(rec, kPhyExtendedStatus, &value) == 0 || EthtoolPhyRd(rec, kPhyExtendedStatus, &value) == 0) {
    MapiDebugPrint(kLogError, "RetrieveLinkStatus() EthtoolPhyRd() failed\r\n");
    return VYKMAPI_PHY_OFF;
  }
  st->local_Rx_status = (value >> 10) & 1;
  st->remote_Rx_status = (value >> 11) & 1;
  return VYKMAPI_OK;
}

// The adapter's record in the physical list or a child list (not the second list).
AdapterRecord* FindForIp(std::uint32_t handle, AdapterRecord* copy) {
  for (AdapterList* list : {&pelmapi.phy_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
    if (AdapterRecord* rec = FindAdapterByHandle(handle, list->head, copy)) return rec;
  }
  return nullptr;
}

// The driver's and the TCP/IP part of a link status into the record, under the library lock
// that the caller holds.
void ReadLinkRecord(AdapterRecord* rec, std::uint32_t with_ip) {
  rec->line_speed = 0;
  rec->link_state = kLinkDown;
  ReadDriverGenInfo(rec);
  if (with_ip != 0) ReadTcpipInfoNET(rec);
}

// The rest of a link status, after the lock: whether the driver is loaded and the family's words.
std::uint32_t FinishLinkStatus(AdapterRecord* rec, VYK_LINK_STATUS* st) {
  GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
  if (rec->info.driver_loaded == 0) {
    st->link_up = st->local_Rx_status = st->remote_Rx_status = 0;
    st->autoneg = st->advertised_speed = st->full_duplex = st->line_speed = 0;
    MapiDebugPrint(kLogError, "RetrieveLinkStatus(): miniport driver is not loaded\r\n");
    return VYKMAPI_DRIVER_NOT_LOADED;
  }
  switch (rec->info.nic_type) {
    case kNicCurrent: {
      std::uint32_t state = 0;
      const std::uint32_t s = vyk_native_get_link_status(rec->service_name, &state);
      if (s != 0) {
        MapiDebugPrint(kLogError, "vyk_native_get_link_status returns %d\r\n", static_cast<int>(s));
        state = 0;
      }
      st->link_up = state == 1 ? 1 : 0;
      RecordLinkWords(rec, st);
      return VYKMAPI_OK;
    }
    case kNicGigabit:
    case kNicTenGig: {
      const std::uint32_t s = rec->info.nic_type == kNicGigabit ? ReadKwadVbdDrvInfo(rec) : ReadVaxbVbdDrvInfo(rec);
      if (s != VYKMAPI_OK) return s;
      st->link_up = rec->link_state == kLinkUp ? 1 : 0;
      RecordLinkWords(rec, st);
      return VYKMAPI_OK;
    }
    default:
      st->link_up = rec->link_state == kLinkUp ? 1 : 0;
      st->line_speed = rec->line_speed;
      return LegacyLinkWords(rec, st);
  }
}

}  // namespace

std::uint32_t RetrieveLinkStatus(AdapterRecord* rec, VYK_LINK_STATUS* st, std::uint32_t with_ip) {
  {
    LibraryLock lock;
    ReadLinkRecord(rec, with_ip);
  }
  return FinishLinkStatus(rec, st);
}

std::uint32_t RetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st, std::uint32_t with_ip) {
  AdapterRecord* rec = nullptr;
  // The look-up's lock is held on through the reading of the record (one lock for both, not one
  // each); it is let go before a child's device is looked at and after the record is read.
  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "RetrieveLinkStatusEx() return VYKMAPI_VYKMAPI_NOT_INITIALIZED\r\n");
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  if (const std::uint32_t s =
          LookupLocked("RetrieveLinkStatusEx", handle,
                       {&pelmapi.phy_list, &pelmapi.second_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}, nullptr,
                       &rec, " invald adapter handle\r\n");
      s != VYKMAPI_OK) {
    return s;
  }
  if (st == nullptr) return VYKMAPI_INVALID_PARAMETER;
  const std::uint32_t v = st->version;
  if (v < 1 || v > kLinkStatusVersion) {
    MapiDebugPrint(kLogError, "RetrieveLinkStatusEx() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (IsChild(rec)) {
    lock.Release();
    if (v >= 2) st->port_speed = 0;
    st->status = 0;
    st->handle = handle;
    rec->info.driver_loaded = IsDeviceUp(rec) != 0 ? 1 : 0;
    st->driver_loaded = rec->info.driver_loaded;
    return VYKMAPI_OK;
  }
  ReadLinkRecord(rec, with_ip);
  lock.Release();
  if (std::uint32_t s = FinishLinkStatus(rec, st)) return s;
  if (v >= 4) {
    std::uint32_t s = VYKMAPI_NOT_SUPPORTED_NIC;
    if (rec->info.nic_type == kNicTenGig) s = get_curr_temperature(rec);
    if (rec->info.nic_type == kNicCurrent) s = get_curr_temperature_jvd(rec);
    if (s == VYKMAPI_OK) st->temperature = rec->temperature;
  }
  if (v >= 3) st->pause_flags = rec->pause_flags;
  if (v >= 2) st->port_speed = rec->link_speed / 1000;  // kb/s to Mb/s
  st->mtu = rec->mtu;
  st->status = 0;
  st->supported_flag = rec->supported_flag;
  st->handle = handle;
  CopyText(st->current_mac_addr, rec->info.current_mac_addr);
  CopyText(st->permanent_mac_addr, rec->info.permanent_mac_addr);
  if (with_ip != 0) CopyIpData(rec, st);
  st->drv_ver_major = rec->drv_major;
  st->drv_ver_minor = rec->drv_minor;
  st->driver_loaded = rec->info.driver_loaded;
  st->link_speed_kbps = st->driver_loaded != 0 ? rec->link_speed : 0;
  return VYKMAPI_OK;
}

std::uint32_t RefreshAllTcpipInfo() {
  for (AdapterRecord* rec = pelmapi.phy_list.head; rec != nullptr; rec = rec->next) {
    const std::uint32_t t = rec->info.nic_type;
    if (t == kNicLegacyGigabit || t == kNicGigabit || t == kNicTenGig) ReadTcpipInfoNET(rec);
  }
  return 1;
}

std::uint32_t GetAllIPInfo(VYK_LINK_STATUS** records, std::uint32_t count) {
  RefreshAllTcpipInfo();
  for (std::uint32_t i = 0; i < count; ++i) {
    VYK_LINK_STATUS* st = records[i];
    AdapterRecord copy;
    AdapterRecord* rec = nullptr;
    {
      LibraryLock lock;
      rec = FindForIp(st->handle, &copy);
    }
    if (rec == nullptr) {
      st->status = VYKMAPI_INVALID_HANDLE;
    } else if (!IsChild(rec)) {
      CopyIpData(rec, st);
    }
  }
  return VYKMAPI_OK;
}
