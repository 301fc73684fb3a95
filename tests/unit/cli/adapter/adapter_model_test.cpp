// The adapter-model predicates over the shipped data set (rows found by their flag words, the
// quadruple held twice, the Tovo board table's second device ids, the fixed OEM, the Plover
// board) and over injected tables; the Tovo partitioning gates over stand-in firmware versions;
// the adapter information's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/adapter/adapter_info_cmds_processor.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using objects::DvPhyAdapterInfo;
using product::AdapterModelEntry;

// Checks which boards the adapter-model predicates recognise, which firmware versions open the
// partitioning gates and how the information texts are worded. Predicates see a board only as four
// ids, so the tests take ids from a table row or write them out with Ids, then compare the answers
// with that row's flags or with a fixed expectation. TrueMembers does this for all main-table
// predicates at once. The gate tests put a VersionedAdapter behind a DvObjPtr and vary its version
// text. The tables end with a marker row, which each loop has to leave out.
DvPhyAdapterInfo Ids(std::uint32_t vendor, std::uint32_t device, std::uint32_t subsystemVendor,
                     std::uint32_t subsystem) {
  DvPhyAdapterInfo a;
  a.vendor_id = vendor;
  a.device_id = device;
  a.subsystem_vendor_id = subsystemVendor;
  a.subsystem_id = subsystem;
  return a;
}
// Leaves the flags out, so a predicate given the result has to find the row again by its ids.
DvPhyAdapterInfo Ids(const AdapterModelEntry& row) {
  return Ids(row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id);
}

// Pairs a predicate with its name, so that a failed comparison prints names and not a row of
// booleans.
struct Member {
  const char* name;
  bool (*test)(const DvPhyAdapterInfo&);
};
// The main-table members.
const Member kMainMembers[] = {
    {"IsTovoAdapter", IsTovoAdapter},
    {"IsTovoHoxxAdapter", IsTovoHoxxAdapter},
    {"IsTovoNuxxAdapter", IsTovoNuxxAdapter},
    {"IsTovoLkaAdapter", IsTovoLkaAdapter},
    {"IsTovoWkbAdapter", IsTovoWkbAdapter},
    {"IsTovoLkpAdapter", IsTovoLkpAdapter},
    {"IsVardenAdapter", IsVardenAdapter},
    {"IsVardenHoxxAdapter", IsVardenHoxxAdapter},
    {"IsVardenNuxxAdapter", IsVardenNuxxAdapter},
    {"IsVardenWkbAdapter", IsVardenWkbAdapter},
    {"IsVardenLkaAdapter", IsVardenLkaAdapter},
    {"IsVardenLkpAdapter", IsVardenLkpAdapter},
    {"IsWkbAdapter", IsWkbAdapter},
    {"IsLkaAdapter", IsLkaAdapter},
    {"IsLkpAdapter", IsLkpAdapter},
    {"IsGenericAdapter", IsGenericAdapter},
    {"IsGenericNuxxAdapter", IsGenericNuxxAdapter},
    {"IsGenericWkbAdapter", IsGenericWkbAdapter},
    {"IsGenericLkaAdapter", IsGenericLkaAdapter},
    {"IsGenericLkpAdapter", IsGenericLkpAdapter},
};

// Joins the names of the predicates that hold, with one blank between them and in the order of
// kMainMembers. Expected texts have to keep that order, which is why "IsWkbAdapter" stands before
// "IsGenericAdapter" but after "IsTovoWkbAdapter". No match gives an empty string.
std::string TrueMembers(const DvPhyAdapterInfo& a) {
  std::string names;
  for (const Member& m : kMainMembers) {
    if (m.test(a)) names += std::string(names.empty() ? "" : " ") + m.name;
  }
  return names;
}

// Needs a table with at least its end row, since size() - 1 would wrap around on an empty one. The
// result only views the table, so iterators from two calls on the same table belong together and
// stay usable after the returned span is gone.
std::span<const AdapterModelEntry> Rows(std::span<const AdapterModelEntry> table) {
  return table.first(table.size() - 1);  // without the end row
}

// Counts the main-table rows with exactly these four ids. More than one means that the predicates
// answer for several flag words at once.
int RowsWithIds(const DvPhyAdapterInfo& a) {
  int n = 0;
  for (const AdapterModelEntry& row : Rows(product::AdapterModelTable)) {
    if (row.vendor_id == a.vendor_id && row.device_id == a.device_id &&
        row.subsystem_vendor_id == a.subsystem_vendor_id && row.subsystem_id == a.subsystem_id) {
      ++n;
    }
  }
  return n;
}

// The low bits name a family and others a class, and many predicates need both. 0x12 is 0x10 with
// 0x02, so the Tovo and Wkb predicates hold and with them the Nuxx one, while 0x50 has the Tovo
// bit but none of the families tested and gives "IsTovoAdapter" alone. 0x01 has a family without a
// class and answers nothing.
TEST(AdapterModelTest, EachFlagWordOfTheMainTableAnswersItsMembers) {
  struct Case {
    std::uint64_t flags;
    const char* members;
  } cases[] = {
      {0x01, ""},
      {0x09, "IsVardenAdapter IsVardenHoxxAdapter"},
      {0x11, "IsTovoAdapter IsTovoHoxxAdapter"},
      {0x0A, "IsVardenAdapter IsVardenNuxxAdapter IsVardenWkbAdapter IsWkbAdapter"},
      {0x12, "IsTovoAdapter IsTovoNuxxAdapter IsTovoWkbAdapter IsWkbAdapter"},
      {0x22, "IsWkbAdapter IsGenericAdapter IsGenericNuxxAdapter IsGenericWkbAdapter"},
      {0x0C, "IsVardenAdapter IsVardenNuxxAdapter IsVardenLkaAdapter IsLkaAdapter"},
      {0x14, "IsTovoAdapter IsTovoNuxxAdapter IsTovoLkaAdapter IsLkaAdapter"},
      {0x24, "IsLkaAdapter IsGenericAdapter IsGenericNuxxAdapter IsGenericLkaAdapter"},
      {0x88, "IsVardenAdapter IsVardenNuxxAdapter IsVardenLkpAdapter IsLkpAdapter"},
      {0x90, "IsTovoAdapter IsTovoNuxxAdapter IsTovoLkpAdapter IsLkpAdapter"},
      {0xA0, "IsLkpAdapter IsGenericAdapter IsGenericNuxxAdapter IsGenericLkpAdapter"},
      {0x40, ""},
      {0x48, "IsVardenAdapter"},
      {0x50, "IsTovoAdapter"},
      {0x08, "IsVardenAdapter"},
  };
  for (const Case& c : cases) {
    // The first row of that flag word whose ids the table holds once.
    const AdapterModelEntry* found = nullptr;
    for (const AdapterModelEntry& row : Rows(product::AdapterModelTable)) {
      // Ids held by a second row would add the answers of that row's flags and hide what this flag
      // word does alone.
      if (row.flags == c.flags && RowsWithIds(Ids(row)) == 1) {
        found = &row;
        break;
      }
    }
    // Stops the test when the data set has no such row, because the next line reads through the
    // pointer.
    ASSERT_NE(found, nullptr) << std::hex << c.flags;
    EXPECT_EQ(TrueMembers(Ids(*found)), c.members) << std::hex << c.flags;
  }
}

// Takes ids that two rows share and expects the answers of the second one, so a search that
// stopped at the first match would fail here.
TEST(AdapterModelTest, AnyRowWithTheIdsCounts) {
  // The quadruple the table holds first with 0x40 and later with 0x22.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, std::vector<std::uint64_t>> byIds;
  // Groups the flag words by ids. Each list keeps the order of the table, so the comparison with
  // {0x40, 0x22} below also fixes which row comes first.
  for (const AdapterModelEntry& row : Rows(product::AdapterModelTable)) {
    byIds[{row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id}].push_back(row.flags);
  }
  int twice = 0;
  for (const auto& [ids, flags] : byIds) {
    if (flags != std::vector<std::uint64_t>{0x40, 0x22}) continue;
    ++twice;
    const auto& [v, d, sv, s] = ids;
    // A 0x40 row on its own makes none of these predicates true, so all four names are owed to the
    // later 0x22 row.
    EXPECT_EQ(TrueMembers(Ids(v, d, sv, s)), "IsWkbAdapter IsGenericAdapter IsGenericNuxxAdapter IsGenericWkbAdapter");
  }
  // Guards the loop above: if the data set no longer held the pair, nothing in it would have been
  // checked.
  EXPECT_EQ(twice, 1);
  // Ids nowhere in the data set, and the end mark as a device id.
  for (const DvPhyAdapterInfo& a :
       {Ids(0x1234, 0x5678, 0x9abc, 0xdef0), Ids(product::kModelTableEnd, product::kModelTableEnd,
                                                  product::kModelTableEnd, product::kModelTableEnd)}) {
    // The end row holds these same marker values in its ids, so it must not be taken for a board.
    EXPECT_EQ(TrueMembers(a), "");
    EXPECT_FALSE(IsIbftBootUnsupported(a) || IsTkmoSupported(a) || IsPortModeSupported(a) || IsTovoSfModeAllowed(a));
    EXPECT_EQ(GetPortConfigName(a), "");
  }
}

// Runs the row search itself over small tables made here, for cases that need particular rows: an
// empty table, ids that differ only in the subsystem vendor, and a marker in the middle.
TEST(AdapterModelTest, InjectedTablesShowWhatTheShippedDataCannot) {
  const AdapterModelEntry end = {product::kModelTableEnd, product::kModelTableEnd, product::kModelTableEnd,
                                 product::kModelTableEnd, product::ModelText{}, 0};
  const AdapterModelEntry onlyEnd[] = {end};
  // Two rows that differ only in the subsystem vendor id. Neither has a class bit, so a different
  // answer for them can only come from that id.
  const AdapterModelEntry tenGig[] = {{0x1d7a, 0x1662, product::kVardenSubsystemVendorId, 0x0100, product::ModelText{}, 0x01},
                                      {0x1d7a, 0x1662, 0x1d7a, 0x0100, product::ModelText{}, 0x01}, end};
  // The first row has the marker in device_id alone and ordinary values elsewhere. The row after
  // it matches ids 1, 2, 3, 4 and would be found if the search did not stop at the marker.
  const AdapterModelEntry beyondTheEnd[] = {{1, product::kModelTableEnd, 3, 4, product::ModelText{}, 0x01}, {1, 2, 3, 4, product::ModelText{}, 0x01}, end};
  // Accepts any row, so the result depends only on whether the search reaches one with the right
  // ids.
  const ModelRowTest present = [](const AdapterModelEntry&, const DvPhyAdapterInfo&) { return true; };
  struct Case {
    const char* name;
    std::span<const AdapterModelEntry> table;
    DvPhyAdapterInfo adapter;
    // Applied to a row whose ids match; the search is true as soon as one row passes.
    ModelRowTest test;
    bool expected;
  } cases[] = {
      {"empty table", onlyEnd, Ids(end), present, false},
      {"0x01 row under the Varden subsystem vendor id", tenGig,
       Ids(0x1d7a, 0x1662, product::kVardenSubsystemVendorId, 0x0100), &VardenHoxxRow, true},
      {"0x01 row under another subsystem vendor id", tenGig, Ids(0x1d7a, 0x1662, 0x1d7a, 0x0100), &VardenHoxxRow,
       false},
      {"the Varden id does not stand for the class elsewhere", tenGig,
       Ids(0x1d7a, 0x1662, product::kVardenSubsystemVendorId, 0x0100), &RowHasFlags<product::kClassVarden>, false},
      {"the end mark in device_id ends the scan", beyondTheEnd, Ids(1, 2, 3, 4), present, false},
  };
  // VardenHoxxRow accepts a plain 0x01 row because of its subsystem vendor id, while RowHasFlags
  // asks for the class bit itself and refuses the same row.
  for (const Case& c : cases) EXPECT_EQ(AnyMatchingModelRow(c.table, c.adapter, c.test), c.expected) << c.name;
}

// The same board has to pass the general class test and fail the OEM one, which shows that the
// subsystem vendor id decides and not the flags. The first suitable row is enough.
TEST(AdapterModelTest, FixedOemShortCut) {
  // A class-32 current-family board under another subsystem vendor id: false without a scan.
  for (const AdapterModelEntry& row : Rows(product::AdapterModelTable)) {
    if (row.flags == 0x24 && row.subsystem_vendor_id != product::kFixedOemSubsystemVendorId) {
      EXPECT_TRUE(IsGenericNuxxAdapter(Ids(row)));
      EXPECT_FALSE(IsSubvendorOemNuxxAdapter(Ids(row)));
      break;
    }
  }
}

// Each refusal changes one id of a board that is accepted, so it shows that this id is really
// compared.
TEST(AdapterModelTest, PloverBoardAndItsLookAlikes) {
  using namespace product;
  for (std::uint32_t device : kPloverDeviceIds) {
    EXPECT_TRUE(IsTovoPlover(Ids(kMakerVendorId, device, kTovarSubsystemVendorId, kPloverSubsystemId)));
    EXPECT_FALSE(IsTovoPlover(Ids(kMakerVendorId, device, kTovoSubsystemVendorId, kPloverSubsystemId)));
    EXPECT_FALSE(IsTovoPlover(Ids(kMakerVendorId, device, kMakerVendorId, kPloverSubsystemId)));
    EXPECT_FALSE(IsTovoPlover(Ids(kPelorinVendorId, device, kTovarSubsystemVendorId, kPloverSubsystemId)));
    EXPECT_FALSE(IsTovoPlover(Ids(kMakerVendorId, device, kTovarSubsystemVendorId, kPloverSubsystemId + 1)));
  }
  // Right in every id but the device, which has to be one of kPloverDeviceIds.
  EXPECT_FALSE(IsTovoPlover(Ids(kMakerVendorId, kLkaDeviceId, kTovarSubsystemVendorId, kPloverSubsystemId)));
  // The four rows of the main table under those ids.
  int rows = 0;
  for (const AdapterModelEntry& row : Rows(AdapterModelTable)) {
    if (row.vendor_id == kMakerVendorId && row.subsystem_vendor_id == kTovarSubsystemVendorId &&
        row.subsystem_id == kPloverSubsystemId) {
      ++rows;
      EXPECT_TRUE(IsTovoPlover(Ids(row)));
    }
  }
  // Ties the predicate to the data: a row added to or removed from the main table under these ids
  // changes the count and calls for another look at the device list.
  EXPECT_EQ(rows, 4);
}

// The one current-family board without a multi-function mode, as the data set's main table holds
// it: the maker's vendor and subsystem vendor id, device 0x8071, subsystems 0x11CA and 0x11CB.
TEST(AdapterModelTest, TheBoardWithoutMultiFunctionModeIsTwoMainTableRows) {
  using namespace product;
  const DvPhyAdapterInfo boards[] = {Ids(0x1C5B, 0x8071, 0x1C5B, 0x11CA), Ids(0x1C5B, 0x8071, 0x1C5B, 0x11CB)};
  // Collects the subsystem ids of the main-table rows the predicate accepts. Compared as a whole,
  // the set shows a board too many as well as one missing.
  std::set<std::uint32_t> found;
  for (const AdapterModelEntry& row : Rows(AdapterModelTable)) {
    if (!IsNoMultiFunctionBoard(Ids(row))) continue;
    found.insert(row.subsystem_id);
    EXPECT_EQ(row.flags, kFamilyLka | kClassOther);
    EXPECT_EQ(std::make_tuple(row.vendor_id, row.device_id, row.subsystem_vendor_id), std::make_tuple(0x1C5Bu, 0x8071u, 0x1C5Bu));
  }
  EXPECT_EQ(found, (std::set<std::uint32_t>{0x11CA, 0x11CB}));
  for (const DvPhyAdapterInfo& board : boards) {
    EXPECT_TRUE(IsNoMultiFunctionBoard(board)) << std::hex << board.subsystem_id;
    // Every variation starts again from the accepted board, so exactly one id is wrong each time.
    DvPhyAdapterInfo other = board;
    other.vendor_id = 0x1D7A;
    EXPECT_FALSE(IsNoMultiFunctionBoard(other));
    other = board;
    other.subsystem_vendor_id = 0x1E3C;
    EXPECT_FALSE(IsNoMultiFunctionBoard(other));
    other = board;
    other.device_id = 0x8073;  // the board's multi-function device id
    EXPECT_FALSE(IsNoMultiFunctionBoard(other));
  }
  // The numbers directly below and above the two accepted subsystems, so a test for a range that
  // is too wide would fail.
  EXPECT_FALSE(IsNoMultiFunctionBoard(Ids(0x1C5B, 0x8071, 0x1C5B, 0x11C9)));
  EXPECT_FALSE(IsNoMultiFunctionBoard(Ids(0x1C5B, 0x8071, 0x1C5B, 0x11CC)));
}

// The boards the 10G library lets run Tkmo mode and NPAR 1.5 are boards the commands let ask for
// it, as the data set holds them: Ulm's first four 10G boards, and the maker's two Tovar boards
// (both device ids) with their firmware gate.
TEST(AdapterModelTest, TheLibrarysPartitionBoardsAreTheCommandsBoards) {
  using namespace product;
  const DvPhyAdapterInfo tkmoBoards[] = {
      Ids(0x1D7A, 0x168A, 0x1A9E, 0x5100),
      Ids(0x1D7A, 0x168B, 0x1A9E, 0x5101),
      Ids(0x1D7A, 0x168D, 0x1A9E, 0x5102),
      Ids(0x1D7A, 0x168E, 0x1A9E, 0x5103),
  };
  // Held as a set, so the comparison does not depend on the order in the library's array but does
  // fail when a board is added or left out.
  std::set<std::uint32_t> library(std::begin(kTzraTkmoSubsystemIds), std::end(kTzraTkmoSubsystemIds));
  EXPECT_EQ(kTzraTkmoSubsystemVendorId, 0x1A9Eu);
  EXPECT_EQ(library, (std::set<std::uint32_t>{0x5100, 0x5101, 0x5102, 0x5103}));
  for (const DvPhyAdapterInfo& board : tkmoBoards) EXPECT_TRUE(IsUlmHoxxBoard(board)) << std::hex << board.subsystem_id;

  // The Tovar boards: the library's rows ({vendor, device, subsystem vendor, subsystem, flags,
  // second device}) and the commands' predicate for either device id.
  const Npar15Board tovar[] = {
      {0x1C5B, 0x16A8, 0x1F2B, 0x0561, 0, 0, 0x16AA},
      {0x1C5B, 0x16A8, 0x1F2B, 0x0562, 0, 0, 0x16AA},
  };
  for (const Npar15Board& board : tovar) {
    // Compares the ids and flags one by one; the place of the row in the library's table does not
    // matter.
    const auto same = [&board](const Npar15Board& row) {
      return row.vendor_id == board.vendor_id && row.device_id == board.device_id &&
             row.subsystem_vendor_id == board.subsystem_vendor_id && row.subsystem_id == board.subsystem_id &&
             row.flags == board.flags && row.second_device_id == board.second_device_id;
    };
    EXPECT_TRUE(std::any_of(std::begin(kNpar15Boards), std::end(kNpar15Boards), same)) << std::hex << board.subsystem_id;
    // The commands have to know the board under either device id, since it may show the first or
    // the second one.
    for (std::uint32_t device : {board.device_id, board.second_device_id}) {
      EXPECT_TRUE(IsTovoHoxxAdapter(Ids(board.vendor_id, device, board.subsystem_vendor_id, board.subsystem_id)))
          << std::hex << device << "/" << board.subsystem_id;
    }
  }
}

// Goes through the Tovo boards and asks each predicate twice, with the row's own device id and
// with its second one. The flag predicates are compared with the row's bits, so they follow the
// data when it changes.
TEST(AdapterModelTest, TovoBoardTableByDeviceAndSecondDeviceId) {
  int rows = 0;
  for (const product::TovoBoardEntry& row : product::TovoBoardTable) {
    // These rows have a type of their own, so Rows does not fit and the loop looks for the marker
    // itself.
    if (row.device_id == product::kTovoBoardTableEnd) break;
    ++rows;
    const DvPhyAdapterInfo own = Ids(row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id);
    // The same board under its second device id; the other three ids do not change.
    const DvPhyAdapterInfo alt = Ids(row.vendor_id, row.alt_device_id, row.subsystem_vendor_id, row.subsystem_id);
    const bool sf = (row.flags & product::kTovoBoardSfModeAllowed) != 0;
    EXPECT_EQ(IsTovoSfModeAllowed(own), sf);
    EXPECT_EQ(IsTovoSfModeAllowedExact(own), sf);
    EXPECT_EQ(IsTovoSfModeAllowed(alt), sf);
    // The exact form knows only the first device id, so it says no here even for a row that allows
    // the mode.
    EXPECT_FALSE(IsTovoSfModeAllowedExact(alt));
    // Expected for every row, unlike flags 32 and 64 below, which vary from board to board.
    EXPECT_TRUE(HasTovoBoardFlag8(own));
    EXPECT_EQ(HasTovoBoardFlag32(own), (row.flags & 32) != 0);
    EXPECT_EQ(HasTovoBoardFlag64(own), (row.flags & 64) != 0);
    EXPECT_TRUE(IsTovoAdapter(own) && IsTovoHoxxAdapter(own) && IsTovoHoxxAdapter(alt));
  }
  // Without the count, a marker placed too early would end the loop and the remaining boards would
  // go unchecked.
  EXPECT_EQ(rows, 19);
}

// Checks each board list from both sides: the predicate holds for all rows of its own table, and a
// main-table board with flag word 0x01 belongs to none of the lists.
TEST(AdapterModelTest, BoardListsAndLabels) {
  struct List {
    const char* name;
    std::span<const AdapterModelEntry> table;
    bool (*member)(const DvPhyAdapterInfo&);
  } lists[] = {
      {"Lka", product::LkaBoardTable, IsLkaBoard},
      {"Lka subset", product::LkaBoardSubsetTable, IsLkaSubsetBoard},
      {"Ulm 10G", product::UlmHoxxBoardTable, IsUlmHoxxBoard},
      {"1G ports", product::OneGigPortBoardTable, HasOneGigPorts},
      {"Tkmo", product::TkmoBoardTable, IsTkmoSupported},
      {"port mode", product::PortModeBoardTable, IsPortModeSupported},
      {"Wkb Lkp", product::WkbLkpBoardTable, IsWkbLkpBoard},
      {"no 1 Gb/s", product::NoOneGbpsBoardTable, IsOneGbpsUnsupported},
      {"no iBFT", product::NoIbftBootBoardTable, IsIbftBootUnsupported},
  };
  for (const List& list : lists) {
    for (const AdapterModelEntry& row : Rows(list.table)) EXPECT_TRUE(list.member(Ids(row))) << list.name;
  }
  // Boards of the main table outside the lists.
  const AdapterModelEntry& tenGig = *std::find_if(Rows(product::AdapterModelTable).begin(),
                                                  Rows(product::AdapterModelTable).end(),
                                                  [](const AdapterModelEntry& r) { return r.flags == 0x01; });
  for (const List& list : lists) EXPECT_FALSE(list.member(Ids(tenGig))) << list.name;

  std::vector<std::string> labels;
  // Labels come in the order of the table and may repeat, since several boards share a port layout
  // such as "4x10".
  for (const AdapterModelEntry& row : Rows(product::PortConfigNameTable)) labels.push_back(GetPortConfigName(Ids(row)));
  EXPECT_EQ(labels, (std::vector<std::string>{"2x40", "4x10", "1x40", "4x10", "1x100", "4x25", "4x10"}));
  // A board without a row in the name table has an empty label, not an error.
  EXPECT_EQ(GetPortConfigName(Ids(tenGig)), "");
}

// An adapter whose firmware versions a test sets; without them the query fails.
class VersionedAdapter : public objects::DvPhysicalAdapter {
 public:
  // Built without an implementation, so the versions can only come from the override below.
  VersionedAdapter() : objects::DvPhysicalAdapter(objects::WithoutImplementation{}) {}
  // Set to false to make the query fail, which is a different case from a query that succeeds with
  // an empty map.
  bool readable = true;
  objects::DvFwVersionMap versions;
  objects::DvResult GetFwVersion(objects::DvFwVersionMap& out) override {
    if (!readable) return objects::kDvFailed;
    // Replaces the caller's whole map, so nothing from an earlier query remains.
    out = versions;
    return objects::kDvOk;
  }
};

TEST(TovoGateTest, CurrentFamilyBootCodeFrom830) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"8.30.0.0", true}, {"8.29.99.99", false}, {"9.0.0.0", true},  {"10.1", true},
      {"8", false},       {"8.4.0.0", false},    {"", false},        {"mfw", false},
      {" 8. 31", true},   {"8.4294967326", false}, {"4294967304.30", false}, {"8.30junk", true},
  };
  for (const Case& c : cases) {
    VersionedAdapter a;
    // Entry 19 would be new enough in every case, so the cases that expect false show that it is
    // not used here.
    a.versions = {{19, "MFW2 9.0.0"}, {0, c.text}};
    objects::DvObjPtr holder;
    holder = &a;
    EXPECT_EQ(AdapterCmdsProcessor::IsNuxxTovoNPARSupported(holder), c.expected) << "[" << c.text << "]";
  }
  VersionedAdapter withoutEntry;
  // A version that would pass, but under key 1; only key 0 counts.
  withoutEntry.versions = {{1, "8.30.0.0"}};
  VersionedAdapter failing;
  failing.readable = false;
  objects::DvPhysicalAdapter bare{objects::WithoutImplementation{}};
  // Missing entry, failed query and an adapter without an implementation all have to close the
  // gate. The casts give the list one pointer type, which the loop's initializer list needs.
  for (objects::DvPhysicalAdapter* a : {static_cast<objects::DvPhysicalAdapter*>(&withoutEntry),
                                        static_cast<objects::DvPhysicalAdapter*>(&failing), &bare}) {
    objects::DvObjPtr holder;
    holder = a;
    EXPECT_FALSE(AdapterCmdsProcessor::IsNuxxTovoNPARSupported(holder));
  }
}

// This gate reads entry 19 and needs "MFW2" followed by at least 7.15. The blank after the prefix
// is optional, so "MFW27.15.0" is read as 7.15, while "MFW1 7.15.0" has the wrong prefix. "MFW2
// 7.4294967311.0" holds 2^32 + 15, which must not wrap around to 15.
TEST(TovoGateTest, TenGigManagementFirmwareFrom715OnTheFixedBoards) {
  // The fixed boards: the Tovo board rows under the maker's vendor id.
  std::set<std::uint32_t> devices, subsystems;
  for (const product::TovoBoardEntry& row : product::TovoBoardTable) {
    if (row.device_id == product::kTovoBoardTableEnd) break;
    if (row.vendor_id != product::kMakerVendorId) continue;
    // Both device ids of a board belong to the fixed set, so the sets below hold ids of either
    // kind.
    devices.insert({row.device_id, row.alt_device_id});
    subsystems.insert(row.subsystem_id);
  }
  // Two devices and two subsystems make four boards for the loops below. The check comes first
  // because empty sets would let those loops pass without testing anything, and the end of the
  // test reads the first element of each.
  ASSERT_EQ(devices.size(), 2u);
  ASSERT_EQ(subsystems.size(), 2u);
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"MFW2 7.15.0", true}, {"MFW2 7.14.99", false}, {"MFW2 8.0.0", true}, {"MFW2 7", false},
      {"MFW1 7.15.0", false}, {"MFW27.15.0", true},   {"", false},          {"MFW2 7.4294967311.0", false},
  };
  for (std::uint32_t device : devices) {
    for (std::uint32_t subsystem : subsystems) {
      const DvPhyAdapterInfo board = Ids(product::kMakerVendorId, device, product::kTovarSubsystemVendorId, subsystem);
      for (const Case& c : cases) {
        VersionedAdapter a;
        // Entry 0 would satisfy the boot code gate, so it shows that this gate does not fall back
        // to it.
        a.versions = {{0, "8.30.0.0"}, {19, c.text}};
        objects::DvObjPtr holder;
        holder = &a;
        EXPECT_EQ(AdapterCmdsProcessor::IsHoxxTovoNPARSupported(board, holder), c.expected) << c.text;
      }
      VersionedAdapter failing;
      failing.readable = false;
      VersionedAdapter noMfw;
      // The query succeeds but has no entry 19, which counts as too old on a fixed board.
      noMfw.versions = {{0, "bc 7.13.4"}};
      objects::DvObjPtr holder;
      holder = &failing;
      EXPECT_FALSE(AdapterCmdsProcessor::IsHoxxTovoNPARSupported(board, holder));
      holder = &noMfw;
      EXPECT_FALSE(AdapterCmdsProcessor::IsHoxxTovoNPARSupported(board, holder));
    }
  }
  // Outside the fixed set no version is read: a failing query still answers true.
  const std::uint32_t device = *devices.begin();
  const std::uint32_t subsystem = *subsystems.begin();
  // Each board differs from a fixed one in a single id, so all four ids are needed to make the
  // version count.
  for (const DvPhyAdapterInfo& other :
       {Ids(product::kMakerVendorId, device, product::kTovoSubsystemVendorId, subsystem),
        Ids(product::kPelorinVendorId, device, product::kTovarSubsystemVendorId, subsystem),
        Ids(product::kMakerVendorId, device + 1, product::kTovarSubsystemVendorId, subsystem),
        Ids(product::kMakerVendorId, device, product::kTovarSubsystemVendorId, subsystem + 0x100)}) {
    VersionedAdapter failing;
    failing.readable = false;
    objects::DvObjPtr holder;
    holder = &failing;
    EXPECT_TRUE(AdapterCmdsProcessor::IsHoxxTovoNPARSupported(other, holder));
  }
}

// Widths 1 to 9 are the ends of the known range; 0 and 10 just outside it give "Unknown" and do
// not read past the texts.
TEST(AdapterInfoTextTest, BusWidthsAndFirmwareEntries) {
  EXPECT_STREQ(BusWidthText(0), "Unknown");
  EXPECT_STREQ(BusWidthText(1), "PCI-X (32bit)");
  EXPECT_STREQ(BusWidthText(7), "PCI-E (12X)");
  EXPECT_STREQ(BusWidthText(9), "PCI-E (32X)");
  EXPECT_STREQ(BusWidthText(10), "Unknown");
  // Only keys 0, 19, 23 and 28 have a label. The others, -1 among them, must leave no entry, and
  // the result follows the keys although they are written here out of order.
  const objects::DvFwVersionMap versions = {{28, "1.2.3.4"}, {0, ""}, {10, "x"}, {11, "x"}, {12, "x"}, {24, "phy"},
                                            {29, "x"},       {-1, "x"}, {19, "MFW2 7.15.0"}, {23, "8.10.5"}};
  struct Case {
    // No value stands for a VPD without "V0", which is different from a "V0" whose text cannot be
    // used.
    std::optional<std::string> v0;
    std::vector<std::string> entries;
  } cases[] = {
      {std::nullopt, {"Bootcode Version:", "MFW Version:MFW2 7.15.0", "YZB Version:8.10.5", "PLDM Version:1.2.3.4"}},
      {"FFV7.13.4", {"Bootcode Version:", "MFW Version:MFW2 7.15.0", "YZB Version:8.10.5", "PLDM Version:1.2.3.4",
                     "FFV:7.13.4"}},
      {"FFV", {"Bootcode Version:", "MFW Version:MFW2 7.15.0", "YZB Version:8.10.5", "PLDM Version:1.2.3.4", "FFV:"}},
      {"ffv7", {"Bootcode Version:", "MFW Version:MFW2 7.15.0", "YZB Version:8.10.5", "PLDM Version:1.2.3.4"}},
      {"FF", {"Bootcode Version:", "MFW Version:MFW2 7.15.0", "YZB Version:8.10.5", "PLDM Version:1.2.3.4"}},
  };
  for (const Case& c : cases) {
    // The prefix "FFV" has to match in capitals and is cut off: "FFV7.13.4" becomes "FFV:7.13.4"
    // and "FFV" alone leaves an empty version. "ffv7" and the too short "FF" add no entry, just
    // like the null pointer passed when there is no "V0".
    EXPECT_EQ(FirmwareVersionEntries(versions, c.v0 ? &*c.v0 : nullptr), c.entries) << c.v0.value_or("(none)");
  }
  EXPECT_EQ(FirmwareVersionEntries({}, nullptr), std::vector<std::string>{});
  const std::string longText(2000, 'v');
  // The limit of 1024 characters covers label and version together: "Bootcode Version:" takes 17,
  // which leaves room for 1007 of the 2000.
  EXPECT_EQ(FirmwareVersionEntries({{0, longText}}, nullptr)[0].size(), 1024u);
}

}  // namespace
}  // namespace skelder::cli
