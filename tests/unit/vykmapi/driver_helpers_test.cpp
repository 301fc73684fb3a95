// The shared driver helpers: the record's kept socket, MII access, the LED duration, the
// diagnostic-mode checks, the legacy driver's information file, and the byte helpers.

#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>

#include <gtest/gtest.h>

#include "platform/sys.h"
#include "vykmapi/base/byte_text.h"
#include "vykmapi/core/diag_checks.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/entries/ethtool_test.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

TEST(ByteHelpersTest, CrcByteOrderAndStringLists) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  // The helper returns its running value without the final inversion, so the test complements it:
  // starting from 0xFFFFFFFF, "abc" then gives the standard CRC-32, 0x352441C2. With no bytes the
  // starting value comes back unchanged.
  EXPECT_EQ(~ComputeCrc32(abc, 3, 0xFFFFFFFF), 0x352441C2u);
  EXPECT_EQ(ComputeCrc32(abc, 0, 0x1234), 0x1234u);
  EXPECT_EQ(ByteSwap32(0x11223344), 0x44332211u);
  std::uint32_t words[2] = {0x01020304, 0xA0B0C0D0};
  ByteSwapDwords(words, 2);
  EXPECT_EQ(words[0], 0x04030201u);
  EXPECT_EQ(words[1], 0xD0C0B0A0u);
  // The bytes are a, 0, b, 0 and the literal's own closing 0, so an empty string ends the list.
  // Entries count from 1, which makes 0 and 3 out of range.
  const char list[] = "a\0b\0";
  EXPECT_STREQ(GetMultiStringEntry(list, 1), "a");
  EXPECT_STREQ(GetMultiStringEntry(list, 2), "b");
  EXPECT_EQ(GetMultiStringEntry(list, 3), nullptr);
  EXPECT_EQ(GetMultiStringEntry(list, 0), nullptr);
  EXPECT_EQ(GetMultiStringEntry("", 1), nullptr);
  // An empty text passes as all digits, so a caller that needs a number has to check for emptiness
  // itself.
  EXPECT_EQ(IsAllDigits(""), 1);
  EXPECT_EQ(IsAllDigits("0123"), 1);
  EXPECT_EQ(IsAllDigits("12a"), 0);
}

class DriverHelpersTest : public VykmapiHostTest {
 protected:
  void SetUp() override {
    VykmapiHostTest::SetUp();
    // Both functions run on the same driver name and differ in vendor, which is what separates
    // their answers in the diagnostic-mode test.
    UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}) + "," +
                NodeAdapter("foreign", "10g", "0x10fb", 8, {{"vmnic4", "pwf2x"}}, "", "0x8086"));
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
};

TEST_F(DriverHelpersTest, TheRecordKeepsOneSocketForItsRequests) {
  AdapterRecord* rec = Find("vmnic0");
  // Initialising leaves the record without a socket. The first register read opens one and stores
  // it in the record, and the later requests must find that same descriptor there.
  ASSERT_EQ(rec->fd, -1);
  std::uint32_t value = 0;
  ASSERT_EQ(RuvoPhyRd(rec, MII_PHYSID1, &value), 1);
  EXPECT_EQ(value, 0x0143u);
  const int sock = rec->fd;
  EXPECT_GE(sock, 0);
  ASSERT_EQ(RuvoPhyWr(rec, 9, 0x0300), 1);
  ASSERT_EQ(RuvoPhyRd(rec, 9, &value), 1);
  EXPECT_EQ(value, 0x0300u);
  EXPECT_EQ(rec->fd, sock);
  // Diagnostic mode keeps its driver node apart from the socket, and leaving it keeps the socket.
  ASSERT_EQ(VykmapiInitDiag(rec->handle), VYKMAPI_OK);
  EXPECT_GE(rec->diag_fd, 0);
  EXPECT_NE(rec->diag_fd, sock);
  ASSERT_EQ(VykmapiUnInitDiag(rec->handle), VYKMAPI_OK);
  EXPECT_EQ(rec->fd, sock);
  ASSERT_EQ(RuvoPhyRd(rec, MII_PHYSID2, &value), 1);
  InterfaceRequest req;
  FillInterfaceRequest(&req, "vmnic0", nullptr);
  std::uint16_t flags = 0;
  ASSERT_EQ(GetIfFlags(rec->fd, &req, &flags), 0);
  EXPECT_NE(flags & IFF_UP, 0);
  EXPECT_EQ(SetIfFlags(rec->fd, &req, IFF_PROMISC), 0);
  // Setting the flag by hand makes the request end with the not-installed status although the
  // driver answers. It is cleared again so that teardown meets the record as it was.
  rec->flags |= kFlagDriverNotInstalled;
  int err = 0;
  EXPECT_EQ(DoNicIOCTL(rec, SIOCGMIIPHY, &req, &err), VYKMAPI_DRIVER_NOT_INSTALLED);
  rec->flags &= ~kFlagDriverNotInstalled;
}

TEST_F(DriverHelpersTest, ALedTestOfZeroSecondsBlinksForTwo) {
  // SetUp has already started the library, so it is shut down and started again after the level is
  // set. Capturing begins before that start, and the record is looked up afresh because the
  // restart builds a new list.
  LogAt("4");
  VykmapiUninitialize();
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* rec = Find("vmnic0");
  int node = OpenDriverNode("vmnic0");
  ASSERT_GE(node, 0);
  EXPECT_EQ(PerformEthLEDTest(rec, 0, node), 1);
  EXPECT_EQ(PerformEthLEDTest(rec, 7, node), 1);
  // The node was opened by the test and handed to both LED calls, so the test closes it.
  platform::Close(node);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("LED Test Duration = 2\n"), std::string::npos);
  EXPECT_NE(log.find("LED Test Duration = 7\n"), std::string::npos);
}

TEST_F(DriverHelpersTest, DiagnosticModeChecks) {
  AdapterRecord copy;
  // Starts at 7, so the 0 expected below can come from nowhere but CanDoDiag.
  std::uint32_t in_diag = 7;
  // The handles are kept in locals because the last check runs after the library is shut down,
  // when there is no record left to look up.
  const std::uint32_t own = Find("vmnic0")->handle;
  const std::uint32_t foreign = Find("vmnic4")->handle;
  EXPECT_EQ(CanDoDiag(own, &in_diag, &copy), VYKMAPI_OK);
  EXPECT_EQ(in_diag, 0u);
  EXPECT_EQ(CanDoDiag(0, &in_diag, &copy), VYKMAPI_INVALID_HANDLE);
  // Not in diagnostic mode answers 79 before the vendor is looked at.
  EXPECT_EQ(ValidateDiag(foreign, &copy), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  // Taking the foreign function into diagnostic mode succeeds. The vendor is refused later, by
  // ValidateDiag, so the status changes from missing access to unsupported adapter.
  ASSERT_EQ(VykmapiInitDiag(foreign), VYKMAPI_OK);
  EXPECT_EQ(ValidateDiag(foreign, &copy), VYKMAPI_NOT_SUPPORTED_NIC);
  ASSERT_EQ(VykmapiInitDiag(own), VYKMAPI_OK);
  EXPECT_EQ(CanDoDiag(own, &in_diag, &copy), VYKMAPI_OK);
  EXPECT_EQ(in_diag, 1u);
  EXPECT_EQ(ValidateDiag(own, &copy), VYKMAPI_OK);
  VykmapiUnInitDiag(own);
  VykmapiUnInitDiag(foreign);
  VykmapiUninitialize();
  EXPECT_EQ(CanDoDiag(own, &in_diag, &copy), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
}

TEST_F(DriverHelpersTest, TheLegacyDriverInformationFile) {
  AdapterRecord* rec = Find("vmnic0");
  // The reader answers for this driver name; with the name set to "pwf2x" at the end it returns 0,
  // although the file is still there.
  std::snprintf(rec->driver_name, sizeof rec->driver_name, "gallnic");
  WriteFile(root_ + "/proc/net/nicinfo/vmnic0.info",
            "PCI_Vendor\t0x1d7a\nPCI_Device_ID\t0x1639\nPCI_Bus\t4\nPCI_Slot\t2\nIRQ\t17\n"
            "PCI_Bus_Speed\tPCIX 64-bit 133MHz\nDriver_Version\t7.4.12\n"
            "Permanent_HWaddr\t00:0e:1e:01:02:03\nLink\tup\nSpeed\t1000\nDuplex\tfull\n"
            "Auto_Negotiate\toff\nSpeed_Advertisement\t100full 1000full\nState\tsuspended\n"
            "VLAN\ton\nWake_On_LAN\toff\n");
  RUVO_DRV_INFO info{};
  // Texts become codes: "PCIX 64-bit 133MHz" gives type 2, width 2 and clock 135, speed 1000 gives
  // 3, "100full 1000full" gives 8 and "suspended" gives 5. The hexadecimal IDs and the decimal
  // bus, slot and IRQ numbers keep their values.
  ASSERT_EQ(GetGallnicDrvInfo(rec, &info, sizeof info), 1);
  EXPECT_EQ(info.vendor_id, 0x1d7a);
  EXPECT_EQ(info.device_id, 0x1639);
  EXPECT_EQ(info.bus, 4u);
  EXPECT_EQ(info.slot, 2u);
  EXPECT_EQ(info.irq, 17u);
  EXPECT_EQ(info.bus_type, 2u);
  EXPECT_EQ(info.bus_width, 2u);
  EXPECT_EQ(info.bus_clock, 135u);
  EXPECT_EQ(info.permanent_mac[5], 0x03);
  EXPECT_EQ(info.link, kLinkUp);
  EXPECT_EQ(info.speed, 3u);
  EXPECT_EQ(info.duplex, 2u);
  EXPECT_EQ(info.autoneg_off, 1u);
  EXPECT_EQ(info.advertisement, 8u);
  EXPECT_EQ(info.state, 5u);
  EXPECT_EQ(rec->info.driver_loaded, 1u);
  EXPECT_EQ(IsGallnicVersionAtLeast7412(rec), 1);
  VYK_PLOR_ADAPTER_INFO_EX plor{};
  // The caller states the structure version before the call: 4 is filled in, 3 is refused with 0.
  plor.version = 4;
  ASSERT_EQ(GetPlorInfo(rec, &plor), 1);
  EXPECT_EQ(plor.vlan, 1u);
  EXPECT_EQ(plor.wol_enabled, 0u);
  plor.version = 3;
  EXPECT_EQ(GetPlorInfo(rec, &plor), 0);
  std::snprintf(rec->driver_name, sizeof rec->driver_name, "pwf2x");
  EXPECT_EQ(GetGallnicDrvInfo(rec, &info, sizeof info), 0);
}

}  // namespace
}  // namespace skelder::testing
