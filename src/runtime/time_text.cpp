#include "runtime/time_text.h"

#include <time.h>

#include "platform/clock.h"
#include "runtime/string_format.h"

void FormatLocalTime(timeval time, std::string& out) {
  const time_t seconds = time.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  StringFormat(out, "%d/%d/%d %02d:%02d:%02d.%03d", local.tm_mon + 1, local.tm_mday,
               local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
               static_cast<int>(time.tv_usec / 1000));
}

void NowTimeText(std::string& out) { FormatLocalTime(skelder::platform::NowTimeval(), out); }

void FormatElapsedMs(int64_t ms, std::string& out) {
  const time_t seconds = static_cast<time_t>(ms / 1000);
  const int millis = static_cast<int>(ms % 1000);
  tm utc{};
  gmtime_r(&seconds, &utc);
  if (utc.tm_year == 70 && utc.tm_mon == 0 && utc.tm_mday == 1) {
    StringFormat(out, "%02d:%02d:%02d.%03d", utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  } else {
    StringFormat(out, "%d days %02d:%02d:%02d.%03d", utc.tm_yday + (utc.tm_year - 70) * 365,
                 utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  }
}
