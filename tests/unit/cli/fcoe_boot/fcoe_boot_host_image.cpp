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

#include "sim/images/nvram_image.h"

namespace {

namespace images = skelder::sim::images;
namespace tzra = images::tzra;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFcoeTypes[] = {0x10000001, 0x30000001, 0x60000001, 0x70000001};
constexpr std::uint32_t kFcoeAt = 0x3000;
constexpr std::uint32_t kNparMode15 = 0x700;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// The host-order block of port n.
Bytes HostBlock(int port) {
  Bytes b(1024);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3 + port);
  auto target = [](int t) { return static_cast<std::size_t>(768 + 16 * t); };
  for (int t = 0; t < 8; ++t) {
    Put16(b, target(t), 0);
    std::memset(b.data() + target(t) + 2, 0, 10);
  }
  if (port == 0) {
    Put32(b, 4, 0x0010020C);
    b[8] = 5;
    b[9] = 3;
    b[10] = 30;
    Put16(b, target(0), 0x0003);
    const std::uint8_t wwn0[8] = {0x50, 0x00, 0x0A, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(b.data() + target(0) + 2, wwn0, 8);
    const std::uint8_t wwn1[8] = {0x21, 0x00, 0x00, 0x24, 0xFF, 0x00, 0x00, 0x01};
    std::memcpy(b.data() + target(1) + 2, wwn1, 8);
    Put16(b, target(1) + 10, 65535);
    Put16(b, target(7) + 10, 7);
  } else {
    Put32(b, 4, 0x00000004);
    b[8] = static_cast<std::uint8_t>(10 + port);
    b[9] = 0;
    b[10] = 60;
    Put16(b, target(3), 0x0001);
    Put16(b, target(3) + 10, static_cast<std::uint16_t>(300 + port));
  }
  return b;
}

// As the NVRAM holds it.
Bytes NvramBlock(int port) {
  Bytes b = HostBlock(port);
  for (std::size_t i = 0; i + 4 <= 1020; i += 4) {
    std::uint32_t w;
    std::memcpy(&w, b.data() + i, 4);
    images::PutBe32(b, i, w);
  }
  images::SealRegion(b, 0, 1020);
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
    b.Image(kFcoeTypes[port], kFcoeAt + 0x400 * static_cast<std::uint32_t>(port), NvramBlock(port));
  }
  if (kind == "ten-gig-npar15") b.Word(tzra::kFeature[0], kNparMode15);
  std::printf("%s\n", images::ImageJson(b.Build()).c_str());
  return 0;
}
