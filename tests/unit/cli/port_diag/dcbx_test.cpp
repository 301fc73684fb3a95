// The DCBX answer's rules: the highest set bit, the application-priority lookup, the PFC lists,
// the PGID rule, and the fields they give in the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/port_diag/physical_port_dcbx_cmds_processor.h"

namespace skelder::cli {
namespace {

using objects::DvDcbxAppEntry;
using objects::DvPhyPortDCBXConfig;
using objects::DvPhyPortDCBXInfo;

// The text of the first field of that name, searched depth first through the lists.
std::string Find(const std::vector<DcbxEntry>& entries, const std::string& name) {
  // Plain entries are compared by value.name and lists by their own name. The walk goes in answer
  // order, so when a name occurs twice the earlier or more deeply nested one before it wins.
  for (const DcbxEntry& e : entries) {
    if (e.list == nullptr && e.value.name == name) {
      // Numeric fields become decimal text, so the expected values below can all be written as
      // strings.
      return e.value.kind == kit::FieldValue::Kind::kString ? e.value.text : std::to_string(e.value.number);
    }
    if (e.list != nullptr) {
      // A list reports its filled flag, not whether it has entries, and its own name is tried
      // before its contents.
      if (e.list->name == name) return e.list->filled ? "<filled>" : "<empty>";
      const std::string inner = Find(e.list->entries, name);
      // "<missing>" from a nested list means the search goes on with the next sibling. An empty
      // text still counts as found, which the Priorities In Priority Group_7 check needs.
      if (inner != "<missing>") return inner;
    }
  }
  return "<missing>";
}

TEST(DcbxRules, HighestSetBit) {
  // 0x0A has bits 1 and 3 and gives 3; 0x18 has bits 3 and 4 and gives 4. Zero has no set bit and
  // gives -1, while negative values have bit 31 set and give 31.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, -1}, {1, 0}, {0x08, 3}, {0x0A, 3}, {0x18, 4},
                                                         {0x7FFFFFFF, 30}, {-1, 31}, {INT32_MIN, 31}};
  for (const auto& [value, bit] : cases) EXPECT_EQ(HighestSetBit(value), bit) << value;
}

TEST(DcbxRules, ApplicationPriority) {
  struct Case {
    const char* what;
    // Each row reads as valid flag, priority bitmap, traffic kind, identifier. The bitmap 0x10 has
    // bit 4 as its highest, hence priority 4.
    std::vector<DvDcbxAppEntry> table;
    std::uint32_t traffic;
    std::int32_t priority;
  } cases[] = {
      {"FCoE by ethertype", {{1, 0x08, 0, 0x8906}}, 0, 3},
      {"iSCSI by port", {{1, 0x10, 1, 3260}}, 1, 4},
      {"either identifier for either traffic", {{1, 0x10, 0, 3260}}, 0, 4},
      {"iSCSI traffic with the FCoE ethertype", {{1, 0x04, 1, 0x8906}}, 1, 2},
      {"another identifier", {{1, 0x10, 0, 0x88CC}}, 0, -1},
      {"invalid entries never match", {{0, 0x10, 0, 0x8906}}, 0, -1},
      {"the first match decides, an empty bitmap too", {{1, 0, 0, 0x8906}, {1, 0x80, 0, 0x8906}}, 0, -1},
      {"bit 31", {{1, 0x80000000u, 0, 0x8906}}, 0, 31},
      {"no entry", {}, 1, -1},
  };
  for (const Case& c : cases) {
    DvPhyPortDCBXInfo info;
    // Rows start at index 3, so the lookup has to pass over the default entries in front of them
    // instead of stopping there. Their order is kept, which the first-match row depends on: its
    // empty bitmap gives -1 although the next entry would give 7.
    for (std::size_t i = 0; i < c.table.size(); ++i) info.LocalAppTable[i + 3] = c.table[i];
    EXPECT_EQ(GetAppPriority(true, c.traffic, info), c.priority) << c.what;
    // Only LocalAppTable was filled, so false, which selects the peer's table, has to find nothing
    // for the same traffic.
    EXPECT_EQ(GetAppPriority(false, c.traffic, info), -1) << c.what << ": the peer's table is another";
  }
}

TEST(DcbxRules, PfcListsAndPgid) {
  // The first list holds the priorities whose bit is set and the second the rest. Each number is
  // followed by a blank, the last one too.
  EXPECT_EQ(PfcPriorityLists(0), std::make_pair(std::string(), std::string("0 1 2 3 4 5 6 7 ")));
  EXPECT_EQ(PfcPriorityLists(0xFF), std::make_pair(std::string("0 1 2 3 4 5 6 7 "), std::string()));
  // 0x108 sets bits 3 and 8. Bit 8 lies past the eight priorities and is ignored, leaving "3 " in
  // the first list.
  EXPECT_EQ(PfcPriorityLists(0x108), std::make_pair(std::string("3 "), std::string("0 1 2 4 5 6 7 ")));
  // All 32 bits set is a case of its own: both lists are empty, whereas 0xFF fills the first one.
  EXPECT_EQ(PfcPriorityLists(0xFFFFFFFFu), std::make_pair(std::string(), std::string()));
  // The index is the priority and the element its group, so priority 7 belongs to group 15.
  const std::uint8_t groups[8] = {0, 1, 2, 3, 4, 5, 6, 15};
  EXPECT_EQ(PgidText(-1, groups), "NA");
  EXPECT_EQ(PgidText(0, groups), "0");
  EXPECT_EQ(PgidText(7, groups), "15");
  // Priorities outside 0 to 7 must not index the array. 31 can really arrive here, since
  // HighestSetBit gives it for a bitmap with the top bit set.
  EXPECT_EQ(PgidText(8, groups), "NA");
  EXPECT_EQ(PgidText(31, groups), "NA");
  EXPECT_EQ(PgidText(0xFFFFFFFFll, groups), "NA");
}

TEST(DcbxRules, AnswerFields) {
  DvPhyPortDCBXInfo info;
  // Bitmap 0x08 gives FCoE priority 3 and 0x10 on the next line gives iSCSI priority 4. The peer's
  // 0x80000000 gives 31, which has no group, so its PGID is NA.
  info.LocalAppTable[0] = {1, 0x08, 0, 0x8906};
  info.LocalAppTable[1] = {1, 0x10, 1, 3260};
  info.RemoteAppTable[0] = {1, 0x80000000u, 0, 0x8906};
  // Priority 3 is in group 1 and priority 4 in group 15. That yields Fcoe PGID 1 and Iscsi PGID
  // 15, and leaves 0 1 2 5 6 7 for group 0.
  const std::uint8_t pg[8] = {0, 0, 0, 1, 15, 0, 0, 0};
  std::copy(std::begin(pg), std::end(pg), info.LocalEtsPg);
  struct Case {
    const char* what;
    std::uint8_t dcb;
    std::uint32_t version;
    std::uint32_t priority;
    // Bit 0x8 brings in the tagging values and bit 0x4 the priority group bandwidth. With neither
    // set the local FCoE fields read NA even though the table has a match, while the peer's
    // priority is still shown.
    std::uint32_t state;
    std::vector<std::pair<const char*, const char*>> fields;
  } cases[] = {
      {"DCB off", 0, 1, 0, 0, {{"DCB", "Disabled"}, {"Dcb Protocol", "NA"}}},
      {"IEEE", 1, 1, 0, 0, {{"DCB", "Enabled"}, {"Dcb Protocol", "IEEE"}}},
      {"Auto", 1, 2, 0, 0, {{"Dcb Protocol", "Auto"}}},
      {"CEE for 0 and 3", 1, 3, 0, 0, {{"Dcb Protocol", "CEE"}}},
      {"nothing in operation",
       1,
       0,
       0,
       0,
       {{"Priority Tagging", "Not Operational"},
        {"Priority Tagging Values", "<empty>"},
        {"Priority Flow Control Values", "<empty>"},
        {"Priority To Priority Group Mapping", "<empty>"},
        {"Priority Group Bandwidth", "<empty>"},
        {"Fcoe PRI", "NA"},
        {"Fcoe PGID", "NA"},
        {"Pfc Disabled On Priorities", "0 1 2 3 4 5 6 7 "},
        {"Remote Fcoe PRI", "31"},
        {"Remote Fcoe PGID", "NA"}}},
      {"tagging in operation",
       1,
       0,
       9,
       0x8,
       {{"Priority Tagging Values", "<filled>"},
        {"Networking PRI", "9"},
        {"Fcoe PRI", "3"},
        {"Iscsi PRI", "4"},
        {"Networking PGID", "NA"},
        {"Fcoe PGID", "1"},
        {"Iscsi PGID", "15"},
        {"Remote Networking PGID", "NA"}}},
      {"only ETS",
       1,
       0,
       0,
       0x4,
       {{"Priority Tagging Values", "<empty>"},
        {"Priority Group Bandwidth", "<filled>"},
        {"Priorities In Priority Group_0", "0 1 2 5 6 7 "},
        {"Priorities In Priority Group_1", "3 "},
        {"Priorities In Priority Group_7", ""}}},
      {"networking priority shown signed", 1, 0, 0x80000000u, 0x8, {{"Networking PRI", "-2147483648"}}},
  };
  for (const Case& c : cases) {
    DvPhyPortDCBXConfig config;
    config.DcbEnable = c.dcb;
    config.AdminDcbxVersion = c.version;
    config.AdminDefaultPriority = c.priority;
    config.OperationalState = c.state;
    // The same info serves every row, so differences between rows come from these four config
    // fields alone.
    const std::vector<DcbxEntry> entries = DcbxInfoEntries(info, config);
    for (const auto& [name, text] : c.fields) EXPECT_EQ(Find(entries, name), text) << c.what << ": " << name;
  }
}

}  // namespace
}  // namespace skelder::cli
