#include "vykmapi/core/native_info.h"

#include <cstring>

#include "platform/product_data.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/base/text_scan.h"
#include "vykmapi/native_access/native_registers.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

std::uint32_t MediaFromPortType(std::uint32_t port_type) {
  switch (port_type) {
    case 1: return 1;
    case 2: return 3;
    case 8: return 4;
    case 16: return 2;
    case 32: return 9;
    default: return kUnset;
  }
}

std::uint32_t LineSpeedCode(std::uint32_t mbps) {
  switch (mbps) {
    case 1000: return 3;
    case 10000: return 5;
    case 25000: return 7;
    case 40000: return 8;
    case 50000: return 9;
    case 100000: return 10;
    default: return mbps;
  }
}

// The chip line of a current-family function, named by the high byte of its device id.
std::uint32_t VariantFlag(std::uint32_t device_id) {
  const std::uint32_t line = (device_id >> 8) & 0xFF;
  if (line == skelder::product::kLkaDeviceIdHighByte) return kFlagLka;
  if (line == skelder::product::kWkbDeviceIdHighByte) return kFlagWkb;
  if (line == skelder::product::kLkpDeviceIdHighByte) return kFlagLkp;
  return 0;
}

}  // namespace

std::uint32_t get_flash_size_jvd(AdapterRecord* rec, std::uint32_t* size) {
  std::uint32_t value = 0;
  if (reg_read(rec, 0xE0642C, &value) != 0) return 1;
  *size = 1u << ((value & 7) + 17);
  return 0;
}

int get_native_device_info(AdapterRecord* rec) {
  // The driver's name is asked first where the log shows the failure; the function information
  // below asks it again and fails as well when it cannot be read, so with the log off it is
  // asked there alone.
  if (MapiLogMask() != 0) {
    char driver[32] = {};
    if (vyk_native_get_driver_name(rec->service_name, driver, sizeof driver) != 0) {
      MapiDebugPrint(kLogError, "get_native_device_info() failed!");
      return 0;
    }
  }
  NativeFunctionInfo fi{};
  std::uint32_t rc = vyk_native_get_function_info(rec->service_name, &fi);
  if (rc != 0) {
    MapiDebugPrint(kLogError, "In get_native_device_info() vyk_native_get_function_info failed ret %u\n", rc);
    return 0;
  }
  MapiDebugPrint(kLogInfo, "NativeDevice [%s]->[%u]\n", rec->service_name, fi.connection_kind);
  rec->media_type = MediaFromPortType(fi.port_type);
  rec->line_speed = LineSpeedCode(fi.link_speed);
  rec->link_speed = fi.link_speed * 1000;
  rec->duplex_mode = fi.duplex == 2 ? 2 : fi.duplex == 1 ? 1 : 0;
  rec->link_state = fi.link_status == 1 ? kLinkUp : kLinkDown;
  rec->phy_addr = fi.reserved;
  CopyText(rec->info.product_name, sizeof rec->info.product_name, fi.driver_name, sizeof fi.driver_name);
  CopyText(rec->driver_name, sizeof rec->driver_name, fi.driver_name, sizeof fi.driver_name);
  CopyText(rec->info.driver_version, sizeof rec->info.driver_version, fi.driver_version, 39);
  rec->pci_bus = fi.pci_bus;
  rec->pci_device = fi.pci_device;
  rec->function_no = fi.pci_function;
  rec->pci_domain = fi.pci_segment;

  if (fi.connection_kind == kNativeKindCurrent) {
    rec->info.nic_type = kNicCurrent;
    rec->native_kind = kNativeCurrent;
    rec->flags |= VariantFlag(fi.device_id);
    MapiDebugPrint(kLogInfo, "NUXX device_id 0x%X flags 0x%X\n", fi.device_id, rec->flags);
  } else if (fi.connection_kind == kNativeKindTenGig) {
    rec->info.nic_type = kNicTenGig;
    rec->native_kind = kNativeTenGig;
    std::uint32_t size = 0;
    if (vyk_native_get_nvm_size(rec->service_name, &size) == 0) rec->nvram_size = size;
    rec->ext_phy_fw_ver[0] = '\0';
    const char* phy = std::strstr(fi.firmware_version, "phy");
    if (phy == nullptr) phy = std::strstr(fi.firmware_version, "PHY");
    if (phy != nullptr) CopyText(rec->ext_phy_fw_ver, sizeof rec->ext_phy_fw_ver, phy + 3, 15);
  }

  unsigned major = 0, minor = 0, build = 0;
  if (ScanText(rec->info.driver_version, "%u.%u.%u", &major, &minor, &build) == 3) {
    rec->drv_major = major;
    rec->drv_minor = minor;
    rec->drv_build = build;
  }
  rec->info.driver_loaded = 1;
  if (rec->info.nic_type == kNicCurrent) {
    std::uint32_t flash = 0;
    if (get_flash_size_jvd(rec, &flash) == 0) rec->nvram_size = flash;
  }
  std::uint32_t mtu = 0;
  if (vyk_native_get_mtu(rec->service_name, &mtu) == 0) rec->mtu = mtu;
  return 1;
}
