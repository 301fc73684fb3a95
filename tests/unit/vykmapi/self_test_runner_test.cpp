// The driver self-test runner: result index by test type and driver, the verdict per type, the
// multi-function rules of the 10G family and the private-command fallback.

#include <gtest/gtest.h>

#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/entries/ethtool_test.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

std::string Function(const char* interface, const char* driver, int fn, const char* results) {
  char mac[24];
  std::snprintf(mac, sizeof mac, "00:0e:1e:00:01:%02x", fn);
  return std::string(R"({"function": )") + std::to_string(fn) + R"(, "interface": ")" + interface +
         R"(", "mac": ")" + mac + R"(", "driver": {"name": ")" + driver + R"(", "version": "3.40.1"},)" +
         R"( "self_test": )" + results + "}";
}

// vmnic0 on path 0 in single-function mode, vmnic1 on path 1 in switch-dependent mode (the
// firmware's shared feature word of path 1 names mode 0).
std::string Host() {
  return R"({"name": "hoxx", "family": "10g",
             "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
             "location": {"bus": 60},
             "10g": {"paths": [{}, {"words": {"0x354": 0}}]},
             "ports": [{"functions": [)" +
         Function("vmnic0", "pwf2x", 0, "[0, 0, 2, 0, 7, 0]") + "]}, {\"functions\": [" +
         Function("vmnic1", "pwf2x", 1, "[5, 6, 0, 0, 0, 0]") + R"(]}]},
          {"name": "foreign", "family": "other",
           "pci": {"vendor": "0x8086", "device": "0x1521", "subsystem_vendor": "0x8086", "subsystem": "1"},
           "location": {"bus": 8},
           "ports": [{"functions": [)" +
         Function("vmnic3", "ruvd", 0, "[0, 0, 9, 0, 0, 0]") + "]}]}";
}

class SelfTestRunnerTest : public VykmapiHostTest {
 protected:
  AdapterRecord* Open(const char* name) {
    AdapterRecord* rec = Find(name);
    EXPECT_NE(rec, nullptr) << name;
    if (rec != nullptr && rec->diag_fd == -1) rec->diag_fd = OpenDriverNode(name);
    return rec;
  }
};

TEST_F(SelfTestRunnerTest, ResultIndexAndVerdictByTypeDriverAndMode) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  struct Case {
    const char* interface;
    bool mf_mode;
    std::uint32_t type;
    int ran;
    std::uint64_t result;
  };
  const Case cases[] = {
      {"vmnic0", false, 1, 1, 0},  // registers: index 0
      {"vmnic0", false, 3, 1, 7},  // NVRAM: index 4, the driver's word
      {"vmnic0", false, 4, 1, 0},  // internal memory: index 1
      {"vmnic0", false, 6, 1, 0},  // MAC loopback: word 2 has bit 0 clear
      {"vmnic0", false, 7, 1, 1},  // PHY loopback: word 2 has bit 1 set
      {"vmnic0", false, 0, 0, 1},
      {"vmnic0", false, 8, 0, 1},
      {"vmnic0", false, 9, 0, 1},
      {"vmnic0", false, 11, 0, 1},
      {"vmnic3", false, 1, 1, 9},  // the ruvd driver reads index 2
      {"vmnic3", false, 3, 1, 0},  // ... and index 0 for NVRAM
      {"vmnic1", true, 3, 1, 5},   // multi-function 10G: NVRAM at index 0
      {"vmnic1", true, 5, 1, 6},   // ... interrupt at index 1
      {"vmnic1", true, 1, 0, 1},   // ... offline tests refused
      {"vmnic1", true, 7, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interface) + " type " + std::to_string(c.type));
    AdapterRecord* rec = Open(c.interface);
    ASSERT_NE(rec, nullptr);
    std::uint64_t result = 99;
    EXPECT_EQ(PerformEthtoolTest(rec, c.type, 0, &result), c.ran);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(rec->mf_mode != 0, c.mf_mode) << "the runner reads the mode from the chip first";
  }
}

TEST_F(SelfTestRunnerTest, MiiRegisterAndLedTests) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* rec = Open("vmnic0");
  std::uint64_t result = 99;
  EXPECT_EQ(PerformEthtoolTest(rec, 2, 0, &result), 1);
  EXPECT_EQ(result, 0u);
  result = 99;
  EXPECT_EQ(PerformEthtoolTest(rec, 10, 0, &result), 1);
  EXPECT_EQ(result, 0u);
}

TEST_F(SelfTestRunnerTest, ThePrivateCommandStandsInForAFailingEthtoolTest) {
  struct Case {
    const char* what;
    std::string faults;
    int ran;
    std::uint64_t result;
  };
  const Case cases[] = {
      {"fallback answers", R"({"on": "vmnic0", "request": "ethtool.TEST", "errno": "EOPNOTSUPP"})", 1, 7},
      {"both fail",
       R"({"on": "vmnic0", "request": "ethtool.TEST", "errno": "EIO"},
          {"on": "vmnic0", "request": "private.12", "errno": "EIO"})",
       0, 1},
      // The start asks for the driver information once (its host scan keeps the answer).
      {"no driver information", R"({"on": "vmnic0", "request": "ethtool.GDRVINFO", "errno": "EIO", "skip": 1})", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(Host(), c.faults);
    if (HasFatalFailure()) return;
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    AdapterRecord* rec = Open("vmnic0");
    std::uint64_t result = 99;
    EXPECT_EQ(PerformEthtoolTest(rec, 3, 0, &result), c.ran);
    EXPECT_EQ(result, c.result);
    VykmapiUninitialize();
  }
}

}  // namespace
}  // namespace skelder::testing
