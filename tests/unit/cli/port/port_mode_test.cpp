// The port mode over a device tree in memory: the help listing and the sub-modes, the list's
// identifiers and order, the resolvers' statuses and variants, and the media predicates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/port/physical_port_cmds_processor.h"
#include "console_capture.h"
#include "fake_port_tree.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;
using testing::FakeAdapter;
using testing::FakePort;

class PortModeTest : public testing::FakeHostTest {
 protected:
  std::string List(std::vector<std::string> args, std::uint32_t output, std::uint32_t* status) {
    ConsoleCapture console;
    *status = PhysicalPortCmdsProcessor::CmdListCommon(mode_, args, output);
    return console.Take();
  }
  std::string ListText() {
    std::uint32_t status = 99;
    const std::string text = List({}, kOutputText, &status);
    EXPECT_EQ(status, kCmdSuccess);
    return text;
  }
  // The identifiers of a text list, joined by blanks.
  std::string Identifiers() {
    const std::string text = ListText();
    std::string ids;
    for (std::size_t at = text.find("Ports: "); at != std::string::npos; at = text.find("Ports: ", at + 1)) {
      ids += (ids.empty() ? "" : " ") + text.substr(at + 7, text.find('\n', at) - at - 7);
    }
    return ids;
  }

  // A two-port adapter of `kind` at bus 4: port 0 holds functions 0, 2, 4, 6; port 1 holds 1,
  // 3, 5, 7.
  FakeAdapter& Partitioned(std::uint32_t kind, std::uint32_t domain = 0) {
    FakeAdapter& a = host_.Add(kind, 2);
    for (std::uint32_t p = 0; p < 2; ++p) {
      FakePort& port = a.Port(domain, 4);
      for (std::uint32_t f = p; f < 8; f += 2) port.Nic(f);
    }
    return a;
  }

  PhysicalPortCmdsProcessor mode_{nullptr, "port", "-t", "", 0, 0};
};

TEST_F(PortModeTest, HelpListsTheRowsAndTheTenSubModesInOrder) {
  ConsoleCapture console;
  std::vector<std::string> none;
  EXPECT_EQ(mode_.PrintHelp(none), kCmdSuccess);
  const std::string text = console.Take();
  EXPECT_EQ(text.rfind("\r\nFollowing is the list of available commands in the Port command mode.\r\n", 0), 0u);
  std::string names;
  for (CmdProcessor* node : *mode_.GetCommands()) names += "[" + node->GetName() + " " + node->GetOption() + "]";
  EXPECT_EQ(names,
            "[list ][help ][listcli ][info -s][zotbootcfg -b][fcoebootcfg -b][fcoebootcfgnuxx -b]"
            "[iscsibootcfg -b][iscsibootcfgnuxx -b][diag -d][dcbx -s][linkSettings -s][dmi -s]");
  EXPECT_NE(text.find("iscsibootcfgnuxx: Use this command to get/set Kolvan ports iSCSI Boot cfg info for Nuxx"),
            std::string::npos);
  EXPECT_NE(text.find("dmi         : Use this command to get SFP DMI information on Kolvan ports\r\n"),
            std::string::npos);
  EXPECT_EQ(mode_.GetCommands()->size(), 13u);
  EXPECT_EQ(mode_.PrintUsage(2), kCmdSuccess);
  EXPECT_EQ(console.Take(), "Usage: list\r\n");
  EXPECT_EQ(mode_.PrintUsage(0), kCmdProcessorNamed);
  EXPECT_EQ(console.Take(), "");
}

TEST_F(PortModeTest, ListInHostAdapterAndPortOrder) {
  host_.Add(2, 1).Port(0, 1).Nic(0);         // legacy gigabit: never listed
  Partitioned(5);                            // Port_0_4_0_0, Port_0_4_0_1
  FakeAdapter& current = host_.Add(6, 2);    // domain 3, bus 0x81
  current.Port(3, 0x81).Nic(0);
  FakePort& storageFirst = current.Port(3, 0x81);
  storageFirst.Storage(1).iscsi = std::make_unique<testing::FakeIscsi>();  // iSCSI only
  storageFirst.Nic(3);
  storageFirst.Nic(5);
  current.Port(3, 0x81).Storage(7);          // a port without NIC function
  FakeAdapter& gigabit = host_.Add(4, 4);
  gigabit.Port(0, 9, 1).Nic(6);              // 6 % 4 = 2 is no function of the port
  EXPECT_EQ(Identifiers(), "Port_0_4_0_0 Port_0_4_0_1 Port_3_129_0_0 Port_3_129_0_3 Port_0_9_1_6");
}

TEST_F(PortModeTest, ListedIdentifiersResolveBackToTheirPort) {
  FakeAdapter& a = host_.Add(6, 2);
  a.Port(0, 4).Nic(0);
  FakePort& second = a.Port(0, 4);
  second.Storage(1);
  second.Nic(3);
  FakeAdapter& zero = host_.Add(5, 0);  // details unreadable: no port count
  zero.Port(1, 7).Nic(2);
  zero.Port(1, 7).Nic(5);
  const std::string ids = Identifiers();
  EXPECT_EQ(ids, "Port_0_4_0_0 Port_0_4_0_3 Port_1_7_0_2 Port_1_7_0_5");
  std::size_t start = 0;
  std::uint16_t expectedPort[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = ids.find(' ', start);
    const std::string id = ids.substr(start, end - start);
    start = end + 1;
    std::uint8_t count = 0, number = 99;
    objects::DvObjPtr adapter, port;
    objects::DvPhyAdapterInfo adapterInfo;
    objects::DvPhyPortInfo portInfo;
    ASSERT_EQ(PhysicalPortCmdsProcessor::GetPhyPortFromPortString({id}, count, number, adapter, adapterInfo, port,
                                                                   portInfo),
              kCmdSuccess)
        << id;
    EXPECT_EQ(portInfo.port_number, expectedPort[i]) << id;
    EXPECT_EQ(count, 2) << id;
    if (i >= 2) {
      EXPECT_EQ(number, 0) << id;  // no port count: no division
    }
  }
}

TEST_F(PortModeTest, PartitionedPortsListTheirFirstFunction) {
  Partitioned(6);
  EXPECT_EQ(Identifiers(), "Port_0_4_0_0 Port_0_4_0_1");
}

TEST_F(PortModeTest, ListFailuresPassOverObjects) {
  FakeAdapter& unreadable = host_.Add(5, 2);
  unreadable.infoResult = 1;
  unreadable.Port(0, 1).Nic(0);
  FakeAdapter& a = host_.Add(5, 2);
  a.Port(0, 2).infoResult = 1;
  a.ports.back()->Nic(0);
  FakePort& p = a.Port(0, 2);
  p.Nic(1).infoResult = 1;  // function information unreadable
  p.Nic(3);
  p.Nic(5);
  p.failingFunctions = {2};
  EXPECT_EQ(Identifiers(), "Port_0_2_0_3");
}

TEST_F(PortModeTest, ListAnswersWholeDocumentsAndNothingOnHelpOrWithoutHost) {
  std::uint32_t status = 99;
  EXPECT_EQ(List({}, kOutputText, &status), std::string(52, '*') + "\n" + std::string(52, '*') + "\n");
  const std::string xml = List({"extra"}, kOutputXml, &status);
  EXPECT_NE(xml.find("<list type=\"structure\">"), std::string::npos);
  EXPECT_EQ(xml.find("PortList"), std::string::npos);
  Partitioned(5);
  for (const char* word : {"help", "-H", "/?", "/HELP"}) {
    EXPECT_EQ(List({word}, kOutputXml, &status), "") << word;
    EXPECT_EQ(status, kCmdHelpRequested);
  }
  kit::SetNoHostForTesting(true);
  EXPECT_EQ(List({}, kOutputXml, &status), "");
  EXPECT_EQ(status, kCmdHostNotFound);
  kit::SetNoHostForTesting(false);
}

struct ResolveCase {
  std::vector<std::string> args;
  std::uint32_t status;
  std::uint16_t port = 0;
  std::uint8_t number = 0;
};

TEST_F(PortModeTest, ResolverStatuses) {
  Partitioned(5);
  FakeAdapter& current = host_.Add(6, 2);
  current.Port(2, 0x40).Nic(0);
  current.ports.back()->Storage(2);  // no NIC device
  const ResolveCase cases[] = {
      {{"Port_0_4_0_1"}, kCmdSuccess, 1, 1},
      {{"port_0_4_0_4"}, kCmdSuccess, 0, 0},      // a later partition of port 0
      {{"PORT_0_4_0_7"}, kCmdSuccess, 1, 1},
      {{"Port_0_4_0_1_9"}, kCmdSuccess, 1, 1},    // a fifth number is ignored
      {{"Port_0_4_0_1abc", "x"}, kCmdSuccess, 1, 1},
      {{"Port_2_64_0_0"}, kCmdSuccess, 0, 0},
      {{"Port_2_64_0_2"}, kCmdAdapterNotFound},   // a function without NIC device
      {{"Port_0_4_0"}, kCmdAdapterNotFound},      // three numbers
      {{"Port"}, kCmdAdapterNotFound},
      {{"Port_0_4_0_8"}, kCmdAdapterNotFound},
      {{"Port_0_4_0_4294967297"}, kCmdAdapterNotFound},  // beyond 32 bits: matches nothing
      {{"Port_0_4_0_-1"}, kCmdAdapterNotFound},
      {{}, kCmdInvalidParam},
      {{""}, kCmdInvalidParam},
      {{"Adapter_0_4_0"}, kCmdInvalidParam},
      {{"_0_4_0_1"}, kCmdInvalidParam},
      {{"Port-0-4-0-1"}, kCmdInvalidParam},
      {{"Port.0.4.0.1"}, kCmdInvalidParam},
      {{"Port 0 4 0 1"}, kCmdInvalidParam},
      {{"help"}, kCmdHelpRequested},
      {{"?"}, kCmdHelpRequested},
      {{"-H"}, kCmdHelpRequested},
  };
  for (const ResolveCase& c : cases) {
    std::uint8_t count = 77, number = 77;
    objects::DvObjPtr adapter, port;
    objects::DvPhyAdapterInfo adapterInfo;
    objects::DvPhyPortInfo portInfo;
    const std::uint32_t s = PhysicalPortCmdsProcessor::GetPhyPortFromPortString(c.args, count, number, adapter,
                                                                                adapterInfo, port, portInfo);
    EXPECT_EQ(s, c.status) << ::testing::PrintToString(c.args);
    if (s == kCmdSuccess) {
      EXPECT_EQ(portInfo.port_number, c.port) << ::testing::PrintToString(c.args);
      EXPECT_EQ(number, c.number) << ::testing::PrintToString(c.args);
      EXPECT_NE(port.As<objects::DvPhysicalPort>(), nullptr);
      EXPECT_NE(adapter.As<objects::DvPhysicalAdapter>(), nullptr);
    } else {
      EXPECT_EQ(number, 77);
      if (s != kCmdAdapterNotFound) {
        EXPECT_EQ(count, 77);
      }
    }
  }
}

TEST_F(PortModeTest, ResolverVariantsAcceptTheirKinds) {
  host_.Add(2, 1).Port(0, 1).Nic(0);
  host_.Add(4, 1).Port(0, 2).Nic(0);
  host_.Add(5, 1).Port(0, 3).Nic(0);
  host_.Add(6, 1).Port(0, 5).Nic(0);
  using Resolver = decltype(&PhysicalPortCmdsProcessor::GetPhyPortFromPortString);
  struct Case {
    Resolver resolve;
    const char* name;
    const char* found;  // the buses that resolve
  } cases[] = {
      {&PhysicalPortCmdsProcessor::GetPhyPortFromPortString, "all", "235"},
      {&PhysicalPortCmdsProcessor::GetHoxxPhyPortFromPortString, "Hoxx", "23"},
      {&PhysicalPortCmdsProcessor::GetNuxxPhyPortFromPortString, "Nuxx", "5"},
  };
  for (const Case& c : cases) {
    std::string found;
    for (const char* bus : {"1", "2", "3", "5"}) {
      std::uint8_t count = 0, number = 0;
      objects::DvObjPtr adapter, port;
      objects::DvPhyAdapterInfo adapterInfo;
      objects::DvPhyPortInfo portInfo;
      const std::uint32_t s = c.resolve({std::string("Port_0_") + bus + "_0_0"}, count, number, adapter, adapterInfo,
                                        port, portInfo);
      if (s == kCmdSuccess) {
        found += bus;
      } else {
        EXPECT_EQ(s, kCmdAdapterNotFound) << c.name << " " << bus;
      }
    }
    EXPECT_EQ(found, c.found) << c.name;
  }
}

TEST_F(PortModeTest, ResolversWithoutHost) {
  kit::SetNoHostForTesting(true);
  std::uint8_t count = 0, number = 0;
  objects::DvObjPtr adapter, port;
  objects::DvPhyAdapterInfo adapterInfo;
  objects::DvPhyPortInfo portInfo;
  EXPECT_EQ(PhysicalPortCmdsProcessor::GetNuxxPhyPortFromPortString({"Port_0_0_0_0"}, count, number, adapter,
                                                                     adapterInfo, port, portInfo),
            kCmdHostNotFound);
  EXPECT_EQ(PhysicalPortCmdsProcessor::GetNuxxPhyPortFromPortString({"Adapter_0"}, count, number, adapter,
                                                                     adapterInfo, port, portInfo),
            kCmdInvalidParam);
  kit::SetNoHostForTesting(false);
}

TEST(PortMediaPredicates, Rows) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t hwConfig;
    std::uint32_t extPhy;
    std::uint32_t extPhy2;
    bool sfp;
    bool secondPhy;
  } cases[] = {
      {4, 0, 0x0A00, 0, false, false},
      {4, 1u << 25, 0x0A00, 0, false, false},  // kind 4 does not read the SerDes interface
      {4, 0, 0xFF00, 0, true, false},
      {5, 1u << 25, 0x0000, 0x0000, true, false},
      {5, 0, 0x0900, 0xFF00, true, false},
      {5, 0, 0x0000, 0x0100, false, true},
      {5, 0, 0x00FF, 0x01FF, false, true},     // only bits 8 to 15 are the type
      {6, 0, 0x0F00, 0x0100, true, false},     // a second PHY only on kind 5
      {6, 0, 0x0B00, 0, false, false},
      {6, 2u << 24, 0, 0, true, false},
      {6, 1u << 24, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    objects::DvPhyPortInfo port;
    port.details_word_a = c.extPhy;
    port.details_word_b = c.extPhy2;
    objects::DvFunctionInfo function;
    function.uPlorWord = c.hwConfig;
    ASSERT_EQ(cli::port::ExtPhyConfig(port), c.extPhy);
    EXPECT_EQ(IsSfpMedia(c.kind, port, function), c.sfp) << c.kind << " " << std::hex << c.extPhy;
    EXPECT_EQ(HasSecondExternalPhy(c.kind, port), c.secondPhy) << c.kind << " " << std::hex << c.extPhy2;
  }
}

TEST(PortIdentifierParse, NumbersAndKeyword) {
  const PortIdentifier id = ParsePortIdentifier("Port_1_2_3_4_5");
  EXPECT_EQ(id.keyword, "Port");
  EXPECT_EQ(id.numbers[3], 4u);
  const PortIdentifier partial = ParsePortIdentifier("port_7_x_3_4");
  EXPECT_EQ(partial.numbers[0], 7u);
  EXPECT_EQ(partial.numbers[1], 0xFFFFFFFFu);
  EXPECT_EQ(partial.numbers[2], 0xFFFFFFFFu);
  EXPECT_EQ(ParsePortIdentifier("Port'_1_2_3_4").numbers[0], 0xFFFFFFFFu);
  EXPECT_EQ(ParsePortIdentifier("Portxxxxxxxxxxxxxxx_1").keyword.size(), 15u);
}

}  // namespace
}  // namespace skelder::cli
