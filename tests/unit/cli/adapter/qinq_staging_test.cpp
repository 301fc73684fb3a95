// The QinQ staged file and the rules over it: a new file's lines, the read-back rules, the two
// whole-file checks, and what setportcfg and setfunccfg stage (or refuse) for a staged file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/qinq/qinq_adapter.h"
#include "cli/modes/qinq/qinq_checks.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "test_host.h"
#include "cli/modes/kit/staging.h"

namespace skelder::cli::qinq {
namespace {

// These are the adapter flag values the checks and staging calls receive. With kSingle a port has
// just the function of its own number; with kMulti or kTkmo the eight functions are spread over
// the ports. The last test shows that 1 and 2 give the multi-function word even when combined with
// 4.
constexpr std::uint32_t kSingle = 0, kMulti = 1, kTkmo = 4;

// Fields not set here stay zero, so the read-back test can compare whole tables: port 0 filters
// with function 0's id 100, priority 3 and ids 1 to 5 and 7, while port 1 and functions 1 to 7
// hold nothing.
VLAN_TABLE ExampleTable() {
  VLAN_TABLE t{};
  t.version = 1;
  t.port[0].vlan_mode = kFiltering;
  t.func[0].pvid = 100;
  t.func[0].pcp = 3;
  VlanBitmap pool{};
  AsciiToVlanBmap(pool, "1-5,7");
  SetFunctionPool(t.func[0], pool);
  return t;
}

// Turns a change set into the text a staged file would hold, in the set's own order. Tests compare
// this text as a whole, so a change too many fails as surely as one missing, and an empty set
// gives an empty string.
std::string Lines(const kit::ChangeSet& entries) {
  std::string text;
  for (const auto& [key, value] : entries) text += key + "=" + value + "\n";
  return text;
}

// A staged file of two ports: every entry, with the values given over the defaults.
kit::StagedLines Staged(std::uint8_t ports, const std::map<std::string, std::string>& values) {
  // The defaults come from a zeroed table: each mode, id and priority is 0 and each pool is empty,
  // so a case names only what differs. The entries become text and are parsed again, so the checks
  // see them as they would see a file. kStagedFields goes to both steps because a long pool does
  // not fit a line under the reader's default limits.
  kit::ChangeSet entries = kit::CreatedEntries(QinQKeys(ports), VLAN_TABLE{}, kStagedFields);
  for (const auto& [key, value] : values) entries[key] = value;
  return kit::StagedLines(Lines(entries), kStagedFields);
}

// Byte order puts Flags before Func and Func before Port, and within a function ID before Pool
// before Priority. The expected text depends on this order, since it is compared as one string.
TEST(QinQStagedFileTest, ANewFileHoldsEveryKeyInByteOrder) {
  const std::string expected =
      "QinQ_Flags=0\n"
      "QinQ_Func_0_VLAN_ID=100\n"
      "QinQ_Func_0_VLAN_Pool=1-5,7\n"
      "QinQ_Func_0_VLAN_Priority=3\n"
      "QinQ_Func_1_VLAN_ID=0\nQinQ_Func_1_VLAN_Pool=\nQinQ_Func_1_VLAN_Priority=0\n"
      "QinQ_Func_2_VLAN_ID=0\nQinQ_Func_2_VLAN_Pool=\nQinQ_Func_2_VLAN_Priority=0\n"
      "QinQ_Func_3_VLAN_ID=0\nQinQ_Func_3_VLAN_Pool=\nQinQ_Func_3_VLAN_Priority=0\n"
      "QinQ_Func_4_VLAN_ID=0\nQinQ_Func_4_VLAN_Pool=\nQinQ_Func_4_VLAN_Priority=0\n"
      "QinQ_Func_5_VLAN_ID=0\nQinQ_Func_5_VLAN_Pool=\nQinQ_Func_5_VLAN_Priority=0\n"
      "QinQ_Func_6_VLAN_ID=0\nQinQ_Func_6_VLAN_Pool=\nQinQ_Func_6_VLAN_Priority=0\n"
      "QinQ_Func_7_VLAN_ID=0\nQinQ_Func_7_VLAN_Pool=\nQinQ_Func_7_VLAN_Priority=0\n"
      "QinQ_Port_0_VLAN_Mode=1\n"
      "QinQ_Port_1_VLAN_Mode=0\n";
  EXPECT_EQ(Lines(kit::CreatedEntries(QinQKeys(2), ExampleTable())), expected);
  // The counts are one flags entry, three entries for each of the eight functions (24) and one
  // mode for each port. The function entries are written for all eight whatever the port count, so
  // only the last term changes: 29 entries for four ports, 26 for one.
  EXPECT_EQ(kit::CreatedEntries(QinQKeys(4), VLAN_TABLE{}).size(), 1u + 24u + 4u);
  EXPECT_EQ(kit::CreatedEntries(QinQKeys(1), VLAN_TABLE{}).size(), 1u + 24u + 1u);
  // Read back over an empty table it gives the table again.
  VLAN_TABLE back{};
  // No key of the file carries the version, so it is set by hand; otherwise the byte comparison
  // below would differ in that field.
  back.version = 1;
  ASSERT_EQ(ReadQinQFile(kit::StagedLines(expected), 2, back), kCmdSuccess);
  const VLAN_TABLE example = ExampleTable();
  EXPECT_EQ(std::memcmp(&back, &example, sizeof back), 0);
}

// ReadQinQFile lays a file over the table it is given rather than building a new one: an entry the
// file lacks, or whose value it does not take, leaves the live value in place.
TEST(QinQStagedFileTest, ReadBackKeepsTheFilesRules) {
  VLAN_TABLE live = ExampleTable();
  // Function 3 gets values that no case file mentions. Finding them unchanged after each read,
  // refused ones included, shows that the file is laid over the live table.
  live.func[3].pvid = 33;
  live.func[3].pcp = 5;
  VlanBitmap nine{};
  SetVlanId(nine, 9);
  SetFunctionPool(live.func[3], nine);
  // The fields after the status are what the table must hold after the read: function 2's id and
  // priority, port 0's mode and function 0's pool as text. They are checked for refused files too.
  struct Case {
    const char* file;
    std::uint32_t status;
    std::uint16_t id2;
    std::uint8_t priority2;
    std::uint8_t mode0;
    const char* pool0;
  } cases[] = {
      {"", kCmdSuccess, 0, 0, 1, "1-5,7"},
      {"QinQ_Func_2_VLAN_ID=4095\nQinQ_Func_2_VLAN_Priority=8\n", kCmdSuccess, 0, 0, 1, "1-5,7"},  // out of range
      {"QinQ_Func_2_VLAN_ID=65540\nQinQ_Func_2_VLAN_Priority=263\n", kCmdSuccess, 4, 7, 1, "1-5,7"},  // low bits
      {"qinq_port_0_vlan_mode=2\n#QinQ_Func_2_VLAN_ID=9\n", kCmdSuccess, 0, 0, 2, "1-5,7"},
      {"QinQ_Port_0_VLAN_Mode=-1\nQinQ_Func_2_VLAN_ID=abc\n", kCmdSuccess, 0, 0, 255, "1-5,7"},
      {"QinQ_Func_0_VLAN_Pool=1-5, 7\n", kCmdSuccess, 0, 0, 1, "1-5"},  // the value ends at the blank
      {"QinQ_Func_0_VLAN_Pool=\n", kCmdSuccess, 0, 0, 1, ""},
      {"QinQ_Func_0_VLAN_Pool=1-5,9999\nQinQ_Func_2_VLAN_ID=7\n", kCmdInvalidParam, 0, 0, 1, "1-5,7"},
      {"QinQ_Func_2_VLAN_ID=7\nQinQ_Func_1_VLAN_Pool=4095\n", kCmdInvalidParam, 0, 0, 1, "1-5,7"},
  };
  // Numbers are cut to their field before the range test: 65540 becomes 65540 - 65536 = 4 and
  // priority 263 becomes 7, both taken, while 4095 and 8 stay out of range and are dropped. A mode
  // has no such test, so -1 ends as 255. In the last case function 2's id stands before function
  // 1's bad pool in the text and still is not taken, because functions are read by number and not
  // by line order.
  for (const Case& c : cases) {
    VLAN_TABLE t = live;
    EXPECT_EQ(ReadQinQFile(kit::StagedLines(c.file), 2, t), c.status) << c.file;
    EXPECT_EQ(t.func[2].pvid, c.id2) << c.file;
    EXPECT_EQ(t.func[2].pcp, c.priority2) << c.file;
    EXPECT_EQ(t.port[0].vlan_mode, c.mode0) << c.file;
    EXPECT_EQ(VlanPoolText(FunctionPool(t.func[0])), c.pool0) << c.file;
    // Function 3 is in none of the files: it keeps what the adapter has.
    EXPECT_EQ(t.func[3].pvid, 33) << c.file;
    EXPECT_EQ(VlanPoolText(FunctionPool(t.func[3])), "9") << c.file;
  }
  // A refused pool stops the read: the functions after it are not laid over.
  VLAN_TABLE t = live;
  EXPECT_EQ(ReadQinQFile(kit::StagedLines("QinQ_Func_0_VLAN_Pool=1-5,9999\nQinQ_Func_1_VLAN_ID=11\n"), 2, t),
            kCmdInvalidParam);
  EXPECT_EQ(t.func[0].pvid, 100);
  EXPECT_EQ(t.func[1].pvid, 0);
  // A pool of a whole line is read whole.
  std::string pool;
  // Even ids have no neighbours, so the text cannot shrink into ranges and must come back exactly
  // as built. The loop ends at id 522 with 261 ids in 990 characters. That is also more than 256
  // ids, which shows that the read does not apply the limit on ids in use; the two checks do.
  for (std::uint32_t id = 2; pool.size() < 990; id += 2) {
    if (!pool.empty()) pool += ',';
    pool += std::to_string(id);
  }
  t = live;
  EXPECT_EQ(ReadQinQFile(kit::StagedLines("QinQ_Func_5_VLAN_Pool=" + pool + "\n", kStagedFields), 2, t), kCmdSuccess);
  EXPECT_EQ(VlanPoolText(FunctionPool(t.func[5])), pool);
  // Only a pool's value fills its line (in any case of its key); a line past what the reader
  // takes refuses the whole file, as a longer value of any other key does.
  const std::string whole = "qinq_func_5_vlan_pool=" + pool + "\n";
  EXPECT_TRUE(kit::StagedLines(whole, kStagedFields).Whole());
  EXPECT_FALSE(kit::StagedLines(whole).Whole());
  // One character more than the 1,000-character pool that setfunccfg still stages further down, so
  // the two tests together fix both sides of the limit. The id line below gets no such room and is
  // already refused at 512 characters.
  EXPECT_FALSE(kit::StagedLines("QinQ_Func_5_VLAN_Pool=" + std::string(1001, '1') + "\n", kStagedFields).Whole());
  EXPECT_FALSE(kit::StagedLines("QinQ_Func_5_VLAN_ID=" + std::string(512, '1') + "\n", kStagedFields).Whole());
  // The key test looks only at the shape: letter case does not matter and the number may have
  // several digits, so 12 passes although there are only eight functions. No digits, a letter
  // after the digits, another field or text after the name all fail.
  EXPECT_TRUE(IsPoolKey("QINQ_FUNC_12_VLAN_POOL"));
  for (const char* other : {"QinQ_Func__VLAN_Pool", "QinQ_Func_1x_VLAN_Pool", "QinQ_Func_1_VLAN_ID", "QinQ_Func_1_VLAN_Pool2"}) {
    EXPECT_FALSE(IsPoolKey(other)) << other;
  }
}

TEST(QinQStagedFileTest, ThePoolWordsOfTheRecord) {
  // Id n is bit n mod 32 of word n div 32 of the record's words.
  VLAN_TABLE_FUNC f{};
  VlanBitmap pool{};
  // The ids sit on word edges. Ids 1 and 31 share word 0, giving 0x2 plus 0x80000000; id 32 is bit
  // 0 of word 1; and 4094 is 127 * 32 + 30, so it lands in bit 30 of the last word. An error of
  // one in the word or the bit would show here.
  for (std::uint32_t id : {1u, 31u, 32u, 4094u}) SetVlanId(pool, id);
  SetFunctionPool(f, pool);
  EXPECT_EQ(f.vlan_bitmap[0], 0x80000002u);
  EXPECT_EQ(f.vlan_bitmap[1], 0x00000001u);
  EXPECT_EQ(f.vlan_bitmap[127], 0x40000000u);
  EXPECT_EQ(FunctionPool(f), pool);
}

// With the last argument true, function n belongs to port n mod the port count, up to function 7:
// port 1 of four has 1 and 5. With false a port has only the function of its own number.
TEST(QinQStagedFileTest, FunctionsOfAPort) {
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(FunctionsOfPort(0, 2, true), (V{0, 2, 4, 6}));
  EXPECT_EQ(FunctionsOfPort(1, 4, true), (V{1, 5}));
  EXPECT_EQ(FunctionsOfPort(3, 4, true), (V{3, 7}));
  EXPECT_EQ(FunctionsOfPort(1, 2, false), (V{1}));
  // A port count of 0 gives an empty list, so a caller may pass it without a remainder by zero
  // being taken.
  EXPECT_EQ(FunctionsOfPort(0, 0, true), V{});
}

// ValidateVlanIdPool counts the distinct ids, pools and single ids together, over all ports that
// filter, and refuses more than 256. It is a limit for the whole adapter, not for each port.
TEST(QinQChecksTest, IdsInUseOnTheFilteringPorts) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::map<std::string, std::string> values;
    std::uint32_t status;
  };
  // Overlaps count once here: pools 1-200 and 150-256 join to 256 ids, and id 300 makes 257, which
  // is refused. Id 3 inside pool 1-256 adds nothing, so that file stays at 256 and passes. Values
  // are judged only on ports that count, which is why id 5000 is an error on a Filtering port and
  // goes unnoticed on a Normal one.
  const Case cases[] = {
      {"nothing in Filtering mode", kSingle, {}, kCmdSuccess},
      {"256 distinct ids", kSingle,
       {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-255"}, {"QinQ_Func_0_VLAN_ID", "300"}},
       kCmdSuccess},
      {"257 distinct ids", kMulti,
       {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-200"}, {"QinQ_Func_2_VLAN_Pool", "150-256"},
        {"QinQ_Func_4_VLAN_ID", "300"}},
       kTooManyVlanIds},
      {"two ports' ids together", kMulti,
       {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Port_1_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-200"},
        {"QinQ_Func_1_VLAN_Pool", "201-257"}},
       kTooManyVlanIds},
      {"an id the pool names counts once", kSingle,
       {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-256"}, {"QinQ_Func_0_VLAN_ID", "3"}},
       kCmdSuccess},
      {"a QinQ port is not counted", kSingle,
       {{"QinQ_Port_0_VLAN_Mode", "2"}, {"QinQ_Func_0_VLAN_Pool", "1-4000"}}, kCmdSuccess},
      {"a mode of 3 counts as Filtering", kSingle,
       {{"QinQ_Port_0_VLAN_Mode", "3"}, {"QinQ_Func_0_VLAN_Pool", "1-4000"}}, kTooManyVlanIds},
      {"an id of 5000", kSingle, {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_ID", "5000"}}, kCmdInvalidParam},
      {"an id of 5000 on a Normal port", kSingle, {{"QinQ_Func_0_VLAN_ID", "5000"}}, kCmdSuccess},
      {"a bad range", kSingle, {{"QinQ_Port_1_VLAN_Mode", "1"}, {"QinQ_Func_1_VLAN_Pool", "1-5-7"}}, kCmdInvalidParam},
      {"spare functions of single-function mode are not looked at", kSingle,
       {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_2_VLAN_Pool", "1-4000"}}, kCmdSuccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateVlanIdPool(Staged(2, c.values), 2, c.flags), c.status) << c.what;
  }
  // Missing entries.
  EXPECT_EQ(ValidateVlanIdPool(kit::StagedLines("QinQ_Port_0_VLAN_Mode=0\n"), 2, kSingle), kCmdFileError);
  EXPECT_EQ(ValidateVlanIdPool(kit::StagedLines("QinQ_Port_0_VLAN_Mode=1\nQinQ_Port_1_VLAN_Mode=0\n"), 2, kSingle),
            kCmdFileError);
}

// ValidateVlanModeSettings looks at each function of a port by the port's mode. QinQ needs a
// non-zero id in every function, though two may hold the same one, and Filtering needs an id or a
// pool in every function.
TEST(QinQChecksTest, WhatEachModeNeedsOfItsFunctions) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::map<std::string, std::string> values;
    std::uint32_t status;
  };
  // This check adds up the functions' pools instead of joining them: two pools of 1-200 make 400
  // and are refused, although they name only 200 distinct ids and the distinct count of
  // ValidateVlanIdPool would stay within 256. A mode of 3 is treated differently too: it asks for
  // nothing here, but counts as Filtering there.
  const Case cases[] = {
      {"all Normal", kSingle, {}, kCmdSuccess},
      {"QinQ without an id", kSingle, {{"QinQ_Port_0_VLAN_Mode", "2"}}, kQinQWithoutVlanId},
      {"QinQ without an id, partitioned", kTkmo, {{"QinQ_Port_1_VLAN_Mode", "2"}, {"QinQ_Func_1_VLAN_ID", "7"}},
       kQinQWithoutVlanId},
      {"QinQ with ids", kMulti,
       {{"QinQ_Port_1_VLAN_Mode", "2"},
        {"QinQ_Func_1_VLAN_ID", "7"},
        {"QinQ_Func_3_VLAN_ID", "7"},
        {"QinQ_Func_5_VLAN_ID", "8"},
        {"QinQ_Func_7_VLAN_ID", "9"}},
       kCmdSuccess},
      {"Filtering with neither", kSingle, {{"QinQ_Port_0_VLAN_Mode", "1"}}, kFilteringWithoutVlanIds},
      {"Filtering with a pool", kSingle, {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-5"}},
       kCmdSuccess},
      {"every function of the port needs its own", kMulti,
       {{"QinQ_Port_0_VLAN_Mode", "1"},
        {"QinQ_Func_0_VLAN_Pool", "1-100"},
        {"QinQ_Func_2_VLAN_ID", "5"},
        {"QinQ_Func_6_VLAN_ID", "6"}},
       kFilteringWithoutVlanIds},
      {"the pools' total past 256", kMulti,
       {{"QinQ_Port_0_VLAN_Mode", "1"},
        {"QinQ_Func_0_VLAN_Pool", "1-200"},
        {"QinQ_Func_2_VLAN_Pool", "1-200"},
        {"QinQ_Func_4_VLAN_ID", "5"},
        {"QinQ_Func_6_VLAN_ID", "6"}},
       kTooManyVlanIds},
      {"a pool naming id 0", kSingle, {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "0-5"}},
       kCmdInvalidParam},
      {"a mode of 3 asks nothing", kSingle, {{"QinQ_Port_0_VLAN_Mode", "3"}}, kCmdSuccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateVlanModeSettings(Staged(2, c.values), 2, c.flags), c.status) << c.what;
  }
  // A missing id line is a file error, not the refusal for an id of 0, so a caller can tell an
  // incomplete file from a bad setting. With no ports, in the next line, there is nothing to look
  // up and even an empty file passes.
  EXPECT_EQ(ValidateVlanModeSettings(kit::StagedLines("QinQ_Port_0_VLAN_Mode=2\n"), 1, kSingle), kCmdFileError);
  EXPECT_EQ(ValidateVlanModeSettings(kit::StagedLines(), 0, kSingle), kCmdSuccess);
}

// The QinQ refusal traces whether the function without an id is one of a partitioned adapter.
class QinQTraceTest : public runtime::testing::HostRootTest {};
TEST_F(QinQTraceTest, AQinQFunctionWithoutAnIdIsTracedByItsMode) {
  SetDebugLevel("4");
  EXPECT_EQ(ValidateVlanModeSettings(Staged(2, {{"QinQ_Port_0_VLAN_Mode", "2"}}), 2, kSingle), kQinQWithoutVlanId);
  SetDebugLevel(nullptr);
  std::string trace = runtime::testing::ReadFile(TraceLogFile());
  // The line ending is part of the search on purpose. The partitioned message begins with the same
  // words and goes on with " in NPAR", so without the ending this text would match either message.
  EXPECT_NE(trace.find("ValidateVlanModeSettings: VLAN ID must be non-zero for QinQ mode\r\n"), std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("QinQ mode in NPAR"), std::string::npos);
  // Removing the log lets the second half read only the lines of its own call.
  std::filesystem::remove(TraceLogFile());
  SetDebugLevel("4");
  // Function 1 has id 7, but functions 3, 5 and 7 of the same port still hold 0. The refusal shows
  // that the check goes on past the first function.
  EXPECT_EQ(ValidateVlanModeSettings(Staged(2, {{"QinQ_Port_1_VLAN_Mode", "2"}, {"QinQ_Func_1_VLAN_ID", "7"}}), 2,
                                     kMulti),
            kQinQWithoutVlanId);
  SetDebugLevel(nullptr);
  trace = runtime::testing::ReadFile(TraceLogFile());
  EXPECT_NE(trace.find("ValidateVlanModeSettings: VLAN ID must be non-zero for QinQ mode in NPAR\r\n"),
            std::string::npos)
      << trace;
}

// A live pool no staged line holds is left out of a new file; while the file has no line for it,
// every check takes the live text (a line of the file wins over it).
TEST(QinQChecksTest, ALivePoolNoLineHoldsCountsForItsMissingLine) {
  VLAN_TABLE table{};
  VlanBitmap every{};
  // Every third id from 2 to 4094 gives 1,365 ids that never form a range. As text that is 6,455
  // characters, far beyond what a pool line holds, so this pool cannot be staged.
  for (std::uint32_t id = 2; id <= 4094; id += 3) SetVlanId(every, id);
  SetFunctionPool(table.func[1], every);
  VlanBitmap small{};
  for (std::uint32_t id = 5; id <= 7; ++id) SetVlanId(small, id);
  SetFunctionPool(table.func[2], small);
  // Only function 1 is listed. Function 2's pool, "5-7", fits a line and therefore goes into a new
  // file like any other value.
  const LivePools live = UnstagedPools(table);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live.at(1), VlanPoolText(every));
  EXPECT_EQ(kit::CreatedEntries(QinQKeys(2), table, kStagedFields).count(PoolKey(1)), 0u);
  EXPECT_EQ(kit::CreatedEntries(QinQKeys(2), table, kStagedFields).at(PoolKey(2)), "5-7");

  // Port 1 filters and function 1 has an id line but no pool line. Without the live pools the
  // checks can only report a file error; with them they count the adapter's 1,365 ids and refuse
  // those.
  const kit::StagedLines lines("QinQ_Port_0_VLAN_Mode=0\nQinQ_Port_1_VLAN_Mode=1\nQinQ_Func_1_VLAN_ID=0\n");
  EXPECT_EQ(ValidateVlanIdPool(lines, 2, kSingle), kCmdFileError);
  EXPECT_EQ(ValidateVlanIdPool(lines, 2, kSingle, live), kTooManyVlanIds);  // 1,365 ids
  EXPECT_EQ(ValidateVlanModeSettings(lines, 2, kSingle), kCmdFileError);
  EXPECT_EQ(ValidateVlanModeSettings(lines, 2, kSingle, live), kTooManyVlanIds);
  EXPECT_EQ(StagedPool(lines, 1, live), VlanPoolText(every));
  // Function 2 has a pool on the adapter, but one that a line can hold, so it is not among the
  // live pools. Its missing line stays missing and gives no value instead of "5-7".
  EXPECT_EQ(StagedPool(lines, 2, live), std::nullopt);
  // Once the file has its own line, the live pool no longer counts: one id is in use instead of
  // 1,365, and the check passes.
  const kit::StagedLines staged(lines.Content() + "QinQ_Func_1_VLAN_Pool=9\n");
  EXPECT_EQ(StagedPool(staged, 1, live), "9");
  EXPECT_EQ(ValidateVlanIdPool(staged, 2, kSingle, live), kCmdSuccess);
}

struct StagingCase {
  const char* what;
  std::vector<std::string> words;  // after the identifier
  std::uint32_t status;
  // For a refused command this stays empty and is still compared, so an update must leave no
  // partial changes behind when it fails.
  std::string staged;  // the changes as lines, when the status is 0
};

// Runs one update the way a command would, with the adapter identifier as the first word and the
// case's words after it, so the port or function number is the second word. The changes come back
// as text and the status through the last parameter.
std::string Staging(std::uint32_t (*update)(const std::vector<std::string>&, std::uint8_t, std::uint32_t,
                                            const kit::StagedLines&, kit::ChangeSet&),
                    const StagingCase& c, std::uint8_t ports, std::uint32_t flags, const kit::StagedLines& lines,
                    std::uint32_t& status) {
  std::vector<std::string> args = {"Adapter_0_64_0"};
  args.insert(args.end(), c.words.begin(), c.words.end());
  kit::ChangeSet changes;
  status = update(args, ports, flags, lines, changes);
  return Lines(changes);
}

// In single-function mode a two-port adapter uses functions 0 and 1 only, and a successful update
// also clears functions 2 to 7. Because the changes are sorted by key, this block falls after the
// lines of functions 0 and 1 and before the port's mode, and the expected strings below are joined
// in that order.
constexpr const char* kSpareResets =
    "QinQ_Func_2_VLAN_ID=0\nQinQ_Func_2_VLAN_Pool=\nQinQ_Func_2_VLAN_Priority=0\n"
    "QinQ_Func_3_VLAN_ID=0\nQinQ_Func_3_VLAN_Pool=\nQinQ_Func_3_VLAN_Priority=0\n"
    "QinQ_Func_4_VLAN_ID=0\nQinQ_Func_4_VLAN_Pool=\nQinQ_Func_4_VLAN_Priority=0\n"
    "QinQ_Func_5_VLAN_ID=0\nQinQ_Func_5_VLAN_Pool=\nQinQ_Func_5_VLAN_Priority=0\n"
    "QinQ_Func_6_VLAN_ID=0\nQinQ_Func_6_VLAN_Pool=\nQinQ_Func_6_VLAN_Priority=0\n"
    "QinQ_Func_7_VLAN_ID=0\nQinQ_Func_7_VLAN_Pool=\nQinQ_Func_7_VLAN_Priority=0\n";

TEST(QinQStagingTest, APortsVlanMode) {
  // On port 0, functions 0 and 4 share id 100, which blocks QinQ. In the next file they differ and
  // QinQ is staged, although functions 2 and 6 both hold 0: for a mode change, repeated zeros are
  // not a shared id. Whether QinQ has its ids at all is left to ValidateVlanModeSettings.
  const kit::StagedLines multi =
      Staged(2, {{"QinQ_Func_0_VLAN_ID", "100"}, {"QinQ_Func_4_VLAN_ID", "100"}, {"QinQ_Func_2_VLAN_ID", "0"}});
  const kit::StagedLines distinct = Staged(2, {{"QinQ_Func_0_VLAN_ID", "100"}, {"QinQ_Func_4_VLAN_ID", "200"}});
  struct Table {
    std::uint8_t ports;
    std::uint32_t flags;
    const kit::StagedLines* lines;
    std::vector<StagingCase> cases;
  };
  const kit::StagedLines plain = Staged(4, {});
  // Normal clears the id, pool and priority of the port's functions, whereas QinQ, in the string
  // below, empties only the pool and keeps id and priority.
  const std::string normalSingle = std::string("QinQ_Func_1_VLAN_ID=0\nQinQ_Func_1_VLAN_Pool=\nQinQ_Func_1_VLAN_Priority=0\n") +
                                   kSpareResets + "QinQ_Port_1_VLAN_Mode=0\n";
  const std::string qinqSingle = std::string("QinQ_Func_0_VLAN_Pool=\n") + kSpareResets + "QinQ_Port_0_VLAN_Mode=2\n";
  // The port must be the first word after the identifier, and its number is tested before it is
  // narrowed: 256 and 257 would become ports 0 and 1 in a byte, and both are refused. An option
  // without a value counts as not given, so the command succeeds and stages nothing, not even the
  // spare functions' resets.
  const Table tables[] = {
      {2, kSingle, &plain,
       {
           {"Normal in single-function mode", {"1", "--vlan-mode", "Normal"}, kCmdSuccess, normalSingle},
           {"any case, the option anywhere", {"1", "x", "--VLAN-MODE", "filtering"}, kCmdSuccess,
            (std::string(kSpareResets) + "QinQ_Port_1_VLAN_Mode=1\n")},
           {"QinQ in single-function mode", {"0", "-m", "QinQ"}, kCmdSuccess, qinqSingle},
           {"no mode option", {"1"}, kCmdSuccess, ""},
           {"the option as the last word", {"1", "-m"}, kCmdSuccess, ""},
           {"no port word", {}, kCmdInvalidParam, ""},
           {"port 2 of two", {"2", "-m", "Normal"}, kCmdInvalidParam, ""},
           {"port 256", {"256", "-m", "Normal"}, kCmdInvalidParam, ""},
           {"port 257", {"257", "-m", "Normal"}, kCmdInvalidParam, ""},
           {"port -1", {"-1", "-m", "Normal"}, kCmdInvalidParam, ""},
           {"port abc", {"abc", "-m", "Normal"}, kCmdInvalidParam, ""},
           {"the option before the port", {"-m", "QinQ", "1"}, kCmdInvalidParam, ""},
           {"another mode word", {"0", "-m", "Blocking"}, kCmdInvalidParam, ""},
           {"an empty mode word", {"0", "-m", ""}, kCmdInvalidParam, ""},
       }},
      {2, kMulti, &multi,
       {
           {"QinQ over shared ids", {"0", "-m", "QinQ"}, kVlanIdInUse, ""},
           {"Normal empties every function of the port", {"0", "-m", "Normal"}, kCmdSuccess,
            "QinQ_Func_0_VLAN_ID=0\nQinQ_Func_0_VLAN_Pool=\nQinQ_Func_0_VLAN_Priority=0\n"
            "QinQ_Func_2_VLAN_ID=0\nQinQ_Func_2_VLAN_Pool=\nQinQ_Func_2_VLAN_Priority=0\n"
            "QinQ_Func_4_VLAN_ID=0\nQinQ_Func_4_VLAN_Pool=\nQinQ_Func_4_VLAN_Priority=0\n"
            "QinQ_Func_6_VLAN_ID=0\nQinQ_Func_6_VLAN_Pool=\nQinQ_Func_6_VLAN_Priority=0\n"
            "QinQ_Port_0_VLAN_Mode=0\n"},
           {"QinQ on the other port", {"1", "-m", "QinQ"}, kCmdSuccess,
            "QinQ_Func_1_VLAN_Pool=\nQinQ_Func_3_VLAN_Pool=\nQinQ_Func_5_VLAN_Pool=\nQinQ_Func_7_VLAN_Pool=\n"
            "QinQ_Port_1_VLAN_Mode=2\n"},
           {"Filtering changes no function", {"0", "-m", "Filtering"}, kCmdSuccess, "QinQ_Port_0_VLAN_Mode=1\n"},
       }},
      {2, kTkmo, &distinct,
       {
           {"QinQ over distinct ids", {"0", "-m", "QinQ"}, kCmdSuccess,
            "QinQ_Func_0_VLAN_Pool=\nQinQ_Func_2_VLAN_Pool=\nQinQ_Func_4_VLAN_Pool=\nQinQ_Func_6_VLAN_Pool=\n"
            "QinQ_Port_0_VLAN_Mode=2\n"},
       }},
      {4, kMulti, &plain,
       {
           {"four ports: port 1 has functions 1 and 5", {"1", "-m", "Normal"}, kCmdSuccess,
            "QinQ_Func_1_VLAN_ID=0\nQinQ_Func_1_VLAN_Pool=\nQinQ_Func_1_VLAN_Priority=0\n"
            "QinQ_Func_5_VLAN_ID=0\nQinQ_Func_5_VLAN_Pool=\nQinQ_Func_5_VLAN_Priority=0\n"
            "QinQ_Port_1_VLAN_Mode=0\n"},
           {"port 4 of four", {"4", "-m", "Normal"}, kCmdInvalidParam, ""},
       }},
  };
  for (const Table& table : tables) {
    for (const StagingCase& c : table.cases) {
      std::uint32_t status = 99;
      const std::string staged =
          Staging(&AdapterQinQCmdsProcessor::UpdatePortQinQFile, c, table.ports, table.flags, *table.lines, status);
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_EQ(staged, c.staged) << c.what;
    }
  }
  // An id entry missing from the file.
  std::vector<std::string> args = {"Adapter_0_64_0", "0", "-m", "QinQ"};
  kit::ChangeSet changes;
  // Port 0 has functions 0, 2, 4 and 6 here and the file holds only function 0's id, so the search
  // for a shared id cannot be completed.
  EXPECT_EQ(AdapterQinQCmdsProcessor::UpdatePortQinQFile(args, 2, kMulti, kit::StagedLines("QinQ_Func_0_VLAN_ID=1\n"),
                                                         changes),
            kCmdFileError);
}

TEST(QinQStagingTest, AFunctionsSettings) {
  // Function 2's id 500 is there to be ignored: in single-function mode it is a spare function, so
  // staging pool 1-256 for function 0 still counts 256 ids and succeeds.
  const kit::StagedLines filtering =
      Staged(2, {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-5"}, {"QinQ_Func_2_VLAN_ID", "500"}});
  // Function n is on port n mod 2, so functions 0, 2, 4 and 6 are in QinQ mode and the odd ones
  // are on a Normal port, where their settings are read-only. Functions 2 and 6 hold id 0.
  const kit::StagedLines qinqMulti = Staged(2, {{"QinQ_Port_0_VLAN_Mode", "2"},
                                                {"QinQ_Func_0_VLAN_ID", "100"},
                                                {"QinQ_Func_4_VLAN_ID", "200"}});
  const kit::StagedLines fullPool = Staged(2, {{"QinQ_Port_0_VLAN_Mode", "1"}, {"QinQ_Func_0_VLAN_Pool", "1-256"}});
  const kit::StagedLines normal = Staged(2, {});
  const kit::StagedLines oddMode = Staged(2, {{"QinQ_Port_0_VLAN_Mode", "7"}});
  // A pool of 1,000 characters: "04000-4000" and 99 times ",4000-4000" (100 ids as counted).
  std::string longPool = "04000-4000";
  for (int i = 0; i < 99; ++i) longPool += ",4000-4000";
  struct Table {
    std::uint32_t flags;
    const kit::StagedLines* lines;
    std::vector<StagingCase> cases;
  };
  // The order of the tests shows in the statuses: a malformed pool on a QinQ port answers
  // read-only, so the mode is judged before the pool's text. A typed id and pool are counted
  // together, 1-256 with 500 making 257. Typed numbers are never cut to fit: priority 263 is
  // refused here, while the read-back takes it as 7. Unlike a mode change, setting id 0 is refused
  // when another function of the QinQ port holds 0.
  const Table tables[] = {
      {kSingle, &filtering,
       {
           {"an id counted with the staged pool", {"0", "-d", "7"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_ID=7\n") + kSpareResets)},
           {"an id the pool names", {"0", "--VLAN-ID", "3", "-p", "5"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_ID=3\nQinQ_Func_0_VLAN_Priority=5\n") + kSpareResets)},
           {"the first occurrence counts", {"0", "-d", "7", "-d", "9"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_ID=7\n") + kSpareResets)},
           {"no option", {"0"}, kCmdSuccess, kSpareResets},
           {"a pool counted with the staged id", {"0", "-l", "1-256"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_Pool=1-256\n") + kSpareResets)},
           {"an empty pool", {"0", "-l", ""}, kCmdSuccess, (std::string("QinQ_Func_0_VLAN_Pool=\n") + kSpareResets)},
           // A typed pool: ids of 1 to 4094 in digits, a range's second id not below its first, one
           // "," or blank between items (a blank staged as ","); any other word is refused.
           {"a range, an id", {"0", "-l", "1-5,7"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_Pool=1-5,7\n") + kSpareResets)},
           {"blanks between items", {"0", "-l", "1-5 7 9"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_Pool=1-5,7,9\n") + kSpareResets)},
           {"a range of one id", {"0", "-l", "5-5,4094"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_Pool=5-5,4094\n") + kSpareResets)},
           {"a range with two dashes", {"0", "-l", "1-5-7"}, kCmdInvalidParam, ""},
           {"a letter in an id", {"0", "-l", "1x5"}, kCmdInvalidParam, ""},
           {"no digits", {"0", "-l", "abc"}, kCmdInvalidParam, ""},
           {"a dash alone", {"0", "-l", "-"}, kCmdInvalidParam, ""},
           {"a range backwards", {"0", "-l", "215-200"}, kCmdInvalidParam, ""},
           {"signs and a backward range", {"0", "-l", "x1-3,+9,7-5"}, kCmdInvalidParam, ""},
           {"two separators", {"0", "-l", "1,,2"}, kCmdInvalidParam, ""},
           {"a separator last", {"0", "-l", "1-5,"}, kCmdInvalidParam, ""},
           {"a separator first", {"0", "-l", ",1"}, kCmdInvalidParam, ""},
           {"an open range", {"0", "-l", "5-"}, kCmdInvalidParam, ""},
           {"id 4095", {"0", "-l", "4095"}, kCmdInvalidParam, ""},
           {"a range to 4095", {"0", "-l", "100-4095"}, kCmdInvalidParam, ""},
           {"a bad pool with an id", {"0", "-d", "7", "-l", "abc"}, kCmdInvalidParam, ""},
           {"a pool of id 0", {"0", "-l", "0"}, kCmdInvalidParam, ""},
           {"a pool of 300 ids", {"0", "-l", "1-300"}, kTooManyVlanIds, ""},
           {"a pool and an id together", {"0", "-l", "1-256", "-d", "500"}, kTooManyVlanIds, ""},
           {"a pool a line holds", {"0", "-l", longPool}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_Pool=") + longPool + "\n" + kSpareResets)},
           {"a pool longer than a line holds", {"0", "-l", longPool + ","}, kCmdInvalidParam, ""},
           {"a pool with a blank", {"0", "-l", "1-5, 7"}, kCmdInvalidParam, ""},
           {"function 2 of a two-port adapter", {"2", "-d", "7"}, kCmdInvalidParam, ""},
           {"function 256", {"256", "-d", "7"}, kCmdInvalidParam, ""},
           {"function 257", {"257", "-d", "7"}, kCmdInvalidParam, ""},
           {"function -1", {"-1"}, kCmdInvalidParam, ""},
           {"function abc", {"abc"}, kCmdInvalidParam, ""},
           {"an option for the function word", {"-d", "100", "0"}, kCmdInvalidParam, ""},
           {"no function word", {}, kCmdInvalidParam, ""},
           {"id 4095", {"0", "-d", "4095"}, kCmdInvalidParam, ""},
           {"id 65536", {"0", "-d", "65536"}, kCmdInvalidParam, ""},
           {"id abc", {"0", "-d", "abc"}, kCmdInvalidParam, ""},
           {"priority 8", {"0", "-p", "8"}, kCmdInvalidParam, ""},
           {"priority 263", {"0", "-p", "263"}, kCmdInvalidParam, ""},
           {"an empty priority", {"0", "-p", ""}, kCmdInvalidParam, ""},
           {"a normal port", {"1", "-d", "7"}, kReadOnlyInVlanMode, ""},
       }},
      {kMulti, &qinqMulti,
       {
           {"an id another function holds", {"2", "-d", "200"}, kVlanIdInUse, ""},
           {"a free id", {"2", "-d", "300"}, kCmdSuccess, "QinQ_Func_2_VLAN_ID=300\n"},
           {"id 0 while others hold 0", {"0", "-d", "0"}, kVlanIdInUse, ""},
           {"a pool in QinQ mode", {"2", "-l", "1-5"}, kReadOnlyInVlanMode, ""},
           {"a pool in QinQ mode with an id", {"2", "-d", "300", "-l", "1-5"}, kReadOnlyInVlanMode, ""},
           {"a bad pool in QinQ mode", {"2", "-l", "1x5"}, kReadOnlyInVlanMode, ""},
           {"function 6", {"6", "-p", "1"}, kCmdSuccess, "QinQ_Func_6_VLAN_Priority=1\n"},
           {"function 7 is of the Normal port", {"7", "-p", "1"}, kReadOnlyInVlanMode, ""},
           {"function 8", {"8", "-p", "1"}, kCmdInvalidParam, ""},
       }},
      {kSingle, &fullPool,
       {
           {"an id outside a pool of 256", {"0", "-d", "300"}, kTooManyVlanIds, ""},
           {"an id inside it", {"0", "-d", "200"}, kCmdSuccess,
            (std::string("QinQ_Func_0_VLAN_ID=200\n") + kSpareResets)},
       }},
      {kSingle, &normal, {{"a Normal port without options", {"0"}, kReadOnlyInVlanMode, ""}}},
      {kSingle, &oddMode,
       {{"a mode of 7 checks the pool's count only", {"0", "-d", "7", "-l", "1-9"}, kCmdSuccess,
         (std::string("QinQ_Func_0_VLAN_ID=7\nQinQ_Func_0_VLAN_Pool=1-9\n") + kSpareResets)}}},
  };
  for (const Table& table : tables) {
    for (const StagingCase& c : table.cases) {
      std::uint32_t status = 99;
      // The lambda captures nothing, which lets it convert to the plain function pointer that
      // Staging takes; with a capture this would not compile.
      const std::string staged =
          Staging([](const std::vector<std::string>& args, std::uint8_t ports, std::uint32_t flags,
                     const kit::StagedLines& lines, kit::ChangeSet& changes) {
            return AdapterQinQCmdsProcessor::UpdateFuncQinQFile(args, ports, flags, lines, changes);
          }, c, 2, table.flags, *table.lines, status);
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_EQ(staged, c.staged) << c.what;
    }
  }
  // Entries missing from the file.
  kit::ChangeSet changes;
  // Each call lacks an entry its own option depends on. The mode is needed first; on a Filtering
  // port a new id is counted with the staged pool, and a new pool with the staged id; on a QinQ
  // port a new id is compared with those of the port's other functions, and here functions 4 and 6
  // have no line.
  EXPECT_EQ(AdapterQinQCmdsProcessor::UpdateFuncQinQFile({"A", "0", "-d", "5"}, 2, kSingle, kit::StagedLines(), changes),
            kCmdFileError);
  EXPECT_EQ(AdapterQinQCmdsProcessor::UpdateFuncQinQFile({"A", "0", "-d", "5"}, 2, kSingle,
                                                         kit::StagedLines("QinQ_Port_0_VLAN_Mode=1\n"), changes),
            kCmdFileError);
  EXPECT_EQ(AdapterQinQCmdsProcessor::UpdateFuncQinQFile({"A", "0", "-l", "5"}, 2, kSingle,
                                                         kit::StagedLines("QinQ_Port_0_VLAN_Mode=1\n"), changes),
            kCmdFileError);
  EXPECT_EQ(AdapterQinQCmdsProcessor::UpdateFuncQinQFile(
                {"A", "2", "-d", "5"}, 2, kMulti,
                kit::StagedLines("QinQ_Port_0_VLAN_Mode=2\nQinQ_Func_0_VLAN_ID=1\n"), changes),
            kCmdFileError);
}

TEST(QinQAnswerTest, FunctionModeAndFunctionsShown) {
  struct Case {
    std::uint32_t flags;
    const char* word;
    std::uint32_t functions;
  } cases[] = {{0, "Single Function", 2}, {1, "Multi Function", 8}, {2, "Multi Function", 8},
               {3, "Multi Function", 8},  {4, "Tkmo", 8},           {5, "Multi Function", 8},
               {8, "Unknown", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(FunctionModeWord(c.flags)), c.word) << c.flags;
    EXPECT_EQ(FunctionsShown(2, c.flags), c.functions) << c.flags;
  }
}

}  // namespace
}  // namespace skelder::cli::qinq
