#include "fwtool/nvm/image_version.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "runtime/byte_order.h"

namespace skelder::fwtool::nvm {
namespace {

bool Word(std::span<const std::uint8_t> image, std::size_t offset, std::uint32_t* w) {
  if (offset + 4 > image.size()) return false;
  *w = runtime::Be32(image.data() + offset);
  return true;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[67];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The text in the bytes at `offset`: at most `max` characters, up to a NUL.
std::string Bytes(std::span<const std::uint8_t> image, std::size_t offset, std::size_t max) {
  if (offset >= image.size()) return "";
  const std::size_t n = std::min(max, image.size() - offset);
  std::string out;
  for (std::size_t i = 0; i < n && image[offset + i] != 0; ++i) out += static_cast<char>(image[offset + i]);
  return out;
}

bool OneOf(std::uint32_t type, std::initializer_list<std::uint32_t> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// The text a pointer in word 1 names: 52 bytes at the pointer's word, each word byte-reversed,
// at most 49 characters from the pointer's byte.
std::string PointedText(std::span<const std::uint8_t> image) {
  std::uint32_t p = 0;
  if (!Word(image, 4, &p)) return "";
  const std::size_t base = p & 0xFFFCu;
  if (base + 52 > image.size()) return "";
  std::uint8_t words[52];
  for (std::size_t i = 0; i < 52; i += 4) {
    for (std::size_t k = 0; k < 4; ++k) words[i + k] = image[base + i + 3 - k];
  }
  return Bytes(std::span<const std::uint8_t>(words, sizeof words), p & 3u, 49);
}

// The boot agent: the code revision of the first ROM image's PCI data structure.
std::string BootAgentText(std::span<const std::uint8_t> image) {
  std::uint32_t w = 0;
  if (!Word(image, 0x18, &w)) return "";
  std::uint32_t r = 0;
  if (!Word(image, (w & 0xFF) + 0x10, &r)) return "";
  r >>= 16;
  return Format("v%d.%d.%d", r >> 12, (r >> 8) & 15, r & 0xFF);
}

}  // namespace

std::string ImageVersionText(std::uint32_t type, const char* name, std::span<const std::uint8_t> image) {
  std::uint32_t w = 0;
  std::uint32_t w1 = 0;
  if (OneOf(type, {0x70000000, 0x80000000, 0x90000000, 0xA0000000})) {
    if (!Word(image, 0, &w) || !Word(image, 4, &w1)) return "";
    return Format("%s %d.%d.%d%s", name, w & 0xFF, (w >> 8) & 0xFF, w >> 16, (w1 & 1) != 0 ? " opt" : "");
  }
  if (type == 0xA0000003) {
    if (!Word(image, 4, &w)) return "";
    return Format("OCNVM %d.%d.%d", ((w & 0xFF) << 8) | ((w >> 8) & 0xFF), (w >> 16) & 0xFF, w >> 24);
  }
  if (type == 0x90800003) {
    if (!Word(image, 16, &w)) return "";
    return Format("v%d.%d.%d", w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
  }
  if (type == 0xA0000001) return Word(image, 0, &w) ? Format("VPD %d", w) : "";
  if (type == 0x30000000) return Word(image, 0, &w) ? Format("Rev %d", w) : "";
  if (OneOf(type, {0x10000001, 0x30000001, 0x50000000, 0x60000001, 0x70000001, 0x80000001, 0x90000001, 0xC0000000})) {
    return Word(image, 0, &w) ? Format("v%d.%d", w >> 24, (w >> 16) & 0xFF) : "";
  }
  if (OneOf(type, {0xB0000001, 0xC0000001, 0xE0000003, 0xF0000003, 0x00800003})) return "N/A";
  if (OneOf(type, {0x20000001, 0x40000001, 0xB0000000, 0xD0000000})) return PointedText(image);
  if (type == 0x10000000) return BootAgentText(image);
  if (type == 0x20000000) return Bytes(image, 16, 16);
  return Bytes(image, 16, 12);
}

}  // namespace skelder::fwtool::nvm
