// Writes the description object of a 10G NVRAM image for test hosts:
//   ten-gig-image single|partitioned|npar15|tkmo [--function I=FLAGS,MIN,MAX[,VFS]]... [--port PATH,PORT=WORD]...
//                 [--mfw TEXT] [--prevent-fcoe] [--prevent PATH=BITS]... [--offload PATH,PORT=BITS]...
//                 [--no-partition] [--sriov] [--vfs PATH,PORT=COUNT]... [--vlan]
//                 [--vlan-modes M0,M1,M2,M3] [--vlan-function I=ID,PRIORITY]... [--vlan-pool I=IDS]...
// Every image carries the port addresses of both paths and, unless --no-partition, a partition
// block of four Ethernet functions per port (16 virtual functions each); "partitioned" sets the
// NPAR 1.0 mode of both paths, "npar15" NPAR 1.5, "tkmo" their Tkmo mode, --sriov turns SR-IOV on
// (both paths). --mfw adds the management firmware image with that version text (in the extended
// directory).
// --function sets function I's flags (bit 0 enabled, 1 Ethernet, 2 iSCSI, 3 FCoE), relative and
// maximum bandwidth, and its virtual functions in partitioned mode; --vfs the virtual functions a
// path's port offers in single-function mode; --port the flow-control word of a path's port (1 Tx,
// 2 Rx, 3 both, 4 none, any other automatic); --prevent-fcoe bars FCoE on both paths (bit 12 of their shared feature
// words), --prevent bars protocols on one path (bit 0 FCoE, bit 1 iSCSI: bits 12 and 14 of its
// shared feature word); --offload gives the protocols a path's port enables by default (bit 0
// FCoE, bit 1 iSCSI: bits 10 and 11 of the port's first feature word).
// --vlan (and every --vlan-* option) adds a VLAN table image (tzra::VlanTable); --vlan-modes
// gives the ports' modes, --vlan-function a function's VLAN id and priority, --vlan-pool its ids
// as "1-5,7".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/images/nvram_image.h"

namespace {

using namespace skelder::sim::images;

constexpr std::size_t kSize = 0x10000;
constexpr std::uint32_t kBlockAt = 0x1000;
constexpr std::uint32_t kModeMask = 0x700;
constexpr std::uint32_t kModeNpar10 = 0x300;
constexpr std::uint32_t kModeNpar15 = 0x700;
constexpr std::uint32_t kMfw2Type = 0x30000003;
constexpr std::uint32_t kExtendedAt = 0x8000;
constexpr std::uint32_t kMfwAt = 0x9000;
constexpr std::uint32_t kModeTkmo = 0x600;
constexpr std::uint32_t kFcoePrevented = 1u << 12;
constexpr unsigned kIscsiPreventedBit = 14;
// A port's feature words follow its path's shared word; the first holds the default protocols.
constexpr std::size_t kPortFeatureBytes = 116;
constexpr unsigned kOffloadShift = 10;
constexpr std::uint32_t kVlanTableAt = 0x2000;
// In the manufacturing block of each path: the SR-IOV switch (bit 30) and a port's virtual
// function count (its low byte; + 400 for the second port).
constexpr std::size_t kSriovWord = 0x14;
constexpr std::uint32_t kSriovBit = 1u << 30;
constexpr std::size_t kVfCountWord = 0x180;

// Offsets in the partition block: function i's configuration word, a path's port word.
std::size_t FunctionWord(unsigned long i) { return 52 + 48 * i; }
std::size_t PortWord(unsigned long path, unsigned long port) { return 4 + 24 * path + 12 * port; }

bool Numbers(const char* text, std::vector<unsigned long>& out) {
  std::string copy(text);
  for (char* piece = std::strtok(copy.data(), "=,"); piece != nullptr; piece = std::strtok(nullptr, "=,")) {
    char* end = nullptr;
    out.push_back(std::strtoul(piece, &end, 0));
    if (end == piece || *end != '\0') return false;
  }
  return true;
}

// Adds the ids of "1-5,7" to function i's pool.
bool SetVlanPool(tzra::VlanTable& table, unsigned long i, const std::string& ids) {
  std::string copy(ids);
  for (char* item = std::strtok(copy.data(), ","); item != nullptr; item = std::strtok(nullptr, ",")) {
    char* end = nullptr;
    const unsigned long first = std::strtoul(item, &end, 10);
    unsigned long last = first;
    if (*end == '-') last = std::strtoul(end + 1, &end, 10);
    if (*end != '\0' || last > 4095 || first > last) return false;
    table.Pool(static_cast<int>(i), static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last));
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: ten-gig-image single|partitioned|npar15|tkmo [--function I=FLAGS,MIN,MAX[,VFS]]... "
               "[--port PATH,PORT=WORD]... [--mfw TEXT] [--prevent-fcoe] [--prevent PATH=BITS]... "
               "[--offload PATH,PORT=BITS]... [--no-partition] [--sriov] [--vfs PATH,PORT=COUNT]... [--vlan] "
               "[--vlan-modes M0,M1,M2,M3] [--vlan-function I=ID,PRIORITY]... [--vlan-pool I=IDS]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::uint32_t mode = 0;
  if (std::strcmp(argv[1], "partitioned") == 0) {
    mode = kModeNpar10;
  } else if (std::strcmp(argv[1], "npar15") == 0) {
    mode = kModeNpar15;
  } else if (std::strcmp(argv[1], "tkmo") == 0) {
    mode = kModeTkmo;
  } else if (std::strcmp(argv[1], "single") != 0) {
    return Usage();
  }
  Bytes block = tzra::EthernetPartitions();
  const char* mfw = nullptr;
  bool preventFcoe = false;
  bool partition = true;
  bool sriov = false;
  bool vlan = false;
  tzra::VlanTable table;
  std::vector<std::vector<unsigned long>> vfs;
  std::uint32_t prevented[2] = {};
  int offload[2][2] = {{-1, -1}, {-1, -1}};  // -1: as the builder lays it
  bool features = false;
  for (int i = 2; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--no-partition" || option == "--sriov" || option == "--vlan") {
      partition = partition && option != "--no-partition";
      sriov = sriov || option == "--sriov";
      vlan = vlan || option == "--vlan";
      --i;
      continue;
    }
    if (option == "--vlan-pool" && i + 1 < argc && std::strchr(argv[i + 1], '=') != nullptr) {
      const unsigned long function = std::strtoul(argv[i + 1], nullptr, 10);
      if (function >= 8 || !SetVlanPool(table, function, std::strchr(argv[i + 1], '=') + 1)) return Usage();
      vlan = true;
      continue;
    }
    if (std::strcmp(argv[i], "--mfw") == 0 && i + 1 < argc) {
      mfw = argv[i + 1];
      continue;
    }
    if (std::strcmp(argv[i], "--prevent-fcoe") == 0) {
      preventFcoe = true;
      --i;
      continue;
    }
    std::vector<unsigned long> n;
    if (i + 1 >= argc || !Numbers(argv[i + 1], n)) return Usage();
    if (option == "--vlan-modes" && n.size() == 4) {
      for (int k = 0; k < 4; ++k) table.Mode(k, static_cast<std::uint8_t>(n[k]));
      vlan = true;
    } else if (option == "--vlan-function" && n.size() == 3 && n[0] < 8) {
      table.Function(static_cast<int>(n[0]), static_cast<std::uint16_t>(n[1]), static_cast<std::uint8_t>(n[2]));
      vlan = true;
    } else if (std::strcmp(argv[i], "--function") == 0 && (n.size() == 4 || n.size() == 5) && n[0] < 8) {
      PutBe32(block, FunctionWord(n[0]), static_cast<std::uint32_t>((n[3] & 0xFFFF) << 16 | (n[2] & 0xFF) << 8 | (n[1] & 0xFF)));
      if (n.size() == 5) PutBe32(block, FunctionWord(n[0]) + 44, static_cast<std::uint32_t>(n[4]));
    } else if (std::strcmp(argv[i], "--port") == 0 && n.size() == 3 && n[0] < 2 && n[1] < 2) {
      PutBe32(block, PortWord(n[0], n[1]), static_cast<std::uint32_t>(n[2]));
    } else if (std::strcmp(argv[i], "--vfs") == 0 && n.size() == 3 && n[0] < 2 && n[1] < 2 && n[2] < 256) {
      vfs.push_back(n);
    } else if (option == "--prevent" && n.size() == 2 && n[0] < 2 && n[1] < 4) {
      prevented[n[0]] |= static_cast<std::uint32_t>(n[1]);
      features = true;
    } else if (option == "--offload" && n.size() == 3 && n[0] < 2 && n[1] < 2 && n[2] < 4) {
      offload[n[0]][n[1]] = static_cast<int>(n[2]);
      features = true;
    } else {
      return Usage();
    }
  }
  tzra::Builder b(kSize, true);
  for (int path = 0; path < 2; ++path) {
    for (int port = 0; port < 2; ++port) {
      b.PortMac(path, port, {0x00, 0x0e, 0x1e, 0x44, static_cast<std::uint8_t>(path), static_cast<std::uint8_t>(port)});
    }
  }
  if (partition) b.Image(tzra::kNicPartitionType, kBlockAt, block);
  if (vlan) b.Image(tzra::kVlanTableType, kVlanTableAt, table.Build());
  if (mfw != nullptr) b.ExtendedDirectory(kExtendedAt).ExtendedImage(kMfw2Type, kMfwAt, tzra::TextImage(mfw));
  std::vector<std::uint8_t> image = b.Build();
  if (mode != 0 || preventFcoe) {
    for (std::size_t feature : tzra::kFeature) {
      std::uint32_t word = GetBe32(image, feature);
      if (mode != 0) word = (word & ~kModeMask) | mode;
      if (preventFcoe) word |= kFcoePrevented;
      PutBe32(image, feature, word);
    }
  }
  for (int path = 0; path < 2 && features; ++path) {
    const std::size_t shared = tzra::kFeature[path];
    const std::uint32_t bars = ((prevented[path] & 1) != 0 ? kFcoePrevented : 0) | (prevented[path] >> 1) << kIscsiPreventedBit;
    PutBe32(image, shared, GetBe32(image, shared) | bars);
    for (int port = 0; port < 2; ++port) {
      if (offload[path][port] < 0) continue;
      const std::size_t word = shared + 4 + kPortFeatureBytes * port;
      const auto bits = static_cast<std::uint32_t>(offload[path][port]) << kOffloadShift;
      PutBe32(image, word, (GetBe32(image, word) & ~(3u << kOffloadShift)) | bits);
    }
  }
  for (int path = 0; sriov && path < 2; ++path) {
    const std::size_t word = tzra::kManufacturing[path] + kSriovWord;
    PutBe32(image, word, GetBe32(image, word) | kSriovBit);
  }
  for (const std::vector<unsigned long>& n : vfs) {
    const std::size_t word = tzra::kManufacturing[n[0]] + kVfCountWord + tzra::kPortStride * n[1];
    PutBe32(image, word, (GetBe32(image, word) & ~0xFFu) | static_cast<std::uint32_t>(n[2]));
  }
  if (mode != 0 || preventFcoe || sriov || features || !vfs.empty()) tzra::Seal(image, true);
  std::printf("%s\n", ImageJson(image).c_str());
  return 0;
}
