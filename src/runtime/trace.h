#pragma once
// The process-wide trace log of the class-based parts of the program.
//
// Tracing is off unless the environment variable DEBUG_LEVEL holds a non-zero decimal number
// (read once by InitTraceLevel at the start of main). Plain traces are written whenever tracing
// is on; leveled traces when the trace mask shares a bit with the trace's mask. Each line is
// appended to "/var/tmp/<program>.log" (below the host root), opened and closed for every line:
//
//   7/4/2026 09:05:03.007 CIM Provider 4711: STARTING DvHostImp::refresh()\r\n
//   7/4/2026 09:05:03.007 CIM Provider DEBUG       4711: some message\r\n
//
// Everything after the time text and its blank is cut at 1,024 characters, so a longer line
// loses its line end. Tracing never fails a caller.

#include <concepts>
#include <cstdint>
#include <string>

#include "runtime/string_format.h"


// Mask bits of leveled traces; the first of 1, 2, 4 and 16 that is set picks the line's label.
inline constexpr uint32_t kTraceInformation = 1;
inline constexpr uint32_t kTraceWarning = 2;
inline constexpr uint32_t kTraceDebug = 4;
inline constexpr uint32_t kTraceDetail = 8;  // no label
inline constexpr uint32_t kTraceDiagError = 16;

// Reads DEBUG_LEVEL into the trace mask: the low 32 bits of its decimal value (strtol); text that
// is not a number gives 0, an unset variable leaves the mask as it is.
void InitTraceLevel();
// The trace mask; 0 means tracing is off.
uint32_t GetTraceMask();

void Trace(const char* format, ...) SKELDER_PRINTF(1, 2);
void TraceLevel(uint32_t mask, const char* format, ...) SKELDER_PRINTF(2, 3);

// A text traced as it stands (no format characters are interpreted).
void Trace(const std::string& text);
void TraceLevel(uint32_t mask, const std::string& text);

// A format held in a string, with its arguments.
template <typename Text, typename... Args>
  requires std::same_as<Text, std::string>
void Trace(const Text& format, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  Trace(format.c_str(), args...);
#pragma GCC diagnostic pop
}

template <typename Text, typename... Args>
  requires std::same_as<Text, std::string>
void TraceLevel(uint32_t mask, const Text& format, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  TraceLevel(mask, format.c_str(), args...);
#pragma GCC diagnostic pop
}

// Where a trace comes from: the file name (without folders) and the line.
struct TraceLocation {
  const char* file = "";
  uint32_t line = 0;
};

void MakeTraceLocation(TraceLocation& out, const char* path, uint32_t line);
// " file (line)", padded with blanks to 25 characters.
void FormatTraceLocation(std::string& out, const TraceLocation& location);

void TraceAt(const TraceLocation& location, const char* format, ...) SKELDER_PRINTF(2, 3);
void TraceLevelAt(const TraceLocation& location, uint32_t mask, const char* format, ...)
    SKELDER_PRINTF(3, 4);

// Wide-character formats; the lines read as for the narrow forms.
void TraceW(const wchar_t* format, ...);
void TraceLevelW(uint32_t mask, const wchar_t* format, ...);
void TraceWAt(const TraceLocation& location, const wchar_t* format, ...);
void TraceLevelWAt(const TraceLocation& location, uint32_t mask, const wchar_t* format, ...);

