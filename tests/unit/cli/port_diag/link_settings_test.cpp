// The link-settings change and answer: the update's edge cases as one table over the list the
// adapter reads, the couplings, the read-only Vantix mode, lists the 8-bit positions and both
// value lists bound; the answer's entries for each display case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/port_diag/physical_port_link_settings_cmds_processor.h"
#include "console_capture.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using objects::PlorNicParam;
using objects::PlorNicParamList;
using testing::ConsoleCapture;

// Builds a numeric descriptor; fields not named here keep their defaults.
PlorNicParam Integer(const char* name, const char* description, std::uint32_t max, std::uint32_t value,
                     std::uint32_t step = 1) {
  PlorNicParam p;
  p.ParamName = name;
  p.ParamDesc = description;
  p.Type = objects::kPlorNicParamNumeric;
  p.Max = max;
  p.Step = step;
  p.IntCurrentValue = value;
  return p;
}
// Builds a choice descriptor. Names and values pair up by position, so names[i] stands for
// values[i]; the lengths are not checked, which lets a test pass lists that do not match.
PlorNicParam Enumeration(const char* name, const char* description, std::vector<std::uint32_t> values,
                         std::vector<std::string> names, std::uint32_t current) {
  PlorNicParam p;
  p.ParamName = name;
  p.ParamDesc = description;
  p.Type = objects::kPlorNicParamEnum;
  p.EnumValues = std::move(values);
  p.EnumNames = std::move(names);
  p.EnumCurrentValue = current;
  return p;
}

// The list as the port delivers it.
PlorNicParamList Params(std::uint32_t nvm = 4, std::uint32_t vantix = 0) {
  // The order matters, as later tests change entries by index: 0 is NVM, 3 Vantix, 4 DCBXMode and
  // 5 RoCE. By default the speed is 25G, the forced FEC RS and the DCBX mode IEEE.
  return {
      Enumeration("NVM", "NVM Speed", {0xFFFFFFFFu, 0, 2, 4}, {"Unknown", "AutoNeg", "10G", "25G"}, nvm),
      Enumeration("FECForceMode", "FEC Force Mode", {0, 7, 1, 2}, {"None", "Auto", "Firecode", "RS"}, 2),
      Enumeration("FECAnMode", "FEC An Mode", {0, 4}, {"None", "25G RS"}, 0),
      Integer("Vantix", "Vantix Mode", 1, vantix),
      Enumeration("DCBXMode", "DCBXMode", {0, 1, 2}, {"Disabled", "IEEE", "CEE"}, 1),
      Integer("RoCE", "RoCE Priority", 7, 0),
      Integer("FECOverride", "FEC Override", 1, 0),
  };
}

// "name=value" of the descriptors that differ from the list as delivered.
std::string Changes(const PlorNicParamList& after, const PlorNicParamList& before) {
  std::string out;
  // Compares by position, so both lists must have the same length and order. The output follows
  // the list, not the order of changes: turning Vantix on reads "NVM=0 Vantix=1".
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The type decides which of the two current-value fields counts; the other one is not looked
    // at.
    const std::uint32_t a = after[i].Type == objects::kPlorNicParamEnum ? after[i].EnumCurrentValue : after[i].IntCurrentValue;
    const std::uint32_t b =
        before[i].Type == objects::kPlorNicParamEnum ? before[i].EnumCurrentValue : before[i].IntCurrentValue;
    if (a != b) out += (out.empty() ? "" : " ") + after[i].ParamName + "=" + std::to_string(static_cast<std::int32_t>(a));
  }
  return out;
}

objects::DvPhyAdapterInfo Plover() {
  objects::DvPhyAdapterInfo a;
  // The update tells this board by its adapter identity, and on it Vantix cannot be changed.
  a.nic_type = 6;
  a.vendor_id = product::kMakerVendorId;
  a.device_id = product::kPloverDeviceIds[0];
  a.subsystem_vendor_id = product::kTovarSubsystemVendorId;
  a.subsystem_id = product::kPloverSubsystemId;
  return a;
}

TEST(LinkSettingsUpdate, EdgeCases) {
  // One update: the words typed, the expected status, and the changes expected in the list. The
  // last two members have defaults so that most rows can omit them.
  struct Case {
    const char* what;
    // The second word is the parameter name and the third the value. Words after that are ignored,
    // as the RoCE rows with "fourth" show.
    std::vector<std::string> words;
    std::uint32_t status;
    // Empty for every refused row, since a refusal must leave the list untouched. It is also empty
    // when the new value equals the old one, as with Vantix off, because Params() starts with it
    // at 0.
    const char* changes;
    std::uint32_t media = 0;
    bool plover = false;
  } cases[] = {
      {"Vantix on sets NVM to AutoNeg", {"P", "Vantix", "Vantix"}, kCmdSuccess, "NVM=0 Vantix=1"},
      {"the descriptor's own spelling", {"P", "VantiX", "Vantix"}, kCmdSuccess, "NVM=0 Vantix=1"},
      {"the name in lower case", {"P", "vantix", "Vantix"}, kCmdInvalidParam, ""},
      {"the value in lower case", {"P", "Vantix", "vantix"}, kCmdInvalidParam, ""},
      {"Vantix off leaves NVM", {"P", "Vantix", "Advanced_Link_Settings"}, kCmdSuccess, ""},
      {"read-only on the Plover board, whatever the value", {"P", "Vantix", "bogus"}, kCmdReadOnly, "", 0, true},
      {"RoCE on the Plover board", {"P", "RoCE", "3"}, kCmdSuccess, "RoCE=3", 0, true},
      {"FECOverride Enabled", {"P", "FECOverride", "Enabled"}, kCmdSuccess, "FECOverride=1"},
      {"FECOverride 1", {"P", "FECOverride", "1"}, kCmdInvalidParam, ""},
      {"FECOverride enabled", {"P", "FECOverride", "enabled"}, kCmdInvalidParam, ""},
      {"RoCE 7", {"P", "RoCE", "7"}, kCmdSuccess, "RoCE=7"},
      {"RoCE 8", {"P", "RoCE", "8"}, kCmdInvalidParam, ""},
      {"RoCE -1", {"P", "RoCE", "-1"}, kCmdInvalidParam, ""},
      {"RoCE 3 and a letter", {"P", "RoCE", "3z"}, kCmdInvalidParam, ""},
      {"RoCE letters only", {"P", "RoCE", "zz", "fourth"}, kCmdInvalidParam, ""},
      {"RoCE past 32 bits (5 in its low bits)", {"P", "RoCE", "4294967301"}, kCmdInvalidParam, ""},
      {"RoCE with a sign", {"P", "RoCE", "+3"}, kCmdInvalidParam, ""},
      {"RoCE 2 and a fourth word", {"P", "RoCE", "2", "fourth"}, kCmdSuccess, "RoCE=2"},
      {"roce", {"P", "roce", "2"}, kCmdInvalidParam, ""},
      {"no value", {"P", "RoCE"}, kCmdInvalidParam, ""},
      {"NVM 10G forces FEC to None", {"P", "NVM", "10G"}, kCmdSuccess, "NVM=2 FECForceMode=0"},
      {"NVM AutoNeg on KR media", {"P", "NVM", "AutoNeg"}, kCmdSuccess, "NVM=0 FECForceMode=0", 10},
      {"NVM AutoNeg on other media", {"P", "NVM", "AutoNeg"}, kCmdSuccess, "NVM=0", 9},
      {"NVM Unknown", {"P", "NVM", "Unknown"}, kCmdInvalidParam, ""},
      {"NVM autoneg", {"P", "NVM", "autoneg"}, kCmdInvalidParam, ""},
      {"NVM by number", {"P", "NVM", "2"}, kCmdInvalidParam, ""},
      {"a name with a blank, typed with _", {"P", "FECAnMode", "25G_RS"}, kCmdSuccess, "FECAnMode=4"},
      {"a name with a blank, typed with it", {"P", "FECAnMode", "25G RS"}, kCmdInvalidParam, ""},
      {"DCBXMode changes nothing else", {"P", "DCBXMode", "CEE"}, kCmdSuccess, "DCBXMode=2"},
      {"no such parameter", {"P", "Speed", "1"}, kCmdInvalidParam, ""},
  };
  for (const Case& c : cases) {
    const PlorNicParamList before = Params();
    // Each row works on its own copy, so one row's change cannot reach the next, and the untouched
    // list remains for the comparison.
    PlorNicParamList params = before;
    objects::DvPhyPortInfo port;
    // The media type matters for the speed: AutoNeg on media 10 also resets FECForceMode from 2 to
    // 0, on media 9 it does not. Choosing 10G resets it with the default media too.
    port.media_type = c.media;
    // A default adapter is an ordinary board here. On the Plover board the read-only status comes
    // before the value is judged, so even "bogus" yields it.
    objects::DvPhyAdapterInfo adapter = c.plover ? Plover() : objects::DvPhyAdapterInfo{};
    EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams(c.words, adapter, port, params), c.status)
        << c.what;
    EXPECT_EQ(Changes(params, before), c.changes) << c.what;
  }
}

TEST(LinkSettingsUpdate, ListsAreReadWithinTheirBounds) {
  objects::DvPhyAdapterInfo adapter;
  objects::DvPhyPortInfo port;
  // Names without value numbers: nothing to choose.
  PlorNicParamList params = {Enumeration("DCBXMode", "", {}, {"None"}, 0)};
  // "None" matches the first name, but there is no value at that position, so the word has to be
  // refused instead of reading past the shorter list.
  EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams({"P", "DCBXMode", "None"}, adapter, port, params),
            kCmdInvalidParam);
  // A step of 0 counts as 1.
  params = {Integer("RoCE", "", 7, 0, 0)};
  EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams({"P", "RoCE", "5"}, adapter, port, params),
            kCmdSuccess);
  // Checks the stored value as well as the status.
  EXPECT_EQ(params[0].IntCurrentValue, 5u);
  // 5 is below the maximum of 8 but does not fall on a step of 2, so being in range is not enough.
  params = {Integer("RoCE", "", 8, 0, 2)};
  EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams({"P", "RoCE", "5"}, adapter, port, params),
            kCmdInvalidParam);
  // A string parameter, and one beyond the 255 positions.
  params = {Integer("Label", "", 0, 0)};
  // The helper makes numeric descriptors only, so the type is changed afterwards. A string
  // parameter is found by name but cannot be set.
  params[0].Type = objects::kPlorNicParamString;
  EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams({"P", "Label", "x"}, adapter, port, params),
            kCmdInvalidParam);
  // The 255 fillers take indexes 0 to 254, which puts RoCE at index 255. That position is not
  // searched, so a valid name and value are still refused.
  params = PlorNicParamList(255, Integer("Other", "", 1, 0));
  params.push_back(Integer("RoCE", "", 7, 0));
  EXPECT_EQ(PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams({"P", "RoCE", "1"}, adapter, port, params),
            kCmdInvalidParam);
}

// The "Name=Current Value" pairs of a text answer, in order.
std::string Entries(const PlorNicParamList& params, std::uint8_t vantixCapability, std::uint32_t media = 0) {
  objects::DvPhyPortInfo port;
  port.vantix_capability = vantixCapability;
  port.media_type = media;
  ConsoleCapture console;
  PhysicalPortLinkSettingsCmdsProcessor mode{nullptr, "linkSettings", "-s", "", 0, 0};
  PhysicalPortLinkSettingsCmdsProcessor::DisplayLinkSettings(mode, port, params, kOutputText, false, false);
  const std::string text = console.Take();
  std::string out;
  // Each search starts one character after the previous hit, so the loop moves on and ends when no
  // further name is found.
  for (std::size_t at = text.find("Name: "); at != std::string::npos; at = text.find("Name: ", at + 1)) {
    // Takes the first current value after the name, which relies on every entry printing its name
    // before its value. The lengths 6 and 15 below are those of the two labels.
    const std::size_t value = text.find("Current Value: ", at);
    if (!out.empty()) out += ' ';
    out.append(text, at + 6, text.find('\n', at) - at - 6).append("=");
    out.append(text, value + 15, text.find('\n', value) - value - 15);
  }
  return out;
}

TEST(LinkSettingsDisplay, Cases) {
  // The answer has its own order: RoCE comes before DCBXMode although the list holds them the
  // other way round.
  const std::string base = "RoCE=0 DCBXMode=IEEE";
  EXPECT_EQ(Entries(Params(4, 1), 0), base) << "no Vantix capability";
  // Vantix counts as on only if its flag is 1 and the speed is AutoNeg. The speed is then left out
  // and FECOverride is shown.
  EXPECT_EQ(Entries(Params(0, 1), 1), base + " Vantix=Vantix FECOverride=Disabled") << "Vantix on, AutoNeg";
  // With a forced speed the flag alone is not enough: the mode reads Advanced_Link_Settings and
  // the speed appears.
  EXPECT_EQ(Entries(Params(4, 1), 1), base + " Vantix=Advanced_Link_Settings NVM=25G FECForceMode=RS")
      << "Vantix on, forced 25G";
  EXPECT_EQ(Entries(Params(2, 1), 1), base + " Vantix=Advanced_Link_Settings NVM=10G") << "forced 10G: no FEC force";
  // Media 10 drops the forced FEC entry even at 25G, where the line for ordinary media shows RS.
  EXPECT_EQ(Entries(Params(4, 1), 1, 10), base + " Vantix=Advanced_Link_Settings NVM=25G") << "KR media";
  EXPECT_EQ(Entries(Params(0, 0), 1), base + " Vantix=Advanced_Link_Settings NVM=AutoNeg") << "off, AutoNeg";
  EXPECT_EQ(Entries({}, 1), "") << "empty list";

  // 3 is not among the NVM values, so the entry stays in the answer with an empty text.
  PlorNicParamList odd = Params(3, 0);  // a speed none of the values has
  // Erasing index 3 moves the later entries down by one, so DCBXMode is now at 3 and RoCE at 4.
  odd.erase(odd.begin() + 3);           // no Vantix descriptor
  // The blank is shown as an underscore, the same form in which the update accepts a name such as
  // 25G_RS.
  odd[3].EnumNames[2] = "Two Words";    // DCBXMode
  odd[3].EnumCurrentValue = 2;
  // The top bit is set to show that the number is printed signed.
  odd[4].IntCurrentValue = 0x80000000u;  // RoCE
  EXPECT_EQ(Entries(odd, 1), "RoCE=-2147483648 DCBXMode=Two_Words NVM= FECForceMode=RS");

  PlorNicParamList lower = Params(0, 1);
  lower[0].ParamName = "nvm";
  // The display finds names in any letter case and prints the descriptor's own spelling. The
  // update is stricter and refuses "roce".
  lower[5].ParamName = "roce";
  EXPECT_EQ(Entries(lower, 1), "roce=0 DCBXMode=IEEE Vantix=Vantix FECOverride=Disabled") << "names in any case";
}

TEST(LinkSettingsDisplay, Frames) {
  objects::DvPhyPortInfo port;
  PhysicalPortLinkSettingsCmdsProcessor mode{nullptr, "linkSettings", "-s", "", 0, 0};
  const std::string stars(52, '*');
  // One capture serves all three answers; each Take() has to return only what was printed since
  // the one before.
  ConsoleCapture console;
  // The first flag adds the reboot line and the second gives its value. With an empty list the
  // closing stars follow LinkSettingsInfo on the same line.
  PhysicalPortLinkSettingsCmdsProcessor::DisplayLinkSettings(mode, port, {}, kOutputText, true, true);
  EXPECT_EQ(console.Take(), stars + "\nLinkSettings:\nMessage: Success\nReboot Required: true\nLinkSettingsInfo: " +
                                stars + "\n");
  // An error answer puts the reboot line before the message, the reverse of the success answer.
  PhysicalPortLinkSettingsCmdsProcessor::DisplayError(mode, kCmdFsgtManaged, kOutputText, true, false);
  EXPECT_EQ(console.Take(), stars + "\nLinkSettings:\nReboot Required: false\n"
                                    "Message: Failed, Feature not supported when adapter in Fsgt mode\nLinkSettingsInfo: " +
                                stars + "\n");
  // Without the first flag there is no reboot line, and the help status reads "Unknown".
  PhysicalPortLinkSettingsCmdsProcessor::DisplayError(mode, kCmdHelpRequested, kOutputText, false, false);
  EXPECT_EQ(console.Take(), stars + "\nLinkSettings:\nMessage: Failed, Unknown\nLinkSettingsInfo: " + stars + "\n");
}

}  // namespace
}  // namespace skelder::cli
