// The self-test command: the steps through diagnostic mode, driver suspension, the iterations,
// resumption and leaving diagnostic mode, each failure with its status and the steps that still
// run; the refusals before the adapter is touched; the function selection; the word readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/port_diag/physical_port_diag_cmds_processor.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"

namespace skelder::cli {
namespace {

using objects::DvResult;
using testing::ConsoleCapture;

// A function whose diagnostic steps answer as scripted and are recorded in order.
class DiagFunction : public testing::FakeFunction {
 public:
  // Points at the fixture's log and must be set before any step runs, because every step appends
  // through it. Both functions of a port share one log, so two record reads appear as "partcfg
  // partcfg".
  std::string* calls = nullptr;
  // 0 means success; any other value is returned as that step's failure.
  DvResult init = 0, suspend = 0, resume = 0, uninit = 0, partCfg = 0;
  // Given out only when the record read succeeds. In the cases below, 2 makes the command refuse
  // the test and 1 lets it run.
  std::uint32_t partFlags = 0;
  int failingIteration = 0;  // 1-based; 0: every iteration passes
  // Counts test runs on this function only. The shared log cannot tell which function ran, but
  // this can.
  int iterations = 0;
  std::uint32_t ledInterval = 0;

  DvResult InitDiag() override { return Step("init", init); }
  DvResult UnInitDiag() override { return Step("uninit", uninit); }
  DvResult SuspendDriver(std::uint32_t) override { return Step("suspend", suspend); }
  DvResult ResumeDriver(std::uint32_t) override { return Step("resume", resume); }
  DvResult TestControlRegisters() override { return Test("registers"); }
  DvResult TestInternalMemory() override { return Test("memory"); }
  DvResult TestEEPROM() override { return Test("eeprom"); }
  DvResult TestInterrupt() override { return Test("interrupt"); }
  DvResult TestLoopBackMAC() override { return Test("mac"); }
  DvResult TestLoopBackPhysical() override { return Test("phy"); }
  DvResult TestLEDs(std::uint32_t interval) override {
    // Stored before the result is decided, so the interval is known even for a failing run.
    ledInterval = interval;
    return Test("led");
  }
  // The caller has to set the version to 5 before asking. Otherwise the log receives a different
  // word and the comparison of calls fails.
  DvResult GetNicPartCfg(NIC_PART_CFG& cfg) override {
    *calls += cfg.version == 5 ? "partcfg " : "partcfg(bad version) ";
    // A failed read leaves the caller's flags as they were.
    if (partCfg == 0) cfg.flags = partFlags;
    return partCfg;
  }

 private:
  DvResult Step(const char* name, DvResult r) {
    *calls += std::string(name) + " ";
    return r;
  }
  // Every test goes through here. The count rises before the comparison, so failingIteration 2
  // fails the second run with 78, and 0 can never match because the count is then at least 1.
  DvResult Test(const char* name) {
    ++iterations;
    return Step(name, iterations == failingIteration ? 78 : 0);
  }
};

// Fixture that runs the command against a fake host and keeps two results: the ordered step log in
// calls_ and the printed answer in answer_. Neither Port() nor Run() clears the log, so a test
// with several rows has to do so itself.
class DiagCommandTest : public testing::FakeHostTest {
 protected:
  // A port at 0:0x40:0 of an adapter of `kind` with NIC functions 0 and 1.
  DiagFunction& Port(std::uint32_t kind) {
    // Adds one more adapter on each call, so tests that build a second port clear host_.adapters
    // first.
    auto& port = host_.Add(kind, 2).Port(0, 0x40);
    for (std::uint32_t n = 0; n < 2; ++n) {
      auto f = std::make_unique<DiagFunction>();
      f->calls = &calls_;
      f->info.uFunction = n;
      // The command passes over a function without a NIC, so both get one here and a test removes
      // it where that matters.
      f->nic = std::make_unique<objects::DvNdisDevice>(objects::WithoutImplementation{});
      port.functions.push_back(std::move(f));
    }
    // Returns function 0, which the host owns. The reference dies when host_.adapters is cleared.
    return static_cast<DiagFunction&>(*port.functions[0]);
  }
  std::uint32_t Run(std::vector<std::string> args, std::uint32_t output = kOutputText) {
    // The capture has to exist before the command prints, and its text is taken before it goes out
    // of scope.
    ConsoleCapture console;
    const std::uint32_t status = PhysicalPortDiagCmdsProcessor::CmdTestCommon(mode_, args, output);
    answer_ = console.Take();
    return status;
  }
  // "Test Name" and "Message" of the text answer.
  std::string Shown() const {
    // The offsets 11 and 9 further down are the lengths of these two labels, and each value runs
    // to the end of its line. If either label is absent the result is "<no answer>", which no row
    // expects.
    const auto name = answer_.find("Test Name: ");
    const auto message = answer_.find("Message: ");
    if (name == std::string::npos || message == std::string::npos) return "<no answer>";
    return answer_.substr(name + 11, answer_.find('\n', name) - name - 11) + " / " +
           answer_.substr(message + 9, answer_.find('\n', message) - message - 9);
  }

  PhysicalPortDiagCmdsProcessor mode_{nullptr, "diag", "-d", "", 0, 0};
  std::string calls_;
  std::string answer_;
};

TEST_F(DiagCommandTest, StepsAndFailures) {
  // One run of the command: the adapter kind, the words typed, a script that sets the failures,
  // and the three results expected.
  struct Case {
    const char* what;
    // Kind 6 goes straight to diagnostic mode, kind 5 first reads the partition record, and kind 4
    // is refused with no step at all.
    std::uint32_t kind;
    std::vector<std::string> args;
    // Runs on function 0 only; function 1 keeps its defaults. That is why an unreadable record on
    // function 0 still ends in success through function 1.
    void (*script)(DiagFunction&);
    std::uint32_t status;
    const char* shown;
    // Whatever was taken has to be given back in reverse. After a successful init, uninit follows
    // even if suspend fails; after a successful suspend, resume follows even if a test fails. A
    // failing iteration ends the loop, so five requested runs with the second failing log "mac
    // mac".
    const char* calls;
  } cases[] = {
      {"passes", 6, {"Port_0_64_0_0", "eeprom", "2"}, [](DiagFunction&) {}, kCmdSuccess, "EEPROM / Success",
       "init suspend eeprom eeprom resume uninit "},
      {"busy: diagnostic mode not taken", 6, {"Port_0_64_0_0", "EEPROM", "2"}, [](DiagFunction& f) { f.init = 1; },
       kCmdDiagInitFailed, "EEPROM / Failed, Diagnotics Initialization Error", "init "},
      {"suspend fails", 6, {"Port_0_64_0_0", "Interrupt", "1"}, [](DiagFunction& f) { f.suspend = 61; },
       kCmdDriverSuspendFailed, "Interrupt / Failed, Driver Suspend Error", "init suspend uninit "},
      {"second of five fails", 6, {"Port_0_64_0_0", "LoopbackMAC", "5"},
       [](DiagFunction& f) { f.failingIteration = 2; }, kCmdDiagTestFailed,
       "LoopbackMAC / Failed, Diagnostic Test Error", "init suspend mac mac resume uninit "},
      {"resume fails", 6, {"Port_0_64_0_0", "LED", "1"}, [](DiagFunction& f) { f.resume = 92; },
       kCmdDriverResumeFailed, "LED / Failed, Driver Resume Error", "init suspend led resume uninit "},
      {"uninit fails", 6, {"Port_0_64_0_0", "ControlRegisters", "1"}, [](DiagFunction& f) { f.uninit = 1; },
       kCmdDiagUninitFailed, "ControlRegisters / Failed, Diagnotics Uninitialization Error",
       "init suspend registers resume uninit "},
      {"a name of no test fails before diagnostic mode", 6, {"Port_0_64_0_0", "CPU", "1"}, [](DiagFunction&) {},
       kCmdDiagTestFailed, "Unknown / Failed, Diagnostic Test Error", ""},
      {"10G: partition record read", 5, {"Port_0_64_0_0", "InternalMemory", "1"}, [](DiagFunction&) {}, kCmdSuccess,
       "InternalMemory / Success", "partcfg init suspend memory resume uninit "},
      {"10G partitioned: refused", 5, {"Port_0_64_0_0", "LoopbackPHY", "1"}, [](DiagFunction& f) { f.partFlags = 2; },
       kCmdFeatureNotSupported, "LoopbackPHY / Failed, Diagnostic Test not supported in this mode", "partcfg "},
      {"10G partitioned: runs", 5, {"Port_0_64_0_0", "LoopbackMAC", "1"}, [](DiagFunction& f) { f.partFlags = 1; },
       kCmdSuccess, "LoopbackMAC / Success", "partcfg init suspend mac resume uninit "},
      {"10G: the next function when the record is unreadable", 5, {"Port_0_64_0_0", "EEPROM", "1"},
       [](DiagFunction& f) { f.partCfg = 36; }, kCmdSuccess, "EEPROM / Success",
       "partcfg partcfg init suspend eeprom resume uninit "},
      {"kind 4", 4, {"Port_0_64_0_0", "EEPROM", "1"}, [](DiagFunction&) {}, kCmdNotSupported,
       "Unknown / Failed, Feature not supported on this adapter", ""},
      {"count 0", 6, {"Port_0_64_0_0", "EEPROM", "0"}, [](DiagFunction&) {}, kCmdInvalidParam,
       "EEPROM / Failed, Invalid Parameter", ""},
      {"no count word", 6, {"Port_0_64_0_0", "EEPROM"}, [](DiagFunction&) {}, kCmdInvalidParam,
       "EEPROM / Failed, Invalid Parameter", ""},
      {"no name word", 6, {"Port_0_64_0_0"}, [](DiagFunction&) {}, kCmdInvalidParam,
       "Unknown / Failed, Invalid Parameter", ""},
      {"interval out of range for any test", 6, {"Port_0_64_0_0", "EEPROM", "1", "--led-interval", "101"},
       [](DiagFunction&) {}, kCmdInvalidParam, "EEPROM / Failed, Invalid Parameter", ""},
      {"help word", 6, {"/h", "EEPROM", "1"}, [](DiagFunction&) {}, kCmdHelpRequested, "Unknown / Failed, Unknown", ""},
      {"no such port", 6, {"Port_0_64_0_3", "EEPROM", "1"}, [](DiagFunction&) {}, kCmdAdapterNotFound,
       "Unknown / Failed, Adapter Not Found", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with one fresh adapter and an empty log, so that counts, scripted failures
    // and steps do not carry over from the row before.
    host_.adapters.clear();
    calls_.clear();
    DiagFunction& f = Port(c.kind);
    // The script has to run before the command, which reads these results as it goes.
    c.script(f);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(calls_, c.calls);
    // The first and the last occurrence are at the same position only if the heading is not
    // repeated, which guards against an error path printing a second answer.
    EXPECT_EQ(answer_.find("DiagnosticTestResult:"), answer_.rfind("DiagnosticTestResult:")) << "one answer only";
  }
}

TEST_F(DiagCommandTest, LedIntervalReachesTheTest) {
  struct Case {
    std::vector<std::string> args;
    // Without the option the interval is 5, and an option word with no number after it also leaves
    // 5. The row with 100 is the one that shows a typed value arriving.
    std::uint32_t interval;
  } cases[] = {
      {{"Port_0_64_0_0", "LED", "1"}, 5},
      {{"Port_0_64_0_0", "LED", "1", "-L", "100"}, 100},
      {{"Port_0_64_0_0", "LED", "1", "--Led-Interval", "5"}, 5},
      {{"Port_0_64_0_0", "LED", "1", "-l"}, 5},
  };
  for (const Case& c : cases) {
    host_.adapters.clear();
    DiagFunction& f = Port(6);
    EXPECT_EQ(Run(c.args), kCmdSuccess);
    EXPECT_EQ(f.ledInterval, c.interval);
  }
}

TEST_F(DiagCommandTest, FunctionWithoutNicIsPassedOver) {
  DiagFunction& first = Port(6);
  // Port 0_1 is asked for, yet function 0 would be tried first if its missing NIC were not
  // noticed.
  first.nic.reset();
  EXPECT_EQ(Run({"Port_0_64_0_1", "EEPROM", "1"}), kCmdSuccess);
  // Success together with zero runs here means the other function did the test.
  EXPECT_EQ(first.iterations, 0);
  // From here on the reference to the first function is dead and must not be used.
  host_.adapters.clear();
  DiagFunction& only = Port(5);
  only.partCfg = 1;
  // Function 1 is reached through the host because Port() returns only function 0. With both
  // records unreadable no function is left to choose, which gives the not-found status.
  static_cast<DiagFunction&>(*host_.adapters[0]->ports[0]->functions[1]).partCfg = 1;
  EXPECT_EQ(Run({"Port_0_64_0_0", "EEPROM", "1"}, kOutputXml), kCmdFunctionNotFound);
  EXPECT_NE(answer_.find("<string>Failed, Function Not Found</string>"), std::string::npos) << answer_;
}

TEST(DiagWords, TestNamesAndBoundedWords) {
  // Names match in any letter case but only as a whole: "LEDs" gives 0, the value for no test.
  EXPECT_EQ(DiagTypeOf("loopbackmac"), 5u);
  EXPECT_EQ(DiagTypeOf("LED"), 7u);
  EXPECT_EQ(DiagTypeOf("LEDs"), 0u);
  EXPECT_EQ(DiagTypeOf(""), 0u);
  EXPECT_STREQ(DiagTestName(0), "Unknown");
  // 0 and numbers past the last test both give "Unknown" instead of reading outside the names.
  EXPECT_STREQ(DiagTestName(8), "Unknown");
  EXPECT_STREQ(DiagTestName(6), "LoopbackPHY");
  struct Case {
    const char* word;
    bool ok;
    std::uint32_t value;
  } counts[] = {{"1", true, 1},           {"255", true, 255},        {"256", false, 99},  {"0", false, 99},
                {"-1", false, 99},         {"abc", false, 99},        {"3x", false, 99},   {" 7", false, 99},
                {"", false, 99},           {"4294967299", false, 99}, {"0003", true, 3}};
  // 4294967299 is 2^32 + 3, so a reader that cut it to 32 bits would accept it as 3. A leading
  // blank, a sign or a trailing letter also refuses the word, while leading zeros are fine.
  for (const Case& c : counts) {
    // 99 lies within the bounds and is not the value of any accepted word, so finding it
    // afterwards shows that nothing was stored.
    std::uint32_t v = 99;
    EXPECT_EQ(ReadBoundedWord(c.word, 1, 255, v), c.ok) << c.word;
    EXPECT_EQ(v, c.value) << c.word << ": a refused word stores nothing";
  }
  std::uint32_t v = 0;
  // Both bounds belong to the range: 100 passes, while 4 and 101 fail.
  EXPECT_FALSE(ReadBoundedWord("4", 5, 100, v));
  EXPECT_TRUE(ReadBoundedWord("100", 5, 100, v));
  EXPECT_FALSE(ReadBoundedWord("101", 5, 100, v));
}

}  // namespace
}  // namespace skelder::cli
