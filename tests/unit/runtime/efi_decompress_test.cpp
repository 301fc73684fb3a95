// UEFI driver decompression: streams written out bit by bit, round trips through the test
// encoder (literals and copies, many blocks, long codes), the header and buffer checks, and
// damaged streams, which fail without touching memory outside the buffers.

#include "runtime/formats/efi_decompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sim/images/efi_compress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A compressed image from its stream written as bits ("0101 ..."; spaces ignored), padded
// with zeros to whole bytes.
Bytes FromBits(const std::string& bits, std::uint32_t original) {
  Bytes stream;
  int used = 0;
  for (char c : bits) {
    if (c == ' ') continue;
    if (used == 0) stream.push_back(0);
    if (c == '1') stream.back() |= static_cast<std::uint8_t>(0x80 >> used);
    used = (used + 1) % 8;
  }
  Bytes out(8, 0);
  const auto size = static_cast<std::uint32_t>(stream.size());
  std::memcpy(out.data(), &size, 4);
  std::memcpy(out.data() + 4, &original, 4);
  out.reserve(out.size() + stream.size());
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

struct Result {
  std::uint32_t status;
  Bytes data;
};

Result Decompress(const Bytes& image, std::uint32_t scratch_size = kEfiScratchSize) {
  std::uint32_t size = 0, scratch_needed = 0;
  if (EfiGetInfo(image.data(), static_cast<std::uint32_t>(image.size()), &size, &scratch_needed) != 0) {
    return {kEfiInvalidParameter, {}};
  }
  EXPECT_EQ(scratch_needed, kEfiScratchSize);
  Bytes out(size);
  Bytes scratch(scratch_size, 0xA5);
  const std::uint32_t status = EfiDecompress(image.data(), static_cast<std::uint32_t>(image.size()), out.data(),
                                             size, scratch.data(), scratch_size);
  return {status, out};
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(EfiDecompress, StreamsWrittenBitByBit) {
  struct Case {
    const char* what;
    const char* bits;
    std::uint32_t original;
    std::string expected;
  };
  const Case cases[] = {
      // Every table one symbol with a code of no bits: three literals 'A'.
      {"single-symbol tables", "0000000000000011 00000 00000 000000000 001000001 0000 0000", 3, "AAA"},
      // 'A' then a copy of five bytes from one back. Literal codes of one bit each for 65 and 258,
      // their lengths coded as "65 zeros, 1, 192 zeros, 1" with length codes 2 and 3 of one bit
      // each, and the zero after the third length-code length given by the two-bit count.
      {"a copy from the byte before",
       "0000000000000010 00100 000 000 001 00 001 100000011 0 000101101 1 0 010101100 1 0000 0000 0 1", 6, "AAAAAA"},
  };
  for (const Case& c : cases) {
    Result r = Decompress(FromBits(c.bits, c.original));
    EXPECT_EQ(r.status, 0u) << c.what;
    EXPECT_EQ(std::string(r.data.begin(), r.data.end()), c.expected) << c.what;
  }
}

TEST(EfiDecompress, RoundTripsThroughTheEncoder) {
  std::mt19937 random(7);
  Bytes noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Fibonacci frequencies make codes longer than seven bits (lengths continued by one bits)
  // and, beyond sixteen, make the encoder limit them.
  Bytes skewed;
  std::size_t a = 1, b = 1;
  for (int s = 0; s < 21; ++s, b = a + b, a = b - a) skewed.insert(skewed.end(), a, static_cast<std::uint8_t>(s));
  std::shuffle(skewed.begin(), skewed.end(), random);
  // Repeats farther apart than the window are literals again.
  Bytes far = noise;
  far.resize(9000, 0);
  far.insert(far.end(), noise.begin(), noise.begin() + 400);
  Bytes text;
  for (int i = 0; i < 300; ++i) {
    const std::string line = "EFI driver line " + std::to_string(i * 37 % 101) + " of the option ROM\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  struct Case {
    const char* what;
    Bytes data;
    skelder::sim::images::EfiCompressOptions options;
  };
  const Case cases[] = {
      {"one byte", Text("x"), {}},
      {"text with copies", text, {}},
      {"text as literals only", text, {.matches = false}},
      {"text in blocks of seven symbols", text, {.block_symbols = 7}},
      {"random bytes", noise, {}},
      {"a run longer than the longest copy", Bytes(3000, 0x42), {}},
      {"skewed frequencies", skewed, {.matches = false}},
      {"repeats beyond the window", far, {}},
  };
  for (const Case& c : cases) {
    const Bytes image = skelder::sim::images::EfiCompress(c.data, c.options);
    Result r = Decompress(image);
    EXPECT_EQ(r.status, 0u) << c.what;
    EXPECT_EQ(r.data, c.data) << c.what;
  }
}

TEST(EfiDecompress, HeaderAndBufferChecks) {
  const Bytes data = Text("an option ROM driver, an option ROM driver");
  const Bytes image = skelder::sim::images::EfiCompress(data);
  const auto size = static_cast<std::uint32_t>(image.size());
  Bytes out(data.size());
  Bytes scratch(kEfiScratchSize);

  std::uint32_t original = 0, scratch_size = 0;
  EXPECT_EQ(EfiGetInfo(image.data(), 7, &original, &scratch_size), kEfiInvalidParameter);
  EXPECT_EQ(scratch_size, kEfiScratchSize) << "set even when the source is short";
  EXPECT_EQ(EfiGetInfo(image.data(), 8, &original, &scratch_size), 0u) << "the header alone is enough";
  EXPECT_EQ(original, data.size());

  struct Case {
    const char* what;
    std::uint32_t source_size, destination_size, scratch_size;
  };
  const auto n = static_cast<std::uint32_t>(data.size());
  const Case cases[] = {
      {"a scratch one byte short", size, n, kEfiScratchSize - 1},
      {"a source shorter than its header", 7, n, kEfiScratchSize},
      {"a source shorter than its compressed size", size - 1, n, kEfiScratchSize},
      {"a destination one byte short", size, n - 1, kEfiScratchSize},
      {"a destination one byte long", size, n + 1, kEfiScratchSize},
  };
  for (const Case& c : cases) {
    Bytes big_out(n + 1, 0x5A);
    EXPECT_EQ(EfiDecompress(image.data(), c.source_size, big_out.data(), c.destination_size, scratch.data(),
                            c.scratch_size),
              kEfiInvalidParameter)
        << c.what;
    EXPECT_EQ(big_out, Bytes(n + 1, 0x5A)) << c.what << ": nothing written";
  }
  EXPECT_EQ(EfiDecompress(image.data(), size, out.data(), n, scratch.data(), kEfiScratchSize), 0u);
  EXPECT_EQ(out, data);
  EXPECT_EQ(scratch.size(), kEfiScratchSize);
  EXPECT_EQ(EfiDecompress(image.data(), size, out.data(), n, nullptr, kEfiScratchSize), kEfiInvalidParameter);
  // An empty original needs no stream.
  const Bytes empty = FromBits("", 0);
  EXPECT_EQ(EfiDecompress(empty.data(), 8, nullptr, 0, scratch.data(), kEfiScratchSize), 0u);
}

TEST(EfiDecompress, DamagedStreamsFail) {
  struct Case {
    const char* what;
    const char* bits;
    std::uint32_t original;
  };
  const Case cases[] = {
      {"a copy before the first byte", "0000000000000001 00000 00000 000000000 100000010 0000 0000", 4},
      // Length-code lengths {0, 0, 0, 1}: one code of one bit does not fill the code space.
      {"an incomplete length code", "0000000000000001 00100 000 000 000 00 001", 4},
      {"a length-code count above 19 symbols", "0000000000000001 10100", 4},
      {"a single length-code symbol beyond the table", "0000000000000001 00000 11111", 4},
      {"a single literal symbol beyond the table", "0000000000000001 00000 00000 000000000 111111110", 4},
      {"a literal count above 510", "0000000000000001 00000 00011 111111111", 4},
      {"a single position symbol beyond the table", "0000000000000001 00000 00000 000000000 001000001 0000 1111", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(Decompress(FromBits(c.bits, c.original)).status, kEfiInvalidParameter) << c.what;

  // A stream cut short reads zeros past its end: it decodes to something or fails, within the
  // buffers (the sanitizers watch).
  Bytes text;
  for (int i = 0; i < 200; ++i) text.push_back(static_cast<std::uint8_t>("option ROM "[i % 11]));
  Bytes image = skelder::sim::images::EfiCompress(text);
  for (std::size_t at = 8; at < image.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = image;
      damaged[at] ^= static_cast<std::uint8_t>(1 << bit);
      Result r = Decompress(damaged);
      EXPECT_EQ(r.data.size(), text.size());
    }
  }
}

}  // namespace
