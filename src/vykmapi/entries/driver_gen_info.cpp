#include "vykmapi/entries/driver_gen_info.h"

#include <cstdio>
#include <cstring>

#include "vykmapi/core/ethtool_info.h"
#include "vykmapi/core/iscsi_boot_table.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/entries/perm_mac_readers.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

std::uint32_t ReadDriverGenInfo(AdapterRecord* rec) {
  MapiDebugPrint(kLogInfo, "ReadDriverGenInfo: enter\n");
  if (GetInfoFromEthtool(rec) == 0) return VYKMAPI_INVALID_DATA_FROM_DRIVER;
  rec->mtu = 1500;
  std::uint8_t block[kPrivateBlockSize];
  std::memset(block, 0, sizeof block);
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block) >= 0) {
    rec->mtu = BlockWord(block, kPrivValue);
    MapiDebugPrint(kLogDetail, "InitIfiInfo: mtu = %d\n", static_cast<int>(rec->mtu));
    const std::uint8_t* m = block + kPrivMac;
    char text[19];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    std::snprintf(rec->info.current_mac_addr, sizeof rec->info.current_mac_addr, "%s", text);
  }
  std::uint32_t status = GetPermMacAddr(rec);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogDiag, "ReadDriverGenInfo: failed in GetPermMacAddr, uRet = 0x%x\n", status);
    return status;
  }
  SetIscsiBootFlagsForDevice(rec);
  MapiDebugPrint(kLogDiag, "ReadDriverGenInfo: supported_flag = 0x%x after SetIscsiBootFlagsForDevice()\n",
                 rec->supported_flag);
  return VYKMAPI_OK;
}
