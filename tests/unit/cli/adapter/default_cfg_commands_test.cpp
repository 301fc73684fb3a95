// The defCfg commands over a device tree in memory and a host root of their own: the resolver
// and gates, the walk to the first function whose records read, the later ports of a 10G
// adapter, and what set writes to the functions.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"
#include "test_host.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using objects::DvResult;
using runtime::testing::FileExists;
using runtime::testing::ReadFile;
using testing::FieldValues;
using Self = AdapterDefaultCfgCmdsProcessor;
using Strings = std::vector<std::string>;

// A function with the resource record of its port, and the records it is given to write.
class DefCfgFunction : public testing::FakeFunction {
 public:
  RES_CFG res{};
  DvResult resResult = 0;
  DvResult setResResult = 0;
  DvResult setPartsResult = 0;
  std::vector<std::pair<std::uint32_t, RES_CFG>>* resWrites = nullptr;
  std::vector<NUXX_NIC_PART_CFG> partWrites;

  DvResult GetResCfg(RES_CFG& cfg) override {
    if (resResult == 0) cfg = res;
    return resResult;
  }
  DvResult SetResCfg(RES_CFG cfg) override {
    if (resWrites != nullptr) resWrites->push_back({info.uFunction, cfg});
    if (setResResult == 0 || setResResult == objects::kDvRebootRequired) res = cfg;
    return setResResult;
  }
  DvResult SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg) override {
    partWrites.push_back(*cfg);
    return setPartsResult;
  }
};

class DefCfgCommandTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    kit::SetHostForTesting(&host_);
  }
  void TearDown() override {
    kit::SetHostForTesting(nullptr);
    HostRootTest::TearDown();
  }

  using Body = std::uint32_t (*)(kit::CommandMode&, std::vector<std::string>&, std::uint32_t);
  std::string Run(Body body, Strings words, std::uint32_t* status) {
    testing::ConsoleCapture console;
    *status = body(mode_, words, kOutputText);
    return console.Take();
  }

  // An adapter at bus `bus` with `ports` port objects (and that port count), each port with the
  // functions of its numbers.
  testing::FakeAdapter& Board(std::uint32_t nicType, std::uint32_t bus, std::vector<std::vector<std::uint32_t>> ports,
                              std::uint32_t subsystem = 0x0201) {
    testing::FakeAdapter& a = host_.Add(nicType, static_cast<std::uint32_t>(ports.size()));
    a.info.vendor_id = nicType == 5 ? 0x1D7A : 0x1C5B;
    a.info.device_id = nicType == 5 ? 0x168A : 0x8070;
    a.info.subsystem_vendor_id = nicType == 5 ? 0x1D7A : 0x1C5B;
    a.info.subsystem_id = subsystem;
    for (const auto& numbers : ports) {
      testing::FakePort& port = a.Port(0, bus);
      for (std::uint32_t n : numbers) Function(port, n);
    }
    return a;
  }
  DefCfgFunction& Function(testing::FakePort& port, std::uint32_t number) {
    auto f = std::make_unique<DefCfgFunction>();
    f->info.uFunction = number;
    f->nic = std::make_unique<objects::DvNdisDevice>(objects::WithoutImplementation{});
    f->resWrites = &resWrites_;
    f->res.version = 3;
    DefCfgFunction& made = *f;
    port.functions.push_back(std::move(f));
    return made;
  }
  static DefCfgFunction& At(testing::FakeAdapter& a, std::size_t port, std::size_t function) {
    return static_cast<DefCfgFunction&>(*a.ports[port]->functions[function]);
  }

  testing::FakeHost host_;
  Self mode_{nullptr, "defCfg", "-s", "", 0, 0};
  std::vector<std::pair<std::uint32_t, RES_CFG>> resWrites_;
};

TEST_F(DefCfgCommandTest, GetTakesTheMatchedAndLaterPortsOfATenGigAdapter) {
  auto& a = Board(5, 7, {{0}, {1}, {2}, {3}});
  At(a, 0, 0).res.enabled_protocols = kResCfgFcoe;
  At(a, 2, 0).resResult = 1;  // a later port's record that cannot be read: left out
  At(a, 3, 0).res.enabled_protocols = kResCfgIscsi;
  std::uint32_t status = 99;
  std::string text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Port Number"), (Strings{"0", "1", "3"}));
  EXPECT_EQ(FieldValues(text, "Fcoe"), (Strings{"Enabled", "Disabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Iscsi"), (Strings{"Disabled", "Disabled", "Enabled"}));

  // The first port's information cannot be read: the second port matches, the first is not shown.
  a.ports[0]->infoResult = 1;
  text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(FieldValues(text, "Port Number"), (Strings{"1", "3"}));
}

TEST_F(DefCfgCommandTest, TheWalkTakesTheFirstFunctionWhoseRecordsRead) {
  auto& a = Board(5, 7, {{0, 2, 4}, {1}});
  At(a, 0, 0).partsResult = 36;  // its partition record cannot be read
  At(a, 0, 1).resResult = 1;     // its resource record cannot be read
  At(a, 0, 2).res.enabled_protocols = kResCfgIscsi;
  std::uint32_t status = 99;
  std::string text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Port Number"), (Strings{"1", "4"}));  // the other functions of the port are not
  EXPECT_EQ(FieldValues(text, "Iscsi"), (Strings{"Disabled", "Enabled"}));

  // No function's records read: the failure answer with the last failed read.
  At(a, 0, 2).partsResult = 44;
  text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, 44u);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Unknown"});
  text = Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "0"}, &status);
  EXPECT_EQ(status, 44u);
  EXPECT_FALSE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_7_0")));

  // No function of the matched port got as far as a read: 21.
  auto& noNic = Board(6, 8, {{0, 1}});
  for (auto& f : noNic.ports[0]->functions) f->nic.reset();
  text = Run(&Self::CmdGetCommon, {"Adapter_0_8_0"}, &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Adapter Not Found"});
}

TEST_F(DefCfgCommandTest, GatesAndResolverStatuses) {
  Board(4, 8, {{0}});
  Board(6, 9, {{0}, {1}, {2}, {3}, {4}});  // five ports
  auto& fsgt = Board(5, 10, {{0}}, 0x2200);
  fsgt.info.subsystem_vendor_id = 0x1E3C;
  fsgt.info.adapter_word_d = 6;
  auto& restricted = Board(6, 11, {{0}, {1}}, 0x1183);
  restricted.info.max_phy_ports = 2;
  auto& oneGig = Board(5, 12, {{2}, {3}}, 0x4100);  // its first two ports carry no NIC function
  oneGig.info.subsystem_vendor_id = 0x1B9D;
  oneGig.info.max_phy_ports = 4;
  struct Case {
    Body body;
    const char* word;
    std::uint32_t status;
    const char* message;  // null: nothing written
  } cases[] = {
      {&Self::CmdGetCommon, "Adapter_0_8_0", kCmdAdapterNotFound, "Failed, Adapter Not Found"},  // kind 4
      {&Self::CmdGetCommon, "Adapter_0_9_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {&Self::CmdSetFileCommon, "Adapter_0_9_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {&Self::CmdGetCommon, "Adapter_0_10_0", kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {&Self::CmdSetCommon, "Adapter_0_10_0", kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {&Self::CmdSetCommon, "Adapter_0_11_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {&Self::CmdGetCommon, "Adapter_0_12_0", kCmdSuccess, "Supported Mode"},
      {&Self::CmdSetFileCommon, "Adapter_0_12_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {&Self::CmdSetCommon, "Adapter_0_12_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {&Self::CmdGetCommon, "Adapter_0_12", kCmdAdapterNotFound, "Failed, Adapter Not Found"},
      {&Self::CmdGetCommon, "Adapter_0_12_0_0", kCmdSuccess, "Supported Mode"},  // text after it is not read
      {&Self::CmdSetCommon, "Port_0_12_0_0", kCmdInvalidParam, "Failed, Invalid Parameter"},
      {&Self::CmdSetFileCommon, "", kCmdInvalidParam, "Failed, Invalid Parameter"},
      {&Self::CmdSetFileCommon, "help", kCmdHelpRequested, nullptr},
      {&Self::CmdSetCommon, "-h", kCmdHelpRequested, nullptr},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Run(c.body, {c.word}, &status);
    EXPECT_EQ(status, c.status) << c.word;
    if (c.message == nullptr) {
      EXPECT_EQ(text, "") << c.word;
    } else {
      EXPECT_EQ(FieldValues(text, "Message"), Strings{c.message}) << c.word;
    }
  }
  // set writes "Reboot Required" false in its failure answers.
  std::uint32_t status = 99;
  EXPECT_EQ(FieldValues(Run(&Self::CmdSetCommon, {"Adapter_0_11_0"}, &status), "Reboot Required"), Strings{"false"});
  kit::SetNoHostForTesting(true);
  const std::string text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  kit::SetNoHostForTesting(false);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Host Not Found"});
}

TEST_F(DefCfgCommandTest, SetWritesEachFunctionInOrderWithItsOwnValues) {
  auto& a = Board(5, 7, {{3}, {1}, {0}, {2}});
  a.ports[0]->infoResult = 1;  // the matched port is the second: its functions and the later ones
  std::uint32_t status = 99;
  Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "0", "--fcoe", "Enabled"}, &status);
  ASSERT_EQ(status, kCmdSuccess);
  Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "2", "--iscsi", "Enabled"}, &status);
  ASSERT_EQ(status, kCmdSuccess);
  EXPECT_EQ(ReadFile(Host("/tmp/DefaultCfg_Adapter_0_7_0")),
            "Port_0_Fcoe=Enabled\nPort_0_Iscsi=Disabled\nPort_1_Fcoe=Disabled\nPort_1_Iscsi=Disabled\n"
            "Port_2_Fcoe=Disabled\nPort_2_Iscsi=Enabled\n");
  At(a, 2, 0).setResResult = objects::kDvRebootRequired;
  std::string text = Run(&Self::CmdSetCommon, {"adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});
  ASSERT_EQ(resWrites_.size(), 3u);
  EXPECT_EQ(resWrites_[0].first, 0u);
  EXPECT_EQ(resWrites_[0].second.enabled_protocols, kResCfgFcoe);
  EXPECT_EQ(resWrites_[0].second.flags, 0x20u);
  EXPECT_EQ(resWrites_[1].first, 1u);
  EXPECT_EQ(resWrites_[1].second.enabled_protocols, 0u);
  EXPECT_EQ(resWrites_[2].first, 2u);
  EXPECT_EQ(resWrites_[2].second.enabled_protocols, kResCfgIscsi);
  EXPECT_EQ(resWrites_[2].second.flags, 0x08u);
  EXPECT_FALSE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_7_0")));
  text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdFileError);
}

TEST_F(DefCfgCommandTest, AFailedWriteEndsTheWritesAndKeepsTheFile) {
  auto& a = Board(5, 7, {{0}, {1}, {2}, {3}});
  std::uint32_t status = 99;
  Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "1", "--fcoe", "Enabled"}, &status);
  const std::string staged = ReadFile(Host("/tmp/DefaultCfg_Adapter_0_7_0"));
  At(a, 1, 0).setResResult = 1;
  const std::string text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdCfgUpdateError);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Cfg Update Error"});
  EXPECT_EQ(resWrites_.size(), 2u);  // the first written, the second failed, no more
  EXPECT_EQ(ReadFile(Host("/tmp/DefaultCfg_Adapter_0_7_0")), staged);
}

TEST_F(DefCfgCommandTest, CurrentFamilySetValidatesAndWritesTheRecordOnce) {
  auto& varden = Board(6, 7, {{0}, {1}}, 0x0430);
  varden.info.subsystem_vendor_id = 0x1B9D;
  DefCfgFunction& writer = At(varden, 0, 0);
  writer.currentParts.version = 8;
  writer.currentParts.device_caps = 0x1F;
  writer.currentParts.port[0].port_flags = 0x7;
  writer.currentParts.port[1].port_flags = 0x7;
  writer.setPartsResult = 201;
  std::uint32_t status = 99;
  Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "1", "--roce", "Enabled"}, &status);
  ASSERT_EQ(status, kCmdSuccess);
  std::string text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});
  EXPECT_EQ(FieldValues(text, "Roce"), (Strings{"Disabled", "Enabled"}));
  ASSERT_EQ(writer.partWrites.size(), 1u);
  // A Varden board's FCoE and iSCSI defaults never reach it: the check clears them.
  EXPECT_EQ(writer.partWrites[0].port[0].port_flags, 0x1u);
  EXPECT_EQ(writer.partWrites[0].port[1].port_flags, 0x9u);

  // A record that breaks a partition rule: the check's status with the fallback text, the file
  // kept; a write the library refuses: 20.
  auto& current = Board(6, 8, {{0}, {1}});
  DefCfgFunction& checked = At(current, 0, 0);
  checked.currentParts.func[0].min_bw = 30;
  checked.currentParts.func[0].max_bw = 100;
  Run(&Self::CmdSetFileCommon, {"Adapter_0_8_0", "0"}, &status);
  text = Run(&Self::CmdSetCommon, {"Adapter_0_8_0"}, &status);
  EXPECT_EQ(status, kCmdBandwidthError);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Unknown"});
  EXPECT_TRUE(checked.partWrites.empty());
  checked.currentParts.func[0].min_bw = 0;
  checked.setPartsResult = 5;
  text = Run(&Self::CmdSetCommon, {"Adapter_0_8_0"}, &status);
  EXPECT_EQ(status, kCmdCfgUpdateError);
  EXPECT_TRUE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_8_0")));
  checked.setPartsResult = 0;
  text = Run(&Self::CmdSetCommon, {"Adapter_0_8_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});  // also when the write needs none
  EXPECT_FALSE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_8_0")));
}

TEST_F(DefCfgCommandTest, APartitionedAdapterTakesNoDefaultConfiguration) {
  auto& a = Board(6, 7, {{0}, {1}});
  At(a, 0, 0).currentParts.mode_flags = 1;
  std::uint32_t status = 99;
  std::string text = Run(&Self::CmdSetFileCommon, {"Adapter_0_7_0", "0", "--fcoe", "Enabled"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Unsupported Mode"});
  EXPECT_FALSE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_7_0")));  // no file is created
  // set answers the same and removes what was staged for the adapter.
  std::ofstream(Host("/tmp/DefaultCfg_Adapter_0_7_0")) << "NPar_Nuxx_Port_0_def_mode_proto_Fcoe=Enabled\n";
  ASSERT_TRUE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_7_0")));
  text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Multi-Function"});
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"false"});
  EXPECT_FALSE(FileExists(Host("/tmp/DefaultCfg_Adapter_0_7_0")));
  EXPECT_TRUE(At(a, 0, 0).partWrites.empty());
}

}  // namespace
}  // namespace skelder::cli
