// The NIC modes' answers from their records: the list row, the information, the statistics with
// their link words, and the advanced parameters' request rules and listing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"
#include "cli/modes/nic/ndis_cmds_processor.h"
#include "cli/modes/nic/ndis_info_cmds_processor.h"
#include "cli/modes/nic/ndis_stats_cmds_processor.h"

namespace skelder::cli {
namespace {

using kit::FieldList;
using kit::FieldValue;

// "name=value" per field, numbers in decimal.
std::map<std::string, std::string> Values(const FieldList& fields) {
  // A map keyed by name forgets the order of the fields, so order is checked through Names()
  // instead. An integer carries its intKind after a slash, which lets one comparison pin both:
  // 10000 of kind 1 reads "10000/1".
  std::map<std::string, std::string> out;
  for (const FieldValue& f : fields) {
    switch (f.kind) {
      case FieldValue::Kind::kString: out[f.name] = f.text; break;
      case FieldValue::Kind::kInt: out[f.name] = std::to_string(f.number) + "/" + std::to_string(f.intKind); break;
      case FieldValue::Kind::kBool: out[f.name] = f.flag ? "true" : "false"; break;
      case FieldValue::Kind::kStringList: out[f.name] = std::to_string(f.items.size()) + " items"; break;
      case FieldValue::Kind::kStructureList: out[f.name] = std::to_string(f.structures.size()) + " structures"; break;
    }
  }
  return out;
}
// Joins the names in list order. This is also what shows that a field exists, as operator[] on the
// map from Values() gives "" for a name it lacks.
std::string Names(const FieldList& fields) {
  std::string out;
  for (const FieldValue& f : fields) out += f.name + ";";
  return out;
}

// The function number is fixed at 1, the last digit of the PCI address in the list row. The vmnic
// name is taken from the parentheses in sTitle: "Ten Gig (vmnic4)" gives "vmnic4".
objects::DvFunctionInfo Function(const char* description, std::uint32_t kbps, std::uint32_t linkUp) {
  objects::DvFunctionInfo f;
  f.uFunction = 1;
  f.sTitle = description;
  f.sDriverName = "pwf2x";
  f.uLinkSpeedKbps = kbps;
  f.bLinkUp = linkUp;
  return f;
}

// The row joins three records: the port gives the PCI address and duplex, the function the title,
// driver, speed and link, the NIC the MAC and MTU. 10000000 kbit/s is divided by 1000 to 10000.
TEST(NicAnswersTest, ListRowFieldsInOutputOrder) {
  objects::DvPhyPortInfo port;
  port.domain_number = 0;
  port.bus_number = 0x5e;
  port.device_number = 0;
  port.duplex = 2;
  objects::DvNdisInfo nic;
  nic.sMac = "0a1b2c3d4e5f";
  nic.uMtu = 9000;
  const FieldList row = NdisNicListRow(port, Function("Ten Gig (vmnic4)", 10000000, 1), nic);
  EXPECT_EQ(Names(row), "Name;PCI Device;Driver;Link Status;Speed;Duplex;MAC Address;MTU;Description;");
  auto v = Values(row);
  EXPECT_EQ(v["Name"], "vmnic4");
  EXPECT_EQ(v["PCI Device"], "0000:5e:00.1");
  EXPECT_EQ(v["Driver"], "pwf2x");
  EXPECT_EQ(v["Link Status"], "Up");
  EXPECT_EQ(v["Speed"], "10000/1");
  EXPECT_EQ(v["Duplex"], "Full");
  EXPECT_EQ(v["MAC Address"], "0a:1b:2c:3d:4e:5f");
  EXPECT_EQ(v["MTU"], "9000/1");
  EXPECT_EQ(v["Description"], "Ten Gig (vmnic4)");

  for (std::uint32_t duplex : {0u, 1u, 3u}) {
    port.duplex = duplex;
    EXPECT_EQ(Values(NdisNicListRow(port, Function("x", 999, 0), nic))["Duplex"], "Half");
  }
  // The row's fallbacks: a title without parentheses gives an empty name, a speed of 0xFFFFFFFF
  // gives 0 where dividing it would give 4294967, a link value of 2 is not up, and an empty MAC
  // gets no colons.
  nic.sMac.clear();
  v = Values(NdisNicListRow(port, Function("No name here", 0xFFFFFFFF, 2), nic));
  EXPECT_EQ(v["Name"], "");
  EXPECT_EQ(v["Speed"], "0/1");
  EXPECT_EQ(v["Link Status"], "Down");
  EXPECT_EQ(v["MAC Address"], "");
}

// One stored MAC serves both address fields. Flow control reads "Rx/Tx" though the test sets no
// such value, and a driver date left unset is shown as "NA".
TEST(NicAnswersTest, InformationFields) {
  objects::DvNdisInfo nic;
  nic.sMac = "02a0b1c2d3f5";
  nic.uMtu = 1500;
  nic.sDriverName = "pwf2x";
  nic.sDriverVersion = "7.13.1";
  nic.bLinkUp = 1;
  const FieldList fields = NdisInfoFields(Function("d (vmnic1)", 25000000, 1), nic);
  EXPECT_EQ(Names(fields),
            "MAC Address;Permanent MAC Address;MTU;Flow Control;Driver Name;Driver Version;Driver Date;Interface;"
            "Link Speed In Mbps;");
  auto v = Values(fields);
  EXPECT_EQ(v["MAC Address"], "02:a0:b1:c2:d3:f5");
  EXPECT_EQ(v["Permanent MAC Address"], "02:a0:b1:c2:d3:f5");
  EXPECT_EQ(v["Flow Control"], "Rx/Tx");
  EXPECT_EQ(v["Driver Date"], "NA");
  EXPECT_EQ(v["Interface"], "Up");
  EXPECT_EQ(v["Link Speed In Mbps"], "25000/1");
  nic.bLinkUp = 0;
  nic.sDriverDate = "2020-01-01";
  v = Values(NdisInfoFields(Function("d (vmnic1)", 0xFFFFFFFF, 0), nic));
  EXPECT_EQ(v["Interface"], "Down");
  EXPECT_EQ(v["Link Speed In Mbps"], "0/1");
  EXPECT_EQ(v["Driver Date"], "2020-01-01");
}

// All ones in a counter are shown as 0, while one less is a real count: 0xFFFFFFFF gives 0 but
// 0xFFFFFFFE gives 4294967294. For 32-bit values the check has to come before widening, since
// 0xFFFFFFFF in 64 bits no longer looks like all ones.
TEST(NicAnswersTest, StatisticsCountersAndTheirWidths) {
  objects::DvNdisStats s;
  objects::DvNdisPlorStats p;
  p.ullPacketsReceived = ~0ull;
  p.ullPacketsTransmitted = ~0ull - 1;
  p.uMacReceiveErrors = 0xFFFFFFFE;
  p.uMacTransmitErrors = 0xFFFFFFFF;
  p.uCarrierSenseErrors = 0xFFFFFFFF;
  p.uLateCollisions = 5;
  s.ullBroadcastFramesReceived = 12;
  p.ullRdmaUnalignedRxCompletions = 3;
  p.ullPcsLink = ~0ull;
  const FieldList fields = NdisStatsFields(5, s, p);
  // ASSERT stops here on an empty list, for which front() and back() would be undefined.
  ASSERT_EQ(fields.size(), 67u);
  EXPECT_EQ(fields.front().name, "Packets Received");
  EXPECT_EQ(fields.back().name, "Rdma Unaligned Rx Completion");
  auto v = Values(fields);
  EXPECT_EQ(v["Packets Received"], "0/3");
  EXPECT_EQ(v["Packets Transmitted"], std::to_string(~0ull - 1) + "/3");
  // The kind after the slash belongs to the output field: both error totals are tested against
  // 0xFFFFFFFF yet answered with kind 3, while carrier sense errors and late collisions have kind
  // 1.
  EXPECT_EQ(v["Total Receive Errors"], "4294967294/3");
  EXPECT_EQ(v["Total Transmit Errors"], "0/3");
  EXPECT_EQ(v["Carrier Sense Errors"], "0/1");
  EXPECT_EQ(v["Late Collisions"], "5/1");
  EXPECT_EQ(v["Broadcast Frames Received"], "12/3");
  EXPECT_EQ(v["Pcs Link"], "0/3");
  EXPECT_EQ(v["Rdma Unaligned Rx Completion"], "3/3");
  // Outside kind 6 the nine link words are "NA".
  int na = 0;
  for (const FieldValue& f : fields) na += f.kind == FieldValue::Kind::kString && f.text == "NA";
  EXPECT_EQ(na, 9);
}

// Many rows sit at the edges of the known values: modules 33 and 34 are known but 35 is not, 47 is
// not but 48 is, 58 is but 59 is not. All ones in Mfw Link State give "Unknown", unlike the
// counters, where they give 0.
TEST(NicAnswersTest, LinkWordsOfTheCurrentFamilyDecoded) {
  struct Case {
    const char* field;
    std::uint64_t objects::DvNdisPlorStats::*word;
    std::uint64_t value;
    const char* text;
  } cases[] = {
      {"Fec Mode", &objects::DvNdisPlorStats::ullFecMode, 0, "None"},
      {"Fec Mode", &objects::DvNdisPlorStats::ullFecMode, 0x10000000, "RS"},
      {"Fec Mode", &objects::DvNdisPlorStats::ullFecMode, 0x8000000, "Firecode"},
      {"Fec Mode", &objects::DvNdisPlorStats::ullFecMode, 5, "Unknown"},
      {"Chip Mode", &objects::DvNdisPlorStats::ullChipMode, 13, "1x25G"},
      {"Chip Mode", &objects::DvNdisPlorStats::ullChipMode, 14, "Unknown"},
      {"Mfw Link State", &objects::DvNdisPlorStats::ullMfwLinkState, 1, "Link Up"},
      {"Mfw Link State", &objects::DvNdisPlorStats::ullMfwLinkState, ~0ull, "Unknown"},
      {"Mac Fault", &objects::DvNdisPlorStats::ullMacFault, 3, "Local/Remote"},
      {"Rx Signal Detect", &objects::DvNdisPlorStats::ullRxSignalDetect, 0, "Not Present"},
      {"Link Speed", &objects::DvNdisPlorStats::ullLinkSpeed, 0, "Unknown"},
      {"Link Speed", &objects::DvNdisPlorStats::ullLinkSpeed, 10, "100 Gbps"},
      {"Link Speed", &objects::DvNdisPlorStats::ullLinkSpeed, 11, "Unknown"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 33, "1000_Base_T"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 34, "1000_Base_T"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 35, "Unknown"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 47, "Unknown"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 48, "10G_40G_SR"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 58, "1G_10G_LR"},
      {"Module", &objects::DvNdisPlorStats::ullModule, 59, "Unknown"},
      {"Flow Control", &objects::DvNdisPlorStats::ullFlowControl, 4, "PFC"},
      {"Flow Control", &objects::DvNdisPlorStats::ullFlowControl, 5, "Unknown"},
      {"Autoneg", &objects::DvNdisPlorStats::ullAutoneg, 3, "Parallel Direction"},
  };
  // A fresh record per row keeps earlier words out. It is read twice: as kind 6, where the word is
  // decoded, and as kind 4, where the field must be "NA" whatever the word holds.
  for (const Case& c : cases) {
    objects::DvNdisPlorStats p;
    p.*c.word = c.value;
    EXPECT_EQ(Values(NdisStatsFields(6, {}, p))[c.field], c.text) << c.field << " " << c.value;
    EXPECT_EQ(Values(NdisStatsFields(4, {}, p))[c.field], "NA") << c.field;
  }
}

// ---- Advanced parameters ----

objects::PlorNicParam Integer(const char* name, std::uint32_t min, std::uint32_t max, std::uint32_t step,
                              std::uint32_t current, std::uint32_t byDefault) {
  objects::PlorNicParam p;
  p.ParamName = name;
  // Two "&", so that the listing is seen to replace each one with "and", not just the first.
  p.ParamDesc = "Speed & Duplex & more";
  p.Type = objects::kPlorNicParamNumeric;
  p.Min = min;
  p.Max = max;
  p.Step = step;
  p.IntCurrentValue = current;
  p.IntDefaultValue = byDefault;
  return p;
}
// EnumValues and EnumNames run in parallel: value 0 is "Enabled", value 1 "Auto Detect". The space
// in the second matters, since requests and the listing use an underscore in its place. The two
// values passed in are not checked, so a test can give one without a name.
objects::PlorNicParam Enumeration(const char* name, std::uint32_t current, std::uint32_t byDefault) {
  objects::PlorNicParam p;
  p.ParamName = name;
  p.ParamDesc = "Flow";
  p.Type = objects::kPlorNicParamEnum;
  p.EnumValues = {0, 1};
  p.EnumNames = {"Enabled", "Auto Detect"};
  p.EnumCurrentValue = current;
  p.EnumDefaultValue = byDefault;
  return p;
}
objects::PlorNicParam Text(const char* name, std::uint32_t limit) {
  objects::PlorNicParam p;
  p.ParamName = name;
  p.Type = objects::kPlorNicParamString;
  p.MaxLength = limit;
  p.StringDefaultValue = "def";
  p.StringCurrentValue = "cur";
  return p;
}
// The tests reach the entries by index, so the order counts: 0 is Jumbo, 1 Mode, 2 Tag.
objects::PlorNicParamList Params() {
  return {Integer("Jumbo", 0, 9000, 2, 1500, 1500), Enumeration("Mode", 0, 0), Text("Tag", 4)};
}

// Two refusals are told apart: kCmdParamError for missing words, text that is no 32-bit decimal
// number or a string over its limit, and kCmdInvalidParam for an unknown name or a well-formed
// value the descriptor does not allow. So 9002, a multiple of 2 but over 9000, is invalid, while
// "8x" is a parameter error.
TEST(NicAnswersTest, RequestsAcceptedAndRefused) {
  struct Case {
    std::vector<std::string> words;
    std::uint32_t status;
  } cases[] = {
      {{"vmnic1", "Jumbo", "8"}, kCmdSuccess},
      {{"vmnic1", "Jumbo", "0"}, kCmdSuccess},
      {{"vmnic1", "Jumbo", "9000"}, kCmdSuccess},
      {{"vmnic1", "Jumbo", "7"}, kCmdInvalidParam},        // off the step
      {{"vmnic1", "Jumbo", "9002"}, kCmdInvalidParam},     // off the range
      {{"vmnic1", "Jumbo", "abc"}, kCmdParamError},        // not digits (once read as 0)
      {{"vmnic1", "Jumbo", "-5"}, kCmdParamError},
      {{"vmnic1", "Jumbo", "8x"}, kCmdParamError},
      {{"vmnic1", "Jumbo", ""}, kCmdParamError},
      {{"vmnic1", "Jumbo", "4294967298"}, kCmdParamError},  // does not fit 32 bits (once wrapped to 2)
      {{"vmnic1", "jumbo", "8"}, kCmdInvalidParam},         // the name's case counts
      {{"vmnic1", "Other", "8"}, kCmdInvalidParam},
      {{"vmnic1", "Mode", "auto_detect"}, kCmdSuccess},
      {{"vmnic1", "Mode", "AUTO_DETECT"}, kCmdSuccess},
      {{"vmnic1", "Mode", "Auto Detect"}, kCmdInvalidParam},
      {{"vmnic1", "Mode", "Off"}, kCmdInvalidParam},
      {{"vmnic1", "Tag", "abcd"}, kCmdSuccess},
      {{"vmnic1", "Tag", "abcde"}, kCmdParamError},
      {{"vmnic1", "Jumbo"}, kCmdParamError},  // no value
      {{"vmnic1"}, kCmdParamError},           // no parameter
      {{}, kCmdParamError},
  };
  for (const Case& c : cases) {
    // UpdateNicParams() writes into the list it is given, so each row needs its own.
    objects::PlorNicParamList params = Params();
    EXPECT_EQ(UpdateNicParams(c.words, params), c.status) << ::testing::PrintToString(c.words);
  }
}

// An accepted request also holds the other entries against their descriptors. "Mode" is the target
// here, yet Jumbo goes from 9001 to 1500 and "Other" from 7, which is neither 0 nor 1, to 1. The
// text "kept" has just the four characters allowed and stays.
TEST(NicAnswersTest, RequestSetsTheValueAndResetsValuesOutsideTheirDescriptors) {
  objects::PlorNicParamList params = Params();
  params[0].IntCurrentValue = 9001;  // outside: back to its default
  params[2].StringCurrentValue = "kept";
  params.push_back(Enumeration("Other", 7, 1));  // outside: the default value
  ASSERT_EQ(UpdateNicParams({"vmnic1", "Mode", "Auto_Detect"}, params), kCmdSuccess);
  EXPECT_EQ(params[0].IntCurrentValue, 1500u);
  EXPECT_EQ(params[1].EnumCurrentValue, 1u);
  EXPECT_EQ(params[2].StringCurrentValue, "kept");
  EXPECT_EQ(params[3].EnumCurrentValue, 1u);

  ASSERT_EQ(UpdateNicParams({"vmnic1", "Jumbo", "8"}, params), kCmdSuccess);
  EXPECT_EQ(params[0].IntCurrentValue, 8u);
  ASSERT_EQ(UpdateNicParams({"vmnic1", "Tag", "new"}, params), kCmdSuccess);
  EXPECT_EQ(params[2].StringCurrentValue, "new");
}

TEST(NicAnswersTest, ParameterListing) {
  objects::PlorNicParamList params = Params();
  // Both numbers are above 2147483647, the largest signed 32-bit value, so a signed conversion in
  // the listing would show.
  params[0].Max = 4000000000u;
  params[0].IntDefaultValue = 3000000000u;
  params.push_back(Enumeration("Odd", 9, 9));  // value and default outside the values
  objects::PlorNicParam unknown;
  unknown.ParamName = "U";
  unknown.Type = 7;
  params.push_back(unknown);
  const auto items = NdisAdvParamsItems(params);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(Names(items[0]), "Name;Description;Param Type;Supported Values;Default Value;Current Value;String Max Length;");
  auto v = Values(items[0]);
  EXPECT_EQ(v["Description"], "Speed and Duplex and more");
  EXPECT_EQ(v["Param Type"], "Integer");
  EXPECT_EQ(v["Supported Values"], "Min:0 to Max:4000000000 with Step:2");
  EXPECT_EQ(v["Default Value"], "3000000000");  // unsigned ("%d" would show it negative)
  EXPECT_EQ(v["Current Value"], "1500");
  EXPECT_EQ(v["String Max Length"], "NA");
  // Names are listed in the form a request must use, with the space turned into an underscore, and
  // the stored value 0 appears by its name.
  v = Values(items[1]);
  EXPECT_EQ(v["Param Type"], "String-Enum");
  EXPECT_EQ(v["Supported Values"], "Enabled,Auto_Detect");
  EXPECT_EQ(v["Default Value"], "Enabled");
  EXPECT_EQ(v["Current Value"], "Enabled");
  v = Values(items[2]);
  EXPECT_EQ(v["Param Type"], "String");
  EXPECT_EQ(v["Supported Values"], "");
  EXPECT_EQ(v["Default Value"], "def");
  EXPECT_EQ(v["Current Value"], "cur");
  EXPECT_EQ(v["String Max Length"], "4");
  v = Values(items[3]);
  // 9 is not among the values 0 and 1, so there is no name to show. The listing leaves the field
  // empty and does not fall back to a default as UpdateNicParams() does.
  EXPECT_EQ(v["Default Value"], "");
  EXPECT_EQ(v["Current Value"], "");
  v = Values(items[4]);
  EXPECT_EQ(v["Param Type"], "Unknown");
  EXPECT_EQ(v["String Max Length"], "NA");
}

}  // namespace
}  // namespace skelder::cli
