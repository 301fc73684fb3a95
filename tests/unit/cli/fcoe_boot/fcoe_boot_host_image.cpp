// fcoe-boot-host-image KIND: a 10G NVRAM image with the FCoE boot blocks of its ports, as the
// description's image object (tests/hosts/fcoe_boot/make-host). Kinds:
//   ten-gig         the blocks of ports 0 and 1 (below), a partition block of Ethernet functions
//   ten-gig-npar15  the same, the NVRAM in NIC partitioning 1.5 mode
//   ten-gig-four    the blocks of four ports
//   ten-gig-none    no FCoE boot block
// A block is written as the NVRAM keeps it: 32-bit words most significant byte first, and the
// check word (the standard CRC-32 of the 1,020 bytes before it) least significant byte first.
// Port 0: boot to target one time disabled (bits 9 and 2) with target as first HDD and a bit no
// setting names (20); link-up delay 5, LUN busy retries 3, fabric discovery 30; target 0
// connected (flags 0x0003) with WWN 50-00-0A-11-22-33-44-55, target 1 not connected with WWN
// 21-00-00-24-FF-00-00-01 and LUN 65535, target 7 LUN 7; every byte no field names holds a
// pattern of its own. Port n > 0: boot to target enabled, link-up delay 10 + n, fabric discovery
// 60, target 3 connected with LUN 300 + n.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fcoe_boot_block.h"
#include "sim/images/nvram_image.h"

namespace {

namespace images = skelder::sim::images;
namespace tzra = images::tzra;
namespace block = skelder::testing::fcoe_boot;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFcoeAt = 0x3000;
constexpr std::uint32_t kNparMode15 = 0x700;

// The host-order block of port n.
Bytes HostBlock(int port) {
  Bytes b(block::kBlockSize);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3 + port);
  for (int t = 0; t < 8; ++t) block::SetTarget(b, t, 0, {}, 0);
  if (port == 0) {
    block::SetGeneral(b, 0x0010020C, 5, 3, 30);
    block::SetTarget(b, 0, 0x0003, {0x50, 0x00, 0x0A, 0x11, 0x22, 0x33, 0x44, 0x55}, 0);
    block::SetTarget(b, 1, 0, {0x21, 0x00, 0x00, 0x24, 0xFF, 0x00, 0x00, 0x01}, 65535);
    block::SetTarget(b, 7, 0, {}, 7);
  } else {
    block::SetGeneral(b, 0x00000004, static_cast<std::uint8_t>(10 + port), 0, 60);
    block::SetTarget(b, 3, 0x0001, {}, static_cast<std::uint16_t>(300 + port));
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind != "ten-gig" && kind != "ten-gig-npar15" && kind != "ten-gig-four" && kind != "ten-gig-none") {
    std::fprintf(stderr, "usage: fcoe-boot-host-image ten-gig|ten-gig-npar15|ten-gig-four|ten-gig-none\n");
    return 2;
  }
  tzra::Builder b(0x20000);
  b.Image(tzra::kNicPartitionType, 0x2800, tzra::EthernetPartitions());
  const int ports = kind == "ten-gig-none" ? 0 : kind == "ten-gig-four" ? 4 : 2;
  for (int port = 0; port < ports; ++port) {
    b.Image(block::kBlockTypes[port], kFcoeAt + 0x400 * static_cast<std::uint32_t>(port),
            block::NvramForm(HostBlock(port)));
  }
  if (kind == "ten-gig-npar15") b.Word(tzra::kFeature[0], kNparMode15);
  std::printf("%s\n", images::ImageJson(b.Build()).c_str());
  return 0;
}
