// The legacy gigabit NVRAM layouts and their readers over the chip model: layout tests,
// directory lookups, the boot code, self-boot images, the permanent MAC and the ASF entries.

#include <cstring>
#include <string>

#include "ruvo_fixture.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using namespace skelder::product::kwab;

class KwabNvramTest : public RuvoTest {};

TEST_F(KwabNvramTest, LayoutTestsTellTheThreeLayoutsApart) {
  struct Case {
    const char* name;
    std::uint32_t chip;
    Bytes image;
    int legacy, software, hardware;
  };
  const Case cases[] = {
      {"legacy", kRev11, LegacyImage().Build(), 1, 0, 0},
      {"software self-boot", kRev11, kwab::SwSelfBootBuilder(2, 0, kMac0).Build(), 0, 1, 0},
      {"software image on a chip without self-boot", kRev5DualMac, kwab::SwSelfBootBuilder(2, 0, kMac0).Build(), 0, 0, 0},
      {"hardware self-boot", kRev12, kwab::HwSelfBoot(kMac0, 0, 0), 0, 0, 1},
  };
  for (const Case& c : cases) {
    chip().nvram = c.image;
    AdapterRecord rec = Record(c.chip);
    EXPECT_EQ(IsLegacyBootCode(&rec), c.legacy) << c.name;
    EXPECT_EQ(IsSwSelfBootImage(&rec), c.software) << c.name;
    EXPECT_EQ(IsHwSelfBootImage(&rec), c.hardware) << c.name;
  }
  Fault(ruvo::Op::kEepromRead, 0);
  AdapterRecord rec = Record(kRev11);
  EXPECT_EQ(IsLegacyBootCode(&rec), 0);
}

TEST_F(KwabNvramTest, DirectoryLookupsInBothDirectories) {
  const Bytes data(16, 0x5A);
  kwab::LegacyBuilder b = LegacyImage();
  b.Entry(0, 0, EntryAttribute(kTypeAsfCfg, 0), 0x500);  // zero length: never found
  b.Image(kTypeAsfCfg, 0x600, data, 1);
  b.Image(kLastPrimaryType, 0x700, data, 2);
  b.ExtendedDirectory(0x800);
  b.ExtendedImage(0, kTypeIscsiCfg2, 0x900, Bytes(8, 1));
  b.ExtendedImage(1, kTypeIscsiCfg3, 0xA00, data);
  chip().nvram = b.Build();
  AdapterRecord rec = Record(kRev5DualMac);
  std::uint8_t head[256] = {};
  ASSERT_EQ(GetNvramAsfReady(&rec, head, 1), 0u);

  EXPECT_EQ(DirFindInNvram(&rec, kTypeAsfCfg, head), 1);
  EXPECT_EQ(DirFindInNvram(&rec, kLastPrimaryType, head), 2);
  EXPECT_EQ(DirFindInNvram(&rec, kTypeIscsiCfg2, head), 0x80);
  EXPECT_EQ(DirFindInNvram(&rec, kTypeIscsiCfg3, head), 0x81);
  EXPECT_EQ(DirFindInNvram(&rec, kTypeZkeData, head), -1);
  EXPECT_EQ(DirFindInNvram(&rec, 0x84, head), -1);

  std::uint8_t entry[12];
  ASSERT_EQ(FindKwabEntryInfoInExtendDir(&rec, head, 0x81, entry), 0u);
  EXPECT_EQ(Be32At({entry, entry + 12}, 4), EntryAttribute(kTypeIscsiCfg3, 16));
  EXPECT_EQ(Be32At({entry, entry + 12}, 8), 0xA00u);

  // A zero-length extended entry is not found either.
  Bytes image = chip().nvram;
  sim::images::PutBe32(image, 0x800 + 4, EntryAttribute(kTypeIscsiCfg2, 0));
  kwab::SealLegacy(image);
  chip().nvram = image;
  EXPECT_EQ(DirFindInNvram(&rec, kTypeIscsiCfg2, head), -1);

  // Without an extended directory the extended entry reads as zeros.
  chip().nvram = LegacyImage().Build();
  ASSERT_EQ(GetNvramAsfReady(&rec, head, 1), 0u);
  std::memset(entry, 0xEE, sizeof entry);
  EXPECT_EQ(FindKwabEntryInfoInExtendDir(&rec, head, 0x80, entry), 0u);
  for (std::uint8_t byte : entry) EXPECT_EQ(byte, 0);
}

TEST_F(KwabNvramTest, EntryInfoAndByteSum) {
  std::uint8_t dir[kDirectorySize + kExtendedSize] = {};
  const std::uint8_t primary[12] = {0, 0, 0, 0, 0x04, 0x00, 0x00, 0x05, 0, 0, 0x06, 0};
  std::memcpy(dir + kEntrySize * 2, primary, sizeof primary);
  const std::uint8_t extended[12] = {0, 0, 0, 0, 0x82, 0x00, 0x00, 0x03, 0, 0, 0x09, 0};
  std::memcpy(dir + kDirectorySize + kEntrySize, extended, sizeof extended);
  std::uint32_t start = 0, len = 0, type = 77;
  DirGetEntryInfo(-1, dir, 0x123, 0x45, &start, &len, &type);
  EXPECT_EQ(start, 0x123u);
  EXPECT_EQ(len, 0x45u);
  EXPECT_EQ(type, 77u);
  DirGetEntryInfo(2, dir, 0, 0, &start, &len, &type);
  EXPECT_EQ(start, 0x600u);
  EXPECT_EQ(len, 20u);
  EXPECT_EQ(type, 4u);
  DirGetEntryInfo(0x81, dir, 0, 0, &start, &len, &type);
  EXPECT_EQ(start, 0x900u);
  EXPECT_EQ(len, 12u);
  EXPECT_EQ(type, 0x82u);

  const std::uint8_t bytes[] = {0x80, 0x90, 0x05};
  EXPECT_EQ(ByteSum8(bytes, 3, 0), 0x15);
  EXPECT_EQ(static_cast<std::uint8_t>(ByteSum8(bytes, 3, 1) + 0x15), 0);
  EXPECT_EQ(ByteSum8(bytes, 0, 1), 0);
}

TEST_F(KwabNvramTest, BootCodeStartLengthAndTrailer) {
  AdapterRecord rec = Record(kRev5DualMac);
  std::uint32_t start = 0, len = 0, trailer = 9;
  chip().nvram = LegacyImage().Build();
  ASSERT_EQ(DirNVRAMGetBootStartandLen(&rec, &start, &len, &trailer), 0u);
  EXPECT_EQ(start, 0x300u);
  EXPECT_EQ(len, 0x100u);
  EXPECT_EQ(trailer, 0u);

  kwab::LegacyBuilder b(0x4000);
  b.BootCode(0x300, 0x40, 0x24).BootVersion(2, 6);
  chip().nvram = b.Build();
  ASSERT_EQ(DirNVRAMGetBootStartandLen(&rec, &start, &len, &trailer), 0u);
  EXPECT_EQ(len, 0x100u + 8 + 0x24);
  EXPECT_EQ(trailer, 1u);

  Fault(ruvo::Op::kEepromRead, 0x400);
  EXPECT_NE(DirNVRAMGetBootStartandLen(&rec, &start, &len, &trailer), 0u);
}

TEST_F(KwabNvramTest, ValidBootCodeBySignatureOrVersion) {
  AdapterRecord rec = Record(kRev5DualMac);
  struct Case {
    const char* name;
    std::uint8_t major, minor;
    bool signature;
    std::uint32_t valid;
  };
  const Case cases[] = {
      {"version 2.6", 2, 6, false, 1},
      {"version 3.0", 3, 0, false, 1},
      {"version 2.5", 2, 5, false, 0},
      {"old version with the boot code signature", 1, 0, true, 1},
  };
  for (const Case& c : cases) {
    kwab::LegacyBuilder b = LegacyImage();
    b.BootVersion(c.major, c.minor);
    if (c.signature) {
      const std::uint8_t head[8] = {0x0C, 0, 0, 0, 0, 0, 0, 0};
      b.Put(0x300, head);
    }
    chip().nvram = b.Build();
    std::uint32_t valid = 7;
    ASSERT_EQ(DirValidBootCode(&rec, &valid), 0u) << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
  }
  chip().nvram = kwab::SwSelfBootBuilder(2, 0, kMac0).Build();
  std::uint32_t valid = 7;
  EXPECT_EQ(DirValidBootCode(&rec, &valid), 0u);
  EXPECT_EQ(valid, 0u);
}

// A format-1 software image of revision 2 with one code block whose first word is `code`.
Bytes CodeImage(std::uint32_t code) {
  kwab::SwSelfBootBuilder b(2, 1, kMac0);
  b.PutWord(20, 0x00100000);  // extended-data word: one code block
  b.PutWord(24, code);
  return b.Build();
}

TEST_F(KwabNvramTest, SelfBootSizeLimit) {
  AdapterRecord rec = Record(kRev11);
  std::uint32_t size = 1;
  // Header 20, extended word 4, one code block: (code & 0x1FFC) + 8 bytes with bit 13 set.
  chip().nvram = CodeImage(0x2000 | 0x1FE0);
  ASSERT_EQ(SB_Nvram_Data_Size(&rec, &size), 0u);
  EXPECT_EQ(size, 0x2000u);
  chip().nvram = CodeImage(0x2000 | 0x1FE4);
  ASSERT_EQ(SB_Nvram_Data_Size(&rec, &size), 0u);
  EXPECT_EQ(size, 0u);

  chip().nvram = kwab::SwSelfBootBuilder(3, 0, kMac0).Build();
  ASSERT_EQ(SB_Nvram_Data_Size(&rec, &size), 0u);
  EXPECT_EQ(size, 24u);  // format 0: the header of revision 3
  chip().nvram = kwab::SwSelfBootBuilder(1, 1, kMac0).Build();
  EXPECT_EQ(SB_Nvram_Data_Size(&rec, &size), VYKMAPI_NOT_SUPPORTED_NIC);
  chip().nvram = LegacyImage().Build();
  EXPECT_EQ(SB_Nvram_Data_Size(&rec, &size), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwabNvramTest, LoadImageModeThreeLoadsCodeOnlyWithinTheLimit) {
  AdapterRecord rec = Record(kRev11);
  std::vector<std::uint8_t> record(kSbImageRecordSize, 0xEE);

  Bytes image = CodeImage(0x2000 | 0x1FE0);
  image[0x1FFC] = 0x12;  // the last code byte
  chip().nvram = image;
  ASSERT_EQ(SB_LoadImage(&rec, record.data(), 3), 0u);
  EXPECT_EQ(SbWord(record.data(), kSbExtWord), 0x00100000u);
  // The code from offset 24 on lands at 484: NVRAM 0x1FFC is record byte 484 + 0x1FE4 (host order).
  EXPECT_EQ(SbWord(record.data(), kSbCode + 0x1FE4), 0x12000000u);

  // Over 8 KB: the size is 0 and no code byte is loaded.
  chip().nvram = CodeImage(0x2000 | 0x1FE4);
  ASSERT_EQ(SB_LoadImage(&rec, record.data(), 3), 0u);
  for (std::uint32_t i = kSbCode; i < kSbImageRecordSize; ++i) ASSERT_EQ(record[i], 0) << i;

  chip().nvram = kwab::SwSelfBootBuilder(1, 1, kMac0).Build();
  EXPECT_EQ(SB_LoadImage(&rec, record.data(), 3), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwabNvramTest, SelfBootChecksum) {
  AdapterRecord rec = Record(kRev11);
  chip().nvram = kwab::SwSelfBootBuilder(2, 0, kMac0).Build();
  EXPECT_EQ(SelfbootChecksum(&rec), 0u);  // format 0 has none
  chip().nvram = kwab::SwSelfBootBuilder(2, 1, kMac0).BalanceFirst20(19).Build();
  EXPECT_EQ(SelfbootChecksum(&rec), 0u);
  Bytes bad = chip().nvram;
  bad[10] ^= 1;
  chip().nvram = bad;
  EXPECT_EQ(SelfbootChecksum(&rec), VYKMAPI_EEPROM_CORRUPTED);
}

TEST_F(KwabNvramTest, PermanentMacByLayoutAndPortSwap) {
  chip().faults.push_back({ruvo::Op::kPermAddr, std::nullopt, 0, EOPNOTSUPP, 0});
  struct Case {
    const char* name;
    std::uint32_t chip;
    bool swap;
    std::uint32_t function;
    const char* mac;
  };
  const Case cases[] = {
      {"dual MAC, function 0", kRev5DualMac, false, 0, "0010185A0001"},
      {"dual MAC, function 1", kRev5DualMac, false, 1, "0010185A0002"},
      {"dual MAC, function 0 swapped", kRev5DualMac, true, 0, "0010185A0002"},
      {"dual MAC, function 1 swapped", kRev5DualMac, true, 1, "0010185A0001"},
      {"single MAC, function 1 swapped", kRev7Kwab, true, 1, "0010185A0001"},
  };
  for (const Case& c : cases) {
    chip().nvram = LegacyImage().PortSwap(c.swap).Build();
    AdapterRecord rec = Record(c.chip);
    rec.function_no = c.function;
    ASSERT_EQ(GetRuvdPermMacAddr(&rec), 0u) << c.name;
    EXPECT_STREQ(rec.info.permanent_mac_addr, c.mac) << c.name;
  }
  AdapterRecord rec = Record(kRev11);
  chip().nvram = kwab::SwSelfBootBuilder(2, 0, kMac1).Build();
  ASSERT_EQ(GetRuvdPermMacAddr(&rec), 0u);
  EXPECT_STREQ(rec.info.permanent_mac_addr, "0010185A0002");
  rec = Record(kRev12);
  chip().nvram = kwab::HwSelfBoot(kMac1, 0, 0);
  ASSERT_EQ(GetRuvdPermMacAddr(&rec), 0u);
  EXPECT_STREQ(rec.info.permanent_mac_addr, "0010185A0002");

  rec = Record(kRev5DualMac);
  chip().nvram = Bytes(0x400, 0);
  EXPECT_EQ(GetRuvdPermMacAddr(&rec), VYKMAPI_EEPROM_CORRUPTED);
  rec.info.nic_type = 4;
  EXPECT_EQ(GetRuvdPermMacAddr(&rec), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(KwabNvramTest, AsfInfoReadsTheTableIntoItsBufferAndEndsTheVersionText) {
  AdapterRecord rec = Record(kRev7Kwab);
  Bytes cpu(64, 0);
  const std::uint8_t head[12] = {0x0E, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x20};
  std::copy(std::begin(head), std::end(head), cpu.begin());
  const std::string version = "ASF 2.31 abcdefghijk";  // longer than the 16 bytes read
  std::copy(version.begin(), version.end(), cpu.begin() + 0x20);
  const Bytes tables(40, 0x3C);
  chip().nvram = LegacyImage().Image(kTypeAsfCfg, 0x500, tables).Image(kTypeAsfCpuA, 0x600, cpu).Build();

  std::uint8_t nvram[256];
  std::uint8_t buffer[48];
  std::memset(buffer, 0xEE, sizeof buffer);
  char text[kAsfVersionTextSize + 4];
  std::memset(text, 'x', sizeof text);
  std::uint32_t start = 0, len = 0;
  ASSERT_EQ(GetAsfInfo(&rec, nvram, buffer, 40, text, &start, &len), 0u);
  EXPECT_EQ(start, 0x500u);
  EXPECT_EQ(len, 40u);
  EXPECT_EQ(buffer[39], 0x3C);
  EXPECT_EQ(buffer[40], 0xEE);  // nothing past the table's size
  EXPECT_EQ(std::string(text), "ASF 2.31 abcdef");

  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(GetAsfInfo(&rec, nvram, buffer, 39, text, &start, &len), VYKMAPI_BUFSHORT);
  EXPECT_EQ(buffer[0], 0xEE);

  chip().nvram = LegacyImage().BootVersion(2, 5).Image(kTypeAsfCfg, 0x500, tables).Build();
  EXPECT_EQ(GetAsfInfo(&rec, nvram, buffer, 40, text, &start, &len), VYKMAPI_ASF_NOT_CONFIGURED);
  Bytes broken = LegacyImage().Build();
  broken[0xFC] ^= 1;
  chip().nvram = broken;
  EXPECT_EQ(GetAsfInfo(&rec, nvram, buffer, 40, text, &start, &len), VYKMAPI_EEPROM_CORRUPTED);
}

TEST_F(KwabNvramTest, ExtendedVpdTwoCallUse) {
  AdapterRecord rec = Record(kRev7Kwab);
  const Bytes vpd(24, 0x61);
  chip().nvram = LegacyImage().Image(kTypeExtendedVpd, 0x500, vpd).Build();
  std::uint32_t len = 0;
  ASSERT_EQ(GetKwabExtVpd(&rec, nullptr, &len), 0u);
  EXPECT_EQ(len, 24u);
  std::uint8_t buffer[24] = {};
  len = 23;
  EXPECT_EQ(GetKwabExtVpd(&rec, buffer, &len), VYKMAPI_BUFSHORT);
  len = sizeof buffer;
  ASSERT_EQ(GetKwabExtVpd(&rec, buffer, &len), 0u);
  EXPECT_EQ(buffer[23], 0x61);
  chip().nvram = LegacyImage().Build();
  EXPECT_EQ(GetKwabExtVpd(&rec, nullptr, &len), 235u);
}

}  // namespace
}  // namespace skelder::testing
