#pragma once
// Texts of the management library that are runs of terminated strings closed by one more zero
// (parameter lists, parameter information, address lists).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace skelder::objects {

// Reads the strings of a run one by one. A string ends at its zero or at the end of the bytes;
// the run ends at an empty string or at the end of the bytes, so nothing beyond them is read.
class TextRun {
 public:
  explicit TextRun(std::string_view bytes) : mBytes(bytes) {}
  // The next string; "" at the end of the bytes.
  std::string Next() {
    if (mAt >= mBytes.size()) return std::string();
    const std::size_t end = std::min(mBytes.find('\0', mAt), mBytes.size());
    std::string text(mBytes.substr(mAt, end - mAt));
    mAt = end + 1;
    return text;
  }

 private:
  std::string_view mBytes;
  std::size_t mAt = 0;
};

}  // namespace skelder::objects
