// The NIC modes over adapter objects: the device walk's order and kinds, the vmnic-name
// resolver, and the command bodies' answers and statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_list.h"
#include "adapter_port_fixture.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/nic_resolver.h"
#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"
#include "cli/modes/nic/ndis_cmds_processor.h"
#include "cli/modes/nic/ndis_info_cmds_processor.h"
#include "console_capture.h"

namespace skelder::cli {
namespace {

using objects::AdapterRecordList;
using objects::DvObjPtr;
using objects::DvResult;
using testing::AdapterList;
using testing::ConsoleCapture;

// The title is where the vmnic name sits, so a description without parentheses makes a function
// without a name.
VYK_ADAPTER_INFO Named(std::uint32_t nicType, std::uint32_t bus, std::uint32_t function, const char* description) {
  VYK_ADAPTER_INFO r = objects::testing::Function(nicType, bus, 0, function);
  objects::CopyField(r.block.title, description);
  return r;
}

class NicWalkTest : public objects::testing::AdapterPortTest {
 protected:
  // The commands are given a pointer to a member of this fixture, so the destructor must take it
  // back before host_ goes away.
  NicWalkTest() { kit::SetHostForTesting(&host_); }
  ~NicWalkTest() override { kit::SetHostForTesting(nullptr); }
  // The host's pointers are dropped before the base fixture tears down the adapters they point to.
  // One test also calls this between its cases, so it must leave the fixture ready for new
  // adapters and bear being called again at the end.
  void TearDown() override {
    host_.adapters.clear();
    AdapterPortTest::TearDown();
  }
  // Details are stored under the NIC handle, so handles must differ between all adapters of a
  // test: 10, 20, 21 and 30 below.
  void Add(const objects::NicHandleList& handles, const AdapterRecordList& records, const char* id) {
    for (std::uint32_t h : handles) nic_.details[h] = objects::testing::Details(1);
    host_.adapters.push_back(&Adapter(id, handles, records));
  }
  // A legacy adapter (not listed), a 10G adapter of two functions (one without a name) and a
  // current-family adapter whose port is limited to 1 Gbit/s.
  void ThreeAdapters(std::uint32_t currentCapMask = 1) {
    Add({10}, {Named(::kNicLegacyGigabit, 2, 0, "Old (vmnic9)")}, "L");
    Add({20, 21}, {Named(::kNicTenGig, 4, 0, "Ten Gig (vmnic0)"), Named(::kNicTenGig, 4, 1, "Ten Gig")},
        "T");
    VYK_ADAPTER_INFO current = Named(::kNicCurrent, 6, 0, "Current (vmnic5)");
    current.speed_cap_mask = currentCapMask;
    Add({30}, {current}, "C");
  }
  // Returns what the body prints and hands its status out through the pointer. The body receives
  // the mode as an argument, so mode_ serves the bodies of the information and parameter classes
  // too.
  std::string Run(kit::CommandBody body, std::vector<std::string> args, std::uint32_t output, std::uint32_t* status) {
    ConsoleCapture console;
    kit::CommandMode& mode = *mode_;
    *status = body(mode, args, output);
    return console.Take();
  }

  AdapterList host_;
  std::unique_ptr<NdisCmdsProcessor> mode_ = std::make_unique<NdisCmdsProcessor>(nullptr, "nic", "-t", "", 0, 0);
};

TEST_F(NicWalkTest, ListShowsTheManagedKindsInPortAndFunctionOrder) {
  ThreeAdapters();
  std::uint32_t status = 99;
  const std::string text = Run(&NdisCmdsProcessor::CmdListCommon, {}, kOutputText, &status);
  EXPECT_EQ(status, kCmdSuccess);
  std::string names;
  // Collects the text from six characters after each match, the length of "Name: ", up to the
  // line's end. The brackets keep an empty name visible: the second function of the 10G adapter
  // gives "[]".
  for (std::size_t at = text.find("Name: "); at != std::string::npos; at = text.find("Name: ", at + 1)) {
    names.append("[").append(text, at + 6, text.find('\n', at) - at - 6).append("]");
  }
  EXPECT_EQ(names, "[vmnic0][][vmnic5]");
  EXPECT_NE(text.find("PCI Device: 0000:04:00.1\n"), std::string::npos);
  EXPECT_NE(text.find("Speed: 25000\n"), std::string::npos);
  EXPECT_EQ(text.find("vmnic9"), std::string::npos);
}

TEST_F(NicWalkTest, ListOfAHelpWordWritesNothing) {
  ThreeAdapters();
  std::uint32_t status = 0;
  EXPECT_EQ(Run(&NdisCmdsProcessor::CmdListCommon, {"HELP", "x"}, kOutputXml, &status), "");
  EXPECT_EQ(status, kCmdHelpRequested);
}

// vmnic9 exists, but on the legacy adapter, which the walk leaves out. An empty word must not
// match the function without a name, a trailing space is not trimmed, and words after the first
// are ignored.
TEST_F(NicWalkTest, ResolverMatchesTheNameWithoutCaseAndNothingElse) {
  ThreeAdapters();
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    const char* adapter;
  } cases[] = {
      {{"VMNIC0"}, kCmdSuccess, "T"}, {{"vmnic5", "x"}, kCmdSuccess, "C"}, {{"vmnic9"}, kCmdAdapterNotFound, ""},
      {{""}, kCmdAdapterNotFound, ""}, {{}, kCmdAdapterNotFound, ""},        {{"/?"}, kCmdHelpRequested, ""},
      {{"vmnic0 "}, kCmdAdapterNotFound, ""},
  };
  for (const Case& c : cases) {
    NicFunction found;
    EXPECT_EQ(GetNdisDeviceFromVmnicName(c.args, found), c.status) << ::testing::PrintToString(c.args);
    if (c.status == kCmdSuccess) {
      ASSERT_NE(found.nic, nullptr);
      EXPECT_STREQ(found.step.adapter->GetId(), c.adapter);
    } else {
      EXPECT_EQ(found.nic, nullptr);
    }
  }
}

TEST_F(NicWalkTest, InfoOfAFunctionAndOfNone) {
  ThreeAdapters();
  std::uint32_t status = 99;
  std::string text = Run(&NdisInfoCmdsProcessor::CmdGetCommon, {"vmnic0"}, kOutputText, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(text.find("Message: Success\nNICInfo: NICInfoList:\nMAC Address: "), std::string::npos) << text;
  EXPECT_NE(text.find("Flow Control: Rx/Tx\n"), std::string::npos);
  // Without a name the body still prints its frame, with the message for the resolver's not-found
  // status and no field list.
  text = Run(&NdisInfoCmdsProcessor::CmdGetCommon, {}, kOutputText, &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_EQ(text,
            "****************************************************\nNicInformation:\n"
            "Message: Failed, vmnic not found\nNICInfo: ****************************************************\n");
  // A help word gives the help status, but the frame is printed with "Failed, Unknown", unlike the
  // list, which prints nothing.
  text = Run(&NdisInfoCmdsProcessor::CmdGetCommon, {"help"}, kOutputText, &status);
  EXPECT_EQ(status, kCmdHelpRequested);
  EXPECT_NE(text.find("Message: Failed, Unknown\n"), std::string::npos);
}

// The rows show the order of the checks. The name is resolved first, so vmnic7 is not found even
// for a set. Then a port with capability mask 1 is refused as unsupported for get and set alike,
// and with mask 0x3 a set is refused as read-only.
TEST_F(NicWalkTest, CurrentFamilyParametersAreRefused) {
  struct Case {
    std::uint32_t capMask;
    kit::CommandBody body;
    std::vector<std::string> args;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {1, &NdisAdvParamsCmdsProcessor::CmdGetCommon, {"vmnic5"}, kCmdFeatureNotSupported,
       "Failed, Feature Not Supported on this port"},
      {1, &NdisAdvParamsCmdsProcessor::CmdSetCommon, {"vmnic5", "a", "b"}, kCmdFeatureNotSupported,
       "Failed, Feature Not Supported on this port"},
      {0x3, &NdisAdvParamsCmdsProcessor::CmdSetCommon, {"vmnic5", "a", "b"}, kCmdNotSupported,
       "Failed, Read-Only Parameter"},
      {0x3, &NdisAdvParamsCmdsProcessor::CmdSetCommon, {"vmnic7"}, kCmdAdapterNotFound, "Failed, vmnic not found"},
  };
  for (const Case& c : cases) {
    // Drops the previous case's adapters, or vmnic5 would still be there with the old capability
    // mask.
    TearDown();
    ThreeAdapters(c.capMask);
    std::uint32_t status = 0;
    const std::string text = Run(c.body, c.args, kOutputText, &status);
    EXPECT_EQ(status, c.status);
    // The reboot line belongs to the answer of a set alone, so the expected text depends on the
    // body.
    const bool isSet = c.body == &NdisAdvParamsCmdsProcessor::CmdSetCommon;
    EXPECT_EQ(text, std::string("****************************************************\nAdvancedParams:\nMessage: ") +
                        c.message + "\n" + (isSet ? "Reboot Required: false\n" : "") +
                        "AdvParams: ****************************************************\n");
  }
}

}  // namespace
}  // namespace skelder::cli
