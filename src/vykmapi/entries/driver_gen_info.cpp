#include "vykmapi/entries/driver_gen_info.h"

#include "vykmapi/core/ethtool_info.h"
#include "vykmapi/core/iscsi_boot_table.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/entries/perm_mac_readers.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

std::uint32_t ReadDriverGenInfo(AdapterRecord* rec) {
  MapiDebugPrint(kLogInfo, "ReadDriverGenInfo: enter\n");
  if (GetInfoFromEthtool(rec) == 0) return VYKMAPI_INVALID_DATA_FROM_DRIVER;
  rec->mtu = 1500;
  // Only the MTU and the address are read from the block.
  std::uint8_t block[kPrivateBlockSize];
  if (ReadDriverInfo(rec->service_name, block) >= 0) {
    rec->mtu = BlockWord(block, kPrivValue);
    MapiDebugPrint(kLogDetail, "InitIfiInfo: mtu = %d\n", static_cast<int>(rec->mtu));
    HexText(rec->info.current_mac_addr, sizeof rec->info.current_mac_addr, block + kPrivMac, 6);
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
