#pragma once
// The information readers the two native families share, over either family's records: one
// field of its link record (the 10G family's link information, the current family's adapter
// information), the MAC address in it, and the texts and PCI location of the device record,
// each read through the family's fetch of the record.

#include <cstdint>
#include <cstring>

#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_wire.h"
#include "vykmapi/native_access/vyk_native.h"

// A family's read of one of its records by instance name: kNativeOk or the failure.
template <typename Record>
using NativeRecordFetch = std::uint32_t (*)(const char* name, Record* record);

// The field of the record as a 32-bit value, as `field` reads it from the record (the records
// are packed, so a field is read through the record, never through a pointer to it);
// kNativeInvalid for a null output.
template <typename Record, typename Field>
std::uint32_t native_record_field(NativeRecordFetch<Record> fetch, const char* name, std::uint32_t* value,
                                  Field field) {
  if (value == nullptr) return kNativeInvalid;
  Record record{};
  if (std::uint32_t s = fetch(name, &record); s != kNativeOk) return s;
  *value = field(record);
  return kNativeOk;
}

// The record's MAC bytes, as many as the output holds up to the field's size; kNativeInvalid
// for a null output or one shorter than six bytes.
template <typename Record>
std::uint32_t native_record_mac(NativeRecordFetch<Record> fetch, const char* name, std::uint8_t* mac,
                                std::uint32_t size) {
  if (mac == nullptr || size < 6) return kNativeInvalid;
  Record record{};
  if (std::uint32_t s = fetch(name, &record); s != kNativeOk) return s;
  std::memcpy(mac, record.mac, size < sizeof record.mac ? size : sizeof record.mac);
  return kNativeOk;
}

// A text field of the device record into `text` (native_copy_name); kNativeInvalid for a null
// or empty output.
inline std::uint32_t native_device_text(NativeRecordFetch<NativeDeviceInfo> fetch, const char* name, char* text,
                                        std::uint32_t size, vmk_Name NativeDeviceInfo::*field) {
  if (text == nullptr || size == 0) return kNativeInvalid;
  NativeDeviceInfo info{};
  if (std::uint32_t s = fetch(name, &info); s != kNativeOk) return s;
  return native_copy_name(info.*field, text, size);
}

// The PCI location in the device record (native_parse_pci_address); kNativeInvalid for a null
// output.
inline std::uint32_t native_device_pci_location(NativeRecordFetch<NativeDeviceInfo> fetch, const char* name,
                                                std::uint32_t* bus, std::uint32_t* device, std::uint32_t* function,
                                                std::uint32_t* segment) {
  if (bus == nullptr || device == nullptr || function == nullptr || segment == nullptr) return kNativeInvalid;
  NativeDeviceInfo info{};
  if (std::uint32_t s = fetch(name, &info); s != kNativeOk) return s;
  return native_parse_pci_address(info.pci_address, bus, device, function, segment);
}
