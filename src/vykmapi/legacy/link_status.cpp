#include "vykmapi/legacy/link_status.h"

#include <algorithm>
#include <cstring>

#include "vykmapi/adapter_list.h"
#include "vykmapi/entry.h"
#include "vykmapi/legacy/chip_identity.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

bool IsChild(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicIscsiChild || rec->info.nic_type == kNicFcoeChild;
}

void CopyText(char* to, const char* from) {
  std::memset(to, 0, 20);
  std::memcpy(to, from, strnlen(from, 19));
}

void CopyIpData(const AdapterRecord* rec, VYK_LINK_STATUS* st) {
  std::memset(st->ipv6_gateway, 0, sizeof st->ipv6_gateway);
  std::memcpy(st->ipv6_gateway, &rec->ipv6_gateway, std::min(sizeof st->ipv6_gateway, sizeof rec->ipv6_gateway));
  std::memcpy(st->ipv6_addrs, &rec->ipv6, std::min(sizeof st->ipv6_addrs, sizeof rec->ipv6));
  st->dhcp_enabled = rec->info.dhcp;
  CopyText(st->ip_addr, rec->info.ip_addr);
  CopyText(st->subnet_mask, rec->info.subnet_mask);
  CopyText(st->default_gateway, rec->info.default_gateway);
}

}  // namespace

std::uint32_t RetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st, std::uint32_t with_ip) {
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  {
    LibraryLock lock;
    if (CheckLibraryInitialized() != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "RetrieveLinkStatusEx() return VYKMAPI_VYKMAPI_NOT_INITIALIZED\r\n");
      return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
    }
    const std::uint32_t s =
        LookupLocked("RetrieveLinkStatusEx", handle,
                     {&pelmapi.phy_list, &pelmapi.second_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}, &copy, &rec,
                     " invald adapter handle\r\n");
    if (s != VYKMAPI_OK) return s;
  }
  if (st == nullptr) return VYKMAPI_INVALID_PARAMETER;
  if (st->version < 1 || st->version > 4) {
    MapiDebugPrint(kLogError, "RetrieveLinkStatusEx() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (IsChild(rec)) {
    if (st->version >= 2) st->port_speed = 0;
    st->status = 0;
    st->handle = handle;
    rec->info.driver_loaded = IsDeviceUp(rec) != 0 ? 1 : 0;
    st->driver_loaded = rec->info.driver_loaded;
    return VYKMAPI_OK;
  }
  std::uint32_t up = 0;
  GetIfconfigInfo(rec->service_name, &up);
  rec->info.driver_loaded = up;
  st->link_up = rec->link_state == kLinkUp ? 1 : 0;
  st->autoneg = rec->autoneg;
  st->advertised_speed = rec->adv_speed;
  st->full_duplex = rec->duplex_mode == 2 ? 1 : 0;
  st->line_speed = rec->line_speed;
  if (st->version >= 3) st->pause_flags = rec->pause_flags;
  if (st->version >= 2) st->port_speed = rec->link_speed / 1000;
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

std::uint32_t RetrieveMultiLinkStatus(VYK_LINK_STATUS** records, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    VYK_LINK_STATUS* st = records[i];
    AdapterRecord copy;
    AdapterRecord* rec = nullptr;
    {
      LibraryLock lock;
      for (AdapterList* list : {&pelmapi.phy_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
        rec = FindAdapterByHandle(st->handle, list->head, &copy);
        if (rec != nullptr) break;
      }
    }
    if (rec == nullptr) {
      st->status = VYKMAPI_INVALID_HANDLE;
    } else if (!IsChild(rec)) {
      CopyIpData(rec, st);
    }
  }
  return VYKMAPI_OK;
}
