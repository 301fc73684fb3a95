// 10G-family driver ("DORV"): configuration and register access, device and link information
// with their field readers, and the statistics block.

#include <cstring>
#include <memory>
#include <new>

#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_fields.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kKind = kNativeKindTenGig;

// Commands 1 and 3: the driver names the width of its answer at +16. A driver status other than
// 0 fails the read, as does an answer width other than 1, 2 or 4 (0xFFFFFFFF); the output is
// written only on success.
std::uint32_t Read(const char* name, std::uint32_t command, std::uint32_t offset, std::uint32_t width,
                   std::uint32_t* value) {
  if (width != 4 || value == nullptr) return kNativeInvalid;
  NativeCommandBlock b{};
  b.command = command;
  b.offset = offset;
  b.length = 4;
  int call = 0;
  if (std::uint32_t s = native_call_config_read(kKind, name, kNativeCallbackCommand, &call, &b); s != kNativeOk) {
    return s;
  }
  if (call != VMK_OK) return kNativeCallFailed;
  if (b.status != 0) return kNativeRefused;
  switch (b.length) {
    case 4: {
      std::uint32_t v = 0;
      std::memcpy(&v, b.data, sizeof v);
      *value = v;
      return kNativeOk;
    }
    case 2: {
      std::int16_t v = 0;
      std::memcpy(&v, b.data, sizeof v);
      *value = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
      return kNativeOk;
    }
    case 1:
      *value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(b.data[0])));
      return kNativeOk;
    default:
      return 0xFFFFFFFF;
  }
}

// `kept`: an answer that stays while nothing is written (native_call_kept); else one asked once
// within one reading of the function (native_call_held).
std::uint32_t Fetch(const char* name, std::uint64_t callback, std::uint32_t size, std::uint8_t* buffer,
                    bool kept = false) {
  if (buffer == nullptr) return kNativeInvalid;
  std::memset(buffer, 0, size);
  int call = 0;
  const std::uint32_t s = kept ? native_call_kept(kKind, name, callback, &call, buffer, size)
                               : native_call_held(kKind, name, callback, &call, buffer, size);
  if (s != kNativeOk) return s;
  return call == VMK_OK ? kNativeOk : kNativeCallFailed;
}

std::uint32_t DeviceInfo(const char* name, NativeDeviceInfo* info) {
  return dorv_get_device_info(name, reinterpret_cast<std::uint8_t*>(info));
}

std::uint32_t LinkFields(const char* name, DorvLinkInfo* fields) {
  std::uint8_t buffer[kDorvLinkInfoSize];
  if (std::uint32_t s = dorv_get_link_info(name, buffer); s != kNativeOk) return s;
  std::memcpy(fields, buffer, sizeof *fields);
  return kNativeOk;
}

}  // namespace

std::uint32_t dorv_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value) {
  return Read(name, kCmdPciConfigRead, offset, width, value);
}

std::uint32_t dorv_read_reg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value) {
  return Read(name, kCmdRegisterRead, offset, width, value);
}

std::uint32_t dorv_write_reg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t value) {
  if (width != 4) return kNativeInvalid;
  NativeCommandBlock b{};
  b.command = kCmdRegisterWrite;
  b.offset = offset;
  b.length = 4;
  std::memcpy(b.data, &value, sizeof value);
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackCommand, &call, &b); s != kNativeOk) return s;
  if (call != VMK_OK) return kNativeCallFailed;
  return b.status != 0 ? kNativeRefused : kNativeOk;
}

std::uint32_t dorv_get_device_info(const char* name, std::uint8_t info[kDorvDeviceInfoSize]) {
  return Fetch(name, kNativeCallbackDeviceInfo, kDorvDeviceInfoSize, info, true);
}

std::uint32_t dorv_get_link_info(const char* name, std::uint8_t info[kDorvLinkInfoSize]) {
  return Fetch(name, kNativeCallbackLinkInfo, kDorvLinkInfoSize, info);
}

std::uint32_t dorv_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                    std::uint32_t* function, std::uint32_t* segment) {
  return native_device_pci_location(DeviceInfo, name, bus, device, function, segment);
}

std::uint32_t dorv_get_mtu(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.mtu}; });
}

std::uint32_t dorv_get_link_status(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.link}; });
}

std::uint32_t dorv_get_link_speed(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.speed}; });
}

std::uint32_t dorv_get_duplex_mode(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.duplex}; });
}

std::uint32_t dorv_get_port_type(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.port_type}; });
}

std::uint32_t dorv_get_port_attribute(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value,
                             [](const DorvLinkInfo& i) { return std::uint32_t{i.port_attribute}; });
}

std::uint32_t dorv_get_autoneg_support(const char* name, std::uint32_t* value) {
  return native_record_field(LinkFields, name, value, [](const DorvLinkInfo& i) { return std::uint32_t{i.autoneg}; });
}

std::uint32_t dorv_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size) {
  return native_record_mac(LinkFields, name, mac, size);
}

std::uint32_t dorv_get_driver_name(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::driver_name);
}

std::uint32_t dorv_get_driver_version(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::driver_version);
}

std::uint32_t dorv_get_fw_version(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::firmware_version);
}

std::uint32_t dorv_get_nvm_size(const char* name, std::uint32_t* value) {
  return native_record_field(DeviceInfo, name, value, [](const NativeDeviceInfo& i) { return i.nvm_size; });
}

std::uint32_t dorv_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]) {
  if (counters == nullptr) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[kDorvStatsBlockSize]);
  if (!block) return kNativeNoMemory;
  std::memset(block.get(), 0, kDorvStatsBlockSize);
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackStats, &call, block.get()); s != kNativeOk) return s;
  if (call != VMK_OK) return kNativeStatsFailed;
  std::memcpy(counters, block.get(), kNativeStatsCount * sizeof(std::uint64_t));
  return kNativeOk;
}
