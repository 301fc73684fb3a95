// The 10G NVRAM: the access dispatch and its word order, the image lookup with its checks, the
// region copy of a sectioned image, the room search and the programming of the extended
// directory's VPD image.

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"

namespace skelder::testing {
namespace {

class TenGigNvmTest : public TenGigChipTest {
 protected:
  std::vector<std::uint8_t> NvramOf(const TenGigDescription& s) { return Nvram(s.name); }
};

constexpr std::uint32_t kVpd = 0xA0000001;
constexpr std::uint32_t kL2t = 0x70000000;
constexpr std::uint32_t kFebCfg = 0x10000001;
constexpr std::uint32_t kExtAt = 0xC28;  // where the first image of a two-path NVRAM goes

std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + 3 * i);
  return v;
}

// A VPD image in NVRAM order: its version word, then data.
std::vector<std::uint8_t> VpdImage(std::uint32_t version, std::size_t size) {
  std::vector<std::uint8_t> v = Counting(size, 0x40);
  for (int i = 0; i < 4; ++i) v[i] = static_cast<std::uint8_t>(version >> (24 - 8 * i));
  return v;
}

std::vector<std::uint32_t> Words(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint32_t> w((bytes.size() + 3) / 4);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}

TzraDirEntry ExtEntry(const std::vector<std::uint8_t>& nvram, std::uint32_t k) {
  const std::uint32_t at = runtime::Be32(nvram.data() + 0xD0);
  return TzraEntryAt(nvram.data() + at + 8 + 12 * k);
}

bool Holds(const std::vector<std::uint8_t>& nvram, std::uint32_t at, const std::vector<std::uint8_t>& bytes) {
  return at + bytes.size() <= nvram.size() && std::equal(bytes.begin(), bytes.end(), nvram.begin() + at);
}

TEST_F(TenGigNvmTest, AWriteReversesTheWholeWordsOfTheBufferAndTheDriverStoresThemBack) {
  StartTenGig({TwoPort(), Native()});
  for (const char* name : {"vmnic20", "vmnic60"}) {
    AdapterRecord rec = Copy(name);
    std::uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
    sim::Journal().Clear();
    ASSERT_EQ(BTzraWriteEeprom(&rec, 0x4000, buf, sizeof buf), VYKMAPI_OK) << name;
    const std::uint8_t reversed[6] = {4, 3, 2, 1, 5, 6};
    EXPECT_EQ(std::memcmp(buf, reversed, 6), 0) << "the caller's buffer is left reversed";
    std::uint8_t back[8] = {};
    ASSERT_EQ(BTzraReadEeprom(&rec, 0x4000, back, sizeof back), VYKMAPI_OK);
    const std::uint8_t stored[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    EXPECT_EQ(std::memcmp(back, stored, 8), 0) << name;
    if (std::string(name) == "vmnic20") {
      const std::vector<sim::NodeEntry> writes = Requests("ethtool.SEEPROM");
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(writes[0].length, 6u);
      EXPECT_EQ(writes[0].sub, 0x669955AAu);
    }
  }
}

TEST_F(TenGigNvmTest, LookupByTypePrimaryDirectoryFirst) {
  TenGigDescription two = TwoPort();
  tzra::Builder b = TenGigImage();
  b.Image(kL2t, 0x1000, Counting(0x40, 1));
  b.Entry(3, 0, tzra::Attribute(0x80000000, 0), 0x1100);  // an L2C entry of length 0
  b.ExtendedDirectory(0x2000);
  b.ExtendedImage(kL2t, 0x3000, Counting(0x80, 2));
  b.ExtendedImage(kFebCfg, 0x3100, Counting(0x20, 3));
  two.nvram = b.Build();
  StartTenGig({two});
  AdapterRecord rec = Copy("vmnic20");
  struct Case {
    std::uint32_t type, status, offset, length;
  } cases[] = {
      {kL2t, VYKMAPI_OK, 0x1000, 0x40},  // the primary entry wins
      {kFebCfg, VYKMAPI_OK, 0x3100, 0x20},
      {0xE0000000, VYKMAPI_OK, 0x2000, 780},
      {0x80000000, VYKMAPI_NOT_FOUND, 0x77, 0},  // only an empty entry
      {kVpd, VYKMAPI_NOT_FOUND, 0x77, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t offset = 0x77, length = 0x77;
    EXPECT_EQ(GetTzraCfgOffsetLen(&rec, c.type, &offset, &length), c.status) << std::hex << c.type;
    EXPECT_EQ(offset, c.offset) << std::hex << c.type;
    EXPECT_EQ(length, c.length) << std::hex << c.type;
  }
}

TEST_F(TenGigNvmTest, ADamagedHeadIsRefusedBeforeAnyEntryIsRead) {
  struct Case {
    const char* what;
    std::size_t offset;  // a byte spoiled after sealing
    std::uint32_t status;
    std::vector<std::uint64_t> reads;
  } cases[] = {
      {"magic", 1, VYKMAPI_EEPROM_CORRUPTED, {256}},
      {"bootstrap", 0x08, VYKMAPI_EEPROM_CORRUPTED, {256}},
      {"directory", 0x20, VYKMAPI_EEPROM_CORRUPTED, {256}},
      {"carried bytes under the directory CRC", 0xE0, VYKMAPI_EEPROM_CORRUPTED, {256}},
      {"a sound head", 0x400, VYKMAPI_NOT_FOUND, {256, 776}},
  };
  for (const Case& c : cases) {
    TenGigDescription two = TwoPort();
    tzra::Builder b = TenGigImage();
    b.ExtendedDirectory(0x2000).ExtendedImage(kFebCfg, 0x3100, Counting(0x20, 3));
    two.nvram = b.Build();
    two.nvram[c.offset] ^= 0x01;
    StartTenGig({two});
    AdapterRecord rec = Copy("vmnic20");
    std::uint32_t offset = 0, length = 0;
    EXPECT_EQ(GetTzraCfgOffsetLen(&rec, kVpd, &offset, &length), c.status) << c.what;
    std::vector<std::uint64_t> reads;
    for (const sim::NodeEntry& e : Requests("ethtool.GEEPROM")) reads.push_back(e.length);
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

TEST_F(TenGigNvmTest, AnExtendedCountAbove64IsADamagedDirectory) {
  TenGigDescription two = TwoPort();
  tzra::Builder b = TenGigImage();
  b.ExtendedDirectory(0x2000).ExtendedImage(kFebCfg, 0x3100, Counting(0x20, 3)).ExtendedCount(65);
  two.nvram = b.Build();
  StartTenGig({two});
  AdapterRecord rec = Copy("vmnic20");
  std::uint32_t offset = 0, length = 0;
  EXPECT_EQ(GetTzraCfgOffsetLen(&rec, kFebCfg, &offset, &length), VYKMAPI_EEPROM_CORRUPTED);
  std::uint8_t scratch[tzra::kExtendedBytes];
  EXPECT_EQ(common_nvm_find_room(&rec, kL2t, 64, scratch, &offset), VYKMAPI_EEPROM_CORRUPTED);
  const std::vector<std::uint8_t> image = VpdImage(1, 64);
  EXPECT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(image).data(), 64), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
}

TEST(TenGigImageRegions, CopyOnlyDescribedRegionsAtOrAboveTheBase) {
  const std::uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    std::uint32_t desc[3];
    std::vector<std::uint8_t> dst;
  } cases[] = {
      {{4, 0x1002, 3}, {0, 0, 5, 6, 7, 0}},
      {{0, 0x1000, 3}, {0, 0, 0, 0, 0, 0}},  // source offset 0: left out
      {{4, 0x0FFF, 3}, {0, 0, 0, 0, 0, 0}},  // below the base
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dst(6, 0);
    CopyImageRegion(c.desc, src, dst.data(), 0x1000);
    EXPECT_EQ(dst, c.dst) << c.desc[0] << " " << std::hex << c.desc[1];
  }
}

TEST_F(TenGigNvmTest, AFirstVpdImageCreatesTheExtendedDirectoryAndASecondReplacesItsEntry) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic20");
  const std::vector<std::uint8_t> first = VpdImage(3, 64);
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(first).data(), 64), VYKMAPI_OK);
  std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  const TzraDirEntry e15 = TzraPrimaryEntry(nvram.data(), 15);
  EXPECT_EQ(e15.sram, 0u);
  EXPECT_EQ(e15.attribute, 0xE100030Cu);
  EXPECT_EQ(e15.nvram, kExtAt) << "never below 0xC28 on a two-path chip";
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt), 1u);
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt + 4), 64u);
  TzraDirEntry vpd = ExtEntry(nvram, 0);
  EXPECT_EQ(vpd.sram, 0x08000010u);
  EXPECT_EQ(vpd.attribute, 0xA1000041u);
  EXPECT_EQ(vpd.nvram, kExtAt + 780) << "behind the directory";
  EXPECT_TRUE(Holds(nvram, vpd.nvram, first)) << "stored in NVRAM order";
  std::uint32_t offset = 0, length = 0;
  ASSERT_EQ(GetTzraCfgOffsetLen(&rec, kVpd, &offset, &length), VYKMAPI_OK);
  EXPECT_EQ(offset, vpd.nvram);

  const std::vector<std::uint8_t> second = VpdImage(4, 100);
  std::vector<std::uint32_t> buffer = Words(second);
  const std::vector<std::uint32_t> kept = buffer;
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, buffer.data(), 100), VYKMAPI_OK);
  EXPECT_EQ(buffer, kept) << "the caller's buffer is left as it was";
  nvram = Nvram("tzb2");
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt), 1u) << "same slot";
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt + 4), 100u) << "64 + 100 - 64";
  vpd = ExtEntry(nvram, 0);
  EXPECT_EQ(vpd.attribute, 0xA1000065u);
  EXPECT_TRUE(Holds(nvram, vpd.nvram, second));
}

TEST_F(TenGigNvmTest, ImagesInTheWayMoveDownWithTheirEntries) {
  TenGigDescription two = TwoPort();
  const std::vector<std::uint8_t> l2t = Counting(0x100, 0x11), feb = Counting(0x80, 0x22), bc1 = Counting(0x40, 0x33);
  tzra::Builder b = TenGigImage();
  // The directory at the first address; a 12-byte gap, then an L2T image, a FEB_CFG image of
  // the extended directory and the first-stage boot code, each 12 bytes apart.
  b.ExtendedDirectory(kExtAt);
  b.Image(kL2t, kExtAt + 780 + 12, l2t);
  b.ExtendedImage(kFebCfg, kExtAt + 780 + 12 + 0x100 + 12, feb);
  b.BootCode(kExtAt + 780 + 12 + 0x100 + 12 + 0x80 + 12, bc1);
  two.nvram = b.Build();
  ASSERT_TRUE(tzra::BrokenCrcs(two.nvram).empty());
  StartTenGig({two});
  AdapterRecord rec = Copy("vmnic20");
  const std::vector<std::uint8_t> image = VpdImage(2, 64);
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(image).data(), 64), VYKMAPI_OK);
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_EQ(tzra::BrokenCrcs(nvram), std::vector<std::string>{});
  std::uint32_t at = kExtAt + 780;
  const TzraDirEntry moved_l2t = TzraPrimaryEntry(nvram.data(), 0);
  EXPECT_EQ(moved_l2t.nvram, at);
  EXPECT_TRUE(Holds(nvram, at, l2t));
  at += 0x100;
  EXPECT_EQ(ExtEntry(nvram, 0).nvram, at);
  EXPECT_TRUE(Holds(nvram, at, feb));
  at += 0x80;
  EXPECT_EQ(runtime::Be32(nvram.data() + 0x0C), at) << "the bootstrap points at the moved boot code";
  EXPECT_TRUE(Holds(nvram, at, bc1));
  at += 0x40;
  const TzraDirEntry vpd = ExtEntry(nvram, 1);
  EXPECT_EQ(vpd.nvram, at);
  EXPECT_TRUE(Holds(nvram, at, image));
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt), 2u);
  EXPECT_EQ(runtime::Be32(nvram.data() + kExtAt + 4), 0x80u + 64);
}

// A reprogramming that stops at any of its writes (here: the write fails) leaves the old VPD
// image in use or the new one, and every other image whole where its owner points, those of the
// extended directory and the boot code included, also while images in the way move.
TEST_F(TenGigNvmTest, AWriteThatFailsAnywhereLeavesTheOldVpdOrTheNewAndEveryOtherImage) {
  TenGigDescription two = TwoPort();
  const std::vector<std::uint8_t> l2t = Counting(0x100, 0x11), feb = Counting(0x80, 0x22), bc1 = Counting(0x40, 0x33);
  const std::vector<std::uint8_t> old_vpd = VpdImage(1, 0x40), new_vpd = VpdImage(2, 0x60);
  tzra::Builder b = TenGigImage();
  const std::uint32_t ext_end = kExtAt + 780;
  b.ExtendedDirectory(kExtAt);
  b.Image(kL2t, ext_end + 12, l2t);
  b.ExtendedImage(kFebCfg, ext_end + 12 + 0x100 + 12, feb);
  b.ExtendedImage(kVpd, ext_end + 12 + 0x100 + 12 + 0x80, old_vpd);
  b.BootCode(ext_end + 12 + 0x100 + 12 + 0x80 + 0x40 + 12, bc1);
  two.nvram = b.Build();
  ASSERT_TRUE(tzra::BrokenCrcs(two.nvram).empty());
  StartTenGig({two});
  AdapterRecord rec = Copy("vmnic20");
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(new_vpd).data(), 0x60), VYKMAPI_OK);
  const std::size_t writes = Requests("ethtool.SEEPROM").size();
  ASSERT_GT(writes, 3u) << "images in the way moved";
  for (std::size_t n = 0; n <= writes; ++n) {
    SCOPED_TRACE(n == writes ? std::string("no write fails") : "write " + std::to_string(n + 1) + " fails");
    StartTenGig({two}, n == writes ? "" : R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO", "nth": )" +
                                              std::to_string(n + 1) + "}");
    rec = Copy("vmnic20");
    const std::uint32_t status = common_nvm_prog_image_in_extended_dir(&rec, Words(new_vpd).data(), 0x60);
    EXPECT_EQ(status == VYKMAPI_OK, n == writes);
    const std::vector<std::uint8_t> nvram = Nvram("tzb2");
    EXPECT_EQ(tzra::BrokenCrcs(nvram), std::vector<std::string>{});
    std::uint32_t offset = 0, length = 0;
    ASSERT_EQ(GetTzraCfgOffsetLen(&rec, kVpd, &offset, &length), VYKMAPI_OK);
    EXPECT_TRUE(length == 0x40 ? Holds(nvram, offset, old_vpd) : length == 0x60 && Holds(nvram, offset, new_vpd));
    EXPECT_EQ(length == 0x60, n == writes) << "the directory takes the new image with its last write";
    ASSERT_EQ(GetTzraCfgOffsetLen(&rec, kL2t, &offset, &length), VYKMAPI_OK);
    EXPECT_TRUE(Holds(nvram, offset, l2t));
    ASSERT_EQ(GetTzraCfgOffsetLen(&rec, kFebCfg, &offset, &length), VYKMAPI_OK);
    EXPECT_TRUE(Holds(nvram, offset, feb));
    EXPECT_TRUE(Holds(nvram, runtime::Be32(nvram.data() + 0x0C), bc1));
  }
}

// A gap takes the image only with a spare word behind it: 0x40 bytes go into a gap of 0x44, but
// not into one of 0x40 (the image after it moves down first).
TEST_F(TenGigNvmTest, AGapTakesTheImageOnlyWithASpareWordBehindIt) {
  const std::vector<std::uint8_t> l2t = Counting(0x100, 0x11), vpd = VpdImage(1, 0x40);
  const std::uint32_t ext_end = kExtAt + 780;
  for (std::uint32_t gap : {0x44u, 0x40u}) {
    SCOPED_TRACE(gap);
    TenGigDescription two = TwoPort();
    tzra::Builder b = TenGigImage();
    b.ExtendedDirectory(kExtAt);
    b.Image(kL2t, ext_end + gap, l2t);
    two.nvram = b.Build();
    StartTenGig({two});
    AdapterRecord rec = Copy("vmnic20");
    ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(vpd).data(), 0x40), VYKMAPI_OK);
    const std::vector<std::uint8_t> nvram = Nvram("tzb2");
    const std::uint32_t l2t_at = TzraPrimaryEntry(nvram.data(), 0).nvram;
    EXPECT_EQ(ExtEntry(nvram, 0).nvram, gap == 0x44 ? ext_end : ext_end + 0x100);
    EXPECT_EQ(l2t_at, gap == 0x44 ? ext_end + gap : ext_end);
    EXPECT_TRUE(Holds(nvram, l2t_at, l2t));
    EXPECT_TRUE(Holds(nvram, ExtEntry(nvram, 0).nvram, vpd));
  }
}

TEST_F(TenGigNvmTest, AOnePathChipPlacesImagesFrom0x7E8) {
  TenGigDescription jva = TwoPort();
  jva.device = "0x164e";
  jva.nvram = TenGigImage(0x8000, false).Build();
  StartTenGig({jva});
  AdapterRecord rec = Copy("vmnic20");
  const std::vector<std::uint8_t> image = VpdImage(1, 32);
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(image).data(), 32), VYKMAPI_OK);
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_EQ(TzraPrimaryEntry(nvram.data(), 15).nvram, 0x7E8u);
  EXPECT_TRUE(tzra::BrokenCrcs(nvram, false).empty());
}

TEST_F(TenGigNvmTest, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::size_t nvram_size;
    int ext_images;  // -1: no extended directory
    std::vector<std::uint8_t> image;
    std::uint32_t status;
  };
  // A sectioned image: magic, a sixth section, two words, six descriptors {source, destination,
  // length}; the base is the first destination.
  const auto sectioned = [](std::uint32_t src2, std::uint32_t len2) {
    std::vector<std::uint32_t> w(22 + 16, 0);
    w[0] = 0x45901011;
    w[1] = 0;
    const std::uint32_t d[5][3] = {{88, 0x1000, 16}, {src2, 0x1010, len2}, {0, 0x2000, 4}, {0, 0, 0}, {104, 0x0800, 8}};
    for (int i = 0; i < 5; ++i) std::copy(d[i], d[i] + 3, w.begin() + 4 + 3 * i);
    std::vector<std::uint8_t> bytes(4 * w.size());
    std::memcpy(bytes.data(), w.data(), bytes.size());
    return bytes;
  };
  const Case cases[] = {
      {"too large for the NVRAM", 0x1000, -1, VpdImage(1, 2048), VYKMAPI_NVRAM_FULL},
      {"a full extended directory", 0x10000, 64, VpdImage(1, 64), VYKMAPI_DIR_FULL},
      {"a section past the input", 0x10000, 0, sectioned(120, 40), VYKMAPI_INVALID_PARAMETER},
      {"a section past the flattened image", 0x10000, 0, sectioned(96, 0x1000), VYKMAPI_INVALID_PARAMETER},
      {"a section table cut short", 0x10000, 0, std::vector<std::uint8_t>{0x11, 0x10, 0x90, 0x45, 0, 0, 0, 0},
       VYKMAPI_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    TenGigDescription two = TwoPort();
    tzra::Builder b = TenGigImage(c.nvram_size);
    if (c.ext_images >= 0) {
      b.ExtendedDirectory(kExtAt);
      for (int k = 0; k < c.ext_images; ++k) b.ExtendedImage(kFebCfg, 0x2000 + 16 * k, Counting(16, 1));
    }
    two.nvram = b.Build();
    StartTenGig({two});
    AdapterRecord rec = Copy("vmnic20");
    EXPECT_EQ(common_nvm_prog_image_in_extended_dir(&rec, Words(c.image).data(), static_cast<std::uint32_t>(c.image.size())),
              c.status)
        << c.what;
    // Also no extended directory is made for an image that does not fit.
    EXPECT_TRUE(Requests("ethtool.SEEPROM").empty()) << c.what;
  }
}

TEST_F(TenGigNvmTest, ASectionedImageIsFlattenedFromItsBase) {
  StartTenGig({TwoPort()});
  std::vector<std::uint32_t> w(22 + 6, 0);
  w[0] = 0x45901011;
  // Sections: 8 bytes at 0x1000, 4 bytes at 0x100C (a hole of 4), one left out below the base.
  const std::uint32_t d[5][3] = {{88, 0x1000, 8}, {96, 0x100C, 4}, {92, 0x0800, 4}, {0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) std::copy(d[i], d[i] + 3, w.begin() + 4 + 3 * i);
  w[22] = 0x05000000;  // the VPD version word (NVRAM order): "VPD 5"
  w[23] = 0xAABBCCDD;
  w[24] = 0x11223344;
  AdapterRecord rec = Copy("vmnic20");
  ASSERT_EQ(common_nvm_prog_image_in_extended_dir(&rec, w.data(), static_cast<std::uint32_t>(4 * w.size())), VYKMAPI_OK);
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  const TzraDirEntry vpd = ExtEntry(nvram, 0);
  EXPECT_EQ(vpd.sram, 0x1000u) << "the base";
  EXPECT_EQ(vpd.attribute & tzra::kLengthMask, 16u);
  std::vector<std::uint8_t> flat(16, 0);
  std::memcpy(flat.data(), &w[22], 8);
  std::memcpy(flat.data() + 12, &w[24], 4);
  EXPECT_TRUE(Holds(nvram, vpd.nvram, flat));
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
}

}  // namespace
}  // namespace skelder::testing
