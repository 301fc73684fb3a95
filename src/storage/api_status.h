#pragma once
// The status codes of the exported functions and their log lines. A failure is the library's
// base ORed with a failure number; a driver request's result and status are turned into one by
// the driver status mapping.

#include <array>

#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/types.h"

namespace skelder::storage {

// Failure numbers.
enum : u32 {
  kStGeneral = 0x1,           // no records, not set up, unknown handle, load/open/close failed
  kStInvalidParameter = 0x4,  // a pointer or count missing or out of range
  kStInstanceNotFound = 0x7,
  kStCountTooSmall = 0x9,     // the needed count is written back
  kStNoMemory = 0xA,
  kStDriverFailure = 0xB,     // a failed request whose driver status is 0 or above 13
};

// base | n.
u32 api_status(u32 n);

// The driver status mapping: entry s of 0 to 13 holds base | s (entry 0 holds 0).
const std::array<u32, 14>& driver_status_table();
// A request's result (0 success) and driver status as a status code: 0 when both are 0; base | s
// for a status s of 1 to 13; base | 0xB otherwise.
u32 map_driver_status(u32 result, u32 stat);

// A line of an exported function: "<API prefix><fn>: " or, for a function about a handle or an
// instance, "<API prefix><fn>(n): ", then the texts.
class ApiLine : public LogLine {
 public:
  ApiLine(u32 kind, const char* fn) : LogLine(kind, library().api_prefix, fn) { text(": "); }
  ApiLine(u32 kind, const char* fn, u64 n) : LogLine(kind, library().api_prefix, fn) { at(n).text("): "); }
};

// Logs `text` as an error of `fn` about handle or instance `n` and answers base | failure.
u32 api_fail(const char* fn, u64 n, u32 failure, const char* text);
// The same for a function without a handle.
u32 api_fail(const char* fn, u32 failure, const char* text);

// A failed driver request of `fn` about `handle`: logs `text` with the driver status and
// " errno=" with the system's error number, and answers the mapped status.
u32 request_failure(const char* fn, u64 handle, const char* text, u32 result, u32 stat);

// The start of a list query's two-call protocol, with `entries` to list: none answers 0 with
// *count 0 (`none_text` logged); more than *count answers base | 0x9 with the count needed
// (`more_text`); a missing count, or records missing when they are to be filled, base | 0x4.
// True when the caller goes on to fill the records; else *rval is the answer.
bool list_start(const char* fn, u64 handle, u32 entries, u32* count, const void* records_at, const void* records,
                const char* none_text, const char* more_text, u32* rval);
template <typename R>
bool list_start(const char* fn, u64 handle, u32 entries, u32* count, R** records, const char* none_text,
                const char* more_text, u32* rval) {
  return list_start(fn, handle, entries, count, records, records != nullptr ? *records : nullptr, none_text, more_text, rval);
}

}  // namespace skelder::storage
