#include "runtime/trace.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/shared_objects.h"
#include "runtime/host_file.h"
#include "runtime/sync.h"
#include "runtime/time_text.h"

namespace {

std::atomic<uint32_t> gTraceMask{0};

// The message buffer, shared by the narrow and wide forms and used only under the trace lock.
constexpr size_t kTraceBufferBytes = 2 * 1024 * 1024;
wchar_t gTraceBuffer[kTraceBufferBytes / sizeof(wchar_t)];

char* NarrowBuffer() { return reinterpret_cast<char*>(gTraceBuffer); }

// Fixed by the first written line.
std::string gTraceLogPath;

constexpr size_t kMaxProgramName = 255;

// The trace lock lives until the very end of the process, so that a trace from a late
// destructor still finds it.
CCriticalSection& TraceLock() {
  static CCriticalSection* const lock = new CCriticalSection();
  return *lock;
}

const char* LevelLabel(uint32_t mask) {
  if ((mask & kTraceInformation) != 0) return "INFORMATION";
  if ((mask & kTraceWarning) != 0) return "WARNING    ";
  if ((mask & kTraceDebug) != 0) return "DEBUG      ";
  if ((mask & kTraceDiagError) != 0) return "DIAG_ERROR ";
  return "";
}

// "/var/tmp/<name of the module holding this code>.log"; "/var/tmp/wendmoor.log" when that
// name cannot be found.
std::string BuildTraceLogPath() {
  std::string name = "/wendmoor";
  Dl_info info{};
  if (dladdr(&gTraceMask, &info) != 0 && info.dli_fname != nullptr) {
    const std::string module = info.dli_fname;
    const size_t slash = module.rfind('/');
    if (slash != std::string::npos) name = module.substr(slash, kMaxProgramName);
  }
  return "/var/tmp" + name + ".log";
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

void WriteTraceLine(const std::string& line) {
  std::string time;
  NowTimeText(time);
  if (gTraceLogPath.empty()) gTraceLogPath = BuildTraceLogPath();
  // A file that cannot be opened drops the line.
  skelder::runtime::AppendToHostFile(gTraceLogPath, time + " " + line);
}

bool PlainOn(const void* format, bool empty) {
  return format != nullptr && !empty && gTraceMask.load(std::memory_order_relaxed) != 0;
}

bool LeveledOn(uint32_t mask, const void* format, bool empty) {
  return format != nullptr && !empty && (gTraceMask.load(std::memory_order_relaxed) & mask) != 0;
}

// Writes one line; `label` null for a plain trace. Runs under the trace lock.
void WriteMessage(const char* label, const char* location, const char* message) {
  std::string line;
  if (label == nullptr) {
    StringFormat(line, "CIM Provider %lu%s: %s\r\n", ProcessId(), location, message);
  } else {
    StringFormat(line, "CIM Provider %s %lu%s: %s\r\n", label, ProcessId(), location, message);
  }
  WriteTraceLine(line);
}

void WriteWideMessage(const char* label, const char* location, const wchar_t* message) {
  std::string line;
  if (label == nullptr) {
    StringFormat(line, "CIM Provider %lu%s: %ls\r\n", ProcessId(), location, message);
  } else {
    StringFormat(line, "CIM Provider %s %lu%s: %ls\r\n", label, ProcessId(), location, message);
  }
  WriteTraceLine(line);
}

SKELDER_PRINTF(3, 0)
void EmitNarrow(const char* label, const char* location, const char* format, va_list args) {
  ScopedSyncLock hold(TraceLock());
  NarrowBuffer()[0] = '\0';
  vsnprintf(NarrowBuffer(), kTraceBufferBytes, format, args);
  WriteMessage(label, location, NarrowBuffer());
}

void EmitWide(const char* label, const char* location, const wchar_t* format, va_list args) {
  ScopedSyncLock hold(TraceLock());
  constexpr size_t kWideChars = kTraceBufferBytes / sizeof(wchar_t);
  gTraceBuffer[0] = L'\0';
  vswprintf(gTraceBuffer, kWideChars, format, args);
  gTraceBuffer[kWideChars - 1] = L'\0';
  WriteWideMessage(label, location, gTraceBuffer);
}

bool Empty(const char* format) { return format == nullptr || *format == '\0'; }
bool Empty(const wchar_t* format) { return format == nullptr || *format == L'\0'; }

std::string LocationText(const TraceLocation& location) {
  std::string text;
  FormatTraceLocation(text, location);
  return text;
}

// A file, link or shared set that the shared-object rule refused is a trace line of the error
// level, in this program and in every test that links the runtime.
void TraceRefusal(const char* line) { TraceLevel(kTraceDebug, "%s", line); }

[[maybe_unused]] const bool gRefusalsTraced = (skelder::platform::SetRefusalReporter(&TraceRefusal), true);

}  // namespace

void InitTraceLevel() {
  const char* value = std::getenv("DEBUG_LEVEL");
  if (value == nullptr) return;
  gTraceMask.store(static_cast<uint32_t>(std::strtol(value, nullptr, 10)));
}

uint32_t GetTraceMask() { return gTraceMask.load(std::memory_order_relaxed); }

void Trace(const char* format, ...) {
  if (!PlainOn(format, Empty(format))) return;
  va_list args;
  va_start(args, format);
  EmitNarrow(nullptr, "", format, args);
  va_end(args);
}

void TraceLevel(uint32_t mask, const char* format, ...) {
  if (!LeveledOn(mask, format, Empty(format))) return;
  va_list args;
  va_start(args, format);
  EmitNarrow(LevelLabel(mask), "", format, args);
  va_end(args);
}

void Trace(const std::string& text) {
  if (!PlainOn(text.c_str(), text.empty())) return;
  ScopedSyncLock hold(TraceLock());
  WriteMessage(nullptr, "", text.c_str());
}

void TraceLevel(uint32_t mask, const std::string& text) {
  if (!LeveledOn(mask, text.c_str(), text.empty())) return;
  ScopedSyncLock hold(TraceLock());
  WriteMessage(LevelLabel(mask), "", text.c_str());
}

void MakeTraceLocation(TraceLocation& out, const char* path, uint32_t line) {
  if (path == nullptr) {
    out.file = "";
  } else {
    const char* slash = std::strrchr(path, '/');
    out.file = slash != nullptr ? slash + 1 : path;
  }
  out.line = line;
}

void FormatTraceLocation(std::string& out, const TraceLocation& location) {
  constexpr size_t kLocationWidth = 25;
  StringFormat(out, " %s (%d)", location.file != nullptr ? location.file : "",
               static_cast<int>(location.line));
  if (out.size() < kLocationWidth) out.append(kLocationWidth - out.size(), ' ');
}

void TraceAt(const TraceLocation& location, const char* format, ...) {
  if (!PlainOn(format, Empty(format))) return;
  const std::string where = LocationText(location);
  va_list args;
  va_start(args, format);
  EmitNarrow(nullptr, where.c_str(), format, args);
  va_end(args);
}

void TraceLevelAt(const TraceLocation& location, uint32_t mask, const char* format, ...) {
  if (!LeveledOn(mask, format, Empty(format))) return;
  const std::string where = LocationText(location);
  va_list args;
  va_start(args, format);
  EmitNarrow(LevelLabel(mask), where.c_str(), format, args);
  va_end(args);
}

void TraceW(const wchar_t* format, ...) {
  if (!PlainOn(format, Empty(format))) return;
  va_list args;
  va_start(args, format);
  EmitWide(nullptr, "", format, args);
  va_end(args);
}

void TraceLevelW(uint32_t mask, const wchar_t* format, ...) {
  if (!LeveledOn(mask, format, Empty(format))) return;
  va_list args;
  va_start(args, format);
  EmitWide(LevelLabel(mask), "", format, args);
  va_end(args);
}

void TraceWAt(const TraceLocation& location, const wchar_t* format, ...) {
  if (!PlainOn(format, Empty(format))) return;
  const std::string where = LocationText(location);
  va_list args;
  va_start(args, format);
  EmitWide(nullptr, where.c_str(), format, args);
  va_end(args);
}

void TraceLevelWAt(const TraceLocation& location, uint32_t mask, const wchar_t* format, ...) {
  if (!LeveledOn(mask, format, Empty(format))) return;
  const std::string where = LocationText(location);
  va_list args;
  va_start(args, format);
  EmitWide(LevelLabel(mask), where.c_str(), format, args);
  va_end(args);
}
