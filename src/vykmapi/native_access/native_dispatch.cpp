// The family-neutral entries: each looks the instance up in both tables and forwards to the
// routine of the family that lists it, or answers that family's "not offered" status.

#include <cstring>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

template <typename TenGig, typename Current>
std::uint32_t Forward(const char* name, TenGig ten_gig, Current current) {
  std::uint32_t kind = 0;
  if (std::uint32_t s = vyk_native_get_instance_type(name, &kind); s != kNativeOk) return s;
  switch (kind) {
    case kNativeKindTenGig: return ten_gig();
    case kNativeKindCurrent: return current();
    default: return kNativeBadKind;
  }
}

constexpr auto NotOffered = [] { return std::uint32_t{kNativeNotOffered}; };
constexpr auto Refused = [] { return std::uint32_t{kNativeRefused}; };

// One configuration dword, the output pre-set to 0.
std::uint32_t ConfigDword(const char* name, std::uint32_t offset, std::uint32_t* value) {
  *value = 0;
  return vyk_native_read_pci_cfg(name, offset, 4, value);
}

std::uint32_t ConfigHalf(const char* name, std::uint32_t offset, bool high, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  std::uint32_t dword = 0;
  std::uint32_t s = ConfigDword(name, offset, &dword);
  if (s != kNativeOk) return s;
  *value = high ? dword >> 16 : dword & 0xFFFF;
  return kNativeOk;
}

// The PCIe link control and status dword: at 0x80 on devices 0x80xx and 0x81xx, else at 0xBC.
std::uint32_t PcieLinkDword(const char* name, std::uint32_t* value) {
  std::uint32_t device_id = 0;
  std::uint32_t s = vyk_native_get_device_id(name, &device_id);
  if (s != kNativeOk) return s;
  std::uint32_t offset = (device_id & 0xFE00) == 0x8000 ? 0x80 : 0xBC;
  return ConfigDword(name, offset, value);
}

}  // namespace

std::uint32_t vyk_native_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_read_pci_cfg(name, offset, width, value); },
                 [&] { return reviduv_read_pci_cfg(name, offset, width, value); });
}

std::uint32_t vyk_native_read_device_regs(const char* name, std::uint32_t selector, std::uint32_t offset,
                                          std::uint32_t width, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_read_reg(name, offset, width, value); },
                 [&] { return reviduv_read_reg(name, selector, offset, width, value); });
}

std::uint32_t vyk_native_write_device_regs(const char* name, std::uint32_t, std::uint32_t offset, std::uint32_t width,
                                           std::uint32_t value) {
  return Forward(name, [&] { return dorv_write_reg(name, offset, width, value); }, NotOffered);
}

std::uint32_t vyk_native_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                          std::uint32_t* function, std::uint32_t* segment) {
  return Forward(name, [&] { return dorv_get_pci_location(name, bus, device, function, segment); },
                 [&] { return reviduv_get_pci_location(name, bus, device, function, segment); });
}

std::uint32_t vyk_native_get_vendor_id(const char* name, std::uint32_t* value) { return ConfigHalf(name, 0, false, value); }
std::uint32_t vyk_native_get_device_id(const char* name, std::uint32_t* value) { return ConfigHalf(name, 0, true, value); }
std::uint32_t vyk_native_get_subsys_vendor_id(const char* name, std::uint32_t* value) {
  return ConfigHalf(name, 0x2C, false, value);
}
std::uint32_t vyk_native_get_subsys_id(const char* name, std::uint32_t* value) { return ConfigHalf(name, 0x2C, true, value); }

std::uint32_t vyk_native_get_chip_revision(const char* name, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  std::uint32_t dword = 0;
  std::uint32_t s = ConfigDword(name, 8, &dword);
  if (s == kNativeOk) *value = dword;
  return s;
}

std::uint32_t vyk_native_get_port_attribute(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_port_attribute(name, value); },
                 [&] { return reviduv_get_port_attribute(name, value); });
}

std::uint32_t vyk_native_get_mtu(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_mtu(name, value); }, [&] { return reviduv_get_mtu(name, value); });
}

std::uint32_t vyk_native_get_link_status(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_link_status(name, value); },
                 [&] { return reviduv_get_link_status(name, value); });
}

std::uint32_t vyk_native_get_link_speed(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_link_speed(name, value); },
                 [&] { return reviduv_get_link_speed(name, value); });
}

std::uint32_t vyk_native_get_duplex_mode(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_duplex_mode(name, value); },
                 [&] { return reviduv_get_duplex_mode(name, value); });
}

std::uint32_t vyk_native_get_port_type(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_port_type(name, value); },
                 [&] { return reviduv_get_port_type(name, value); });
}

std::uint32_t vyk_native_get_autoneg_support(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_autoneg_support(name, value); }, Refused);
}

std::uint32_t vyk_native_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size) {
  return Forward(name, [&] { return dorv_get_mac_address(name, mac, size); },
                 [&] { return reviduv_get_mac_address(name, mac, size); });
}

std::uint32_t vyk_native_get_driver_name(const char* name, char* text, std::uint32_t size) {
  return Forward(name, [&] { return dorv_get_driver_name(name, text, size); },
                 [&] { return reviduv_get_driver_name(name, text, size); });
}

std::uint32_t vyk_native_get_nvm_size(const char* name, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_get_nvm_size(name, value); }, NotOffered);
}

std::uint32_t vyk_native_get_driver_version(const char* name, char* text, std::uint32_t size) {
  return Forward(name, [&] { return dorv_get_driver_version(name, text, size); },
                 [&] { return reviduv_get_driver_version(name, text, size); });
}

std::uint32_t vyk_native_get_fw_version(const char* name, char* text, std::uint32_t size) {
  return Forward(name, [&] { return dorv_get_fw_version(name, text, size); },
                 [&] { return reviduv_get_fw_version(name, text, size); });
}

std::uint32_t vyk_native_get_pcie_link_width(const char* name, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  std::uint32_t dword = 0;
  std::uint32_t s = PcieLinkDword(name, &dword);
  if (s == kNativeOk) *value = (dword >> 20) & 63;
  return s;
}

std::uint32_t vyk_native_get_pcie_link_speed(const char* name, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  std::uint32_t dword = 0;
  std::uint32_t s = PcieLinkDword(name, &dword);
  if (s == kNativeOk) *value = (dword >> 16) & 15;
  return s;
}

std::uint32_t vyk_native_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer) {
  if (ReplayMemory(name, offset, length, buffer)) return kNativeOk;
  const std::uint32_t s = Forward(name, [&] { return dorv_nvm_read(name, offset, length, buffer); },
                                  [&] { return reviduv_nvm_read(name, offset, length, buffer); });
  RecordMemory(name, offset, length, s == kNativeOk, buffer);
  return s;
}

std::uint32_t vyk_native_nvm_write(const char* name, std::uint32_t offset, std::uint32_t length,
                                   const std::uint8_t* data) {
  return Forward(name, [&] { return dorv_nvm_write(name, offset, length, data); }, NotOffered);
}

std::uint32_t vyk_native_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]) {
  return Forward(name, [&] { return dorv_get_stats(name, counters); }, [&] { return reviduv_get_stats(name, counters); });
}

std::uint32_t vyk_native_get_ext_stats(const char* name, std::uint64_t* counters, std::uint32_t count) {
  return Forward(name, Refused, [&] { return reviduv_get_ext_stats(name, counters, count); });
}

std::uint32_t vyk_native_get_npar_bw(const char* name, NativeBandwidth* bandwidth) {
  return Forward(name, [&] { return dorv_get_npar_bw(name, bandwidth); },
                 [&] { return reviduv_get_npar_bw(name, bandwidth); });
}

std::uint32_t vyk_native_set_npar_bw(const char* name, const NativeBandwidth* bandwidth) {
  return Forward(name, [&] { return dorv_set_npar_bw(name, bandwidth); },
                 [&] { return reviduv_set_npar_bw(name, bandwidth); });
}

std::uint32_t vyk_native_get_dcbx_buffer_size(const char* name, std::uint32_t* size) {
  return Forward(name, NotOffered, [&] { return reviduv_get_dcbx_size(name, size); });
}

std::uint32_t vyk_native_get_dcbx_buffer_data(const char* name, std::uint32_t offset, std::uint32_t length,
                                              std::uint8_t* buffer, std::uint32_t* read) {
  return Forward(name, [&] { return dorv_get_dcbx_data(name, offset, length, buffer, read); },
                 [&] { return reviduv_get_dcbx_data(name, offset, length, buffer, read); });
}

std::uint32_t vyk_native_phy_read(const char* name, std::uint32_t address, std::uint16_t reg, std::uint32_t* value) {
  return Forward(name, [&] { return dorv_phy_read(name, address, reg, value); }, Refused);
}

std::uint32_t vyk_native_phy_write(const char* name, std::uint32_t address, std::uint16_t reg, std::uint16_t value,
                                   std::uint32_t extra) {
  return Forward(name, [&] { return dorv_phy_write(name, address, reg, value, extra); }, Refused);
}

std::uint32_t vyk_native_led_test(const char* name, std::uint32_t duration, std::uint64_t) {
  return Forward(name, [&] { return dorv_led_blink(name, duration); }, [&] { return reviduv_led_blink(name, duration); });
}

std::uint32_t vyk_native_rdma_info(const char* name, NativeRdmaInfo* info) {
  return Forward(name, Refused, [&] { return reviduv_rdma_info(name, info); });
}

std::uint32_t vyk_native_get_sfp_data(const char* name, std::uint64_t address_and_port,
                                      std::uint64_t offset_and_length, std::uint8_t* buffer) {
  return Forward(name, Refused, [&] { return reviduv_get_sfp_data(name, address_and_port, offset_and_length, buffer); });
}

std::uint32_t vyk_native_get_sfp_status(const char* name, std::uint32_t port, NativeModuleStatus* status) {
  return Forward(name, Refused, [&] { return reviduv_get_sfp_status(name, port, status); });
}

std::uint32_t vyk_native_get_vantix_info(const char* name, std::uint8_t* answer) {
  return Forward(name, Refused, [&] { return reviduv_vantix_info(name, answer); });
}

std::uint32_t vyk_native_get_tso(const char* name, std::uint32_t flags[3]) {
  return Forward(name, [&] { return dorv_get_tso(name, flags); }, Refused);
}

std::uint32_t vyk_native_get_ring_param(const char* name, std::uint32_t rings[8]) {
  return Forward(name, [&] { return dorv_get_ring_param(name, rings); }, Refused);
}

std::uint32_t vyk_native_set_ring_param(const char* name, const std::uint32_t rings[8]) {
  return Forward(name, [&] { return dorv_set_ring_param(name, rings); }, Refused);
}

std::uint32_t vyk_native_get_pause_param(const char* name, std::uint32_t pause[3]) {
  return Forward(name, [&] { return dorv_get_pause_param(name, pause); }, Refused);
}

std::uint32_t vyk_native_set_pause_param(const char* name, const std::uint32_t pause[3]) {
  return Forward(name, [&] { return dorv_set_pause_param(name, pause); }, Refused);
}

std::uint32_t vyk_native_get_wol_settings(const char* name, std::uint64_t* settings) {
  return Forward(name, [&] { return dorv_get_wol_settings(name, settings); }, Refused);
}

std::uint32_t vyk_native_get_wol(const char* name, std::uint32_t* enabled) {
  return Forward(name, [&] { return dorv_get_wol(name, enabled); }, Refused);
}

std::uint32_t vyk_native_set_wol(const char* name, std::uint32_t enable) {
  return Forward(name, [&] { return dorv_set_wol(name, &enable); }, Refused);
}

std::uint32_t vyk_native_get_fec_mode(const char* name, std::uint32_t* mode) {
  return Forward(name, NotOffered, [&] { return reviduv_get_fec_mode(name, mode); });
}

std::uint32_t vyk_native_set_fec_mode(const char* name, std::uint32_t mode) {
  return Forward(name, NotOffered, [&] { return reviduv_set_fec_mode(name, mode); });
}

std::uint32_t vyk_native_get_nvm_cfg_length(const char* name, std::uint16_t option, std::uint32_t* length) {
  return Forward(name, NotOffered, [&] { return reviduv_get_nvm_cfg_length(name, option, length); });
}

std::uint32_t vyk_native_get_nvm_cfg_option(const char* name, std::uint16_t option, std::uint16_t flags,
                                            std::uint8_t entity, std::uint32_t offset, std::uint32_t* value) {
  return Forward(name, NotOffered,
                 [&] { return vyk_lkp_get_nvm_cfg_option_internal(name, option, flags, entity, offset, value); });
}
