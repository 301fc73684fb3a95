// The function information of a native instance, filled step by step; the first failing step
// ends it and the fields filled so far stay. The family-neutral filler and the 10G family's own
// filler run the same steps over different routines.

#include <algorithm>
#include <cstring>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

// The fields of a function's link record (the current family's adapter information, the 10G
// family's link information) the function information takes.
struct LinkFields {
  std::uint32_t port_attribute, link_status, duplex, port_type;
};

// One family's routines for the steps. The two records of a function the steps read their fields
// from, the device information (PCI location and texts) and the link record (port attribute, link
// status, duplex and port type), are each asked for at the first step that reads them; a later
// step takes its field from that answer where the ask it makes would be answered by the one held
// in the reading (native_connection.h), else it asks through its own routine.
struct InfoRoutines {
  std::uint32_t kind;
  std::uint32_t (*config_dword)(const char*, std::uint32_t offset, std::uint32_t*);
  bool sign_extend_device_id;
  std::uint32_t (*texts[3])(const char*, char*, std::uint32_t);  // driver name, driver version, firmware
  std::uint32_t (*pcie_dword)(const char*, std::uint32_t*);
  std::uint32_t (*link[4])(const char*, std::uint32_t*);  // status, speed, duplex, port type
  std::uint32_t device_size;
  std::uint32_t (*device)(const char*, std::uint8_t*);
  // The link record and what it was asked as: callback and size (the buffer passed in zeroed).
  std::uint32_t (*link_record)(const char*, LinkFields*, std::uint64_t* callback, std::uint32_t* size);
};

// A filler: how it finds the instance's family and that family's routines.
struct Filler {
  std::uint32_t (*kind)(const char*, std::uint32_t*);
  const InfoRoutines* current;
  const InfoRoutines* ten_gig;
};

std::uint32_t CurrentLink(const char* name, LinkFields* fields, std::uint64_t* callback, std::uint32_t* size) {
  std::uint8_t buffer[kReviduvAdapterInfoNewSize];
  if (std::uint32_t s = reviduv_get_adapter_info(name, buffer, size); s != kNativeOk) return s;
  *callback = *size == kReviduvAdapterInfoNewSize ? kNativeCallbackAdapterInfoNew : kNativeCallbackAdapterInfo;
  ReviduvAdapterInfo info;
  std::memcpy(&info, buffer, sizeof info);
  *fields = {info.port_attribute, info.link, info.duplex, info.port_type};
  return kNativeOk;
}

std::uint32_t TenGigLink(const char* name, LinkFields* fields, std::uint64_t* callback, std::uint32_t* size) {
  std::uint8_t buffer[kDorvLinkInfoSize];
  if (std::uint32_t s = dorv_get_link_info(name, buffer); s != kNativeOk) return s;
  *callback = kNativeCallbackLinkInfo;
  *size = kDorvLinkInfoSize;
  DorvLinkInfo info;
  std::memcpy(&info, buffer, sizeof info);
  *fields = {info.port_attribute, info.link, info.duplex, info.port_type};
  return kNativeOk;
}

// Whether a later step's ask of a record taken before is answered by the answer the reading
// holds: asked of the connection at the first such step; the answer then stays held while the
// generation it was asked in stays (nothing between the steps asks the record otherwise).
class HeldRecord {
 public:
  template <typename Ask>
  bool Holds(Ask ask) {
    if (!asked_) {
      asked_ = true;
      generation_ = DeviceSnapshotGeneration();
      held_ = ask();
      return held_;
    }
    return held_ && DeviceSnapshotGeneration() == generation_;
  }

 private:
  bool asked_ = false;
  bool held_ = false;
  std::uint64_t generation_ = 0;
};

// One configuration dword, the output pre-set to 0.
template <std::uint32_t (*Read)(const char*, std::uint32_t, std::uint32_t, std::uint32_t*)>
std::uint32_t Dword(const char* name, std::uint32_t offset, std::uint32_t* value) {
  *value = 0;
  return Read(name, offset, 4, value);
}

// The PCIe link control and status dword as the family-neutral entries find it: at 0x80 on
// devices 0x80xx and 0x81xx (the device id read from the configuration), else at 0xBC.
template <std::uint32_t (*Read)(const char*, std::uint32_t, std::uint32_t, std::uint32_t*)>
std::uint32_t NeutralPcie(const char* name, std::uint32_t* value) {
  std::uint32_t dword = 0;
  if (std::uint32_t s = Dword<Read>(name, 0, &dword); s != kNativeOk) return s;
  const std::uint32_t device_id = dword >> 16;
  return Dword<Read>(name, (device_id & 0xFE00) == 0x8000 ? 0x80 : 0xBC, value);
}

std::uint32_t DorvKind(const char* name, std::uint32_t* kind) {
  std::uint64_t id = 0;
  std::uint32_t s = vyk_native_find_instance(kNativeKindTenGig, name, &id);
  if (s == kNativeOk) *kind = kNativeKindTenGig;
  return s;
}

// The 10G family's own filler reads the PCIe dword at 0xBC always.
std::uint32_t DorvPcie(const char* name, std::uint32_t* value) { return Dword<dorv_read_pci_cfg>(name, 0xBC, value); }

// The family-neutral entries' routines (vyk_native.h) for an instance of each family: the
// family's own routines they forward to.
constexpr InfoRoutines kNeutralCurrent = {
    kNativeKindCurrent,
    Dword<reviduv_read_pci_cfg>,
    false,
    {reviduv_get_driver_name, reviduv_get_driver_version, reviduv_get_fw_version},
    NeutralPcie<reviduv_read_pci_cfg>,
    {reviduv_get_link_status, reviduv_get_link_speed, reviduv_get_duplex_mode, reviduv_get_port_type},
    kReviduvDeviceInfoSize,
    reviduv_get_device_info,
    CurrentLink,
};

// The 10G family's routines, as the neutral entries reach them or as its own filler uses them
// (the device id sign-extended, the PCIe dword at 0xBC).
constexpr InfoRoutines TenGigRoutines(bool sign_extend_device_id,
                                      std::uint32_t (*pcie_dword)(const char*, std::uint32_t*)) {
  return {
      kNativeKindTenGig,
      Dword<dorv_read_pci_cfg>,
      sign_extend_device_id,
      {dorv_get_driver_name, dorv_get_driver_version, dorv_get_fw_version},
      pcie_dword,
      {dorv_get_link_status, dorv_get_link_speed, dorv_get_duplex_mode, dorv_get_port_type},
      kDorvDeviceInfoSize,
      dorv_get_device_info,
      TenGigLink,
  };
}

constexpr InfoRoutines kNeutralTenGig = TenGigRoutines(false, NeutralPcie<dorv_read_pci_cfg>);
constexpr InfoRoutines kTenGig = TenGigRoutines(true, DorvPcie);

// The instance type found, the neutral entries forward to the family that lists the instance.
constexpr Filler kNeutralFiller = {vyk_native_get_instance_type, &kNeutralCurrent, &kNeutralTenGig};
constexpr Filler kTenGigFiller = {DorvKind, &kTenGig, &kTenGig};

std::uint32_t Fill(const Filler& filler, const char* name, NativeFunctionInfo* info) {
  if (info == nullptr) return kNativeInvalid;
  // The steps read the function's adapter or link information each: it is asked once.
  const NativeOneReading reading;
  std::uint32_t s = filler.kind(name, &info->connection_kind);
  const InfoRoutines& r = info->connection_kind == kNativeKindCurrent ? *filler.current : *filler.ten_gig;
  NativeDeviceInfo device{};
  if (s == kNativeOk && (s = r.device(name, reinterpret_cast<std::uint8_t*>(&device))) == kNativeOk) {
    s = native_parse_pci_address(device.pci_address, &info->pci_bus, &info->pci_device, &info->pci_function,
                                 &info->pci_segment);
  }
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
  LinkFields fields{};
  std::uint64_t link_callback = 0;
  std::uint32_t link_size = 0;
  if (s == kNativeOk && (s = r.link_record(name, &fields, &link_callback, &link_size)) == kNativeOk) {
    info->port_attribute = fields.port_attribute;
  }
  if (s == kNativeOk && (s = r.config_dword(name, 8, &dword)) == kNativeOk) info->chip_revision = dword;
  char* texts[3] = {info->driver_name, info->driver_version, info->firmware_version};
  const vmk_Name* device_texts[3] = {&device.driver_name, &device.driver_version, &device.firmware_version};
  HeldRecord device_held;
  for (int i = 0; i < 3 && s == kNativeOk; ++i) {
    char text[kNativeTextSize + 1] = {};
    const bool held = device_held.Holds(
        [&] { return native_kept_answer_held(r.kind, name, kNativeCallbackDeviceInfo, r.device_size); });
    s = held ? native_copy_name(*device_texts[i], text, sizeof text) : r.texts[i](name, text, sizeof text);
    if (s == kNativeOk) {
      std::memset(texts[i], 0, kNativeNameSize);
      std::memcpy(texts[i], text, std::strlen(text));
    }
  }
  if (s == kNativeOk && (s = r.pcie_dword(name, &dword)) == kNativeOk) {
    info->pcie_link_width = (dword >> 20) & 63;
    info->pcie_link_speed = (dword >> 16) & 15;
  }
  // The link speed is asked through its routine always (the current family asks a driver
  // command first).
  static constexpr std::uint8_t kAsked[std::max(kReviduvAdapterInfoNewSize, kDorvLinkInfoSize)] = {};
  std::uint32_t* link[4] = {&info->link_status, &info->link_speed, &info->duplex, &info->port_type};
  const std::uint32_t from_record[4] = {fields.link_status, 0, fields.duplex, fields.port_type};
  HeldRecord link_held;
  for (int i = 0; i < 4 && s == kNativeOk; ++i) {
    if (i != 1 && link_held.Holds([&] { return native_answer_held(r.kind, name, link_callback, kAsked, link_size); })) {
      *link[i] = from_record[i];
    } else {
      s = r.link[i](name, link[i]);
    }
  }
  return s;
}

}  // namespace

std::uint32_t vyk_native_get_function_info(const char* name, NativeFunctionInfo* info) {
  return Fill(kNeutralFiller, name, info);
}

std::uint32_t dorv_get_function_info(const char* name, NativeFunctionInfo* info) {
  return Fill(kTenGigFiller, name, info);
}
