// The start-up restore of stored advanced parameters: a stored value that differs from the
// device's is set once, an equal one is not, and the families and keys it leaves alone.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "param_host.h"
#include "sim/journal.h"
#include "sim/state.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/entries/param_values.h"

namespace skelder::testing {
namespace {

class AdvParamRestoreTest : public NicHostTest {
 protected:
  static std::string Current(const char* interface, const char* key) {
    char value[kAdvValueSize];
    std::uint32_t len = sizeof value;
    return GetCurrentVal(Rec(interface), key, value, &len) == 0 ? std::string(value) : "<failed>";
  }
  // Stores `text` as the interface's advParam file.
  void Store(const char* interface, const std::string& text) {
    char path[kPersistPathSize];
    ASSERT_EQ(PrepareFileToOpen(Rec(interface), kAdvParamFile, path), 0);
    WriteFile(root_ + path, text);
  }
  // Initialises the library again: the restore runs.
  static void Restart() {
    VykmapiUninitialize();
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    sim::Journal().Clear();
    NicHostTest::TearDown();
  }
  // The set requests of one name the interface received.
  static std::size_t Sent(const char* interface, const char* request) {
    std::size_t n = 0;
    for (const sim::NodeEntry& e : sim::Journal().NodeEntries(request)) n += e.on == interface;
    return n;
  }
};

TEST_F(AdvParamRestoreTest, OnlyDifferingValuesAreSetAgain) {
  StartStandard();
  ASSERT_EQ(Current("vmnic0", "SpeedDuplex"), "12");
  Store("vmnic0", "SpeedDuplex=12\nTransmitBuffer=4078\nFlowControl=0\n");  // all as the device has them
  Store("vmnic2", "SpeedDuplex=3\nTransmitBuffer=200\n");
  sim::Journal().Clear();
  sim::Journal().Enable(true);
  Restart();
  // Equal values send no set request; a differing one exactly one.
  EXPECT_EQ(Sent("vmnic0", "ethtool.SSET"), 0u);
  EXPECT_EQ(Sent("vmnic0", "ethtool.SRINGPARAM"), 0u);
  EXPECT_EQ(Sent("vmnic0", "ethtool.SPAUSEPARAM"), 0u);
  EXPECT_EQ(Sent("vmnic2", "ethtool.SSET"), 1u);
  EXPECT_EQ(Sent("vmnic2", "ethtool.SRINGPARAM"), 1u);
  EXPECT_EQ(Current("vmnic2", "SpeedDuplex"), "3");
  EXPECT_EQ(Current("vmnic2", "TransmitBuffer"), "200");
  EXPECT_EQ(ReadFile(AdvFile("vmnic2")), "SpeedDuplex=3\nTransmitBuffer=200\n");
}

TEST_F(AdvParamRestoreTest, WhatTheRestoreLeavesAlone) {
  LogAt("1");
  StartStandard();
  // Keys that are not restored, and a value the setter refuses.
  Store("vmnic0", "InterruptModeration=0\nNvmDcbxCFg=0\nTcpSegOffload=256\nChecksumOffload=0\n");
  // The current family is not restored even with a folder.
  Store("vmnic8", "FECMode=3\nFlowControl=7\n");
  Restart();
  EXPECT_EQ(Current("vmnic0", "InterruptModeration"), "1");
  EXPECT_EQ(Current("vmnic0", "TcpSegOffload"), "1");
  EXPECT_EQ(Current("vmnic0", "ChecksumOffload"), "0");  // a restored key beside them
  EXPECT_EQ(Current("vmnic8", "FECMode"), "0");
  const std::string log = Log();
  // vmnic2 and vmnic7 have no folder.
  EXPECT_NE(log.find("Device vmnic2 does not have persist files"), std::string::npos);
  EXPECT_NE(log.find("Device vmnic7 does not have persist files"), std::string::npos);
  EXPECT_EQ(log.find("ValuetoBeSet 7"), std::string::npos);  // vmnic8's FlowControl was not looked at
  EXPECT_NE(log.find("FlowControl can't be found in persistent file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(root_ + kLibraryFolder + "/" + Rec("vmnic2")->info.current_mac_addr));
}

TEST_F(AdvParamRestoreTest, RecordedOnlyAndNativeValues) {
  StartStandard();
  Store("vmnic0", "JumboPacket=9000\n");
  Store("vmnic7", "FlowControl=7\nWakeUpCapability=1\n");
  Restart();
  // The MTU is not changed; the stored value is kept for the next start.
  EXPECT_EQ(ReadFile(AdvFile("vmnic0")), "JumboPacket=9000\n");
  EXPECT_EQ(Current("vmnic7", "FlowControl"), "7");
  std::uint32_t magic = 0;
  ASSERT_EQ(NicSupportedWolMagic(Rec("vmnic7"), &magic), 0);
  EXPECT_EQ(magic, 1u);
}

}  // namespace
}  // namespace skelder::testing
