#pragma once
// The native layer's log lines go to the management library's log (MapiDebugPrint) at the level
// of errors and warnings.

// Formats one line and writes it to the library log.
void native_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
