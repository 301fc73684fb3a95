// Advanced parameter descriptors made from the library's texts, the value texts of the setters,
// and CheckParams with the reason each refusal traces.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "objects/base/plor_nic_param.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

using runtime::testing::ReadFile;

// A run of terminated strings closed by one more zero.
std::string Texts(std::initializer_list<const char*> texts) {
  // Each text is appended with its zero, and one more zero closes the run. Texts({"7"}) is
  // therefore three bytes, the digit and two zeros, and Texts({}) is a single zero, an empty list.
  std::string out;
  for (const char* t : texts) out.append(t).push_back('\0');
  out.push_back('\0');
  return out;
}

// Fields not set here keep the defaults of PlorNicParam; the builders below add what their type
// needs.
PlorNicParam Named(const char* name, std::uint32_t type) {
  PlorNicParam p;
  p.ParamName = name;
  p.Type = type;
  return p;
}

// Descriptors.
PlorNicParam Numeric(const char* name, std::uint32_t min, std::uint32_t max, std::uint32_t step, std::uint64_t base = 10) {
  PlorNicParam p = Named(name, kPlorNicParamNumeric);
  p.Min = min;
  p.Max = max;
  p.Step = step;
  p.Base = base;
  return p;
}
PlorNicParam Enumeration(const char* name, std::vector<std::uint32_t> values) {
  PlorNicParam p = Named(name, kPlorNicParamEnum);
  p.EnumValues = std::move(values);
  return p;
}
PlorNicParam Text(const char* name, std::uint32_t maxLength) {
  PlorNicParam p = Named(name, kPlorNicParamString);
  p.MaxLength = maxLength;
  return p;
}

// Requests: a name with a numeric, enumeration or text value.
PlorNicParam Int(const char* name, std::uint32_t value) {
  PlorNicParam p = Named(name, kPlorNicParamNumeric);
  p.IntCurrentValue = value;
  return p;
}
PlorNicParam Enum(const char* name, std::uint32_t value) {
  PlorNicParam p = Named(name, kPlorNicParamEnum);
  p.EnumCurrentValue = value;
  return p;
}
PlorNicParam Str(const char* name, std::string value) {
  PlorNicParam p = Named(name, kPlorNicParamString);
  p.StringCurrentValue = std::move(value);
  return p;
}

class CheckParamsTest : public runtime::testing::HostRootTest {};

TEST_F(CheckParamsTest, Table) {
  // Twice stands in the list two times with different limits. A request of 500 fits the second (0
  // to 1000) but not the first (0 to 10), so its refusal proves that the lookup stops at the first
  // match.
  const PlorNicParamList descriptors = {
      Numeric("JumboPacket", 1500, 9000, 500),
      Enumeration("FlowControl", {0, 1, 2, 3}),
      Text("NetworkAddress", 12),
      Enumeration("NoValues", {}),
      Numeric("StepZero", 0, 100, 0),
      Numeric("StepOne", 0, 100, 1),
      Numeric("Hex", 0, 0xFFFF, 1, 16),
      Named("Other", 7),
      Numeric("Twice", 0, 10, 1),
      Numeric("Twice", 0, 1000, 1),
  };
  // ignoreUnknown skips names that have no descriptor, but then at least one request must be
  // known: an empty list passes without the flag and fails with it. That failure traces nothing,
  // whereas an unknown name without the flag traces a missing parameter.
  struct Case {
    const char* what;
    // For JumboPacket (1500 to 9000 in steps of 500) 1750 falls between two steps. 1000 and 9500
    // are multiples of 500, so it is the range that refuses them. The text limit is inclusive: 12
    // characters fit a MaxLength of 12 and 13 do not.
    PlorNicParamList requests;
    bool ignoreUnknown;
    bool accepted;
    const char* traced;  // the reason, "" for none
  } cases[] = {
      {"no requests", {}, false, true, ""},
      {"no requests, unknown ignored", {}, true, false, ""},
      {"unknown name", {Int("Speed", 1)}, false, false, "CheckParams() Missing Param\r\n"},
      {"only unknown names, ignored", {Int("Speed", 1), Enum("Duplex", 1)}, true, false, ""},
      {"one known, one unknown, ignored", {Int("Speed", 1), Int("JumboPacket", 2000)}, true, true, ""},
      {"names are case-sensitive", {Int("jumbopacket", 2000)}, false, false, "CheckParams() Missing Param\r\n"},
      {"case-differing name ignored", {Int("JUMBOPACKET", 2000)}, true, false, ""},
      {"lowest, a step, highest", {Int("JumboPacket", 1500), Int("JumboPacket", 2000), Int("JumboPacket", 9000)},
       false, true, ""},
      {"between steps", {Int("JumboPacket", 1750)}, false, false,
       "CheckParams() IntParamName = JumboPacket, Out of Step\r\n"},
      {"above the maximum", {Int("JumboPacket", 9500)}, false, false,
       "CheckParams() IntParamName = JumboPacket, Out of min-max range\r\n"},
      {"below the minimum", {Int("JumboPacket", 1000)}, false, false,
       "CheckParams() IntParamName = JumboPacket, Out of min-max range\r\n"},
      {"step 0 checks no step", {Int("StepZero", 37)}, false, true, ""},
      {"step 1 checks no step", {Int("StepOne", 37)}, false, true, ""},
      {"a later failure fails the list", {Int("StepOne", 37), Int("JumboPacket", 1)}, true, false,
       "CheckParams() IntParamName = JumboPacket, Out of min-max range\r\n"},
      {"type differs", {Enum("JumboPacket", 2000)}, false, false,
       "CheckParams() ParamName = JumboPacket, Type mismatch\r\n"},
      {"enumeration value listed", {Enum("FlowControl", 3)}, false, true, ""},
      {"enumeration value not listed", {Enum("FlowControl", 4)}, false, false,
       "CheckParams() EnumParamName = FlowControl, Invalid Value\r\n"},
      {"enumeration without values", {Enum("NoValues", 0)}, false, false,
       "CheckParams() EnumParamName = NoValues, Invalid Value\r\n"},
      {"text of the maximum length", {Str("NetworkAddress", "000e1ea00004")}, false, true, ""},
      {"text one longer", {Str("NetworkAddress", "000e1ea000045")}, false, false,
       "CheckParams() StringParamName = NetworkAddress, String Length out of range\r\n"},
      {"empty text", {Str("NetworkAddress", "")}, false, true, ""},
      {"another type passes", {Named("Other", 7)}, false, true, ""},
      {"the first descriptor of a name counts", {Int("Twice", 500)}, false, false,
       "CheckParams() IntParamName = Twice, Out of min-max range\r\n"},
  };
  // Not const, since CheckParams takes the requests for writing: it stores the descriptor's base
  // in them, as the next test shows.
  for (Case& c : cases) {
    SetDebugLevel("4");
    // The log file keeps growing from case to case, so its old length marks where this case's text
    // begins. If the file had shrunk meanwhile, substr would throw.
    const std::string before = ReadFile(TraceLogFile());
    EXPECT_EQ(CheckParams(descriptors, c.requests, c.ignoreUnknown), c.accepted) << c.what;
    const std::string traced = ReadFile(TraceLogFile()).substr(before.size());
    // An empty reason means the log must gain nothing; otherwise the reason is searched for, since
    // the log entry may hold more text around it.
    if (*c.traced == '\0') {
      EXPECT_EQ(traced, "") << c.what;
    } else {
      EXPECT_NE(traced.find(c.traced), std::string::npos) << c.what << ": " << traced;
    }
  }
  SetDebugLevel(nullptr);
}

TEST_F(CheckParamsTest, KnownNumericRequestsTakeTheDescriptorsBase) {
  const PlorNicParamList descriptors = {Numeric("Hex", 0, 0xFFFF, 1, 16), Numeric("Dec", 0, 10, 1)};
  PlorNicParamList requests = {Int("Hex", 0x1f), Int("Dec", 7), Int("Unknown", 5)};
  // This base differs from the one in Dec's descriptor: CheckParams must replace 16 with 10, while
  // Unknown keeps its 3 because no descriptor answers for it.
  requests[1].Base = 16;
  requests[2].Base = 3;
  ASSERT_TRUE(CheckParams(descriptors, requests, true));
  EXPECT_EQ(requests[0].Base, 16u);
  EXPECT_EQ(requests[1].Base, 10u);
  EXPECT_EQ(requests[2].Base, 3u);
  // The value text depends on the base just taken over: 0x1f is written in hex with its prefix,
  // where base 10 would give "31".
  EXPECT_EQ(PlorNicParamValueText(requests[0]), "0x1f");
  EXPECT_EQ(PlorNicParamValueText(requests[1]), "7");
}

TEST(PlorNicParamValueText, ByType) {
  // The highest 32-bit value must print unsigned, as 4294967295 and not -1.
  PlorNicParam big = Int("x", 0xFFFFFFFF);
  EXPECT_EQ(PlorNicParamValueText(big), "4294967295");
  big.Base = 16;
  EXPECT_EQ(PlorNicParamValueText(big), "0xffffffff");
  EXPECT_EQ(PlorNicParamValueText(Enum("x", 3)), "3");
  EXPECT_EQ(PlorNicParamValueText(Str("x", "AutoNeg")), "AutoNeg");
  EXPECT_EQ(PlorNicParamValueText(Str("x", "")), "");
}

// ---- Descriptors from the library's texts ----

struct Made {
  bool ok = false;
  PlorNicParam d;
};

Made Make(const std::string& current, const std::string& information, const std::string& enumeration = "") {
  Made m;
  // A name put there beforehand shows whether a refusal left it alone; on success it becomes
  // "Key".
  m.d.ParamName = "untouched";
  m.ok = MakePlorNicParam("Key", {current, information, enumeration}, m.d);
  return m;
}

TEST(MakePlorNicParam, NumericKinds) {
  // Without Min and Max the type sets the limits: word gives 0 to 0xFFFF, dword, int and long give
  // 0 to 0xFFFFFFFF, and the unknown keyword gives 0 to 0. The current value is not held to them,
  // as 5 comes through for "byte".
  struct Case {
    const char* what;
    std::string current;
    std::string information;
    std::uint32_t min, max, step, value, defaultValue;
    // The base is cut to its low 8 bits before it is compared with 16: 272 is 0x110, whose low
    // byte is 0x10, so it counts as 16, while 8 falls back to 10. In base 16 the numbers are read
    // as hex with or without 0x, "10" as 16 and "0x1000" as 4096.
    std::uint64_t base;
  } cases[] = {
      {"dword with limits and step", Texts({"9000"}),
       Texts({"ParamDesc", "Jumbo frames", "Type", "dword", "Default", "1500", "Min", "1500", "Max", "9000", "Step", "500"}),
       1500, 9000, 500, 9000, 1500, 10},
      {"word without limits", Texts({"7"}), Texts({"Type", "word", "Default", "1"}), 0, 0xFFFF, 1, 7, 1, 10},
      {"dword without limits", Texts({"7"}), Texts({"Type", "DWORD"}), 0, 0xFFFFFFFF, 1, 7, 0, 10},
      {"int takes every 32-bit value", Texts({"5"}), Texts({"Type", "int"}), 0, 0xFFFFFFFF, 1, 5, 0, 10},
      {"long takes every 32-bit value", Texts({"5"}), Texts({"Type", "Long"}), 0, 0xFFFFFFFF, 1, 5, 0, 10},
      {"another keyword: 0 to 0", Texts({"5"}), Texts({"Type", "byte"}), 0, 0, 1, 5, 0, 10},
      {"only one limit given", Texts({"5"}), Texts({"Type", "word", "Max", "100"}), 0, 100, 1, 5, 0, 10},
      {"step 0 gives 1", Texts({"64"}), Texts({"Type", "int", "Min", "0", "Max", "100", "Step", "0"}), 0, 100, 1, 64, 0, 10},
      {"base 16", Texts({"1f"}), Texts({"Type", "dword", "Base", "16", "Default", "ff", "Min", "10", "Max", "0x1000", "Step", "2"}),
       0x10, 0x1000, 2, 0x1f, 0xff, 16},
      {"base other than 16 is 10", Texts({"12"}), Texts({"Type", "dword", "Base", "8"}), 0, 0xFFFFFFFF, 1, 12, 0, 10},
      {"base cut to 8 bits", Texts({"1f"}), Texts({"Type", "dword", "Base", "272"}), 0, 0xFFFFFFFF, 1, 0x1f, 0, 16},
      {"no current value: the default", "", Texts({"Type", "dword", "Default", "42"}), 0, 0xFFFFFFFF, 1, 42, 42, 10},
      {"keys in any case", Texts({"3"}), Texts({"type", "dword", "MIN", "1", "max", "9", "sTeP", "2"}), 1, 9, 2, 3, 0, 10},
      {"unknown keys ignored", Texts({"3"}), Texts({"Colour", "blue", "Type", "dword", "Optional", "1", "UpperCase", "1"}), 0,
       0xFFFFFFFF, 1, 3, 0, 10},
  };
  for (const Case& c : cases) {
    Made m = Make(c.current, c.information);
    ASSERT_TRUE(m.ok) << c.what;
    EXPECT_EQ(m.d.ParamName, "Key");
    EXPECT_EQ(m.d.Type, kPlorNicParamNumeric) << c.what;
    EXPECT_EQ(m.d.Min, c.min) << c.what;
    EXPECT_EQ(m.d.Max, c.max) << c.what;
    EXPECT_EQ(m.d.Step, c.step) << c.what;
    EXPECT_EQ(m.d.IntCurrentValue, c.value) << c.what;
    EXPECT_EQ(m.d.IntDefaultValue, c.defaultValue) << c.what;
    EXPECT_EQ(m.d.Base, c.base) << c.what;
  }
  EXPECT_EQ(Make(Texts({"9000"}), Texts({"ParamDesc", "Jumbo frames", "Type", "dword"})).d.ParamDesc, "Jumbo frames");
}

TEST(MakePlorNicParam, Enumeration) {
  // The enumeration run alternates value and name; a pair ends up at the same index in EnumValues
  // and EnumNames.
  Made m = Make(Texts({"2"}), Texts({"ParamDesc", "Flow control", "Type", "Enum", "Default", "3"}),
                Texts({"0", "Disabled", "1", "Rx", "2", "Tx", "3", "Rx & Tx"}));
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.d.Type, kPlorNicParamEnum);
  EXPECT_EQ(m.d.EnumCurrentValue, 2u);
  EXPECT_EQ(m.d.EnumDefaultValue, 3u);
  EXPECT_EQ(m.d.EnumValues, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(m.d.EnumNames, (std::vector<std::string>{"Disabled", "Rx", "Tx", "Rx & Tx"}));

  Made byDefault = Make("", Texts({"Type", "enum", "Default", "6"}), Texts({"6", "AutoNeg"}));
  ASSERT_TRUE(byDefault.ok);
  EXPECT_EQ(byDefault.d.EnumCurrentValue, 6u);

  // A last value without its name.
  Made lastBare = Make(Texts({"1"}), Texts({"Type", "enum"}), std::string("0\0Off\0001", 8));
  ASSERT_TRUE(lastBare.ok);
  // The 8 bytes above are "0", "Off" and "1" with a zero after each. The length is passed because
  // the text holds zeros, and \000 is a full three-digit octal escape, so the 1 behind it is a
  // character. The run ends where the name for 1 would start, and that name becomes empty.
  EXPECT_EQ(lastBare.d.EnumNames, (std::vector<std::string>{"Off", ""}));
}

TEST(MakePlorNicParam, Text) {
  // The empty default puts two zeros in a row in the middle of the run. Reading must go by pairs
  // of key and value and not stop there, or LimitText would be missed and MaxLength would be 0
  // instead of 12.
  Made m = Make(Texts({"000e1ea00004"}), Texts({"Type", "edit", "Default", "", "LimitText", "12"}));
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.d.Type, kPlorNicParamString);
  EXPECT_EQ(m.d.StringCurrentValue, "000e1ea00004");
  EXPECT_EQ(m.d.StringDefaultValue, "");
  EXPECT_EQ(m.d.MaxLength, 12u);

  Made byDefault = Make("", Texts({"Type", "EDIT", "Default", "none"}));
  ASSERT_TRUE(byDefault.ok);
  EXPECT_EQ(byDefault.d.StringCurrentValue, "none");
  EXPECT_EQ(byDefault.d.MaxLength, 0u);
}

TEST(MakePlorNicParam, Refused) {
  struct Case {
    const char* what;
    std::string information;
    std::string enumeration;
  } cases[] = {
      {"no information", "", ""},
      {"information without type", Texts({"ParamDesc", "x", "Default", "1"}), ""},
      {"empty type", Texts({"Type", ""}), ""},
      {"enumeration without list", Texts({"Type", "enum"}), ""},
      {"enumeration with an empty list", Texts({"Type", "enum"}), Texts({})},
  };
  for (const Case& c : cases) {
    Made m = Make(Texts({"1"}), c.information, c.enumeration);
    EXPECT_FALSE(m.ok) << c.what;
    EXPECT_EQ(m.d.ParamName, "untouched") << c.what;
  }
}

TEST(MakePlorNicParam, TextsWithoutTheirEndStayInside) {
  // No closing zeros: the texts end at the end of the bytes.
  Made m = Make(std::string("12"), std::string("Type\0dword\0Min\0003", 16));
  // The 16 bytes given are 5 + 6 + 4 for Type, dword and Min with their zeros, plus 1 for the
  // digit 3. The literal's own zero is left out, so the last value ends on the last byte and a
  // reader that relied on finding a zero would run past it.
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.d.IntCurrentValue, 12u);
  EXPECT_EQ(m.d.Min, 3u);
}

}  // namespace
}  // namespace skelder::objects
