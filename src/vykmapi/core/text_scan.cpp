#include "vykmapi/core/text_scan.h"

#include <climits>
#include <cstddef>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitOf(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// One number at *p (after white space): its magnitude saturated at the 64-bit maximum, its sign;
// false when no digit stands there (nothing is taken then).
bool ReadNumber(const char** p, int base, std::uint64_t* magnitude, bool* negative, bool* overflow) {
  const char* s = *p;
  while (IsSpace(*s)) ++s;
  *negative = false;
  if (*s == '+' || *s == '-') {
    *negative = *s == '-';
    ++s;
  }
  // "0x" is the prefix, and a number of its own ("0") when no digit follows it.
  bool prefixed = false;
  if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s += 2;
    prefixed = true;
  }
  if (!prefixed && DigitOf(*s, base) < 0) return false;
  std::uint64_t v = 0;
  *overflow = false;
  for (int d; (d = DigitOf(*s, base)) >= 0; ++s) {
    if (v > (UINT64_MAX - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) *overflow = true;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  *magnitude = *overflow ? UINT64_MAX : v;
  *p = s;
  return true;
}

// strtoul's answer for the text: the magnitude, negated when the sign says so.
std::uint64_t Unsigned(std::uint64_t magnitude, bool negative, bool overflow) {
  if (overflow) return UINT64_MAX;
  return negative ? 0 - magnitude : magnitude;
}

// strtol's answer: saturated at the signed limits.
std::int64_t Signed(std::uint64_t magnitude, bool negative, bool overflow) {
  if (!negative) return overflow || magnitude > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(magnitude);
  if (overflow || magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1) return INT64_MIN;
  return magnitude == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
}

}  // namespace

int ScanNumbers(const char* text, const char* format, void* const* out) {
  const char* s = text;
  int done = 0;
  std::size_t next = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (IsSpace(*f)) {
      while (IsSpace(*s)) ++s;
      continue;
    }
    if (*f != '%') {
      if (*s == '\0') return done == 0 ? -1 : done;
      if (*s != *f) return done;
      ++s;
      continue;
    }
    ++f;
    const bool wide = *f == 'l';
    if (wide) ++f;
    const char conversion = *f;
    const int base = conversion == 'x' ? 16 : 10;
    const char* at = s;
    while (IsSpace(*at)) ++at;
    if (*at == '\0') return done == 0 ? -1 : done;
    std::uint64_t magnitude = 0;
    bool negative = false, overflow = false;
    if (!ReadNumber(&s, base, &magnitude, &negative, &overflow)) return done;
    void* target = out[next++];
    if (conversion == 'd') {
      *static_cast<int*>(target) = static_cast<int>(Signed(magnitude, negative, overflow));
    } else if (wide) {
      *static_cast<std::uint64_t*>(target) = Unsigned(magnitude, negative, overflow);
    } else {
      *static_cast<unsigned*>(target) = static_cast<unsigned>(Unsigned(magnitude, negative, overflow));
    }
    ++done;
  }
  return done;
}
