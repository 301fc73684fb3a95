// Writes the description object of a 10G NVRAM image for test hosts: ten-gig-image
// single|partitioned. Both carry the port addresses of both paths and a partition block of four
// Ethernet functions per port; "partitioned" sets the NPAR 1.0 mode of both paths.

#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/images/nvram_image.h"

namespace {

using namespace skelder::sim::images;

constexpr std::size_t kSize = 0x10000;
constexpr std::uint32_t kBlockAt = 0x1000;
constexpr std::uint32_t kModeMask = 0x700;
constexpr std::uint32_t kModeNpar10 = 0x300;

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
  b.Image(tzra::kNicPartitionType, kBlockAt, tzra::EthernetPartitions());
  std::vector<std::uint8_t> image = b.Build();
  if (partitioned) {
    for (std::size_t feature : tzra::kFeature) {
      PutBe32(image, feature, (GetBe32(image, feature) & ~kModeMask) | kModeNpar10);
    }
    tzra::Seal(image, true);
  }
  std::printf("%s\n", ImageJson(image).c_str());
  return 0;
}
