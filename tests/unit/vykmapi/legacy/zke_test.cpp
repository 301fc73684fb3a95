// The ZKE management processor over the chip model: the window's read retry, running and halted
// states, halt, run, events, shutdown and reset, and the management enable state committed to
// the NVRAM blocks with their CRCs.

#include <cstring>

#include "ruvo_fixture.h"
#include "sim/bytes.h"
#include "sim/images/nvram_image.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/gigabit/zke.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using namespace skelder::product::kwab;

class ZkeTest : public RuvoTest {
 protected:
  std::vector<ruvo::Access> ZkeWrites(std::uint32_t reg) {
    std::vector<ruvo::Access> out;
    for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kZkeWrite)) {
      if (a.address == reg) out.push_back(a);
    }
    return out;
  }
  int ZkeReads(std::uint32_t reg) {
    int n = 0;
    for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kZkeRead)) n += a.address == reg ? 1 : 0;
    return n;
  }
};

TEST_F(ZkeTest, ReadRetriesZeroOnlyBelowTheFirmwareArea) {
  AdapterRecord rec = Record(kThornlea);
  std::uint32_t value = 7;
  ASSERT_EQ(ReadZKE(&rec, 0x100, &value), 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(ZkeReads(0x100), 10);
  ASSERT_EQ(ReadZKE(&rec, 0x4020, &value), 0u);
  EXPECT_EQ(ZkeReads(0x4020), 1);
  chip().zke[0x200] = 0x55;
  ASSERT_EQ(ReadZKE(&rec, 0x200, &value), 0u);
  EXPECT_EQ(value, 0x55u);
  EXPECT_EQ(ZkeReads(0x200), 1);

  Fault(ruvo::Op::kZkeRead, 0x300);
  EXPECT_EQ(ReadZKE(&rec, 0x300, &value), VYKMAPI_INTERNAL_DATA_ERROR);
  Fault(ruvo::Op::kZkeWrite, 0x300);
  EXPECT_EQ(WriteZKE(&rec, 0x300, 1), VYKMAPI_INTERNAL_DATA_ERROR);

  std::uint32_t words[3] = {9, 9, 9};
  chip().zke[0x4004] = 0x44;
  EXPECT_EQ(ReadPelrBAR1(&rec, 0x4000, words, sizeof words), 1);
  EXPECT_EQ(words[0], kZkeSignatureValue);
  EXPECT_EQ(words[1], 0x44u);
  EXPECT_EQ(ReadPelrBAR1(&rec, 0x4000, words, 0), 1);
}

TEST_F(ZkeTest, RunningAndHaltedStates) {
  AdapterRecord rec = Record(kKwan);
  EXPECT_EQ(IsZKERunning(&rec), 1);
  EXPECT_EQ(IsZKEHalted(&rec), 0);
  chip().zke[kZkeSignature] = 0x12345678;
  EXPECT_EQ(IsZKERunning(&rec), 0);
  chip().zke[kZkeSignature] = kZkeSignatureValue;
  chip().zke[kZkeStatus] = 0x10000100;  // halted firmware
  EXPECT_EQ(IsZKERunning(&rec), 0);
  EXPECT_EQ(IsZKEHalted(&rec), 1);

  // Thornlea and Tellbury count as running without a signature.
  AdapterRecord thornlea = Record(kThornlea);
  chip().zke[kZkeSignature] = 0;
  EXPECT_EQ(IsZKERunning(&thornlea), 1);
}

TEST_F(ZkeTest, HaltByChip) {
  AdapterRecord kwan = Record(kKwan);
  ASSERT_EQ(HaltZKE(&kwan), 0u);
  std::vector<ruvo::Access> modes = ZkeWrites(kZkeMode);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].value, 0x3u);
  EXPECT_EQ(modes[1].value, 0x2003u);
  EXPECT_EQ(IsZKEHalted(&kwan), 1);

  chip().log.clear();
  chip().zke[kZkeMode] = 1;
  AdapterRecord thornlea = Record(kThornlea);
  ASSERT_EQ(HaltZKE(&thornlea), 0u);
  EXPECT_EQ(ZkeWrites(kZkeMode).size(), 1u);
  for (std::uint32_t n = 0; n < 8; ++n) {
    const std::vector<ruvo::Access> grant = ZkeWrites(kZkeGrantBase + 4 * n);
    ASSERT_EQ(grant.size(), 1u) << n;
    EXPECT_EQ(grant[0].value, 0xFFFFu);
  }
  // A grant register that refuses is tried 1,000 times, then the next one follows.
  chip().log.clear();
  Fault(ruvo::Op::kZkeWrite, kZkeGrantBase);
  ASSERT_EQ(ReleaseAllZkeLocks(&thornlea), 0u);
  EXPECT_EQ(chip().faults.back().seen, 1000);
  EXPECT_EQ(ZkeWrites(kZkeGrantBase + 28).size(), 1u);
}

TEST_F(ZkeTest, EventsAreNeverPosted) {
  AdapterRecord rec = Record(kThornlea);
  const std::int64_t before = clock_.NowMicroseconds();
  EXPECT_EQ(SendZkeEvent(&rec, 1, 0, 0, nullptr, 0), VYKMAPI_MGMT_CPU_TIMEOUT);
  EXPECT_EQ(clock_.NowMicroseconds() - before, 10 * 250000);
  EXPECT_TRUE(ZkeWrites(kZkeEventStatus).empty());
  EXPECT_EQ(AcquireZkeLock(&rec, 4), 0u);
}

TEST_F(ZkeTest, RunWaitsForTheFirmware) {
  AdapterRecord rec = Record(kKwan);
  ASSERT_EQ(HaltZKE(&rec), 0u);
  chip().memory[kMgmtEnableWord] = 0x80;
  ASSERT_EQ(RunZKE(&rec), 0u);
  EXPECT_EQ(IsZKERunning(&rec), 1);

  ASSERT_EQ(HaltZKE(&rec), 0u);
  chip().zke_starts = false;
  const std::int64_t before = clock_.NowMicroseconds();
  EXPECT_EQ(RunZKE(&rec), VYKMAPI_MGMT_CPU_TIMEOUT);
  EXPECT_GE(clock_.NowMicroseconds() - before, 150 * 200000 - 200000);

  chip().memory[kMgmtEnableWord] = 0;
  EXPECT_EQ(RunZKE(&rec), 0u);  // management firmware disabled: nothing to wait for
  Fault(ruvo::Op::kMemRead, kMgmtEnableWord);
  EXPECT_EQ(RunZKE(&rec), 1u);
}

TEST_F(ZkeTest, ShutdownAndResetActOnlyOnPortZero) {
  AdapterRecord rec = Record(kThornlea);
  rec.function_id = 1;
  EXPECT_EQ(ShutdownZKE(&rec), 0u);
  EXPECT_EQ(ResetZKE(&rec), 0u);
  EXPECT_TRUE(chip().log.empty());

  rec.function_id = 0;
  ASSERT_EQ(ShutdownZKE(&rec), 0u);  // the event times out, the halt follows
  EXPECT_EQ(IsZKEHalted(&rec), 1);
  chip().memory[kMgmtEnableWord] = 0x80;
  ASSERT_EQ(ResetZKE(&rec), 0u);
  EXPECT_EQ(IsZKERunning(&rec), 1);

  Fault(ruvo::Op::kZkeRead, kZkeMode);
  EXPECT_EQ(ShutdownZKE(&rec), VYKMAPI_INTERNAL_DATA_ERROR);
}

TEST_F(ZkeTest, CommitAfterGetWritesTheWordAsItWasWithItsCrc) {
  const std::uint32_t word = kCfgMgmtEnabled | kCfgOptionRom | (3u << kCfgLinkSpeedShift) | kCfgVlanMode;
  chip().nvram = LegacyImage().PortConfig(0, word).Build();
  AdapterRecord rec = Record(kThornlea);
  std::uint8_t nvram[256];
  std::memcpy(nvram, chip().nvram.data(), sizeof nvram);
  std::uint32_t enable = 0;
  ASSERT_EQ(GetMgmtEnableState(&rec, nvram, &enable), 0u);
  ASSERT_EQ(enable, 1u);
  ASSERT_EQ(CommitMgmtEnableState(&rec, 0, nvram), 0u);
  EXPECT_EQ(Be32At(chip().nvram, PortConfigOffset(0)), word & ~kCfgMgmtEnabled);
  EXPECT_EQ(kwab::CheckLegacy(chip().nvram), "");
  // The processor ran while management is now off: it was reset (the event times out, then halt
  // and run).
  EXPECT_FALSE(ZkeWrites(kZkeMode).empty());
}

TEST_F(ZkeTest, CommitOfPortsTwoAndThreeGoesToBlockOne) {
  chip().nvram = LegacyImage().PortConfig(3, 0x01020304).Build();
  chip().registers[0x362C] = 3u << 30;
  AdapterRecord rec = Record(kTellburyA);
  std::uint8_t nvram[256];
  std::memcpy(nvram, chip().nvram.data(), sizeof nvram);
  ASSERT_EQ(CommitMgmtEnableState(&rec, 1, nvram), 0u);
  EXPECT_EQ(Be32At(chip().nvram, PortConfigOffset(3)), 0x01020384u);
  const Bytes& n = chip().nvram;
  EXPECT_EQ(sim::GetU32(n.data(), kBlock1Crc), sim::images::Crc32(std::span<const std::uint8_t>(n.data() + kBlock1, kBlockData)));
}

TEST_F(ZkeTest, CommitOnAChipWithoutZkeRestartsTheDriver) {
  chip().nvram = LegacyImage().Build();
  AdapterRecord rec = Record(kRev7Kwab);
  std::uint8_t nvram[256];
  std::memcpy(nvram, chip().nvram.data(), sizeof nvram);
  ASSERT_EQ(CommitMgmtEnableState(&rec, 1, nvram), 0u);
  EXPECT_EQ(Be32At(chip().nvram, PortConfigOffset(0)), kCfgMgmtEnabled);
  const std::vector<ruvo::Access> commands = chip().Accesses(ruvo::Op::kLegacy);
  std::vector<std::uint32_t> order;
  for (const ruvo::Access& a : commands) {
    if (a.address == kLegacySuspend || a.address == kLegacyResume) order.push_back(a.address);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{kLegacySuspend, kLegacyResume}));

  chip().faults.push_back({ruvo::Op::kLegacy, kLegacyResume, 0, EIO, 0});
  EXPECT_EQ(CommitMgmtEnableState(&rec, 0, nvram), VYKMAPI_REBOOT_REQUIRED);
  chip().registers[0xB8] = 3;
  AdapterRecord teamed = Record(kRev5DualMac);
  EXPECT_EQ(CommitMgmtEnableState(&teamed, 0, nvram), VYKMAPI_NOT_SUPPORTED_NIC);
}

}  // namespace
}  // namespace skelder::testing
