// The 10G family's iSCSI boot block in its staged file and its answer: new files in key order
// from IPv4 and IPv6 blocks, the read-back rules as a table, and the display of both address
// forms with masked secrets and texts that fill their fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "console_capture.h"
#include "iscsi_boot_blocks.h"
#include "platform/shared_objects.h"
#include "test_host.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using Mode = PhysicalPortISCSIBootCfgCmdsProcessor;
using runtime::testing::ReadFile;
using testing::FieldValues;
using testing::IscsiBlock;
using testing::Ipv4Block;
using testing::Ipv6Block;
using testing::kTarget0;
using testing::kTarget1;
using testing::PutBytes;
using testing::PutText;
using testing::PutWord;

constexpr const char* kPath = "/tmp/ISCSIBootCfg_Port_0_2_0_0";

constexpr const char* kIpv4File =
    "BootTarget_0_BootLUN=2\n"
    "BootTarget_0_CHAPID=tgt0\n"
    "BootTarget_0_CHAPSecret=t0secret\n"
    "BootTarget_0_Connect=Enabled\n"
    "BootTarget_0_IPAddress=10.0.0.9\n"
    "BootTarget_0_TCPPort=3260\n"
    "BootTarget_0_iSCSIName=iqn.2026-12.test:t0\n"
    "BootTarget_1_BootLUN=0\n"
    "BootTarget_1_CHAPID=\n"
    "BootTarget_1_CHAPSecret=\n"
    "BootTarget_1_Connect=Disabled\n"
    "BootTarget_1_IPAddress=0.0.0.0\n"
    "BootTarget_1_TCPPort=65535\n"
    "BootTarget_1_iSCSIName=\n"
    "BootToiSCSITarget=Enabled\n"
    "CHAPAuthentication=Enabled\n"
    "DHCPVendorID=vendor-a\n"
    "DefaultGateway=10.0.0.1\n"
    "HbaBootMode=Disabled\n"
    "IPVersion=IPv4\n"
    "InitiatorCHAPID=initiator\n"
    "InitiatorCHAPSecret=s3cret-initiator\n"
    "InitiatorIPAddress=10.0.0.5\n"
    "InitiatoriSCSIName=iqn.2026-12.test:init\n"
    "LinkUpDelayTime=200\n"
    "LunBusyRetryCount=30\n"
    "MPIOMACAddress=00:0E:1E:0A:01:FF\n"
    "MPIOMode=Enabled\n"
    "PrimaryDNS=8.8.8.8\n"
    "SecondaryDNS=8.8.4.4\n"
    "SubnetMask=255.255.255.0\n"
    "TCPIPParametersViaDHCP=Disabled\n"
    "TargetAsFirstHDD=Enabled\n"
    "UseIndependentTargetName=Enabled\n"
    "UseIndependentTargetPortal=Disabled\n"
    "UseTCPTimestamp=Disabled\n"
    "iSCSIParametersViaDHCP=Enabled\n";

class IscsiBootFileTest : public runtime::testing::HostRootTest {
 protected:
  std::string Content() const { return ReadFile(Host(kPath)); }
  void Write(const std::string& content) const { std::ofstream(Host(kPath)) << content; }
  bool Exists() const { return std::filesystem::exists(Host(kPath)); }
};

TEST_F(IscsiBootFileTest, ANewFileHoldsThe37KeysInKeyOrder) {
  ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, Ipv4Block()), kCmdSuccess);
  EXPECT_EQ(Content(), kIpv4File);
  EXPECT_EQ(std::filesystem::status(Host(kPath)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // IPv6: every address as sixteen pairs, also an empty target's; bits 3 and 9 as
  // OneTimeDisabled; texts that fill their fields whole, without the terminator byte.
  std::filesystem::remove(Host(kPath));
  ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, Ipv6Block()), kCmdSuccess);
  const std::string v6 = Content();
  EXPECT_EQ(std::count(v6.begin(), v6.end(), '\n'), 37);
  const std::string zeros = "00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00";
  for (const std::string& line :
       {std::string("BootTarget_0_IPAddress=") + zeros, std::string("BootTarget_1_IPAddress=20:01:0D:B8:00:00:00:00:00:00:00:00:00:00:00:09"),
        std::string("BootTarget_1_Connect=Enabled"), std::string("BootTarget_1_CHAPSecret=z"),
        std::string("BootToiSCSITarget=OneTimeDisabled"), std::string("IPVersion=IPv6"),
        std::string("InitiatorIPAddress=FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:05"),
        std::string("SubnetMask=FF:FF:FF:FF:FF:FF:FF:FF:00:00:00:00:00:00:00:00"), "PrimaryDNS=" + zeros,
        "DHCPVendorID=" + std::string(32, 'v'), "InitiatoriSCSIName=" + std::string(128, 'n'),
        std::string("InitiatorCHAPSecret="), std::string("LunBusyRetryCount=255"),
        std::string("MPIOMACAddress=FE:DC:BA:98:76:54"), std::string("TCPIPParametersViaDHCP=Enabled"),
        std::string("HbaBootMode=Enabled"), std::string("UseTCPTimestamp=Enabled"),
        std::string("CHAPAuthentication=Disabled")}) {
    EXPECT_NE(v6.find(line + "\n"), std::string::npos) << line;
  }
}

// Over an existing file: each key's line replaced where it stands, other lines kept, the keys it
// lacked appended in key order; the whole in one replacement.
TEST_F(IscsiBootFileTest, CreatingOverAFileKeepsItsOtherLines) {
  Write("# staged by hand\nIPVersion=IPv6\nForeign=1\n");
  ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, Ipv4Block()), kCmdSuccess);
  std::string expected = std::string("# staged by hand\nIPVersion=IPv4\nForeign=1\n") + kIpv4File;
  expected.erase(expected.find("IPVersion=IPv4\n", 40), 15);
  EXPECT_EQ(Content(), expected);
}

TEST_F(IscsiBootFileTest, AFailedCreationLeavesTheOldFileOrNone) {
  platform::SetRenameForTesting([](int, const char*, int, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(Mode::CreateISCSIBootCfgFile(kPath, Ipv4Block()), kCmdFileError);
  EXPECT_FALSE(Exists());
  Write("MPIOMode=Disabled\n");
  EXPECT_EQ(Mode::CreateISCSIBootCfgFile(kPath, Ipv4Block()), kCmdFileError);
  EXPECT_EQ(Content(), "MPIOMode=Disabled\n");
  platform::SetRenameForTesting(nullptr);

}

// A live text the reader would not give back whole (a blank, a "#") is left out of the file: the
// reader keeps the block's own value for a missing key, and every other key is written.
TEST_F(IscsiBootFileTest, ALiveTextTheFileCannotHoldIsLeftOut) {
  IscsiBlock block = Ipv4Block();
  PutText(block, 377, "two words");
  ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, block), kCmdSuccess);
  std::string expected = kIpv4File;
  expected.erase(expected.find("InitiatorCHAPID=initiator\n"), 26);
  EXPECT_EQ(Content(), expected);
  IscsiBlock read = block;
  EXPECT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &read), kCmdSuccess);
  EXPECT_EQ(std::memcmp(&read, &block, sizeof block), 0);
}

TEST_F(IscsiBootFileTest, ACreatedFileReadsBackAsItsBlock) {
  for (const IscsiBlock& block : {Ipv4Block(), Ipv6Block()}) {
    std::filesystem::remove(Host(kPath));
    ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, block), kCmdSuccess);
    // OneTimeDisabled reads back with bit 3 clear.
    IscsiBlock self = block;
    if ((block.bytes[5] & 0x2) != 0) self.bytes[4] &= 0xF7;
    IscsiBlock read = block;
    ASSERT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &read), kCmdSuccess);
    EXPECT_EQ(0, std::memcmp(read.bytes, self.bytes, sizeof block.bytes));
    // Over a block of zeros, every field comes back (IPv4: the first four bytes of an address;
    // the terminator bytes stay zero).
    IscsiBlock zero;
    ASSERT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &zero), kCmdSuccess);
    IscsiBlock expected = self;
    const bool ipv6 = (block.bytes[5] & 0x1) != 0;
    for (std::size_t at : {0, 1, 2, 3, 40, 376, 505, 522, 2044, 2045, 2046, 2047}) expected.bytes[at] = 0;
    for (std::size_t t : {kTarget0, kTarget1}) {
      expected.bytes[t + 150] = 0;
      expected.bytes[t + 167] = 0;
      expected.bytes[t + 296] = 0;
    }
    if (!ipv6) {
      for (std::size_t at : {std::size_t{168}, std::size_t{184}, std::size_t{200}, std::size_t{216}, std::size_t{232},
                             kTarget0 + 4, kTarget1 + 4}) {
        for (std::size_t i = 4; i < 16; ++i) expected.bytes[at + i] = 0;
      }
    }
    EXPECT_EQ(0, std::memcmp(zero.bytes, expected.bytes, sizeof zero.bytes)) << (ipv6 ? "IPv6" : "IPv4");
  }
}

// The read rules, each case a file laid over a block and the bytes it changes.
TEST_F(IscsiBootFileTest, ReadRules) {
  struct Case {
    const char* name;
    IscsiBlock block;
    std::string content;
    std::function<void(IscsiBlock&)> change;
  };
  const Case cases[] = {
      {"an empty file", Ipv4Block(), "", [](IscsiBlock&) {}},
      {"IPVersion ipv6", Ipv4Block(), "IPVersion=ipv6\nInitiatorIPAddress=FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01\n",
       [](IscsiBlock& b) {
         b.bytes[5] |= 0x1;
         PutBytes(b, 168, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01});
       }},
      {"IPVersion 6", Ipv6Block(), "InitiatorIPAddress=1.2.3.4\nIPVersion=6\n",
       [](IscsiBlock& b) {
         b.bytes[5] &= 0xFE;
         PutBytes(b, 168, {1, 2, 3, 4});
       }},
      {"no IPVersion: IPv4 addresses over an IPv6 block", Ipv6Block(),
       "BootTarget_1_IPAddress=1.2.3.4\nSubnetMask=FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF:FF\n",
       [](IscsiBlock& b) { PutBytes(b, kTarget1 + 4, {1, 2, 3, 4}); }},
      {"numbers cut to their bits", Ipv4Block(),
       "BootTarget_0_TCPPort=70000\nBootTarget_1_TCPPort=-1\nBootTarget_0_BootLUN=abc\nLinkUpDelayTime=300\n"
       "LunBusyRetryCount=61\n",
       [](IscsiBlock& b) {
         PutWord(b, kTarget0 + 2, 4464, 2);
         PutWord(b, kTarget1 + 2, 65535, 2);
         PutWord(b, kTarget0 + 20, 0, 2);
         b.bytes[41] = 44;
         b.bytes[42] = 61;
       }},
      {"partial addresses", Ipv4Block(), "InitiatorIPAddress=10.1\nSubnetMask=300.1.1.1\nDefaultGateway=x\n",
       [](IscsiBlock& b) {
         PutBytes(b, 168, {10, 1});
         PutBytes(b, 184, {44, 1, 1, 1});
       }},
      {"a partial MAC address", Ipv4Block(), "MPIOMACAddress=AA:bb:C\n",
       [](IscsiBlock& b) { PutBytes(b, 130, {0xAA, 0xBB, 0x0C}); }},
      {"a secret cut to its field, the terminator byte kept", Ipv4Block(),
       "InitiatorCHAPSecret=abcdefghijklmnopqrst\nBootTarget_0_iSCSIName=" + std::string(130, 'q') + "\n",
       [](IscsiBlock& b) {
         PutText(b, 506, "abcdefghijklmnop");
         PutText(b, kTarget0 + 168, std::string(128, 'q'));
       }},
      {"an empty text empties its field", Ipv4Block(), "InitiatorCHAPID=\nBootTarget_0_CHAPSecret=\n",
       [](IscsiBlock& b) {
         std::memset(b.bytes + 377, 0, 128);
         std::memset(b.bytes + kTarget0 + 151, 0, 16);
       }},
      {"a text up to its first blank", Ipv4Block(), "DHCPVendorID=two words\n",
       [](IscsiBlock& b) { PutText(b, 8, std::string("two\0\0\0\0\0", 8)); }},
      {"switch words in any case, others leave the bits", Ipv4Block(),
       "mpiomode=DISABLED\nUseIndependentTargetName=yes\nhbabootmode=enabled\nCHAPAuthentication=\n",
       [](IscsiBlock& b) {
         b.bytes[128] &= 0xFE;
         b.bytes[4] |= 0x80;
       }},
      {"one time disabled clears bit 3", Ipv4Block(), "BootToiSCSITarget=onetimedisabled\n",
       [](IscsiBlock& b) {
         b.bytes[4] &= 0xF7;
         b.bytes[5] |= 0x2;
       }},
      {"enabled clears bit 9", Ipv6Block(), "BootToiSCSITarget=Enabled\n", [](IscsiBlock& b) { b.bytes[5] &= 0xFD; }},
      {"an unknown boot-to-target word", Ipv6Block(), "BootToiSCSITarget=maybe\n", [](IscsiBlock&) {}},
      {"comments, blanks, the first line of a key", Ipv4Block(),
       "# TCPIPParametersViaDHCP=Enabled\n  TCPIPParametersViaDHCP = Enabled\ntcpipparametersviadhcp=Disabled\n",
       [](IscsiBlock& b) { b.bytes[4] |= 0x2; }},
  };
  for (const Case& c : cases) {
    Write(c.content);
    IscsiBlock read = c.block;
    IscsiBlock expected = c.block;
    c.change(expected);
    read.bytes[522] = 0x5A;
    expected.bytes[522] = 0x5A;
    EXPECT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &read), kCmdSuccess) << c.name;
    for (std::size_t i = 0; i < sizeof read.bytes; ++i) {
      EXPECT_EQ(read.bytes[i], expected.bytes[i]) << c.name << " byte " << i;
      if (read.bytes[i] != expected.bytes[i]) break;
    }
  }
  std::filesystem::remove(Host(kPath));
  IscsiBlock read = Ipv4Block();
  EXPECT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &read), kCmdSuccess);
  EXPECT_EQ(0, std::memcmp(read.bytes, Ipv4Block().bytes, sizeof read.bytes));
}

class IscsiBootDisplayTest : public runtime::testing::HostRootTest {
 protected:
  std::string Show(std::uint32_t outputMode, bool showReboot, bool reboot, const IscsiBlock& block) {
    Mode mode(nullptr, "iscsibootcfg", "-b", "iSCSI", 0, 0);
    testing::ConsoleCapture console;
    mode.DisplayISCSIBootCfgInfo(outputMode, showReboot, reboot, block);
    return console.Take();
  }
};

constexpr const char* kIpv4Text =
    "****************************************************\n"
    "ISCSIBootConfiguration:\n"
    "Message: Success\n"
    "Reboot Required: true\n"
    "ISCSIBootInfo: ISCSIBootInfoList:\n"
    "General Parameters: GeneralParametersList:\n"
    "Tcp Ip Parameters Via DHCP: Disabled\n"
    "Iscsi Parameters Via DHCP: Enabled\n"
    "Chap Authentication: Enabled\n"
    "Boot To Iscsi Target: Enabled\n"
    "Dhcp Vendor Id: vendor-a\n"
    "Link Up Delay Time: 200\n"
    "Use Tcp Timestamp: Disabled\n"
    "Target As First HDD: Enabled\n"
    "Lun Busy Retry Count: 30\n"
    "Ip Version: IPv4\n"
    "Hba Boot Mode: Disabled\n"
    "Initiator Parameters: InitiatorParametersList:\n"
    "Initiator IP Address: 10.0.0.5\n"
    "Subnet Mask: 255.255.255.0\n"
    "Default Gateway: 10.0.0.1\n"
    "Primary DNS: 8.8.8.8\n"
    "Secondary DNS: 8.8.4.4\n"
    "Initiator Iscsi Name: iqn.2026-12.test:init\n"
    "Initiator Chap Id: initiator\n"
    "Initiator Chap Secret: ********\n"
    "Boot Targets: BootTargetList:\n"
    "Target Number: 0\n"
    "Connect: Enabled\n"
    "Target IP Address: 10.0.0.9\n"
    "Target Tcp Port: 3260\n"
    "Target Boot LUN: 2\n"
    "Target Iscsi Name: iqn.2026-12.test:t0\n"
    "Target Chap Id: tgt0\n"
    "Target Chap Secret: ********\n"
    "BootTargetList:\n"
    "Target Number: 1\n"
    "Connect: Disabled\n"
    "Target IP Address: 0.0.0.0\n"
    "Target Tcp Port: 65535\n"
    "Target Boot LUN: 0\n"
    "Target Iscsi Name: \n"
    "Target Chap Id: \n"
    "Target Chap Secret: \n"
    "Mpio Parameters: MpioParametersList:\n"
    "Mpio Mode: Enabled\n"
    "MAC Address: 00:0E:1E:0A:01:FF\n"
    "Use Independent Target Portal: Disabled\n"
    "Use Independent Target Name: Enabled\n"
    "****************************************************\n";

TEST_F(IscsiBootDisplayTest, AnIpv4BlockAsText) { EXPECT_EQ(Show(kOutputText, true, true, Ipv4Block()), kIpv4Text); }

TEST_F(IscsiBootDisplayTest, AnIpv6BlockAsXml) {
  const std::string xml = Show(kOutputXml, false, false, Ipv6Block());
  EXPECT_EQ(xml.find("Reboot Required"), std::string::npos);
  const auto has = [&](const char* field, const std::string& value) {
    const std::string element = std::string("<field name=\"") + field + "\">\n<string>" + value + "</string></field>";
    EXPECT_NE(xml.find(element), std::string::npos) << element;
  };
  has("Boot To Iscsi Target", "One Time Disabled");
  has("Ip Version", "IPv6");
  has("Initiator IP Address", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:05");
  has("Subnet Mask", "FF:FF:FF:FF:FF:FF:FF:FF:00:00:00:00:00:00:00:00");
  // Both targets in the IPv6 form, the one not connected too.
  has("Target IP Address", "00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00");
  has("Target IP Address", "20:01:0D:B8:00:00:00:00:00:00:00:00:00:00:00:09");
  // 32 and 128 characters without terminator: exactly those, the byte after them not read.
  has("Dhcp Vendor Id", std::string(32, 'v'));
  has("Initiator Iscsi Name", std::string(128, 'n'));
  // Secrets: empty shows empty, one character shows the mask.
  has("Initiator Chap Secret", "");
  has("Target Chap Secret", "********");
  EXPECT_NE(xml.find("<field name=\"Lun Busy Retry Count\">\n<int>255</int>"), std::string::npos);
  EXPECT_NE(xml.find("<field name=\"Message\">\n<string>Success</string></field>\n<field name=\"ISCSIBootInfo\">"),
            std::string::npos);
}

TEST_F(IscsiBootDisplayTest, SecretsShowOneMaskWhateverTheirLength) {
  IscsiBlock block = Ipv4Block();
  for (const std::string& secret : {std::string("x"), std::string(16, 'y')}) {
    PutText(block, 506, secret);
    PutText(block, kTarget1 + 151, secret);
    EXPECT_EQ(FieldValues(Show(kOutputText, false, false, block), "Initiator Chap Secret"),
              std::vector<std::string>{"********"});
    EXPECT_EQ(FieldValues(Show(kOutputText, false, false, block), "Target Chap Secret"),
              (std::vector<std::string>{"********", "********"}));
  }
}

}  // namespace
}  // namespace skelder::cli
