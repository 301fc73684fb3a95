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

}  // namespace skelder::storage
