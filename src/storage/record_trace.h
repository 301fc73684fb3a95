#pragma once
// The lines of a record dump in the trace: " name: value", texts as text, numbers in decimal or
// in the log's hexadecimal form, addresses as their bytes in hexadecimal joined by ":".

#include <cstddef>

#include "storage/types.h"

namespace skelder::storage {

// Whether a dump is written at all (the trace level).
bool record_trace_on();
void trace_field_text(const char* name, const u8* field, std::size_t size);
void trace_field_dec(const char* name, u64 value);
void trace_field_hex(const char* name, u64 value);
void trace_field_bytes(const char* name, const u8* bytes, std::size_t size);

template <std::size_t N>
void trace_field_text(const char* name, const u8 (&field)[N]) {
  trace_field_text(name, field, N);
}
template <std::size_t N>
void trace_field_bytes(const char* name, const u8 (&bytes)[N]) {
  trace_field_bytes(name, bytes, N);
}

// The fields both libraries' hardware records share, in the order the record dumps show them.
template <typename Hw>
void trace_hardware_fields(const Hw& hw) {
  trace_field_text("manufacturer", hw.manufacturer);
  trace_field_text("model_name", hw.model_name);
  trace_field_text("model_desc", hw.model_desc);
  trace_field_text("serial_num", hw.serial_num);
  trace_field_text("driver_version", hw.driver_version);
  trace_field_text("driver_date", hw.driver_date);
  trace_field_text("driver_name", hw.driver_name);
  trace_field_hex("driver_loaded", hw.driver_loaded);
  trace_field_text("fw_version", hw.fw_version);
  trace_field_hex("vendor_id", hw.vendor_id);
  trace_field_hex("device_id", hw.device_id);
  trace_field_hex("ssvendor_id", hw.ssvendor_id);
  trace_field_hex("ssdevice_id", hw.ssdevice_id);
  trace_field_hex("pci_domain", hw.pci_domain);
  trace_field_hex("pci_bus", hw.pci_bus);
  trace_field_hex("pci_dev", hw.pci_dev);
  trace_field_hex("pci_func", hw.pci_func);
  trace_field_hex("pci_rev", hw.pci_rev);
}

}  // namespace skelder::storage
