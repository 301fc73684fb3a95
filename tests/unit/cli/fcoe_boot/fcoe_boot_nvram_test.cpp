// The 10G FCoE boot block as set leaves it in the NVRAM of a simulated adapter (the FCoE boot
// host, tests/hosts/fcoe_boot): whole runs of the program in this process stage two settings and
// apply them; in the NVRAM only the bytes of those fields and the check word changed, the check
// word is the standard CRC-32 of the block's other bytes, and the other port's block is as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/shell_flags.h"
#include "platform/backend.h"
#include "platform/host_path.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"
#include "shell_run.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using runtime::testing::ReadFile;

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

class FcoeBootNvramTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    std::filesystem::create_directories(root_ + "/sim");
    std::filesystem::copy_file(std::string(SKELDER_SOURCE_DIR) + "/tests/hosts/fcoe_boot/sim/host.json",
                               root_ + "/sim/host.json");
    sim::LoadResult loaded = sim::LoadHost(root_);
    ASSERT_TRUE(loaded.host) << loaded.error;
    std::string error;
    ASSERT_TRUE(sim::LayOutHost(*loaded.host, &error)) << error;
    platform::SetHostRoot("");
    platform::CurrentBackend();  // chosen again from the new description
    platform::SetHostRoot(root_);
  }
  void TearDown() override {
    ClearShellFlags(~0u);
    HostRootTest::TearDown();
    platform::CurrentBackend();
  }
  static std::string Run(std::vector<std::string> words) { return testing::RunShell(std::move(words)); }
  std::vector<std::uint8_t> Nvram() const {
    const std::string bytes = ReadFile(root_ + "/sim/state/tzfc/nvram.bin");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
};

TEST_F(FcoeBootNvramTest, SetChangesTheStagedFieldsAndTheCheckWordOnly) {
  constexpr std::size_t kBlock = 0x3000;  // port 0's block; port 1's follows at 0x3400
  const std::vector<std::uint8_t> before = Nvram();
  ASSERT_GE(before.size(), kBlock + 0x800);
  ASSERT_EQ(Crc32(before.data() + kBlock, 1020),
            before[kBlock + 1020] | before[kBlock + 1021] << 8 | before[kBlock + 1022] << 16 |
                static_cast<std::uint32_t>(before[kBlock + 1023]) << 24);

  EXPECT_NE(Run({"port", "-t", "fcoebootcfg", "-b", "setgenparamscli", "Port_0_64_0_0", "-o", "enabled"})
                .find("Boot To Fcoe Target: Enabled\n"),
            std::string::npos);
  EXPECT_NE(Run({"port", "-t", "fcoebootcfg", "-b", "settgtparamscli", "Port_0_64_0_0", "5", "-l", "258"})
                .find("Target Number: 5\nConnect: Disabled\nPort WWN: 00-00-00-00-00-00-00-00\nBoot LUN: 258\n"),
            std::string::npos);
  EXPECT_EQ(Nvram(), before);  // nothing reaches the adapter before set
  EXPECT_NE(Run({"port", "-t", "fcoebootcfg", "-b", "setcli", "Port_0_64_0_0"}).find("Reboot Required: true\n"),
            std::string::npos);

  const std::vector<std::uint8_t> after = Nvram();
  ASSERT_EQ(after.size(), before.size());
  // In the NVRAM's order: the general flags word at 4 (bit 9 of its host value in byte 6), the
  // LUN of target 5 (bits 16-31 of its third word: bytes 776 + 80 + 8 and 9).
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i]) changed.push_back(i);
  }
  const std::size_t lun = kBlock + 768 + 16 * 5 + 8;
  std::vector<std::size_t> allowed = {kBlock + 6, lun, lun + 1, kBlock + 1020, kBlock + 1021, kBlock + 1022,
                                      kBlock + 1023};
  for (std::size_t at : changed) {
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), at), allowed.end()) << "byte " << at;
  }
  EXPECT_EQ(after[kBlock + 6], before[kBlock + 6] & ~0x02);  // one time disabled cleared, bit 2 kept
  EXPECT_EQ(after[lun] << 8 | after[lun + 1], 258);
  EXPECT_EQ(Crc32(after.data() + kBlock, 1020),
            after[kBlock + 1020] | after[kBlock + 1021] << 8 | after[kBlock + 1022] << 16 |
                static_cast<std::uint32_t>(after[kBlock + 1023]) << 24);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/tmp/FCoEBootCfg_Port_0_64_0_0"));
}

}  // namespace
}  // namespace skelder::cli
