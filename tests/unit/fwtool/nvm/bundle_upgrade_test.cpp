// "upgrade ... -yzb FILE" through the tool's command table, into a 10G NVRAM behind the tool
// context.

#include <dirent.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fwtool/front_end.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/yzb_format.h"
#include "fwtool/tool_interp.h"
#include "memory_nvram.h"
#include "nvm_fixture.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "sim/images/yzb_writer.h"

namespace skelder::fwtool::nvm::testing {
namespace {

namespace writer = sim::images::yzb;
using Bytes = std::vector<std::uint8_t>;

constexpr writer::DeviceIds kAdapter = {0x14E4, 0x1662, 0x14E4, 0x1917};
constexpr writer::DeviceIds kOther = {0x14E4, 0x1662, 0x14E4, 0x1918};

Bytes Data(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 3);
  return b;
}

// What the NVRAM keeps of an image of a type (its CRC word included); empty when none.
Bytes Stored(std::uint32_t type) {
  std::vector<std::uint8_t> stored;
  return ReadStoredImage(type, &stored) == 0 ? stored : Bytes{};
}

// What a plain upgrade of the image with the switch keeps in a fresh NVRAM.
Bytes StoredByPlainUpgrade(const char* option, std::uint32_t type, const Bytes& image) {
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  EXPECT_EQ(UpgradeImage(image, FindImageByOption(kNicTenGig, option), false, true, false), 0u) << option;
  return Stored(type);
}

class BundleUpgradeTest : public NvmTest {
 protected:
  void SetUp() override {
    NvmTest::SetUp();
    ::testing::internal::CaptureStdout();
    interp_ = CreateUpgInterp();
    ASSERT_NE(interp_, nullptr);
    SelectedNic = SelectedNicRecords{};
    SelectedNic.adapter.block.nic_type = kNicTenGig;
    SelectedNic.adapter.vendor_id = kAdapter.vendor;
    SelectedNic.adapter.device_id = kAdapter.device;
    SelectedNic.adapter.subsys_vendor_id = kAdapter.subsystem_vendor;
    SelectedNic.adapter.subsys_id = kAdapter.subsystem;
  }
  void TearDown() override {
    Tcl_DeleteInterp(interp_);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    NvmTest::TearDown();
  }

  // Runs a command on the tool interpreter with the NVRAM's context: its tool status.
  std::uint32_t Run(MemoryNvram& m, const std::string& command) {
    ToolSession* session = SessionOf(interp_);
    session->running = true;
    session->context = m.context();
    session->context.interp = interp_;
    g_uUpgRetCode = 0xFFFF;
    Tcl_Eval(interp_, command.c_str());
    session->running = false;
    return g_uUpgRetCode;
  }

  std::string Bundle(const std::string& name, const Bytes& bytes) {
    return WriteScratch(name, std::string(bytes.begin(), bytes.end()));
  }

  int LeftInTmp() const {
    int count = 0;
    DIR* dir = ::opendir(Host("/tmp").c_str());
    if (dir == nullptr) return -1;
    while (dirent* e = ::readdir(dir)) count += std::strncmp(e->d_name, "skelder-yzb-", 12) == 0 ? 1 : 0;
    ::closedir(dir);
    return count;
  }

  Tcl_Interp* interp_ = nullptr;
};

TEST_F(BundleUpgradeTest, ComponentsOfTheAdaptersRecordAreProgrammed) {
  const Bytes zot = Data(600, 1);
  const Bytes l2t = Data(128, 2);
  const Bytes zot_stored = StoredByPlainUpgrade("-zot", 0x10000000, zot);
  const Bytes l2t_stored = StoredByPlainUpgrade("-l2t", 0x70000000, l2t);
  ASSERT_FALSE(zot_stored.empty());
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  const Bytes unmatched = Data(64, 3);
  const Bytes bundle = writer::Writer()
                           .Component(writer::kZot, zot)
                           .Component(writer::kMeta, Data(16, 4))
                           .Component(writer::kL2t, l2t)
                           .Component(writer::kMfw, unmatched)
                           .Device(kOther, 0x8)
                           .Device(kAdapter, 0x7)
                           .Build();
  g_bResetRequested = false;
  EXPECT_EQ(Run(m, "upgrade -noreset -F -yzb " + Bundle("bundle.yzb", bundle)), 0u);
  EXPECT_EQ(Stored(0x10000000), zot_stored);
  EXPECT_EQ(Stored(0x70000000), l2t_stored);
  EXPECT_TRUE(Stored(0x20000003).empty()) << "not in the adapter's mask";
  EXPECT_FALSE(g_bResetRequested) << "-noreset";
  EXPECT_EQ(LeftInTmp(), 0) << "the component files are removed";
}

// The images of a bundle reach the directory together: each is programmed into free room, then
// one directory write takes them all; a write that fails at any point leaves every image old.
TEST_F(BundleUpgradeTest, TheImagesOfABundleChangeTheDirectoryTogether) {
  const Bytes zot = Data(600, 1);
  const Bytes l2t = Data(128, 2);
  const Bytes bundle =
      writer::Writer().Component(writer::kZot, zot).Component(writer::kL2t, l2t).Device(kAdapter, 0x7).Build();
  const std::string file = Bundle("pair.yzb", bundle);
  const Bytes zot_stored = StoredByPlainUpgrade("-zot", 0x10000000, zot);
  const Bytes l2t_stored = StoredByPlainUpgrade("-l2t", 0x70000000, l2t);
  int writes = 0;
  {
    MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
    EXPECT_EQ(Run(m, "upgrade -noreset -F -yzb " + file), 0u);
    writes = m.writes();
    EXPECT_EQ(writes, 3) << "two images, then the directory once";
    EXPECT_EQ(Stored(0x10000000), zot_stored);
    EXPECT_EQ(Stored(0x70000000), l2t_stored);
  }
  for (int n = 0; n < writes; ++n) {
    SCOPED_TRACE("the write " + std::to_string(n) + " fails");
    MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
    m.FailWritesFrom(n);
    EXPECT_NE(Run(m, "upgrade -noreset -F -yzb " + file), 0u);
    EXPECT_TRUE(Stored(0x10000000).empty());
    EXPECT_TRUE(Stored(0x70000000).empty());
  }
  EXPECT_EQ(LeftInTmp(), 0);
}

// A component file that a killed run left is removed by the next bundle; a held one (a run that
// is still going) stays.
TEST_F(BundleUpgradeTest, ComponentFilesOfAKilledRunGoWithTheNextBundle) {
  const std::string left = Host("/tmp/skelder-yzb-k1lled");
  std::FILE* f = std::fopen(left.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::string held = Host("/tmp/skelder-yzb-XXXXXX");
  const int fd = platform::CreateHeldTemporary(&held);
  ASSERT_GE(fd, 0);
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  const Bytes bundle = writer::Writer().Component(writer::kZot, Data(64, 1)).Device(kAdapter, 1).Build();
  EXPECT_EQ(Run(m, "upgrade -noreset -F -yzb " + Bundle("one.yzb", bundle)), 0u);
  EXPECT_EQ(LeftInTmp(), 1);
  ::close(fd);
  ::unlink(held.c_str());
}

TEST_F(BundleUpgradeTest, BundlesThatDoNotFitTheAdapterAreRefused) {
  const Bytes good = writer::Writer().Component(writer::kZot, Data(64, 1)).Device(kAdapter, 1).Build();
  Bytes magic = good;
  magic[0] = 'Y';
  writer::Balance(magic, 8);
  Bytes version = good;
  version[4] = 0;
  version[5] = 0;
  writer::Balance(version, 8);
  Bytes sum = good;
  sum[40] ^= 1;
  Bytes length = good;
  sim::images::PutLe16(length, 6, static_cast<std::uint16_t>(good[6] + 16));
  writer::Balance(length, 8);
  const struct {
    const char* name;
    Bytes bytes;
    std::uint32_t status;
  } cases[] = {
      {"another adapter's bundle", writer::Writer().Component(writer::kZot, Data(64, 1)).Device(kOther, 1).Build(),
       kYzbNotApplicable},
      {"wrong magic", magic, kYzbInvalid},
      {"format version 0", version, kYzbInvalid},
      {"word sum", sum, kYzbChecksumError},
      {"table length", length, kYzbBadLength},
  };
  for (const auto& c : cases) {
    MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
    const Bytes before = m.bytes();
    EXPECT_EQ(Run(m, "upgrade -noreset -F -yzb " + Bundle("refused.yzb", c.bytes)), c.status) << c.name;
    EXPECT_EQ(m.bytes(), before) << c.name;
    EXPECT_EQ(m.writes(), 0) << c.name;
  }
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  EXPECT_EQ(Run(m, "upgrade -F -yzb " + Host("/missing.yzb")), kYzbFileOpenError);
  EXPECT_EQ(LeftInTmp(), 0);
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
