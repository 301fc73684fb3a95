// The simulated 10G adapter: register answers by function and path, the shared memory and second
// region laid out from the description, the node driver's NVRAM write rule and PHY commands, and
// the 10G NVRAM image builder.

#include <linux/ethtool.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node_requests.h"
#include "sim/images/nvram_image.h"
#include "sim/journal.h"
#include "sim/state.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

namespace images = sim::images;
namespace tzra = sim::images::tzra;

// Describes a 10G adapter in JSON, reads and writes it through the driver's node as a tool would,
// and compares the answers with what the description and the function number lead to. UseChip
// installs a host with one port per function, and Read fetches one register through the interface
// of a function, so the same address can be asked from different functions. Other tests load
// faulty descriptions for their error text, send EEPROM writes and look at the stored image, or
// build an NVRAM image in memory and check its checksums.
class TenGigChipModelTest : public SimHostTest {
 protected:
  // An adapter of `device` with functions 0 to count - 1 on their own ports.
  void UseChip(const std::string& device, int count, const std::string& ten_gig) {
    std::string ports;
    for (int f = 0; f < count; ++f) {
      // Function 1 gets a 1 Gb/s link and the others 10 Gb/s, so link words can be told apart. The
      // function number is the last digit of the MAC address, which holds for counts up to 10.
      ports += (f > 0 ? ", " : "") + std::string(R"({"link": {"speed": )") + (f == 1 ? "1000" : "10000") +
               R"(}, "functions": [{"function": )" + std::to_string(f) + R"(, "interface": "vmnic)" +
               std::to_string(f) + R"(", "mac": "00:0e:1e:c2:00:0)" + std::to_string(f) + R"("}]})";
    }
    UseHost(R"({"adapters": [{"name": "chip", "family": "10g", "pci": {"vendor": "0x1d7a", "device": ")" + device +
            R"(", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"}, "location": {"bus": 9}, "10g": )" + ten_gig +
            R"(, "ports": [)" + ports + "]}]}");
  }
  static std::uint32_t Read(const char* name, std::uint32_t address) {
    std::uint32_t v = 0;
    EXPECT_EQ(ReadNodeRegister(name, address, &v), 0) << name << " " << std::hex << address;
    return v;
  }
};

// 0x450000 answers the path in bit 16 and the pf_id in the low bits. Function 3 of 0x1662 has path
// 3 & 1 = 1 and pf_id 3 >> 1 = 1, which gives 0x10001. 0xA2B4 answers the base of the function's
// own path, by default 0x100000 for path 0 and 0x8000 more for path 1.
TEST_F(TenGigChipModelTest, IdentityAndSharedMemoryBaseByFunctionAndPath) {
  struct Case {
    const char* device;
    std::uint32_t identity[4];
    std::uint32_t base[4];
  } cases[] = {
      // Jvb: path = function & 1, pf_id = function >> 1.
      {"0x1662", {0x0, 0x10000, 0x1, 0x10001}, {0x100000, 0x108000, 0x100000, 0x108000}},
      // Jvah: one path, pf_id = function & 1.
      {"0x1650", {0, 1, 0, 1}, {0x100000, 0x100000, 0x100000, 0x100000}},
  };
  for (const Case& c : cases) {
    UseChip(c.device, 4, "{}");
    for (int f = 0; f < 4; ++f) {
      const std::string name = "vmnic" + std::to_string(f);
      EXPECT_EQ(Read(name.c_str(), 0x450000), c.identity[f]) << c.device << " " << f;
      EXPECT_EQ(Read(name.c_str(), 0xA2B4), c.base[f]) << c.device << " " << f;
    }
  }
  // Described bases and second regions.
  UseChip("0x168a", 2, R"({"paths": [{"shmem": "0x200000", "region2": "0x280000"}, {"shmem": "0x300000"}]})");
  EXPECT_EQ(Read("vmnic0", 0xA2B4), 0x200000u);
  EXPECT_EQ(Read("vmnic1", 0xA2B4), 0x300000u);
  // 0xA460 holds the second region of path 0 and 0xA464 that of path 1, whichever function asks.
  // Path 1 describes none, so the latter reads 0.
  EXPECT_EQ(Read("vmnic1", 0xA460), 0x280000u) << "every function reads both registers";
  EXPECT_EQ(Read("vmnic0", 0xA464), 0u);
}

// Addresses are a path's base plus the word's offset: 0x108354 is word 0x354 of path 1 at
// 0x108000. Words that are not described read as a default or 0.
TEST_F(TenGigChipModelTest, SharedMemoryWordsAndDefaults) {
  sim::Journal().Enable(true);
  UseChip("0x1662", 2, R"({"paths": [{"words": {"0x190": "0x12"}, "region2": "0x180000",
                                      "region2_words": {"0x0": 200, "0x10": "0x190000"}},
                                     {"words": {"0x354": "0x300"}}]})");
  // Drops what was recorded while the host was set up, so the check for unlisted registers covers
  // only the reads that follow.
  sim::Journal().Clear();
  EXPECT_EQ(Read("vmnic0", 0x100190), 0x12u);
  EXPECT_EQ(Read("vmnic0", 0x100354), 0x100u) << "single function unless described";
  EXPECT_EQ(Read("vmnic1", 0x108354), 0x300u);
  EXPECT_EQ(Read("vmnic0", 0x100664), 0x15u) << "the port's link: up, 10 Gb/s";
  EXPECT_EQ(Read("vmnic1", 0x108664), 0x0Fu) << "up, 1 Gb/s full duplex";
  // vmnic1 reads 0x0F at this very address, so the answer depends on the function that asks.
  EXPECT_EQ(Read("vmnic0", 0x108664), 0u) << "another function's mailbox";
  // The last word of the shared memory, which is 0x1000 bytes long; 0x101000, read further down,
  // is the first address behind it.
  EXPECT_EQ(Read("vmnic0", 0x100FFC), 0u);
  EXPECT_EQ(Read("vmnic0", 0x180000), 200u);
  EXPECT_EQ(Read("vmnic0", 0x180010), 0x190000u);
  EXPECT_EQ(Read("vmnic0", 0x180020), 0u);
  EXPECT_TRUE(sim::Journal().UnlistedRegisters().empty()) << "the shared memory is laid out";
  // A lasting write takes the place of the layout.
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x100354, 0x500), 0);
  // Written through vmnic0 and read through vmnic1: a stored word replaces the default 0x100 for
  // both functions.
  EXPECT_EQ(Read("vmnic1", 0x100354), 0x500u);
  EXPECT_EQ(Read("vmnic0", 0x101000), 0u);
  EXPECT_EQ(sim::Journal().UnlistedRegisters().size(), 1u) << "beyond the shared memory";
  sim::Journal().Enable(false);
}

// Each description has one mistake, and the load must fail with a text that names it. The limits
// are visible in the values: 0x1000 is just past the shared memory, 0x2 is not on a 4-byte
// boundary, and 32 is one more than the highest MDIO port address, 31.
TEST_F(TenGigChipModelTest, DescriptionsOfPathsAndPhysAreChecked) {
  struct Case {
    const char* ten_gig;
    const char* says;
  } cases[] = {
      {R"({"paths": [{}, {}, {}]})", "more than two paths"},
      {R"({"paths": [{"words": {"0x1000": 1}}]})", "not a word inside"},
      {R"({"paths": [{"words": {"0x2": 1}}]})", "not a word inside"},
      {R"({"paths": [{"region2_words": {"0x4": 1}}]})", "needs a \"region2\""},
      {R"({"paths": [{"region2": "0x1000", "region2_words": {"0x22c": 1}}]})", "not a word inside"},
      {R"({"paths": [{"size": 1}]})", "size"},
      {R"({"ext_phys": [{"address": 32, "kind": "pzya"}]})", "MDIO port address"},
      {R"({"ext_phys": [{"address": 1, "kind": "pzya"}, {"address": 1, "kind": "pzyb"}]})", "described before"},
      {R"({"ext_phys": [{"address": 1, "kind": "pzyc"}]})", "none of"},
      {R"({"ext_phys": [{"address": 1, "kind": "pzya", "fails": "bad_crc"}]})", "not a failure of this kind"},
      {R"({"ext_phys": [{"address": 1, "kind": "pzyb", "fails": "tired"}]})", "no failure"},
  };
  for (const Case& c : cases) {
    const std::string root = MakeScratchDir();
    WriteFile(root + "/sim/host.json", TenGigNodeHost(c.ten_gig));
    sim::LoadResult loaded = sim::LoadHost(root);
    EXPECT_FALSE(loaded.host) << c.ten_gig;
    EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
  }
}

// An ETHTOOL_SEEPROM of `bytes` with `magic` at `offset` on vmnic0's node: 0 or -errno.
int WriteEeprom(std::uint32_t magic, std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  // The kernel's record is the fixed struct with the data right behind it, so one buffer holds
  // both. len counts the data alone.
  std::vector<std::uint8_t> record(sizeof(ethtool_eeprom) + bytes.size());
  auto* e = reinterpret_cast<ethtool_eeprom*>(record.data());
  e->cmd = ETHTOOL_SEEPROM;
  e->magic = magic;
  e->offset = offset;
  e->len = static_cast<std::uint32_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), record.begin() + sizeof(ethtool_eeprom));
  int fd = platform::Open(NodePath("vmnic0").c_str(), O_RDWR);
  // errno is read before the close, which could change it.
  int rc = Ethtool(fd, "vmnic0", record.data()) == 0 ? 0 : -errno;
  platform::Close(fd);
  return rc;
}

// The magic number decides what a write does: 0x669955AA stores, the three in the loop are
// accepted as PHY commands, and any other gives EINVAL. Ten bytes hold two whole words, turned
// round as 4 3 2 1 and 8 7 6 5, and a rest of two bytes that keeps its order. The image is read
// through a store of the test's own, past the driver.
TEST_F(TenGigChipModelTest, TheNodeStoresEachWholeWordReversedAndTakesPhyCommands) {
  UseHost(TenGigNodeHost(R"({"nvram": {"size": 4096, "fill": 0}})"));
  sim::StateStore state(root_);
  std::vector<std::uint8_t> back(10);
  ASSERT_EQ(WriteEeprom(0x669955AA, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0);
  ASSERT_TRUE(state.ReadImage("hoxx", "nvram.bin", 16, back));
  EXPECT_EQ(back, (std::vector<std::uint8_t>{4, 3, 2, 1, 8, 7, 6, 5, 9, 10})) << "a part word as given";
  for (std::uint32_t magic : {0x50485950u, 0x50485952u, 0x53985943u}) {
    EXPECT_EQ(WriteEeprom(magic, 0, {0, 0, 0, 0}), 0) << std::hex << magic;
  }
  std::vector<std::uint8_t> head(4);
  ASSERT_TRUE(state.ReadImage("hoxx", "nvram.bin", 0, head));
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0, 0, 0, 0})) << "PHY commands are never stored";
  EXPECT_EQ(WriteEeprom(0x12345678, 0, {1, 1, 1, 1}), -EINVAL);
  ASSERT_TRUE(state.ReadImage("hoxx", "nvram.bin", 0, head));
  EXPECT_EQ(head[0], 0);
}

// Lays out two plain images and one extended image, then reads the directory fields back as
// big-endian words.
TEST(TenGigImageBuilder, EveryRegionSealedAndTheExtendedDirectoryCounted) {
  const std::vector<std::uint8_t> code = {1, 2, 3, 4, 5, 6, 7, 8};
  tzra::Builder b(0x4000);
  b.BootCode(0x1000, code).Image(0x70000000, 0x1100, code).ExtendedDirectory(0x1200);
  b.ExtendedImage(0xA0000001, 0x1600, std::vector<std::uint8_t>(10, 7));
  b.PortMac(1, 1, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  const images::Bytes image = b.Build();
  EXPECT_TRUE(tzra::BrokenCrcs(image).empty());
  // 8 bytes of code are 2 words.
  EXPECT_EQ(images::GetBe32(image, 0x08), 2u) << "boot code length in words";
  EXPECT_EQ(images::GetBe32(image, 0x0C), 0x1000u);
  EXPECT_EQ(images::GetBe32(image, 0x14 + 4), tzra::Attribute(0x70000000, 8));
  EXPECT_EQ(images::GetBe32(image, 0xCC), 0xE100030Cu);
  ASSERT_EQ(tzra::ExtendedDirectoryAt(image), 0x1200u);
  EXPECT_EQ(images::GetBe32(image, 0x1200), 1u);
  EXPECT_EQ(images::GetBe32(image, 0x1204), 12u) << "lengths rounded to words";
  // The attribute joins the type 0xA0000001, processor 1 as 0x01000000 and the length: ten bytes
  // rounded up to 12 = 0x0C, together 0xA100000D.
  EXPECT_EQ(images::GetBe32(image, 0x1200 + 8 + 4), 0xA100000Du) << "type, processor 1, 12 bytes";
  EXPECT_EQ(image[0x824 + 400 + 2], 0xAA);
  images::Bytes damaged = image;
  // One flipped bit in each of two regions: 0x1210 lies in the extended directory at 0x1200, 0x800
  // in the first manufacturing region. Just these two must be reported, in this order, and the
  // images' own checksums still hold.
  damaged[0x1210] ^= 1;
  damaged[0x800] ^= 1;
  EXPECT_EQ(tzra::BrokenCrcs(damaged), (std::vector<std::string>{"extended directory", "manufacturing 1"}));
  // The false is given to the builder and to the check alike, and an image with nothing added has
  // no broken checksum.
  EXPECT_EQ(tzra::BrokenCrcs(tzra::Builder(0x2000, false).Build(), false), std::vector<std::string>{});
  // This builder was given no extended directory, and adding the extended image throws.
  EXPECT_THROW(tzra::Builder().ExtendedImage(0x10000001, 0x2000, code), std::logic_error);
}

}  // namespace
}  // namespace skelder::testing
