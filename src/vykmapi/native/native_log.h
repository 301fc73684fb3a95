#pragma once
// The native layer's log. Until the management library's own log is in place this is a hook: the
// library installs a sink, and without one the lines are dropped.

using NativeLogSink = void (*)(const char* line);

// Installs the sink (null: drop the lines).
void native_set_log_sink(NativeLogSink sink);
// Formats one line and hands it to the sink.
void native_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
