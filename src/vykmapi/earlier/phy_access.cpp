#include "vykmapi/earlier/phy_access.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/sys.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kMediaTwistedPair = 1;

MiiRequest* Mii(InterfaceRequest* req) { return reinterpret_cast<MiiRequest*>(req->inline_data); }

// The interface is up or the function in D0; logs `down` when neither.
bool Reachable(AdapterRecord* rec, const char* down) {
  std::uint32_t up = 0;
  GetIfconfigInfo(rec->service_name, &up);
  if (up != 0 || IsDeviceInD0(rec) != 0) return true;
  MapiDebugPrint(kLogInfo, "%s", down);
  return false;
}

// The driver node of an ethtool-capable, reachable function (kept open while a host scan is,
// like every driver request's node); false (logged with `routine`) when it did not open.
bool Opened(const AdapterRecord* rec, const char* routine, const DriverNode& node) {
  if (node.fd() >= 0) return true;
  MapiDebugPrint(kLogError, "%s() %s socket() failed! %s", routine, rec->service_name, std::strerror(errno));
  return false;
}

// SIOCGMIIPHY answered into `req` on that node; false (logged with `routine`) when the node did
// not open or the request failed.
bool AskPhy(AdapterRecord* rec, const char* routine, const DriverNode& node, InterfaceRequest* req) {
  if (!Opened(rec, routine, node)) return false;
  FillInterfaceRequest(req, rec->service_name, nullptr);
  if (skelder::platform::Ioctl(node.fd(), kIoctlMiiGetPhy, req) < 0) {
    MapiDebugPrint(kLogError, "%s() %s ioctl() SIOCGMIIPHY failed! %s", routine, rec->service_name,
                   std::strerror(errno));
    return false;
  }
  return true;
}

// One MII register. The PHY address is asked first, unless the driver answered it into the
// record earlier in the same routine (`address_known`): the address a driver gives its PHY does
// not change, so the read goes on as if it had been answered again.
int PhyRegisterRead(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value, bool address_known) {
  if (IsEthtoolDriver(rec) == 0) return 0;
  if (!Reachable(rec, "EthtoolPhyRd(): device is DOWN, can NOT access register through BAR.\n")) return 0;
  InterfaceRequest req;
  DriverNode node(rec->service_name);
  if (address_known) {
    if (!Opened(rec, "EthtoolPhyRd", node)) return 0;
  } else {
    if (!AskPhy(rec, "EthtoolPhyRd", node, &req)) return 0;
    rec->phy_addr = Mii(&req)->phy_id;
  }
  MapiDebugPrint(kLogInfo, "EthtoolPhyRd: phy_addr = 0x%x\n", rec->phy_addr);
  FillInterfaceRequest(&req, rec->service_name, nullptr);
  Mii(&req)->phy_id = static_cast<std::uint16_t>(rec->phy_addr);
  Mii(&req)->reg_num = static_cast<std::uint16_t>(reg);
  MapiDebugPrint(kLogInfo, "- Issue SIOCGMIIREG IOCTL: phy_id = 0x%x, reg_num = 0x%x\n", rec->phy_addr, reg);
  const int rc = skelder::platform::Ioctl(node.fd(), kIoctlMiiGetReg, &req);
  const int err = errno;
  node.Release();
  if (rc < 0) {
    MapiDebugPrint(kLogError, "EthtoolPhyRd() %s ioctl() SIOCGMIIREG failed! %s", rec->service_name,
                   std::strerror(err));
    return 0;
  }
  *value = Mii(&req)->val_out;
  return 1;
}

// The id from registers 2 and 3; the second read takes the address the first was answered.
std::uint32_t ReadPhyId(AdapterRecord* rec, bool address_known) {
  rec->phy_id = 0;
  const std::uint32_t t = rec->info.nic_type;
  if (t == kNicLegacyGigabit || t == kNicGigabit || t == kNicTenGig) {
    std::uint32_t reg2 = 0;
    std::uint32_t reg3 = 0;
    if (PhyRegisterRead(rec, 2, &reg2, address_known) == 0 || PhyRegisterRead(rec, 3, &reg3, true) == 0) {
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    MapiDebugPrint(kLogInfo, "GetPhyId: mii_reg2_val = 0x%x, mii_reg3_val = 0x%x\n", reg2, reg3);
    rec->phy_id = ((reg2 << 10) & 0x03FFFC00) | ((reg3 & 0xFC00) << 16) | (reg3 & 0x03FF);
  }
  MapiDebugPrint(kLogInfo, "GetPhyId: phy_id = 0x%x\n", rec->phy_id);
  return VYKMAPI_OK;
}

}  // namespace

int EthtoolPhyRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  return PhyRegisterRead(rec, reg, value, false);
}

int EthtoolPhyWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  if (IsEthtoolDriver(rec) == 0) return 0;
  if (!Reachable(rec, "EthtoolPhyWr(): device is DOWN, can NOT access register through BAR.\n")) return 0;
  InterfaceRequest req;
  DriverNode node(rec->service_name);
  if (!AskPhy(rec, "EthtoolPhyWr", node, &req)) return 0;
  Mii(&req)->reg_num = static_cast<std::uint16_t>(reg);
  Mii(&req)->val_in = static_cast<std::uint16_t>(value);
  const int rc = skelder::platform::Ioctl(node.fd(), kIoctlMiiSetReg, &req);
  const int err = errno;
  node.Release();
  if (rc < 0) {
    MapiDebugPrint(kLogError, "EthtoolPhyWr() %s ioctl() SIOCSMIIREG failed! %s", rec->service_name,
                   std::strerror(err));
    return 0;
  }
  return 1;
}

std::uint32_t ReadPhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  if (IsEthtoolDriver(rec) != 0) return static_cast<std::uint32_t>(EthtoolPhyRd(rec, reg, value));
  if (rec->info.nic_type == kNicLegacyGigabit) return static_cast<std::uint32_t>(RuvoPhyRd(rec, reg, value));
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t WritePhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  if (IsEthtoolDriver(rec) != 0) return static_cast<std::uint32_t>(EthtoolPhyWr(rec, reg, value));
  if (rec->info.nic_type == kNicLegacyGigabit) return static_cast<std::uint32_t>(RuvoPhyWr(rec, reg, value));
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t GetPhyId(AdapterRecord* rec) { return ReadPhyId(rec, false); }

std::uint32_t GetPhyAddr(AdapterRecord* rec) {
  if (IsEthtoolDriver(rec) != 0) {
    if (!Reachable(rec, "GetPhyAddr(): device is DOWN, can NOT access register through BAR.\n")) {
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    InterfaceRequest req;
    DriverNode node(rec->service_name);
    if (!AskPhy(rec, "GetPhyAddr", node, &req)) return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    rec->phy_addr = Mii(&req)->phy_id;
    node.Release();
    return ReadPhyId(rec, true);
  }
  if (rec->info.nic_type == kNicLegacyGigabit && rec->media_type == kMediaTwistedPair) {
    int sock = skelder::platform::Socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) {
      MapiDebugPrint(kLogError, "ReadDriverGenInfoLinux() socket() failed! %s", std::strerror(errno));
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    InterfaceRequest req;
    FillInterfaceRequest(&req, rec->service_name, nullptr);
    const int rc = skelder::platform::Ioctl(sock, kIoctlMiiGetPhy, &req);
    const int err = errno;
    if (rc < 0) {
      skelder::platform::Close(sock);
      MapiDebugPrint(kLogError, "ReadDriverGenInfoLinux() ioctl() SIOCGMIIPHY failed! %s", std::strerror(err));
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    rec->phy_addr = Mii(&req)->phy_id;
    MapiDebugPrint(kLogInfo, "ReadDriverGenInfoLinux: phy_addr = 0x%x\n", rec->phy_addr);
    skelder::platform::Close(sock);
    return GetPhyId(rec);
  }
  return VYKMAPI_OK;
}
