// The adapter modes over adapter objects: identifier reading, the resolver's walk and statuses,
// the list, the update's answers without a tool run, and the VPD answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_list.h"
#include "adapter_port_fixture.h"
#include "cli/cmd_status.h"
#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/adapter/adapter_info_cmds_processor.h"
#include "cli/modes/adapter/adapter_vpd_cmds_processor.h"
#include "cli/modes/kit/device_walk.h"
#include "console_capture.h"
#include "fwtool/front_end.h"
#include "objects/function/function_entries.h"

namespace skelder::cli {
namespace {

using objects::AdapterRecordList;
using objects::DvObjPtr;
using objects::DvResult;
using testing::AdapterList;
using testing::ConsoleCapture;

constexpr const char* kStars = "****************************************************\n";

// A port that hands out no function.
class PortWithoutFunctions : public objects::DvPhysicalPort {
 public:
  // The port itself can be read but leads to no function, which is how the update test reaches
  // kCmdFunctionNotFound.
  std::uint32_t GetFunctionCount() override { return 0; }
};

// An adapter whose first port stands in for one that cannot be read (no implementation) or that
// has no functions, and whose VPD answer is set by the test.
class StandInAdapter : public objects::DvPhysicalAdapter {
 public:
  // The choice concerns port 0 only. Port 1 and up come from the base class, so a two-port adapter
  // with kUnreadable still has a port that can name it.
  enum class FirstPort : std::uint8_t { kOwn, kUnreadable, kWithoutFunctions };
  FirstPort first = FirstPort::kOwn;
  // Success with an empty map is the starting state: an adapter that has VPD but no keyword in it.
  DvResult vpdResult = objects::kDvOk;
  objects::DvVPDMap vpd;
  // Firmware versions fail until a test sets kDvOk, so the first info answer lists only the
  // version taken from the VPD.
  DvResult fwResult = objects::kDvFailed;
  objects::DvFwVersionMap fw;

  using objects::DvPhysicalAdapter::GetPhyPort;
  // Consulted at every call, so a test can set the choice on the reference that Add returns, after
  // the refresh has already run with the adapter's own ports.
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) override {
    if (index == 0 && first == FirstPort::kUnreadable) {
      // The call succeeds even here; that the port has no implementation shows only when the
      // caller uses it. The port is a member, so it lives as long as its adapter.
      port = &unreadable_;
      return 0;
    }
    if (index == 0 && first == FirstPort::kWithoutFunctions) {
      port = &withoutFunctions_;
      return 0;
    }
    return objects::DvPhysicalAdapter::GetPhyPort(index, port);
  }
  DvResult GetFwVersion(objects::DvFwVersionMap& versions) override {
    // On failure the caller's map stays as it was.
    if (fwResult == objects::kDvOk) versions = fw;
    return fwResult;
  }
  // Inserts into the caller's table and does not clear it, so a key already there keeps its old
  // value, and the count is that of this adapter's entries, not of the table. On failure neither
  // table nor count is written.
  DvResult GetVPDCnt(objects::DvVPDMap& table, std::uint32_t* count) override {
    if (vpdResult != objects::kDvOk) return vpdResult;
    for (const auto& entry : vpd) table.insert(entry);
    *count = static_cast<std::uint32_t>(vpd.size());
    return 0;
  }

 private:
  objects::DvPhysicalPort unreadable_{objects::WithoutImplementation{}};
  PortWithoutFunctions withoutFunctions_;
};

class AdapterModeTest : public objects::testing::AdapterPortTest {
 protected:
  AdapterModeTest() { kit::SetHostForTesting(&host_); }
  // Clears the no-host switch as well, because several tests turn it on as their last step and
  // leave it on.
  ~AdapterModeTest() override {
    kit::SetHostForTesting(nullptr);
    kit::SetNoHostForTesting(false);
  }
  void TearDown() override {
    host_.adapters.clear();
    standIns_.clear();
    AdapterPortTest::TearDown();
  }
  // Builds a refreshed adapter with one function per handle and appends it to the host. The
  // returned reference stays valid through later calls, since growing standIns_ moves the owning
  // pointers and not the adapters. The checks are EXPECT because the ASSERT macros need a function
  // that returns void.
  StandInAdapter& Add(const objects::NicHandleList& handles, const AdapterRecordList& records, const char* id,
                      std::uint32_t maxPorts = 1) {
    // Details are stored for each handle before the adapter is given its handles and refreshed, so
    // they are in place when those steps ask for them.
    for (std::uint32_t h : handles) nic_.details[h] = objects::testing::Details(maxPorts);
    standIns_.push_back(std::make_unique<StandInAdapter>());
    StandInAdapter& a = *standIns_.back();
    EXPECT_EQ(a.SetIdAndHandles(id, handles, records), objects::kDvOk);
    EXPECT_EQ(a.refresh(objects::kDvRefreshAll), objects::kDvOk);
    // The order of the calls to Add is the order of the host's list, and so of the adapters in the
    // list command's answer.
    host_.adapters.push_back(&a);
    return a;
  }
  // A legacy adapter at bus 59 device 1 (never managed), a two-port 10G adapter at 0/59/0 and a
  // current-family adapter at 0/94/0.
  void ThreeAdapters() {
    // The order matters to the tests: "T" has to stay second, because they reach it as
    // standIns_[1].
    Add({10}, {objects::testing::Function(::kNicLegacyGigabit, 59, 1, 0)}, "L");
    Add({20, 21},
        {objects::testing::Function(::kNicTenGig, 59, 0, 0), objects::testing::Function(::kNicTenGig, 59, 0, 1)}, "T",
        2);
    Add({30}, {objects::testing::Function(::kNicCurrent, 94, 0, 0)}, "C");
  }
  // Starts the capture before the command runs and returns what it wrote. Callers set the status
  // to a value such as 99 beforehand, so a command that wrongly gave no answer would not pass for
  // kCmdSuccess.
  std::string Run(kit::CommandMode& mode, kit::CommandBody body, std::vector<std::string> args, std::uint32_t output,
                  std::uint32_t* status) {
    ConsoleCapture console;
    *status = body(mode, args, output);
    return console.Take();
  }

  AdapterList host_;
  std::vector<std::unique_ptr<StandInAdapter>> standIns_;
  AdapterCmdsProcessor adapterMode_{nullptr, "adapter", "-t", "", 0, 0};
  AdapterVPDCmdsProcessor vpdMode_{nullptr, "vpd", "-s", "", 0, 0};
  AdapterInfoCmdsProcessor infoMode_{nullptr, "info", "-s", "", 0, 0};
};

// Numbers are taken from left to right and reading ends at the first one that fails; that number
// and those after it stay ~0u. In "Adapter_0_59x_7" the 59 counts, but "x" stands where the next
// "_" should be, so the device is unset. 4294967295 still fits and reading goes on, while
// 4294967296 is one too many and ends it at the domain.
TEST(AdapterIdentifierTest, NumbersAreReadWithinTheirRange) {
  struct Case {
    const char* text;
    // Tells only whether the word is "Adapter" in any letter case; it stays true when some or all
    // of the numbers are missing.
    bool adapter;
    std::uint32_t domain, bus, device;
  } cases[] = {
      {"Adapter_0_59_0", true, 0, 59, 0},
      {"aDaPtEr_1_2_3_4_5", true, 1, 2, 3},
      {"Adapter_0_59", true, 0, 59, ~0u},
      {"Adapter", true, ~0u, ~0u, ~0u},
      {"Adapter_4294967295_1_2", true, ~0u, 1, 2},
      {"Adapter_4294967296_59_0", true, ~0u, ~0u, ~0u},
      {"Adapter_0_4294967355_0", true, 0, ~0u, ~0u},
      {"Adapter_0_59x_7", true, 0, 59, ~0u},
      {"Adapter_-1_59_0", true, ~0u, ~0u, ~0u},
      {"Adapter'0_59_0", true, ~0u, ~0u, ~0u},
      {"Adapter_0__59", true, 0, ~0u, ~0u},
      {"Port_0_59_0_1", false, ~0u, ~0u, ~0u},
      {"", false, ~0u, ~0u, ~0u},
      {"Adapters_0_59_0", false, ~0u, ~0u, ~0u},
      {"AdapterAdapterAdapter_0_59_0", false, ~0u, ~0u, ~0u},
  };
  for (const Case& c : cases) {
    AdapterLocation at;
    EXPECT_EQ(ParseAdapterIdentifier(c.text, at), c.adapter) << c.text;
    EXPECT_EQ(at.domain, c.domain) << c.text;
    EXPECT_EQ(at.bus, c.bus) << c.text;
    EXPECT_EQ(at.device, c.device) << c.text;
  }
}

// The device number is the largest 32-bit value, which a signed conversion would print as -1.
TEST(AdapterIdentifierTest, NamesComeFromTheMatchedNumbers) {
  objects::DvPhyPortInfo port;
  port.domain_number = 1;
  port.bus_number = 59;
  port.device_number = 4294967295u;
  EXPECT_EQ(AdapterIdentifier(port), "Adapter_1_59_4294967295");
}

// A help word wins over an identifier that follows it, and a wrong word is kCmdInvalidParam. A
// right word with missing or overflowing numbers is kCmdAdapterNotFound, because the unset ~0u
// matches no port. Extra numbers and extra arguments do not matter: "adapter_0_59_0_3" finds the
// same adapter as "Adapter_0_59_0".
TEST_F(AdapterModeTest, ResolverFindsTheFirstPortAtTheLocation) {
  ThreeAdapters();
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    const char* adapter;
  } cases[] = {
      {{"Adapter_0_59_0"}, kCmdSuccess, "T"},
      {{"adapter_0_59_0_3", "x"}, kCmdSuccess, "T"},
      {{"ADAPTER_0_94_0"}, kCmdSuccess, "C"},
      {{"Adapter_0_59_1"}, kCmdAdapterNotFound, ""},
      {{"Adapter_0_59"}, kCmdAdapterNotFound, ""},
      {{"Adapter"}, kCmdAdapterNotFound, ""},
      {{"Adapter_4294967296_59_0"}, kCmdAdapterNotFound, ""},
      {{"Port_0_59_0_1"}, kCmdInvalidParam, ""},
      {{"AdapterAdapterAdapter_0_59_0"}, kCmdInvalidParam, ""},
      {{}, kCmdInvalidParam, ""},
      {{"help", "Adapter_0_59_0"}, kCmdHelpRequested, ""},
      {{"-H"}, kCmdHelpRequested, ""},
      {{"/?"}, kCmdHelpRequested, ""},
  };
  for (const Case& c : cases) {
    AdapterPort found;
    const std::vector<std::string> before = c.args;
    EXPECT_EQ(AdapterCmdsProcessor::GetPhyPortFromAdapterString(c.args, found), c.status)
        << ::testing::PrintToString(c.args);
    EXPECT_EQ(c.args, before);
    // Only a successful search has an adapter to look at.
    if (c.status != kCmdSuccess) continue;
    ASSERT_NE(found.step.adapter, nullptr);
    EXPECT_STREQ(found.step.adapter->GetId(), c.adapter);
    EXPECT_EQ(found.step.portIndex, 0u);
    EXPECT_EQ(found.portCount, std::string(c.adapter) == "T" ? 2 : 1);
  }
}

// The name comes from the first port that can be read. For "U" that is port 1, and since the name
// holds no function number the adapter is still Adapter_0_7_0.
TEST_F(AdapterModeTest, ListAndResolverAgreeAndAnUnreadablePortIsPassedOver) {
  ThreeAdapters();
  Add({40, 41},
      {objects::testing::Function(::kNicTenGig, 7, 0, 0), objects::testing::Function(::kNicTenGig, 7, 0, 1)}, "U", 2)
      .first = StandInAdapter::FirstPort::kUnreadable;
  std::uint32_t status = 99;
  // Drops what was logged while the adapters were being built, so the log compared below holds the
  // list's own reads.
  nic_.asked.clear();
  const std::string text = Run(adapterMode_, &AdapterCmdsProcessor::CmdListCommon, {"x"}, kOutputText, &status);
  EXPECT_EQ(status, kCmdSuccess);
  // Only the port that names an adapter is read: port 1 of "T" is not, port 1 of "U" is.
  EXPECT_EQ(nic_.asked, "link 20 v4 link 30 v4 link 41 v4 ");
  // The adapters come in the order in which they were added, so bus 7 stands after bus 94.
  EXPECT_EQ(text, std::string(kStars) +
                      "AdapterList:\nAdapters: Adapter_0_59_0\nAdapterList:\nAdapters: Adapter_0_94_0\n"
                      "AdapterList:\nAdapters: Adapter_0_7_0\n" +
                      kStars);
  // Every name the list printed has to lead the resolver to an adapter.
  for (const char* id : {"Adapter_0_59_0", "Adapter_0_94_0", "Adapter_0_7_0"}) {
    AdapterPort found;
    EXPECT_EQ(AdapterCmdsProcessor::GetPhyPortFromAdapterString({id}, found), kCmdSuccess) << id;
  }
  AdapterPort found;
  ASSERT_EQ(AdapterCmdsProcessor::GetPhyPortFromAdapterString({"Adapter_0_7_0"}, found), kCmdSuccess);
  EXPECT_STREQ(found.step.adapter->GetId(), "U");
  // The resolver has to pass over the unreadable port 0 just as the list did.
  EXPECT_EQ(found.step.portIndex, 1u);
}

// Unlike the update, VPD and info commands, the list prints no failure message: the status alone
// tells what happened, in XML too.
TEST_F(AdapterModeTest, ListOfNoHostAndOfAHelpWordWritesNothing) {
  ThreeAdapters();
  std::uint32_t status = 0;
  EXPECT_EQ(Run(adapterMode_, &AdapterCmdsProcessor::CmdListCommon, {"?"}, kOutputXml, &status), "");
  EXPECT_EQ(status, kCmdHelpRequested);
  kit::SetNoHostForTesting(true);
  EXPECT_EQ(Run(adapterMode_, &AdapterCmdsProcessor::CmdListCommon, {}, kOutputXml, &status), "");
  EXPECT_EQ(status, kCmdHostNotFound);
  AdapterPort found;
  EXPECT_EQ(AdapterCmdsProcessor::GetPhyPortFromAdapterString({"Adapter_0_59_0"}, found), kCmdHostNotFound);
  // The help word is answered before the host is looked for, so it gives the same status without a
  // host.
  EXPECT_EQ(AdapterCmdsProcessor::GetPhyPortFromAdapterString({"help"}, found), kCmdHelpRequested);
}

// The rows follow the order of the checks: number of arguments, help word, identifier, adapter,
// file, function. {"Adapter_0_1_0", "x"} names neither an adapter nor an existing file and gets
// the adapter's message, so the adapter is looked up first. One argument is too few even when it
// names an adapter, and a third is ignored.
TEST_F(AdapterModeTest, UpdateAnswersBeforeAnyToolRun) {
  ThreeAdapters();
  // Port 0 of this adapter gives its location 0/0/0 but no function, so the last row can pass the
  // file check and stop right after it.
  Add({50}, {objects::testing::Function(::kNicCurrent, 0, 0, 0)}, "N").first =
      StandInAdapter::FirstPort::kWithoutFunctions;
  // "/" is the host root: it exists, and no function is reached to program it.
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {{}, kCmdParamError, "Failed, Invalid Number of parameters"},
      {{"Adapter_0_0_0"}, kCmdParamError, "Failed, Invalid Number of parameters"},
      {{"help", "x"}, kCmdHelpRequested, "Failed, Unknown"},
      {{"Port_0_0_0_1", "x"}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"Adapter_0_1_0", "x"}, kCmdAdapterNotFound, "Failed, Adapter not found"},
      {{"Adapter_0_0_0", "/no/such/file"}, kCmdFileError, "Failed, Flash File not found"},
      {{"Adapter_0_0_0", "/", "more"}, kCmdFunctionNotFound, "Failed, Function not found"},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Run(adapterMode_, &AdapterCmdsProcessor::CmdUpdateCommon, c.args, kOutputText, &status);
    EXPECT_EQ(status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(text, std::string(kStars) + "FlashUpdate:\nReboot Required: false\nMessage: " + c.message + "\n" + kStars);
  }
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 0;
  const std::string xml =
      Run(adapterMode_, &AdapterCmdsProcessor::CmdUpdateCommon, {"Adapter_0_0_0", "/"}, kOutputXml, &status);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_NE(xml.find("<string>Failed, Host not found</string>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<bool>false</bool>"), std::string::npos) << xml;
}

// The firmware tool in place of the real one: the command it was given and the status it ends
// with.
struct ToolRun {
  // Handed to the update through fwtool::g_uUpgRetCode, as if the tool had ended with it.
  std::uint32_t status = 0;
  // The command after Tcl has split it into words, which shows whether quoting kept each argument
  // whole.
  std::vector<std::string> words;
};
// The tool entries are plain functions with no argument for test data, so Process finds the
// current run through this pointer. It has to be set before an update reaches the tool.
ToolRun* gTool = nullptr;
char gInterpreter;
bool CanUpgrade(const VYK_ADAPTER_INFO*) { return true; }
Tcl_Interp* Interpreter() { return reinterpret_cast<Tcl_Interp*>(&gInterpreter); }
// Splits the command by Tcl's own list rules, as a reader of the command would. Tcl_SplitList puts
// the array and its strings in one block, so the words are copied before the single Tcl_Free. A
// failed ASSERT leaves only this function; the empty word list then fails the comparison in the
// test.
void Process(Tcl_Interp*) {
  int argc = 0;
  const char** argv = nullptr;
  ASSERT_EQ(Tcl_SplitList(nullptr, fwtool::g_szUpgCommand, &argc, &argv), TCL_OK);
  gTool->words.assign(argv, argv + argc);
  Tcl_Free(reinterpret_cast<char*>(argv));
  fwtool::g_uUpgRetCode = gTool->status;
}
// Nothing to release, since the interpreter is a static variable.
void Delete(Tcl_Interp*) {}

// Tool statuses 0 and 95 both count as success and ask for a reboot. Any other status tested is a
// failed update without a reboot: 126 has its own message, while 7 and 167 get the general one.
TEST_F(AdapterModeTest, UpdateWordsTheToolsStatus) {
  ThreeAdapters();
  ToolRun tool;
  gTool = &tool;
  // Only the four upgrade entries are replaced; the two for NVM options stay the real functions.
  objects::testing::StandIn<objects::FirmwareToolEntries> entries{{CanUpgrade, Interpreter, Process, Delete,
                                                                   fwtool::GetNvmCfgOptionByNumber,
                                                                   fwtool::SetNvmCfgOptionByNumber}};
  // A host path, with Tcl's own characters in it.
  const std::string image = "/b [exec ls] $x;{q}.yzb";
  std::fclose(std::fopen(Host(image).c_str(), "w"));
  struct Case {
    std::uint32_t tool;
    std::uint32_t status;
    const char* answer;
  } cases[] = {
      {0, kCmdSuccess, "Reboot Required: true\nMessage: Success"},
      {95, kCmdSuccess, "Reboot Required: true\nMessage: Success"},
      {126, kCmdFlashUpdateFailed, "Reboot Required: false\nMessage: Failed, invalid yzb image error"},
      {7, kCmdFlashUpdateFailed, "Reboot Required: false\nMessage: Failed, Flash Update Error"},
      {167, kCmdFlashUpdateFailed, "Reboot Required: false\nMessage: Failed, Flash Update Error"},
  };
  for (const Case& c : cases) {
    // Starts each case with no words, so those of the case before cannot satisfy the comparison.
    tool = ToolRun{};
    tool.status = c.tool;
    std::uint32_t status = 99;
    const std::string text =
        Run(adapterMode_, &AdapterCmdsProcessor::CmdUpdateCommon, {"Adapter_0_59_0", image}, kOutputText, &status);
    EXPECT_EQ(status, c.status) << c.tool;
    EXPECT_EQ(text, std::string(kStars) + "FlashUpdate:\n" + c.answer + "\n" + kStars);
    // The image path has to arrive as one word, unchanged, although it holds blanks, brackets, a
    // dollar sign, a semicolon and braces.
    EXPECT_EQ(tool.words, (std::vector<std::string>{"upgrade", "-noreset", "-F", "-yzb", image}));
  }
  // The run it points to is a local variable of this test.
  gTool = nullptr;
}

// The tool's status is looked at only when the command's status is kCmdFlashUpdateFailed: with
// kCmdFileError, 126 gives the file message and not the image one. Statuses without a text of
// their own, among them 0 and 167 next to the known 166, get "Failed, Flash Update Error".
TEST(FlashUpdateMessageTest, ToolStatusesOfAFailedUpdate) {
  struct Case {
    std::uint32_t status, tool;
    const char* message;
  } cases[] = {
      {kCmdSuccess, 95, "Success"},
      {kCmdFlashUpdateFailed, 2, "Failed, FW UPG param error"},
      {kCmdFlashUpdateFailed, 29, "Failed, navram corrupted error"},
      {kCmdFlashUpdateFailed, 126, "Failed, invalid yzb image error"},
      {kCmdFlashUpdateFailed, 166, "Failed, Firmware is read-only in Firmware Lockdown Mode"},
      {kCmdFlashUpdateFailed, 0, "Failed, Flash Update Error"},
      {kCmdFlashUpdateFailed, 7, "Failed, Flash Update Error"},
      {kCmdFlashUpdateFailed, 8, "Failed, Flash Update Error"},
      {kCmdFlashUpdateFailed, 16, "Failed, Flash Update Error"},
      {kCmdFlashUpdateFailed, 167, "Failed, Flash Update Error"},
      {kCmdFlashUpdateFailed, 169, "Failed, Flash Update Error"},
      {kCmdHelpRequested, 2, "Failed, Unknown"},
      {kCmdFunctionNotFound, 0, "Failed, Function not found"},
      {kCmdFileError, 126, "Failed, Flash File not found"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FlashUpdateMessage(c.status, c.tool), c.message) << c.status << "/" << c.tool;
}

TEST_F(AdapterModeTest, VpdKeysInByteOrderAndFailuresByResult) {
  ThreeAdapters();
  StandInAdapter& ten = *standIns_[1];
  // Written out of order on purpose. In byte order capitals stand before small letters, so "a"
  // comes after "YB".
  ten.vpd = {{"YB", "0x01 0x02"}, {"PN", "P1"}, {"ProductName", "Ten"}, {"V0", "x"}, {"a", "low"}};
  std::uint32_t status = 99;
  std::string text = Run(vpdMode_, &AdapterVPDCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, kOutputText, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(text, std::string(kStars) +
                      "VPDConfiguration:\nMessage: Success\nVPD Data: TagList:\nTag: PN\nValue: P1\n"
                      "TagList:\nTag: ProductName\nValue: Ten\nTagList:\nTag: V0\nValue: x\n"
                      "TagList:\nTag: YB\nValue: 0x01 0x02\nTagList:\nTag: a\nValue: low\n" +
                      kStars);
  // The next read lists only its own adapter.
  text = Run(vpdMode_, &AdapterVPDCmdsProcessor::CmdGetCommon, {"Adapter_0_94_0"}, kOutputText, &status);
  EXPECT_EQ(status, kCmdSuccess);
  // An adapter without keywords is still a success; the list is empty and the closing stars follow
  // "VPD Data: " on the same line.
  EXPECT_EQ(text, std::string(kStars) + "VPDConfiguration:\nMessage: Success\nVPD Data: " + kStars);

  // The VPD result counts only once the identifier has led to an adapter, so the last three rows
  // get the resolver's status although the read would fail too. A read that ends with
  // kDvHostNotFound is reported as VPD not present, not as a missing host.
  struct Case {
    DvResult result;
    std::vector<std::string> args;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {objects::kDvHostNotFound, {"Adapter_0_59_0"}, kCmdFeatureNotSupported, "Failed, VPD not present"},
      {objects::kDvFailed, {"Adapter_0_59_0"}, kCmdVpdFailed, "Failed, VPD failed"},
      {objects::kDvObjectNotThere, {"Adapter_0_59_0"}, kCmdVpdFailed, "Failed, VPD failed"},
      {objects::kDvFailed, {}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {objects::kDvFailed, {"help"}, kCmdHelpRequested, "Failed, Unknown"},
      {objects::kDvFailed, {"Adapter_0_59_1"}, kCmdAdapterNotFound, "Failed, Adapter not found"},
  };
  for (const Case& c : cases) {
    ten.vpdResult = c.result;
    text = Run(vpdMode_, &AdapterVPDCmdsProcessor::CmdGetCommon, c.args, kOutputText, &status);
    EXPECT_EQ(status, c.status) << c.message;
    EXPECT_EQ(text, std::string(kStars) + "VPDConfiguration:\nMessage: " + c.message + "\nVPD Data: " + kStars);
  }
  kit::SetNoHostForTesting(true);
  text = Run(vpdMode_, &AdapterVPDCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, kOutputXml, &status);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_NE(text.find("<string>Failed, Host not found</string>"), std::string::npos) << text;
}

// Answers are searched for the parts the test controls, since the full text holds other parameters
// too; only the failure answers are compared whole.
TEST_F(AdapterModeTest, InfoOfAnAdapterAndItsFailures) {
  ThreeAdapters();
  StandInAdapter& ten = *standIns_[1];
  // An empty "SN" is a serial number that is present and empty. The lower-case "sn" has to be
  // ignored, and "FFV7.13.4" under "V0" becomes the entry "FFV:7.13.4".
  ten.vpd = {{"SN", ""}, {"V0", "FFV7.13.4"}, {"sn", "lower"}};
  std::uint32_t status = 99;
  std::string text = Run(infoMode_, &AdapterInfoCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0", "more"}, kOutputText,
                         &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(text.find("Message: Success\nGeneral Parameters: GeneralParametersList:\nTitle: "), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nSerial Number: \nFw Versions: FFV:7.13.4,\nTemperature In Celsius: "), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nPort Mode: NA\n"), std::string::npos) << text;
  ten.fwResult = objects::kDvOk;
  // Key 0 with an empty text still gives its label, key 24 gives nothing, and the entries follow
  // the keys and not this order. The version from the VPD comes last.
  ten.fw = {{24, "phy"}, {19, "MFW2 7.15.0"}, {0, ""}};
  text = Run(infoMode_, &AdapterInfoCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, kOutputText, &status);
  EXPECT_NE(text.find("\nFw Versions: Bootcode Version:,MFW Version:MFW2 7.15.0,FFV:7.13.4,\n"), std::string::npos)
      << text;
  ten.fwResult = objects::kDvFailed;
  ten.vpdResult = objects::kDvFailed;
  text = Run(infoMode_, &AdapterInfoCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, kOutputText, &status);
  // With the VPD unreadable the serial number is NA, not empty as above, and the version list has
  // no entry left.
  EXPECT_NE(text.find("\nSerial Number: NA\nFw Versions: \n"), std::string::npos) << text;

  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {{}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"Port_0_59_0_1"}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"-h"}, kCmdHelpRequested, "Failed, Unknown"},
      {{"Adapter_0_59_1"}, kCmdAdapterNotFound, "Failed, Adapter not found"},
  };
  // A failure keeps the frame of the answer: the message is filled in and the parameter list stays
  // empty.
  for (const Case& c : cases) {
    text = Run(infoMode_, &AdapterInfoCmdsProcessor::CmdGetCommon, c.args, kOutputText, &status);
    EXPECT_EQ(status, c.status) << c.message;
    EXPECT_EQ(text,
              std::string(kStars) + "AdapterInformation:\nMessage: " + c.message + "\nGeneral Parameters: " + kStars);
  }
  kit::SetNoHostForTesting(true);
  text = Run(infoMode_, &AdapterInfoCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, kOutputXml, &status);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_NE(text.find("<string>Failed, Host not found</string>"), std::string::npos) << text;
}

}  // namespace
}  // namespace skelder::cli
