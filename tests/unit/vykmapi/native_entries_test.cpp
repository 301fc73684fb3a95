// The family-neutral entries: forwarding by the instance's family, "not offered" answers, the
// function information and the readers built on configuration reads.

#include <functional>

#include "native_fixture.h"
#include "sim/pci_config.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_wire.h"

namespace skelder::testing {
namespace {

using EntriesTest = NativeTest;

// Every family-neutral entry, called on one instance name with outputs that hold what it writes.
struct Entry {
  const char* name;
  // Takes the name as an argument, so the same entry can be run on an instance of either family
  // and on names that do not exist.
  std::function<std::uint32_t(const char*)> call;
  std::uint32_t ten_gig;  // the entry's answer for a 10G instance when not offered there (0: offered)
  std::uint32_t current;  // likewise for a current-family instance
};

// The outputs are static because the returned lambdas use them after this function has left its
// frame. They are shared between entries and overwritten from call to call, so tests using this
// list can judge statuses and requests but not the values read.
std::vector<Entry> AllEntries() {
  static std::uint32_t u;
  static std::uint32_t u2, u3, u4;
  static std::uint64_t counters[35];
  // Holds 1128 bytes for the DCBX read, the longest of the reads that use it.
  static std::uint8_t bytes[1128];
  static char text[64];
  static NativeFunctionInfo info;
  // get_npar_bw fills this and set_npar_bw, the next entry, sends it back. Moving the two entries
  // apart or swapping them changes what is written to the driver.
  static NativeBandwidth bw;
  static NativeRdmaInfo rdma;
  static NativeModuleStatus module;
  static std::uint32_t words[8];
  // A page of 256 bytes comes back as text with three characters per byte, 768 in all, so the
  // buffer must be larger than the page itself.
  static std::uint8_t page[1024];
  return {
      {"read_pci_cfg", [](const char* n) { return vyk_native_read_pci_cfg(n, 0, 4, &u); }, 0, 0},
      {"read_device_regs", [](const char* n) { return vyk_native_read_device_regs(n, 0, 0x8c20, 4, &u); }, 0, 0},
      {"write_device_regs", [](const char* n) { return vyk_native_write_device_regs(n, 0, 0x100, 4, 1); }, 0, 3},
      {"get_pci_location", [](const char* n) { return vyk_native_get_pci_location(n, &u, &u2, &u3, &u4); }, 0, 0},
      {"get_vendor_id", [](const char* n) { return vyk_native_get_vendor_id(n, &u); }, 0, 0},
      {"get_device_id", [](const char* n) { return vyk_native_get_device_id(n, &u); }, 0, 0},
      {"get_subsys_vendor_id", [](const char* n) { return vyk_native_get_subsys_vendor_id(n, &u); }, 0, 0},
      {"get_subsys_id", [](const char* n) { return vyk_native_get_subsys_id(n, &u); }, 0, 0},
      {"get_chip_revision", [](const char* n) { return vyk_native_get_chip_revision(n, &u); }, 0, 0},
      {"get_port_attribute", [](const char* n) { return vyk_native_get_port_attribute(n, &u); }, 0, 0},
      {"get_mtu", [](const char* n) { return vyk_native_get_mtu(n, &u); }, 0, 0},
      {"get_link_status", [](const char* n) { return vyk_native_get_link_status(n, &u); }, 0, 0},
      {"get_link_speed", [](const char* n) { return vyk_native_get_link_speed(n, &u); }, 0, 0},
      {"get_duplex_mode", [](const char* n) { return vyk_native_get_duplex_mode(n, &u); }, 0, 0},
      {"get_port_type", [](const char* n) { return vyk_native_get_port_type(n, &u); }, 0, 0},
      {"get_autoneg_support", [](const char* n) { return vyk_native_get_autoneg_support(n, &u); }, 0, 5},
      {"get_mac_address", [](const char* n) { return vyk_native_get_mac_address(n, bytes, 8); }, 0, 0},
      {"get_driver_name", [](const char* n) { return vyk_native_get_driver_name(n, text, 32); }, 0, 0},
      {"get_nvm_size", [](const char* n) { return vyk_native_get_nvm_size(n, &u); }, 0, 3},
      {"get_driver_version", [](const char* n) { return vyk_native_get_driver_version(n, text, 32); }, 0, 0},
      {"get_fw_version", [](const char* n) { return vyk_native_get_fw_version(n, text, 32); }, 0, 0},
      {"get_pcie_link_width", [](const char* n) { return vyk_native_get_pcie_link_width(n, &u); }, 0, 0},
      {"get_pcie_link_speed", [](const char* n) { return vyk_native_get_pcie_link_speed(n, &u); }, 0, 0},
      {"get_function_info", [](const char* n) { return vyk_native_get_function_info(n, &info); }, 0, 0},
      {"nvm_read", [](const char* n) { return vyk_native_nvm_read(n, 0, 16, bytes); }, 0, 0},
      {"nvm_write", [](const char* n) { return vyk_native_nvm_write(n, 0x1000, 4, bytes); }, 0, 3},
      {"get_stats", [](const char* n) { return vyk_native_get_stats(n, counters); }, 0, 0},
      {"get_ext_stats", [](const char* n) { return vyk_native_get_ext_stats(n, counters, 24); }, 5, 0},
      {"get_npar_bw", [](const char* n) { return vyk_native_get_npar_bw(n, &bw); }, 0, 0},
      {"set_npar_bw", [](const char* n) { return vyk_native_set_npar_bw(n, &bw); }, 0, 0},
      {"get_dcbx_buffer_size", [](const char* n) { return vyk_native_get_dcbx_buffer_size(n, &u); }, 3, 0},
      {"get_dcbx_buffer_data", [](const char* n) { return vyk_native_get_dcbx_buffer_data(n, 0, 1128, bytes, &u); }, 0, 0},
      {"phy_read", [](const char* n) { return vyk_native_phy_read(n, 0x221e0001, 1, &u); }, 0, 5},
      {"phy_write", [](const char* n) { return vyk_native_phy_write(n, 0x221e0003, 3, 7, 0); }, 0, 5},
      {"led_test", [](const char* n) { return vyk_native_led_test(n, 2, 0); }, 0, 0},
      {"rdma_info", [](const char* n) { return vyk_native_rdma_info(n, &rdma); }, 5, 0},
      {"get_sfp_data", [](const char* n) { return vyk_native_get_sfp_data(n, 0xA000000000, 256ull << 32, page); }, 5, 0},
      {"get_sfp_status", [](const char* n) { return vyk_native_get_sfp_status(n, 0, &module); }, 5, 0},
      {"get_vantix_info", [](const char* n) { return vyk_native_get_vantix_info(n, bytes); }, 5, 0},
      {"get_tso", [](const char* n) { return vyk_native_get_tso(n, words); }, 0, 5},
      {"get_ring_param", [](const char* n) { return vyk_native_get_ring_param(n, words); }, 0, 5},
      {"set_ring_param", [](const char* n) {
         // An input, needed no longer than the call lasts, so it can live inside the lambda unlike
         // the outputs above.
         std::uint32_t r[8] = {4096, 0, 0, 4096, 512, 0, 0, 512};
         return vyk_native_set_ring_param(n, r);
       }, 0, 5},
      {"get_pause_param", [](const char* n) { return vyk_native_get_pause_param(n, words); }, 0, 5},
      {"set_pause_param", [](const char* n) {
         std::uint32_t p[3] = {0, 1, 0};
         return vyk_native_set_pause_param(n, p);
       }, 0, 5},
      {"get_wol_settings", [](const char* n) { return vyk_native_get_wol_settings(n, counters); }, 0, 5},
      {"get_wol", [](const char* n) { return vyk_native_get_wol(n, &u); }, 0, 5},
      {"set_wol", [](const char* n) { return vyk_native_set_wol(n, 1); }, 0, 5},
      {"get_fec_mode", [](const char* n) { return vyk_native_get_fec_mode(n, &u); }, 3, 0},
      {"set_fec_mode", [](const char* n) { return vyk_native_set_fec_mode(n, 4); }, 3, 0},
      {"get_nvm_cfg_length", [](const char* n) { return vyk_native_get_nvm_cfg_length(n, 117, &u); }, 3, 0},
      {"get_nvm_cfg_option", [](const char* n) { return vyk_native_get_nvm_cfg_option(n, 117, 0x12, 0, 0, &u); }, 3, 0},
  };
}

TEST_F(EntriesTest, UnknownInstanceFailsBeforeAnyCallback) {
  Start();
  for (const Entry& e : AllEntries()) {
    // An absent name, an empty one, and a known one with a trailing space: names have to match
    // exactly, with no trimming.
    for (const char* name : {"vmnic9", "", "vmnic4 "}) {
      EXPECT_EQ(e.call(name), kNativeInvalid) << e.name << " on \"" << name << "\"";
    }
  }
  // The journal is not cleared inside the loops, so one check at the end covers all the calls made
  // above.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(EntriesTest, EachFamilyAnswersOrDeclines) {
  Start();
  for (const Entry& e : AllEntries()) {
    // Pairs each instance with the answer expected of its family and with the driver name that
    // family's requests carry in the journal.
    for (auto [name, declined, driver] : {std::tuple{"vmnic6", e.ten_gig, "DORV"}, std::tuple{"vmnic4", e.current, "reviduv"}}) {
      // Cleared per call, so that what is found afterwards belongs to this entry on this instance.
      ClearCalls();
      EXPECT_EQ(e.call(name), declined) << e.name << " on " << name;
      std::vector<sim::JournalEntry> calls = Calls();
      // A nonzero expected answer means that the family does not offer the entry. It must then be
      // settled without a request, while an offered entry has to reach its own family's driver and
      // no other.
      if (declined != 0) {
        EXPECT_TRUE(calls.empty()) << e.name << " on " << name << " declines without calling the driver";
      } else {
        EXPECT_FALSE(calls.empty()) << e.name << " on " << name;
        for (const sim::JournalEntry& c : calls) EXPECT_EQ(c.driver, driver) << e.name;
      }
    }
  }
}

TEST_F(EntriesTest, FunctionInformationOfBothFamilies) {
  Start();
  // The three instances cover a current-family function with its link up, one with its link down
  // and no firmware text, and a 10G function. The link that is down reports speed 0 and a duplex
  // value of its own.
  struct Case {
    const char* name;
    const char* driver;
    const char* version;
    const char* firmware;
    std::uint32_t vendor, device, subsystem_vendor, subsystem, revision;
    std::uint32_t speed, link, duplex, port_type, port_attribute;
    std::uint32_t segment, bus, device_number, function;
    std::uint32_t kind;
  } cases[] = {
      {"vmnic4", "reviduv", "3.50.11", "mfw 8.30.0.0", 0x1c5b, 0x8070, 0x1c5b, 0x0101, 0x12, 25000, 1, 2, 8, 3, 0, 0x5e, 3,
       0, kNativeKindCurrent},
      {"vmnic5", "reviduv", "1.0.0", "", 0x1c5b, 0x8070, 0x1c5b, 0x0101, 0x12, 0, 0, 1, 2, 0x11, 0, 0x5e, 3, 1,
       kNativeKindCurrent},
      {"vmnic6", "dorv", "7.13.2", "bc 7.13.4 phy 2.3", 0x1d7a, 0x168a, 0x1d7a, 0x0201, 0x10, 10000, 1, 2, 16, 5, 1, 0x3b,
       2, 0, kNativeKindTenGig},
  };
  for (const Case& c : cases) {
    NativeFunctionInfo info;
    std::memset(&info, 0, sizeof info);
    // The two caller-owned parts get a recognisable filler after the rest was zeroed, so the
    // checks at the end of the loop can show that the routine left them alone.
    std::memset(info.leading, 0x6B, sizeof info.leading);
    info.reserved = 0x6B6B6B6B;
    ASSERT_EQ(vyk_native_get_function_info(c.name, &info), kNativeOk) << c.name;
    EXPECT_STREQ(info.driver_name, c.driver) << c.name;
    EXPECT_STREQ(info.driver_version, c.version) << c.name;
    EXPECT_STREQ(info.firmware_version, c.firmware) << c.name;
    EXPECT_EQ(info.vendor_id, c.vendor) << c.name;
    EXPECT_EQ(info.device_id, c.device) << c.name;
    EXPECT_EQ(info.subsystem_vendor_id, c.subsystem_vendor) << c.name;
    EXPECT_EQ(info.subsystem_id, c.subsystem) << c.name;
    // The configuration dword has the revision in its low byte and the class code in the three
    // bytes above it. For vmnic4 that makes 0x02000000 | 0x12 = 0x02000012.
    EXPECT_EQ(info.chip_revision, 0x02000000u | c.revision) << c.name << ": revision id and class code";
    EXPECT_EQ(info.port_attribute, c.port_attribute) << c.name;
    EXPECT_EQ(info.link_speed, c.speed) << c.name;
    EXPECT_EQ(info.link_status, c.link) << c.name;
    EXPECT_EQ(info.duplex, c.duplex) << c.name;
    EXPECT_EQ(info.port_type, c.port_type) << c.name;
    EXPECT_EQ(info.pci_segment, c.segment) << c.name;
    EXPECT_EQ(info.pci_bus, c.bus) << c.name;
    EXPECT_EQ(info.pci_device, c.device_number) << c.name;
    EXPECT_EQ(info.pci_function, c.function) << c.name;
    EXPECT_EQ(info.pcie_link_width, sim::kPcieWidth) << c.name;
    EXPECT_EQ(info.pcie_link_speed, sim::kPcieSpeedCode) << c.name;
    EXPECT_EQ(info.connection_kind, c.kind) << c.name;
    EXPECT_EQ(info.leading[0], 0x6B) << "the leading block is the caller's";
    EXPECT_EQ(info.reserved, 0x6B6B6B6Bu);
  }
  NativeFunctionInfo ten_gig_only{};
  // The 10G routine fills the same record as the neutral entry, but it does not forward: a
  // current-family name is refused, not passed on.
  ASSERT_EQ(dorv_get_function_info("vmnic6", &ten_gig_only), kNativeOk);
  EXPECT_EQ(ten_gig_only.device_id, 0x168au);
  EXPECT_EQ(ten_gig_only.pcie_link_width, sim::kPcieWidth);
  EXPECT_EQ(dorv_get_function_info("vmnic4", &ten_gig_only), kNativeRefused);
  EXPECT_EQ(vyk_native_get_function_info("vmnic4", nullptr), kNativeInvalid);
}

TEST_F(EntriesTest, FunctionInformationStopsAtTheFirstFailure) {
  HostDescription setup;
  // On a 10G instance callback 20 is the link information, which is needed after the ids and
  // before the driver texts.
  setup.faults = R"([{"on": "vmnic6", "request": "callback.20", "errno": "EIO"}])";
  Start(setup);
  NativeFunctionInfo info{};
  EXPECT_EQ(vyk_native_get_function_info("vmnic6", &info), kNativeCallFailed);
  // A failure does not clear the record. The fields filled so far stay, so a caller must go by the
  // status and not by whether a field looks filled.
  EXPECT_EQ(info.device_id, 0x168au) << "filled before the failing step";
  EXPECT_EQ(info.connection_kind, kNativeKindTenGig);
  EXPECT_EQ(info.driver_name[0], '\0') << "not reached";
}

// The steps of one function information read the same adapter or link information: the driver
// is asked once per reading (and once per step that reads it while the library log is on).
TEST_F(EntriesTest, FunctionInformationAsksForTheFunctionsStateOnce) {
  Start();
  // Counts the requests for link or adapter information. The driver name has to be looked at
  // first, because the callback to count depends on the family, and the current family has two
  // forms of it.
  const auto state_asks = [] {
    std::size_t n = 0;
    for (const sim::JournalEntry& e : Calls()) {
      const bool dorv = e.driver == "DORV";
      n += dorv ? e.callback == kNativeCallbackLinkInfo
                : e.callback == kNativeCallbackAdapterInfo || e.callback == kNativeCallbackAdapterInfoNew;
    }
    return n;
  };
  struct Case {
    const char* name;
    bool log;
    // With the log off, one answer serves the steps that need it. With the log on, each such step
    // asks for itself, which gives 5 for the 10G family and 4 for the current one.
    std::size_t asks;  // of one reading
  } cases[] = {
      {"vmnic6", false, 1},
      {"vmnic4", false, 1},
      // Port attribute, link status, speed, duplex, port type (the current family's speed has a
      // command of its own).
      {"vmnic6", true, 5},
      {"vmnic4", true, 4},
  };
  for (const Case& c : cases) {
    if (c.log) {
      ::setenv("DebugLevel", "1", 1);
      // The level is taken from the environment when this is called, so the variable has to be set
      // before it.
      ReadDebugLevel();
    }
    // Both records start zeroed, so the fields that the routine leaves to the caller are equal in
    // the comparison below.
    NativeFunctionInfo once{};
    NativeFunctionInfo again{};
    ClearCalls();
    ASSERT_EQ(vyk_native_get_function_info(c.name, &once), kNativeOk) << c.name;
    EXPECT_EQ(state_asks(), c.asks) << c.name << (c.log ? " with the log on" : "");
    ASSERT_EQ(vyk_native_get_function_info(c.name, &again), kNativeOk) << c.name;
    // The journal was not cleared between the two readings, so the counts add up: with the log on,
    // vmnic6 goes from 5 to 10. A held answer must therefore end with its reading.
    EXPECT_EQ(state_asks(), 2 * c.asks) << c.name << ": a new reading asks again";
    EXPECT_EQ(std::memcmp(&once, &again, sizeof once), 0) << c.name;
    if (c.log) {
      // Logging changes the number of requests, so it is switched off again and the variable
      // removed before another case or test runs.
      CloseDebugLog();
      ::unsetenv("DebugLevel");
    }
  }
}

// The steps that read the device information (PCI location and the three texts) take it from
// the first answer only where the reading holds it; else each asks as its routine does: outside
// the snapshot, or with the log on, every step asks the driver.
TEST_F(EntriesTest, FunctionInformationAsksForTheDeviceInformationAsItsStepsDo) {
  // Four steps need the device information, so without a snapshot there are four requests. The
  // fault lets the first through: without a snapshot the second request fails and ends the reading
  // after 2, while inside one there is no second request for the fault to meet.
  struct Case {
    const char* what;
    bool snapshot;
    bool log;
    const char* fault;  // on the device information callback, "" for none
    std::uint32_t result;
    std::size_t asks;
  } cases[] = {
      {"outside the snapshot each step asks", false, false, "", kNativeOk, 4},
      {"the snapshot asks once", true, false, "", kNativeOk, 1},
      {"outside the snapshot with the log on", false, true, "", kNativeOk, 4},
      {"the snapshot with the log on", true, true, "", kNativeOk, 1},
      {"a later step's failing ask fails the information", false, false, R"("skip": 1)", kNativeCallFailed, 2},
      {"a kept answer stands for the later steps", true, false, R"("skip": 1)", kNativeOk, 1},
  };
  for (const char* name : {"vmnic4", "vmnic6"}) {
    Start();
    // The reference comes from a host without faults, snapshot or log. The successful cases must
    // match it byte for byte, so a kept answer has to give the same result as a fresh one.
    NativeFunctionInfo expected{};
    ASSERT_EQ(vyk_native_get_function_info(name, &expected), kNativeOk) << name;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      HostDescription setup;
      if (*c.fault != '\0') {
        setup.Faults(std::string(R"([{"on": ")") + name + R"(", "request": "callback.19", "errno": "EIO", )" + c.fault +
                     "}]");
      }
      Start(setup);
      if (c.log) {
        ::setenv("DebugLevel", "1", 1);
        ReadDebugLevel();
      }
      // Opened after Start, so that what it keeps comes from this case's host, and before the
      // journal is cleared.
      if (c.snapshot) OpenDeviceSnapshot();
      NativeFunctionInfo info{};
      ClearCalls();
      EXPECT_EQ(vyk_native_get_function_info(name, &info), c.result);
      EXPECT_EQ(CallsOf(kNativeCallbackDeviceInfo).size(), c.asks);
      if (c.result == kNativeOk) {
        EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
      } else {
        // The location uses the first answer and the driver name needs the second, so the failing
        // request leaves the one filled and the other empty.
        EXPECT_EQ(info.pci_bus, expected.pci_bus) << "the location is filled before the failing step";
        EXPECT_EQ(info.driver_name[0], '\0') << "not reached";
      }
      // Closed within the case, so that the next one, which may expect each step to ask, does not
      // run inside this snapshot.
      if (c.snapshot) CloseDeviceSnapshot();
      if (c.log) {
        CloseDebugLog();
        ::unsetenv("DebugLevel");
      }
    }
  }
}

// Within a reading a held answer goes with a request that may change a device; a failed call
// holds nothing; another ask of the same callback (other bytes passed in) is not answered by it.
TEST_F(EntriesTest, HeldAnswerGoesWithAChangeAndIsNeverAFailure) {
  HostDescription setup;
  // "nth": 3 fails the third link information request on vmnic6 and no other. The steps below are
  // arranged around that count, so adding a reader that asks the driver would move the failure.
  setup.faults = R"([{"on": "vmnic6", "request": "callback.20", "errno": "EIO", "nth": 3}])";
  Start(setup);
  const auto asks = [] { return CallsOf(kNativeCallbackLinkInfo).size(); };
  // Lives until the end of the test, so the calls below belong to one reading. Without it there
  // would be no held answer for the second reader to use.
  const NativeOneReading reading;
  std::uint32_t word = 0;
  ClearCalls();
  // Link status and speed are parts of the same link information, so the second reader is served
  // from the answer to the first.
  ASSERT_EQ(dorv_get_link_status("vmnic6", &word), kNativeOk);
  ASSERT_EQ(dorv_get_link_speed("vmnic6", &word), kNativeOk);
  EXPECT_EQ(asks(), 1u) << "held";
  // Drops the held answer, which stands in here for a request that may have changed the device.
  ForgetDeviceSnapshot();
  ASSERT_EQ(dorv_get_link_status("vmnic6", &word), kNativeOk);
  EXPECT_EQ(asks(), 2u) << "a change since: asked again";
  ForgetDeviceSnapshot();
  // Request 1 served the first two readers, request 2 followed the first drop, and this is request
  // 3, the one that fails. The next call has to ask again and gets the answer of request 4.
  EXPECT_NE(dorv_get_duplex_mode("vmnic6", &word), kNativeOk) << "the third call fails";
  EXPECT_EQ(dorv_get_duplex_mode("vmnic6", &word), kNativeOk) << "the failure was not held";
  const std::size_t n = asks();
  EXPECT_EQ(dorv_get_port_type("vmnic6", &word), kNativeOk);
  EXPECT_EQ(asks(), n) << "the answer after the failure is held";

  int call = -1;
  // Zeroed like the block the readers pass in. The bytes passed in are part of what identifies a
  // request, which is why this call finds the held answer.
  std::uint8_t block[kDorvLinkInfoSize] = {};
  ASSERT_EQ(native_call_held(kNativeKindTenGig, "vmnic6", kNativeCallbackLinkInfo, &call, block, sizeof block), 0u);
  // Starts at -1, so 0 shows that the call result is filled in even when the driver is not asked.
  EXPECT_EQ(call, 0);
  EXPECT_EQ(asks(), n) << "the same ask";
  // Differs from the earlier block in its first byte alone, which is enough to make it a different
  // request.
  std::uint8_t other[kDorvLinkInfoSize] = {1};
  ASSERT_EQ(native_call_held(kNativeKindTenGig, "vmnic6", kNativeCallbackLinkInfo, &call, other, sizeof other), 0u);
  EXPECT_EQ(asks(), n + 1) << "other bytes passed in: asked of the driver";
}

TEST_F(EntriesTest, PcieLinkDwordSitsByDeviceId) {
  HostDescription setup;
  setup.current_extra = "";
  Start(setup);
  // The link dword sits at 0x80 for vmnic4 and at 0xBC for vmnic6. The width comes out the same,
  // so the offset in the request is what shows the choice.
  for (auto [name, offset] : {std::pair{"vmnic4", 0x80u}, std::pair{"vmnic6", 0xBCu}}) {
    ClearCalls();
    std::uint32_t width = 0;
    ASSERT_EQ(vyk_native_get_pcie_link_width(name, &width), kNativeOk);
    std::vector<sim::JournalEntry> reads = CallsOf(16);
    // The device id has to be read first, because it decides the offset of the second read.
    ASSERT_EQ(reads.size(), 2u) << "device id, then the link dword";
    EXPECT_EQ(U64(reads[1], 8), offset) << name;
    EXPECT_EQ(width, sim::kPcieWidth);
  }
}

TEST_F(EntriesTest, PcieLinkDwordOfAWkbDevice) {
  // A current-family device whose link dword nevertheless sits at 0xBC, the offset of the 10G
  // instance. Together with vmnic4 at 0x80 it shows that the offset follows the device id and not
  // the family.
  UseHost(R"({"adapters": [{"name": "wkb", "family": "current",
      "pci": {"vendor": "0x1c5b", "device": "0x1634", "subsystem_vendor": "0x1c5b", "subsystem": "0x0111"},
      "location": {"bus": "0x61"},
      "ports": [{"functions": [{"function": 0, "interface": "vmnic8", "mac": "00:0e:1e:5d:00:08"}]}]}]})");
  // This host is not set up through Start, so the journal and the handle are opened by hand. The
  // journal has to be on before the reads that are counted below.
  sim::Journal().Enable(true);
  vyk_native_init_handle();
  std::uint32_t speed = 0;
  ASSERT_EQ(vyk_native_get_pcie_link_speed("vmnic8", &speed), kNativeOk);
  EXPECT_EQ(speed, sim::kPcieSpeedCode);
  std::vector<sim::JournalEntry> reads = CallsOf(16);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(U64(reads[1], 8), 0xBCu);
}

TEST_F(EntriesTest, AdapterInformationFormFollowsTheKernelRelease) {
  // Releases from 6.1.0 on use callback 24 and earlier ones 20; 5.9.99 shows that the major number
  // is compared before the minor. A release needs three numbers: "7.0" is rejected just like "abc"
  // or an empty text, although its major number would be high enough.
  struct Case {
    const char* release;
    std::uint64_t callback;  // 0: no form, every reader fails with 1 and calls nothing
  } cases[] = {{"6.0.0", 20}, {"6.1.0", 24}, {"6.5.0", 24}, {"7.0.3", 24}, {"5.9.99", 20},
               {"abc", 0},    {"7.0", 0},    {"", 0}};
  for (const Case& c : cases) {
    HostDescription setup;
    setup.kernel = c.release;
    Start(setup);
    std::uint32_t v = 0;
    std::uint8_t mac[8];
    // The readers that take their value from the adapter information. They capture v and mac by
    // reference and are used within the same pass of the loop.
    std::function<std::uint32_t()> readers[] = {
        [&] { return vyk_native_get_mtu("vmnic4", &v); },
        [&] { return vyk_native_get_link_status("vmnic4", &v); },
        [&] { return vyk_native_get_duplex_mode("vmnic4", &v); },
        [&] { return vyk_native_get_port_type("vmnic4", &v); },
        [&] { return vyk_native_get_port_attribute("vmnic4", &v); },
        [&] { return vyk_native_get_mac_address("vmnic4", mac, sizeof mac); },
    };
    for (auto& read : readers) {
      ClearCalls();
      // Without a known form the readers fail before calling the driver, since they could not tell
      // how to ask or how to read the answer.
      EXPECT_EQ(read(), c.callback == 0 ? kNativeInvalid : kNativeOk) << c.release;
      std::vector<sim::JournalEntry> calls = Calls();
      if (c.callback == 0) {
        EXPECT_TRUE(calls.empty()) << c.release;
      } else {
        // One request per reader: there is no attempt with one form followed by another.
        ASSERT_EQ(calls.size(), 1u) << c.release;
        EXPECT_EQ(calls[0].callback, c.callback) << c.release;
      }
    }
    if (c.callback != 0) {
      ASSERT_EQ(vyk_native_get_mtu("vmnic4", &v), kNativeOk);
      // The same MTU must come out of both forms, which shows that the field is found in either
      // one.
      EXPECT_EQ(v, 9000u) << c.release;
    }
    vyk_native_uninit_handle();
  }
}

}  // namespace
}  // namespace skelder::testing
