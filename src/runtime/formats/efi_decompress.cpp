#include "runtime/formats/efi_decompress.h"

#include <cstring>
#include <memory>
#include <new>

#include "runtime/byte_order.h"

namespace {

constexpr std::uint32_t kHeaderSize = 8;
constexpr unsigned kMaxCodeLength = 16;
constexpr unsigned kLiteralSymbols = 510;    // 256 literals, copies of 3 to 256 bytes
constexpr unsigned kLengthCodeSymbols = 19;  // code-length codes of the literal tree
constexpr unsigned kLengthCountBits = 5;
constexpr unsigned kLiteralCountBits = 9;
constexpr unsigned kPositionBits = 4;
constexpr unsigned kPositionSymbols = (1u << kPositionBits) - 1;
constexpr unsigned kThreshold = 3;

// Reads the stream most significant bit first; bits past its end read as zero, as the format
// pads its last byte.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}

  unsigned Bit() {
    const std::uint64_t byte = pos_ >> 3;
    const unsigned bit = byte < size_ ? (data_[byte] >> (7 - (pos_ & 7))) & 1u : 0u;
    ++pos_;
    return bit;
  }
  std::uint32_t Bits(unsigned n) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
};

// A canonical prefix code: shorter codes first, equal lengths in symbol order. A table of one
// symbol may have a code of no bits at all.
template <unsigned N>
struct PrefixCode {
  std::uint16_t count[kMaxCodeLength + 1];
  std::uint16_t symbol[N];
  bool single;
  std::uint16_t single_symbol;

  void Single(std::uint16_t s) {
    single = true;
    single_symbol = s;
  }
  // From code lengths (0: unused); false unless they form a complete prefix code.
  bool Build(const std::uint8_t* length) {
    single = false;
    std::memset(count, 0, sizeof count);
    for (unsigned s = 0; s < N; ++s) {
      if (length[s] > kMaxCodeLength) return false;
      ++count[length[s]];
    }
    std::uint32_t room = 1;
    for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
      room <<= 1;
      if (count[len] > room) return false;
      room -= count[len];
    }
    if (room != 0) return false;
    std::uint16_t offset[kMaxCodeLength + 2] = {};
    for (unsigned len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = offset[len] + count[len];
    for (unsigned s = 0; s < N; ++s) {
      if (length[s] != 0) symbol[offset[length[s]]++] = static_cast<std::uint16_t>(s);
    }
    return true;
  }
  std::uint16_t Decode(BitReader& in) const {
    if (single) return single_symbol;
    std::uint32_t code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
      code |= in.Bit();
      const std::uint32_t n = count[len];
      if (code - first < n) return symbol[index + code - first];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return 0;  // not reached: the code is complete
  }
};

struct Tables {
  std::uint8_t lengths[kLiteralSymbols];
  PrefixCode<kLengthCodeSymbols> length_code;
  PrefixCode<kLiteralSymbols> literal;
  PrefixCode<kPositionSymbols> position;
};
static_assert(sizeof(Tables) + alignof(Tables) <= kEfiScratchSize);

// The lengths of the length-code or position tree: a count, then each length in 3 bits (7 and
// up continued by one bits and a zero); after the third, 2 bits of zeros that follow it. A
// count of 0 gives one symbol with a code of no bits.
template <unsigned N>
bool ReadShortLengths(BitReader& in, unsigned count_bits, unsigned special, std::uint8_t* lengths, PrefixCode<N>* code) {
  const std::uint32_t n = in.Bits(count_bits);
  if (n == 0) {
    const std::uint32_t s = in.Bits(count_bits);
    if (s >= N) return false;
    code->Single(static_cast<std::uint16_t>(s));
    return true;
  }
  if (n > N) return false;
  std::memset(lengths, 0, N);
  std::uint32_t i = 0;
  while (i < n) {
    std::uint32_t len = in.Bits(3);
    if (len == 7) {
      while (in.Bit() != 0) {
        if (++len > kMaxCodeLength) return false;
      }
    }
    lengths[i++] = static_cast<std::uint8_t>(len);
    if (i == special) {
      const std::uint32_t zeros = in.Bits(2);
      if (i + zeros > N) return false;
      i += zeros;  // already zero
    }
  }
  return code->Build(lengths);
}

// The literal tree's lengths, coded with the length-code tree: 0 one unused symbol, 1 three to
// eighteen, 2 twenty to 531; k above 2 a length of k - 2.
bool ReadLiteralLengths(BitReader& in, Tables* t) {
  const std::uint32_t n = in.Bits(kLiteralCountBits);
  if (n == 0) {
    const std::uint32_t s = in.Bits(kLiteralCountBits);
    if (s >= kLiteralSymbols) return false;
    t->literal.Single(static_cast<std::uint16_t>(s));
    return true;
  }
  if (n > kLiteralSymbols) return false;
  std::memset(t->lengths, 0, sizeof t->lengths);
  std::uint32_t i = 0;
  while (i < n) {
    const std::uint32_t c = t->length_code.Decode(in);
    if (c <= 2) {
      const std::uint32_t zeros = c == 0 ? 1 : c == 1 ? in.Bits(4) + 3 : in.Bits(kLiteralCountBits) + 20;
      if (i + zeros > kLiteralSymbols) return false;
      i += zeros;
    } else {
      t->lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
  }
  return t->literal.Build(t->lengths);
}

bool ReadBlockTables(BitReader& in, Tables* t) {
  std::uint8_t short_lengths[kLengthCodeSymbols];
  if (!ReadShortLengths(in, kLengthCountBits, 3, short_lengths, &t->length_code)) return false;
  if (!ReadLiteralLengths(in, t)) return false;
  return ReadShortLengths(in, kPositionBits, 0, short_lengths, &t->position);
}

bool Decode(BitReader& in, Tables* t, std::uint8_t* out, std::uint32_t size) {
  std::uint32_t written = 0;
  std::uint32_t block_left = 0;
  while (written < size) {
    if (block_left == 0) {
      block_left = in.Bits(16);
      if (block_left == 0) block_left = 0x10000;  // a count of 0 wraps to a full block
      if (!ReadBlockTables(in, t)) return false;
    }
    --block_left;
    const std::uint32_t c = t->literal.Decode(in);
    if (c < 256) {
      out[written++] = static_cast<std::uint8_t>(c);
      continue;
    }
    std::uint32_t length = c - (256 - kThreshold);
    std::uint32_t p = t->position.Decode(in);
    if (p > 1) p = (1u << (p - 1)) + in.Bits(p - 1);
    if (p >= written) return false;  // before the start of the output
    std::uint32_t from = written - p - 1;
    while (length-- > 0 && written < size) out[written++] = out[from++];
  }
  return true;
}

using skelder::runtime::Le32;

}  // namespace

std::uint32_t EfiGetInfo(const void* source, std::uint32_t source_size, std::uint32_t* destination_size,
                         std::uint32_t* scratch_size) {
  if (scratch_size != nullptr) *scratch_size = kEfiScratchSize;
  if (source == nullptr || source_size < kHeaderSize || destination_size == nullptr) return kEfiInvalidParameter;
  *destination_size = Le32(static_cast<const std::uint8_t*>(source) + 4);
  return 0;
}

std::uint32_t EfiDecompress(const void* source, std::uint32_t source_size, void* destination,
                            std::uint32_t destination_size, void* scratch, std::uint32_t scratch_size) {
  if (scratch == nullptr || scratch_size < kEfiScratchSize) return kEfiInvalidParameter;
  if (source == nullptr || source_size < kHeaderSize) return kEfiInvalidParameter;
  const auto* src = static_cast<const std::uint8_t*>(source);
  const std::uint32_t compressed = Le32(src);
  const std::uint32_t original = Le32(src + 4);
  if (std::uint64_t{source_size} < std::uint64_t{compressed} + kHeaderSize) return kEfiInvalidParameter;
  if (destination_size != original || (destination == nullptr && original != 0)) return kEfiInvalidParameter;
  std::memset(scratch, 0, scratch_size);
  if (original == 0) return 0;
  void* at = scratch;
  std::size_t room = scratch_size;
  if (std::align(alignof(Tables), sizeof(Tables), at, room) == nullptr) return kEfiInvalidParameter;
  auto* tables = new (at) Tables;
  BitReader in(src + kHeaderSize, compressed);
  return Decode(in, tables, static_cast<std::uint8_t*>(destination), original) ? 0 : kEfiInvalidParameter;
}
