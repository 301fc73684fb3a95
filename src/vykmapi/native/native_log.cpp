#include "vykmapi/native/native_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<NativeLogSink> g_sink{nullptr};
}  // namespace

void native_set_log_sink(NativeLogSink sink) { g_sink.store(sink); }

void native_log(const char* format, ...) {
  NativeLogSink sink = g_sink.load();
  if (sink == nullptr) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(line);
}
