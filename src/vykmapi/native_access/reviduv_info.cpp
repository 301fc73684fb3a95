// Current-family driver ("reviduv"): configuration and register reads, the device and adapter
// information with their field readers, and the statistics block.

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/host_path.h"
#include "platform/sys.h"
#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_fields.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kKind = kNativeKindCurrent;

// Driver statuses 1 to 4 of a register or configuration read; any other non-zero status is 13.
std::uint32_t ReadStatus(std::uint32_t status) {
  constexpr std::uint32_t kMap[4] = {kNativeDriverStatus1, kNativeDriverStatus2, kNativeCallFailed, kNativeDriverStatus4};
  return status >= 1 && status <= 4 ? kMap[status - 1] : kNativeCallFailed;
}

std::uint32_t Read(const char* name, NativeCommandBlock& b, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  int call = 0;
  if (std::uint32_t s = native_call_config_read(kKind, name, kNativeCallbackCommand, &call, &b); s != kNativeOk) {
    return s;
  }
  if (call != VMK_OK) return kNativeCallFailed;
  if (b.status != 0) return ReadStatus(b.status);
  std::uint32_t data = 0;
  std::memcpy(&data, b.data, sizeof data);
  *value = data;
  return kNativeOk;
}

// Whether the kernel release is 6.1 or later: asked of the host once for each host root (every
// adapter-information query asks); false with the status when the release cannot be read.
std::uint32_t NewerRelease(bool* newer) {
  struct Known {
    bool valid = false;
    unsigned generation = 0;
    std::uint32_t status = kNativeOk;
    bool newer = false;
  };
  thread_local Known known;
  const unsigned generation = skelder::platform::HostRootGeneration();
  if (!known.valid || known.generation != generation) {
    known = Known{true, generation, kNativeOk, false};
    struct utsname u {};
    int major = 0, minor = 0, patch = 0;
    if (skelder::platform::Uname(&u) != 0 || std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch) != 3) {
      known.status = kNativeInvalid;
    }
    known.newer = major > 6 || (major == 6 && minor >= 1);
  }
  *newer = known.newer;
  return known.status;
}

// The adapter-information form the kernel release calls for: the newer one from release 6.1 on.
std::uint32_t Form(std::uint64_t* callback, std::uint32_t* size) {
  bool newer = false;
  if (std::uint32_t s = NewerRelease(&newer); s != kNativeOk) return s;
  *callback = newer ? kNativeCallbackAdapterInfoNew : kNativeCallbackAdapterInfo;
  *size = newer ? kReviduvAdapterInfoNewSize : kReviduvAdapterInfoOldSize;
  return kNativeOk;
}

std::uint32_t FetchAdapterInfo(const char* name, std::uint64_t callback, std::uint32_t size, std::uint8_t* buffer) {
  if (buffer == nullptr) return kNativeInvalid;
  std::memset(buffer, 0, size);
  int call = 0;
  // Within one reading of the function (NativeOneReading) the driver is asked once.
  if (std::uint32_t s = native_call_held(kKind, name, callback, &call, buffer, size); s != kNativeOk) return s;
  return call == VMK_OK ? kNativeOk : kNativeCallFailed;
}

// The leading fields of the adapter information in the current form.
std::uint32_t AdapterFields(const char* name, ReviduvAdapterInfo* fields) {
  std::uint8_t buffer[kReviduvAdapterInfoNewSize];
  std::uint32_t size = 0;
  if (std::uint32_t s = reviduv_get_adapter_info(name, buffer, &size); s != kNativeOk) return s;
  std::memcpy(fields, buffer, sizeof *fields);
  return kNativeOk;
}

std::uint32_t DeviceInfo(const char* name, NativeDeviceInfo* info) {
  return reviduv_get_device_info(name, reinterpret_cast<std::uint8_t*>(info));
}

}  // namespace

std::uint32_t reviduv_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value) {
  NativeCommandBlock b{};
  b.command = kCmdPciConfigRead;
  b.offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(offset)));
  b.length = width;
  return Read(name, b, value);
}

std::uint32_t reviduv_read_reg(const char* name, std::uint32_t selector, std::uint32_t offset, std::uint32_t width,
                               std::uint32_t* value) {
  NativeCommandBlock b{};
  b.command = kCmdRegisterRead;
  b.selector = selector;
  b.offset = offset;
  b.length = width;
  return Read(name, b, value);
}

std::uint32_t reviduv_get_adapter_info_old(const char* name, std::uint8_t info[kReviduvAdapterInfoOldSize]) {
  return FetchAdapterInfo(name, kNativeCallbackAdapterInfo, kReviduvAdapterInfoOldSize, info);
}

std::uint32_t reviduv_get_adapter_info_new(const char* name, std::uint8_t info[kReviduvAdapterInfoNewSize]) {
  return FetchAdapterInfo(name, kNativeCallbackAdapterInfoNew, kReviduvAdapterInfoNewSize, info);
}

std::uint32_t reviduv_get_adapter_info(const char* name, std::uint8_t* buffer, std::uint32_t* size) {
  if (buffer == nullptr || size == nullptr) return kNativeInvalid;
  std::uint64_t callback = 0;
  std::uint32_t form_size = 0;
  if (std::uint32_t s = Form(&callback, &form_size); s != kNativeOk) return s;
  std::uint32_t s = FetchAdapterInfo(name, callback, form_size, buffer);
  if (s == kNativeOk) *size = form_size;
  return s;
}

std::uint32_t reviduv_get_device_info(const char* name, std::uint8_t info[kReviduvDeviceInfoSize]) {
  if (info == nullptr) return kNativeInvalid;
  std::memset(info, 0, kReviduvDeviceInfoSize);
  int call = 0;
  if (std::uint32_t s = native_call_kept(kKind, name, kNativeCallbackDeviceInfo, &call, info, kReviduvDeviceInfoSize);
      s != kNativeOk) {
    return s;
  }
  return call == VMK_OK ? kNativeOk : kNativeCallFailed;
}

std::uint32_t reviduv_get_stats_block(const char* name, std::uint8_t block[kReviduvStatsBlockSize]) {
  if (block == nullptr) return kNativeInvalid;
  std::memset(block, 0, kReviduvStatsBlockSize);
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackStats, &call, block); s != kNativeOk) return s;
  return call == VMK_OK ? kNativeOk : kNativeStatsFailed;
}

std::uint32_t reviduv_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]) {
  if (counters == nullptr) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[kReviduvStatsBlockSize]);
  if (!block) return kNativeNoMemory;
  std::uint32_t s = reviduv_get_stats_block(name, block.get());
  if (s == kNativeOk) std::memcpy(counters, block.get(), kNativeStatsCount * sizeof(std::uint64_t));
  return s;
}

std::uint32_t reviduv_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                       std::uint32_t* function, std::uint32_t* segment) {
  return native_device_pci_location(DeviceInfo, name, bus, device, function, segment);
}

std::uint32_t reviduv_get_mtu(const char* name, std::uint32_t* value) {
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.mtu}; });
}

std::uint32_t reviduv_get_link_status(const char* name, std::uint32_t* value) {
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.link}; });
}

std::uint32_t reviduv_get_link_speed(const char* name, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  std::uint32_t speed = 0;
  if (reviduv_link_speed_command(name, &speed) == kNativeOk) {
    *value = speed;
    return kNativeOk;
  }
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.speed}; });
}

std::uint32_t reviduv_get_duplex_mode(const char* name, std::uint32_t* value) {
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.duplex}; });
}

std::uint32_t reviduv_get_port_type(const char* name, std::uint32_t* value) {
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.port_type}; });
}

std::uint32_t reviduv_get_port_attribute(const char* name, std::uint32_t* value) {
  return native_record_field(AdapterFields, name, value,
                             [](const ReviduvAdapterInfo& i) { return std::uint32_t{i.port_attribute}; });
}

std::uint32_t reviduv_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size) {
  return native_record_mac(AdapterFields, name, mac, size);
}

std::uint32_t reviduv_get_driver_name(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::driver_name);
}

std::uint32_t reviduv_get_driver_version(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::driver_version);
}

std::uint32_t reviduv_get_fw_version(const char* name, char* text, std::uint32_t size) {
  return native_device_text(DeviceInfo, name, text, size, &NativeDeviceInfo::firmware_version);
}
