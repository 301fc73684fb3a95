#pragma once
// What the fuzz targets share: the input cut into pieces, and a private host root for parsers
// that read host files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace skelder::fuzz {

// The input cut at NUL bytes into leading pieces; the last piece is the rest, NULs included.
class Pieces {
 public:
  Pieces(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size) {}

  // The text up to the next NUL (all that is left when there is none).
  std::string Next() {
    const std::size_t end = rest_.find('\0');
    std::string piece(rest_.substr(0, end));
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    return piece;
  }
  std::string Rest() const { return std::string(rest_); }

 private:
  std::string_view rest_;
};

// The input as text.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// Makes a fresh folder below $TMPDIR (or /tmp) with tmp/ and var/tmp/, sets it as the host root
// of this process and removes it at exit. Answers the folder.
const std::string& PrivateHostRoot();

// Writes the bytes to the host path (below the private host root), making its folders.
void WriteHostFile(const std::string& hostPath, std::string_view bytes);

// Removes the host path (below the private host root) with everything in it.
void RemoveHostTree(const std::string& hostPath);

// Aborts with the message when the condition fails, so the fuzzer keeps the input.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace skelder::fuzz
