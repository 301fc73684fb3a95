// Writes the description object of a 10G NVRAM image for test hosts, as the non-zero runs of the
// image: ten-gig-image single|partitioned. Both carry the port addresses of both paths and a
// partition block of four Ethernet functions; "partitioned" sets the NPAR 1.0 mode of both paths.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/images/nvram_image.h"

namespace {

using namespace skelder::sim::images;

constexpr std::size_t kSize = 0x10000;
constexpr std::uint32_t kBlockAt = 0x1000;
constexpr std::uint32_t kNicPartType = 0x50000001;  // the partition block's image type
constexpr std::uint32_t kModeMask = 0x700;
constexpr std::uint32_t kModeNpar10 = 0x300;

void Be32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Function i enabled for Ethernet, the first function of each port with the whole bandwidth.
std::vector<std::uint8_t> PartitionBlock() {
  std::vector<std::uint8_t> b(512, 0);
  Be32(b, 0, 0x101);
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::size_t f = 52 + 48 * i;
    Be32(b, f, i < 2 ? 0x00640003 : 0x00000003);
    Be32(b, f + 4, 0x0200);
    Be32(b, f + 8, i + 1);
    Be32(b, f + 44, 16);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const bool partitioned = argc == 2 && std::strcmp(argv[1], "partitioned") == 0;
  if (argc != 2 || (!partitioned && std::strcmp(argv[1], "single") != 0)) {
    std::fprintf(stderr, "usage: ten-gig-image single|partitioned\n");
    return 2;
  }
  tzra::Builder b(kSize, true);
  for (int path = 0; path < 2; ++path) {
    for (int port = 0; port < 2; ++port) {
      b.PortMac(path, port, {0x00, 0x0e, 0x1e, 0x44, static_cast<std::uint8_t>(path), static_cast<std::uint8_t>(port)});
    }
  }
  b.Image(kNicPartType, kBlockAt, PartitionBlock());
  std::vector<std::uint8_t> image = b.Build();
  if (partitioned) {
    for (std::size_t feature : tzra::kFeature) {
      const std::uint32_t word = static_cast<std::uint32_t>(image[feature]) << 24 | image[feature + 1] << 16 |
                                 image[feature + 2] << 8 | image[feature + 3];
      Be32(image, feature, (word & ~kModeMask) | kModeNpar10);
    }
    tzra::Seal(image, true);
  }
  std::printf("{\"size\": %zu, \"fill\": 0, \"patches\": [", image.size());
  const char* comma = "";
  for (std::size_t at = 0; at < image.size();) {
    if (image[at] == 0) {
      ++at;
      continue;
    }
    std::size_t end = at;
    // A run ends at eight zero bytes in a row.
    for (std::size_t zeros = 0; end < image.size() && zeros < 8; ++end) zeros = image[end] == 0 ? zeros + 1 : 0;
    while (image[end - 1] == 0) --end;
    std::printf("%s{\"offset\": %zu, \"bytes\": \"", comma, at);
    for (std::size_t i = at; i < end; ++i) std::printf("%02x", image[i]);
    std::printf("\"}");
    comma = ", ";
    at = end;
  }
  std::printf("]}\n");
  return 0;
}
