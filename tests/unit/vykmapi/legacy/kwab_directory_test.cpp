// Directory maintenance of the legacy gigabit NVRAM over the chip model: entry reuse, padding,
// the extended directory, a full directory, compaction, fences and the checksums after every
// change.

#include <cstring>
#include <memory>

#include "ruvo_fixture.h"
#include "vykmapi/gigabit/kwab_directory.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using namespace skelder::product::kwab;

// An entry of the image: primary slot n, or extended entry n (at `extended`).
struct Entry {
  std::uint32_t attribute;
  std::uint32_t start;
};
Entry Primary(const Bytes& image, std::uint32_t slot) {
  return {Be32At(image, kDirectory + kEntrySize * slot + 4), Be32At(image, kDirectory + kEntrySize * slot + 8)};
}
Entry Extended(const Bytes& image, std::uint32_t extended, std::uint32_t n) {
  return {Be32At(image, extended + kEntrySize * n + 4), Be32At(image, extended + kEntrySize * n + 8)};
}

class KwabDirectoryTest : public RuvoTest {
 protected:
  AdapterRecord rec_ = AdapterRecord{};
  void SetUp() override {
    RuvoTest::SetUp();
    rec_ = Record(kRev7Kwab);
  }
  std::uint32_t Write(std::uint32_t type, const Bytes& data) {
    // A buffer of exactly the caller's length, so that a read past it is seen.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[data.size()]);
    std::memcpy(copy.get(), data.data(), data.size());
    return DirWrite(&rec_, type, copy.get(), static_cast<std::uint32_t>(data.size()), 0, 0, 0);
  }
  const Bytes& nvram() { return chip().nvram; }
};

TEST_F(KwabDirectoryTest, RewriteReusesTheEntryAndItsSpace) {
  chip().nvram = LegacyImage(0x1000).Filled(kTypeZkeData, 0x400, 32, 0x11, 0).Build();
  const Bytes data(32, 0x22);
  ASSERT_EQ(Write(kTypeZkeData, data), 0u);
  const Entry e = Primary(nvram(), 0);
  EXPECT_EQ(e.attribute, EntryAttribute(kTypeZkeData, 32));
  EXPECT_EQ(e.start, 0x200u);  // the first free place; the old image counts as free
  EXPECT_EQ(nvram()[0x200], 0x22);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
  EXPECT_EQ(Primary(nvram(), 1).attribute, 0u);
}

TEST_F(KwabDirectoryTest, OddLengthIsPaddedWithFF) {
  chip().nvram = LegacyImage(0x1000).Build();
  const Bytes data = {1, 2, 3, 4, 5};
  ASSERT_EQ(Write(kTypeZkeWebData, data), 0u);
  const Entry e = Primary(nvram(), 0);
  EXPECT_EQ(e.attribute, EntryAttribute(kTypeZkeWebData, 8));
  const Bytes written(nvram().begin() + e.start, nvram().begin() + e.start + 8);
  EXPECT_EQ(written, (Bytes{1, 2, 3, 4, 5, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
}

TEST_F(KwabDirectoryTest, FirstExtendedTypeCreatesTheExtendedDirectory) {
  chip().nvram = LegacyImage(0x1000).Filled(kTypeAsfCfg, 0x400, 16, 0x44, 0).Build();
  const Bytes data(16, 0x82);
  ASSERT_EQ(Write(kTypeIscsiCfg2, data), 0u);
  const Entry dir = Primary(nvram(), 1);
  EXPECT_EQ(dir.attribute, (kTypeExtendedDirectory << 24) | 49u);
  EXPECT_EQ(dir.start, 0x200u);
  const Entry e = Extended(nvram(), dir.start, 0);
  EXPECT_EQ(e.attribute, EntryAttribute(kTypeIscsiCfg2, 16));
  EXPECT_EQ(e.start, 0x200u + kExtendedWithCrc);
  EXPECT_EQ(nvram()[e.start], 0x82);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");

  // A second extended type takes the next extended entry.
  ASSERT_EQ(Write(kTypeIscsiCfg3, data), 0u);
  EXPECT_EQ(Extended(nvram(), dir.start, 1).attribute, EntryAttribute(kTypeIscsiCfg3, 16));
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
  std::uint8_t head[256];
  ASSERT_EQ(GetNvramAsfReady(&rec_, head, 1), 0u);
  EXPECT_EQ(DirFindInNvram(&rec_, kTypeIscsiCfg3, head), 0x81);
}

TEST_F(KwabDirectoryTest, FullDirectoryWritesNothing) {
  kwab::LegacyBuilder b = LegacyImage(0x2000);
  for (std::uint32_t slot = 0; slot < kDirectoryEntries; ++slot) b.Filled(0x30 + slot, 0x400 + 0x40 * slot, 16, 1);
  chip().nvram = b.Build();
  const Bytes before = nvram();
  EXPECT_EQ(Write(kTypeZkeData, Bytes(16, 9)), VYKMAPI_DIR_FULL);
  EXPECT_EQ(nvram(), before);
  EXPECT_EQ(Write(kTypeIscsiCfg2, Bytes(16, 9)), VYKMAPI_DIR_FULL);  // no slot for the extended directory
  EXPECT_EQ(nvram(), before);
  EXPECT_TRUE(chip().Accesses(ruvo::Op::kEepromWrite).empty());
}

TEST_F(KwabDirectoryTest, NvramSizeZeroAndNoRoom) {
  Bytes image = LegacyImage(0x1000).Build();
  image[kNvramSizeKb] = 0;
  kwab::SealLegacy(image);
  chip().nvram = image;
  EXPECT_EQ(Write(kTypeZkeData, Bytes(16, 9)), VYKMAPI_INVALID_NVRAM_SIZE);
  chip().nvram = LegacyImage(0x1000).Build();
  EXPECT_EQ(Write(kTypeZkeData, Bytes(0xD04, 9)), VYKMAPI_NVRAM_FULL);
  EXPECT_TRUE(chip().Accesses(ruvo::Op::kEepromWrite).empty());
}

// Boot code 0x300-0x3FF, extended image A 0x400-0x4FF, B 0x600-0x6FF, C 0x900-0x9FF, the extended
// directory at 0xA00, D 0xB00-0xFFF: gaps of 0x100, 0x100, 0x200 and 0x3C bytes.
Bytes Scattered() {
  kwab::LegacyBuilder b = LegacyImage(0x1000);
  b.Filled(0x31, 0x600, 0x100, 0xBB, 0).Filled(0x32, 0x900, 0x100, 0xCC, 1).Filled(0x33, 0xB00, 0x500, 0xDD, 2);
  b.ExtendedDirectory(0xA00).ExtendedImage(0, kTypeIscsiCfg2, 0x400, Bytes(0x100, 0xAA));
  return b.Build();
}

TEST_F(KwabDirectoryTest, CompactionMovesImagesDownInOrder) {
  chip().nvram = Scattered();
  const Bytes data(0x300, 0x77);
  ASSERT_EQ(Write(kTypeZkeData, data), 0u);
  // Boot code to 0x200, A to 0x300, B to 0x400; the new image right after B.
  EXPECT_EQ(Be32At(nvram(), kBootCodeStart), 0x200u);
  EXPECT_EQ(nvram()[0x200], 0xB0);
  EXPECT_EQ(Extended(nvram(), 0xA00, 0).start, 0x300u);
  EXPECT_EQ(nvram()[0x3FF], 0xAA);
  EXPECT_EQ(Primary(nvram(), 0).start, 0x400u);
  EXPECT_EQ(nvram()[0x4FF], 0xBB);
  EXPECT_EQ(Primary(nvram(), 1).start, 0x900u);
  const Entry e = Primary(nvram(), 4);
  EXPECT_EQ(e.attribute, EntryAttribute(kTypeZkeData, 0x300));
  EXPECT_EQ(e.start, 0x500u);
  EXPECT_EQ(nvram()[0x7FF], 0x77);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
}

TEST_F(KwabDirectoryTest, FailedMoveLeavesEveryChecksumRight) {
  chip().nvram = Scattered();
  Fault(ruvo::Op::kEepromWrite, 0x480);  // B's new place
  EXPECT_NE(Write(kTypeZkeData, Bytes(0x300, 0x77)), 0u);
  // The boot code and A moved and are recorded; B still stands where it was.
  EXPECT_EQ(Be32At(nvram(), kBootCodeStart), 0x200u);
  EXPECT_EQ(Extended(nvram(), 0xA00, 0).start, 0x300u);
  EXPECT_EQ(Primary(nvram(), 0).start, 0x600u);
  EXPECT_EQ(Primary(nvram(), 4).attribute, 0u);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
}

TEST_F(KwabDirectoryTest, FenceKeepsWritesAndMovesBelowIt) {
  chip().nvram = LegacyImage(0x1000).Entry(0, 0, EntryAttribute(kTypeFence, 0x100), 0x600).Build();
  const Bytes above(nvram().begin() + 0x600, nvram().end());
  ASSERT_EQ(Write(kTypeZkeData, Bytes(0x180, 1)), 0u);
  EXPECT_EQ(Primary(nvram(), 1).start, 0x400u);
  ASSERT_EQ(Write(kTypeZkeWebData, Bytes(0x180, 2)), 0u);  // fits only after compaction
  EXPECT_EQ(Be32At(nvram(), kBootCodeStart), 0x200u);
  EXPECT_EQ(Primary(nvram(), 1).start, 0x300u);
  EXPECT_EQ(Primary(nvram(), 2).start, 0x480u);
  EXPECT_EQ(Write(kTypeExtendedVpd, Bytes(4, 3)), VYKMAPI_NVRAM_FULL);
  EXPECT_EQ(Bytes(nvram().begin() + 0x600, nvram().end()), above);
  EXPECT_EQ(Primary(nvram(), 0).start, 0x600u);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
}

TEST_F(KwabDirectoryTest, EraseAndFindEntry) {
  chip().nvram = Scattered();
  DirCopy dir{};
  std::uint32_t index = 0;
  EXPECT_EQ(DirFindEntry(&rec_, &dir, 0x32, &index, 0), VYKMAPI_DIR_ENTRY_EXISTS);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(DirFindEntry(&rec_, &dir, kTypeIscsiCfg2, &index, 0), VYKMAPI_DIR_ENTRY_EXISTS);
  EXPECT_EQ(index, 0x80u);
  EXPECT_EQ(DirFindEntry(&rec_, &dir, kTypeIscsiCfg3, &index, 0), 0u);
  EXPECT_EQ(index, 0x81u);

  ASSERT_EQ(DirErase(&rec_, 0x32, &dir), 0u);
  EXPECT_EQ(Primary(nvram(), 1).attribute, 0u);
  ASSERT_EQ(DirFindEntry(&rec_, &dir, kTypeIscsiCfg2, &index, 0), VYKMAPI_DIR_ENTRY_EXISTS);
  ASSERT_EQ(DirErase(&rec_, kTypeIscsiCfg2, &dir), 0u);
  EXPECT_EQ(Extended(nvram(), 0xA00, 0).attribute, 0u);
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
  EXPECT_EQ(DirErase(&rec_, 0x32, &dir), VYKMAPI_DIR_ENTRY_NOT_FOUND);

  // A right extended-directory CRC is not written again.
  chip().log.clear();
  ASSERT_EQ(DirExtUpdateChecksum(&rec_), 0u);
  EXPECT_TRUE(chip().Accesses(ruvo::Op::kEepromWrite).empty());
}

TEST_F(KwabDirectoryTest, ExtendedVpdIsRewrittenThroughTheDirectory) {
  chip().nvram = LegacyImage(0x1000).Filled(kTypeExtendedVpd, 0x400, 16, 0x61, 0).Build();
  const Bytes vpd(20, 0x62);
  ASSERT_EQ(SetKwabExtVpd(&rec_, vpd.data(), 20), 0u);
  EXPECT_EQ(Primary(nvram(), 0).attribute, EntryAttribute(kTypeExtendedVpd, 20));
  EXPECT_EQ(kwab::CheckLegacy(nvram()), "");
  chip().nvram = LegacyImage(0x1000).Build();
  EXPECT_EQ(SetKwabExtVpd(&rec_, vpd.data(), 20), VYKMAPI_NOT_FOUND);
  rec_.flags |= kFlagDriverNotInstalled;
  EXPECT_EQ(SetKwabExtVpd(&rec_, vpd.data(), 20), VYKMAPI_DRIVER_NOT_INSTALLED);
}

}  // namespace
}  // namespace skelder::testing
