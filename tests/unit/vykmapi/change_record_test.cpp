// The change record's log: what the writer appends reads back entry by entry, an entry cut in its
// writing at the end is left out, and a text that is not a record within the bounds is refused,
// whatever part of it is wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/crc32_table.h"
#include "vykmapi/core/change_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A change of three stores that differ in what was there before: 256 bytes, nothing recorded, and
// a recorded content of length 0. The last two must stay distinct when read back.
ChangeRecord Sample() {
  ChangeRecord r;
  // Domain, bus and device. 0x1f is 31, the highest device number the format accepts.
  r.chip = {0x0000, 0x5e, 0x1f};
  r.vendor_id = 0x14e4;
  r.device_id = 0x168e;
  r.subsys_vendor_id = 0x0e11;
  r.subsys_id = 0xabcd;
  r.mac = "000e1e5e0001";
  r.reboot = true;
  r.time = 1700000000;
  // Contents that hold line ends, the words of the format and every byte value.
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  // These bytes look like lines of the format itself. They read back correctly only if the reader
  // goes by the announced length and does not search for line ends or keywords.
  const std::string words = "x\nentry 4 00000000\nstore nvram tzra 0 1\nafter 4\n";
  r.stores.push_back({{"nvram", "tzra", 1, {256, 1024}}, all, Bytes(words.begin(), words.end())});
  r.stores.push_back({{"image", "nvm", 0, {10}}, std::nullopt, {1, 2, 3}});
  // Empty bytes are written as a content of length 0, not as "none", which is what std::nullopt
  // becomes.
  r.stores.push_back({{"options", "lkp", 3, {38, 0, 4, 27, 1, 1}}, Bytes{}, {}});
  return r;
}

// Keeps the first store of the sample, which carries its own contents, and adds a plan of two
// targets. Neither planned store is made yet.
ChangeRecord Planned() {
  ChangeRecord r = Sample();
  r.stores.resize(1);
  r.plan = {{{"image", "nvm", 0, {33}}, std::nullopt, {7, 7}}, {{"image", "nvm", 0, {34}}, std::nullopt, {8}}};
  return r;
}

// A planned change whose stores name their places in the plan (the second planned store made
// first), beside one with its contents (a store the plan lacks, or one an earlier writer kept
// so).
ChangeRecord PlannedByPlace() {
  ChangeRecord r = Planned();
  // The last member is the place in the plan, counted from 1. Target 34 is the second planned one,
  // so its place is 2, and the contents stay empty because the plan already has them.
  r.stores = {{{"image", "nvm", 0, {34}}, std::nullopt, {}, 2},
              {{"image", "nvm", 0, {35}}, Bytes{1}, {2}},
              {{"image", "nvm", 0, {33}}, std::nullopt, {}, 1}};
  return r;
}

// An entry of any body, framed as the writer frames one (with a right check).
std::string Frame(const std::string& body) {
  char check[16];
  // CRC-32 in its usual form: it starts from all ones and is complemented at the end. It covers
  // the body and not the frame line, and is written as eight lower-case hex digits.
  std::snprintf(check, sizeof check, "%08x",
                ~skelder::runtime::Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  // For example, the body "undone 1\n" has 9 bytes, so its frame line begins with "entry 9 ".
  return "entry " + std::to_string(body.size()) + " " + check + "\n" + body;
}

TEST(ChangeRecordTest, WhatIsAppendedReadsBackWhole) {
  std::vector<ChangeRecord> records;
  records.push_back(Sample());
  ChangeRecord settling = Sample();
  // The first store is kept and the other two are undone, the latest first. The numbers in undone
  // count from 1 and have to fall.
  settling.kept = 1;
  settling.undone = {3, 2};
  records.push_back(settling);
  ChangeRecord mark = Sample();
  // All three stores are kept, with a reboot flag and a time that belong to the keep entry and
  // differ from those in the head.
  mark.kept = 3;
  mark.kept_reboot = true;
  mark.kept_time = 1700000100;
  records.push_back(mark);
  ChangeRecord finishing = Planned();
  // Both planned stores are done, which settles the change without a keep entry.
  finishing.done = {1, 2};
  records.push_back(finishing);
  records.push_back(Planned());
  records.push_back(PlannedByPlace());
  // Combines stores by place with a keep entry and a done entry, so all these kinds have to read
  // back together.
  ChangeRecord made = PlannedByPlace();
  made.kept = 3;
  made.done = {2};
  records.push_back(made);
  for (const ChangeRecord& r : records) {
    const std::string text = EncodeChangeRecord(r);
    std::string why;
    const std::optional<ChangeRecord> back = DecodeChangeRecord(text, &why);
    ASSERT_TRUE(back) << why;
    // Compares the whole record, so a field lost in writing or reading fails here.
    EXPECT_EQ(*back, r);
  }
  // The log is the head and each entry appended in turn.
  const ChangeRecord& r = records[1];
  EXPECT_EQ(EncodeChangeRecord(r), ChangeHeadEntry(r) + ChangeStoreEntry(r.stores[0]) + ChangeStoreEntry(r.stores[1]) +
                                       ChangeStoreEntry(r.stores[2]) + ChangeKeepEntry(1, false, 0) +
                                       ChangeUndoneEntry(3) + ChangeUndoneEntry(2));
  // One store is kept, so the open range starts at index 1. Stores 3 and 2 are undone, so it also
  // ends at 1. The range is empty, and that makes the record settled.
  EXPECT_EQ(r.FirstOpen(), 1u);
  EXPECT_EQ(r.EndOpen(), 1u);
  EXPECT_TRUE(r.Settled());
  EXPECT_TRUE(r.Mark());
  // Without a keep or an undone entry the three stores are all still open.
  EXPECT_FALSE(records[0].Settled());
  // The time of the keep entry goes before the 1700000000 of the head.
  EXPECT_EQ(records[2].MarkTime(), 1700000100u);
  EXPECT_FALSE(records[4].Settled()) << "a plan not yet made";
  EXPECT_TRUE(records[3].Settled());
}

// The entry written piece by piece is the entry's text: its frame checks every piece, the lines
// between the contents included, and a content of a page or more is written from where it lies.
TEST(ChangeRecordTest, AnEntryWrittenInPiecesIsItsText) {
  // The sizes are one page exactly and somewhat more. The second content gets a changing pattern,
  // so bytes out of place would show.
  Bytes page(4096), more(5000);
  for (std::size_t i = 0; i < more.size(); ++i) more[i] = static_cast<std::uint8_t>(i * 7);
  const std::string page_text(page.begin(), page.end()), more_text(more.begin(), more.end());
  // The pieces of an entry can point into the store or plan they were made from, so these objects
  // have to outlive the cases below.
  const ChangeStore large{{"image", "nvm", 0, {5}}, more, page};
  // The plan holds its own copy of the large store. The address expected for the plan's case is
  // therefore that of plan[0].after, not of large.after or page.
  const std::vector<ChangeStore> plan = {large, {{"image", "nvm", 0, {6}}, std::nullopt, {1}}};
  const ChangeStore few{{"image", "nvm", 2, {10}}, std::nullopt, {1, 2, 3}};
  const ChangeStore by_place{{"image", "nvm", 0, {34}}, std::nullopt, {}, 2};
  const struct {
    const char* what;
    ChangeEntry entry;
    std::string body;
    const std::uint8_t* apart;  // a content written from where it lies, or null
  } cases[] = {
      {"a store of contents of a page and more", ChangeStorePieces(large),
       "store image nvm 0 5\nbefore 5000\n" + more_text + "\nafter 4096\n" + page_text + "\n", large.before->data()},
      {"a plan of a page and a byte", ChangePlanPieces(plan),
       "plan 2\ntarget image nvm 0 5\nafter 4096\n" + page_text + "\ntarget image nvm 0 6\nafter 1\n\x01\n",
       plan[0].after.data()},
      {"a store of a few bytes and none before", ChangeStorePieces(few),
       "store image nvm 2 10\nbefore none\nafter 3\n\x01\x02\x03\n", nullptr},
      {"a store by its place", ChangeStorePieces(by_place),
       "store image nvm 0 34\nplanned 2\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The written entry is the frame line and then the pieces in order, the way a writer would put
    // them out one after another.
    std::string written = c.entry.Frame();
    bool apart = false;
    for (std::string_view piece : c.entry.Pieces()) {
      written += piece;
      // Equal addresses mean that the piece refers to the caller's bytes and was not copied into
      // the entry first.
      apart = apart || reinterpret_cast<const std::uint8_t*>(piece.data()) == c.apart;
    }
    EXPECT_EQ(written, Frame(c.body));
    // The joined form has to agree with the pieces, check included.
    EXPECT_EQ(c.entry.Whole(), Frame(c.body));
    // Contents of a few bytes, and a store by its place, have no address to look for, so no piece
    // may match.
    EXPECT_EQ(apart, c.apart != nullptr);
  }
}

TEST(ChangeRecordTest, AnEntryCutInItsWritingIsLeftOut) {
  const ChangeRecord r = Sample();
  ChangeRecord two = r;
  two.stores.resize(2);
  const std::string whole = EncodeChangeRecord(two);
  // The third store's entry is what gets cut; the two before it stay complete.
  const std::string last = ChangeStoreEntry(r.stores[2]);
  // Tries every length from 0 up to one byte short of the entry, so cuts inside the frame line,
  // the body and the contents are all covered.
  for (std::size_t cut = 0; cut < last.size(); ++cut) {
    const DecodedChangeRecord d = ReadChangeRecord(whole + last.substr(0, cut));
    ASSERT_TRUE(d.record) << cut << ": " << d.why;
    EXPECT_EQ(*d.record, two) << cut;
    // The length up to the last good entry is reported too. It stays the same wherever the cut
    // falls.
    EXPECT_EQ(d.whole, whole.size()) << cut;
  }
  // Its bytes all there but not as written (a block the disk never wrote): left out too.
  std::string garbled = last;
  // The entry ends in two line feeds, and flipping bit 0x40 turns the first of them into "J". The
  // length is still right, so it is the check that finds the damage.
  garbled[garbled.size() - 2] ^= 0x40;
  EXPECT_EQ(ReadChangeRecord(whole + garbled).record, two);
  // A head cut in its writing: nothing was stored.
  const std::string head = ChangeHeadEntry(r);
  // The cuts are an empty text, one inside the word "entry", one further on in the frame line, and
  // one a single byte short of the whole head.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{9}, head.size() - 1}) {
    const DecodedChangeRecord d = ReadChangeRecord(head.substr(0, cut));
    EXPECT_FALSE(d.record) << cut;
    // A text without a complete head counts as empty, which tells it apart from a text that is
    // refused as damaged.
    EXPECT_TRUE(d.empty) << cut;
  }
}

TEST(ChangeRecordTest, TheNameIsTheChipsPlace) {
  EXPECT_EQ(ChangeRecordName({0x0001, 0x5e, 0x1f}), "change.0001-5e-1f");
  // Reading the name gives back the chip it was made from, with the numbers taken as hexadecimal.
  EXPECT_EQ(ChipOfChangeRecordName("change.0001-5e-1f"), (ChangeChip{1, 0x5e, 0x1f}));
  // The form is exact: lower-case digits, fixed widths, hyphens, nothing behind the device, and a
  // device of at most 1f, since 20 is 32. Other names in the same place are not taken for records.
  for (const char* other : {"change.0001-5e-20", "change.0001-5E-1f", "change.0001-5e-1f.aB3xYz", "change.1-5e-1f",
                            "advParam", "000E1E5E0001", "change.0001:5e:1f", "change.-001-5e-1f"}) {
    EXPECT_FALSE(ChipOfChangeRecordName(other)) << other;
  }
}

// One way of spoiling a log. make gets the sample record; the cases about plans ignore it and
// start from Planned() instead.
struct Damage {
  const char* what;
  std::string (*make)(const ChangeRecord& r);
};

// Changes one spot in the head's body and frames the result again, so length and check fit and the
// changed field is the thing wrong. The text to replace has to occur in the head, because replace
// throws on the position find returns when it fails.
std::string HeadWith(const ChangeRecord& r, const std::string& from, const std::string& to) {
  std::string head = ChangeHeadEntry(r);
  // Drops the old frame line, whose length and check would no longer match the changed body.
  head = head.substr(head.find('\n') + 1);
  head.replace(head.find(from), from.size(), to);
  return Frame(head);
}
// The entries of the stores without a head, to go behind a head that was spoiled on purpose.
std::string Stores(const ChangeRecord& r) {
  std::string text;
  for (const ChangeStore& s : r.stores) text += ChangeStoreEntry(s);
  return text;
}

// Each is refused; the entries are framed with a right check, so that the part named is what is
// refused.
const Damage kDamages[] = {
    {"a byte changed in an entry before the last",
     [](const ChangeRecord& r) { std::string s = EncodeChangeRecord(r); s[40] ^= 1; return s; }},
    {"bytes after the last entry that are no entry", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + "x\n" + ChangeUndoneEntry(3); }},
    {"another head", [](const ChangeRecord& r) { return HeadWith(r, "chip", "chop") + Stores(r); }},
    {"a chip of upper case", [](const ChangeRecord& r) { return HeadWith(r, "5e:1f", "5E:1f") + Stores(r); }},
    {"a device past 31", [](const ChangeRecord& r) { return HeadWith(r, "5e:1f", "5e:20") + Stores(r); }},
    {"an id of five digits", [](const ChangeRecord& r) { return HeadWith(r, "14e4", "14e40") + Stores(r); }},
    {"a short MAC", [](const ChangeRecord& r) { return HeadWith(r, "000e1e5e0001", "0e1e5e0001") + Stores(r); }},
    {"a reboot word of 2", [](const ChangeRecord& r) { return HeadWith(r, "reboot 1", "reboot 2") + Stores(r); }},
    {"a time with a sign", [](const ChangeRecord& r) { return HeadWith(r, " 1700000000", " -1700000000") + Stores(r); }},
    {"two blanks", [](const ChangeRecord& r) { return HeadWith(r, "ids ", "ids  ") + Stores(r); }},
    {"a head twice", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + ChangeHeadEntry(r) + Stores(r); }},
    {"a signed number", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store nvram tzra 0 -256 16\nbefore none\nafter 0\n\n"); }},
    {"a content longer than its entry", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store image nvm 0 10\nbefore 9\nab\nafter 0\n\n"); }},
    {"a content of another length", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store image nvm 0 10\nbefore none\nafter 2\nabc\n"); }},
    {"a store without after", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store image nvm 0 10\nbefore none\n"); }},
    {"a kind of other characters", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store im-ge nvm 0 10\nbefore none\nafter 0\n\n"); }},
    {"bytes after an entry's body", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + Frame("undone 3\nx\n") + ChangeUndoneEntry(2); }},
    {"an entry of another kind", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Stores(r) + Frame("redo 1\n") + ChangeUndoneEntry(1); }},
    {"a frame line of another form", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + "entry 9 0000000g\nundone 1\n" + ChangeUndoneEntry(1); }},
    {"an undone entry that does not fall", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeUndoneEntry(3) + ChangeUndoneEntry(3); }},
    {"an undone entry past the stores", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeUndoneEntry(4); }},
    {"an undone entry into the stores kept", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeKeepEntry(2, false, 0) + ChangeUndoneEntry(2); }},
    {"a store after an undone entry", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeUndoneEntry(3) + ChangeStoreEntry(r.stores[0]); }},
    {"a keep entry past the stores", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeKeepEntry(4, false, 0); }},
    {"two keep entries", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeKeepEntry(1, false, 0) + ChangeKeepEntry(1, false, 0); }},
    {"a done entry without a plan", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangeDoneEntry(1); }},
    {"a plan after a store", [](const ChangeRecord& r) { return EncodeChangeRecord(r) + ChangePlanEntry(Planned().plan); }},
    {"a done entry past the plan", [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + ChangeDoneEntry(3); }},
    {"a done entry that does not rise", [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + ChangeDoneEntry(1) + ChangeDoneEntry(1); }},
    {"an undone entry in a plan", [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + ChangeUndoneEntry(1); }},
    {"an empty plan", [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("plan 0\n"); }},
    {"a store by its place without a plan",
     [](const ChangeRecord& r) { return ChangeHeadEntry(r) + Frame("store image nvm 0 33\nplanned 1\n"); }},
    {"a store by a place past the plan",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 33\nplanned 3\n"); }},
    {"a store by place 0", [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 33\nplanned 0\n"); }},
    {"a store by a place of another target",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 34\nplanned 1\n"); }},
    {"a store by a place through another function",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 1 33\nplanned 1\n"); }},
    {"a store by a place of another form",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 33\nplanned 01\n"); }},
    {"a store by its place and contents",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 33\nplanned 1\nafter 0\n\n"); }},
    {"a store by its place of two words",
     [](const ChangeRecord&) { return EncodeChangeRecord(Planned()) + Frame("store image nvm 0 33\nplanned 1 1\n"); }},
    {"too many numbers", [](const ChangeRecord& r) {
       std::string many;
       // 193 numbers for one target. The entry is otherwise well formed, with a right check, no
       // earlier content and an empty new one, so the amount of numbers is what gets it refused.
       for (int i = 0; i < 193; ++i) many += " 1";
       return ChangeHeadEntry(r) + Frame("store image nvm 0" + many + "\nbefore none\nafter 0\n\n");
     }},
};

TEST(ChangeRecordTest, AnythingButARecordIsRefused) {
  const ChangeRecord r = Sample();
  for (const Damage& d : kDamages) {
    std::string why;
    EXPECT_FALSE(DecodeChangeRecord(d.make(r), &why)) << d.what;
    // A refusal has to give its reason as well.
    EXPECT_FALSE(why.empty()) << d.what;
  }
}

// The bounds hold when reading; the encoder writes a record that is too large without complaint.
// An entry length beyond the bound is refused outright and is not treated as an entry cut short at
// the end, which would be left out.
TEST(ChangeRecordTest, ARecordPastItsBoundsIsRefused) {
  ChangeRecord r = Sample();
  // One store more than allowed. The stores are tiny, one byte before and one after, to keep the
  // number of stores the point of the case.
  r.stores.assign(kChangeRecordMaxStores + 1, {{"nvram", "tzra", 0, {0, 16}}, Bytes{1}, {2}});
  EXPECT_FALSE(DecodeChangeRecord(EncodeChangeRecord(r)));
  r.stores.resize(kChangeRecordMaxStores);
  // Exactly the maximum number is still accepted, so the bound is inclusive.
  EXPECT_TRUE(DecodeChangeRecord(EncodeChangeRecord(r)));
  EXPECT_FALSE(DecodeChangeRecord(std::string(kChangeRecordMaxBytes + 1, 'x')));
  // An entry's length past the record's bound is no length at all.
  EXPECT_FALSE(DecodeChangeRecord(ChangeHeadEntry(r) + "entry 99999999999 00000000\n"));
}

}  // namespace
