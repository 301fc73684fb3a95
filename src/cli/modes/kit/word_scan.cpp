#include "cli/modes/kit/word_scan.h"

#include "cli/modes/kit/decimal_word.h"

namespace skelder::cli::kit {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

WordScan& WordScan::Text(std::string& out, std::size_t most, std::string_view stops) {
  if (!mOk) return *this;
  std::size_t end = mAt;
  while (end < mWord.size() && end - mAt < most && stops.find(mWord[end]) == std::string_view::npos) ++end;
  if (end == mAt) {
    mOk = false;
    return *this;
  }
  out.assign(mWord.substr(mAt, end - mAt));
  mAt = end;
  return *this;
}

WordScan& WordScan::Char(char c) {
  if (!mOk) return *this;
  if (mAt < mWord.size() && mWord[mAt] == c) {
    ++mAt;
  } else {
    mOk = false;
  }
  return *this;
}

WordScan& WordScan::HexByte(std::uint8_t& out) {
  if (!mOk) return *this;
  int value = 0;
  std::size_t digits = 0;
  while (digits < 2 && mAt < mWord.size() && HexDigit(mWord[mAt]) >= 0) {
    value = value * 16 + HexDigit(mWord[mAt]);
    ++mAt;
    ++digits;
  }
  if (digits == 0) {
    mOk = false;
  } else {
    out = static_cast<std::uint8_t>(value);
  }
  return *this;
}

WordScan& WordScan::Decimal(std::uint64_t max, std::uint64_t& out) {
  if (!mOk) return *this;
  std::uint64_t value = 0;
  if (ReadDecimalDigits(mWord, mAt, max, value)) {
    out = value;
  } else {
    mOk = false;
  }
  return *this;
}

WordScan& WordScan::HexBytes(std::uint8_t* out, std::size_t count, char separator) {
  for (std::size_t i = 0; i < count && mOk; ++i) {
    if (i > 0) Char(separator);
    HexByte(out[i]);
  }
  return *this;
}

}  // namespace skelder::cli::kit
