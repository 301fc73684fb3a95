#pragma once
// A bounded little-endian reader over bytes read from a device or from firmware memory. Every
// read is checked against the view's size: Has() tells whether a field lies inside, and a read
// outside answers 0 instead of touching memory beyond the view.

#include <cstddef>
#include <cstdint>

class ByteView {
 public:
  ByteView() = default;
  ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data != nullptr ? size : 0) {}

  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return data_; }
  // True when `count` bytes from `offset` lie inside the view.
  bool Has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }

  std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }
  std::uint16_t U16(std::size_t offset) const { return static_cast<std::uint16_t>(Le(offset, 2)); }
  std::uint32_t U32(std::size_t offset) const { return static_cast<std::uint32_t>(Le(offset, 4)); }
  std::uint64_t U64(std::size_t offset) const { return Le(offset, 8); }
  // The part from `offset`, at most `count` bytes, cut at the view's end.
  ByteView Sub(std::size_t offset, std::size_t count) const {
    if (offset > size_) return ByteView();
    return ByteView(data_ + offset, count < size_ - offset ? count : size_ - offset);
  }
  // Copies `count` bytes from `offset` into `out`; false (nothing copied) when they are not all
  // inside.
  bool Copy(std::size_t offset, std::size_t count, void* out) const;
  // The 8-bit sum of the first `count` bytes (of as many as there are).
  std::uint8_t Sum8(std::size_t count) const;

 private:
  std::uint64_t Le(std::size_t offset, std::size_t width) const {
    if (!Has(offset, width)) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | data_[offset + i];
    return v;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

inline bool ByteView::Copy(std::size_t offset, std::size_t count, void* out) const {
  if (!Has(offset, count)) return false;
  auto* dst = static_cast<std::uint8_t*>(out);
  for (std::size_t i = 0; i < count; ++i) dst[i] = data_[offset + i];
  return true;
}

inline std::uint8_t ByteView::Sum8(std::size_t count) const {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < count && i < size_; ++i) sum = static_cast<std::uint8_t>(sum + data_[i]);
  return sum;
}
