#pragma once
// Reading a typed identifier piece by piece ("VNPort_20-00-..._Target_..._LUN_3"): keywords up to
// a stop character, single characters, hexadecimal bytes and decimal numbers, each number by
// the range-checked reader (decimal_word.h). Every step moves past what it read; the first step
// that finds something else fails the scan, and the steps after it read nothing, so the pieces
// before the failure keep what they read and the others stay as they were.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skelder::cli::kit {

class WordScan {
 public:
  explicit WordScan(std::string_view word, std::size_t at = 0) : mWord(word), mAt(at) {}

  // One to `most` characters, none of them in `stops` (the scan stops before the first one).
  WordScan& Text(std::string& out, std::size_t most, std::string_view stops);
  // Exactly this character.
  WordScan& Char(char c);
  // One or two hexadecimal digits.
  WordScan& HexByte(std::uint8_t& out);
  // Decimal digits of a number of at most `max`.
  WordScan& Decimal(std::uint64_t max, std::uint64_t& out);
  // `count` hexadecimal bytes with `separator` between them.
  WordScan& HexBytes(std::uint8_t* out, std::size_t count, char separator);

  bool ok() const { return mOk; }
  // Where the scan stands: after the last piece read.
  std::size_t at() const { return mAt; }

 private:
  std::string_view mWord;
  std::size_t mAt;
  bool mOk = true;
};

}  // namespace skelder::cli::kit
