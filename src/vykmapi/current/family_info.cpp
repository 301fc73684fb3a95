#include "vykmapi/current/family_info.h"

#include <cstdio>

#include "vykmapi/current/chip_access.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

std::uint32_t get_nuxx_wol_capability(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicCurrent) return VYKMAPI_NOT_SUPPORTED_NIC;
  std::uint32_t value = 0;
  if (reg_read(rec, 0x9760, &value) != 0) return VYKMAPI_READ_REGISTER_FAILED;
  if ((value & 1) != 0) {
    rec->supported_flag &= ~0x2000u;
  } else {
    rec->supported_flag |= 0x2000u;
  }
  return VYKMAPI_OK;
}

std::uint32_t vyk_native_diag_test_wrapper(AdapterRecord* rec, std::uint32_t test) {
  std::uint32_t kind = 0;
  std::uint32_t status = vyk_native_get_instance_type(rec->service_name, &kind);
  if (status != 0) return status;
  if (kind == kNativeKindTenGig) return dorv_self_test(rec->service_name, test);
  if (kind == kNativeKindCurrent) return reviduv_self_test(rec->service_name, test);
  return kNativeBadKind;
}

void ReadNUXXVbdDrvInfo(AdapterRecord* rec) {
  NativeFunctionInfo fi{};
  if (vyk_native_get_function_info(rec->service_name, &fi) != 0) return;
  struct Code {
    std::uint32_t from;
    std::uint32_t to;
  };
  constexpr Code kSpeeds[] = {{1, 25}, {2, 50}, {3, 80}};  // 2.5, 5 and 8 GT/s
  constexpr Code kWidths[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}, {16, 8}, {32, 9}};
  rec->pcie_link_speed = 0;
  for (const Code& c : kSpeeds) {
    if (c.from == fi.pcie_link_speed) rec->pcie_link_speed = c.to;
  }
  rec->pcie_link_width = fi.pcie_link_width;  // a lane count the table does not list, as it is
  for (const Code& c : kWidths) {
    if (c.from == fi.pcie_link_width) rec->pcie_link_width = c.to;
  }
}

std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec) {
  std::uint8_t mac[8] = {};
  if (std::uint32_t rc = vyk_native_get_mac_address(rec->service_name, mac, sizeof mac); rc != 0) return rc;
  std::snprintf(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return VYKMAPI_OK;
}
