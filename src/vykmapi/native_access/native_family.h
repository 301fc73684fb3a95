#pragma once
// The two driver families' own routines. The family-neutral entries of vyk_native.h forward to
// them; the NVM option routines, the secure NVM upgrade, the self-test wrapper and the partition
// setters call some of them directly. Every routine first finds the instance in its own family's
// table (5 when it is not there, before any callback). Results are NativeStatus values.

#include <cstdint>

#include "vykmapi/native_access/vyk_native.h"

// Sizes of the driver answers the callers may ask for whole.
inline constexpr std::uint32_t kReviduvDeviceInfoSize = 132;
inline constexpr std::uint32_t kReviduvAdapterInfoOldSize = 91;
inline constexpr std::uint32_t kReviduvAdapterInfoNewSize = 283;
inline constexpr std::uint32_t kReviduvStatsBlockSize = 39760;
inline constexpr std::uint32_t kDorvDeviceInfoSize = 136;
inline constexpr std::uint32_t kDorvLinkInfoSize = 281;
inline constexpr std::uint32_t kDorvStatsBlockSize = 38992;

// Image kinds of a secure NVM upgrade.
enum NativeUpgradeKind : std::uint32_t {
  kNativeUpgradeManagementFirmware = 1,
  kNativeUpgradeImage = 2,
  kNativeUpgradeBundle = 3,
};

// NVM option request flags (driver commands 35 to 37).
enum NativeOptionFlags : std::uint16_t {
  kNativeOptionFirst = 0x02,
  kNativeOptionCommit = 0x04,
  kNativeOptionLast = 0x08,
  kNativeOptionEntity = 0x10,
  kNativeOptionRestoreDefaults = 0x21,
};

// Current family ("reviduv") ------------------------------------------------------------------

std::uint32_t reviduv_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value);
std::uint32_t reviduv_read_reg(const char* name, std::uint32_t selector, std::uint32_t offset, std::uint32_t width,
                               std::uint32_t* value);
// The adapter information in the older (91 bytes) or newer (283 bytes) form, whole.
std::uint32_t reviduv_get_adapter_info_old(const char* name, std::uint8_t info[kReviduvAdapterInfoOldSize]);
std::uint32_t reviduv_get_adapter_info_new(const char* name, std::uint8_t info[kReviduvAdapterInfoNewSize]);
// The adapter information in the form the kernel release calls for; *size = that form's size.
// `buffer` holds at least kReviduvAdapterInfoNewSize bytes. 1 when the release cannot be read.
std::uint32_t reviduv_get_adapter_info(const char* name, std::uint8_t* buffer, std::uint32_t* size);
std::uint32_t reviduv_get_device_info(const char* name, std::uint8_t info[kReviduvDeviceInfoSize]);
std::uint32_t reviduv_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]);
std::uint32_t reviduv_get_stats_block(const char* name, std::uint8_t block[kReviduvStatsBlockSize]);
std::uint32_t reviduv_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                       std::uint32_t* function, std::uint32_t* segment);
std::uint32_t reviduv_get_mtu(const char* name, std::uint32_t* value);
std::uint32_t reviduv_get_link_status(const char* name, std::uint32_t* value);
// Driver command 31 first, the adapter information when it fails.
std::uint32_t reviduv_get_link_speed(const char* name, std::uint32_t* value);
std::uint32_t reviduv_get_duplex_mode(const char* name, std::uint32_t* value);
std::uint32_t reviduv_get_port_type(const char* name, std::uint32_t* value);
std::uint32_t reviduv_get_port_attribute(const char* name, std::uint32_t* value);
// Six MAC bytes and the two further bytes of the adapter information, as many as `size` holds.
std::uint32_t reviduv_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size);
std::uint32_t reviduv_get_driver_name(const char* name, char* text, std::uint32_t size);
std::uint32_t reviduv_get_driver_version(const char* name, char* text, std::uint32_t size);
std::uint32_t reviduv_get_fw_version(const char* name, char* text, std::uint32_t size);
std::uint32_t reviduv_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer);
// Secure upgrade commands (the upgrade sequence itself belongs to the caller).
std::uint32_t reviduv_nvm_upgrade_begin(const char* name, std::uint32_t kind);
std::uint32_t reviduv_nvm_upgrade_begin_with_size(const char* name, std::uint32_t kind, std::uint32_t size);
std::uint32_t reviduv_nvm_write_data(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                     std::uint32_t length);
std::uint32_t reviduv_nvm_write_phy_data(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                         std::uint32_t length);
// An upgrade write with the command as given (0x20000 data, 0x2A0000 external PHY data): the
// data command completes on response 0x10000 or 0x400000, any other on 0x10000 only.
std::uint32_t reviduv_nvm_upgrade_write(const char* name, std::uint32_t command, std::uint32_t offset,
                                        const std::uint8_t* data, std::uint32_t length);
std::uint32_t reviduv_self_test(const char* name, std::uint32_t test);
std::uint32_t reviduv_get_dcbx_size(const char* name, std::uint32_t* size);
std::uint32_t reviduv_get_dcbx_data(const char* name, std::uint32_t offset, std::uint32_t length,
                                    std::uint8_t* buffer, std::uint32_t* read);
std::uint32_t reviduv_led_blink(const char* name, std::uint32_t duration);
std::uint32_t reviduv_rdma_info(const char* name, NativeRdmaInfo* info);
std::uint32_t reviduv_vantix_info(const char* name, std::uint8_t* answer);
// Driver command 31 alone.
std::uint32_t reviduv_link_speed_command(const char* name, std::uint32_t* speed);
std::uint32_t reviduv_get_ext_stats(const char* name, std::uint64_t* counters, std::uint32_t count);
std::uint32_t reviduv_get_fec_mode(const char* name, std::uint32_t* mode);
std::uint32_t reviduv_set_fec_mode(const char* name, std::uint32_t mode);
std::uint32_t reviduv_get_npar_bw(const char* name, NativeBandwidth* bandwidth);
std::uint32_t reviduv_set_npar_bw(const char* name, const NativeBandwidth* bandwidth);
std::uint32_t reviduv_get_sfp_data(const char* name, std::uint64_t address_and_port, std::uint64_t offset_and_length,
                                   std::uint8_t* buffer);
std::uint32_t reviduv_get_sfp_status(const char* name, std::uint32_t port, NativeModuleStatus* status);
// NVM options: the length of an option, one 32-bit word of its value at byte `offset`, one word
// written, and the request that restores the default configuration.
std::uint32_t reviduv_get_nvm_cfg_length(const char* name, std::uint16_t option, std::uint32_t* length);
std::uint32_t vyk_lkp_get_nvm_cfg_option_internal(const char* name, std::uint16_t option, std::uint16_t flags,
                                                  std::uint8_t entity, std::uint32_t offset, std::uint32_t* value);
std::uint32_t vyk_lkp_set_nvm_cfg_option_internal(const char* name, std::uint16_t option, std::uint16_t flags,
                                                  std::uint8_t entity, std::uint32_t value, std::uint32_t offset);
std::uint32_t vyk_lkp_native_set_nvm_cfg_default(const char* name);

// 10G family ("DORV") -------------------------------------------------------------------------

std::uint32_t dorv_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value);
std::uint32_t dorv_read_reg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value);
std::uint32_t dorv_write_reg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t value);
std::uint32_t dorv_get_device_info(const char* name, std::uint8_t info[kDorvDeviceInfoSize]);
std::uint32_t dorv_get_link_info(const char* name, std::uint8_t info[kDorvLinkInfoSize]);
std::uint32_t dorv_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                    std::uint32_t* function, std::uint32_t* segment);
std::uint32_t dorv_get_mtu(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_link_status(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_link_speed(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_duplex_mode(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_port_type(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_port_attribute(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_autoneg_support(const char* name, std::uint32_t* value);
std::uint32_t dorv_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size);
std::uint32_t dorv_get_driver_name(const char* name, char* text, std::uint32_t size);
std::uint32_t dorv_get_driver_version(const char* name, char* text, std::uint32_t size);
std::uint32_t dorv_get_fw_version(const char* name, char* text, std::uint32_t size);
std::uint32_t dorv_get_nvm_size(const char* name, std::uint32_t* value);
std::uint32_t dorv_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer);
std::uint32_t dorv_nvm_write(const char* name, std::uint32_t offset, std::uint32_t length, const std::uint8_t* data);
std::uint32_t dorv_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]);
std::uint32_t dorv_get_npar_bw(const char* name, NativeBandwidth* bandwidth);
std::uint32_t dorv_set_npar_bw(const char* name, const NativeBandwidth* bandwidth);
std::uint32_t dorv_get_dcbx_data(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                                 std::uint32_t* read);
std::uint32_t dorv_self_test(const char* name, std::uint32_t test);
std::uint32_t dorv_phy_read(const char* name, std::uint32_t address, std::uint16_t reg, std::uint32_t* value);
std::uint32_t dorv_phy_write(const char* name, std::uint32_t address, std::uint16_t reg, std::uint16_t value,
                             std::uint32_t extra);
std::uint32_t dorv_led_blink(const char* name, std::uint32_t duration);
std::uint32_t dorv_get_tso(const char* name, std::uint32_t flags[3]);
std::uint32_t dorv_set_tso(const char* name, const std::uint32_t flags[3]);
std::uint32_t dorv_get_ring_param(const char* name, std::uint32_t rings[8]);
std::uint32_t dorv_set_ring_param(const char* name, const std::uint32_t rings[8]);
std::uint32_t dorv_get_pause_param(const char* name, std::uint32_t pause[3]);
std::uint32_t dorv_set_pause_param(const char* name, const std::uint32_t pause[3]);
// The raw Wake-on-LAN word (supported and enabled modes), the magic-packet state, and its change.
std::uint32_t dorv_get_wol_settings(const char* name, std::uint64_t* settings);
std::uint32_t dorv_get_wol(const char* name, std::uint32_t* enabled);
std::uint32_t dorv_set_wol(const char* name, const std::uint32_t* enable);
// The function information built from this family's routines alone (PCIe dword at 0xBC).
std::uint32_t dorv_get_function_info(const char* name, NativeFunctionInfo* info);
