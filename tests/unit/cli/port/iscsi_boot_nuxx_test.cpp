// The current family's iSCSI boot configuration mode: the record's fields written alone, the
// staged file created from a block and read back over it (also as a hand-edited file is), and
// `set` over a device tree in memory (a write stored for the next boot, the boot functions it
// clears, the failures that keep the file), and no secret in the trace log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapter/partition_boards.h"
#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/kit/device_walk.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using iscsi_boot::PortBlock;
using runtime::testing::FileExists;
using runtime::testing::ReadFile;
using Self = PhysicalPortISCSIBootCfgNuxxCmdsProcessor;
using Words = std::vector<std::string>;

// Copies without clearing the rest of the field or adding an end byte. Too many bytes fail the
// test and leave the field alone, since ASSERT_LE returns from this function before the copy.
void Put(std::span<std::uint8_t> field, const std::string& bytes) {
  ASSERT_LE(bytes.size(), field.size());
  std::memcpy(field.data(), bytes.data(), bytes.size());
}

// A record whose blocks 0 and 1 hold values in every field the mode names and bytes beside them.
objects::DvIscsiBootCfg Distinct() {
  objects::DvIscsiBootCfg r;
  // A pattern in which neighbours differ: 3, 10, 17 and so on, where index 37 gives 262, kept as
  // 6. A stray write or a shifted field then shows in a byte comparison, which a zeroed record
  // could hide.
  for (std::size_t i = 0; i < sizeof r.bytes; ++i) r.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (std::uint32_t port = 0; port < 2; ++port) {
    PortBlock b(r, port);
    // The low four bits hold the boot function's number; 0x30 sits above them and must survive a
    // change of that number.
    kit::SetFieldNumber(b.CtrlWord(), 0x30 | (port == 0 ? 0 : 3));  // port 1 offloaded to function 3
    for (auto text : {b.DhcpVendorId(), b.InitiatorName(), b.InitiatorChapId(), b.TargetName(0), b.TargetChapId(0),
                      b.TargetName(1), b.TargetChapId(1)}) {
      // Zeroed first, so that the text ends after its six characters and the pattern does not run
      // on behind it.
      std::fill(text.begin(), text.end(), std::uint8_t{0});
      Put(text, "name-" + std::to_string(port));
    }
    for (auto secret : {b.InitiatorChapSecret(), b.TargetChapSecret(0), b.TargetChapSecret(1)}) {
      std::fill(secret.begin(), secret.end(), std::uint8_t{'s'});  // a secret filling its field
    }
  }
  return r;
}

// Two ports; functions 2 and 3 carry iSCSI, 4 and 5 FCoE.
NUXX_NIC_PART_CFG Parts() {
  // With two ports a function belongs to the port given by its number modulo 2: function 2 is port
  // 0's iSCSI function and 3 is port 1's, and 4 and 5 are split likewise for FCoE.
  NUXX_NIC_PART_CFG parts{};
  parts.version = 8;
  for (std::uint32_t f = 2; f < 4; ++f) {
    parts.func[f].capabilities = 0x4;
    parts.func[f].flags = 0x1 | 0x4;
  }
  for (std::uint32_t f = 4; f < 6; ++f) parts.func[f].flags = 0x1 | 0x8;
  return parts;
}

objects::DvPhyAdapterInfo TwoPorts() { return testing::Adapter(6, 2, 0x1C5B, 0x0101, 0x8070, 0x1C5B); }

kit::StagedLines Read(objects::DvIscsiBootCfg& record, std::uint8_t port, const std::string& content,
                      std::uint32_t* protocol = nullptr, objects::DvPhyAdapterInfo info = TwoPorts()) {
  // The record is changed in place: fields the content does not name keep what the caller put
  // there. A test that does not look at the protocol passes null for it.
  kit::StagedLines lines(content);
  Self::ReadISCSIBootCfgFile(lines, info, port, record, protocol, Parts());
  return lines;
}

class IscsiBootStagedFileTest : public runtime::testing::HostRootTest {};

TEST_F(IscsiBootStagedFileTest, ANewFileReadBackOverItsBlockChangesNoByte) {
  for (std::uint8_t port : {0, 1}) {
    const objects::DvIscsiBootCfg live = Distinct();
    std::string path;
    ASSERT_EQ(MakeStagedFilePath("ISCSIBootCfg", "Port_0_7_0_" + std::to_string(port), path), kCmdSuccess);
    kit::StagedFile file(path);
    Self::CreateISCSIBootCfgFile(file, port, objects::kBootIscsi, live);
    ASSERT_EQ(file.Commit(), kCmdSuccess);
    const std::string content = ReadFile(Host(path));
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 36);
    EXPECT_EQ(content.rfind("AddressRedirect=", 0), 0u);
    EXPECT_NE(content.find("\nBootProtocol=iSCSI\nBootTarget_0_BootLUN="), std::string::npos);
    // The mode word is derived from the boot function: port 0 holds 0, its own function, and port
    // 1 holds 3.
    EXPECT_NE(content.find(port == 0 ? "BootMode=Non-Offload" : "BootMode=Offload"), std::string::npos);
    // The secret fills its 16 bytes without an end byte, so the writer must stop at the field's
    // width.
    EXPECT_NE(content.find("InitiatorCHAPSecret=ssssssssssssssss\n"), std::string::npos);

    // Reading starts from a copy of the live record, so equality means that the fields in the file
    // parse back to the bytes they came from and that bytes no field names are left alone. For
    // port 1, "Offload" has to lead back to function 3.
    objects::DvIscsiBootCfg read = live;
    std::uint32_t protocol = 0;
    Read(read, port, content, &protocol);
    EXPECT_EQ(std::memcmp(read.bytes, live.bytes, sizeof read.bytes), 0) << "port " << int(port);
    EXPECT_EQ(protocol, objects::kBootIscsi);
  }
}

// Names match without case, blanks around "=" and text after "#" are dropped, and the first of two
// lines for one field wins, so the VLAN id is 5 and not 7. A boot mode other than "offload", even
// "whatever", gives the port its own function, 1 for port 1, while "offload" on port 0 gives 2.
TEST(IscsiBootRecordTest, AHandEditedFileKeepsTheReadersRules) {
  struct Case {
    const char* content;
    std::uint8_t port;
    std::function<void(PortBlock&)> expect;  // the changes from Distinct()
  } cases[] = {
      {"VLANID=100\n", 0, [](PortBlock& b) { kit::SetFieldNumber(b.VlanId(), 100); }},
      {"vlanid = 5 # first\nVLANID=7\n", 0, [](PortBlock& b) { kit::SetFieldNumber(b.VlanId(), 5); }},
      {"DHCPRequestTimeout=70000\nTargetLoginTimeout=-1\nBootTarget_0_BootLUN=-1\n", 0,
       [](PortBlock& b) {
         // Numbers are cut to the field's width: 70000 - 65536 is 4464 in 16 bits, and -1 becomes
         // 65535 in 16 bits and 0xFFFFFFFF in the LUN's 32.
         kit::SetFieldNumber(b.DhcpRequestTimeout(), 4464);
         kit::SetFieldNumber(b.TargetLoginTimeout(), 65535);
         kit::SetFieldNumber(b.BootLun(0), 0xFFFFFFFF);
       }},
      {"CHAPAuthentication=on\nMutualCHAP=ENABLED\n", 0,
       [](PortBlock& b) {
         // The word "on" leaves the CHAP flag as it was, while "ENABLED" is taken in upper case
         // too. The mutual flag is or-ed in because the field holds other flags beside it.
         kit::SetFieldNumber(b.GenericCtrlFlags(), kit::FieldNumber(b.GenericCtrlFlags()) | iscsi_boot::kMutualChap);
       }},
      {"IPVersion=ipv6\nInitiatorIPAddress=FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01\n", 0,
       [](PortBlock& b) {
         // IPVersion sets the flag and also decides how the address is read: here as sixteen hex
         // pairs, one to a byte.
         kit::SetFieldNumber(b.GenericCtrlFlags(), kit::FieldNumber(b.GenericCtrlFlags()) | iscsi_boot::kIpv6Enabled);
         const std::uint8_t address[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
         std::memcpy(b.Ipv6Address(iscsi_boot::Address::kInitiator).data(), address, 16);
       }},
      // Without IPVersion the addresses are read as IPv4, up to what matches.
      {"InitiatorIPAddress=10.0.1\nBootTarget_1_IPAddress=FE:80::1\n", 1,
       [](PortBlock& b) {
         // Three numbers match, so three bytes change and the fourth keeps its old value.
         // "FE:80::1" does not begin with an IPv4 number and changes nothing.
         const std::uint8_t bytes[3] = {10, 0, 1};
         std::memcpy(b.Ipv4Address(iscsi_boot::Address::kInitiator).data(), bytes, 3);
       }},
      {"BootMode=Non-Offload\n", 1, [](PortBlock& b) { b.SetPfNumber(1); }},
      {"BootMode=whatever\n", 1, [](PortBlock& b) { b.SetPfNumber(1); }},
      {"BootMode=offload\n", 0, [](PortBlock& b) { b.SetPfNumber(2); }},
      {"InitiatorCHAPSecret=abcdefghijklmnopqrst\nBootTarget_1_Connect=Disabled\nBootTarget_2_Connect=Enabled\n", 0,
       [](PortBlock& b) {
         // The 20 characters are cut to the field's 16, with no end byte. Target 1 loses its
         // enabled flag, and the line for target 2 changes nothing.
         Put(b.InitiatorChapSecret(), "abcdefghijklmnop");
         kit::SetFieldNumber(b.TargetCtrlFlags(1), kit::FieldNumber(b.TargetCtrlFlags(1)) & ~iscsi_boot::kTargetEnabled);
       }},
      {"DHCPVendorID = abc def\n", 0,
       [](PortBlock& b) {
         // The value ends at the blank, so "def" is dropped. The field held "name-0", so without
         // clearing it the result would be "abce-0".
         std::fill(b.DhcpVendorId().begin(), b.DhcpVendorId().end(), std::uint8_t{0});
         std::memcpy(b.DhcpVendorId().data(), "abc", 3);
       }},
  };
  for (const Case& c : cases) {
    objects::DvIscsiBootCfg read = Distinct();
    objects::DvIscsiBootCfg expected = Distinct();
    PortBlock block(expected, c.port);
    c.expect(block);
    Read(read, c.port, c.content);
    EXPECT_EQ(std::memcmp(read.bytes, expected.bytes, sizeof read.bytes), 0) << c.content;
  }
}

TEST(IscsiBootRecordTest, BootModeAndProtocolWords) {
  // The boot function of an offloaded port: its first function that carries iSCSI, or 0; with no
  // port count nothing divides.
  objects::DvIscsiBootCfg read = Distinct();
  // Port 1 has the odd functions, and 3 is the first of them that carries iSCSI.
  Read(read, 1, "BootMode=Offload\n");
  EXPECT_EQ(PortBlock(read, 1).PfNumber(), 3u);
  EXPECT_EQ(kit::FieldNumber(PortBlock(read, 1).CtrlWord()) & ~0xFu, 0x30u);
  objects::DvPhyAdapterInfo noPorts = TwoPorts();
  noPorts.max_phy_ports = 0;
  Read(read, 1, "BootMode=Offload\n", nullptr, noPorts);
  EXPECT_EQ(PortBlock(read, 1).PfNumber(), 0u);

  struct Case {
    const char* content;
    std::uint32_t protocol;
  } cases[] = {{"BootProtocol=ISCSI\n", 4}, {"BootProtocol=None\n", 0}, {"BootProtocol=PXE\n", 0}, {"VLANID=1\n", 9}};
  for (const Case& c : cases) {
    // 9 marks an untouched value: it survives when the file has no BootProtocol line, whereas the
    // unknown word "PXE" gives 0, like "None".
    std::uint32_t protocol = 9;
    Read(read, 0, c.content, &protocol);
    EXPECT_EQ(protocol, c.protocol) << c.content;
  }
}

// A current-family port in memory whose iSCSI record, record writes and boot agents the test
// sets; boot-agent writes are logged.
class IscsiPort : public testing::FakePort {
 public:
  using testing::FakePort::GetIscsiCfg;
  using testing::FakePort::SetIscsiCfg;
  objects::DvIscsiBootCfg record = Distinct();
  objects::DvResult recordWrite = 0;
  std::vector<objects::DvIscsiBootCfg> written;
  // Boot protocol by function number: 4 is iSCSI, 5 is what the FCoE functions hold and 0 is none.
  // A function missing here reads as 0, as operator[] adds it.
  std::map<std::uint32_t, std::uint32_t> protocols = {{0, 4}, {1, 1}, {2, 1}, {3, 4}, {4, 5}, {5, 5}};
  std::vector<objects::DvBootCfgInfo> agentWrites;

  objects::DvResult GetIscsiCfg(objects::DvIscsiBootCfg& out) override {
    out = record;
    return 0;
  }
  objects::DvResult SetIscsiCfg(objects::DvIscsiBootCfg& in) override {
    written.push_back(in);
    // Both 0 and 16 store the record, 16 being the answer for a write that counts from the next
    // boot. On other answers the old record stays, as after a failed write.
    if (recordWrite == 0 || recordWrite == 16) record = in;
    return recordWrite;
  }
  objects::DvResult GetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    cfg.BootProtocol = protocols[cfg.FunctionNo];
    cfg.valid = 1;
    return 0;
  }
  objects::DvResult SetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    agentWrites.push_back(cfg);
    protocols[cfg.FunctionNo] = cfg.BootProtocol;
    return 0;
  }
};

class IscsiBootCommandTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    kit::SetHostForTesting(&host_);
    testing::FakeAdapter& a = host_.Add(6, 2);
    a.info = TwoPorts();
    // Added by hand, since FakeAdapter::Port() would make a plain FakePort. The adapter owns the
    // port, and port_ just points to it.
    a.ports.push_back(std::make_unique<IscsiPort>());
    port_ = static_cast<IscsiPort*>(a.ports.back().get());
    port_->info.bus_number = 7;
    port_->Nic(0).currentParts = Parts();
    port_->Storage(4).fcoe = std::make_unique<testing::FakeFcoe>();
  }
  void TearDown() override {
    // Both settings live outside the fixture. Without the second reset, the test that switches the
    // host off would leave later tests without one.
    kit::SetHostForTesting(nullptr);
    kit::SetNoHostForTesting(false);
    HostRootTest::TearDown();
  }
  std::uint32_t Run(std::uint32_t (*body)(kit::CommandMode&, Words&, std::uint32_t), Words words) {
    testing::ConsoleCapture console;
    const std::uint32_t status = body(mode_, words, kOutputText);
    answer_ = console.Take();
    return status;
  }
  std::string Staged() const { return Host("/tmp/ISCSIBootCfg_Port_0_7_0_0"); }
  std::vector<std::uint32_t> Cleared() const {
    std::vector<std::uint32_t> functions;
    for (const objects::DvBootCfgInfo& w : port_->agentWrites) {
      if (w.BootProtocol == 0) functions.push_back(w.FunctionNo);
    }
    return functions;
  }

  testing::FakeHost host_;
  IscsiPort* port_ = nullptr;
  Self mode_{nullptr, "iscsibootcfgnuxx", "-b", "", 0, 0};
  std::string answer_;
};

TEST_F(IscsiBootCommandTest, AWriteStoredForTheNextBootIsASuccess) {
  ASSERT_EQ(Run(&Self::CmdSetGenParamsCommon, {"Port_0_7_0_0", "-l", "42", "-o", "iscsi"}), kCmdSuccess);
  // Moved off iSCSI after staging, because a function that already holds the wanted protocol is
  // not written again and the checks below need to see that write.
  port_->protocols[0] = 1;
  port_->recordWrite = 16;
  ASSERT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdSuccess) << answer_;
  EXPECT_NE(answer_.find("Message: Success\nReboot Required: true\n"), std::string::npos) << answer_;
  ASSERT_EQ(port_->written.size(), 1u);
  EXPECT_EQ(kit::FieldNumber(PortBlock(port_->written[0], 0).VlanId()), 42u);
  // Only the staged field changed: the VLAN id's two bytes.
  objects::DvIscsiBootCfg expected = Distinct();
  kit::SetFieldNumber(PortBlock(expected, 0).VlanId(), 42);
  EXPECT_EQ(std::memcmp(port_->written[0].bytes, expected.bytes, sizeof expected.bytes), 0);
  // iSCSI boot through the port's own function: its protocol written, the FCoE function cleared.
  ASSERT_FALSE(port_->agentWrites.empty());
  EXPECT_EQ(port_->agentWrites[0].FunctionNo, 0u);
  EXPECT_EQ(port_->agentWrites[0].BootProtocol, 4u);
  EXPECT_EQ(Cleared(), (std::vector<std::uint32_t>{4}));
  // Success removes the staged file; a failed record write keeps it for another try.
  EXPECT_FALSE(FileExists(Staged()));
}

TEST_F(IscsiBootCommandTest, AnOffloadedIscsiBootClearsTheNetworkAndFcoeFunctions) {
  // Function 2 boots port 0 and already holds iSCSI, so no write is due for it. Function 0 is
  // given a protocol other than 0, so that clearing it is a real change.
  PortBlock(port_->record, 0).SetPfNumber(2);
  port_->protocols[2] = 4;
  port_->protocols[0] = 1;
  ASSERT_EQ(Run(&Self::CmdSetTgtParamsCommon, {"Port_0_7_0_0", "1", "-c", "enabled"}), kCmdSuccess) << answer_;
  ASSERT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdSuccess) << answer_;
  // The boot function keeps its protocol (not written again); the others boot nothing now.
  EXPECT_EQ(Cleared(), (std::vector<std::uint32_t>{0, 4}));
  EXPECT_EQ(port_->agentWrites.size(), 2u);
}

TEST_F(IscsiBootCommandTest, NoneClearsNothingElse) {
  ASSERT_EQ(Run(&Self::CmdSetGenParamsCommon, {"Port_0_7_0_0", "-o", "none"}), kCmdSuccess) << answer_;
  ASSERT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdSuccess) << answer_;
  // A single write: without an iSCSI boot the FCoE function is not cleared and keeps 5.
  ASSERT_EQ(port_->agentWrites.size(), 1u);
  EXPECT_EQ(port_->agentWrites[0].FunctionNo, 0u);
  EXPECT_EQ(port_->agentWrites[0].BootProtocol, 0u);
  EXPECT_EQ(port_->protocols[4], 5u);
}

TEST_F(IscsiBootCommandTest, AFailedRecordWriteKeepsTheFileAndWritesNoProtocol) {
  ASSERT_EQ(Run(&Self::CmdSetGenParamsCommon, {"Port_0_7_0_0"}), kCmdSuccess);
  const std::string staged = ReadFile(Staged());
  // 201 counts as a failure here, though FakeFunction's SR-IOV write keeps its values on it. The
  // second pass can run because the first left the staged file in place.
  for (objects::DvResult answer : {1u, 201u}) {
    port_->recordWrite = answer;
    EXPECT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdCfgUpdateError);
    EXPECT_NE(answer_.find("Reboot Required: false\nMessage: Failed, Cfg Update Error\n"), std::string::npos);
  }
  EXPECT_TRUE(port_->agentWrites.empty());
  EXPECT_EQ(ReadFile(Staged()), staged);
}

TEST_F(IscsiBootCommandTest, NoHostAnswersHostNotFound) {
  kit::SetNoHostForTesting(true);
  EXPECT_EQ(Run(&Self::CmdGetCommon, {"Port_0_7_0_0"}), kCmdHostNotFound);
  EXPECT_NE(answer_.find("Message: Failed, Host Not Found\n"), std::string::npos) << answer_;
  EXPECT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdHostNotFound);
  EXPECT_NE(answer_.find("Reboot Required: false\nMessage: Failed, Host Not Found\n"), std::string::npos);
}

TEST_F(IscsiBootCommandTest, APortBeyondTheRecordsBlocksIsRefusedBeforeAnythingIsRead) {
  // An adapter reporting eight ports: function 5 serves port 5, which no block of the record holds.
  testing::FakeAdapter& a = host_.Add(6, 8);
  a.info = TwoPorts();
  // With eight ports, function 5 falls to port 5; with the two of TwoPorts() it would be port 1,
  // which has a block.
  a.info.max_phy_ports = 8;
  a.ports.push_back(std::make_unique<IscsiPort>());
  IscsiPort& wide = *static_cast<IscsiPort*>(a.ports.back().get());
  wide.info.bus_number = 9;
  testing::FakeFunction& nic = wide.Nic(5);
  nic.currentParts = Parts();
  EXPECT_EQ(Run(&Self::CmdGetCommon, {"Port_0_9_0_5"}), kCmdFeatureNotSupported);
  EXPECT_NE(answer_.find("Message: Failed, Feature Not Supported for this port\n"), std::string::npos) << answer_;
  EXPECT_EQ(Run(&Self::CmdSetGenParamsCommon, {"Port_0_9_0_5", "-l", "3"}), kCmdFeatureNotSupported);
  // Counts over both commands: the refusal comes before the partition record is read.
  EXPECT_EQ(nic.partsReads, 0);
  EXPECT_FALSE(FileExists(Host("/tmp/ISCSIBootCfg_Port_0_9_0_5")));
}

TEST_F(IscsiBootCommandTest, NoSecretReachesTheTraceLog) {
  SetDebugLevel("255");
  EXPECT_EQ(Run(&Self::CmdSetInitParamsCommon, {"Port_0_7_0_0", "-w", "TypedSecret1"}), kCmdSuccess);
  EXPECT_EQ(Run(&Self::CmdSetTgtParamsCommon, {"Port_0_7_0_0", "0", "-w", "TypedSecret2"}), kCmdSuccess);
  EXPECT_EQ(Run(&Self::CmdSetCommon, {"Port_0_7_0_0"}), kCmdSuccess);
  // The set stored the typed secrets in the port's record, so this get reads them back and must
  // keep them out of the log and its answer.
  EXPECT_EQ(Run(&Self::CmdGetCommon, {"Port_0_7_0_0"}), kCmdSuccess);
  SetDebugLevel(nullptr);
  EXPECT_EQ(answer_.find("TypedSecret"), std::string::npos);
  const std::string trace = ReadFile(TraceLogFile());
  // Shows that the log was written at all, without which the missing secrets would prove nothing.
  // The run of "s" covers the secrets Distinct() put in the record.
  EXPECT_NE(trace.find("CmdSetCommon"), std::string::npos);
  for (const char* secret : {"TypedSecret1", "TypedSecret2", "ssssssss"}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace skelder::cli
