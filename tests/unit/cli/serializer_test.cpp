#include "cli/serializer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/status_texts.h"
#include "console_capture.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;

// An answer with every element kind: a structure holding a list of structures, each int kind,
// a bool, a string list and a bare formatted value.
void WriteNestedAnswer(Serializer& out, std::uint32_t mode) {
  out.BeginOutput(mode);
  out.BeginStructure("AdapterInformation");
  out.WriteStringField("Message", "Success");
  out.BeginField("General Parameters");
  out.BeginList(kListStructure);
  out.BeginStructure("GeneralParameters");
  out.WriteStringField("Adapter", "Adapter_1_0_0");
  out.WriteIntField("Signed", 4294967295u, kIntS32);
  out.WriteIntField("Ports", 2, kIntU32);
  out.WriteIntField("Offset", static_cast<std::uint64_t>(-5), kIntS64);
  out.WriteIntField("Bytes", 4294967296u, kIntU64);
  out.WriteIntField("Flags", 255, kIntHex32);
  out.WriteBoolField("SR-IOV", true);
  out.BeginField("Names");
  out.BeginList(kListString);
  out.WriteStringList({"a", "b"});
  out.EndList();
  out.EndField();
  out.BeginField("Version");
  out.WriteFormattedValue(5, "%s", "7.1.23");
  out.EndField();
  out.EndStructure();
  out.EndList();
  out.EndField();
  out.EndStructure();
  out.EndOutput();
}

TEST(SerializerTest, NestedAnswerAsXml) {
  ConsoleCapture console;
  Serializer out;
  WriteNestedAnswer(out, kOutputXml);
  EXPECT_EQ(console.Take(),
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"AdapterInformation\">\n"
            "<field name=\"Message\">\n"
            "<string>Success</string></field>\n"
            "<field name=\"General Parameters\">\n"
            "<list type=\"structure\">\n"
            "<structure typeName=\"GeneralParameters\">\n"
            "<field name=\"Adapter\">\n"
            "<string>Adapter_1_0_0</string></field>\n"
            "<field name=\"Signed\">\n"
            "<int>-1</int></field>\n"
            "<field name=\"Ports\">\n"
            "<int>2</int></field>\n"
            "<field name=\"Offset\">\n"
            "<int>-5</int></field>\n"
            "<field name=\"Bytes\">\n"
            "<int>4294967296</int></field>\n"
            "<field name=\"Flags\">\n"
            "<int>255</int></field>\n"
            "<field name=\"SR-IOV\">\n"
            "<bool>true</bool></field>\n"
            "<field name=\"Names\">\n"
            "<list type=\"string\">\n"
            "<string>a</string><string>b</string></list>\n"
            "</field>\n"
            "<field name=\"Version\">\n"
            "<string>7.1.2</string></field>\n"
            "</structure>\n"
            "</list>\n"
            "</field>\n"
            "</structure>\n"
            "</output>\n");
  EXPECT_EQ(out.GetOutputMode(), kOutputNone);
}

TEST(SerializerTest, NestedAnswerAsText) {
  ConsoleCapture console;
  Serializer out;
  WriteNestedAnswer(out, kOutputText);
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "AdapterInformation:\n"
            "Message: Success\n"
            "General Parameters: GeneralParameters:\n"
            "Adapter: Adapter_1_0_0\n"
            "Signed: -1\n"
            "Ports: 2\n"
            "Offset: -5\n"
            "Bytes: 4294967296\n"
            "Flags: ff\n"
            "SR-IOV: true\n"
            "Names: a,b,\n"
            "Version: 7.1.2"
            "****************************************************\n");
}

// A line the command prints between two fields stands between them: a field's pieces reach the
// stream whole, in their place.
TEST(SerializerTest, APrintBetweenFieldsStaysBetweenThem) {
  ConsoleCapture console;
  Serializer out;
  out.BeginOutput(kOutputText);
  out.WriteStringField("First", "a<b");
  ConsolePrint(0, "between %d\n", 1);
  out.WriteIntField("Second", 2, kIntU32);
  out.WriteStringList({"x", "y&z"});
  out.EndOutput();
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "First: a<b\n"
            "between 1\n"
            "Second: 2\n"
            "x,y&z,\n"
            "****************************************************\n");
}

// Each field written alone, and the same fields in a batch that holds several pages of them:
// the same bytes in the same order, with console text between two batched fields in its place.
TEST(SerializerTest, FieldsInEachFormAloneAndBatched) {
  const std::string page(5000, 'p');  // a value longer than what a batch holds before it writes
  struct Case {
    const char* name;
    std::function<void(Serializer&)> write;
    std::string xml;
    std::string text;
  } cases[] = {
      {"plain", [](Serializer& s) { s.WriteStringField("Name", "vmnic0"); },
       "<field name=\"Name\">\n<string>vmnic0</string></field>\n", "Name: vmnic0\n"},
      {"empty value", [](Serializer& s) { s.WriteStringField("Driver", ""); },
       "<field name=\"Driver\">\n<string></string></field>\n", "Driver: \n"},
      {"XML's special characters", [](Serializer& s) { s.WriteStringField("A&B", "a<b>&\"c'"); },
       "<field name=\"A&amp;B\">\n<string>a&lt;b&gt;&amp;&quot;c&apos;</string></field>\n", "A&B: a<b>&\"c'\n"},
      {"control bytes and a line feed", [](Serializer& s) { s.WriteStringField("N\x01", "a\nb\x7F"); },
       "<field name=\"N?\">\n<string>a\nb?</string></field>\n", "N\\x01: a\\x0Ab\\x7F\n"},
      {"bytes of no UTF-8 character", [](Serializer& s) { s.WriteStringField("N", "\xFF\xC2"); },
       "<field name=\"N\">\n<string>?" "?</string></field>\n", "N: \xFF\xC2\n"},
      {"a C1 control and other UTF-8", [](Serializer& s) { s.WriteStringField("N", "\xC2\x85\xC3\xA9"); },
       "<field name=\"N\">\n<string>\xC2\x85\xC3\xA9</string></field>\n", "N: \\xC2\\x85\xC3\xA9\n"},
      {"a value longer than a batch's page", [&](Serializer& s) { s.WriteStringField("Long", page); },
       "<field name=\"Long\">\n<string>" + page + "</string></field>\n", "Long: " + page + "\n"},
      {"int kinds", [](Serializer& s) {
         s.WriteIntField("S", 4294967295u, kIntS32);
         s.WriteIntField("H", 255, kIntHex32);
         s.WriteIntField("U", 0, kIntU64);
       },
       "<field name=\"S\">\n<int>-1</int></field>\n<field name=\"H\">\n<int>255</int></field>\n"
       "<field name=\"U\">\n<int>0</int></field>\n",
       "S: -1\nH: ff\nU: 0\n"},
      {"an int field whose name is escaped", [](Serializer& s) { s.WriteIntField("A&B", 5, kIntU32); },
       "<field name=\"A&amp;B\">\n<int>5</int></field>\n", "A&B: 5\n"},
      {"an unknown int kind", [](Serializer& s) { s.WriteIntField("K", 7, kIntHex32 + 1); },
       "<field name=\"K\">\n</field>\n", "K: "},
      {"bools", [](Serializer& s) {
         s.WriteBoolField("T", true);
         s.WriteBoolField("F<", false);
       },
       "<field name=\"T\">\n<bool>true</bool></field>\n<field name=\"F&lt;\">\n<bool>false</bool></field>\n",
       "T: true\nF<: false\n"},
  };
  for (const std::uint32_t mode : {kOutputXml, kOutputText}) {
    std::string all;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == kOutputXml ? " as XML" : " as text"));
      ConsoleCapture console;
      Serializer out;
      out.BeginOutput(mode);
      console.Take();
      c.write(out);
      const std::string alone = console.Take();
      EXPECT_EQ(alone, mode == kOutputXml ? c.xml : c.text);
      all += alone;
    }
    // Every case three times over in one batch (several pages), a console line in the middle.
    ConsoleCapture console;
    Serializer out;
    out.BeginOutput(mode);
    console.Take();
    {
      const AnswerBatch batch;
      for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) c.write(out);
        if (round == 1) ConsolePrint(0, "between\n");
      }
    }
    EXPECT_EQ(console.Take(), all + all + "between\n" + all) << (mode == kOutputXml ? "XML" : "text");
  }
}

// A byte that needs escaping is found wherever it lies in a name or a value of any length: the
// texts are looked at several bytes at a time, then byte by byte at their ends.
TEST(SerializerTest, AByteToEscapeIsFoundAtEveryPlace) {
  for (const char odd : {'<', '>', '&', '\'', '"', '\x01', '\x1F', '\x7F', '\xC2'}) {
    for (std::size_t length = 1; length <= 20; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'v');
        text[at] = odd;
        SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(odd)) + " at " + std::to_string(at) +
                     " of " + std::to_string(length));
        for (const std::uint32_t mode : {kOutputXml, kOutputText}) {
          const bool xml = mode == kOutputXml;
          auto escaped = [&](const std::string& t) { return xml ? XmlEscape(t) : TextEscape(t, false); };
          auto field = [&](const std::string& name, const std::string& value) {
            return xml ? "<field name=\"" + escaped(name) + "\">\n<string>" + escaped(value) + "</string></field>\n"
                       : escaped(name) + ": " + escaped(value) + "\n";
          };
          ConsoleCapture console;
          Serializer out;
          out.BeginOutput(mode);
          console.Take();
          out.WriteStringField(text, "value");
          out.WriteStringField("Name", text);
          const std::string expected = field(text, "value") + field("Name", text);
          EXPECT_EQ(console.Take(), expected);
        }
      }
    }
  }
}

TEST(SerializerTest, SimpleListsInBothForms) {
  struct Case {
    std::uint32_t mode;
    const char* expected;
  } cases[] = {
      {kOutputXml,
       "<list type=\"int\">\n<int>-3</int><int>7</int></list>\n"
       "<list type=\"bool\">\n<bool>false</bool><bool>true</bool></list>\n"
       "<list type=\"string\">\n</list>\n"},
      {kOutputText, "-3,7,\nfalse,true,\n\n"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Serializer out;
    out.BeginOutput(c.mode);
    console.Take();
    out.BeginList(kListInt);
    out.WriteIntList({-3, 7});
    out.EndList();
    out.BeginList(kListBool);
    out.WriteBoolList({false, true});
    out.EndList();
    out.BeginList(kListString);
    out.WriteStringList({});
    out.EndList();
    EXPECT_EQ(console.Take(), c.expected) << "mode " << c.mode;
  }
}

TEST(SerializerTest, IntKindOutsideTheKnownOnesWritesAnEmptyField) {
  ConsoleCapture console;
  Serializer xml;
  xml.BeginOutput(kOutputXml);
  console.Take();
  EXPECT_EQ(xml.WriteIntField("Odd", 9, 5), kCmdSuccess);
  EXPECT_EQ(console.Take(), "<field name=\"Odd\">\n</field>\n");
  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  EXPECT_EQ(text.WriteIntField("Odd", 9, 5), kCmdSuccess);
  EXPECT_EQ(console.Take(), "Odd: ");
}

TEST(SerializerTest, ModeOtherThanXmlOrTextPrintsNothing) {
  ConsoleCapture console;
  Serializer out;
  // Before any output every operation but EndOutput is refused.
  EXPECT_EQ(out.WriteStringField("Message", "x"), kCmdBadOutputMode);
  EXPECT_EQ(out.BeginOutput(3), kCmdBadOutputMode);
  EXPECT_EQ(out.GetOutputMode(), 3u);
  EXPECT_EQ(out.BeginStructure("S"), kCmdBadOutputMode);
  EXPECT_EQ(out.BeginList(kListInt), kCmdBadOutputMode);
  EXPECT_EQ(out.WriteIntList({1}), kCmdBadOutputMode);
  EXPECT_EQ(out.WriteBoolField("B", true), kCmdBadOutputMode);
  EXPECT_EQ(out.WriteFormattedValue(10, "%d", 1), kCmdBadOutputMode);
  EXPECT_EQ(out.EndOutput(), kCmdSuccess);
  EXPECT_EQ(out.GetOutputMode(), kOutputNone);
  // After the end of an answer the next operation is refused again.
  out.BeginOutput(kOutputText);
  out.EndOutput();
  console.Take();
  EXPECT_EQ(out.EndList(), kCmdBadOutputMode);
  EXPECT_EQ(console.Take(), "");
}

TEST(SerializerTest, UnknownListTypeIsRefusedInXmlOnly) {
  ConsoleCapture console;
  Serializer xml;
  xml.BeginOutput(kOutputXml);
  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  EXPECT_EQ(xml.BeginList(4), kCmdBadOutputMode);
  EXPECT_EQ(text.BeginList(4), kCmdSuccess);
  EXPECT_EQ(console.Take(), "");
}

// Names and values from devices or users (a VPD text, a target name, a typed identifier) must
// not break or forge the XML that esxcli parses; the text form shows them as they are.
TEST(SerializerTest, XmlEscapesEveryTextItWrites) {
  const std::string hostile = "a<b>&\"c'</string>";
  ConsoleCapture console;
  Serializer xml;
  xml.BeginOutput(kOutputXml);
  xml.BeginStructure(hostile);
  xml.WriteStringField(hostile, hostile);
  xml.BeginField(hostile);
  xml.BeginList(kListString);
  xml.WriteStringList({hostile});
  xml.EndList();
  xml.EndField();
  xml.BeginField("F");
  xml.WriteFormattedValue(64, "%s", hostile.c_str());
  xml.EndField();
  xml.EndStructure();
  xml.EndOutput();
  const std::string escaped = "a&lt;b&gt;&amp;&quot;c&apos;&lt;/string&gt;";
  EXPECT_EQ(console.Take(),
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"" + escaped + "\">\n"
            "<field name=\"" + escaped + "\">\n"
            "<string>" + escaped + "</string></field>\n"
            "<field name=\"" + escaped + "\">\n"
            "<list type=\"string\">\n"
            "<string>" + escaped + "</string></list>\n"
            "</field>\n"
            "<field name=\"F\">\n"
            "<string>" + escaped + "</string></field>\n"
            "</structure>\n"
            "</output>\n");

  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  text.WriteStringField(hostile, hostile);
  text.WriteStringList({hostile});
  EXPECT_EQ(console.Take(), hostile + ": " + hostile + "\n" + hostile + ",\n");
}

// True when xmllint accepts the document.
bool XmlWellFormed(const std::string& document) {
  std::filesystem::create_directories(SKELDER_TEST_SCRATCH_DIR);
  std::string path = std::string(SKELDER_TEST_SCRATCH_DIR) + "/answer-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return false;
  const bool written = ::write(fd, document.data(), document.size()) == static_cast<ssize_t>(document.size());
  ::close(fd);
  const bool ok = written && std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()) == 0;
  std::remove(path.c_str());
  return ok;
}

// Device texts and typed words may hold any bytes: every XML answer stays well formed, each
// byte that XML cannot carry becomes '?', and well-formed UTF-8 passes unchanged.
TEST(SerializerTest, XmlAnswersAreWellFormedForAnyBytes) {
  const struct {
    const char* name;
    std::string bytes;
    std::string xml;  // as the value is written
  } cases[] = {
      {"control bytes", std::string("a\x01\x02\x1b[0m\x7f\0z", 10), "a???[0m??z"},
      {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"0xFF padding", "SN123\xff\xff\xff\xff", "SN123????"},
      {"overlong slash", "\xc0\xaf", "??"},
      {"overlong three-byte", "\xe0\x80\xaf", "???"},
      {"overlong four-byte", "\xf0\x80\x80\xaf", "????"},
      {"lone continuation byte", "x\x80y", "x?y"},
      {"cut sequence at the end", "ok\xe2\x82", "ok??"},
      {"surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
      {"not XML characters U+FFFE, U+FFFF", "\xef\xbf\xbe\xef\xbf\xbf", "??????"},
      {"CDATA end", "]]>", "]]&gt;"},
      {"well-formed UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"markup", "</string><x a='1'>&", "&lt;/string&gt;&lt;x a=&apos;1&apos;&gt;&amp;"},
  };
  std::string all;
  for (const auto& c : cases) all += c.bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlEscape(c.bytes), c.xml);
  }
  // Every writer at once, with every case in one value, name and list.
  ConsoleCapture console;
  Serializer xml;
  xml.BeginOutput(kOutputXml);
  xml.BeginStructure(all);
  for (const auto& c : cases) xml.WriteStringField(c.bytes, c.bytes);
  xml.BeginField(all);
  xml.BeginList(kListString);
  xml.WriteStringList({all, all});
  xml.EndList();
  xml.EndField();
  xml.BeginField("F");
  xml.WriteFormattedValue(4096, "%s", all.c_str());
  xml.EndField();
  xml.EndStructure();
  xml.EndOutput();
  const std::string answer = console.Take();
  EXPECT_TRUE(XmlWellFormed(answer)) << answer;

  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  text.WriteStringField("Serial", "SN\xff\x01");
  EXPECT_EQ(console.Take(), "Serial: SN\xff\\x01\n");
}

// A text answer never hands a device or staged text's control bytes to the terminal: each byte
// below 0x20 but the tab, and DEL, is written as \xNN; other bytes stand as they are. The one
// value that spans lines (the bare formatted value) keeps its line feeds.
TEST(SerializerTest, TextAnswersShowControlBytesAsEscapes) {
  static constexpr char kHostile[] = "id\x1b]0;owned\x07\x1b[31mred\tcol\r\nnext\x7f\0end";
  const std::string hostile(kHostile, sizeof kHostile - 1);
  const std::string shown = "id\\x1B]0;owned\\x07\\x1B[31mred\tcol\\x0D\\x0Anext\\x7F\\x00end";
  ConsoleCapture console;
  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  text.BeginStructure("Type\x1b");
  text.WriteStringField("Name\x1b", hostile);
  text.BeginField("List");
  text.WriteStringList({hostile, "plain"});
  text.EndField();
  text.BeginField("Report");
  text.WriteFormattedValue(64, "%s", "line 1\nline\x1b 2\r\n\x7f");
  text.EndField();
  EXPECT_EQ(console.Take(), "Type\\x1B:\nName\\x1B: " + shown + "\nList: " + shown + ",plain,\n" +
                                "Report: line 1\nline\\x1B 2\\x0D\n\\x7F");
  EXPECT_EQ(TextEscape("a\nb", true), "a\nb");
  EXPECT_EQ(TextEscape("a\nb", false), "a\\x0Ab");
}

// The C1 control bytes (0x80 to 0x9F) are control sequences to some terminals as well: a text
// answer writes them as \xNN whether they stand raw or UTF-8 encoded (U+0080 to U+009F, each
// byte of the pair escaped); every other UTF-8 character stands as it is, also one whose
// encoding holds bytes of that range, and so does any other byte.
TEST(SerializerTest, TextAnswersShowC1ControlBytesAsEscapes) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"raw C1 bytes", "a\x80" "b\x9b[31mc\x9f", "a\\x80b\\x9B[31mc\\x9F"},
      {"UTF-8 encoded C1 characters", "\xc2\x80 \xc2\x85 \xc2\x9b[0m \xc2\x9f",
       "\\xC2\\x80 \\xC2\\x85 \\xC2\\x9B[0m \\xC2\\x9F"},
      {"characters next to them", "\xc2\xa0 \xc2\xbf \xc3\xa9", "\xc2\xa0 \xc2\xbf \xc3\xa9"},
      {"encodings holding bytes of the range", "\xe2\x80\x94 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf",
       "\xe2\x80\x94 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf"},
      {"a cut pair", "x\xc2", "x\xc2"},
      {"a lead byte before a C0 byte", "\xc2\x1b", "\xc2\\x1B"},
      {"overlong and surrogate forms", "\xc1\x85 \xe0\x80\x85 \xed\xa0\x80",
       "\xc1\\x85 \xe0\\x80\\x85 \xed\xa0\\x80"},
      {"bytes past the range", "\xa0\xff\xfe", "\xa0\xff\xfe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextEscape(c.bytes, false), c.text);
    EXPECT_EQ(TextEscape(c.bytes, true), c.text);
  }
  ConsoleCapture console;
  Serializer text;
  text.BeginOutput(kOutputText);
  console.Take();
  text.WriteStringField("Name\x9b", "id\xc2\x9b" "2J");
  text.WriteStringList({"\x9b", "\xc2\x85"});
  EXPECT_EQ(console.Take(), "Name\\x9B: id\\xC2\\x9B2J\n\\x9B,\\xC2\\x85,\n");
  // XML answers carry U+0080 to U+009F as the characters they are; a raw C1 byte is no UTF-8.
  EXPECT_EQ(XmlEscape("\xc2\x85\x85"), "\xc2\x85?");
}

TEST(StatusTextsTest, FailureAnswerInBothForms) {
  const StatusTextTable texts = {{kCmdSuccess, "Success"}, {kCmdAdapterNotFound, "Failed, Adapter not found"}};
  ConsoleCapture console;
  Serializer out;
  WriteFailureAnswer(out, kOutputXml, "AdapterInformation", texts.Text(kCmdAdapterNotFound), "General Parameters");
  EXPECT_EQ(console.Take(),
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"AdapterInformation\">\n"
            "<field name=\"Message\">\n"
            "<string>Failed, Adapter not found</string></field>\n"
            "<field name=\"General Parameters\">\n"
            "<list type=\"structure\">\n"
            "</list>\n"
            "</field>\n"
            "</structure>\n"
            "</output>\n");
  WriteFailureAnswer(out, kOutputText, "AdapterInformation", texts.Text(kCmdAdapterNotFound), "General Parameters",
                     [](Serializer& s) { s.WriteBoolField("Reboot Required", false); });
  EXPECT_EQ(console.Take(),
            "****************************************************\n"
            "AdapterInformation:\n"
            "Message: Failed, Adapter not found\n"
            "Reboot Required: false\n"
            "General Parameters: ****************************************************\n");
}

TEST(StatusTextsTest, StatusWithoutRowReadsUnknown) {
  const StatusTextTable texts = {{kCmdSuccess, "Success"}, {kCmdInvalidParam, "Failed, Invalid parameter"}};
  EXPECT_STREQ(texts.Text(kCmdInvalidParam), "Failed, Invalid parameter");
  EXPECT_STREQ(texts.Text(kCmdReadOnly), "Failed, Unknown");
  EXPECT_STREQ(StatusTextTable({}).Text(kCmdSuccess), "Failed, Unknown");
}

}  // namespace
}  // namespace skelder::cli
