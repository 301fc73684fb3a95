// The two FCoE boot modes' commands over a device tree in memory: every check of the preamble in
// its order, the staged file's life, what set writes (the record, then the boot protocol), how it
// takes a write stored for the next boot, and which boot functions it clears.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_cmds_processor.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_nuxx_cmds_processor.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"
#include "objects/nic/dv_ndis_device.h"
#include "platform/product_data.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using objects::DvResult;
using runtime::testing::FileExists;
using runtime::testing::ReadFile;

// A port with FCoE boot records and boot settings per function number; what is written is
// logged.
class FcoePort : public testing::FakePort {
 public:
  objects::DvTenGigFcoeBootBlock tenGig;
  objects::DvFcoeBootCfg current;
  DvResult readResult = 0;
  DvResult writeResult = 0;
  // Counts calls to both GetFcoeCfg overloads, failed ones included, so a value of 0 proves that a
  // command was refused before it asked for the record at all.
  int reads = 0;
  std::vector<objects::DvTenGigFcoeBootBlock> tenGigWrites;
  std::vector<objects::DvFcoeBootCfg> currentWrites;
  // Looked up with operator[], so a function number with no entry reads as protocol 0 and gains an
  // entry.
  std::map<std::uint32_t, std::uint32_t> protocols;  // by function number
  std::map<std::uint32_t, DvResult> bootReadResults;
  DvResult bootWriteResult = 0;
  // Holds accepted writes; a write answered with bootWriteResult shows up in events but not here.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bootWrites;  // {function, protocol}
  // Order of the record and protocol writes on this one port. Each FcoePort has its own list, so
  // writes to a neighbouring port do not appear in it.
  std::vector<std::string> events;

  DvResult GetFcoeCfg(objects::DvTenGigFcoeBootBlock& block) override {
    ++reads;
    // On failure the caller's block stays as it was; a command that ignored the result would go on
    // with its own initial bytes.
    if (readResult == 0) block = tenGig;
    return readResult;
  }
  DvResult SetFcoeCfg(objects::DvTenGigFcoeBootBlock& block) override {
    // The copy has to be taken before the bytes are overwritten below, or the log would hold 0xEE
    // instead of what the command passed.
    tenGigWrites.push_back(block);
    std::memset(block.bytes, 0xEE, sizeof block.bytes);  // the real write converts its block in place
    return writeResult;
  }
  DvResult GetFcoeCfg(objects::DvFcoeBootCfg& record) override {
    ++reads;
    if (readResult == 0) record = current;
    return readResult;
  }
  DvResult SetFcoeCfg(objects::DvFcoeBootCfg& record) override {
    // Logged whatever the answer, so a failed record write still counts as an event and can be
    // told from one that was not attempted.
    events.push_back("record");
    currentWrites.push_back(record);
    return writeResult;
  }
  DvResult GetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    // A function missing from bootReadResults, or listed there with 0, reads normally; a test
    // undoes a failure by storing 0.
    if (auto r = bootReadResults.find(cfg.FunctionNo); r != bootReadResults.end() && r->second != 0) return r->second;
    cfg.BootProtocol = protocols[cfg.FunctionNo];
    cfg.valid = 1;
    return 0;
  }
  DvResult SetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    // Logged before the failure test, which is why a refused write of protocol 5 to function 2
    // still leaves "protocol 2=5" while protocols keeps its old value.
    events.push_back("protocol " + std::to_string(cfg.FunctionNo) + "=" + std::to_string(cfg.BootProtocol));
    if (bootWriteResult != 0) return bootWriteResult;
    bootWrites.emplace_back(cfg.FunctionNo, cfg.BootProtocol);
    protocols[cfg.FunctionNo] = cfg.BootProtocol;
    return 0;
  }
};

// A NIC function whose NIC device is found by the resolver's walk only (its first question).
class NicOnce : public testing::FakeFunction {
 public:
  // Device requests still to be answered. With 1, the first call passes and leaves 0, and the
  // second returns 6. A test that runs a second command has to set it back to 1 first.
  int answers = 1;
  DvResult GetNdisDevice(objects::DvObjPtr& device) override {
    if (answers-- <= 0) return 6;
    return FakeFunction::GetNdisDevice(device);
  }
};

// Runs command bodies against host_, with staged files kept below the test's own root directory.
// Tests build a tree with Adapter, set failures on the fakes, then call Run and compare status,
// text and files.
class FcoeBootCommandTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    // The base class is set up first and torn down last, so the fake host is registered only while
    // the test root exists.
    kit::SetHostForTesting(&host_);
  }
  void TearDown() override {
    // Unregisters the host before the fixture, and host_ with it, is destroyed; a later test would
    // otherwise be left with a dangling pointer.
    kit::SetHostForTesting(nullptr);
    HostRootTest::TearDown();
  }

  // An adapter of `nicType` with `ports` ports of the ids given, each port an FcoePort on bus 3
  // device p whose NIC function is number p.
  testing::FakeAdapter& Adapter(std::uint32_t nicType, std::uint32_t ports, product::BoardIds ids) {
    testing::FakeAdapter& a = host_.Add(nicType, ports);
    a.info.vendor_id = ids.vendor_id;
    a.info.device_id = ids.device_id;
    a.info.subsystem_vendor_id = ids.subsystem_vendor_id;
    a.info.subsystem_id = ids.subsystem_id;
    // Bus 3 and device p are what the identifiers refer to: Port_0_3_1_1 is bus 3, device 1,
    // function 1. No function is added here, so each test adds those it needs.
    for (std::uint32_t p = 0; p < ports; ++p) {
      a.ports.push_back(std::make_unique<FcoePort>());
      a.ports.back()->info.bus_number = 3;
      a.ports.back()->info.device_number = p;
    }
    return a;
  }
  // The unchecked cast holds because Adapter fills ports with FcoePort objects; a port pushed by
  // other means must not be passed through here.
  static FcoePort& PortOf(testing::FakeAdapter& a, std::size_t p) { return static_cast<FcoePort&>(*a.ports[p]); }

  std::string Run(kit::CommandBody body, std::vector<std::string> args, std::uint32_t* status,
                  std::uint32_t output = kOutputText) {
    // The capture has to exist before the body runs, since the text is collected from the console
    // and not returned by the command.
    testing::ConsoleCapture console;
    *status = body(mode_, args, output);
    return console.Take();
  }
  // The name is matched as spelled here, with a capital "Port_", even where a test gave the
  // command the identifier in another case.
  std::string Staged(const char* port) const { return ReadFile(Host(std::string("/tmp/FCoEBootCfg_") + port)); }
  bool StagedExists(const char* port) const { return FileExists(Host(std::string("/tmp/FCoEBootCfg_") + port)); }

  testing::FakeHost host_;
  PhysicalPortFCoEBootCfgCmdsProcessor mode_{nullptr, "fcoebootcfg", "-b", "", 0, 0};
};

constexpr product::BoardIds kPlain10g = {product::kPelorinVendorId, product::kHoxxDeviceIds[0], product::kPelorinVendorId,
                                         0x0201};
constexpr product::BoardIds kTovo10g = {product::kPelorinVendorId, product::kHoxxDeviceIds[0],
                                        product::kTovoSubsystemVendorId, 0x2200};
// Board whose ports 2 and 3 are refused as one-gigabit ports in the cases below, while its port 1
// is accepted.
constexpr product::BoardIds kOneGig10g = {product::kPelorinVendorId, product::kHoxxDeviceIds[0],
                                          product::kVardenSubsystemVendorId, 0x4100};
constexpr product::BoardIds kNpar15Board = {product::kMakerVendorId, product::kFcoeNpar15BoardDeviceId,
                                            product::kTovarSubsystemVendorId, product::kFcoeNpar15BoardSubsystemIds[1]};
constexpr product::BoardIds kLka = {product::kMakerVendorId, product::kLkaDeviceId, product::kMakerVendorId, 0x0101};
constexpr product::BoardIds kTovoLka = {product::kMakerVendorId, product::kLkaDeviceId,
                                        product::kTovarSubsystemVendorId, 0x0420};

using TenGig = PhysicalPortFCoEBootCfgCmdsProcessor;
using Current = PhysicalPortFCoEBootCfgNuxxCmdsProcessor;

TEST_F(FcoeBootCommandTest, TenGigChecksInTheirOrder) {
  // One row per check. Some rows break several conditions at once to fix the order: the NPAR 1.5
  // board also lacks a NIC function, yet expects "not supported" and not "function not found", so
  // the board is tested before the function is looked up.
  struct Case {
    const char* what;
    product::BoardIds ids;
    std::uint32_t ports;
    const char* identifier;
    std::uint32_t oemMode = 0;
    std::uint32_t partFlags = 0;
    bool withNic = true;
    DvResult partsResult = 0;
    DvResult readResult = 0;
    // The two statuses differ where a rule concerns changes only: oem mode 7 on the Tovo board
    // lets get succeed but stops setgenparams with kCmdFsgtManaged, and so does "/x" after the
    // numbers, with kCmdInvalidParam.
    std::uint32_t get;    // the status of get
    std::uint32_t stage;  // of setgenparams
  } cases[] = {
      {"plain", kPlain10g, 2, "Port_0_3_1_1", 0, 0, true, 0, 0, kCmdSuccess, kCmdSuccess},
      {"NPAR 1.5 board, no NIC function, Fsgt", kNpar15Board, 2, "Port_0_3_0_0", 6, 0, false, 0, 0,
       kCmdFeatureNotSupported, kCmdFeatureNotSupported},
      {"Fsgt on a Tovo board", kTovo10g, 2, "Port_0_3_0_0", 7, 0, true, 0, 0, kCmdSuccess, kCmdFsgtManaged},
      {"oem mode 8", kTovo10g, 2, "Port_0_3_0_0", 8, 0, true, 0, 0, kCmdSuccess, kCmdSuccess},
      {"Fsgt mode on another board", kPlain10g, 2, "Port_0_3_0_0", 6, 0, true, 0, 0, kCmdSuccess, kCmdSuccess},
      {"one-gigabit port 2", kOneGig10g, 4, "Port_0_3_2_2", 0, 0, true, 0, 0, kCmdFeatureNotSupported,
       kCmdFeatureNotSupported},
      {"one-gigabit port 3", kOneGig10g, 4, "Port_0_3_3_3", 0, 0, true, 0, 0, kCmdFeatureNotSupported,
       kCmdFeatureNotSupported},
      {"ten-gigabit port 1 of that board", kOneGig10g, 4, "Port_0_3_1_1", 0, 0, true, 0, 0, kCmdSuccess, kCmdSuccess},
      {"no NIC function", kPlain10g, 2, "Port_0_3_0_0", 0, 0, false, 0, 0, kCmdFunctionNotFound,
       kCmdFunctionNotFound},
      {"partitions unreadable", kPlain10g, 2, "Port_0_3_0_0", 0, 0, true, 1, 0, kCmdReadError, kCmdReadError},
      {"NPAR 1.5 mode on a Tovo board", kTovo10g, 2, "Port_0_3_0_0", 0, 0x2, true, 0, 0, kCmdFeatureNotSupported,
       kCmdFeatureNotSupported},
      {"NPAR 1.5 mode on another board", kPlain10g, 2, "Port_0_3_0_0", 0, 0x2, true, 0, 0, kCmdSuccess, kCmdSuccess},
      {"block unreadable", kPlain10g, 2, "Port_0_3_0_0", 0, 0, true, 0, 1, kCmdReadError, kCmdReadError},
      {"another port", kPlain10g, 2, "Port_0_3_5_0", 0, 0, true, 0, 0, kCmdAdapterNotFound, kCmdAdapterNotFound},
      {"a help word", kPlain10g, 2, "help", 0, 0, true, 0, 0, kCmdHelpRequested, kCmdHelpRequested},
      {"not an identifier", kPlain10g, 2, "Adapter_0_3_0", 0, 0, true, 0, 0, kCmdInvalidParam, kCmdInvalidParam},
      {"\"/\" after the numbers", kPlain10g, 2, "Port_0_3_0_0/x", 0, 0, true, 0, 0, kCmdSuccess, kCmdInvalidParam},
  };
  for (const Case& c : cases) {
    host_.adapters.clear();
    testing::FakeAdapter& a = Adapter(5, c.ports, c.ids);
    a.info.adapter_word_d = c.oemMode;
    for (std::uint32_t p = 0; p < c.ports; ++p) {
      FcoePort& port = PortOf(a, p);
      port.readResult = c.readResult;
      testing::FakeFunction* f = nullptr;
      // Without a NIC, the port still needs a function that the walk can find, or the row would
      // end at "adapter not found" and not reach the missing-function check.
      if (c.withNic) {
        f = &port.Nic(p);
      } else {
        port.functions.push_back(std::make_unique<NicOnce>());
        f = port.functions.back().get();
        f->info.uFunction = p;
        f->nic = std::make_unique<objects::DvNdisDevice>(objects::WithoutImplementation{});
      }
      // Set on the port's function in both branches, so a row can combine partition settings with
      // a missing NIC device.
      f->tenGigParts.flags = c.partFlags;
      f->partsResult = c.partsResult;
    }
    std::uint32_t status = 99;
    std::string text = Run(&TenGig::CmdGetCommon, {c.identifier}, &status);
    EXPECT_EQ(status, c.get) << c.what << "\n" << text;
    EXPECT_EQ(text.find("Reboot Required"), std::string::npos) << c.what;
    // The get above used up the single answer. Unless it is restored, the walk of the next command
    // would not find the device and the row would test a different failure.
    for (auto& port : a.ports) {
      for (auto& f : port->functions) {
        if (auto* once = dynamic_cast<NicOnce*>(f.get())) once->answers = 1;
      }
    }
    text = Run(&TenGig::CmdSetGenParamsCommon, {c.identifier, "-u", "9"}, &status);
    EXPECT_EQ(status, c.stage) << c.what << "\n" << text;
    // A staged file must exist exactly when staging succeeded; the four names cover the ports that
    // the rows address successfully or are refused on.
    EXPECT_EQ(StagedExists("Port_0_3_0_0") || StagedExists("Port_0_3_1_1") || StagedExists("Port_0_3_2_2") ||
                  StagedExists("Port_0_3_3_3"),
              c.stage == kCmdSuccess)
        << c.what;
    // Empties the directory between rows, so that a file staged by one row cannot satisfy or break
    // the check of the next.
    std::filesystem::remove_all(Host("/tmp"));
    std::filesystem::create_directory(Host("/tmp"));
  }
  host_.adapters.clear();
  // This flag outlives the fixture, so it is reset at the end. The checks in between are EXPECTs,
  // which do not leave the test early and skip the reset.
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 0;
  EXPECT_NE(Run(&TenGig::CmdSetCommon, {"Port_0_3_0_0"}, &status).find("Reboot Required: false\nMessage: Failed, Host Not Found"),
            std::string::npos);
  EXPECT_EQ(status, kCmdHostNotFound);
  kit::SetNoHostForTesting(false);
}

TEST_F(FcoeBootCommandTest, TenGigStagesAndWrites) {
  testing::FakeAdapter& a = Adapter(5, 2, kPlain10g);
  FcoePort& port = PortOf(a, 0);
  port.Nic(0);
  port.tenGig.bytes[0] = 0x5A;  // a byte no field names
  port.tenGig.bytes[8] = 4;
  std::uint32_t status = 0;
  // Nothing has been staged yet, so set must stop at the missing file and leave the port
  // unwritten.
  EXPECT_NE(Run(&TenGig::CmdSetCommon, {"Port_0_3_0_0"}, &status).find("Reboot Required: false\nMessage: Failed, File Error"),
            std::string::npos);
  EXPECT_EQ(status, kCmdFileError);
  EXPECT_TRUE(port.tenGigWrites.empty());

  // A refused option still leaves the new file, holding the live block.
  std::string text = Run(&TenGig::CmdSetGenParamsCommon, {"port_0_3_0_0", "-d", "61"}, &status);
  // The option value 61 is refused after the file has been created. The checks below find 4, the
  // live byte 8, and 0, so 61 reached neither setting.
  EXPECT_EQ(status, kCmdParamError);
  EXPECT_NE(text.find("Message: Failed, Parameter Error"), std::string::npos);
  const std::string created = Staged("Port_0_3_0_0");
  EXPECT_NE(created.find("LinkUpDelayTime=4\n"), std::string::npos);
  EXPECT_NE(created.find("FabricDiscoveryTimeout=0\n"), std::string::npos);
  // Continues from the file left by the refused command; the target change is added to it and the
  // reply shows the staged value, not the port's.
  text = Run(&TenGig::CmdSetTgtParamsCommon, {"Port_0_3_0_0", "2", "-c", "enabled", "-l", "300"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(text.find("Target Number: 2\nConnect: Enabled\nPort WWN: 00-00-00-00-00-00-00-00\nBoot LUN: 300\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Reboot Required"), std::string::npos);

  // Both error answers map to the same status. The file has to survive each failure, because the
  // next pass and the successful set further down use it without staging again.
  for (DvResult answer : {DvResult{1}, DvResult{6}}) {
    port.writeResult = answer;
    text = Run(&TenGig::CmdSetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdCfgUpdateError) << answer;
    EXPECT_NE(text.find("Reboot Required: false\nMessage: Failed, Cfg Update Error"), std::string::npos);
    EXPECT_TRUE(StagedExists("Port_0_3_0_0"));
  }
  // Stored for the next boot: a success, the file removed.
  port.writeResult = objects::kDvRebootRequired;
  // Drops the two failed attempts, so that the size check below counts the last write alone.
  port.tenGigWrites.clear();
  text = Run(&TenGig::CmdSetCommon, {"PORT_0_3_0_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess) << text;
  // kDvRebootRequired is a nonzero answer, yet the command must take it as success and turn it
  // into the reboot line.
  EXPECT_NE(text.find("Message: Success\nReboot Required: true\n"), std::string::npos) << text;
  // The fake has filled the passed block with 0xEE by now, so this text can only come from a copy
  // kept before the write.
  EXPECT_NE(text.find("Target Number: 2\nConnect: Enabled\n"), std::string::npos) << text;  // as written, in host order
  ASSERT_EQ(port.tenGigWrites.size(), 1u);
  const objects::DvTenGigFcoeBootBlock& written = port.tenGigWrites[0];
  // The byte has no name in the staged settings; finding it intact shows that set carries over
  // what it does not know instead of writing zero.
  EXPECT_EQ(written.bytes[0], 0x5A);
  EXPECT_EQ(written.bytes[8], 4);
  // Target 2 starts at 768 + 16 * 2 = 800, with its connect flag in bit 0 and its LUN at byte 810,
  // low byte first: 300 is 44 + 1 * 256, so bytes 810 and 811 hold 44 and 1.
  EXPECT_EQ(written.bytes[768 + 32] & 1, 1);
  EXPECT_EQ(written.bytes[768 + 32 + 10] | (written.bytes[768 + 32 + 11] << 8), 300);
  EXPECT_FALSE(StagedExists("Port_0_3_0_0"));
}

// Adds a ready two-port tree and a processor for the current family's mode to the fixture above;
// Run uses the ten-gigabit processor, so these tests call RunNuxx.
class FcoeBootNuxxTest : public FcoeBootCommandTest {
 protected:
  // A two-port current-family adapter: port p has NIC function p, FCoE function p + 2 and NIC
  // function p + 4; the partition record calls function 4 iSCSI.
  testing::FakeAdapter& TwoPorts(product::BoardIds ids = kLka) {
    testing::FakeAdapter& a = Adapter(6, 2, ids);
    for (std::uint32_t p = 0; p < 2; ++p) {
      FcoePort& port = PortOf(a, p);
      // The order of the three additions matters: tests reach them by index, functions[0] being
      // NIC p, functions[1] the FCoE function and functions[2] NIC p + 4.
      port.Nic(p);
      testing::FakeFunction& storage = port.Storage(p + 2);
      storage.fcoe = std::make_unique<testing::FakeFcoe>();
      // This PCI location leads from the storage function to its boot settings: for port 0 it is
      // bus 3, device 0, function 2, so its protocol is the entry under key 2.
      storage.fcoe->record.PciBusNum = 3;
      storage.fcoe->record.PciDeviceNum = static_cast<std::uint16_t>(p);
      storage.fcoe->record.PciFunctionNum = static_cast<std::uint16_t>(p + 2);
      port.Nic(p + 4);
      // Every function gets the same partition record, as the record may be read through more than
      // one of them.
      for (auto& f : port.functions) f->currentParts.func[4].flags = kPartIscsi;
      // Both NIC functions start with a nonzero protocol, so there is something to clear; the FCoE
      // function starts at 0, so a written 5 is a change.
      port.protocols = {{p, 1}, {p + 2, 0}, {p + 4, 4}};
    }
    return a;
  }
  std::string RunNuxx(kit::CommandBody body, std::vector<std::string> args, std::uint32_t* status) {
    testing::ConsoleCapture console;
    *status = body(nuxx_, args, kOutputText);
    return console.Take();
  }
  PhysicalPortFCoEBootCfgNuxxCmdsProcessor nuxx_{nullptr, "fcoebootcfgnuxx", "-b", "", 0, 0};
};

TEST_F(FcoeBootNuxxTest, ChecksInTheirOrder) {
  std::uint32_t status = 0;
  {
    testing::FakeAdapter& a = TwoPorts();
    // Two faults at once: the port is one-gigabit only and its record cannot be read. The status
    // and the zero read count show that the port test comes first.
    PortOf(a, 1).info.one_gig_only = 1;
    PortOf(a, 1).readResult = 1;
    EXPECT_NE(RunNuxx(&Current::CmdGetCommon, {"Port_0_3_1_1"}, &status)
                  .find("Message: Failed, Feature Not Supported on this port"),
              std::string::npos);
    EXPECT_EQ(status, kCmdFeatureNotSupported);
    EXPECT_EQ(PortOf(a, 1).reads, 0);
    // The record first: unreadable answers 13 even without FCoE function.
    PortOf(a, 0).functions[1]->fcoe.reset();
    PortOf(a, 0).readResult = 1;
    RunNuxx(&Current::CmdGetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdReadError);
    PortOf(a, 0).readResult = 0;
    RunNuxx(&Current::CmdGetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdFunctionNotFound);
  }
  host_.adapters.clear();
  {
    testing::FakeAdapter& a = TwoPorts();
    // The FCoE function exists but its query fails, which has a status of its own, apart from
    // "function not found" above.
    PortOf(a, 0).functions[1]->fcoe->result = 1;
    EXPECT_NE(RunNuxx(&Current::CmdSetGenParamsCommon, {"Port_0_3_0_0", "-f", "5"}, &status)
                  .find("Message: Failed, Get Storage Info Failed"),
              std::string::npos);
    EXPECT_EQ(status, kCmdStorageInfoError);
    PortOf(a, 0).functions[1]->fcoe->result = 0;
    // The boot settings are those of the FCoE function, found by its PCI location.
    PortOf(a, 0).bootReadResults[2] = 32;
    RunNuxx(&Current::CmdGetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdReadError);
    PortOf(a, 0).bootReadResults[2] = 0;
    PortOf(a, 0).protocols[2] = 5;
    // The identifier names NIC function 4, yet the reply shows protocol 5 of function 2: any NIC
    // function of the port leads to the same FCoE boot settings.
    EXPECT_NE(RunNuxx(&Current::CmdGetCommon, {"Port_0_3_0_4"}, &status).find("Boot Protocol: FCOE\n"),
              std::string::npos);
    EXPECT_EQ(status, kCmdSuccess);
    // Get reads the live settings and must not leave a staged file behind.
    EXPECT_FALSE(StagedExists("Port_0_3_0_4"));
  }
  host_.adapters.clear();
  {
    // The Fsgt modes of a Tovo board refuse changes only, after the storage boot test.
    testing::FakeAdapter& a = TwoPorts(kTovoLka);
    a.info.adapter_word_d = 6;
    RunNuxx(&Current::CmdGetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdSuccess);
    for (kit::CommandBody body : {&Current::CmdSetGenParamsCommon, &Current::CmdSetTgtParamsCommon, &Current::CmdSetCommon}) {
      EXPECT_NE(RunNuxx(body, {"Port_0_3_0_0", "0"}, &status).find("Failed, Feature Not supported in Fsgt config"),
                std::string::npos);
      EXPECT_EQ(status, kCmdFsgtManaged);
    }
    // Mode 6 is still set here, so the set command has two reasons to refuse; the status shows
    // which is tested first.
    PortOf(a, 0).info.one_gig_only = 1;
    RunNuxx(&Current::CmdSetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, kCmdFeatureNotSupported);
  }
  host_.adapters.clear();
  {
    // A port past the record's four sections is refused before the record is read.
    testing::FakeAdapter& a = Adapter(6, 5, kLka);
    FcoePort& fifth = PortOf(a, 4);
    fifth.Nic(4);
    RunNuxx(&Current::CmdGetCommon, {"Port_0_3_4_4"}, &status);
    EXPECT_EQ(status, kCmdFeatureNotSupported);
    EXPECT_EQ(fifth.reads, 0);
  }
}

TEST_F(FcoeBootNuxxTest, SetWritesTheRecordThenTheProtocolAndClearsTheOtherBootFunctions) {
  // Each row stages a boot protocol, fixes the answers to the writes and lists the exact sequence
  // expected on port 0.
  struct Case {
    const char* what;
    product::BoardIds ids;
    std::uint32_t portCount;
    const char* bootProtocol;  // staged
    DvResult recordAnswer;
    DvResult protocolAnswer;
    DvResult lastPartsResult;  // the partition read through the port's last NIC function
    std::uint32_t status;
    // With "FCOE", function 2 gets 5, then NIC functions 0 and 4 are set to 0. The Tovo board
    // leaves function 0 alone, a port count of 0 leaves function 4 alone, "None" clears neither,
    // and a failed write ends the sequence where it stands.
    std::vector<std::string> events;
  } cases[] = {
      {"FCoE boot", kLka, 2, "FCOE", 0, 0, 0, kCmdSuccess, {"record", "protocol 2=5", "protocol 0=0", "protocol 4=0"}},
      {"stored for the next boot", kLka, 2, "FCOE", objects::kDvRebootRequired, 0, 0, kCmdSuccess,
       {"record", "protocol 2=5", "protocol 0=0", "protocol 4=0"}},
      {"the last partition read fails", kLka, 2, "FCOE", 0, 0, 1, kCmdSuccess,
       {"record", "protocol 2=5", "protocol 0=0", "protocol 4=0"}},
      {"a Tovo board", kTovoLka, 2, "FCOE", 0, 0, 0, kCmdSuccess, {"record", "protocol 2=5", "protocol 4=0"}},
      {"no port count", kLka, 0, "FCOE", 0, 0, 0, kCmdSuccess, {"record", "protocol 2=5", "protocol 0=0"}},
      {"None", kLka, 2, "None", 0, 0, 0, kCmdSuccess, {"record", "protocol 2=0"}},
      {"the record write fails", kLka, 2, "FCOE", 1, 0, 0, kCmdCfgUpdateError, {"record"}},
      {"the protocol write fails", kLka, 2, "FCOE", 0, 74, 0, kCmdCfgUpdateError, {"record", "protocol 2=5"}},
  };
  for (const Case& c : cases) {
    host_.adapters.clear();
    testing::FakeAdapter& a = TwoPorts(c.ids);
    // Changed after the tree is built: the tree keeps its two ports even in the row where the
    // adapter reports a count of 0.
    a.info.max_phy_ports = c.portCount;
    FcoePort& port = PortOf(a, 0);
    // A port's section starts at 4 + 2048 * port, so this is byte 2092. The record is written
    // whole, and the 77 must come back unchanged when port 0 is set.
    port.current.bytes[4 + 2048 + 40] = 77;  // port 1's section
    // Index 2 is NIC function 4. Its failing partition read must not keep function 4 from being
    // cleared, as that row expects the full sequence.
    port.functions[2]->partsResult = c.lastPartsResult;
    std::uint32_t status = 0;
    RunNuxx(&Current::CmdSetGenParamsCommon, {"Port_0_3_0_0", "-o", c.bootProtocol, "-f", "9"}, &status);
    // Stops the test on failure, since set has nothing to write without a staged file.
    ASSERT_EQ(status, kCmdSuccess) << c.what;
    // The answers are set after staging, so a failure can come only from the set command that
    // follows.
    port.writeResult = c.recordAnswer;
    port.bootWriteResult = c.protocolAnswer;
    const std::string text = RunNuxx(&Current::CmdSetCommon, {"Port_0_3_0_0"}, &status);
    EXPECT_EQ(status, c.status) << c.what << "\n" << text;
    EXPECT_EQ(port.events, c.events) << c.what;
    // A failed row leaves its file in place and nothing is wiped between rows, so the last row
    // stages onto the file kept by the row before it.
    EXPECT_EQ(StagedExists("Port_0_3_0_0"), c.status != kCmdSuccess) << c.what;
    // Fatal, because the two checks below index the first write.
    ASSERT_FALSE(port.currentWrites.empty()) << c.what;
    // Byte 44 is offset 40 in port 0's section, the value staged with -f 9.
    EXPECT_EQ(port.currentWrites[0].bytes[4 + 40], 9) << c.what;
    EXPECT_EQ(port.currentWrites[0].bytes[4 + 2048 + 40], 77) << c.what;
    if (c.status == kCmdSuccess) {
      // Unlike the ten-gigabit mode, the reboot line is expected as true even when the record
      // write answers 0.
      EXPECT_NE(text.find("Message: Success\nReboot Required: true\n"), std::string::npos) << c.what;
    } else {
      EXPECT_NE(text.find("Reboot Required: false\nMessage: Failed, Cfg Update Error"), std::string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace skelder::cli
