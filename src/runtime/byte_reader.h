#pragma once
// Bounded reading of outside bytes (device memory, NVRAM images, files): a span and an offset.
// Every read checks that its bytes lie inside the span; a read that does not fit answers false
// and leaves the offset where it was, so a parser never touches a byte past the data it holds.

#include <cstddef>
#include <cstdint>
#include <span>

namespace skelder::runtime {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
      : bytes_(bytes), offset_(offset <= bytes.size() ? offset : bytes.size()) {}

  std::size_t offset() const { return offset_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - offset_; }
  bool AtEnd() const { return offset_ == bytes_.size(); }
  // True when `count` bytes from the offset lie inside the span.
  bool Has(std::size_t count) const { return count <= remaining(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  bool Seek(std::size_t offset) {
    if (offset > bytes_.size()) return false;
    offset_ = offset;
    return true;
  }
  bool Skip(std::size_t count) {
    if (!Has(count)) return false;
    offset_ += count;
    return true;
  }

  // The byte `ahead` bytes past the offset, without moving.
  bool PeekU8(std::size_t ahead, std::uint8_t& out) const {
    if (ahead >= remaining()) return false;
    out = bytes_[offset_ + ahead];
    return true;
  }

  bool U8(std::uint8_t& out) {
    if (!Has(1)) return false;
    out = bytes_[offset_++];
    return true;
  }
  bool U16Le(std::uint16_t& out) {
    if (!Has(2)) return false;
    out = static_cast<std::uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
    offset_ += 2;
    return true;
  }
  bool U32Le(std::uint32_t& out) {
    if (!Has(4)) return false;
    out = 0;
    for (int i = 3; i >= 0; --i) out = out << 8 | bytes_[offset_ + static_cast<std::size_t>(i)];
    offset_ += 4;
    return true;
  }
  bool U32Be(std::uint32_t& out) {
    if (!Has(4)) return false;
    out = 0;
    for (std::size_t i = 0; i < 4; ++i) out = out << 8 | bytes_[offset_ + i];
    offset_ += 4;
    return true;
  }
  // The next `count` bytes as a sub-span.
  bool Bytes(std::size_t count, std::span<const std::uint8_t>& out) {
    if (!Has(count)) return false;
    out = bytes_.subspan(offset_, count);
    offset_ += count;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_;
};

}  // namespace skelder::runtime
