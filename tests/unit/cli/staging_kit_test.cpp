// The staging kit on a small schema of its own: the typed-number reader, the converters, new
// files in byte order, the read-back rules, one replacement per command, failed writes, planted
// files and the path rule.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/kit/text_converters.h"
#include "cli/modes/port/physical_port_cmds_processor.h"
#include "hostile_objects.h"
#include "objects/base/compare_no_case.h"
#include "objects/utility/key_value_file.h"
#include "platform/shared_objects.h"
#include "test_host.h"

namespace skelder::cli::kit {
namespace {

using runtime::testing::ReadFile;

TEST(DecimalWordTest, DigitsOnlyWithinTheFieldAndTheLimit) {
  struct Case {
    const char* word;
    std::uint64_t max;
    bool read;
    std::uint64_t value;
  } cases[] = {
      {"0", 255, true, 0},
      {"255", 255, true, 255},
      {"007", 255, true, 7},
      {"256", 255, false, 0},
      {"257", 255, false, 0},  // never port 1
      {"100", 100, true, 100},
      {"101", 100, false, 0},
      {"356", 100, false, 0},  // never its low bits, 100
      {"4294967295", 0xFFFFFFFFu, true, 0xFFFFFFFFu},
      {"4294967296", 0xFFFFFFFFu, false, 0},
      {"18446744073709551615", ~std::uint64_t{0}, true, ~std::uint64_t{0}},
      {"18446744073709551616", ~std::uint64_t{0}, false, 0},
      {"99999999999999999999999", ~std::uint64_t{0}, false, 0},
      {"", 255, false, 0},
      {"abc", 255, false, 0},
      {"3abc", 255, false, 0},
      {"-1", 255, false, 0},
      {"+1", 255, false, 0},
      {" 1", 255, false, 0},
      {"1 ", 255, false, 0},
      {"0x10", 255, false, 0},
      {"1.0", 255, false, 0},
      {"5", 3, false, 0},
      {"3", 3, true, 3},
      {"0", 0, true, 0},
      {"1", 0, false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 77;
    EXPECT_EQ(ReadDecimalWord(c.word, c.max, value), c.read) << c.word << " max " << c.max;
    EXPECT_EQ(value, c.read ? c.value : 77u) << c.word;
  }
  std::uint8_t port = 9;
  EXPECT_TRUE(ReadDecimalWord(std::string_view("255"), port));
  EXPECT_EQ(port, 255);
  EXPECT_FALSE(ReadDecimalWord(std::string_view("256"), port));
  EXPECT_EQ(port, 255);
  std::uint16_t vlan = 0;
  EXPECT_EQ(ReadNumberWord("4094", vlan, kCmdInvalidParam, 4094), kCmdSuccess);
  EXPECT_EQ(ReadNumberWord("4095", vlan, kCmdInvalidParam, 4094), kCmdInvalidParam);
  EXPECT_EQ(ReadNumberWord("65536", vlan, kCmdInvalidParam), kCmdInvalidParam);
  EXPECT_EQ(vlan, 4094);

  // Digits inside a longer text: the run is read and `at` moves past it.
  std::size_t at = 8;
  std::uint64_t number = 0;
  EXPECT_TRUE(ReadDecimalDigits("Adapter_12_x", at, 0xFFFFFFFFu, number));
  EXPECT_EQ(number, 12u);
  EXPECT_EQ(at, 10u);
  at = 0;
  EXPECT_FALSE(ReadDecimalDigits("_1", at, 9, number));
  EXPECT_EQ(number, 12u);
}

// A record of the small schema, and its keys in read order (ports before the functions, the
// functions' keys not in byte order), as a mode builds them.
struct Sample {
  std::uint32_t flags = 1;
  std::uint8_t flow[2] = {0, 3};
  struct {
    std::uint8_t flags = 3;
    std::uint8_t minBw = 50;
    std::uint16_t maxBw = 100;
    std::uint32_t allocation = 0;
  } func[11];
  std::uint32_t vlanWord = 0xABC00000u;  // a 12-bit number in the low bits, other bits kept
};

const DecimalConverter kWhole({});
const DecimalConverter kSigned({.signedText = true});
const DecimalConverter kBandwidth({.readBits = 8, .limit = 100});
const DecimalConverter kVlan({.width = 12, .limit = 4094});
constexpr WordValue kFlowWords[] = {{0, "Auto"}, {1, "Tx"}, {2, "Rx"}, {3, "Rx/Tx"}, {4, "Disabled"}};
const WordConverter kFlowWord({.mask = 0xFF, .words = kFlowWords, .otherText = "Disabled"});
const SwitchConverter kEthernet(0x3);

KeyTable<Sample> SampleKeys() {
  KeyTable<Sample> keys;
  for (int p = 0; p < 2; ++p) {
    keys.push_back({"Port_" + std::to_string(p) + "_Flow", &kWhole, [p](Sample& s) { return FieldBytes(s.flow[p]); }});
  }
  for (int f : {1, 10}) {
    const std::string at = "Func_" + std::to_string(f) + "_";
    keys.push_back({at + "Flags", &kWhole, [f](Sample& s) { return FieldBytes(s.func[f].flags); }});
    keys.push_back({at + "Min_BW", &kBandwidth, [f](Sample& s) { return FieldBytes(s.func[f].minBw); }});
    keys.push_back({at + "Max_BW", &kBandwidth, [f](Sample& s) { return FieldBytes(s.func[f].maxBw); }});
    keys.push_back({at + "Alloc", &kSigned, [f](Sample& s) { return FieldBytes(s.func[f].allocation); }});
  }
  keys.push_back({"Vlan", &kVlan, [](Sample& s) { return FieldBytes(s.vlanWord); }});
  keys.push_back({"Sample_Flags", &kWhole, [](Sample& s) { return FieldBytes(s.flags); }, false});
  return keys;
}

TEST(ValueConverterTest, TextReadAndParse) {
  std::uint32_t word = 0xFFFFFFFFu;
  EXPECT_EQ(kSigned.Text(FieldBytes(word)), "-1");
  EXPECT_EQ(kWhole.Text(FieldBytes(word)), "4294967295");
  word = 0x80000000u;
  EXPECT_EQ(kSigned.Text(FieldBytes(word)), "-2147483648");
  EXPECT_TRUE(kSigned.Read("-2147483648", FieldBytes(word)));
  EXPECT_EQ(word, 0x80000000u);

  std::uint32_t vlan = 0xABC00FFFu;
  EXPECT_EQ(kVlan.Text(FieldBytes(vlan)), "4095");
  EXPECT_TRUE(kVlan.Read("100", FieldBytes(vlan)));
  EXPECT_EQ(vlan, 0xABC00064u);
  EXPECT_FALSE(kVlan.Parse("4095", FieldBytes(vlan)));
  EXPECT_TRUE(kVlan.Parse("4094", FieldBytes(vlan)));
  EXPECT_EQ(vlan, 0xABC00FFEu);

  std::uint8_t flow = 3;
  EXPECT_EQ(kFlowWord.Text(FieldBytes(flow)), "Rx/Tx");
  flow = 9;
  EXPECT_EQ(kFlowWord.Text(FieldBytes(flow)), "Disabled");
  EXPECT_TRUE(kFlowWord.Parse("rx/TX", FieldBytes(flow)));
  EXPECT_EQ(flow, 3);
  EXPECT_FALSE(kFlowWord.Parse("on", FieldBytes(flow)));
  EXPECT_FALSE(kFlowWord.Read("", FieldBytes(flow)));
  EXPECT_EQ(flow, 3);
  // A word read back as a value of its own when no row has it ("None" for any other protocol).
  constexpr WordValue kProtocols[] = {{5, "FCOE"}, {0, "None"}};
  static const WordConverter kProtocol({.mask = 0xFF, .words = kProtocols, .otherText = "None", .otherRead = 0});
  EXPECT_TRUE(kProtocol.Read("fcoe", FieldBytes(flow)));
  EXPECT_EQ(flow, 5);
  EXPECT_TRUE(kProtocol.Read("PXE", FieldBytes(flow)));
  EXPECT_EQ(flow, 0);
  EXPECT_FALSE(kProtocol.Parse("PXE", FieldBytes(flow)));

  std::uint8_t flags = 0x9;
  EXPECT_EQ(kEthernet.Text(FieldBytes(flags)), "Disabled");  // both bits count
  EXPECT_TRUE(kEthernet.Read("ENABLED", FieldBytes(flags)));
  EXPECT_EQ(flags, 0xB);
  EXPECT_TRUE(kEthernet.Parse("disabled", FieldBytes(flags)));
  EXPECT_EQ(flags, 0x8);
  EXPECT_FALSE(kEthernet.Read("NA", FieldBytes(flags)));
  EXPECT_FALSE(kEthernet.Parse("", FieldBytes(flags)));
  EXPECT_EQ(flags, 0x8);

  // Typed words stage the file's spelling, or nothing.
  std::uint8_t minBw = 10;
  EXPECT_EQ(TypedText(kBandwidth, "080", FieldBytes(minBw)), "80");
  EXPECT_EQ(TypedText(kBandwidth, "150", FieldBytes(minBw)), std::nullopt);
  EXPECT_EQ(TypedText(kBandwidth, "356", FieldBytes(minBw)), std::nullopt);
  EXPECT_EQ(TypedText(kBandwidth, "", FieldBytes(minBw)), std::nullopt);
  EXPECT_EQ(TypedText(kFlowWord, "rx", FieldBytes(flow)), "Rx");
  EXPECT_EQ(TypedText(kEthernet, "eNaBlEd", FieldBytes(flags)), "Enabled");
  EXPECT_EQ(TypedText(kEthernet, "", FieldBytes(flags), EmptyWord::kStagedEmpty), "");
  EXPECT_EQ(TypedText(kEthernet, "on", FieldBytes(flags), EmptyWord::kStagedEmpty), std::nullopt);
  EXPECT_EQ(minBw, 10);
  EXPECT_EQ(FixedTextConverter("NA").Text(FieldBytes(minBw)), "NA");
  EXPECT_FALSE(FixedTextConverter("NA").Read("NA", FieldBytes(minBw)));
}

class StagingKitTest : public runtime::testing::HostRootTest {
 protected:
  static constexpr const char* kPath = "/tmp/NParCfg_Adapter_1_2_0";

  void TearDown() override {
    platform::SetRenameForTesting(nullptr);
    HostRootTest::TearDown();
  }

  void Write(const std::string& content) {
    std::ofstream(Host(kPath), std::ios::binary) << content;
    std::filesystem::permissions(Host(kPath), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  std::string Content() const { return ReadFile(Host(kPath)); }
  bool Exists() const { return runtime::testing::FileExists(Host(kPath)); }
  std::set<std::string> TmpNames() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host("/tmp"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A refused file: no value is read from it, and no command creates, stages, applies or writes
  // anything over it (19 each time); the file keeps `content`.
  void ExpectRefusedWhole(StagedFile& file, const std::string& content) {
    EXPECT_EQ(file.Value("Func_1_Max_BW"), std::nullopt);
    Sample record;
    EXPECT_FALSE(EnsureCreated(file, keys_, record));
    EXPECT_EQ(file.Commit(), kCmdFileError);
    EXPECT_EQ(file.Commit({{"Port_0_Flow", "2"}}), kCmdFileError);
    EXPECT_EQ(file.Refuse(kCmdInvalidParam), kCmdFileError);
    StagingHooks staging;
    staging.update = [](const StagedFile&, ChangeSet&) -> std::uint32_t {
      ADD_FAILURE() << "the update ran";
      return kCmdSuccess;
    };
    EXPECT_EQ(StageChanges(file, staging), kCmdFileError);
    int writes = 0;
    ApplyHooks<Sample> hooks;
    hooks.write = [&writes](Sample&, bool&) { return ++writes, kCmdSuccess; };
    hooks.show = [](const Sample&, bool) {};
    EXPECT_EQ(ApplyStagedFile(file, keys_, record, hooks), kCmdFileError);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(record.func[1].maxBw, 100);
    EXPECT_EQ(record.flow[0], 0);
    EXPECT_EQ(Content(), content);
  }

  const KeyTable<Sample> keys_ = SampleKeys();
};

// The lines of a new file from the default sample, in the byte order of the keys ("10" before
// "1_"), whatever the table's order.
constexpr const char* kDefaultFile =
    "Func_10_Alloc=0\nFunc_10_Flags=3\nFunc_10_Max_BW=100\nFunc_10_Min_BW=50\n"
    "Func_1_Alloc=0\nFunc_1_Flags=3\nFunc_1_Max_BW=100\nFunc_1_Min_BW=50\n"
    "Port_0_Flow=0\nPort_1_Flow=3\nSample_Flags=1\nVlan=0\n";

TEST_F(StagingKitTest, ANewFileIsWrittenWholeInByteOrderWithTheCommandsChanges) {
  Sample live;
  live.func[1].allocation = 0xFFFFFFFFu;
  int renames = 0;
  static int* count = nullptr;
  count = &renames;
  platform::SetRenameForTesting([](int fromFolder, const char* from, int toFolder, const char* to) {
    ++*count;
    return ::renameat(fromFolder, from, toFolder, to);
  });
  StagedFile file(kPath);
  EXPECT_FALSE(file.Present());
  EXPECT_TRUE(EnsureCreated(file, keys_, live));
  EXPECT_TRUE(file.Creating());
  // Lookups answer from the pending file before anything is written.
  EXPECT_EQ(file.Value("func_1_alloc"), "-1");
  EXPECT_FALSE(Exists());
  EXPECT_EQ(file.Commit(), kCmdSuccess);
  std::string expected = kDefaultFile;
  expected.replace(expected.find("Func_1_Alloc=0"), 14, "Func_1_Alloc=-1");
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(renames, 1);

  // A command whose file is missing writes the new file with its changes once.
  std::filesystem::remove(Host(kPath));
  StagedFile again(kPath);
  EXPECT_TRUE(EnsureCreated(again, keys_, live));
  EXPECT_EQ(again.Commit({{"Func_1_Min_BW", "80"}, {"Zz_New", "1"}}), kCmdSuccess);
  expected.replace(expected.find("Func_1_Min_BW=50"), 16, "Func_1_Min_BW=80");
  expected += "Zz_New=1\n";
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(renames, 2);
  // Read back over the live record, as the command shows it.
  Sample shown = live;
  Overlay(again, keys_, shown);
  EXPECT_EQ(shown.func[1].minBw, 80);
  EXPECT_FALSE(EnsureCreated(again, keys_, live));

  // The next command's changes: one replacement of the file, lines replaced where they stand.
  StagedFile next(kPath);
  EXPECT_TRUE(next.Present());
  EXPECT_EQ(next.Commit({{"Port_1_Flow", "1"}, {"func_10_flags", "9"}}), kCmdSuccess);
  expected.replace(expected.find("Port_1_Flow=3"), 13, "Port_1_Flow=1");
  expected.replace(expected.find("Func_10_Flags=3"), 15, "func_10_flags=9");
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(renames, 3);
  EXPECT_EQ(next.Commit(), kCmdSuccess);  // nothing to write
  EXPECT_EQ(renames, 3);
  EXPECT_EQ(TmpNames(), std::set<std::string>{"NParCfg_Adapter_1_2_0"});
}

// A live text the file cannot hold as it is (a blank, a tab, "#", a value past 511 characters
// or a line past 1,022) is left out of a new file: the reader keeps the live value for a missing key, so the port stays
// open to every command, the one that replaces the text included.
TEST_F(StagingKitTest, ALiveTextTheFileCannotHoldIsLeftOutOfANewFile) {
  struct Texts {
    char secret[16] = {};
    char name[1100] = {};
    char plain[8] = {};
  };
  const BoundedTextConverter text;
  KeyTable<Texts> keys;
  keys.push_back({"Secret", &text, [](Texts& t) { return FieldBytes(t.secret); }});
  keys.push_back({"Name", &text, [](Texts& t) { return FieldBytes(t.name); }});
  keys.push_back({"Plain", &text, [](Texts& t) { return FieldBytes(t.plain); }});
  struct Case {
    const char* secret;
    std::size_t nameLength;
    const char* file;
  } cases[] = {
      {"pa#ss word!", 10, "Name=nnnnnnnnnn\nPlain=abc\n"},
      {"tab\there", 1018, "Plain=abc\n"},  // "Name=" and 1,018 characters pass a line's 1,022
      {"s3cret", 500, nullptr},
      {"s3cret", 512, "Plain=abc\n"},  // past the reader's 511 characters of a value
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Host(kPath));
    Texts live;
    std::snprintf(live.secret, sizeof live.secret, "%s", c.secret);
    std::fill_n(live.name, c.nameLength, 'n');
    std::snprintf(live.plain, sizeof live.plain, "abc");
    StagedFile file(kPath);
    EXPECT_TRUE(EnsureCreated(file, keys, live));
    EXPECT_EQ(file.Commit({{"Secret", "new-one"}}), kCmdSuccess) << c.secret;
    const std::string name = "Name=" + std::string(c.nameLength, 'n') + "\n";
    const std::string expected = c.file != nullptr ? std::string(c.file) + "Secret=new-one\n"
                                                   : name + "Plain=abc\nSecret=new-one\n";
    EXPECT_EQ(Content(), expected) << c.secret;
    // Read back over the live record, the fields the file lacks keep their live values.
    Texts shown = live;
    Overlay(StagedFile(kPath), keys, shown);
    EXPECT_STREQ(shown.secret, "new-one");
    EXPECT_EQ(std::string(shown.name), std::string(c.nameLength, 'n'));
  }
}

TEST_F(StagingKitTest, ReadBackKeepsTheFilesRules) {
  const Sample live;
  struct Case {
    const char* file;  // null: no file
    // What the overlay makes of function 1's minimum and maximum bandwidth and port 0's flow.
    int minBw, maxBw, flow;
  } cases[] = {
      {nullptr, 50, 100, 0},
      {"Func_1_Min_BW=80\nFunc_1_Max_BW=90\nPort_0_Flow=2\n", 80, 90, 2},
      {"Func_1_Min_BW=150\n", 50, 100, 0},          // past the limit: kept
      {"Func_1_Min_BW=356\nFunc_1_Max_BW=356\n", 100, 100, 0},  // the low 8 bits, within the limit
      {"Func_1_Min_BW=abc\nPort_0_Flow=abc\n", 0, 100, 0},  // no digits read as 0
      {"Func_1_Min_BW=\nPort_0_Flow=7x\n", 0, 100, 7},
      {"func_1_min_bw=20\nFUNC_1_MAX_BW=30\n", 20, 30, 0},  // keys match in any case
      {"#Func_1_Min_BW=20\n  # Port_0_Flow=1\nFunc_1_Max_BW = 40 # note\n", 50, 40, 0},
      {"Func_1_Min_BW=20\nFunc_1_Min_BW=30\n", 20, 100, 0},  // the first line wins
      {"Func_1_Min_BW\nPort_0_Flow=-1\n", 50, 100, 255},      // no "=": no key; strtoul wraps
      {"Sample_Flags=7\n", 50, 100, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Host(kPath));
    if (c.file != nullptr) Write(c.file);
    Sample record = live;
    const StagedFile file(kPath);
    EXPECT_EQ(file.Present(), c.file != nullptr);
    Overlay(file, keys_, record);
    const std::string what = c.file ? c.file : "(no file)";
    EXPECT_EQ(record.func[1].minBw, c.minBw) << what;
    EXPECT_EQ(record.func[1].maxBw, c.maxBw) << what;
    EXPECT_EQ(record.flow[0], c.flow) << what;
    EXPECT_EQ(record.flags, 1u) << what;  // written, never read back
  }
}

TEST_F(StagingKitTest, ARefusedOptionWritesNothing) {
  const Sample live;
  Write("Port_0_Flow=1\nFunc_1_Min_BW=20\n");
  const std::string before = Content();
  for (const char* word : {"150", "356", "abc", "", "-5", "80 "}) {
    StagedFile file(kPath);
    EnsureCreated(file, keys_, live);
    Sample staged = live;
    Overlay(file, keys_, staged);
    const auto text = TypedTextFor(keys_, "Func_1_Min_BW", staged, word);
    ASSERT_FALSE(text) << word;
    EXPECT_EQ(file.Refuse(kCmdInvalidParam), kCmdInvalidParam) << word;
    EXPECT_EQ(Content(), before) << word;
  }
  EXPECT_EQ(TypedTextFor(keys_, "No_Such_Key", live, "1"), std::nullopt);

  // Without a file the refused command still leaves the new file, and nothing of its own.
  std::filesystem::remove(Host(kPath));
  StagedFile file(kPath);
  EnsureCreated(file, keys_, live);
  EXPECT_EQ(file.Refuse(kCmdInvalidParam), kCmdInvalidParam);
  EXPECT_EQ(Content(), kDefaultFile);
}

TEST_F(StagingKitTest, APreviewShowsTheCommandsResultBeforeAnythingIsWritten) {
  Write("Port_0_Flow=1\nfunc_1_min_bw=20\n");
  const std::string before = Content();
  StagedFile file(kPath);
  const auto preview = file.Preview({{"Func_1_Min_BW", "80"}, {"Zz_New", "1"}});
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Content(), "Port_0_Flow=1\nFunc_1_Min_BW=80\nZz_New=1\n");
  EXPECT_EQ(preview->Value("zz_new"), "1");
  EXPECT_EQ(file.Value("Func_1_Min_BW"), "20");  // the file itself is as read
  EXPECT_EQ(Content(), before);
  // What the writer would refuse has no preview.
  EXPECT_FALSE(file.Preview({{"Func_1_Min_BW", "8 0"}}));
  EXPECT_FALSE(file.Preview({{"Func_1_Min_BW", std::string(1100, '1')}}));
  // A pending creation previews its own lines with the changes.
  std::filesystem::remove(Host(kPath));
  StagedFile fresh(kPath);
  EnsureCreated(fresh, keys_, Sample{});
  const auto created = fresh.Preview({{"Port_0_Flow", "2"}});
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Value("Port_0_Flow"), "2");
  // Laid over a record, the preview gives what the file will hold, before it is written.
  Sample staged;
  Overlay(*created, keys_, staged);
  EXPECT_EQ(staged.flow[0], 2);
  EXPECT_FALSE(std::filesystem::exists(Host(kPath)));
  EXPECT_EQ(fresh.Commit({{"Port_0_Flow", "2"}}), kCmdSuccess);
  EXPECT_EQ(Content(), created->Content());
}

// A key whose value fills its line, as a VLAN pool text does; every other value's field is the
// reader's 511 characters.
bool PoolKey(std::string_view key) { return objects::CompareNoCase(std::string(key), "Func_1_Pool") == 0; }
const ValueFields kPoolLines(&PoolKey);

// A hand-edited line longer than the reader takes (1,022 characters before its end), or a value
// longer than its field, would be read cut: the tail of a long comment taken for a setting, a
// number or a text cut short. Every command refuses such a file whole, as one past its bound: no
// value is read from it, nothing is written, the file stays.
TEST_F(StagingKitTest, ALineOrValueTheReaderWouldCutIsRefusedWhole) {
  const struct {
    const char* what;
    std::string content;
    bool refused;
  } cases[] = {
      {"the tail of a long comment", "#" + std::string(1021, 'c') + "Func_1_Max_BW=10\nPort_0_Flow=1\n", true},
      {"a line of 1,023 characters at the end", "Port_0_Flow=1\nFunc_1_Pool=" + std::string(1011, '7'), true},
      {"a value past its field", "Func_1_Max_BW=" + std::string(509, '0') + "100\nPort_0_Flow=1\n", true},
      {"a key's second line", "Port_0_Flow=1\nport_0_flow=" + std::string(512, '2') + "\n", true},
      {"a line past the reader's in a line-long field", "Func_1_Pool=" + std::string(1011, '7') + "\n", true},
      {"whole lines and values", "#" + std::string(1021, 'c') + "\nFunc_1_Max_BW=" + std::string(508, '0') + "100\n",
       false},
      {"a line-long value in its field", "Func_1_Pool=" + std::string(1010, '7') + "\n", false},
      {"a carriage return counts in its line", "Func_1_Pool=" + std::string(1010, '7') + "\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.content);
    StagedFile file(kPath, kPoolLines);
    EXPECT_TRUE(file.Present());
    EXPECT_EQ(file.Refused(), c.refused);
    if (!c.refused) {
      EXPECT_EQ(file.Value("Func_1_Max_BW"), c.content.find("_Max_BW") != std::string::npos
                                                 ? std::optional<std::string>(std::string(508, '0') + "100")
                                                 : std::nullopt);
      EXPECT_EQ(file.Value("Func_1_Pool"),
                c.content.find("_Pool") != std::string::npos ? std::optional<std::string>(std::string(1010, '7'))
                                                             : std::nullopt);
      continue;
    }
    EXPECT_EQ(file.Value("Port_0_Flow"), std::nullopt);
    ExpectRefusedWhole(file, c.content);
  }

  // No command writes what its reader would refuse: a value longer than its field is 19, and
  // nothing is written.
  std::filesystem::remove(Host(kPath));
  StagedFile fresh(kPath, kPoolLines);
  EXPECT_EQ(fresh.Preview({{"Func_1_Min_BW", std::string(512, '1')}}), std::nullopt);
  EXPECT_EQ(fresh.Commit({{"Func_1_Min_BW", std::string(512, '1')}}), kCmdFileError);
  EnsureCreated(fresh, keys_, Sample{});
  EXPECT_EQ(fresh.Commit({{"Port_0_Flow", "2"}, {"Zz_Note", std::string(600, 'z')}}), kCmdFileError);
  EXPECT_FALSE(Exists());
  EXPECT_EQ(fresh.Commit({{"Func_1_Pool", std::string(1010, '7')}}), kCmdSuccess);
  EXPECT_EQ(StagedFile(kPath, kPoolLines).Value("Func_1_Pool"), std::string(1010, '7'));
  // The same line is past the field of a file whose values all have the reader's.
  EXPECT_TRUE(StagedFile(kPath).Refused());
}

// The lines' index answers every lookup as the reader's walk over the file does (the first line
// of a key in any case, a line cut at a NUL byte, empty values and keys) for a file it reads
// whole; a file with a line, a value or a length past what the reader takes whole gives none.
TEST(StagedLinesTest, TheIndexAnswersAsTheReader) {
  using namespace std::string_literals;
  std::string atTheBound;
  while (atTheBound.size() + 1000 < objects::kMaxKeyValueFileBytes - 11) atTheBound += std::string(999, 'c') + "\n";
  atTheBound += std::string(objects::kMaxKeyValueFileBytes - 11 - atTheBound.size() - 1, 'c') + "\n";
  atTheBound += "Edge=12345\n";
  const struct {
    std::string content;
    bool whole;
  } contents[] = {
      {"# Mode=Commented\n\n   \t\nno separator here\n  Mode = Multi-Function  # the mode\nmode=Second\n"
       "SRIOV=Enabled#comment\nSpaced Key=1\nEmpty=\nWhite=  \t\nPool=1-5,7 8\nA=b=c\nLast=end",
       true},
      {std::string(1022, 'x') + "Hidden=7\n" + "Func_1_Pool=" + std::string(500, '7') + "\n", false},
      {"Func_1_Pool=" + std::string(512, '7') + "\nMode=1\n", false},
      {"Func_1_Pool=" + std::string(511, '7') + "\nMode=1\n", true},
      {"Nul=ab\0cd\nAfter\0=1\nBehind=2\n"s, true},
      {"=root\n = spaced\nFUNC_1_MIN_BW=20\nfunc_1_min_bw=30\n", true},
      {atTheBound, true},
      {atTheBound + "Past=1\n", false},
      {"", true},
  };
  const std::string keys[] = {"Mode",   "MODE",        "SRIOV",  "Spaced", "Spaced Key",    "Empty",  "White",
                              "Pool",   "A",           "Last",   "#",      "Missing",       "Hidden", "Func_1_Pool",
                              "Nul",    "After",       "Behind", "",       "func_1_Min_bw", "Edge",   "Mode\0x"s};
  for (const auto& c : contents) {
    const StagedLines lines(c.content);
    const StagedLines copy = lines;
    EXPECT_EQ(lines.Whole(), c.whole) << c.content.substr(0, 40);
    for (const std::string& key : keys) {
      std::optional<std::string> expected;
      char buffer[kStagedValueLimit + 1];
      if (c.whole && objects::find_key_value(c.content, key.c_str(), buffer, sizeof buffer, '=') == 1) {
        expected = std::string(buffer);
      }
      EXPECT_EQ(lines.Value(key), expected) << c.content.substr(0, 40) << " key " << key;
      EXPECT_EQ(copy.Value(key), expected) << "a copy of the lines";
    }
  }
}

TEST_F(StagingKitTest, AFailedWriteLeavesTheOldFileOrNone) {
  const Sample live;
  platform::SetRenameForTesting([](int, const char*, int, const char*) {
    errno = EIO;
    return -1;
  });
  // A failed creation leaves no file, and the refusal of the command becomes 19.
  StagedFile file(kPath);
  EnsureCreated(file, keys_, live);
  EXPECT_EQ(file.Commit({{"Port_0_Flow", "2"}}), kCmdFileError);
  EXPECT_FALSE(Exists());
  EXPECT_FALSE(file.Present());
  StagedFile refused(kPath);
  EnsureCreated(refused, keys_, live);
  EXPECT_EQ(refused.Refuse(kCmdInvalidParam), kCmdFileError);
  EXPECT_FALSE(Exists());
  EXPECT_TRUE(TmpNames().empty());

  // A failed change set leaves the old file byte for byte.
  Write("Port_0_Flow=1\nFunc_1_Min_BW=20\n");
  StagedFile present(kPath);
  EXPECT_EQ(present.Commit({{"Port_0_Flow", "2"}, {"Func_1_Min_BW", "30"}}), kCmdFileError);
  EXPECT_EQ(Content(), "Port_0_Flow=1\nFunc_1_Min_BW=20\n");
  EXPECT_EQ(present.Value("Port_0_Flow"), "1");
  EXPECT_EQ(TmpNames(), std::set<std::string>{"NParCfg_Adapter_1_2_0"});
  platform::SetRenameForTesting(nullptr);

  // A change the reader would not give back refuses the whole set.
  EXPECT_EQ(present.Commit({{"Port_0_Flow", "2"}, {"Func_1_Min_BW", "3 0"}}), kCmdFileError);
  EXPECT_EQ(Content(), "Port_0_Flow=1\nFunc_1_Min_BW=20\n");
}

// A planted object at the path counts as no file: the command creates its own in its place and
// never reads a byte of it; a folder there cannot be replaced (19).
TEST_F(StagingKitTest, APlantedFileCountsAsNone) {
  const std::string planted = "Port_0_Flow=4\nFunc_1_Min_BW=1\n";
  platform::testing::ForEachPlanted(root_, "/tmp/NParCfg_", planted, [&](const platform::testing::PlantedAt& at) {
    StagedFile file(at.path);
    EXPECT_FALSE(file.Present());
    EXPECT_EQ(file.Value("Port_0_Flow"), std::nullopt);
    Sample record;
    Overlay(file, keys_, record);
    EXPECT_EQ(record.flow[0], 0);
    EnsureCreated(file, keys_, Sample{});
    const std::uint32_t status = file.Commit();
    if (at.planted.kind == platform::testing::Planted::kDirectory) {
      EXPECT_EQ(status, kCmdFileError);
      return;
    }
    EXPECT_EQ(status, kCmdSuccess);
    EXPECT_EQ(ReadFile(at.real), kDefaultFile);
    if (platform::testing::IsLink(at.planted.kind)) {
      EXPECT_EQ(ReadFile(at.target), planted);
    }
  });
}

TEST_F(StagingKitTest, ApplyRequiresTheFileAndRemovesItOnlyAfterTheWrite) {
  Sample live;
  struct Run {
    std::uint32_t validate = 0;
    std::uint32_t write = 0;
    bool reboot = false;
    int shown = 0;
    Sample written;
  };
  auto hooks = [](Run& run) {
    ApplyHooks<Sample> h;
    h.validate = [&run](Sample&) { return run.validate; };
    h.write = [&run](Sample& r, bool& reboot) {
      run.written = r;
      reboot = run.reboot;
      return run.write;
    };
    h.show = [&run](const Sample&, bool reboot) { run.shown += reboot ? 10 : 1; };
    return h;
  };
  {
    Run run;
    StagedFile none(kPath);
    EXPECT_EQ(ApplyStagedFile(none, keys_, live, hooks(run)), kCmdFileError);
    EXPECT_EQ(run.shown, 0);
  }
  Write("Func_1_Min_BW=80\n");
  for (std::uint32_t refusal : {kCmdBandwidthError, kCmdCfgUpdateError}) {
    Run run;
    (refusal == kCmdBandwidthError ? run.validate : run.write) = refusal;
    StagedFile file(kPath);
    Sample record = live;
    EXPECT_EQ(ApplyStagedFile(file, keys_, record, hooks(run)), refusal);
    EXPECT_EQ(run.shown, 0);
    EXPECT_TRUE(Exists());
  }
  Run run;
  run.reboot = true;
  StagedFile file(kPath);
  Sample record = live;
  EXPECT_EQ(ApplyStagedFile(file, keys_, record, hooks(run)), kCmdSuccess);
  EXPECT_EQ(run.written.func[1].minBw, 80);
  EXPECT_EQ(run.shown, 10);
  EXPECT_FALSE(Exists());

  bool reboot = false;
  EXPECT_EQ(WriteOutcome(201, {0, 201}, 201, kCmdCfgUpdateError, reboot), kCmdSuccess);
  EXPECT_TRUE(reboot);
  EXPECT_EQ(WriteOutcome(0, {0, 201}, 201, kCmdCfgUpdateError, reboot), kCmdSuccess);
  EXPECT_FALSE(reboot);
  EXPECT_EQ(WriteOutcome(5, {0, 201}, 201, kCmdCfgUpdateError, reboot), kCmdCfgUpdateError);
}

// A hand-edited file longer than its reader takes is refused whole by every command: never read
// cut at the bound (a line cut there would stage another value), never written, never removed.
TEST_F(StagingKitTest, AFileLongerThanItsReaderTakesIsRefusedWhole) {
  const std::string cut = "Func_1_Max_BW=100\n";
  std::string content(objects::kMaxKeyValueFileBytes - cut.size() + 2, '\n');
  content += cut;  // the bound falls after "Func_1_Max_BW=1"
  Write(content);
  StagedFile file(kPath);
  EXPECT_TRUE(file.Present());
  EXPECT_TRUE(file.Refused());
  ExpectRefusedWhole(file, content);

  // At the bound the file is read whole.
  Write(content.substr(2));
  const StagedFile whole(kPath);
  EXPECT_FALSE(whole.Refused());
  EXPECT_EQ(whole.Value("Func_1_Max_BW"), "100");
}

// The staging road, step by step over the small schema: what each hook's refusal leaves on disk.
TEST_F(StagingKitTest, TheStagingRoadWritesOnceOrOnlyThePendingCreation) {
  Sample live;
  struct Case {
    const char* what;
    bool present;                    // a file stands before
    std::uint32_t update = 0;        // the update's answer
    bool refusalCreates = true;
    std::uint32_t check = 0;         // the preview check's answer; 99: no check
    const char* change = "80";       // Func_1_Min_BW's new text
    std::uint32_t readBack = 0;
    std::uint32_t status;
    const char* after;               // the file afterwards; null: none
    bool readBackRan;
  } cases[] = {
      {"written, read back", false, 0, true, 99, "80", 0, kCmdSuccess, "changed", true},
      {"written over a file", true, 0, true, 0, "80", 0, kCmdSuccess, "edited", true},
      {"the update refuses: the creation alone", false, kCmdInvalidParam, true, 0, "80", 0, kCmdInvalidParam, "created", false},
      {"the update refuses over a file: nothing", true, kCmdInvalidParam, true, 0, "80", 0, kCmdInvalidParam, "old", false},
      {"a refusal that creates nothing", false, kCmdReadOnly, false, 0, "80", 0, kCmdReadOnly, nullptr, false},
      {"the preview check refuses", false, 0, true, kCmdTooManyPf, "80", 0, kCmdTooManyPf, "created", false},
      {"a change the writer refuses", false, 0, true, 0, "8 0", 0, kCmdFileError, "created", false},
      {"a change the writer refuses, no check", true, 0, true, 99, "8 0", 0, kCmdFileError, "old", false},
      {"the read-back fails after the write", false, 0, true, 99, "80", kCmdReadError, kCmdReadError, "changed", true},
  };
  const std::string created = kDefaultFile;
  std::string changed = created;
  changed.replace(changed.find("Func_1_Min_BW=50"), 16, "Func_1_Min_BW=80");
  const std::string old = "Func_1_Min_BW=20\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Host(kPath));
    if (c.present) Write(old);
    StagedFile file(kPath);
    bool readBackRan = false;
    StagingHooks hooks = TableHooks(keys_, live);
    hooks.update = [&](const StagedFile&, ChangeSet& changes) {
      changes["Func_1_Min_BW"] = c.change;
      return c.update;
    };
    if (!c.refusalCreates) hooks.refusalCreates = [](std::uint32_t) { return false; };
    if (c.check != 99) {
      hooks.check = [&](const StagedLines& preview, ChangeSet&) {
        EXPECT_EQ(preview.Value("Func_1_Min_BW"), "80");
        return c.check;
      };
    }
    hooks.readBack = [&](const StagedFile& f) {
      readBackRan = true;
      EXPECT_EQ(f.Value("Func_1_Min_BW"), "80");
      return c.readBack;
    };
    EXPECT_EQ(StageChanges(file, hooks), c.status);
    EXPECT_EQ(readBackRan, c.readBackRan);
    const std::string expected = c.after == nullptr ? "" : std::string(c.after) == "changed" ? changed
                                 : std::string(c.after) == "created"                         ? created
                                 : std::string(c.after) == "edited"                          ? "Func_1_Min_BW=80\n"
                                                                                             : old;
    EXPECT_EQ(Exists(), c.after != nullptr);
    if (c.after != nullptr) {
      EXPECT_EQ(Content(), expected);
    }
  }
  // A file longer than its reader takes: 19 before any hook runs.
  Write(std::string(objects::kMaxKeyValueFileBytes + 1, '\n'));
  StagedFile oversized(kPath);
  StagingHooks hooks;
  hooks.update = [](const StagedFile&, ChangeSet&) -> std::uint32_t {
    ADD_FAILURE() << "the update ran";
    return kCmdSuccess;
  };
  EXPECT_EQ(StageChanges(oversized, hooks), kCmdFileError);
  // A table without keys creates no file.
  std::filesystem::remove(Host(kPath));
  StagedFile none(kPath);
  EXPECT_FALSE(EnsureCreated(none, KeyTable<Sample>{}, live));
  EXPECT_EQ(none.Commit(), kCmdSuccess);
  EXPECT_FALSE(Exists());
}

// Staged files are named from the identifier the resolver matched, so every spelling of one
// adapter or port names one file.
TEST(StagedPathTest, TwoSpellingsNameOneFile) {
  for (const char* typed : {"Adapter_1_2_0", "adapter_1_2_0", "ADAPTER_1_2_0", "Adapter_1_2_0_7", "Adapter_1_2_0x"}) {
    AdapterLocation at;
    ASSERT_TRUE(ParseAdapterIdentifier(typed, at)) << typed;
    AdapterPort found;
    found.step.portInfo.domain_number = at.domain;
    found.step.portInfo.bus_number = at.bus;
    found.step.portInfo.device_number = at.device;
    std::string path;
    EXPECT_EQ(AdapterStagedFilePath("NParCfg", found, path), kCmdSuccess) << typed;
    EXPECT_EQ(path, "/tmp/NParCfg_Adapter_1_2_0") << typed;
  }
  for (const char* typed : {"Port_0_94_0_3", "port_0_94_0_3", "PORT_0_94_0_3", "Port_0_94_0_3x", "Port_0_94_0_3_1"}) {
    std::string path;
    EXPECT_EQ(PortStagedFilePath("FCoEBootCfg", typed, path), kCmdSuccess) << typed;
    EXPECT_EQ(path, "/tmp/FCoEBootCfg_Port_0_94_0_3") << typed;
  }
}

}  // namespace
}  // namespace skelder::cli::kit
