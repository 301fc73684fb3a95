// The function information of a native instance, filled step by step; the first failing step
// ends it and the fields filled so far stay. The family-neutral filler and the 10G family's own
// filler run the same steps over different routines.

#include <cstring>

#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

struct InfoRoutines {
  std::uint32_t (*kind)(const char*, std::uint32_t*);
  std::uint32_t (*pci_location)(const char*, std::uint32_t*, std::uint32_t*, std::uint32_t*, std::uint32_t*);
  std::uint32_t (*config_dword)(const char*, std::uint32_t offset, std::uint32_t*);
  bool sign_extend_device_id;
  std::uint32_t (*port_attribute)(const char*, std::uint32_t*);
  std::uint32_t (*texts[3])(const char*, char*, std::uint32_t);  // driver name, driver version, firmware
  std::uint32_t (*pcie_dword)(const char*, std::uint32_t*);
  std::uint32_t (*link[4])(const char*, std::uint32_t*);  // status, speed, duplex, port type
};

std::uint32_t NeutralDword(const char* name, std::uint32_t offset, std::uint32_t* value) {
  *value = 0;
  return vyk_native_read_pci_cfg(name, offset, 4, value);
}

std::uint32_t NeutralPcie(const char* name, std::uint32_t* value) {
  std::uint32_t device_id = 0;
  std::uint32_t s = vyk_native_get_device_id(name, &device_id);
  if (s != kNativeOk) return s;
  return NeutralDword(name, (device_id & 0xFE00) == 0x8000 ? 0x80 : 0xBC, value);
}

std::uint32_t DorvKind(const char* name, std::uint32_t* kind) {
  std::uint64_t id = 0;
  std::uint32_t s = vyk_native_find_instance(kNativeKindTenGig, name, &id);
  if (s == kNativeOk) *kind = kNativeKindTenGig;
  return s;
}

std::uint32_t DorvDword(const char* name, std::uint32_t offset, std::uint32_t* value) {
  *value = 0;
  return dorv_read_pci_cfg(name, offset, 4, value);
}

std::uint32_t DorvPcie(const char* name, std::uint32_t* value) { return DorvDword(name, 0xBC, value); }

constexpr InfoRoutines kNeutral = {
    vyk_native_get_instance_type,
    vyk_native_get_pci_location,
    NeutralDword,
    false,
    vyk_native_get_port_attribute,
    {vyk_native_get_driver_name, vyk_native_get_driver_version, vyk_native_get_fw_version},
    NeutralPcie,
    {vyk_native_get_link_status, vyk_native_get_link_speed, vyk_native_get_duplex_mode, vyk_native_get_port_type},
};

constexpr InfoRoutines kTenGig = {
    DorvKind,
    dorv_get_pci_location,
    DorvDword,
    true,
    dorv_get_port_attribute,
    {dorv_get_driver_name, dorv_get_driver_version, dorv_get_fw_version},
    DorvPcie,
    {dorv_get_link_status, dorv_get_link_speed, dorv_get_duplex_mode, dorv_get_port_type},
};

std::uint32_t Fill(const InfoRoutines& r, const char* name, NativeFunctionInfo* info) {
  if (info == nullptr) return kNativeInvalid;
  // The steps read the function's adapter or link information each: it is asked once.
  const NativeOneReading reading;
  std::uint32_t s = r.kind(name, &info->connection_kind);
  if (s == kNativeOk) s = r.pci_location(name, &info->pci_bus, &info->pci_device, &info->pci_function, &info->pci_segment);
  std::uint32_t dword = 0;
  if (s == kNativeOk && (s = r.config_dword(name, 0, &dword)) == kNativeOk) {
    info->vendor_id = dword & 0xFFFF;
    info->device_id = r.sign_extend_device_id ? static_cast<std::uint32_t>(static_cast<std::int16_t>(dword >> 16))
                                              : dword >> 16;
  }
  if (s == kNativeOk && (s = r.config_dword(name, 0x2C, &dword)) == kNativeOk) {
    info->subsystem_vendor_id = dword & 0xFFFF;
    info->subsystem_id = dword >> 16;
  }
  if (s == kNativeOk) s = r.port_attribute(name, &info->port_attribute);
  if (s == kNativeOk && (s = r.config_dword(name, 8, &dword)) == kNativeOk) info->chip_revision = dword;
  char* fields[3] = {info->driver_name, info->driver_version, info->firmware_version};
  for (int i = 0; i < 3 && s == kNativeOk; ++i) {
    char text[kNativeTextSize + 1] = {};
    s = r.texts[i](name, text, sizeof text);
    if (s == kNativeOk) {
      std::memset(fields[i], 0, kNativeNameSize);
      std::memcpy(fields[i], text, std::strlen(text));
    }
  }
  if (s == kNativeOk && (s = r.pcie_dword(name, &dword)) == kNativeOk) {
    info->pcie_link_width = (dword >> 20) & 63;
    info->pcie_link_speed = (dword >> 16) & 15;
  }
  std::uint32_t* link[4] = {&info->link_status, &info->link_speed, &info->duplex, &info->port_type};
  for (int i = 0; i < 4 && s == kNativeOk; ++i) s = r.link[i](name, link[i]);
  return s;
}

}  // namespace

std::uint32_t vyk_native_get_function_info(const char* name, NativeFunctionInfo* info) { return Fill(kNeutral, name, info); }

std::uint32_t dorv_get_function_info(const char* name, NativeFunctionInfo* info) { return Fill(kTenGig, name, info); }
