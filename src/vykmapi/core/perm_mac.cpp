#include "vykmapi/core/perm_mac.h"

#include <linux/ethtool.h>

#include <cerrno>
#include <cstring>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/vykmapi.h"

std::uint32_t EthtoolGetPermAddr(AdapterRecord* rec) {
  constexpr std::uint32_t kRoom = 28;
  alignas(ethtool_perm_addr) std::uint8_t request[sizeof(ethtool_perm_addr) + kRoom] = {};
  auto* head = reinterpret_cast<ethtool_perm_addr*>(request);
  head->cmd = ETHTOOL_GPERMADDR;
  head->size = kRoom;
  // The permanent address stays: within a host scan it is asked once per interface.
  if (!ReplayDriverAnswer(rec->service_name, ETHTOOL_GPERMADDR, request, sizeof request)) {
    const std::uint64_t before = DeviceSnapshotGeneration();
    DriverNode node(rec->service_name);
    if (node.fd() < 0) {
      MapiDebugPrint(kLogError, "EthtoolGetEeprom() socket() failed! %s", std::strerror(errno));
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    int rc = EthtoolIoctl(node.fd(), rec->service_name, request);
    int saved = errno;
    node.Release();
    if (rc < 0) {
      MapiDebugPrint(kLogError, "EthtoolGetPermAddr() ioctl() %s ETHTOOL_GPERMADDR failed! %d ", rec->service_name,
                     saved);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    RecordDriverAnswer(rec->service_name, ETHTOOL_GPERMADDR, request, sizeof request, before);
  }
  const std::uint8_t* m = request + sizeof(ethtool_perm_addr);
  HexText(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, m, 6);
  MapiDebugPrint(kLogInfo, "EthtoolGetPermAddr(): permanent_mac_addr = %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X\n", m[0],
                 m[1], m[2], m[3], m[4], m[5]);
  return VYKMAPI_OK;
}
