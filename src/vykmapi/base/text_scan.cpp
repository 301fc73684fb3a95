#include "vykmapi/base/text_scan.h"

#include <array>
#include <climits>
#include <cstddef>

namespace {

// Each byte's class: its digit value (0..15) for the hexadecimal digits, kSpace for white space,
// kOther for the rest. One look-up a character instead of a chain of comparisons.
constexpr unsigned char kSpace = 0x40;
constexpr unsigned char kOther = 0x80;

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    unsigned char k = kOther;
    if (c >= '0' && c <= '9') k = static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') k = static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') k = static_cast<unsigned char>(c - 'A' + 10);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') k = kSpace;
    classes[c] = k;
  }
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

unsigned ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }
bool IsSpace(char c) { return ClassOf(c) == kSpace; }

const char* SkipSpace(const char* s) {
  while (IsSpace(*s)) ++s;
  return s;
}

// The digits at s in the base: their value in *v, true when it went beyond 64 bits (the digits
// are all taken either way). A step overflows exactly when v > (max - d) / base, that is when v
// is above max / base, or equal to it with d above max % base: both are constants of the base.
template <unsigned Base>
const char* ReadDigits(const char* s, std::uint64_t* v, bool* overflow) {
  constexpr std::uint64_t kLimit = UINT64_MAX / Base;
  constexpr unsigned kLastDigit = static_cast<unsigned>(UINT64_MAX % Base);
  std::uint64_t value = 0;
  for (unsigned d; (d = ClassOf(*s)) < Base; ++s) {
    if (value > kLimit || (value == kLimit && d > kLastDigit)) {
      *overflow = true;
      while (ClassOf(*s) < Base) ++s;
      return s;
    }
    value = value * Base + d;
  }
  *v = value;
  return s;
}

// One number at *p (white space already skipped): its magnitude saturated at the 64-bit maximum,
// its sign; false when no digit stands there (nothing is taken then).
bool ReadNumber(const char** p, unsigned base, std::uint64_t* magnitude, bool* negative, bool* overflow) {
  const char* s = *p;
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
  if (!prefixed && ClassOf(*s) >= base) return false;
  std::uint64_t v = 0;
  *overflow = false;
  s = base == 16 ? ReadDigits<16>(s, &v, overflow) : ReadDigits<10>(s, &v, overflow);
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
      s = SkipSpace(s);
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
    const unsigned base = conversion == 'x' ? 16 : 10;
    // A conversion skips the white space before its number (what it skips is taken even when no
    // number follows, and the scan ends there then).
    s = SkipSpace(s);
    if (*s == '\0') return done == 0 ? -1 : done;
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
