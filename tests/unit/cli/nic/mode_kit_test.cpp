// The command-mode kit: identifier texts, value tables, the answer writers and a mode table's
// help and usage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/identifiers.h"
#include "console_capture.h"

namespace skelder::cli::kit {
namespace {

using testing::ConsoleCapture;

// The name lies between the last "(" and the last ")". A missing parenthesis, or a pair in the
// wrong order, gives an empty name and no error. The last row shows the length limit: 40 digits
// come back as their first 31.
TEST(ModeKitTest, VmnicNameBetweenTheLastParentheses) {
  struct Case {
    const char* description;
    const char* name;
  } cases[] = {
      {"Ten Gigabit Adapter (vmnic4)", "vmnic4"},
      {"Adapter rev 10 (vmnic12)", "vmnic12"},
      {"Dual (port) adapter (vmnic1)", "vmnic1"},
      {"No parentheses", ""},
      {"Only open (vmnic1", ""},
      {"Close first ) then (vmnic1", ""},
      {"()", ""},
      {"(a)(b", ""},  // the last ")" comes before the last "("
      {"x (0123456789012345678901234567890123456789)", "0123456789012345678901234567890"},
  };
  for (const Case& c : cases) EXPECT_EQ(VmnicNameOf(c.description), c.name) << c.description;
  // The name is searched in the first 255 characters only.
  EXPECT_EQ(VmnicNameOf(std::string(250, 'd') + " (vmnic9)"), "");
  // Here the closing parenthesis is character 249 and is found. With 250 letters in front it is
  // character 259, past the limit, so the text counts as having no closing parenthesis.
  EXPECT_EQ(VmnicNameOf(std::string(240, 'd') + " (vmnic9)"), "vmnic9");
}

// Digits are copied in the case they came in, and nothing checks that there are twelve. The colon
// follows the second digit of a pair at once, so a short text of whole pairs ends in a colon:
// "0a1b" gives "0a:1b:". The text stops at twelve digits, which is why a full address has no colon
// at its end and the surplus "77" is dropped.
TEST(ModeKitTest, MacTextGetsAColonAfterEachPair) {
  EXPECT_EQ(MacTextWithColons("0a1b2c3d4e5f"), "0a:1b:2c:3d:4e:5f");
  EXPECT_EQ(MacTextWithColons("02A0B1C2D3F5"), "02:A0:B1:C2:D3:F5");
  EXPECT_EQ(MacTextWithColons(""), "");
  EXPECT_EQ(MacTextWithColons("0a1"), "0a:1");
  EXPECT_EQ(MacTextWithColons("0a1b"), "0a:1b:");
  EXPECT_EQ(MacTextWithColons("0a1b2c3d4e5f77"), "0a:1b:2c:3d:4e:5f");
}

TEST(ModeKitTest, ByteAndAddressTexts) {
  const std::uint8_t wwn[] = {0x21, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
  EXPECT_EQ(HexBytes(wwn, "-"), "21-00-0A-0B-0C-0D-0E-0F");
  // The separator stands between bytes, so an empty span gives an empty text and no stray
  // separator.
  EXPECT_EQ(HexBytes(std::span(wwn, 0), ":"), "");
  const std::uint8_t ip[4] = {10, 0, 0, 255};
  EXPECT_EQ(Ipv4Text(ip), "10.0.0.255");
  EXPECT_EQ(PciAddressText(0, 0x5e, 0, 1), "0000:5e:00.1");
  // The widths 4, 2 and 2 are minimums: bus 0x100 takes three digits and is not cut to two.
  EXPECT_EQ(PciAddressText(0x1234, 0x100, 0x1f, 7), "1234:100:1f.7");
  // The widest numbers, as printf writes them (no digit is cut).
  EXPECT_EQ(PciAddressText(0xFFFFFFFF, 0xABCDEF12, 0x10000, 4294967295u), "ffffffff:abcdef12:10000.4294967295");
  // Segment, bus and device are hexadecimal but the function is decimal: 0xA shows as "000a" while
  // function 10 shows as "10", not "a".
  EXPECT_EQ(PciAddressText(0xA, 0, 0xF, 10), "000a:00:0f.10");
  // Each part at and past the room of its least width, against printf's own text.
  for (const std::uint32_t segment : {0u, 0x9u, 0xABCDu, 0xFFFFu, 0x10000u}) {
    for (const std::uint32_t bus : {0u, 0xA0u, 0xFFu, 0x100u}) {
      for (const std::uint32_t device : {0u, 0x1Fu, 0xFFu, 0x100u}) {
        for (const std::uint32_t function : {0u, 9u, 10u}) {
          // The longest text this format can give is 8 + 1 + 8 + 1 + 8 + 1 + 10 = 37 characters,
          // so snprintf never cuts the reference text.
          char made[64];
          std::snprintf(made, sizeof made, "%04x:%02x:%02x.%u", segment, bus, device, function);
          EXPECT_EQ(PciAddressText(segment, bus, device, function), made);
        }
      }
    }
  }
}

TEST(ModeKitTest, TextsMadeInAReusedStringKeepNothingOfTheOldOne) {
  // The filler is longer than any result, and the inputs below run from long to short, so a setter
  // that overwrote characters without shrinking the string would leave an old tail.
  std::string mac(40, 'x');
  for (const char* digits : {"0a1b2c3d4e5f77", "0a1b", "0a1", ""}) {
    SetMacTextWithColons(mac, digits);
    EXPECT_EQ(mac, MacTextWithColons(digits)) << digits;
  }
  std::string address(40, 'x');
  SetPciAddressText(address, 0xFFFFFFFF, 0xABCDEF12, 0x10000, 4294967295u);
  EXPECT_EQ(address, "ffffffff:abcdef12:10000.4294967295");
  SetPciAddressText(address, 0, 0x5e, 0, 1);
  EXPECT_EQ(address, "0000:5e:00.1");
}

TEST(ModeKitTest, IdentifiersMatchWithoutCase) {
  EXPECT_TRUE(SameIdentifier("VMNIC3", "vmnic3"));
  // Blanks are not trimmed: only letter case is ignored.
  EXPECT_FALSE(SameIdentifier("vmnic3 ", "vmnic3"));
  EXPECT_FALSE(SameIdentifier("", "vmnic3"));
}

// The separator belongs to neither part: "FCoE_21-00" splits into "FCoE" and "21-00". A dash does
// not separate, so it stays inside the rest.
TEST(ModeKitTest, KeywordPartEndsAtUnderscoreOrApostropheOrFifteenCharacters) {
  std::string rest;
  EXPECT_EQ(KeywordPart("FCoE_21-00", &rest), "FCoE");
  EXPECT_EQ(rest, "21-00");
  EXPECT_EQ(KeywordPart("Portal'1.2.3.4", &rest), "Portal");
  EXPECT_EQ(rest, "1.2.3.4");
  // Seventeen letters without a separator are cut after the fifteenth, "o". What rest then holds
  // is not checked here.
  EXPECT_EQ(KeywordPart("abcdefghijklmnopq", &rest), "abcdefghijklmno");
  EXPECT_EQ(KeywordPart("iSCSI", &rest), "iSCSI");
  // Without a separator the rest ends up empty, although earlier calls had filled the same string.
  EXPECT_EQ(rest, "");
}

// The argument's type decides which value has all bits set: 0xFFFFFFFF is that value for a 32-bit
// counter, but not for a 64-bit one. One below the maximum is an ordinary count and passes
// unchanged.
TEST(ModeKitTest, CountersWithAllBitsSetShowAsZero) {
  EXPECT_EQ(CounterValue(~std::uint64_t{0}), 0u);
  EXPECT_EQ(CounterValue(~std::uint64_t{0} - 1), ~std::uint64_t{0} - 1);
  EXPECT_EQ(CounterValue(std::uint32_t{0xFFFFFFFF}), 0u);
  EXPECT_EQ(CounterValue(std::uint32_t{0xFFFFFFFE}), 0xFFFFFFFEu);
  // The all-bits check has to come before the division, since 0xFFFFFFFF / 1000 would otherwise
  // show as 4294967.
  EXPECT_EQ(SpeedMbps(0xFFFFFFFF), 0u);
  EXPECT_EQ(SpeedMbps(10000000), 10000u);
  // The division by 1000 rounds down, so anything under 1000 shows as 0.
  EXPECT_EQ(SpeedMbps(999), 0u);
}

TEST(ModeKitTest, ValueTablesFallBackToTheirDefault) {
  constexpr ValueText rows[] = {{0, "None"}, {3, "Three"}};
  EXPECT_STREQ(TextOfValue(rows, 3), "Three");
  EXPECT_STREQ(TextOfValue(rows, 4), "Unknown");
  EXPECT_STREQ(TextOfValue(rows, 4, ""), "");
}

// A failure status without a row here is reported as "Failed, Unknown", as the last answer of the
// next test shows.
const StatusTextTable kTexts = {{kCmdAdapterNotFound, "Failed, vmnic not found"}};
// The first name heads the whole answer, the second is the field that holds the list, and the
// third heads a row in that list.
const GetAnswer kAnswer = {"Thing", "Things", "ThingList", kTexts, "TestMode"};

TEST(ModeKitTest, GetAnswersInBothForms) {
  ConsoleCapture console;
  // One serializer writes the three answers in turn, so text left over from one would show up in
  // the next.
  Serializer out;
  // The first braces hold the rows, here a single one with A and B. The second hold extra fields
  // of the answer itself, written after the message and before the list.
  WriteGetSuccess(out, kOutputText, kAnswer, {{StringField("A", "x"), IntField("B", 7, kIntU32)}},
                  {BoolField("Flag", true)});
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "Thing:\nMessage: Success\nFlag: true\nThings: ThingList:\nA: x\nB: 7\n"
            "****************************************************\n");
  // A failure keeps the shape of a success: the list field is still written, with no rows in it,
  // so a reader of the XML finds the same fields either way.
  WriteGetFailure(out, kOutputXml, kAnswer, kCmdAdapterNotFound);
  EXPECT_EQ(console.Take(),
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"Thing\">\n"
            "<field name=\"Message\">\n<string>Failed, vmnic not found</string></field>\n"
            "<field name=\"Things\">\n<list type=\"structure\">\n</list>\n</field>\n"
            "</structure>\n</output>\n");
  // In text form an empty list writes nothing after "Things: ", not even a line end, so the
  // closing line of stars follows on the same line.
  WriteGetFailure(out, kOutputText, kAnswer, kCmdHelpRequested, {BoolField("Flag", false)});
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "Thing:\nMessage: Failed, Unknown\nFlag: false\nThings: "
            "****************************************************\n");
}

TEST(ModeKitTest, ListAnswerHasOneStructurePerRow) {
  ConsoleCapture console;
  Serializer out;
  WriteListAnswer(out, kOutputXml, "Row", {{StringField("N", "a")}, {StringField("N", "b")}}, "TestMode");
  EXPECT_EQ(console.Take(),
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n<list type=\"structure\">\n"
            "<structure typeName=\"Row\">\n<field name=\"N\">\n<string>a</string></field>\n</structure>\n"
            "<structure typeName=\"Row\">\n<field name=\"N\">\n<string>b</string></field>\n</structure>\n"
            "</list>\n</output>\n");
  // No rows is a valid answer: the frame is still written. Unlike a get answer, a list answer
  // carries no message field.
  WriteListAnswer(out, kOutputText, "Row", {}, "TestMode");
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "****************************************************\n");
}

// Rows made one after the other in one field list are written as the same rows written one by
// one, whatever changes from row to row: values needing escapes, names, kinds, int kinds (an
// unknown one too), fields not plain, a row with no fields, and a list long enough to be written
// in several goes.
TEST(ModeKitTest, RowsMadeInOneListWriteAsRowsWrittenEach) {
  // Forty rows of 700 characters make 28000 characters of values, which is what the last list uses
  // to force several writes.
  const std::string longText(700, 'x');
  const std::vector<std::vector<FieldList>> lists = {
      {{StringField("N", "a"), IntField("S", 10, kIntU32), BoolField("B", true)},
       {StringField("N", "<b&'\"c>"), IntField("S", 0xFFFFFFFF, kIntU32), BoolField("B", false)},
       {StringField("N", "\x01\x7F\xC2\x85\xFF"), IntField("S", 7, kIntU32), BoolField("B", true)}},
      {{StringField("Name<&>", "v"), IntField("I", 0xFFFFFFFE, kIntHex32)},
       {StringField("Name<&>", "w"), IntField("I", 0xFFFFFFFE, kIntS32)},
       {StringField("Other", "w"), IntField("I", ~0ull, kIntU64)},
       {StringField("Other", "w"), IntField("I", ~0ull, kIntS64)},
       {StringField("Other", "w"), IntField("I", 5, 9)},
       {StringField("Other", "w"), BoolField("I", true)},
       {StringField("Other", "w")},
       {},
       {StringField("Other", "w"), StringListField("L", {"p", "q<"})},
       {StringField("Other", ""), IntField("I", 5, kIntU32)}},
      // Only a name changes, by one byte at its start, middle or end, or by its length.
      {{StringField("N", "a"), StringField("Link Status", "Up"), StringField("Description of the row", "d")},
       {StringField("M", "a"), StringField("Link Status", "Up"), StringField("Description of the row", "d")},
       {StringField("M", "a"), StringField("Link Stbtus", "Up"), StringField("Description of the row", "d")},
       {StringField("M", "a"), StringField("Link Stbtus", "Up"), StringField("Description of the rox", "d")},
       {StringField("M", "a"), StringField("Link Stbtus", "Up"), StringField("Description of the ro", "d")},
       {StringField("Mo", "a"), StringField("Link Stbtus", "Up"), StringField("Description of the ro", "d")},
       {StringField("Mo", "a"), StringField("Link", "Up"), StringField("Description of the ro", "d")},
       {StringField("Mo", "a"), StringField("Lino", "Up"), StringField("Description of the ro", "d")}},
      std::vector<FieldList>(40, FieldList{StringField("T", longText), StringField("U", "")}),
  };
  // The second type name holds characters that XML must escape, so the heading of a row is covered
  // as well as its fields.
  for (const std::string& typeName : {std::string("Row"), std::string("R<'>")}) {
    for (const std::vector<FieldList>& rows : lists) {
      for (const std::uint32_t mode : {kOutputXml, kOutputText}) {
        ConsoleCapture console;
        Serializer out;
        WriteListAnswer(out, mode, typeName, rows, nullptr);
        // Take also empties the capture, so the comparison below sees the second answer alone.
        const std::string each = console.Take();
        // The callback fills row i when the writer asks for it. Assigning the whole list replaces
        // the previous row's fields, so the row with no fields really is empty.
        WriteListAnswer(
            out, mode, typeName, rows.size(), [&](std::size_t i, FieldList& fields) { fields = rows[i]; }, nullptr);
        EXPECT_EQ(console.Take(), each) << typeName << " " << rows.size() << " rows, mode " << mode;
      }
    }
  }
}

// A mode of two rows and one sub-mode, as a mode's source file writes it.
std::uint32_t Body(CommandMode&, std::vector<std::string>& args, std::uint32_t outputMode) {
  // Returning the output mode as the status lets the test tell which of the two rows bound to this
  // body has run.
  return args.empty() ? outputMode : kCmdHelpRequested;
}
constexpr CmdRow kInnerRows[] = {{"help", "inner help", 0, &CommandMode::CmdHelp}};
// The fourth value is the number of the help row: 0 here, 1 in kTable.
constexpr ModeTable kInner = {"InnerMode", "Inner", kInnerRows, 0};
// A sub-mode needs a type of its own because MakeSubMode is given nothing but the type; the
// constructor adds the table that the caller does not pass.
class InnerMode : public CommandMode {
 public:
  InnerMode(void* c, const std::string& n, const std::string& o, const std::string& d, std::uint32_t i, std::uint32_t a)
      : CommandMode(c, n, o, d, i, a, kInner) {}
};
// The third value is the number by which usage lines and PrintUsage refer to a row. Both get rows
// share one body and differ in the output mode; the final false leaves the XML row without a usage
// handler.
constexpr CmdRow kRows[] = {
    {"get", "get a thing", 0, &RunBody<&Body, kOutputXml>, false},
    {"help", "list of available commands", 1, &CommandMode::CmdHelp},
    {"getcli", "get a thing", 2, &RunBody<&Body, kOutputText>},
};
// The 2 ties this text to "getcli". Row 0 has no line, so PrintUsage(0) writes nothing and answers
// kCmdProcessorNamed.
constexpr UsageLine kUsages[] = {{2, "Usage: get\r\n"}};
constexpr SubMode kSubs[] = {{"inner", "the inner mode", &MakeSubMode<InnerMode>}};
// "-s" becomes the option of the sub-modes, not of this mode, whose own "-t" is passed to its
// constructor.
constexpr ModeTable kTable = {"TestMode", "Test", kRows, 1, kUsages, "-s", kSubs};

TEST(ModeKitTest, ModeTableGivesRowsSubModesHelpAndUsage) {
  ConsoleCapture console;
  CommandMode mode(nullptr, "test", "-t", "a test mode", 0, 0, kTable);
  const auto* table = mode.GetCommands();
  // Three rows plus one sub-mode, with sub-modes after the rows. The check is fatal because the
  // indexes below rely on it.
  ASSERT_EQ(table->size(), 4u);
  // Both ways lead to the same object, not to a second copy of the sub-mode.
  EXPECT_EQ((*table)[3], mode.SubModeNamed("inner"));
  EXPECT_EQ((*table)[3]->GetOption(), "-s");
  EXPECT_EQ(mode.SubModeNamed("other"), nullptr);

  std::vector<std::string> none;
  EXPECT_EQ((*table)[0]->Run(none), kOutputXml);
  EXPECT_EQ((*table)[2]->Run(none), kOutputText);
  EXPECT_EQ(mode.PrintUsage(2), kCmdSuccess);
  EXPECT_EQ(console.Take(), "Usage: get\r\n");
  EXPECT_EQ(mode.PrintUsage(0), kCmdProcessorNamed);
  EXPECT_EQ((*table)[0]->Usage(none, 0), kCmdSuccess);  // the XML row has no usage handler
  EXPECT_EQ(console.Take(), "");
  // Number 1 is the help row, so its usage is the full listing: rows in table order, then
  // sub-modes, with names padded to 12 columns.
  EXPECT_EQ(mode.PrintUsage(1), kCmdSuccess);
  EXPECT_EQ(console.Take(),
            "\r\nFollowing is the list of available commands in the Test command mode.\r\n"
            "For detailed information of each command, please type 'command ?'\r\n"
            "All commands are case insensitive.\r\n\r\n"
            "get         : get a thing\r\n"
            "help        : list of available commands\r\n"
            "getcli      : get a thing\r\n"
            "inner       : the inner mode\r\n");
  // Execute prints the usage after a help status, the framework's rule.
  std::vector<std::string> help = {"help"};
  // The word "help" has no special meaning to the body: any argument makes it answer
  // kCmdHelpRequested. Execute then prints the usage of the command it was given, number 2, and
  // passes the status on.
  EXPECT_EQ(mode.Execute(&mode, (*table)[2], help), kCmdHelpRequested);
  EXPECT_EQ(console.Take(), "Usage: get\r\n");
}

}  // namespace
}  // namespace skelder::cli::kit
