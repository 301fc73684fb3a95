// The legacy gigabit self tests over the chip model: each passes on a healthy chip and fails with
// its own status on a fault injected into the model.

#include <functional>
#include <set>
#include <string>

#include "ruvo_fixture.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/gigabit/packet_sockets.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/gigabit/ruvo_diag_data.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using namespace skelder::product::kwab;

class RuvoDiagTest : public RuvoTest {
 protected:
  void SetUp() override {
    RuvoTest::SetUp();
    packets_ = std::make_unique<ruvo::ModelPackets>(chip(), clock_);
    SetPacketSocketsForTesting(packets_.get());
    Suspended(true);
  }
  void TearDown() override {
    SetPacketSocketsForTesting(nullptr);
    packets_.reset();
    RuvoTest::TearDown();
  }
  // The register and PHY tables' bits, so that every row behaves as its masks say.
  void HealthyRegisters(const AdapterRecord& rec) {
    for (const RuvoRegTestEntry* row = RegTestTableFor(&rec).rows; row->reg != kRegTestEnd; ++row) {
      chip().register_bits[row->reg] = {row->read_only, row->read_write};
    }
    for (const RuvoRegTestEntry& row : MiiTestTable()) chip().phy_bits[row.reg] = {row.read_only, row.read_write};
  }
  std::vector<std::uint32_t> LegacyCommands() {
    std::vector<std::uint32_t> out;
    for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kLegacy)) {
      if (a.address != kLegacyRegRead && a.address != kLegacyRegWrite && a.address != kLegacyMemRead &&
          a.address != kLegacyMemWrite) {
        out.push_back(a.address);
      }
    }
    return out;
  }
  std::set<std::uint32_t> MemoryWritten() {
    std::set<std::uint32_t> out;
    for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kMemWrite)) out.insert(a.address);
    return out;
  }

  std::unique_ptr<ruvo::ModelPackets> packets_;
};

TEST_F(RuvoDiagTest, TestsThatNeedASuspendedDriver) {
  Suspended(false);
  AdapterRecord rec = Record(kRev7Kwab);
  const std::pair<const char*, std::function<std::uint32_t()>> tests[] = {
      {"registers", [&] { return RuvodiagTestRegisters(&rec); }},
      {"MII", [&] { return RuvodiagTestMii(&rec); }},
      {"internal memory", [&] { return RuvodiagTestIntMemory(&rec); }},
      {"CPU", [&] { return RuvodiagTestCPU(&rec); }},
      {"LEDs", [&] { return RuvodiagTestLEDs(&rec, 1); }},
      {"ASF", [&] { return RuvoDiagTestASF(&rec); }},
  };
  for (const auto& [name, run] : tests) EXPECT_EQ(run(), VYKMAPI_DRIVER_NOT_SUSPENDED) << name;
  EXPECT_TRUE(chip().Accesses(ruvo::Op::kRegWrite).empty());
  // The others run with the driver up.
  chip().nvram = LegacyImage().Build();
  EXPECT_EQ(RuvodiagTestInterrupt(&rec), 0u);
  EXPECT_EQ(RuvodiagTestLoopBack(&rec, 0), 0u);
  EXPECT_EQ(RuvodiagTestEEPROM(&rec), 0u);
}

TEST_F(RuvoDiagTest, SuspendAndResume) {
  Suspended(false);
  AdapterRecord rec = Record(kRev7Kwab);
  ASSERT_EQ(RuvodiagSuspendDrv(&rec), 0u);
  EXPECT_TRUE(chip().suspended);
  EXPECT_TRUE(IsRuvoDriverSuspended(&rec));
  ASSERT_EQ(RuvodiagResumeDriver(&rec), 0u);
  EXPECT_FALSE(chip().suspended);

  chip().faults.push_back({ruvo::Op::kLegacy, kLegacySuspend, 1, EIO, 0});
  EXPECT_EQ(RuvodiagSuspendDrv(&rec), VYKMAPI_SUSPEND_DRIVER_FAILED);
  chip().faults.push_back({ruvo::Op::kLegacy, kLegacyResume, 1, EIO, 0});
  EXPECT_EQ(RuvodiagResumeDriver(&rec), VYKMAPI_RESUME_DRIVER_FAILED);

  // Management firmware enabled but never up: 1,500 polls 1 ms apart.
  chip().memory[ruvo_reg::kAsfEnableWord] = 0x80;
  const std::int64_t before = clock_.NowMicroseconds();
  EXPECT_EQ(RuvodiagSuspendDrv(&rec), VYKMAPI_FIRMWARE_NOT_LOADED);
  EXPECT_GE(clock_.NowMicroseconds() - before, 1500 * 1000 - 1000);
  chip().memory[ruvo_reg::kFirmwareWord] = 1;
  EXPECT_EQ(RuvodiagResumeDriver(&rec), 0u);
}

TEST_F(RuvoDiagTest, RegisterTest) {
  for (std::uint32_t id : {kRev7Kwab, kRev5DualMac, kRev11}) {
    chip().register_bits.clear();
    AdapterRecord rec = Record(id);
    HealthyRegisters(rec);
    EXPECT_EQ(RuvodiagTestRegisters(&rec), 0u) << id;
  }
  AdapterRecord rec = Record(kRev7Kwab);
  const RuvoRegTestEntry* row = RegTestTableFor(&rec).rows;
  ASSERT_NE(row->read_write, 0u);
  chip().register_bits[row->reg] = {row->read_only, row->read_write & ~1u};  // bit 0 does not take a one
  EXPECT_EQ(RuvodiagTestRegisters(&rec), VYKMAPI_REGISTER_TEST_FAILED);
  chip().register_bits[row->reg] = {row->read_only, row->read_write};
  Fault(ruvo::Op::kRegRead, row->reg);
  EXPECT_EQ(RuvodiagTestRegisters(&rec), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

TEST_F(RuvoDiagTest, MiiTest) {
  AdapterRecord rec = Record(kRev7Kwab);
  HealthyRegisters(rec);
  EXPECT_EQ(RuvodiagTestMii(&rec), 0u);
  chip().phy_bits[0x10] = {0, 0x3FBE};  // bit 0 stuck
  EXPECT_EQ(RuvodiagTestMii(&rec), VYKMAPI_MII_REGISTER_TEST_FAILED);
  chip().phy_bits[0x10] = {0, 0x3FBF};
  Fault(ruvo::Op::kPhyWrite, 0x07);
  EXPECT_EQ(RuvodiagTestMii(&rec), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  // Fibre: neither the MII test nor the PHY loopback applies.
  chip().ethtool_port = 3;
  AdapterRecord fibre = Record(kRev7Kwab);
  fibre.media_type = 4;
  EXPECT_EQ(RuvodiagTestMii(&fibre), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(RuvodiagTestLoopBack(&fibre, 1), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(RuvoDiagTest, MemoryTests) {
  AdapterRecord rec = Record(kRev5DualMac);
  EXPECT_EQ(RuvodiagTestIntMemory(&rec), 0u);
  chip().log.clear();
  chip().stuck_memory.insert(0x4010);
  EXPECT_EQ(RuvodiagTestIntMemory(&rec), VYKMAPI_MEMORY_TEST_FAILED);
  chip().stuck_memory.clear();
  Fault(ruvo::Op::kMemRead, 0x0204);
  EXPECT_EQ(RuvodiagTestIntMemory(&rec), VYKMAPI_DRIVER_COMMUNICATE_ERROR);

  chip().faults.clear();
  chip().log.clear();
  ASSERT_EQ(MemoryTest(&rec, 0x100, 0), 0u);
  EXPECT_EQ(MemoryWritten(), (std::set<std::uint32_t>{0x100}));
  chip().log.clear();
  ASSERT_EQ(MemoryTest(&rec, 0x100, 6), 0u);
  EXPECT_EQ(MemoryWritten(), (std::set<std::uint32_t>{0x100, 0x104}));

  chip().log.clear();
  ASSERT_EQ(RuvodiagTestExtMemory(&rec, 0x1800), 0u);
  const std::set<std::uint32_t> written = MemoryWritten();
  EXPECT_EQ(*written.begin(), 0x20000u);
  EXPECT_EQ(*written.rbegin(), 0x21FFCu);
}

TEST_F(RuvoDiagTest, InterruptTest) {
  AdapterRecord rec = Record(kRev7Kwab);
  EXPECT_EQ(RuvodiagTestInterrupt(&rec), 0u);
  chip().interrupt_passes = false;
  EXPECT_EQ(RuvodiagTestInterrupt(&rec), VYKMAPI_TEST_INTERRUPT_FAILED);
}

TEST_F(RuvoDiagTest, CpuTest) {
  struct Case {
    const char* name;
    std::uint32_t chip;
    std::function<void(ruvo::ChipModel&)> fault;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"older chip", kRev7Kwab, [](ruvo::ChipModel&) {}, 0},
      {"newer chip", kRev5DualMac, [](ruvo::ChipModel&) {}, 0},
      {"receive CPU reports an error", kRev7Kwab, [](ruvo::ChipModel& c) { c.rx_report = 3; }, VYKMAPI_RX_CPU_TEST_FAILED},
      {"receive CPU never reports", kRev5DualMac, [](ruvo::ChipModel& c) { c.rx_report.reset(); },
       VYKMAPI_RX_CPU_TEST_FAILED},
      {"transmit CPU reports an error", kRev7Kwab, [](ruvo::ChipModel& c) { c.tx_report = 1; },
       VYKMAPI_TX_CPU_TEST_FAILED},
      {"receive CPU does not halt", kRev5DualMac, [](ruvo::ChipModel& c) { c.cpus_halt = false; },
       VYKMAPI_UNABLE_TO_RESET_RX_CPU},
      {"transmit CPU does not halt", kRev7Kwab, [](ruvo::ChipModel& c) { c.cpus_halt = false; },
       VYKMAPI_UNABLE_TO_RESET_TX_CPU},
  };
  for (const Case& c : cases) {
    chip().cpus_halt = true;
    chip().rx_report = 0;
    chip().tx_report = 0;
    chip().memory[ruvo_reg::kFirmwareWord] = 0x1234;
    c.fault(chip());
    AdapterRecord rec = Record(c.chip);
    EXPECT_EQ(RuvodiagTestCPU(&rec), c.status) << c.name;
    EXPECT_EQ(chip().memory[ruvo_reg::kFirmwareWord], 0x1234u) << c.name;
  }
}

TEST_F(RuvoDiagTest, LedTest) {
  AdapterRecord rec = Record(kRev7Kwab);
  const std::int64_t before = clock_.NowMicroseconds();
  chip().registers[ruvo_reg::kLedControl] = 0x55;
  chip().phy[0x10] = 0x21;
  ASSERT_EQ(RuvodiagTestLEDs(&rec, 200), 0u);
  EXPECT_EQ(clock_.NowMicroseconds() - before, 240 * 500000);
  int led_writes = 0;
  for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kRegWrite)) led_writes += a.address == ruvo_reg::kLedControl;
  EXPECT_EQ(led_writes, 241);
  EXPECT_EQ(chip().registers[ruvo_reg::kLedControl], 0x55u);
  EXPECT_EQ(chip().phy[0x10], 0x21u);
  EXPECT_EQ(RuvodiagTestLEDs(&rec, 0), 0u);
  Fault(ruvo::Op::kRegWrite, ruvo_reg::kLedControl);
  EXPECT_EQ(RuvodiagTestLEDs(&rec, 1), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

TEST_F(RuvoDiagTest, NvramTest) {
  AdapterRecord rec = Record(kRev7Kwab);
  chip().nvram = LegacyImage().Build();
  EXPECT_EQ(RuvodiagTestEEPROM(&rec), 0u);
  struct Case {
    const char* name;
    std::size_t byte;
  };
  for (const Case& c : {Case{"magic", 1}, Case{"bootstrap", 0x0C}, Case{"manufacturing block", 0x80}}) {
    Bytes image = LegacyImage().Build();
    image[c.byte] ^= 0x10;
    chip().nvram = image;
    EXPECT_EQ(RuvodiagTestEEPROM(&rec), VYKMAPI_EEPROM_CORRUPTED) << c.name;
  }
  // Newer chips cycle the driver so that it ends as it was.
  chip().nvram = LegacyImage().Build();
  chip().log.clear();
  AdapterRecord newer = Record(kRev5DualMac);
  EXPECT_EQ(RuvodiagTestEEPROM(&newer), 0u);
  EXPECT_EQ(LegacyCommands(), (std::vector<std::uint32_t>{kLegacyResume, kLegacySuspend}));
  EXPECT_TRUE(chip().suspended);
  // A software self-boot image is checked by its checksum.
  AdapterRecord self_boot = Record(kRev11);
  chip().nvram = kwab::SwSelfBootBuilder(2, 1, kMac0).Build();
  chip().nvram[6] = 1;
  EXPECT_EQ(RuvodiagTestEEPROM(&self_boot), VYKMAPI_EEPROM_CORRUPTED);
}

TEST_F(RuvoDiagTest, AsfTest) {
  struct Case {
    const char* name;
    std::function<void(ruvo::ChipModel&)> fault;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"healthy", [](ruvo::ChipModel&) {}, 0},
      {"reset does not clear", [](ruvo::ChipModel& c) { c.asf_reset_clears = false; }, VYKMAPI_ASF_RESET_FAILED},
      {"receive event bits stuck", [](ruvo::ChipModel& c) { c.stuck_rx_events = 0x1; }, VYKMAPI_ASF_RX_CPU_EVENT_FAILED},
      {"poll time-out never comes", [](ruvo::ChipModel& c) { c.dead_timers = {0x6C14}; }, VYKMAPI_ASF_ATTN_LOC_FAILED},
      {"event never set", [](ruvo::ChipModel& c) { c.dead_events = {9}; }, VYKMAPI_ASF_ATTN_LOC_CLEAR_FAILED},
      {"no heartbeat", [](ruvo::ChipModel& c) { c.dead_timers = {0x6C10}; }, VYKMAPI_ASF_HEARTBEAT_TIMER_FAILED},
      {"no legacy poll", [](ruvo::ChipModel& c) { c.dead_timers = {0x6C18}; }, VYKMAPI_ASF_LEGACY_POLL_TIMER_FAILED},
      {"no retransmission", [](ruvo::ChipModel& c) { c.dead_timers = {0x6C1C}; }, VYKMAPI_ASF_RETRANSMIT_TIMER_FAILED},
      {"no watchdog", [](ruvo::ChipModel& c) { c.dead_timers = {0x6C0C}; }, VYKMAPI_ASF_WATCHDOG_TIMER_FAILED},
      {"no timestamp", [](ruvo::ChipModel& c) { c.timestamp_runs = false; }, VYKMAPI_ASF_TIMESTAMP_COUNTER_FAILED},
  };
  for (const Case& c : cases) {
    for (std::uint32_t id : {kRev7Kwab, kRev5DualMac}) {
      chip().asf_reset_clears = true;
      chip().stuck_rx_events = 0;
      chip().dead_timers.clear();
      chip().dead_events.clear();
      chip().timestamp_runs = true;
      c.fault(chip());
      AdapterRecord rec = Record(id);
      EXPECT_EQ(RuvoDiagTestASF(&rec), c.status) << c.name << " on " << id;
    }
  }
}

TEST_F(RuvoDiagTest, InternalLoopbacks) {
  AdapterRecord rec = Record(kRev7Kwab);
  for (std::uint32_t kind : {0u, 1u}) {
    chip().log.clear();
    ASSERT_EQ(RuvodiagTestLoopBack(&rec, kind), 0u) << kind;
    const std::uint32_t on = kind == 0 ? kLegacyMacLoopbackOn : kLegacyPhyLoopbackOn;
    EXPECT_EQ(LegacyCommands(), (std::vector<std::uint32_t>{on, on + 1})) << kind;
    EXPECT_EQ(packets_->open_sockets, 0);
  }
  chip().log.clear();
  EXPECT_EQ(RuvodiagTestLoopBack(&rec, 2), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(chip().log.empty());

  // Frames that are not the test frame: each attempt waits its 5 s, five attempts.
  packets_->foreign = true;
  packets_->sent = 0;
  EXPECT_EQ(RuvodiagTestLoopBack(&rec, 0), VYKMAPI_LOOPBACK_TEST_FAILED);
  EXPECT_EQ(packets_->sent, 5);
  EXPECT_EQ(chip().loopback_command, 0u);
  packets_->foreign = false;
  packets_->bind_fails = true;
  EXPECT_EQ(RuvodiagTestLoopBack(&rec, 1), VYKMAPI_LOOPBACK_TEST_FAILED);
  EXPECT_EQ(packets_->open_sockets, 0);
}

TEST_F(RuvoDiagTest, ExternalLoopback) {
  AdapterRecord rec = Record(kRev7Kwab);
  ASSERT_EQ(RuvodiagTestLoopBack(&rec, 3), 0u);
  std::vector<std::uint32_t> speeds;
  for (const ruvo::Access& a : chip().Accesses(ruvo::Op::kLegacy)) {
    if (a.address == kLegacyExtLoopbackOn) speeds.push_back(a.value);
  }
  EXPECT_EQ(speeds, (std::vector<std::uint32_t>{10, 100, 1000}));

  AdapterRecord fast = Record(kRev7Kwab);
  fast.device_id = 0x170D;  // 10/100 only
  chip().log.clear();
  EXPECT_EQ(RuvodiagTestLoopBack(&fast, 3), VYKMAPI_LOOPBACK_TEST_FAILED);
  EXPECT_EQ(chip().Accesses(ruvo::Op::kLegacy).size(), 4u);  // on and off at 10 and 100

  chip().speeds_without_link = {100};
  EXPECT_EQ(RuvodiagTestLoopBack(&rec, 3), VYKMAPI_NO_LINK_FOR_LOOPBACK);
  EXPECT_EQ(chip().loopback_command, 0u);
}

}  // namespace
}  // namespace skelder::testing
