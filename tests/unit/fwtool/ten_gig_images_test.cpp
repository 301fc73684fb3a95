// The 10G image manager through the tool: images and text files programmed into the NVRAM of
// both 10G hosts (driver node with an extended directory, native driver without one) and read
// back, the directories' checks, the VPD image's removal, a failed program, and the device
// callbacks' byte order.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "tool_fixture.h"

namespace skelder::fwtool::testing {
namespace {

using sim::images::GetBe32;

// The primary directory's entry of a type, or of slot 15: {attribute, start}.
struct Entry {
  std::uint32_t attribute = 0;
  std::uint32_t start = 0;
};
Entry PrimarySlot(const Bytes& head, std::size_t slot) {
  const std::size_t at = tzra::kDirectory + slot * tzra::kDirectoryEntrySize;
  return {GetBe32(head, at + 4), GetBe32(head, at + 8)};
}
bool PrimaryFind(const Bytes& head, std::uint32_t type, Entry* out) {
  for (std::size_t slot = 0; slot < 15; ++slot) {
    Entry e = PrimarySlot(head, slot);
    if ((e.attribute & tzra::kLengthMask) != 0 && (e.attribute & tzra::kTypeMask) == type) {
      *out = e;
      return true;
    }
  }
  return false;
}

constexpr std::uint32_t kZotType = 0x10000000;
constexpr std::uint32_t kNicPartitionType = 0x50000001;

class TenGigImagesTest : public ToolTest, public ::testing::WithParamInterface<const char*> {};

// An image file programmed with -F lies in NVRAM as given with its CRC word, and dumps back.
TEST_P(TenGigImagesTest, ForcedUpgradeProgramsTheImage) {
  Start();
  const char* nic = GetParam();
  Select(nic);
  std::string image;
  for (int i = 0; i < 203; ++i) image += static_cast<char>(i * 7);
  Write("zot.bin", image);
  EXPECT_EQ(Run({"upgrade", "-F", "-zot", Path("zot.bin")}), kToolOk);
  const Bytes head = ReadNvram(nic, 0, 0x100);
  Entry e;
  ASSERT_TRUE(PrimaryFind(head, kZotType, &e));
  EXPECT_EQ(e.attribute & tzra::kLengthMask, 208u);  // 203 bytes padded to 204, the CRC word
  EXPECT_GE(e.start, tzra::kImageArea[0]);
  const Bytes stored = ReadNvram(nic, e.start, 208);
  EXPECT_EQ(std::string(stored.begin(), stored.begin() + 203), image);
  EXPECT_EQ(Run({"_dump", "-zot", Path("zot.out")}), kToolOk);
  EXPECT_EQ(ReadText(Path("zot.out")), image + '\0');

  // Without -F the same version is not programmed again; another image is, into new room.
  EXPECT_EQ(Run({"upgrade", "-zot", Path("zot.bin")}), kToolWrongImageVersion);
  std::string other = image;
  other[0] = 'Z';
  Write("zot2.bin", other);
  EXPECT_EQ(Run({"upgrade", "-F", "-zot", Path("zot2.bin")}), kToolOk);
  Entry again;
  ASSERT_TRUE(PrimaryFind(ReadNvram(nic, 0, 0x100), kZotType, &again));
  EXPECT_NE(again.start, e.start);
  EXPECT_EQ(ReadNvram(nic, again.start, 1)[0], 'Z');
}

// A modules list and a VPD text file programmed and dumped back as the same lists.
TEST_P(TenGigImagesTest, TextFilesProgrammedAndDumpedBack) {
  Start();
  const char* nic = GetParam();
  Select(nic);
  Write("modules.txt", "revision = 1\nJDSU, 00-01-9c, PLRXPLSCS4321N\nACME, *, *\n");
  EXPECT_EQ(Run({"upgrade", "-F", "-m_pn", Path("modules.txt")}), kToolOk);
  EXPECT_EQ(Run({"_dump", "-m_pn", Path("modules.out")}), kToolOk);
  const std::string modules = ReadText(Path("modules.out"));
  EXPECT_NE(modules.find("\nJDSU , 00-01-9c , PLRXPLSCS4321N\nACME , * , *\n"), std::string::npos) << modules;
  // Its number fields lie big-endian in NVRAM, its texts as they stand.
  Entry e;
  ASSERT_TRUE(PrimaryFind(ReadNvram(nic, 0, 0x100), kModulesType, &e));
  const Bytes stored = ReadNvram(nic, e.start, 16);
  EXPECT_EQ(GetBe32(stored, 0), 1u);
  EXPECT_EQ(GetBe32(stored, 4), 2u);
  EXPECT_EQ(std::string(stored.begin() + 12, stored.begin() + 16), "JDSU");

  const std::string vpd = "Revision = 1\n[REGION = VPD-R, 60]\nProduct Name = Text, \"New Board\"\nPN = Text, \"NB-9\"\n";
  Write("vpd.txt", vpd);
  EXPECT_EQ(Run({"upgrade", "-noreset", "-F", "-vpd", Path("vpd.txt")}), kToolOk);
  EXPECT_EQ(Run({"_dump", "-vpd", Path("vpd.out")}), kToolOk);
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  EXPECT_EQ(nvm::vpd_read_text_file(Path("vpd.out").c_str(), &a, nullptr, nullptr, nullptr, 1),
            nvm::vpd_read_text_file(Path("vpd.txt").c_str(), &b, nullptr, nullptr, nullptr, 1));
  EXPECT_NE(ReadText(Path("vpd.out")).find("New Board"), std::string::npos);
  // The VPD image lives in the extended directory; the host without one has one now.
  const Entry slot15 = PrimarySlot(ReadNvram(nic, 0, 0x100), 15);
  EXPECT_EQ(slot15.attribute, tzra::kExtendedAttribute);
  const Bytes extended = ReadNvram(nic, slot15.start, 8 + 12);
  EXPECT_EQ(GetBe32(extended, 0), 1u);  // the VPD image replaced in place or added
  EXPECT_EQ(GetBe32(extended, 8 + 4) & tzra::kTypeMask, kVpdType);
}

INSTANTIATE_TEST_SUITE_P(BothHosts, TenGigImagesTest, ::testing::Values("vmnic0", "vmnic2"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST_F(ToolTest, IsTypeInNvram) {
  Start();
  struct Case {
    const char* interface;
    std::uint32_t type;
    bool listed;
  };
  const Case cases[] = {
      {"vmnic0", kVpdType, true}, {"vmnic0", kModulesType, false}, {"vmnic0", 0xE0000000, false},
      {"vmnic2", kVpdType, false}, {"vmnic1", kVpdType, false},    {"vmnic3", 7, false},
  };
  for (const Case& c : cases) {
    Select(c.interface);
    const std::uint32_t handle = Handle(c.interface);
    ASSERT_EQ(VykmapiInitDiag(handle), VYKMAPI_OK);
    NvmImageFile file(nullptr, nullptr, 25, 0);
    EXPECT_EQ(file.IsTypeInNvram(c.type), c.listed) << c.interface << " " << std::hex << c.type;
    EXPECT_EQ(file.size(), 0u);
    VykmapiUnInitDiag(handle);
  }
  Select("vmnic2");
  Write("modules.txt", "revision = 1\nACME, *, *\n");
  ASSERT_EQ(Run({"upgrade", "-F", "-m_pn", Path("modules.txt")}), kToolOk);
  ASSERT_EQ(VykmapiInitDiag(Handle("vmnic2")), VYKMAPI_OK);
  EXPECT_TRUE(NvmImageFile(nullptr, nullptr, 25, 0).IsTypeInNvram(kModulesType));
  VykmapiUnInitDiag(Handle("vmnic2"));
}

// A failed program leaves the old image and its directory entry as they were.
TEST_F(ToolTest, FailedProgramLeavesTheOldImage) {
  Start(ToolHost(ExtendedNvram(), PlainNvram(),
                 R"({"on": "vmnic0", "request": "ethtool.SEEPROM", "offsets": {"first": 3112, "last": 8191}, "errno": "EIO"})"));
  Select("vmnic0");
  const Bytes before = ReadNvram("vmnic0", 0, kNvramSize);
  Write("vpd.txt", "Revision = 1\n[REGION = VPD-R, 60]\nProduct Name = Text, \"New Board\"\nPN = Text, \"NB-9\"\n");
  EXPECT_EQ(Run({"upgrade", "-F", "-vpd", Path("vpd.txt")}), kToolNvramProgramError);
  const Bytes after = ReadNvram("vmnic0", 0, kNvramSize);
  EXPECT_TRUE(std::equal(before.begin() + 0x2000, before.end(), after.begin() + 0x2000));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 0x100, after.begin()));
  EXPECT_EQ(Run({"_dump", "-vpd", Path("vpd.out")}), kToolOk);
  EXPECT_NE(ReadText(Path("vpd.out")).find("Kestrel 10G"), std::string::npos);
}

// The image manager over a dump file standing for the NVRAM.
class DumpFileTest : public ToolTest {
 protected:
  void Use(const Bytes& nvram) {
    if (root_.empty()) UseHost(R"({"adapters": []})");
    current_.reset();
    path_ = Path("nvram.bin");
    ::unlink(path_.c_str());
    Write("nvram.bin", std::string(nvram.begin(), nvram.end()));
    context_ = FileToolContext(nullptr, path_.c_str(), 0x168a, kNicTenGig);
    current_ = std::make_unique<CurrentToolContext>(&context_);
  }
  void TearDown() override {
    current_.reset();
    ToolTest::TearDown();
  }
  Bytes Nvram() const {
    const std::string text = ReadText(path_);
    return Bytes(text.begin(), text.end());
  }
  std::string path_;
  ToolContext context_;
  std::unique_ptr<CurrentToolContext> current_;
};

TEST_F(DumpFileTest, VpdImageRemoval) {
  const Bytes vpd = VpdImageBytes();
  const Bytes nic(16, 0x4e);
  struct Case {
    const char* name;
    Bytes nvram;
    int result;
    std::uint32_t count_after;  // extended entries left; 0: entry 15 cleared
  };
  const Case cases[] = {
      {"only entry", ExtendedNvram(), 0, 0},
      {"first of two", tzra::Builder(kNvramSize).ExtendedDirectory(kExtendedAt).ExtendedImage(kVpdType, 0x2000, vpd)
                           .ExtendedImage(kNicPartitionType, 0x2400, nic).Build(), 0, 1},
      {"last of two", tzra::Builder(kNvramSize).ExtendedDirectory(kExtendedAt).ExtendedImage(kNicPartitionType, 0x2400, nic)
                          .ExtendedImage(kVpdType, 0x2000, vpd).Build(), 0, 1},
      {"no VPD image", tzra::Builder(kNvramSize).ExtendedDirectory(kExtendedAt).ExtendedImage(kNicPartitionType, 0x2400, nic)
                           .Build(), -1, 1},
      {"no extended directory", PlainNvram(), -1, 0},
  };
  for (const Case& c : cases) {
    Use(c.nvram);
    std::uint32_t offset = 0, length = 0, index = 0;
    const bool had = nvm::common_nvm_read_ext_dir_image("VPD", &offset, &length, &index) == 0;
    EXPECT_EQ(nvm::common_nvm_read_ext_vpd(), c.result) << c.name;
    nvm::TenGigDirectories d;
    ASSERT_EQ(nvm::ReadTenGigDirectories(&d), kToolOk) << c.name;
    EXPECT_EQ(d.has_extended, c.count_after != 0) << c.name;
    EXPECT_EQ(d.extended_count, c.count_after) << c.name;
    nvm::EntryPlace place;
    EXPECT_FALSE(d.Find(kVpdType, &place)) << c.name;
    if (c.count_after != 0) {
      EXPECT_EQ(d.extended[0].type(), kNicPartitionType) << c.name;
      EXPECT_EQ(d.extended_total, 16u) << c.name;
    }
    if (had) {
      EXPECT_EQ(offset, 0x2000u) << c.name;
      EXPECT_EQ(length, (vpd.size() + 3) & ~std::size_t{3}) << c.name;
      EXPECT_EQ(index, static_cast<std::uint32_t>(nvm::FindImageByName(kNicTenGig, "VPD"))) << c.name;
    }
  }
}

TEST_F(DumpFileTest, DirectoriesAreCheckedBeforeUse) {
  const Bytes nic(16, 0x4e);
  tzra::Builder full(0x10000);
  full.ExtendedDirectory(kExtendedAt);
  for (std::uint32_t i = 0; i < 64; ++i) full.ExtendedImage(kNicPartitionType, 0x4000 + 0x20 * i, nic);
  Bytes outside = tzra::Builder(kNvramSize).Entry(0, 0, tzra::Attribute(kZotType, 0x200), 0x7F00).Build();
  struct Case {
    const char* name;
    Bytes nvram;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"sound", ExtendedNvram(), kToolOk},
      {"65 extended entries", tzra::Builder(kNvramSize).ExtendedDirectory(kExtendedAt).ExtendedCount(65).Build(),
       kToolNvramCorrupted},
      {"an image past the end", outside, kToolNvramCorrupted},
      {"no magic", Bytes(kNvramSize, 0), kToolNvramCorrupted},
      {"full extended directory", full.Build(), kToolOk},
  };
  for (const Case& c : cases) {
    Use(c.nvram);
    nvm::TenGigDirectories d;
    EXPECT_EQ(nvm::ReadTenGigDirectories(&d), c.status) << c.name;
  }
  // A damaged directory CRC.
  Bytes damaged = ExtendedNvram();
  damaged[tzra::kDirectory + 3] ^= 1;
  Use(damaged);
  nvm::TenGigDirectories d;
  EXPECT_EQ(nvm::ReadTenGigDirectories(&d), kToolNvramChecksumError);

  // Adding to a full extended directory is refused before anything is written.
  const Bytes before = full.Build();
  Use(before);
  const int index = nvm::FindImageByOption(kNicTenGig, "-vpd");
  EXPECT_EQ(nvm::UpgradeImage(Bytes(32, 7), index, false, true, false), kToolDirectoryFull);
  EXPECT_EQ(Nvram(), before);
  // Replacing one of its images is not.
  EXPECT_EQ(nvm::UpgradeImage(Bytes(32, 7), nvm::FindImageByOption(kNicTenGig, "-nicp"), false, true, false), kToolOk);
  ASSERT_EQ(nvm::ReadTenGigDirectories(&d), kToolOk);
  EXPECT_EQ(d.extended_count, 64u);
  EXPECT_EQ(d.extended[0].length(), 36u);
}

// The device callbacks carry the bytes as given with the same swap rule both ways, on the
// driver node and the native driver alike.
TEST_F(ToolTest, DeviceCallbacksReadBackWhatTheyWrite) {
  Start();
  for (const char* nic : {"vmnic0", "vmnic2"}) {
    Select(nic);
    const std::uint32_t handle = Handle(nic);
    ASSERT_EQ(VykmapiInitDiag(handle), VYKMAPI_OK);
    ToolContext c = DeviceToolContext(nullptr, handle, SelectedNic.adapter.device_id, kNicTenGig, kNvramSize);
    const std::uint8_t given[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int swap : {0, 1}) {
      ASSERT_EQ(c.write_block(handle, 0x7000, sizeof given, given, swap), 0) << nic;
      std::uint8_t back[12] = {};
      ASSERT_EQ(c.read_block(handle, 0x7000, sizeof back, back, swap), 0) << nic;
      EXPECT_EQ(std::memcmp(back, given, sizeof given), 0) << nic << " swap " << swap;
      ASSERT_EQ(c.read_block(handle, 0x7000, 4, back, 0), 0);
      EXPECT_EQ(back[0], swap != 0 ? 4 : 1) << nic;
    }
    ASSERT_EQ(c.write_dword(handle, 0x7100, 0xA1B2C3D4, 1), 0);
    std::uint32_t word = 0;
    ASSERT_EQ(c.read_dword(handle, 0x7100, &word, 1), 0);
    EXPECT_EQ(word, 0xA1B2C3D4u);
    // Bytes off the word grid: the neighbours stay (the last block went with the swap flag).
    const std::uint8_t odd[3] = {0xEE, 0xEF, 0xF0};
    ASSERT_EQ(c.write_block(handle, 0x7003, sizeof odd, odd, 0), 0);
    std::uint8_t window[8] = {};
    ASSERT_EQ(c.read_block(handle, 0x7000, sizeof window, window, 0), 0);
    const std::uint8_t expected[8] = {4, 3, 2, 0xEE, 0xEF, 0xF0, 6, 5};
    EXPECT_EQ(std::memcmp(window, expected, sizeof window), 0) << nic;
    VykmapiUnInitDiag(handle);
  }
}

}  // namespace
}  // namespace skelder::fwtool::testing
