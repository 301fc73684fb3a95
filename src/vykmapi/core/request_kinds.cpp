// Which requests on the driver nodes and sockets only read: any other request may change a device,
// and the library then forgets what it keeps of the devices (device_snapshot.h).

#include "vykmapi/core/request_kinds.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>

#include <cstdint>
#include <cstring>

#include "platform/request_count.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/legacy_request.h"
#include "vykmapi/core/private_cmd.h"

namespace {

std::uint32_t FirstWord(const void* data, std::size_t at = 0) {
  std::uint32_t word = 0;
  if (data != nullptr) std::memcpy(&word, static_cast<const std::uint8_t*>(data) + at, sizeof word);
  return word;
}

bool IsEthtoolRead(std::uint32_t command) {
  switch (command) {
    case ETHTOOL_GSET:
    case ETHTOOL_GDRVINFO:
    case ETHTOOL_GREGS:
    case ETHTOOL_GWOL:
    case ETHTOOL_GMSGLVL:
    case ETHTOOL_GLINK:
    case ETHTOOL_GEEPROM:
    case ETHTOOL_GCOALESCE:
    case ETHTOOL_GRINGPARAM:
    case ETHTOOL_GPAUSEPARAM:
    case ETHTOOL_GRXCSUM:
    case ETHTOOL_GTXCSUM:
    case ETHTOOL_GSG:
    case ETHTOOL_GSTRINGS:
    case ETHTOOL_GSTATS:
    case ETHTOOL_GTSO:
    case ETHTOOL_GPERMADDR:
    case ETHTOOL_GUFO:
    case ETHTOOL_GGSO:
    case ETHTOOL_GFLAGS:
    case ETHTOOL_GPFLAGS:
    case ETHTOOL_GGRO:
    case ETHTOOL_GSSET_INFO:
    case ETHTOOL_GCHANNELS:
    case ETHTOOL_GMODULEINFO:
    case ETHTOOL_GMODULEEEPROM:
    case ETHTOOL_GEEE:
    case ETHTOOL_GLINKSETTINGS:
    case ETHTOOL_GFECPARAM: return true;
    default: return false;
  }
}

bool IsPrivateRead(std::uint32_t command) {
  switch (command) {
    case PLOR_VMWARE_CIM_CMD_REG_READ:
    case PLOR_VMWARE_CIM_CMD_DRIVER_INFO:
    case PLOR_VMWARE_CIM_CMD_NIC_STATUS:
    case PLOR_VMWARE_CIM_CMD_PCI_CFG_READ:
    case PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM:
    case PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM: return true;
    default: return false;
  }
}

bool OnlyReads(unsigned long request, const void* arg) {
  const auto* req = static_cast<const InterfaceRequest*>(arg);
  switch (request) {
    case SIOCETHTOOL: return req != nullptr && IsEthtoolRead(FirstWord(req->data));
    case SIOCDEVPRIVATE: return req != nullptr && IsPrivateRead(FirstWord(req->data, kPrivCommand));
    case kIoctlLegacyPrivate: {
      const std::uint32_t command = FirstWord(arg, offsetof(LegacyRequest, command));
      return command == kLegacyRegRead || command == kLegacyMemRead;
    }
    case SIOCGMIIPHY:
    case SIOCGMIIREG:
    case SIOCGIFFLAGS:
    case SIOCGIFADDR:
    case SIOCGIFNETMASK:
    case SIOCGIFBRDADDR:
    case SIOCGIFMTU:
    case SIOCGIFHWADDR:
    case SIOCGIFINDEX: return true;
    default: return false;
  }
}

void SeeRequest(unsigned long request, const void* arg) {
  if (!OnlyReads(request, arg)) ForgetDeviceSnapshot();
}

}  // namespace

void ObserveDeviceRequests() { skelder::platform::ObserveNodeRequests(&SeeRequest); }
