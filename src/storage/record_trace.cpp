#include "storage/record_trace.h"

#include "storage/database.h"
#include "storage/debug_log.h"

namespace skelder::storage {

bool record_trace_on() { return (dbg_level() & kDbgTrace) != 0; }

void trace_field_text(const char* name, const u8* field, std::size_t size) {
  LogLine(kDbgTrace, " ", name).text(": ").text(field_text(field, size).c_str());
}

void trace_field_dec(const char* name, u64 value) { LogLine(kDbgTrace, " ", name).text(": ").dec(value); }

void trace_field_hex(const char* name, u64 value) { LogLine(kDbgTrace, " ", name).text(": ").hex(value); }

void trace_field_bytes(const char* name, const u8* bytes, std::size_t size) {
  LogLine line(kDbgTrace, " ", name);
  line.text(": ");
  for (std::size_t i = 0; i < size; ++i) {
    if (i != 0) line.text(":");
    line.hex(bytes[i]);
  }
}

}  // namespace skelder::storage
