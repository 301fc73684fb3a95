/*
 * Builds a small command tree from row tables and single nodes, then sends word lists through the
 * root's Find and Execute. The handlers print short marks into a captured console, so a test can
 * compare both the returned status and the order in which handlers ran. Find strips the words it
 * has used, and what is left becomes the arguments for Execute. Shell flags outlive a single test
 * and change which nodes are found, listed or run, so the fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/multiple_cmds_processor.h"
#include "cli/shell_flags.h"
#include "console_capture.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;
using Words = std::vector<std::string>;

std::string Joined(const Words& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Handlers of the test tree; each prints what it did, so the output shows the order.
std::uint32_t PrintRun(void*, Words& args) {
  ConsolePrint(0, "run(%s)\n", Joined(args).c_str());
  return kCmdSuccess;
}
// Answers the status given as first parameter.
std::uint32_t RunStatus(void*, Words& args) {
  ConsolePrint(0, "answer\n");
  // Needs a numeric first word: at(0) throws on an empty list, and stoul throws on text that does
  // not start with a number.
  return static_cast<std::uint32_t>(std::stoul(args.at(0)));
}
std::uint32_t PrintUsage(void*, Words&, std::uint32_t id) {
  ConsolePrint(15, "usage %u\n", id);
  return kCmdSuccess;
}
// A non-zero pre-check makes the node unfindable and unlisted, and Execute answers kCmdNotFound
// without running it.
std::uint32_t Refuse(void*, Words&) { return 1; }
// A failed init skips the run handler but not the uninit, and its status is the one Execute
// returns.
std::uint32_t FailInit(void*, Words&) {
  ConsolePrint(0, "init\n");
  return kCmdHostNotFound;
}
std::uint32_t PrintUnInit(void*, Words&) {
  ConsolePrint(0, "uninit\n");
  return kCmdSuccess;
}
// Its status replaces the success of the run before it, which the badexit case checks.
std::uint32_t FailUnInit(void*, Words&) { return kCmdReadError; }

// A mode built from a row table; the description of each node names it in the tests.
class TestMode : public MultipleCmdsProcessor {
 public:
  TestMode(void* context, const std::string& name, const std::string& option, std::vector<CmdRow> rows)
      : MultipleCmdsProcessor(context, name, option, name + " mode", 0, 0), mRows(std::move(rows)) {}

  // The mode owns the child. FillCommands hands out plain pointers, so a child must stay in
  // mChildren while the command list is in use.
  void Add(std::unique_ptr<CmdProcessor> child) { mChildren.push_back(std::move(child)); }

 protected:
  void FillCommands() override {
    // Rows go in before the children. The lookup cases expect a row to win over a sub-mode, and
    // the help listing follows the same order.
    AddRows(this, mRows, &PrintUsage);
    for (const auto& child : mChildren) AddProcessor(child.get());
  }

 private:
  std::vector<CmdRow> mRows;
  std::vector<std::unique_ptr<CmdProcessor>> mChildren;
};

// root: status, hidden, bare, then the nodes added below, then adapter -t and port -t.
//   adapter -t: list, show; info -s: get
//   port -t: list
class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    root.Add(Node("refused", 0, nullptr, &Refuse, nullptr));
    root.Add(Node("failinit", 0, &FailInit, nullptr, &PrintUnInit));
    root.Add(Node("badexit", 0, nullptr, nullptr, &FailUnInit));
    root.Add(Node("eng", kAccessEngineering, nullptr, nullptr, &PrintUnInit));
    root.Add(Node("never", 2, nullptr, nullptr, nullptr));
    // At 17 characters the name is wider than the 12 columns the listing pads to, so it checks
    // that long names are neither cut nor padded.
    root.Add(Node("averyverylongname", 0, nullptr, nullptr, nullptr));
    root.Add(std::make_unique<CmdProcessor>(&root, "nohandler", "", "nohandler row", false, 9, 0, nullptr, nullptr));
    auto adapter = std::make_unique<TestMode>(&root, "adapter", "-t",
                                              std::vector<CmdRow>{{"list", "adapter list", 1, &PrintRun},
                                                                  {"show", "adapter show", 2, &PrintRun}});
    // The parent pointer is taken before adapter moves into root. Moving a unique_ptr leaves the
    // object at its address, so the pointer stays valid.
    adapter->Add(std::make_unique<TestMode>(adapter.get(), "info", "-s",
                                            std::vector<CmdRow>{{"get", "info get", 3, &PrintRun}}));
    root.Add(std::move(adapter));
    root.Add(std::make_unique<TestMode>(&root, "port", "-t", std::vector<CmdRow>{{"list", "port list", 4, &PrintRun}}));
  }
  ~FrameworkTest() override { ClearShellFlags(kShellOneShot | kShellEngineering); }

  // Takes the pre-check before the uninit, while the CmdProcessor constructor wants the uninit
  // first. Mixing them up would still compile, because both have the same handler type.
  std::unique_ptr<CmdProcessor> Node(const char* name, std::uint32_t access, CmdRunHandler init,
                                     CmdRunHandler preCheck, CmdRunHandler uninit) {
    return std::make_unique<CmdProcessor>(&root, name, "", std::string(name) + " row", false, 7, access, init,
                                          uninit, preCheck, &PrintRun, &PrintUsage, nullptr);
  }

  static void OneShot(bool on) { on ? SetShellFlags(kShellOneShot) : ClearShellFlags(kShellOneShot); }

  // Finds and executes the words as the root's dispatch does; the output and status.
  std::uint32_t Dispatch(Words words) {
    // Find shortens words in place, so Execute must get the same vector afterwards. The by-value
    // parameter keeps the case tables intact.
    CmdProcessor* node = root.Find(&root, words);
    return node == nullptr ? kCmdNotFound : root.Execute(&root, node, words);
  }

  // The optional flags end a row: false leaves it without a usage handler (bare), and a second
  // true keeps it out of the help listing although it can still be found and run (hidden).
  TestMode root{nullptr, "main", "",
                {{"status", "status row", 5, &RunStatus},
                 {"hidden", "hidden row", 6, &PrintRun, true, true},
                 {"bare", "bare row", 8, &PrintRun, false}}};
  ConsoleCapture console;
};

TEST_F(FrameworkTest, FindsTheNodeTheWordsName) {
  struct Case {
    bool oneShot;
    Words words;
    const char* found;  // description of the node, or null
    Words left;
  } cases[] = {
      // A mode is named by its word and option word anywhere; a command by the first word left.
      {true, {"adapter", "-t", "info", "-s", "get", "Adapter_1_0_0"}, "info get", {"Adapter_1_0_0"}},
      {true, {"adapter", "-t", "get", "Adapter_1_0_0", "info", "-s"}, "info get", {"Adapter_1_0_0"}},
      {true, {"x", "ADAPTER", "-T", "Info", "-S", "GET"}, nullptr, {}},
      {true, {"ADAPTER", "-T", "Info", "-S", "GET", "x"}, "info get", {"x"}},
      {true, {"adapter", "-t", "show", "x"}, "adapter show", {"x"}},
      // A row of the mode comes before its sub-modes.
      {true, {"adapter", "-t", "show", "x", "info", "-s"}, "adapter show", {"x", "info", "-s"}},
      {true, {"adapter", "-t", "x", "show"}, nullptr, {}},
      {true, {"adapter", "info", "-s", "show"}, nullptr, {}},
      // The mode's pair matches but nothing below it: the next sibling gets the shorter words.
      {true, {"adapter", "-t", "port", "-t", "list", "p"}, "port list", {"p"}},
      {true, {"adapter", "-t", "info"}, nullptr, {}},
      {true, {"hidden"}, "hidden row", {}},
      {true, {"refused"}, nullptr, {}},
      {true, {}, nullptr, {}},
      // Interactive: a single word names a row or a mode directly.
      {false, {"adapter"}, "adapter mode", {}},
      {false, {"Status"}, "status row", {}},
      {false, {"list"}, nullptr, {}},
      {false, {"adapter", "-t", "info"}, "info mode", {}},
      {false, {"adapter", "-t", "list"}, "adapter list", {}},
  };
  // Trace of adapter -t get Adapter_1_0_0 info -s: the pair adapter -t is taken out, then info -s
  // from the end. That leaves get as the first word, which names the row, and Adapter_1_0_0 stays
  // as its argument.
  for (const Case& c : cases) {
    OneShot(c.oneShot);
    Words words = c.words;
    CmdProcessor* node = root.Find(&root, words);
    const std::string what = (c.oneShot ? "one-shot: " : "interactive: ") + Joined(c.words);
    if (c.found == nullptr) {
      EXPECT_EQ(node, nullptr) << what;
      continue;
    }
    ASSERT_NE(node, nullptr) << what;
    EXPECT_EQ(node->GetDescription(), c.found) << what;
    EXPECT_EQ(words, c.left) << what;
  }
}

TEST_F(FrameworkTest, FindCmdWordPair) {
  struct Case {
    Words words;
    const char* name;
    const char* option;
    int found;
    // Position of the name word, or of the option word when the name is empty: x -s with an empty
    // name gives 1. A miss gives -1.
    int index;
  } cases[] = {
      {{"a", "info", "-s"}, "info", "-s", 1, 1},
      {{"info", "x", "info", "-S"}, "INFO", "-s", 1, 2},
      {{"info"}, "info", "-s", 0, -1},
      {{"-s", "info"}, "info", "-s", 0, -1},
      {{"x", "-s"}, "", "-s", 1, 1},
      {{}, "info", "-s", 0, -1},
  };
  for (const Case& c : cases) {
    int index = 7;
    EXPECT_EQ(MultipleCmdsProcessor::FindCmdWordPair(c.words, c.name, c.option, index), c.found) << Joined(c.words);
    EXPECT_EQ(index, c.index) << Joined(c.words);
  }
}

TEST_F(FrameworkTest, UsageFollowsTheAnswerOnlyForParameterStatuses) {
  OneShot(true);
  struct Case {
    const char* status;
    const char* output;
  } cases[] = {
      {"0", "answer\n"},       {"4", "answer\nusage 5\n"}, {"5", "answer\nusage 5\n"},
      {"6", "answer\nusage 5\n"}, {"21", "answer\n"},       {"7", "answer\n"},
  };
  // Statuses 4, 5 and 6 bring the usage of row 5 after the answer; 0, 7 and 21 do not. Dispatch
  // returns the handler's status unchanged in both groups.
  for (const Case& c : cases) {
    EXPECT_EQ(Dispatch({"status", c.status}), std::stoul(c.status)) << c.status;
    EXPECT_EQ(console.Take(), c.output) << c.status;
  }
}

TEST_F(FrameworkTest, QuestionMarkRunsTheUsageInsteadOfTheCommand) {
  OneShot(true);
  EXPECT_EQ(Dispatch({"adapter", "-t", "show", "?", "x"}), kCmdSuccess);
  EXPECT_EQ(console.Take(), "usage 2\n");
  // A row without a usage handler prints nothing.
  EXPECT_EQ(Dispatch({"bare", "?"}), kCmdSuccess);
  EXPECT_EQ(console.Take(), "");
}

TEST_F(FrameworkTest, ExecuteOrderAndStatuses) {
  OneShot(true);
  struct Case {
    Words words;
    std::uint32_t status;
    const char* output;
  } cases[] = {
      {{"failinit", "a"}, kCmdHostNotFound, "init\nuninit\n"},
      {{"badexit"}, kCmdReadError, "run()\n"},
      {{"nohandler"}, kCmdNoHandler, ""},
      {{"hidden", "a", "b"}, kCmdSuccess, "run(a b)\n"},
      // Access flag bit 0 needs engineering mode; other flags are never allowed.
      {{"eng"}, kCmdSuccess, "uninit\n"},
      {{"never"}, kCmdSuccess, ""},
  };
  // Take has to empty the capture, since each expected text covers a single dispatch. Without
  // engineering mode, eng skips its run handler but still runs uninit and reports success.
  for (const Case& c : cases) {
    EXPECT_EQ(Dispatch(c.words), c.status) << Joined(c.words);
    EXPECT_EQ(console.Take(), c.output) << Joined(c.words);
  }
  // The same node is now allowed, and run comes before uninit. Access 2 of never is bit 1, so
  // engineering mode does not open it.
  SetShellFlags(kShellEngineering);
  EXPECT_EQ(Dispatch({"eng"}), kCmdSuccess);
  EXPECT_EQ(console.Take(), "run()\nuninit\n");
  EXPECT_EQ(Dispatch({"never"}), kCmdSuccess);
  EXPECT_EQ(console.Take(), "");
}

TEST_F(FrameworkTest, ProcessorNamedAloneAndMissingNodes) {
  OneShot(false);
  EXPECT_EQ(Dispatch({"adapter"}), kCmdProcessorNamed);
  EXPECT_EQ(console.Take(), "");
  EXPECT_EQ(root.Execute(&root, nullptr, *std::make_unique<Words>()), kCmdNotFound);
  Words none;
  // Goes straight to Execute, bypassing Find, to show that Execute makes its own pre-check. The
  // empty output proves that PrintRun did not run.
  CmdProcessor refused(&root, "r", "", "", false, 0, 0, nullptr, nullptr, &Refuse, &PrintRun, nullptr, nullptr);
  EXPECT_EQ(root.Execute(&root, &refused, none), kCmdNotFound);
  EXPECT_EQ(console.Take(), "");
}

TEST_F(FrameworkTest, HelpListingShowsVisibleAllowedNodes) {
  Words none;
  // Split where eng belongs, between badexit and averyverylongname, so the engineering listing
  // needs one inserted line. The nodes hidden, refused and never are absent from both listings.
  const std::string common =
      "status      : status row\r\n"
      "bare        : bare row\r\n"
      "failinit    : failinit row\r\n"
      "badexit     : badexit row\r\n";
  const std::string rest =
      "averyverylongname: averyverylongname row\r\n"
      "nohandler   : nohandler row\r\n"
      "adapter     : adapter mode\r\n"
      "port        : port mode\r\n";
  EXPECT_EQ(root.ListCommands(none), kCmdSuccess);
  EXPECT_EQ(console.Take(), common + rest);
  SetShellFlags(kShellEngineering);
  root.ListCommands(none);
  EXPECT_EQ(console.Take(), common + "eng         : eng row\r\n" + rest);
}

TEST_F(FrameworkTest, HideTestDecidesVisibility) {
  // The handler answers 0 to hide and non-zero to show. This one gives 0 just for an empty word
  // list, so a result of 1 from IsHidden also shows that it passes no words.
  auto hide = [](void*, Words& args) -> std::uint32_t { return args.empty() ? 0 : 1; };
  auto show = [](void*, Words&) -> std::uint32_t { return 1; };
  CmdProcessor hidden(nullptr, "h", "", "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, hide);
  CmdProcessor shown(nullptr, "s", "", "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, show);
  CmdProcessor flagged(nullptr, "f", "", "", true, 0, 0, nullptr, nullptr);
  EXPECT_EQ(hidden.IsHidden(), 1);
  EXPECT_EQ(shown.IsHidden(), 0);
  EXPECT_EQ(flagged.IsHidden(), 1);
  Words none;
  EXPECT_EQ(flagged.Run(none), kCmdNoHandler);
  EXPECT_EQ(flagged.ListCommands(none), kCmdNoHandler);
  EXPECT_EQ(root.Usage(none, 0), kCmdProcessorNamed);
  EXPECT_EQ(root.IsLeaf(), 0);
  EXPECT_EQ(flagged.IsLeaf(), 1);
}

}  // namespace
}  // namespace skelder::cli
