#pragma once
// The management library's own log. Switched on by the environment variable DebugLevel (a bit
// mask); each line goes to standard error, or to syslog when the mask has a bit of 0x28, and is
// always appended to the library log file.

#include <atomic>
#include <cstdint>

#define VYKMAPI_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Levels chosen by the call sites.
inline constexpr std::uint32_t kLogInfo = 1;      // information and call tracing
inline constexpr std::uint32_t kLogDetail = 2;    // details
inline constexpr std::uint32_t kLogError = 4;     // errors and warnings
inline constexpr std::uint32_t kLogSyslog = 8;    // with the mask: syslog instead of standard error
inline constexpr std::uint32_t kLogDiag = 16;     // diagnostic errors
inline constexpr std::uint32_t kLogSyslogMask = 0x28;

inline constexpr const char* kMapiLogFile = "/var/tmp/vykmapiesx.log";

// The mask in force (0: logging off), read where each line is asked for.
inline std::atomic<std::uint32_t> g_mapi_log_mask{0};
inline std::uint32_t MapiLogMask() { return g_mapi_log_mask.load(std::memory_order_relaxed); }

// Writes one line when the mask and `level` share a bit. A line the mask leaves out costs the
// test of the mask alone: nothing is formatted or called, and its values are not worked out (the
// values a line shows are plain readings, never steps of the work).
#define MapiDebugPrint(level, ...) \
  ((MapiLogMask() & (level)) != 0 ? MapiDebugPrintLine((level), __VA_ARGS__) : static_cast<void>(0))
void MapiDebugPrintLine(std::uint32_t level, const char* fmt, ...) VYKMAPI_PRINTF(2, 3);

// A value a partition writer (of any family) refuses: the text, cut at 159 characters, logged
// at the error level; 5 (VYKMAPI_INVALID_PARAMETER).
std::uint32_t PartitionRefused(const char* format, ...) VYKMAPI_PRINTF(1, 2);

// Reads DebugLevel into the mask (unchanged when the variable is absent) and opens syslog when
// the mask asks for it.
void ReadDebugLevel();
// Closes syslog when it was opened and turns logging off.
void CloseDebugLog();

// While a batch is open (batches nest; the library's start and each refresh hold one over their
// host scan), the log file opened for a line stays open for the lines after it instead of being
// opened, checked and closed for each. The lines and their order are the same.
void OpenMapiLogBatch();
void CloseMapiLogBatch();
