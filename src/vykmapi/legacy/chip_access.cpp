#include "vykmapi/legacy/chip_access.h"

#include <linux/mii.h>
#include <linux/sockios.h>

#include "platform/sys.h"
#include "vykmapi/driver_helpers.h"
#include "vykmapi/driver_predicates.h"
#include "vykmapi/driver_request.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/not_built.h"
#include "vykmapi/private_cmd.h"

namespace {

int NotWritten(const char* routine, const AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "%s() %s: no access path for this driver\n", routine, rec->service_name);
  return 0;
}

// SIOCGMIIPHY, then the register request, on the function's driver node; 1 or 0.
int NodeMii(AdapterRecord* rec, unsigned long request, std::uint32_t reg, std::uint32_t* value) {
  int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) return 0;
  InterfaceRequest req;
  FillInterfaceRequest(&req, rec->service_name, nullptr);
  auto* mii = reinterpret_cast<mii_ioctl_data*>(req.inline_data);
  int ok = 0;
  if (skelder::platform::Ioctl(fd, SIOCGMIIPHY, &req) >= 0) {
    mii->reg_num = static_cast<std::uint16_t>(reg);
    mii->val_in = static_cast<std::uint16_t>(*value);
    if (skelder::platform::Ioctl(fd, request, &req) >= 0) {
      if (request == SIOCGMIIREG) *value = mii->val_out;
      ok = 1;
    }
  }
  skelder::platform::Close(fd);
  return ok;
}

}  // namespace

std::uint32_t RuvoReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length) {
  if (rec->native_kind == kNativeTenGig) {
    return vyk_native_nvm_read(rec->service_name, offset, length, static_cast<std::uint8_t*>(buffer));
  }
  return NotBuilt("RuvoReadEeprom");
}

std::uint32_t RuvoWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length) {
  if (rec->native_kind == kNativeTenGig) {
    return vyk_native_nvm_write(rec->service_name, offset, length, static_cast<const std::uint8_t*>(buffer));
  }
  return NotBuilt("RuvoWriteEeprom");
}

std::uint32_t WriteTzraPhyFw(AdapterRecord*, const std::uint8_t*, std::uint32_t) { return NotBuilt("WriteTzraPhyFw"); }

int RuvoRegRd(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  if (IsEthtoolDriver(rec) != 0) return ReadPelrReg(rec, offset, value);
  return NotWritten("RuvoRegRd", rec);
}

int RuvoRegWr(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value) {
  if (IsEthtoolDriver(rec) != 0) return WritePelrReg(rec, offset, value);
  return NotWritten("RuvoRegWr", rec);
}

int RuvoMemRd(AdapterRecord* rec, std::uint32_t, std::uint32_t*) { return NotWritten("RuvoMemRd", rec); }

int RuvoMemWr(AdapterRecord* rec, std::uint32_t, std::uint32_t) { return NotWritten("RuvoMemWr", rec); }

std::uint32_t ReadPhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  if (IsEthtoolDriver(rec) != 0) {
    std::uint32_t v = 0;
    if (NodeMii(rec, SIOCGMIIREG, reg, &v) == 0) return 0;
    *value = v;
    return 1;
  }
  if (rec->info.nic_type == kNicLegacyGigabit) return static_cast<std::uint32_t>(RuvoPhyRd(rec, reg, value));
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t WritePhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  if (IsEthtoolDriver(rec) != 0) return static_cast<std::uint32_t>(NodeMii(rec, SIOCSMIIREG, reg, &value));
  if (rec->info.nic_type == kNicLegacyGigabit) return static_cast<std::uint32_t>(RuvoPhyWr(rec, reg, value));
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

int ReadPelrRegIfSupported(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  return IsEthtoolDriver(rec) != 0 ? ReadPelrReg(rec, offset, value) : 0;
}

int WritePelrRegIfSupported(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value) {
  return IsEthtoolDriver(rec) != 0 ? WritePelrReg(rec, offset, value) : 0;
}
