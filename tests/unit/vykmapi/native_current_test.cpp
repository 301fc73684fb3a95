// The current-family driver interface ("reviduv") against the simulated driver: the request each
// routine sends, and how the answers become statuses.

#include <functional>
#include <utility>

#include "native_fixture.h"

namespace skelder::testing {
namespace {

using CurrentFamilyTest = NativeTest;

// Builds a fault list with one entry for vmnic4. effect is pasted in as ready-made JSON members,
// so it has to hold at least one: an empty string would leave a comma before the closing brace,
// which is why callers with an optional fault test for empty first. Faults("command.1",
// R"("errno": "EIO")") gives [{"on": "vmnic4", "request": "command.1", "errno": "EIO"}].
std::string Faults(const std::string& request, const std::string& effect) {
  return R"([{"on": "vmnic4", "request": ")" + request + R"(", )" + effect + "}]";
}

TEST_F(CurrentFamilyTest, RegisterAndConfigurationReadStatuses) {
  // Driver statuses 1, 2 and 4 keep a status of their own; 3, an unlisted one such as 9, and a
  // call that fails outright all end as kNativeCallFailed, so a caller cannot tell those three
  // apart.
  struct Case {
    std::string effect;  // fault on the read; empty: none
    std::uint32_t status;
  } cases[] = {
      {"", kNativeOk},
      {R"("driver_status": 1)", kNativeDriverStatus1},
      {R"("driver_status": 2)", kNativeDriverStatus2},
      {R"("driver_status": 3)", kNativeCallFailed},
      {R"("driver_status": 4)", kNativeDriverStatus4},
      {R"("driver_status": 9)", kNativeCallFailed},
      {R"("errno": "EIO")", kNativeCallFailed},
  };
  for (const Case& c : cases) {
    // Commands 1 and 3 are sent by two different routines that must share one status mapping. The
    // fault name is built from the same number, so it hits the request under test.
    for (std::uint32_t command : {1u, 3u}) {
      HostDescription setup;
      if (!c.effect.empty()) setup.faults = Faults("command." + std::to_string(command), c.effect);
      Start(setup);
      // A value the simulated device does not return, so a failing read that still wrote its
      // output would show.
      std::uint32_t value = 0xDEADBEEF;
      std::uint32_t s = command == 1 ? reviduv_read_pci_cfg("vmnic4", 0x2C, 4, &value)
                                     : reviduv_read_reg("vmnic4", 0, 0x8c20, 4, &value);
      EXPECT_EQ(s, c.status) << "command " << command << " " << c.effect;
      if (c.status == kNativeOk) {
        // The dword at 0x2C holds two ids: subsystem vendor 0x1c5b in the low half and subsystem
        // 0x0101 in the high half, hence 0x01011c5b.
        EXPECT_EQ(value, command == 1 ? 0x01011c5bu : 0x1234u);
      } else {
        EXPECT_EQ(value, 0xDEADBEEFu) << "output untouched: command " << command << " " << c.effect;
      }
      vyk_native_uninit_handle();
    }
  }
}

TEST_F(CurrentFamilyTest, ReadRequestsCarryTheirFields) {
  Start();
  std::uint32_t v = 0;
  reviduv_read_reg("vmnic4", 2, 0x8c20, 4, &v);
  reviduv_read_pci_cfg("vmnic4", 0x80000000u, 2, &v);
  // The journal keeps the order of sending, so entry 0 is the register read and entry 1 the
  // configuration read. Both travel through callback 16 and differ in the command word at byte 0.
  std::vector<sim::JournalEntry> calls = CallsOf(16);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(U32(calls[0], 0), 3u);
  EXPECT_EQ(U32(calls[0], 4), 2u) << "selector";
  // The address field is 64 bits wide at byte 8, although both routines are given a 32-bit offset
  // here.
  EXPECT_EQ(U64(calls[0], 8), 0x8c20u);
  EXPECT_EQ(U32(calls[0], 16), 4u);
  EXPECT_EQ(U32(calls[1], 0), 1u);
  // 0x80000000 has bit 31 set, so widening it as a signed value fills the upper half with ones. A
  // small offset such as 0x2C would come out the same either way, which is why this test needs a
  // large one.
  EXPECT_EQ(U64(calls[1], 8), 0xFFFFFFFF80000000ull) << "the configuration offset is sign-extended";
  EXPECT_EQ(U32(calls[1], 16), 2u) << "the caller's width";
  // The two rejections have different statuses: a name of the other family is refused, while a
  // null output is invalid. They come after the journal was copied and so do not disturb the count
  // of two.
  EXPECT_EQ(reviduv_read_reg("vmnic6", 0, 0, 4, &v), kNativeRefused) << "not a current-family instance";
  EXPECT_EQ(reviduv_read_reg("vmnic4", 0, 0, 4, nullptr), kNativeInvalid);
}

TEST_F(CurrentFamilyTest, MacReaderWritesNoMoreThanTheBufferHolds) {
  Start();
  // The address needs 6 bytes, and up to two zero bytes follow it as far as the buffer allows:
  // size 7 gets 6 + 1, size 8 gets 6 + 2, and size 16 still gets 8. Size 5 cannot hold the address
  // and must leave the buffer alone.
  struct Case {
    std::uint32_t size;
    std::uint32_t status;
    std::size_t written;
  } cases[] = {{6, kNativeOk, 6}, {7, kNativeOk, 7}, {8, kNativeOk, 8}, {16, kNativeOk, 8}, {5, kNativeInvalid, 0}};
  for (const Case& c : cases) {
    std::uint8_t buffer[16];
    // The filler is neither zero nor a byte of the address, so a written zero and an untouched
    // byte can be told apart.
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(vyk_native_get_mac_address("vmnic4", buffer, c.size), c.status) << c.size;
    const std::uint8_t mac[6] = {0x00, 0x0e, 0x1e, 0x5a, 0x00, 0x04};
    if (c.written >= 6) {
      EXPECT_EQ(std::memcmp(buffer, mac, 6), 0) << c.size;
    }
    // Together the two loops cover the buffer from byte 6 on. For size 7, byte 6 must be zero and
    // bytes 7 to 15 must still be 0xEE; for size 5 the first loop does not run and the second
    // checks the whole buffer.
    for (std::size_t i = 6; i < c.written; ++i) EXPECT_EQ(buffer[i], 0) << c.size << ": the two further bytes";
    for (std::size_t i = c.written; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << c.size << ": byte " << i;
  }
}

TEST_F(CurrentFamilyTest, TextsAreCutAndTerminated) {
  HostDescription setup;
  Start(setup);
  // The version has 12 characters, so 13 is the exact fit with its terminator. Size 5 keeps 4
  // characters, and size 1 has room for the terminator alone.
  struct Case {
    std::uint32_t size;
    const char* text;
  } cases[] = {{64, "mfw 8.30.0.0"}, {13, "mfw 8.30.0.0"}, {5, "mfw "}, {1, ""}};
  for (const Case& c : cases) {
    // Larger than the largest size passed, 64, so that text[c.size] below is a byte of this array
    // in each case.
    char text[80];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(vyk_native_get_fw_version("vmnic4", text, c.size), kNativeOk) << c.size;
    EXPECT_STREQ(text, c.text) << c.size;
    EXPECT_EQ(text[c.size], 'x') << c.size << ": nothing past the buffer";
  }
  char text[4];
  // With size 0 there is no room even for a terminator, so the routine refuses instead of
  // reporting an empty text.
  EXPECT_EQ(vyk_native_get_driver_name("vmnic4", text, 0), kNativeInvalid);
}

TEST_F(CurrentFamilyTest, NvmReadsGoInPiecesOf4096Bytes) {
  Start();
  std::string image = ImageFile("lka", "nvm.bin");
  // The comparisons below index into the image without a check. The furthest case ends at 4093 +
  // 8199 = 12292, which this size covers.
  ASSERT_EQ(image.size(), 16384u);
  // Pieces are counted from the start offset and not aligned to 4096: 3 bytes at 8190 cross the
  // 8192 boundary in one request, and 8199 bytes at 4093 go as 4096 + 4096 + 7. Length 0 succeeds
  // without a request.
  struct Case {
    std::uint32_t offset, length;
    std::vector<std::uint32_t> pieces;  // lengths of the requests sent
  } cases[] = {
      {0, 0, {}}, {0, 4096, {4096}}, {0, 4100, {4096, 4}}, {4093, 8199, {4096, 4096, 7}}, {8190, 3, {3}},
  };
  for (const Case& c : cases) {
    // One host serves the whole table, so the requests of the previous case have to be dropped
    // before counting.
    ClearCalls();
    // The 8 extra bytes catch a write past the length asked for, and keep the buffer from being
    // empty when the length is 0.
    std::vector<std::uint8_t> buffer(c.length + 8, 0xEE);
    ASSERT_EQ(vyk_native_nvm_read("vmnic4", c.offset, c.length, buffer.data()), kNativeOk) << c.length;
    std::vector<sim::JournalEntry> calls = CallsOf(23);
    ASSERT_EQ(calls.size(), c.pieces.size()) << c.length;
    // Follows the offset the next request must carry. For the read at 4093 the three requests
    // start at 4093, 8189 and 12285.
    std::uint32_t at = c.offset;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(U32(calls[i], 0), 0x50000u);
      EXPECT_EQ(U32(calls[i], 4), at) << c.length << " piece " << i;
      EXPECT_EQ(U32(calls[i], 8), c.pieces[i]) << c.length << " piece " << i;
      at += c.pieces[i];
    }
    // Checks the joined result, which would differ from the image if a piece were delivered at the
    // wrong place in the buffer.
    EXPECT_EQ(std::memcmp(buffer.data(), image.data() + c.offset, c.length), 0) << c.length;
    for (std::size_t i = c.length; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << c.length;
  }
}

TEST_F(CurrentFamilyTest, FailingNvmPieceEndsTheRead) {
  // "skip": 1 lets the first piece through, so the fault meets the second one. A bad driver
  // status, an unexpected response code and a failed call are told apart by the driver interface,
  // but the reader turns them into one status.
  struct Case {
    std::string what;
    std::string faults;
  } cases[] = {
      {"driver status", Faults("nvm.read", R"("driver_status": 2, "skip": 1)")},
      {"response other than done", Faults("nvm.read", R"("rc": 4194304, "skip": 1)")},
      {"failed call", Faults("callback.23", R"("errno": "EIO", "skip": 1)")},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    // 4100 bytes make two pieces, 4096 and 4, so the failing piece is the short one that starts at
    // buffer[4096].
    std::vector<std::uint8_t> buffer(4100, 0xEE);
    EXPECT_EQ(vyk_native_nvm_read("vmnic4", 0, 4100, buffer.data()), kNativeNvmReadFailed) << c.what;
    // The count includes the failed request: the second piece was sent once and not tried again.
    EXPECT_EQ(CallsOf(23).size(), 2u) << c.what;
    EXPECT_EQ(buffer[4096], 0xEE) << c.what << ": the failed piece is not delivered";
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, UpgradeCommandStatuses) {
  // The same response code can mean different things: 4194304 is a success for "data" but a
  // failure for "phy_data", while 2097152 means busy for the three commands. A nonzero driver
  // status or a failed call gives kNativeUpgradeFailed.
  struct Case {
    std::string command;
    std::string effect;  // fault on the command; empty: none
    std::uint32_t status;
  } cases[] = {
      {"begin", "", kNativeOk},
      {"begin", R"("rc": 2097152)", kNativeUpgradeBusy},
      {"begin", R"("driver_status": 1)", kNativeUpgradeFailed},
      {"begin", R"("errno": "EIO")", kNativeUpgradeFailed},
      {"data", "", kNativeOk},
      {"data", R"("rc": 4194304)", kNativeOk},
      {"data", R"("rc": 2097152)", kNativeUpgradeBusy},
      {"data", R"("rc": 7)", kNativeUpgradeFailed},
      {"data", R"("driver_status": 1)", kNativeUpgradeFailed},
      {"data", R"("errno": "EIO")", kNativeUpgradeFailed},
      {"phy_data", "", kNativeOk},
      {"phy_data", R"("rc": 4194304)", kNativeUpgradeFailed},
      {"phy_data", R"("rc": 2097152)", kNativeUpgradeBusy},
      {"phy_data", R"("driver_status": 3)", kNativeUpgradeFailed},
  };
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Case& c : cases) {
    HostDescription setup;
    if (!c.effect.empty()) {
      // An errno fails the callback as a whole, so that fault is keyed by callback 23, which the
      // begin command uses too. For the data commands it must therefore skip one call; otherwise
      // begin would take the fault and the assertion on its status would end the test. The other
      // faults name their NVM command and need no skip.
      bool whole_call = c.effect.find("errno") != std::string::npos;
      bool after_begin = whole_call && c.command != "begin";
      setup.faults = Faults(whole_call ? "callback.23" : "nvm." + c.command, c.effect + (after_begin ? R"(, "skip": 1)" : ""));
    }
    Start(setup);
    // A data command needs an upgrade under way, so begin runs in each case. For the "begin" rows
    // its status is itself the result under test.
    std::uint32_t s = reviduv_nvm_upgrade_begin_with_size("vmnic4", kNativeUpgradeImage, 40);
    if (c.command != "begin") {
      ASSERT_EQ(s, kNativeOk);
      // The write ends at 32 + 8 = 40, the size announced to begin.
      s = c.command == "data" ? reviduv_nvm_write_data("vmnic4", 32, data, sizeof data)
                              : reviduv_nvm_write_phy_data("vmnic4", 0, data, sizeof data);
    }
    EXPECT_EQ(s, c.status) << c.command << " " << c.effect;
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, UpgradeRequestsCarryTheirFields) {
  Start();
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The routine without a size sends 0 in the size word at byte 8. The word at byte 12 tells the
  // kinds apart: 3 for the bundle, 2 for the image.
  ASSERT_EQ(reviduv_nvm_upgrade_begin("vmnic4", kNativeUpgradeBundle), kNativeOk);
  ASSERT_EQ(reviduv_nvm_upgrade_begin_with_size("vmnic4", kNativeUpgradeImage, 4240), kNativeOk);
  ASSERT_EQ(reviduv_nvm_write_data("vmnic4", 32, data, sizeof data), kNativeOk);
  // Passes 4 of the 8 bytes, so that the length in the request can be seen to come from the
  // argument.
  ASSERT_EQ(reviduv_nvm_write_phy_data("vmnic4", 64, data, 4), kNativeOk);
  std::vector<sim::JournalEntry> calls = CallsOf(23);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(U32(calls[0], 0), 0x10000u);
  EXPECT_EQ(U32(calls[0], 8), 0u);
  EXPECT_EQ(U32(calls[0], 12), 3u);
  EXPECT_EQ(U32(calls[1], 8), 4240u);
  EXPECT_EQ(U32(calls[1], 12), 2u);
  EXPECT_EQ(U32(calls[2], 0), 0x20000u);
  EXPECT_EQ(U32(calls[2], 4), 32u);
  // The length travels twice in a data request, at byte 8 and again at byte 24.
  EXPECT_EQ(U32(calls[2], 8), 8u);
  EXPECT_EQ(U32(calls[2], 24), 8u);
  // The request carries the address of the caller's own array, not a copy of its bytes, so the
  // buffer must stay valid until the call returns. The field lies at byte 36, which is not a
  // multiple of 8.
  EXPECT_EQ(U64(calls[2], 36), reinterpret_cast<std::uintptr_t>(data));
  EXPECT_EQ(U32(calls[3], 0), 0x2A0000u);
  EXPECT_EQ(U32(calls[3], 4), 64u);
  EXPECT_EQ(U32(calls[3], 24), 4u);
}

TEST_F(CurrentFamilyTest, DcbxAsksAtMostTheBufferAndCopiesAtMostWhatWasAsked) {
  Start();
  std::uint32_t size = 0;
  // The size differs between functions of one adapter: 1128 bytes for vmnic4 and 600 for vmnic5.
  ASSERT_EQ(vyk_native_get_dcbx_buffer_size("vmnic4", &size), kNativeOk);
  EXPECT_EQ(size, 1128u);
  ASSERT_EQ(vyk_native_get_dcbx_buffer_size("vmnic5", &size), kNativeOk);
  EXPECT_EQ(size, 600u);
  // Two limits apply in turn. The request asks for the caller's length cut to 1128, so 5000
  // becomes 1128. The copy is then cut to what was delivered: at offset 1124 a request for 100
  // bytes has 4 left to give. If the driver claims more than was asked, the asked length wins, so
  // vmnic5 yields 10 bytes and not 2,000.
  struct Case {
    const char* name;
    std::uint32_t offset, length;
    std::uint32_t asked;  // the length the request carries
    std::uint32_t read;
    std::uint8_t first;
  } cases[] = {
      {"vmnic4", 0, 1128, 1128, 1128, 0xd1},
      {"vmnic4", 0, 5000, 1128, 1128, 0xd1},
      {"vmnic4", 1124, 100, 100, 4, 0xe1},
      {"vmnic4", 2, 2, 2, 2, 0xd3},
      {"vmnic5", 0, 10, 10, 10, 0xf1},  // the driver claims 2,000 bytes delivered
  };
  for (const Case& c : cases) {
    ClearCalls();
    std::vector<std::uint8_t> buffer(c.length + 16, 0xEE);
    std::uint32_t read = 0;
    ASSERT_EQ(vyk_native_get_dcbx_buffer_data(c.name, c.offset, c.length, buffer.data(), &read), kNativeOk);
    std::vector<sim::JournalEntry> calls = CallsOf(16);
    // A single request per read: the limit of 1128 is applied without first asking the driver for
    // its size.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(U32(calls[0], 0), 11u);
    EXPECT_EQ(U64(calls[0], 8), c.offset);
    EXPECT_EQ(U32(calls[0], 16), c.asked) << c.name << " " << c.length;
    EXPECT_EQ(read, c.read) << c.name << " " << c.length;
    EXPECT_EQ(buffer[0], c.first);
    // Starts at the bytes read, not at the length asked, so a short answer must leave the rest of
    // the caller's buffer alone too. For the read of 4 bytes that covers indexes 4 to 115.
    for (std::size_t i = c.read; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << c.name << " " << c.length;
  }
}

TEST_F(CurrentFamilyTest, DcbxFailures) {
  // Commands 10 and 11 are the size and the data query, so a fault on one leaves the other
  // working. A fault on callback 16 hits both, and the two routines report it with different
  // statuses.
  struct Case {
    std::string faults;
    std::uint32_t size_status, data_status;
  } cases[] = {
      {Faults("command.10", R"("driver_status": 1)"), kNativeDcbxSizeFailed, kNativeOk},
      {Faults("callback.16", R"("errno": "EIO")"), kNativeDcbxSizeFailed, kNativeDriverError},
      {Faults("command.11", R"("driver_status": 5)"), kNativeOk, kNativeDriverError},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    // Preset so that a failing routine can be seen to leave its output as it was.
    std::uint32_t size = 77, read = 77;
    std::uint8_t buffer[1128];
    EXPECT_EQ(vyk_native_get_dcbx_buffer_size("vmnic4", &size), c.size_status) << c.faults;
    EXPECT_EQ(vyk_native_get_dcbx_buffer_data("vmnic4", 0, 1128, buffer, &read), c.data_status) << c.faults;
    if (c.size_status != kNativeOk) {
      EXPECT_EQ(size, 77u);
    }
    if (c.data_status != kNativeOk) {
      EXPECT_EQ(read, 77u);
    }
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, DriverStatusFailsCommandsThatLeftItUnread) {
  // In these rows a nonzero driver status becomes kNativeRefused, except for the self test, which
  // has a status of its own. A response code comes back unchanged, as 13 does for the LED, while a
  // self test whose call fails with an errno reports kNativeInvalid.
  struct Case {
    const char* what;
    std::string faults;
    // The routines take different arguments, so each row wraps its own call and supplies its own
    // output buffer.
    std::function<std::uint32_t()> call;
    std::uint32_t status;
  } cases[] = {
      {"LED blink", Faults("command.20", R"("driver_status": 6)"), [] { return vyk_native_led_test("vmnic4", 3, 0); },
       kNativeRefused},
      {"LED blink, failed call", Faults("command.20", R"("rc": 13)"), [] { return vyk_native_led_test("vmnic4", 3, 0); },
       13},
      {"self test", Faults("command.9", R"("driver_status": 1)"), [] { return reviduv_self_test("vmnic4", 2); },
       kNativeSelfTestFailed},
      {"self test, failed call", Faults("command.9", R"("errno": "EIO")"), [] { return reviduv_self_test("vmnic4", 2); },
       kNativeInvalid},
      {"Vantix", Faults("command.27", R"("driver_status": 1)"),
       [] { std::uint8_t b = 0; return vyk_native_get_vantix_info("vmnic4", &b); }, kNativeRefused},
      {"FEC write", Faults("command.33", R"("driver_status": 1)"), [] { return vyk_native_set_fec_mode("vmnic4", 2); },
       kNativeRefused},
      {"extended statistics", Faults("command.34", R"("driver_status": 1)"),
       [] { std::uint64_t c[24]; return vyk_native_get_ext_stats("vmnic4", c, 24); }, kNativeRefused},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    EXPECT_EQ(c.call(), c.status) << c.what;
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, SelfTestsAndLed) {
  HostDescription setup;
  // The text is spliced into a JSON object that already has members, hence the leading comma. It
  // makes test number 4 fail and leaves test 1 passing.
  setup.current_extra = R"(, "self_test_failures": [4])";
  Start(setup);
  EXPECT_EQ(reviduv_self_test("vmnic4", 1), kNativeOk);
  EXPECT_EQ(reviduv_self_test("vmnic4", 4), kNativeSelfTestFailed);
  EXPECT_EQ(vyk_native_led_test("vmnic4", 9, 0xFFFF), kNativeOk);
  // One request per call: entry 1 is the failing self test and entry 2 the LED. Both carry their
  // parameter at byte 24.
  std::vector<sim::JournalEntry> calls = CallsOf(16);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(U32(calls[1], 16), 4u);
  EXPECT_EQ(U32(calls[1], 24), 4u) << "test number";
  EXPECT_EQ(U32(calls[2], 0), 20u);
  EXPECT_EQ(U32(calls[2], 24), 9u) << "duration";
}

TEST_F(CurrentFamilyTest, CommandAnswers) {
  Start();
  NativeRdmaInfo rdma;
  // Filled with a nonzero pattern, so valid has to be written as exactly 1 and the text has to
  // bring its own terminator.
  std::memset(&rdma, 0xEE, sizeof rdma);
  ASSERT_EQ(vyk_native_rdma_info("vmnic4", &rdma), kNativeOk);
  EXPECT_EQ(rdma.valid, 1u);
  EXPECT_EQ(rdma.value, 2048u);
  EXPECT_STREQ(rdma.text, "RoCE v2");
  std::uint8_t vantix = 0;
  ASSERT_EQ(vyk_native_get_vantix_info("vmnic4", &vantix), kNativeOk);
  EXPECT_EQ(vantix, 7);
  std::uint32_t mode = 0;
  ASSERT_EQ(vyk_native_get_fec_mode("vmnic4", &mode), kNativeOk);
  EXPECT_EQ(mode, 1u);
  // Reading the mode back after the write shows that the value reached the simulated driver: 1
  // before, 8 after.
  ASSERT_EQ(vyk_native_set_fec_mode("vmnic4", 8), kNativeOk);
  ASSERT_EQ(vyk_native_get_fec_mode("vmnic4", &mode), kNativeOk);
  EXPECT_EQ(mode, 8u);
  // One element more than the 26 asked for; the last one must keep its filler.
  std::uint64_t ext[27];
  std::memset(ext, 0xEE, sizeof ext);
  ASSERT_EQ(vyk_native_get_ext_stats("vmnic4", ext, 26), kNativeOk);
  EXPECT_EQ(ext[0], 500000u);
  EXPECT_EQ(ext[25], 502500u);
  EXPECT_EQ(ext[26], 0xEEEEEEEEEEEEEEEEull);
  // 36 counters would not fit the array of 27, so this count has to be turned down before anything
  // is stored.
  EXPECT_EQ(vyk_native_get_ext_stats("vmnic4", ext, 36), kNativeInvalid);
  std::uint64_t counters[kNativeStatsCount];
  ASSERT_EQ(vyk_native_get_stats("vmnic5", counters), kNativeOk);
  // The first and the last counter are checked, which would catch a list that is shifted or cut
  // short.
  EXPECT_EQ(counters[0], 1001u);
  EXPECT_EQ(counters[25], 26001u);
}

TEST_F(CurrentFamilyTest, RdmaTextIsCutAndTerminated) {
  HostDescription setup;
  // With 32 characters the field has no terminator of its own. The reader must give up the last
  // character to add one, so 31 come back, ending in "E".
  setup.rdma = R"({"mtu": 4096, "text": "0123456789abcdef0123456789ABCDEF"})";  // fills the 32-byte field
  Start(setup);
  NativeRdmaInfo rdma;
  std::memset(&rdma, 0xEE, sizeof rdma);
  ASSERT_EQ(vyk_native_rdma_info("vmnic4", &rdma), kNativeOk);
  EXPECT_EQ(rdma.valid, 1u);
  EXPECT_EQ(rdma.value, 4096u);
  EXPECT_EQ(std::string(rdma.text), "0123456789abcdef0123456789ABCDE");
}

TEST_F(CurrentFamilyTest, RdmaAnswersTheListedFunctionsOnly) {
  // vmnic4 is function 0 and vmnic5 function 1. Without a "functions" list both answer; an empty
  // list means that neither does.
  struct Case {
    const char* rdma;
    std::uint32_t vmnic4, vmnic5;  // valid answers
  } cases[] = {
      {R"({"mtu": 1024, "text": "RoCE v2", "functions": [0]})", 1, 0},
      {R"({"mtu": 1024, "text": "RoCE v2", "functions": [1]})", 0, 1},
      {R"({"mtu": 1024, "text": "RoCE v2", "functions": []})", 0, 0},
      {R"({"mtu": 1024, "text": "RoCE v2"})", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rdma);
    HostDescription setup;
    setup.rdma = c.rdma;
    Start(setup);
    for (auto [name, valid] : {std::pair{"vmnic4", c.vmnic4}, std::pair{"vmnic5", c.vmnic5}}) {
      NativeRdmaInfo rdma{};
      // The status is kNativeOk even when the function has no answer, so a caller has to look at
      // valid before using the value.
      EXPECT_EQ(vyk_native_rdma_info(name, &rdma), kNativeOk) << name;
      EXPECT_EQ(rdma.valid, valid) << name;
      EXPECT_EQ(rdma.value, valid != 0 ? 1024u : 0u) << name;
    }
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, RdmaRefusedLeavesTheRecordInvalid) {
  HostDescription setup;
  setup.faults = Faults("command.26", R"("driver_status": 1)");
  Start(setup);
  // Preset as if from an earlier good answer: the refusal must clear valid but leaves value at 5,
  // and it is not reported through the status.
  NativeRdmaInfo rdma{};
  rdma.valid = 1;
  rdma.value = 5;
  EXPECT_EQ(vyk_native_rdma_info("vmnic4", &rdma), kNativeOk);
  EXPECT_EQ(rdma.valid, 0u);
  EXPECT_EQ(rdma.value, 5u);
}

TEST_F(CurrentFamilyTest, LinkSpeedFallsBackToTheAdapterInformation) {
  // Both ways lead to 25000, so the speed alone would not show which one was taken; the list of
  // callbacks does. The speed command goes through 16, and 24 follows when the driver turns that
  // command down.
  struct Case {
    std::string faults;
    std::uint32_t speed;
    std::vector<std::uint64_t> callbacks;
  } cases[] = {
      {"[]", 25000, {16}},
      {Faults("command.31", R"("driver_status": 1)"), 25000, {16, 24}},
  };
  for (const Case& c : cases) {
    HostDescription setup;
    setup.faults = c.faults;
    Start(setup);
    std::uint32_t speed = 0;
    ASSERT_EQ(vyk_native_get_link_speed("vmnic4", &speed), kNativeOk);
    EXPECT_EQ(speed, c.speed);
    std::vector<std::uint64_t> callbacks;
    // Takes the whole journal and not one callback, so a needless extra request would fail the
    // comparison as well.
    for (const sim::JournalEntry& e : Calls()) callbacks.push_back(e.callback);
    EXPECT_EQ(callbacks, c.callbacks) << c.faults;
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, PartitionBandwidth) {
  Start();
  // The 9s show that a read fills the minimum and the maximum and leaves the outer two words to
  // the caller.
  NativeBandwidth bw{9, 9, 9, 9};
  ASSERT_EQ(vyk_native_get_npar_bw("vmnic4", &bw), kNativeOk);
  EXPECT_EQ(bw.minimum, 0u);
  EXPECT_EQ(bw.maximum, 100u);
  EXPECT_EQ(bw.word0, 9u);
  EXPECT_EQ(bw.word3, 9u);
  NativeBandwidth set{0, 25, 75, 0};
  ASSERT_EQ(vyk_native_set_npar_bw("vmnic4", &set), kNativeOk);
  ASSERT_EQ(vyk_native_get_npar_bw("vmnic4", &bw), kNativeOk);
  EXPECT_EQ(bw.minimum, 25u);
  EXPECT_EQ(bw.maximum, 75u);
  // Read, write, read: entry 1 is the write.
  std::vector<sim::JournalEntry> calls = CallsOf(17);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(U32(calls[1], 0, 0), 5u);
  EXPECT_EQ(U32(calls[1], 4, 1), 25u);
  EXPECT_EQ(U32(calls[1], 8, 1), 75u);
}

TEST_F(CurrentFamilyTest, PartitionBandwidthStatusIsTheResult) {
  HostDescription setup;
  setup.faults = Faults("bandwidth.read", R"("driver_status": 6)");
  Start(setup);
  NativeBandwidth bw{0, 1, 2, 0};
  // The driver's own status 6 is returned as it is, not translated to one of the named statuses,
  // and the two limits keep their old values.
  EXPECT_EQ(vyk_native_get_npar_bw("vmnic4", &bw), 6u);
  EXPECT_EQ(bw.minimum, 1u);
  EXPECT_EQ(bw.maximum, 2u);
}

TEST_F(CurrentFamilyTest, NvmOptionRequests) {
  Start();
  // The calls below depend on their order: option 117 is set to 0, read back as 0, restored to its
  // default and read again as 1.
  std::uint32_t length = 0, value = 0;
  ASSERT_EQ(vyk_native_get_nvm_cfg_length("vmnic4", 1, &length), kNativeOk);
  EXPECT_EQ(length, 8u);
  ASSERT_EQ(vyk_native_get_nvm_cfg_option("vmnic4", 1, 0x12, 2, 4, &value), kNativeOk);
  // The option is 8 bytes long, and offset 4 selects its second half. The bytes 05 06 07 08 read
  // as a little-endian word give 0x08070605.
  EXPECT_EQ(value, 0x08070605u);
  ASSERT_EQ(vyk_lkp_set_nvm_cfg_option_internal("vmnic4", 117, 0x1E, 0, 0, 0), kNativeOk);
  ASSERT_EQ(vyk_lkp_get_nvm_cfg_option_internal("vmnic4", 117, 0x12, 0, 0, &value), kNativeOk);
  EXPECT_EQ(value, 0u) << "committed";
  ASSERT_EQ(vyk_lkp_native_set_nvm_cfg_default("vmnic4"), kNativeOk);
  ASSERT_EQ(vyk_lkp_get_nvm_cfg_option_internal("vmnic4", 117, 0x08, 0, 0, &value), kNativeOk);
  EXPECT_EQ(value, 1u) << "the default again";
  std::vector<sim::JournalEntry> calls = CallsOf(16);
  ASSERT_EQ(calls.size(), 6u);
  // One row per request in sending order. Restoring the defaults has no command of its own: it
  // goes out as a write, command 37, with option 0 and flags 0x21.
  struct Want {
    std::uint32_t command;
    std::uint16_t option;
    std::uint8_t entity;
    std::uint16_t flags;
    std::uint32_t value, offset;
  } want[] = {{35, 1, 0, 0, 0, 0},       {36, 1, 2, 0x12, 0, 4},   {37, 117, 0, 0x1E, 0, 0},
              {36, 117, 0, 0x12, 0, 0}, {37, 0, 0, 0x21, 0, 0}, {36, 117, 0, 0x08, 0, 0}};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(U32(calls[i], 0), want[i].command) << i;
    const std::vector<std::uint8_t>& r = calls[i].detail;
    // The fields are packed without padding: option 2 bytes, entity 1, flags 2, value 4 and offset
    // 4 make 13. The odd positions are why the words are put together from bytes or copied out.
    // The second request reads 01 00, 02, 12 00, four zero bytes, 04 00 00 00.
    ASSERT_EQ(r.size(), 13u) << i;
    EXPECT_EQ(r[0] | (r[1] << 8), want[i].option) << i;
    EXPECT_EQ(r[2], want[i].entity) << i;
    EXPECT_EQ(r[3] | (r[4] << 8), want[i].flags) << i;
    std::uint32_t v = 0, o = 0;
    std::memcpy(&v, r.data() + 5, 4);
    std::memcpy(&o, r.data() + 9, 4);
    EXPECT_EQ(v, want[i].value) << i;
    EXPECT_EQ(o, want[i].offset) << i;
  }
}

TEST_F(CurrentFamilyTest, NvmOptionStatuses) {
  // Driver status 3 means "not offered" for a write or a restore, but is a plain refusal for a
  // read. A response code such as 9 is handed back unchanged.
  struct Case {
    const char* what;
    HostDescription setup;
    std::function<std::uint32_t()> call;
    std::uint32_t status;
  } cases[] = {
      {"write answered 3", HostDescription().Faults(Faults("command.37", R"("driver_status": 3)")),
       [] { return vyk_lkp_set_nvm_cfg_option_internal("vmnic4", 117, 0x1E, 0, 1, 0); }, kNativeNotOffered},
      {"write answered 4", HostDescription().Faults(Faults("command.37", R"("driver_status": 4)")),
       [] { return vyk_lkp_set_nvm_cfg_option_internal("vmnic4", 117, 0x1E, 0, 1, 0); }, kNativeRefused},
      {"restore answered 3", HostDescription().CurrentKeys(R"(, "default_restore_status": 3)"),
       [] { return vyk_lkp_native_set_nvm_cfg_default("vmnic4"); }, kNativeNotOffered},
      {"read of an unknown option", {},
       [] { std::uint32_t v; return vyk_lkp_get_nvm_cfg_option_internal("vmnic4", 999, 0x12, 0, 0, &v); }, kNativeRefused},
      {"read answered 3", HostDescription().Faults(Faults("command.36", R"("driver_status": 3)")),
       [] { std::uint32_t v; return vyk_lkp_get_nvm_cfg_option_internal("vmnic4", 117, 0x12, 0, 0, &v); }, kNativeRefused},
      {"length, failed call", HostDescription().Faults(Faults("command.35", R"("rc": 9)")),
       [] { std::uint32_t v; return reviduv_get_nvm_cfg_length("vmnic4", 117, &v); }, 9},
  };
  for (Case& c : cases) {
    Start(c.setup);
    EXPECT_EQ(c.call(), c.status) << c.what;
    vyk_native_uninit_handle();
  }
}

TEST_F(CurrentFamilyTest, TransceiverPagesAndStatus) {
  Start();
  std::uint8_t text[1024] = {};
  // Each 64-bit argument packs two values. The upper half of the first, 0xA0, is the address sent
  // at byte 12. The second has the length in its upper half, sent at byte 8, and the offset in its
  // lower half.
  ASSERT_EQ(vyk_native_get_sfp_data("vmnic4", (0xA0ull << 32) | 0, 256ull << 32, text), kNativeOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 12), "03 04 07 00 ");
  EXPECT_EQ(text[767], ' ');
  // 256 bytes at three characters each fill indexes 0 to 767. The buffer was zeroed beforehand, so
  // a zero at 768 shows that no further text followed.
  EXPECT_EQ(text[768], 0) << "three characters per byte";
  std::vector<sim::JournalEntry> calls = CallsOf(25);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(U32(calls[0], 0), 0x160000u);
  EXPECT_EQ(U32(calls[0], 4), 0u);
  EXPECT_EQ(U32(calls[0], 8), 256u);
  EXPECT_EQ(U32(calls[0], 12), 0xA0u);
  EXPECT_EQ(U32(calls[0], 16), 0u);
  // Cleared again, so that the 6 characters for two bytes are not followed by the longer text of
  // the previous read.
  std::memset(text, 0, sizeof text);
  ASSERT_EQ(vyk_native_get_sfp_data("vmnic4", (0xA2ull << 32) | 0, (2ull << 32) | 0, text), kNativeOk);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "5a 00 ");
  EXPECT_EQ(vyk_native_get_sfp_data("vmnic4", 0xA0ull << 32, 256ull << 32, nullptr), kNativeNullOutput);
  EXPECT_EQ(vyk_native_get_sfp_data("vmnic4", 0xA4ull << 32, 256ull << 32, text), kNativeDriverError);
  // A read past the page is kept inside it, so the driver's text never runs past the buffer.
  ClearCalls();
  std::memset(text, 0, sizeof text);
  // Offset 200 leaves 256 - 200 = 56 bytes of the page, so 4096 is cut to 56 and the text is 3 *
  // 56 = 168 characters long.
  ASSERT_EQ(vyk_native_get_sfp_data("vmnic4", 0xA0ull << 32, (4096ull << 32) | 200, text), kNativeOk);
  EXPECT_EQ(text[3 * 56 - 1], ' ');
  EXPECT_EQ(text[3 * 56], 0);
  // An offset past the page asks for nothing, which the driver refuses.
  EXPECT_EQ(vyk_native_get_sfp_data("vmnic4", 0xA0ull << 32, (4096ull << 32) | 300, text), kNativeDriverError);
  calls = CallsOf(25);
  // The request with nothing to read was still sent: its length is 0, and the error came from the
  // driver's answer.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(U32(calls[0], 8), 56u);
  EXPECT_EQ(U32(calls[1], 8), 0u);

  // One status call makes four queries, of kinds 1, 2, 4 and 5, and stores their answers at
  // indexes 0 to 3 in that order. The two ports differ in their answers, so a port number lost on
  // the way would show.
  struct Case {
    std::uint32_t port;
    std::uint8_t values[4];
  } cases[] = {{0, {1, 1, 0, 0}}, {1, {0, 0, 0, 1}}};
  for (const Case& c : cases) {
    ClearCalls();
    NativeModuleStatus status;
    // Nonzero filler, so a status of 0 must have been written for each of the four queries.
    std::memset(&status, 0xEE, sizeof status);
    ASSERT_EQ(vyk_native_get_sfp_status("vmnic4", c.port, &status), kNativeOk);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(status.value[i], c.values[i]) << "port " << c.port << " query " << i;
      EXPECT_EQ(status.status[i], 0u);
    }
    std::vector<sim::JournalEntry> queries = CallsOf(25);
    ASSERT_EQ(queries.size(), 4u);
    std::uint32_t kinds[4] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(U32(queries[i], 24), kinds[i]);
      EXPECT_EQ(U32(queries[i], 16), c.port);
    }
  }
  EXPECT_EQ(vyk_native_get_sfp_status("vmnic4", 0, nullptr), kNativeNullOutput);
}

TEST_F(CurrentFamilyTest, FailedModuleQueryIsMarked) {
  HostDescription setup;
  // Query kinds 2 and 5 fail, which are indexes 1 and 3 of the result.
  setup.faults = R"([{"on": "vmnic4", "request": "transceiver.2", "driver_status": 1},
                    {"on": "vmnic4", "request": "transceiver.5", "rc": 11}])";
  Start(setup);
  NativeModuleStatus status{};
  // A failed query neither ends the call nor changes its status. Its value becomes 0xFF and the
  // reason goes into the status beside it: a driver status becomes kNativeDriverError, while
  // response code 11 stays 11.
  ASSERT_EQ(vyk_native_get_sfp_status("vmnic4", 0, &status), kNativeOk);
  EXPECT_EQ(status.value[0], 1);
  EXPECT_EQ(status.value[1], 0xFF);
  EXPECT_EQ(status.status[1], kNativeDriverError);
  EXPECT_EQ(status.value[3], 0xFF);
  EXPECT_EQ(status.status[3], 11u);
}

}  // namespace
}  // namespace skelder::testing
