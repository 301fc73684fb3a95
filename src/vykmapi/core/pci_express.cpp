#include "vykmapi/core/pci_express.h"

#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/pci_scan.h"

int IsPCIE(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicGigabit:
    case kNicTenGig:
    case kNicCurrent:
      return 1;
    default: break;
  }
  const PciDevRecord* dev = FindPciDevRecord(pelmapi.pci_dev_list, rec);
  if (dev == nullptr) return 0;
  std::uint32_t at = dev->config[0x34] & 0xFC;
  const std::uint32_t limit = dev->config_size <= sizeof dev->config ? dev->config_size : sizeof dev->config;
  for (int hops = 0; at >= 0x40 && at + 1 < limit && hops < 48; ++hops) {
    MapiDebugPrint(kLogInfo, "IsPCIE: uVal of 0x%x = 0x%x\r\n", at, dev->config[at]);
    if (dev->config[at] == 0x10) return 1;
    at = dev->config[at + 1] & 0xFC;
  }
  return 0;
}
