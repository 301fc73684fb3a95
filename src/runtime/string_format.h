#pragma once
// Texts formatted printf-style into a string of bounded length.

#include <string>

#define SKELDER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// printf into `out`, cut at 1,024 characters.
void StringFormat(std::string& out, const char* format, ...) SKELDER_PRINTF(2, 3);
// `out` becomes a copy of `text`; a null pointer gives an empty string.
void StringFromCStr(std::string& out, const char* text);
