#include "storage/api_status.h"

#include <cerrno>

namespace skelder::storage {

u32 api_status(u32 n) { return library().status_base | n; }

const std::array<u32, 14>& driver_status_table() {
  static const std::array<u32, 14> table = [] {
    std::array<u32, 14> t{};
    for (u32 s = 1; s < t.size(); ++s) t[s] = api_status(s);
    return t;
  }();
  return table;
}

u32 map_driver_status(u32 result, u32 stat) {
  if (result == 0 && stat == 0) return 0;
  const std::array<u32, 14>& table = driver_status_table();
  if (stat >= 1 && stat < table.size()) return table[stat];
  return api_status(kStDriverFailure);
}

u32 api_fail(const char* fn, u64 n, u32 failure, const char* text) {
  ApiLine(kDbgError, fn, n).text(text);
  return api_status(failure);
}

u32 api_fail(const char* fn, u32 failure, const char* text) {
  ApiLine(kDbgError, fn).text(text);
  return api_status(failure);
}

u32 request_failure(const char* fn, u64 handle, const char* text, u32 result, u32 stat) {
  int error = errno;
  ApiLine(kDbgError, fn, handle).text(text).dec(stat).text(" errno=").dec(static_cast<u64>(error));
  return map_driver_status(result, stat);
}

bool list_start(const char* fn, u64 handle, u32 entries, u32* count, const void* records_at, const void* records,
                const char* none_text, const char* more_text, u32* rval) {
  if (count == nullptr) {
    *rval = api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
    return false;
  }
  if (entries == 0) {
    *count = 0;
    ApiLine(kDbgError, fn, handle).text(none_text);
    *rval = 0;
    return false;
  }
  if (entries > *count) {
    *count = entries;
    *rval = api_fail(fn, handle, kStCountTooSmall, more_text);
    return false;
  }
  if (records_at == nullptr || records == nullptr) {
    *rval = api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
    return false;
  }
  return true;
}

}  // namespace skelder::storage
