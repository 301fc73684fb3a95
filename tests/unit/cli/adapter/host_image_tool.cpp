// adapter-host-image KIND: an NVRAM image of the earlier families as the description's image
// object, or a firmware bundle's bytes (tests/hosts/adapters/make-host, examples/demo-host/make-host).
// Kinds:
//   gigabit      boot code "bc 7.2.1", both VPD images (a keyword in both, "YB" of three bytes)
//   ten-gig      both VPD images (likewise, an empty "YB"), no boot code
//   ten-gig-ext  an extended VPD image in the extended directory, the VPD block as ten-gig
//   ten-gig-none a VPD block whose images do not begin with the identifier tag
//   gigabit-full one VPD image of a product and its serial number, boot code, a second boot
//                code, the boot agent and the iSCSI boot image, the MACs 00:0e:1e:01:20:0P of
//                both ports
//   ten-gig-full the same for the 10G family (boot agent chain of PXE and UEFI images, L2
//                firmware) with the MACs 00:0e:1e:01:10:0P of both paths, a partition block
//                of four Ethernet functions per port and a VLAN table
//   bundle       a bundle of a boot agent and an L2T image for the 10G boards 0x168a/0x0201
//   bundle-gigabit  a bundle of a boot agent, an L2T and a WYC image for the gigabit boards
//                0x1639/0x0301
//   bundle-current  a bundle of a boot agent and a WYC image for the current-family boards
//                0x8070/0x0101, or for the boards DEVICE/SUBSYSTEM, each image BYTES long
//                when given (bundle-current DEVICE SUBSYSTEM [BYTES])
//   (gigabit-full and ten-gig-full take the product name, part and serial number: KIND NAME PN SN)
// gigabit-full takes this option after the serial number:
//   --port-word P,W=VALUE              word W of port P's boot-agent block (port 0 at 0x214,
//                                      every other port at 0x288)
// ten-gig-full takes these options after the serial number:
//   --port-word PATH,P,W=VALUE         word W of port block P of path PATH's feature block (the
//                                      boot agent's words 0, 2 and 4)
//   --multi-function                   NIC partitioning (NPAR 1.0) on both paths
//   --partition I=FLAGS,MIN,MAX[,VFS]  partition function I's flags (bit 0 enabled, 1 Ethernet,
//                                      2 iSCSI, 3 FCoE), relative and maximum bandwidth, and its
//                                      virtual functions
//   --fcoe-boot P=FLAGS,DELAY,RETRIES,DISCOVERY
//                                      port P's FCoE boot block: its general flags (bit 2 boot to
//                                      target, 3 target as first disk, 4 HBA boot mode, 9 one time
//                                      disabled), link-up delay, LUN busy retries and fabric
//                                      discovery timeout
//   --fcoe-target P,T=FLAGS,WWN,LUN    boot target T of port P's block (FLAGS bit 0 connect; the
//                                      port WWN as 16 hexadecimal digits)
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../fcoe_boot/fcoe_boot_block.h"
#include "sim/images/nvram_image.h"
#include "sim/images/yzb_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Keyword = std::pair<std::string, Bytes>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

void Resource(Bytes& out, std::uint8_t tag, const Bytes& data) {
  out.push_back(tag);
  out.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  out.insert(out.end(), data.begin(), data.end());
}

// A PCI VPD image of `size` bytes: the identifier string, a read-only section ending in "RV" and
// the end tag.
Bytes VpdImage(const std::string& name, const std::vector<Keyword>& keywords, std::size_t size) {
  Bytes out;
  Resource(out, 0x82, Text(name));
  Bytes section;
  for (const auto& [key, data] : keywords) {
    section.insert(section.end(), key.begin(), key.end());
    section.push_back(static_cast<std::uint8_t>(data.size()));
    section.insert(section.end(), data.begin(), data.end());
  }
  section.insert(section.end(), {'R', 'V', 1, 0});
  Resource(out, 0x90, section);
  out.push_back(0x78);
  out.resize(size, 0);
  return out;
}

Bytes TwoImages(const char* family, const Bytes& yb) {
  Bytes block = VpdImage(std::string(family) + " adapter",
                         {{"PN", Text("PN-FIRST")}, {"SN", Text("SN-0001")}, {"V0", Text("v0 text")}, {"YB", yb}}, 128);
  const Bytes second = VpdImage("second image", {{"PN", Text("PN-SECOND")}, {"EC", Text("A1")}}, 128);
  block.insert(block.end(), second.begin(), second.end());
  return block;
}

// Each 32-bit word byte-reversed, as the earlier families keep VPD bytes in NVRAM.
Bytes WordsReversed(Bytes bytes) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  return bytes;
}

// An image whose version text (twelve bytes at 16) is `text`, as the gigabit family's images
// carry it.
Bytes Versioned(const std::string& text) {
  Bytes out(32, 0);
  for (std::size_t i = 0; i < text.size() && i < 12; ++i) out[16 + i] = static_cast<std::uint8_t>(text[i]);
  return out;
}

// One product's VPD image: its name, part number, engineering change and serial number.
Bytes ProductVpd(const std::string& name, const std::string& part, const std::string& serial) {
  return VpdImage(name, {{"PN", Text(part)}, {"EC", Text("A2")}, {"SN", Text(serial)}}, 128);
}

constexpr std::uint16_t Revision(int major, int minor, int build) {
  return static_cast<std::uint16_t>(major << 12 | minor << 8 | build);
}

// The 10G family's iSCSI boot image: a text its second word points at, stored word-reversed.
Bytes PointedText(const std::string& text) {
  constexpr std::uint32_t kPointer = 0x40;
  Bytes image(128, 0);
  skelder::sim::images::PutBe32(image, 4, kPointer);
  Bytes t(52, 0);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 51)), t.begin());
  t = WordsReversed(t);
  std::copy(t.begin(), t.end(), image.begin() + kPointer);
  return image;
}

// Words of a port block: {path, port, word} and its value.
using PortWords = std::map<std::array<unsigned long long, 3>, std::uint32_t>;

// What the ten-gig-full options ask for.
struct TenGigOptions {
  bool multi_function = false;
  PortWords port_words;
  std::map<unsigned long, std::uint32_t> partitions;  // function: its partition word
  std::map<unsigned long, std::uint32_t> vfs;         // function: its virtual functions
  std::map<unsigned long, Bytes> fcoe_blocks;          // port: its host-order FCoE boot block
};

// "1,2=3,4": the numbers of a word; a piece of 16 digits at `hex_at` is read as hexadecimal.
bool Numbers(const char* text, std::vector<unsigned long long>& out, std::size_t hex_at = ~std::size_t{0}) {
  std::string copy(text);
  for (char* piece = std::strtok(copy.data(), "=,"); piece != nullptr; piece = std::strtok(nullptr, "=,")) {
    char* end = nullptr;
    out.push_back(std::strtoull(piece, &end, out.size() == hex_at ? 16 : 0));
    if (end == piece || *end != '\0') return false;
  }
  return true;
}

// The board of a current-family bundle and the length of each image (0: the usual lengths).
struct CurrentBundle {
  std::uint16_t device = 0x8070;
  std::uint16_t subsystem = 0x0101;
  std::uint32_t bytes = 0;
};

// [DEVICE SUBSYSTEM [BYTES]]: PCI identifiers ("0x1640", or decimal), a length of 64 bytes to 64 MiB.
bool ParseCurrentBundle(int argc, char** argv, CurrentBundle& b) {
  if (argc == 0) return true;
  if (argc != 2 && argc != 3) return false;
  std::uint64_t n[3] = {};
  for (int i = 0; i < argc; ++i) {
    char* end = nullptr;
    n[i] = std::strtoull(argv[i], &end, 0);
    if (end == argv[i] || *end != '\0') return false;
  }
  if (n[0] > 0xFFFF || n[1] > 0xFFFF || (argc == 3 && (n[2] < 64 || n[2] > (64u << 20)))) return false;
  b.device = static_cast<std::uint16_t>(n[0]);
  b.subsystem = static_cast<std::uint16_t>(n[1]);
  b.bytes = static_cast<std::uint32_t>(n[2]);
  return true;
}

bool ParseTenGigOptions(int argc, char** argv, TenGigOptions& o) {
  namespace block = skelder::testing::fcoe_boot;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--multi-function") {
      o.multi_function = true;
      continue;
    }
    std::vector<unsigned long long> n;
    const bool target = option == "--fcoe-target";
    if (i + 1 >= argc || !Numbers(argv[++i], n, target ? 3 : ~std::size_t{0})) return false;
    if (option == "--partition" && (n.size() == 4 || n.size() == 5) && n[0] < 8) {
      o.partitions[n[0]] = static_cast<std::uint32_t>((n[3] & 0xFFFF) << 16 | (n[2] & 0xFF) << 8 | (n[1] & 0xFF));
      if (n.size() == 5) o.vfs[n[0]] = static_cast<std::uint32_t>(n[4]);
    } else if (option == "--fcoe-boot" && n.size() == 5 && n[0] < 2) {
      Bytes& b = o.fcoe_blocks.try_emplace(n[0], block::kBlockSize, 0).first->second;
      block::SetGeneral(b, static_cast<std::uint32_t>(n[1]), static_cast<std::uint8_t>(n[2]),
                        static_cast<std::uint8_t>(n[3]), static_cast<std::uint8_t>(n[4]));
    } else if (option == "--port-word" && n.size() == 4 && n[0] < 2 && n[1] < 2 && n[2] < 29) {
      o.port_words[{n[0], n[1], n[2]}] = static_cast<std::uint32_t>(n[3]);
    } else if (target && n.size() == 5 && n[0] < 2 && n[1] < 8) {
      std::array<std::uint8_t, 8> wwn{};
      for (int k = 0; k < 8; ++k) wwn[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n[3] >> (56 - 8 * k));
      Bytes& b = o.fcoe_blocks.try_emplace(n[0], block::kBlockSize, 0).first->second;
      block::SetTarget(b, static_cast<int>(n[1]), static_cast<std::uint16_t>(n[2]), wwn, static_cast<std::uint16_t>(n[4]));
    } else {
      return false;
    }
  }
  return true;
}

// The gigabit-full options: --port-word P,W=VALUE.
bool ParseGigabitOptions(int argc, char** argv, PortWords& words) {
  for (int i = 0; i + 1 < argc; i += 2) {
    std::vector<unsigned long long> n;
    if (std::string(argv[i]) != "--port-word" || !Numbers(argv[i + 1], n) || n.size() != 3 || n[0] > 1 || n[1] >= 29) {
      return false;
    }
    words[{0, n[0], n[1]}] = static_cast<std::uint32_t>(n[2]);
  }
  return argc % 2 == 0;
}

Bytes GigabitFull(const std::string& name, const std::string& part, const std::string& serial, const PortWords& words) {
  namespace kwad = skelder::sim::images::kwad;
  kwad::Builder b(0x2000);
  b.BootCode(8, 0x1000).Put(0x1000, Versioned("bc 5.2.3"));
  b.Image(kwad::kBc2, 0x1100, Versioned("bc2 5.2.3"));
  b.Image(kwad::kZot, 0x1200, Versioned("ZOT 2.1.4"));
  b.Image(kwad::kIscsiB, 0x1300, Versioned("iSCSI 9.2.1"));
  for (int port = 0; port < 2; ++port) {
    b.PortMac(port, {0x00, 0x0e, 0x1e, 0x01, 0x20, static_cast<std::uint8_t>(port)});
  }
  for (const auto& [at, value] : words) b.PortWord(static_cast<int>(at[1]), at[2], value);
  return b.Vpd(WordsReversed(ProductVpd(name, part, serial))).Build();
}

Bytes TenGigFull(const std::string& name, const std::string& part, const std::string& serial,
                 const TenGigOptions& options) {
  namespace images = skelder::sim::images;
  namespace tzra = images::tzra;
  namespace block = skelder::testing::fcoe_boot;
  constexpr std::uint32_t kL2t = 0x70000000;
  constexpr std::uint32_t kZot = 0x10000000;
  constexpr std::uint32_t kIscsiBoot = 0xD0000000;
  constexpr std::uint32_t kPartitionAt = 0x2800;
  constexpr std::uint32_t kFcoeBootAt = 0x4400;  // after the VLAN table
  constexpr std::uint32_t kModeNpar10 = 0x300;   // the mode bits (8 to 10) of a path's feature word
  tzra::Builder b(0x20000);
  b.Vpd(ProductVpd(name, part, serial));
  b.BootCode(0x2000, tzra::TextImage("bc 7.13.4"));
  const images::RomImage roms[] = {
      {.code_type = 0, .revision = Revision(7, 13, 4), .structure_revision = 3},
      {.code_type = 3, .revision = Revision(3, 1, 2), .machine = 0x8664, .last = true},
  };
  b.Image(kZot, 0x2100, tzra::RomChain(roms));
  b.Image(kIscsiBoot, 0x2600, PointedText("iSCSI 7.13.4"));
  const std::uint32_t l2t[] = {0x00040d07, 1};
  b.Image(kL2t, 0x2700, tzra::WordImage(l2t));
  Bytes partitions = tzra::EthernetPartitions();
  // Function i's configuration word at 52 + 48 i, its virtual functions 44 bytes further on.
  for (const auto& [function, word] : options.partitions) images::PutBe32(partitions, 52 + 48 * function, word);
  for (const auto& [function, count] : options.vfs) images::PutBe32(partitions, 96 + 48 * function, count);
  b.Image(tzra::kNicPartitionType, kPartitionAt, partitions);
  for (const auto& [port, host_block] : options.fcoe_blocks) {
    b.Image(block::kBlockTypes[port], kFcoeBootAt + 0x400 * static_cast<std::uint32_t>(port),
            block::NvramForm(host_block));
  }
  if (options.multi_function) {
    for (std::size_t feature : tzra::kFeature) b.Word(feature, kModeNpar10);
  }
  // A feature block: the shared word, then the two 116-byte port blocks.
  for (const auto& [at, value] : options.port_words) b.Word(tzra::kFeature[at[0]] + 4 + 116 * at[1] + 4 * at[2], value);
  // Port 0 filters function 0's id and pool, port 1 runs QinQ on function 1's id.
  b.Image(tzra::kVlanTableType, 0x3000,
          tzra::VlanTable().Mode(0, 1).Mode(1, 2).Function(0, 100, 3).Pool(0, 200, 209).Pool(0, 300, 300)
              .Function(1, 20, 5).Build());
  for (int path = 0; path < 2; ++path) {
    for (int port = 0; port < 2; ++port) {
      b.PortMac(path, port, {0x00, 0x0e, 0x1e, 0x01, 0x10, static_cast<std::uint8_t>(port)});
    }
  }
  return b.Build();
}

}  // namespace

int main(int argc, char** argv) {
  namespace images = skelder::sim::images;
  const std::string kind = argc > 1 ? argv[1] : "";
  Bytes image;
  if (kind == "gigabit") {
    const Bytes vpd = WordsReversed(TwoImages("gigabit", {0x01, 0xA0, 0xFF}));
    image = images::kwad::Builder(0x2000).BootCode(8, 0x1000).Put(0x1000, Versioned("bc 7.2.1")).Vpd(vpd).Build();
  } else if (kind == "ten-gig" || kind == "ten-gig-ext" || kind == "ten-gig-none") {
    images::tzra::Builder b(0x20000);
    if (kind == "ten-gig-none") {
      b.Vpd(Bytes(256, 0x5A));
    } else {
      b.Vpd(TwoImages("10G", {}));
    }
    if (kind == "ten-gig-ext") {
      Bytes ext = {0, 0, 0, 1};  // the image's version word
      const Bytes vpd = WordsReversed(VpdImage("extended", {{"PN", Text("PN-EXT")}, {"YB", {0x10, 0x20}}}, 64));
      ext.insert(ext.end(), vpd.begin(), vpd.end());
      b.ExtendedDirectory(0x8000).ExtendedImage(0xA0000001, 0x9000, ext);
    }
    image = b.Build();
  } else if (PortWords words; kind == "gigabit-full" && argc >= 5 && ParseGigabitOptions(argc - 5, argv + 5, words)) {
    image = GigabitFull(argv[2], argv[3], argv[4], words);
  } else if (TenGigOptions options; kind == "ten-gig-full" && argc >= 5 && ParseTenGigOptions(argc - 5, argv + 5, options)) {
    image = TenGigFull(argv[2], argv[3], argv[4], options);
  } else if (kind == "bundle") {
    namespace yzb = images::yzb;
    Bytes zot(512);
    for (std::size_t i = 0; i < zot.size(); ++i) zot[i] = static_cast<std::uint8_t>(i * 5 + 1);
    const Bytes bundle = yzb::Writer()
                             .Component(yzb::kZot, zot)
                             .Component(yzb::kL2t, Bytes(96, 0x3C))
                             .Device({0x1d7a, 0x168a, 0x1d7a, 0x0201}, 0x3)
                             .Build();
    return std::fwrite(bundle.data(), 1, bundle.size(), stdout) == bundle.size() ? 0 : 1;
  } else if (CurrentBundle board;
             kind == "bundle-gigabit" || (kind == "bundle-current" && ParseCurrentBundle(argc - 2, argv + 2, board))) {
    // A boot agent, an L2 firmware (the gigabit family's) and a WYC image, each with a version text.
    namespace yzb = images::yzb;
    const bool gigabit = kind == "bundle-gigabit";
    Bytes zot = Versioned(gigabit ? "ZOT 2.2.0" : "ZOT 8.4.0");
    zot.resize(board.bytes != 0 ? board.bytes : 256, 0x5A);
    Bytes wyc = Versioned(gigabit ? "WYC 1.0.2" : "WYC 8.4.1");
    wyc.resize(board.bytes != 0 ? board.bytes : 192, 0xA5);
    yzb::Writer w;
    w.Component(yzb::kZot, zot);
    if (gigabit) w.Component(yzb::kL2t, Bytes(128, 0x4B));
    w.Component(yzb::kWyc, wyc);
    w.Device(gigabit ? yzb::DeviceIds{0x1d7a, 0x1639, 0x1d7a, 0x0301} : yzb::DeviceIds{0x1c5b, board.device, 0x1c5b, board.subsystem},
             gigabit ? 0x7 : 0x3);
    const Bytes bundle = w.Build();
    return std::fwrite(bundle.data(), 1, bundle.size(), stdout) == bundle.size() ? 0 : 1;
  } else {
    std::fprintf(stderr, "usage: adapter-host-image gigabit|ten-gig|ten-gig-ext|ten-gig-none|bundle|bundle-gigabit|bundle-current\n"
                 "       adapter-host-image bundle-current DEVICE SUBSYSTEM [BYTES]\n"
                 "       adapter-host-image gigabit-full NAME PN SN [--port-word P,W=VALUE]...\n"
                 "       adapter-host-image ten-gig-full NAME PN SN [--multi-function] [--partition I=FLAGS,MIN,MAX[,VFS]]...\n"
                 "                          [--fcoe-boot P=FLAGS,DELAY,RETRIES,DISCOVERY]... [--fcoe-target P,T=FLAGS,WWN,LUN]...\n"
                 "                          [--port-word PATH,P,W=VALUE]...\n");
    return 2;
  }
  std::printf("%s\n", images::ImageJson(image).c_str());
  return 0;
}
