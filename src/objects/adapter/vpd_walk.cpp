#include "objects/adapter/vpd_walk.h"

#include <algorithm>
#include <cstdio>

namespace skelder::objects {
namespace {

constexpr std::size_t kHeaderSize = 3;  // tag and 16-bit little-endian length; field: keyword and length

std::size_t LengthAt(std::span<const std::uint8_t> image, std::size_t at) {
  return static_cast<std::size_t>(image[at + 1]) | static_cast<std::size_t>(image[at + 2]) << 8;
}

}  // namespace

bool IsVpdImage(std::span<const std::uint8_t> image) {
  return !image.empty() && image[0] == kVpdIdentifierTag;
}

std::string VpdHexBytes(std::span<const std::uint8_t> data) {
  std::string text;
  char hex[8];
  for (std::uint8_t b : data) {
    std::snprintf(hex, sizeof hex, "0x%02x ", b);
    text += hex;
  }
  return text;
}

std::string VpdFieldValue(const std::string& keyword, std::span<const std::uint8_t> data) {
  if (keyword == "YB") {
    std::string text = VpdHexBytes(data.first(std::min(data.size(), kVpdYbLimit)));
    if (!text.empty()) text.pop_back();
    return text;
  }
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  std::string text(data.begin(), end);
  if (text.size() > kVpdValueLimit) text.resize(kVpdValueLimit);
  return text;
}

bool WalkVpdImage(std::span<const std::uint8_t> image, const VpdVisitor& visit) {
  if (!IsVpdImage(image)) return false;
  if (image.size() < kHeaderSize) return true;
  std::size_t resource = kHeaderSize + LengthAt(image, 0);
  while (resource + kHeaderSize <= image.size() && image[resource] != kVpdEndTag) {
    const std::uint8_t tag = image[resource];
    const std::size_t end = std::min(resource + kHeaderSize + LengthAt(image, resource), image.size());
    std::size_t field = resource + kHeaderSize;
    bool next = false;
    while (field + kHeaderSize <= end) {
      const std::string keyword(reinterpret_cast<const char*>(&image[field]), 2);
      const std::size_t data = field + kHeaderSize;
      const std::size_t length = image[field + 2];
      const std::size_t present = std::min(length, image.size() - data);
      if ((tag == kVpdReadOnlyTag && keyword == "RV") || (tag == kVpdWritableTag && keyword == "RW")) {
        resource = data + length;
        next = true;
        break;
      }
      visit(keyword, VpdFieldValue(keyword, image.subspan(data, present)));
      field = data + length;
    }
    if (!next) break;
  }
  return true;
}

bool FindVpdValue(std::span<const std::uint8_t> image, const char* keyword, std::string& value) {
  bool found = false;
  WalkVpdImage(image, [&](const std::string& k, const std::string& v) {
    if (!found && k == keyword) {
      value = v;
      found = true;
    }
  });
  return found;
}

}  // namespace skelder::objects
