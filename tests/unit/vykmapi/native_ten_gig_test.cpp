// The 10G-family driver interface ("DORV") against the simulated driver.

#include <algorithm>
#include <functional>

#include "native_fixture.h"
#include "platform/clock.h"

namespace skelder::testing {
namespace {

class TenGigTest : public NativeTest {
 protected:
  platform::FakeClock clock_;
  platform::ScopedClock scoped_{clock_};
};

std::string Faults(const std::string& request, const std::string& effect) {
  return R"([{"on": "vmnic6", "request": ")" + request + R"(", )" + effect + "}]";
}

TEST_F(TenGigTest, NvmReadsGoInPiecesOf1024BytesWithAPauseAfterEach) {
  Start();
  std::string image = ImageFile("tzn", "nvram.bin");
  ASSERT_EQ(image.size(), 8192u);
  struct Case {
    std::uint32_t offset, length;
    std::uint32_t status;
    std::vector<std::uint32_t> pieces;
    std::uint32_t delivered;
    std::int64_t paused_micros;
  } cases[] = {
      {0, 0, kNativeOk, {}, 0, 0},
      {0, 3072, kNativeOk, {1024, 1024, 1024}, 3072, 3000},
      {1020, 1028, kNativeOk, {1024, 4}, 1028, 1000},
      {0, 1030, kNativeNvmReadFailed, {1024}, 1024, 1000},  // remainder 6 is not a multiple of 4
      {4, 8, kNativeOk, {8}, 8, 0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    std::vector<std::uint8_t> buffer(c.length + 8, 0xEE);
    std::int64_t before = clock_.NowMicroseconds();
    EXPECT_EQ(vyk_native_nvm_read("vmnic6", c.offset, c.length, buffer.data()), c.status) << c.length;
    EXPECT_EQ(clock_.NowMicroseconds() - before, c.paused_micros) << c.length;
    std::vector<sim::JournalEntry> calls = CallsOf(23);
    ASSERT_EQ(calls.size(), c.pieces.size()) << c.length;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(U32(calls[i], 0), 0x50000u);
      EXPECT_EQ(U32(calls[i], 4), c.offset + 1024 * i) << c.length;
      EXPECT_EQ(U32(calls[i], 8), c.pieces[i]) << c.length;
    }
    EXPECT_EQ(std::memcmp(buffer.data(), image.data() + c.offset, c.delivered), 0) << c.length;
    for (std::size_t i = c.delivered; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << c.length;
  }
}

TEST_F(TenGigTest, NvmWritesGoInPiecesOfAtMost1024Bytes) {
  Start();
  std::vector<std::uint8_t> data(2500);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::int64_t before = clock_.NowMicroseconds();
  ASSERT_EQ(vyk_native_nvm_write("vmnic6", 100, static_cast<std::uint32_t>(data.size()), data.data()), kNativeOk);
  EXPECT_EQ(clock_.NowMicroseconds() - before, 3000);
  std::vector<sim::JournalEntry> calls = CallsOf(23);
  ASSERT_EQ(calls.size(), 3u);
  const std::uint32_t pieces[3] = {1024, 1024, 452};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U32(calls[i], 0), 0x60000u);
    EXPECT_EQ(U32(calls[i], 4), 100 + 1024 * i);
    EXPECT_EQ(U32(calls[i], 8), pieces[i]);
  }
  // The driver stores each whole word of a piece byte-reversed (the pieces are whole words).
  std::vector<std::uint8_t> stored = data;
  for (std::size_t i = 0; i + 4 <= stored.size(); i += 4) std::reverse(stored.begin() + i, stored.begin() + i + 4);
  std::string image = ImageFile("tzn", "nvram.bin");
  EXPECT_EQ(std::memcmp(image.data() + 100, stored.data(), stored.size()), 0);
  std::vector<std::uint8_t> back(data.size());
  ASSERT_EQ(vyk_native_nvm_read("vmnic6", 100, static_cast<std::uint32_t>(back.size()), back.data()), kNativeOk);
  EXPECT_EQ(back, stored);
}

TEST_F(TenGigTest, FailingNvmPiece) {
  struct Case {
    std::string what;
    std::string faults;
    bool write;
    std::uint32_t status;
    std::size_t requests;
  } cases[] = {
      {"read, failed call", Faults("callback.23", R"("errno": "EIO", "skip": 1)"), false, kNativeNvmReadFailed, 2},
      {"read, driver status", Faults("nvm.read", R"("driver_status": 1, "skip": 1)"), false, kNativeNvmReadFailed, 2},
      {"write, failed call", Faults("callback.23", R"("errno": "EIO", "skip": 1)"), true, kNativeUpgradeFailed, 2},
      {"write, driver status", Faults("nvm.write", R"("driver_status": 2, "skip": 1)"), true, kNativeUpgradeFailed, 2},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    std::string before = ImageFile("tzn", "nvram.bin");
    std::vector<std::uint8_t> buffer(3072, 0x77);
    std::uint32_t s = c.write ? vyk_native_nvm_write("vmnic6", 0, 3072, buffer.data())
                              : vyk_native_nvm_read("vmnic6", 0, 3072, buffer.data());
    EXPECT_EQ(s, c.status) << c.what;
    EXPECT_EQ(CallsOf(23).size(), c.requests) << c.what << ": nothing after the failing piece";
    if (!c.write) {
      EXPECT_EQ(buffer[1024], 0x77) << c.what << ": the failed piece is not delivered";
    }
    if (c.write) {
      EXPECT_EQ(ImageFile("tzn", "nvram.bin").substr(1024), before.substr(1024)) << c.what;
    }
    vyk_native_uninit_handle();
  }
}

TEST_F(TenGigTest, ConfigurationAndRegisterReads) {
  struct Case {
    const char* what;
    std::string faults;
    std::uint32_t width;
    std::uint32_t status;
    std::uint32_t value;  // when the status is 0
  } cases[] = {
      {"plain", "[]", 4, kNativeOk, 0x168a1d7a},
      {"width other than 4", "[]", 2, kNativeInvalid, 0},
      {"failed call", Faults("command.1", R"("errno": "EIO")"), 4, kNativeCallFailed, 0},
      {"driver status", Faults("command.1", R"("driver_status": 2)"), 4, kNativeRefused, 0},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    std::uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(vyk_native_read_pci_cfg("vmnic6", 0, c.width, &value), c.status) << c.what;
    EXPECT_EQ(value, c.status == kNativeOk ? c.value : 0xDEADBEEF) << c.what;
    vyk_native_uninit_handle();
  }
}

TEST_F(TenGigTest, AnswerWidthDecidesTheValue) {
  HostDescription setup;
  setup.TenGigKeys(R"(, "registers": {"0x7000": "0x8123", "0x7004": "0x80", "0x7008": "0x1234"},
                     "read_widths": {"0x7000": 2, "0x7004": 1, "0x7008": 3, "0x2c": 2})");
  Start(setup);
  struct Case {
    bool config;
    std::uint32_t offset;
    std::uint32_t status;
    std::uint32_t value;
  } cases[] = {
      {false, 0x7000, kNativeOk, 0xFFFF8123},  // 16 bits, top bit set: sign-extended
      {false, 0x7004, kNativeOk, 0xFFFFFF80},
      {false, 0x7008, 0xFFFFFFFF, 0xDEADBEEF},  // width 3: no value
      {true, 0x2c, kNativeOk, 0x1d7a},
      {true, 0x0, kNativeOk, 0x168a1d7a},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 0xDEADBEEF;
    std::uint32_t s = c.config ? vyk_native_read_pci_cfg("vmnic6", c.offset, 4, &value)
                               : vyk_native_read_device_regs("vmnic6", 7, c.offset, 4, &value);
    EXPECT_EQ(s, c.status) << std::hex << c.offset;
    EXPECT_EQ(value, c.value) << std::hex << c.offset;
  }
  std::vector<sim::JournalEntry> calls = CallsOf(16);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(U32(calls[0], 0), 3u);
  EXPECT_EQ(U32(calls[0], 4), 0u) << "no selector on this family";
  EXPECT_EQ(U64(calls[0], 8), 0x7000u);
  EXPECT_EQ(U32(calls[0], 16), 4u);
}

TEST_F(TenGigTest, RegisterWrite) {
  Start();
  ASSERT_EQ(vyk_native_write_device_regs("vmnic6", 0, 0x6000, 4, 0xCAFE), kNativeOk);
  std::uint32_t value = 0;
  ASSERT_EQ(vyk_native_read_device_regs("vmnic6", 0, 0x6000, 4, &value), kNativeOk);
  EXPECT_EQ(value, 0xCAFEu);
  EXPECT_EQ(vyk_native_write_device_regs("vmnic6", 0, 0x6000, 2, 1), kNativeInvalid);
}

TEST_F(TenGigTest, RegisterWriteRefused) {
  HostDescription setup;
  setup.faults = Faults("command.4", R"("driver_status": 1)");
  Start(setup);
  EXPECT_EQ(vyk_native_write_device_regs("vmnic6", 0, 0x6000, 4, 1), kNativeRefused);
}

TEST_F(TenGigTest, PhyRegisterAccessLayout) {
  Start();
  std::uint32_t value = 0;
  ASSERT_EQ(vyk_native_phy_read("vmnic6", 0x221e0001, 1, &value), kNativeOk);
  EXPECT_EQ(value, 0x8123u);
  ASSERT_EQ(vyk_native_phy_write("vmnic6", 0x221e0002, 2, 0x1234, 0), kNativeOk);
  ASSERT_EQ(vyk_native_phy_read("vmnic6", 0x221e0002, 2, &value), kNativeOk);
  EXPECT_EQ(value, 0x1234u);
  ASSERT_EQ(vyk_native_phy_write("vmnic6", 0x5a5a, 0, 0, 1), kNativeOk) << "an upgrade command";
  std::vector<sim::JournalEntry> calls = CallsOf(24);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(U32(calls[0], 0, 0), 0u) << "read";
  EXPECT_EQ(U32(calls[0], 0, 1), 0x221e0001u);
  EXPECT_EQ(U32(calls[0], 4, 1) & 0xFFFF, 1u);
  EXPECT_EQ(U32(calls[1], 0, 0), 1u) << "write";
  EXPECT_EQ(U32(calls[1], 4, 1), 2u) << "register 2, extra word 0";
  EXPECT_EQ(U32(calls[1], 8, 1), 0x12340000u) << "value to write at +10";
  EXPECT_EQ(U32(calls[3], 4, 1), 0x00010000u) << "extra word at +6";
}

TEST_F(TenGigTest, PhyStatuses) {
  struct Case {
    const char* what;
    std::string faults;
    bool write;
    std::uint32_t status;
  } cases[] = {
      {"read, failed call", Faults("callback.24", R"("errno": "EIO")"), false, kNativeCallFailed},
      {"read, driver status", Faults("phy.read", R"("driver_status": 1)"), false, kNativeRefused},
      {"write, failed call", Faults("callback.24", R"("errno": "EIO")"), true, kNativeCallFailed},
      {"write, driver status", Faults("phy.write", R"("driver_status": 1)"), true, kNativeRefused},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    std::uint32_t value = 0xDEADBEEF;
    std::uint32_t s = c.write ? vyk_native_phy_write("vmnic6", 0x221e0001, 1, 5, 0)
                              : vyk_native_phy_read("vmnic6", 0x221e0001, 1, &value);
    EXPECT_EQ(s, c.status) << c.what;
    EXPECT_EQ(value, 0xDEADBEEF) << c.what << ": output untouched";
    vyk_native_uninit_handle();
  }
  Start();
  std::uint32_t value = 0xDEADBEEF;
  EXPECT_EQ(vyk_native_phy_read("vmnic6", 0x221e0009, 9, &value), kNativeRefused) << "a register the PHY lacks";
  EXPECT_EQ(value, 0xDEADBEEF);
  EXPECT_EQ(vyk_native_phy_read("vmnic6", 0x221e0001, 1, nullptr), kNativeInvalid);
}

TEST_F(TenGigTest, DcbxCopiesAtMostWhatWasAsked) {
  Start();
  struct Case {
    std::uint32_t length, read;
  } cases[] = {{1128, 1128}, {100, 100}, {5000, 1128}, {0, 0}};
  for (const Case& c : cases) {
    ClearCalls();
    std::vector<std::uint8_t> buffer(c.length + 16, 0xEE);
    std::uint32_t read = 0;
    ASSERT_EQ(vyk_native_get_dcbx_buffer_data("vmnic6", 0, c.length, buffer.data(), &read), kNativeOk);
    EXPECT_EQ(read, c.read);
    std::vector<sim::JournalEntry> calls = CallsOf(16);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(U32(calls[0], 16), 1128u) << "always asks for the whole buffer";
    if (c.read > 0) {
      EXPECT_EQ(buffer[0], 0x91);
    }
    if (c.read == 1128) {
      EXPECT_EQ(buffer[1127], 0x99);
    }
    for (std::size_t i = c.read; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << c.length;
  }
  std::uint32_t read = 0;
  EXPECT_EQ(vyk_native_get_dcbx_buffer_data("vmnic6", 0, 1128, nullptr, &read), kNativeInvalid);
}

TEST_F(TenGigTest, DcbxFailure) {
  HostDescription setup;
  setup.faults = Faults("command.11", R"("driver_status": 1)");
  Start(setup);
  std::uint8_t buffer[1128];
  std::uint32_t read = 5;
  EXPECT_EQ(vyk_native_get_dcbx_buffer_data("vmnic6", 0, 1128, buffer, &read), kNativeDriverError);
  EXPECT_EQ(read, 5u);
}

TEST_F(TenGigTest, WakeOnLan) {
  Start();
  std::uint32_t enabled = 9;
  ASSERT_EQ(vyk_native_get_wol("vmnic6", &enabled), kNativeOk);
  EXPECT_EQ(enabled, 0u);
  ASSERT_EQ(vyk_native_set_wol("vmnic6", 1), kNativeOk);
  ASSERT_EQ(vyk_native_get_wol("vmnic6", &enabled), kNativeOk);
  EXPECT_EQ(enabled, 1u);
  std::uint64_t raw = 0;
  ASSERT_EQ(vyk_native_get_wol_settings("vmnic6", &raw), kNativeOk);
  EXPECT_EQ(raw, 0x0000002000000021ull);
  ClearCalls();
  EXPECT_EQ(vyk_native_set_wol("vmnic6", 2), kNativeInvalid);
  EXPECT_TRUE(Calls().empty()) << "a value other than 0 and 1 sends nothing";
  EXPECT_EQ(dorv_set_wol("vmnic6", nullptr), kNativeNullOutput);
  ASSERT_EQ(vyk_native_set_wol("vmnic6", 0), kNativeOk);
  ASSERT_EQ(vyk_native_get_wol("vmnic6", &enabled), kNativeOk);
  EXPECT_EQ(enabled, 0u);
}

TEST_F(TenGigTest, PauseRingAndOffload) {
  Start();
  std::uint32_t pause[3] = {9, 9, 9};
  ASSERT_EQ(vyk_native_get_pause_param("vmnic6", pause), kNativeOk);
  EXPECT_EQ(pause[0], 0u) << "the link does not negotiate";
  EXPECT_EQ(pause[1], 1u);
  EXPECT_EQ(pause[2], 1u);
  ClearCalls();
  const std::uint32_t want[3] = {1, 0, 1};
  ASSERT_EQ(vyk_native_set_pause_param("vmnic6", want), kNativeOk);
  std::vector<sim::JournalEntry> calls = CallsOf(16);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(U32(calls[0], 0), 16u) << "read first";
  EXPECT_EQ(U32(calls[1], 0), 17u);
  EXPECT_EQ(U32(calls[1], 24) & 0xFFFFFF, 0x010001u);
  ASSERT_EQ(vyk_native_get_pause_param("vmnic6", pause), kNativeOk);
  EXPECT_EQ(std::vector<std::uint32_t>(pause, pause + 3), std::vector<std::uint32_t>(want, want + 3));

  std::uint32_t rings[8] = {};
  ASSERT_EQ(vyk_native_get_ring_param("vmnic6", rings), kNativeOk);
  EXPECT_EQ(std::vector<std::uint32_t>(rings, rings + 8), (std::vector<std::uint32_t>{4096, 0, 0, 4096, 1024, 0, 0, 1024}));
  rings[4] = 2048;
  ASSERT_EQ(vyk_native_set_ring_param("vmnic6", rings), kNativeOk);
  std::uint32_t back[8] = {};
  ASSERT_EQ(vyk_native_get_ring_param("vmnic6", back), kNativeOk);
  EXPECT_EQ(back[4], 2048u);
  rings[4] = 8192;
  EXPECT_EQ(vyk_native_set_ring_param("vmnic6", rings), 22u) << "the driver's status, as it is";

  std::uint32_t tso[3] = {};
  ASSERT_EQ(vyk_native_get_tso("vmnic6", tso), kNativeOk);
  EXPECT_EQ(tso[0] + tso[1] + tso[2], 3u);
  const std::uint32_t off[3] = {0, 1, 0};
  ASSERT_EQ(dorv_set_tso("vmnic6", off), kNativeOk);
  ASSERT_EQ(vyk_native_get_tso("vmnic6", tso), kNativeOk);
  EXPECT_EQ(tso[1], 1u);
  EXPECT_EQ(tso[0], 0u);
  EXPECT_EQ(vyk_native_get_tso("vmnic6", nullptr), kNativeNullOutput);
  EXPECT_EQ(vyk_native_get_ring_param("vmnic6", nullptr), kNativeNullOutput);
  EXPECT_EQ(vyk_native_get_pause_param("vmnic6", nullptr), kNativeNullOutput);
}

TEST_F(TenGigTest, PauseWriteStopsAtAFailedRead) {
  HostDescription setup;
  setup.faults = Faults("command.16", R"("driver_status": 4)");
  Start(setup);
  const std::uint32_t want[3] = {1, 1, 1};
  EXPECT_EQ(vyk_native_set_pause_param("vmnic6", want), 4u);
  EXPECT_EQ(CallsOf(16).size(), 1u);
}

// The link information's autonegotiation and port attribute bytes lie beside each other and
// beside a gap: each is read from its own place.
TEST_F(TenGigTest, AutonegotiationIsReadFromItsOwnByte) {
  for (bool autoneg : {true, false}) {
    Start(HostDescription().TenGigAutoneg(autoneg));
    std::uint32_t v = 7;
    ASSERT_EQ(vyk_native_get_autoneg_support("vmnic6", &v), kNativeOk);
    EXPECT_EQ(v, autoneg ? 1u : 0u);
    vyk_native_uninit_handle();
  }
}

TEST_F(TenGigTest, InformationAndCounters) {
  Start();
  std::uint32_t v = 0;
  ASSERT_EQ(vyk_native_get_nvm_size("vmnic6", &v), kNativeOk);
  EXPECT_EQ(v, 8192u);
  ASSERT_EQ(vyk_native_get_autoneg_support("vmnic6", &v), kNativeOk);
  EXPECT_EQ(v, 0u);
  ASSERT_EQ(vyk_native_get_port_attribute("vmnic6", &v), kNativeOk);
  EXPECT_EQ(v, 5u);
  ASSERT_EQ(vyk_native_get_mtu("vmnic6", &v), kNativeOk);
  EXPECT_EQ(v, 1600u);
  std::uint8_t mac[8];
  std::memset(mac, 0xEE, sizeof mac);
  ASSERT_EQ(vyk_native_get_mac_address("vmnic6", mac, sizeof mac), kNativeOk);
  EXPECT_EQ(mac[5], 0x06);
  EXPECT_EQ(mac[6], 0xEE) << "six bytes on this family";
  std::uint64_t counters[kNativeStatsCount];
  ASSERT_EQ(vyk_native_get_stats("vmnic6", counters), kNativeOk);
  EXPECT_EQ(counters[3], 4000u);
  NativeBandwidth bw{};
  ASSERT_EQ(vyk_native_get_npar_bw("vmnic6", &bw), kNativeOk);
  EXPECT_EQ(bw.maximum, 10000u);
  bw.maximum = 4000;
  ASSERT_EQ(vyk_native_set_npar_bw("vmnic6", &bw), kNativeOk);
  bw.maximum = 0;
  ASSERT_EQ(vyk_native_get_npar_bw("vmnic6", &bw), kNativeOk);
  EXPECT_EQ(bw.maximum, 4000u);
  EXPECT_EQ(U32(CallsOf(17).back(), 8, 1), 0u) << "the read carries the caller's word 2";
  EXPECT_EQ(dorv_self_test("vmnic6", 1), kNativeOk);
  EXPECT_EQ(vyk_native_led_test("vmnic6", 5, 0), kNativeOk);
}

TEST_F(TenGigTest, StatisticsAndLedFailures) {
  HostDescription setup;
  setup.faults = R"([{"on": "vmnic6", "request": "callback.21", "errno": "EIO"},
                    {"on": "vmnic6", "request": "command.20", "driver_status": 3},
                    {"on": "vmnic6", "request": "command.9", "driver_status": 1}])";
  Start(setup);
  std::uint64_t counters[kNativeStatsCount];
  EXPECT_EQ(vyk_native_get_stats("vmnic6", counters), kNativeStatsFailed);
  EXPECT_EQ(vyk_native_led_test("vmnic6", 5, 0), 3u) << "the driver status as it is";
  EXPECT_EQ(dorv_self_test("vmnic6", 1), kNativeSelfTestFailed);
}

}  // namespace
}  // namespace skelder::testing
