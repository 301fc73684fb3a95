#pragma once
// Numbers read out of driver and host texts the way sscanf's %x, %lx, %u and %d conversions read
// them, without the formatted-input machinery (the PCI device list and resource files, driver
// version and bus texts are read for every function of every refresh).
//
// A format is a run of conversions ("%x", "%lx", "%u", "%d"), blanks (any white space, also
// none) and literal characters. A conversion skips leading white space, takes an optional sign
// and, for %x and %lx, an optional "0x" before its digits; a value beyond its type wraps as
// strtoul's and strtol's results do when they are cut to the field. The result is the count of
// conversions done, and -1 when the text ends before the first, as sscanf answers.

#include <cstdint>
#include <type_traits>

// The destinations of a scan, in the order of its conversions: unsigned int for %x and %u, int
// for %d, std::uint64_t for %lx.
int ScanNumbers(const char* text, const char* format, void* const* out);

template <typename... T>
int ScanText(const char* text, const char* format, T*... out) {
  static_assert(((std::is_same_v<T, unsigned> || std::is_same_v<T, int> || std::is_same_v<T, std::uint64_t>) && ...));
  void* const outs[] = {static_cast<void*>(out)...};
  return ScanNumbers(text, format, outs);
}
