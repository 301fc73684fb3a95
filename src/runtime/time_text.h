#pragma once
// Time texts of the trace log and the timers.
//
// Time text: "%d/%d/%d %02d:%02d:%02d.%03d" (month, day, year, hour, minute, second,
// millisecond) in local time, such as 7/4/2026 09:05:03.007. Elapsed text: "HH:MM:SS.mmm" on the
// first day, else "N days HH:MM:SS.mmm" with 365 days to every year (leap days are not counted).

#include <sys/time.h>

#include <cstdint>
#include <string>

void FormatLocalTime(timeval time, std::string& out);
void NowTimeText(std::string& out);
// The elapsed text of a duration in milliseconds.
void FormatElapsedMs(int64_t ms, std::string& out);
