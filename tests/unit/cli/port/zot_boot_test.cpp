// The boot agent mode: the option parser's table of acceptances and refusals, the display of
// each family, the Vantix decision, and the get body over a tree in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/port/physical_port_zot_boot_cfg_cmds_processor.h"
#include "console_capture.h"
#include "fake_port_tree.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;

// Sets just the type and the speed mask, so the id fields keep their defaults and a test that
// needs a certain board must fill them. The default mask 0x0B lets a type 6 adapter take 25_Gbps
// and makes it refuse 40_Gbps, and the speed cases in the table below lean on both.
objects::DvPhyAdapterInfo Kind(std::uint32_t nicType, std::uint32_t speedCaps = 0x0B) {
  objects::DvPhyAdapterInfo a;
  a.nic_type = nicType;
  a.speed_cap_mask = speedCaps;
  return a;
}

// The ids of the first row of `table` whose flags pass `test`.
template <class Test>
objects::DvPhyAdapterInfo Board(std::span<const product::AdapterModelEntry> table, std::uint32_t nicType, Test test) {
  // Starts from a type-only adapter. When no row passes the test, that is also what comes back,
  // with no ids and no failure reported here, so a case built on a board depends on the table
  // holding a matching row.
  objects::DvPhyAdapterInfo a = Kind(nicType);
  for (const product::AdapterModelEntry& row : table) {
    // The end row is recognised by its device id and must be checked before the test runs, because
    // an accept-everything test such as the one in Listed would otherwise take the end row of an
    // empty table as a board.
    if (row.device_id == product::kModelTableEnd) break;
    if (!test(row)) continue;
    a.vendor_id = row.vendor_id;
    a.device_id = row.device_id;
    a.subsystem_vendor_id = row.subsystem_vendor_id;
    a.subsystem_id = row.subsystem_id;
    break;
  }
  return a;
}
// Accepts the first real row, for tables where being listed is itself the property under test.
objects::DvPhyAdapterInfo Listed(std::span<const product::AdapterModelEntry> table, std::uint32_t nicType) {
  return Board(table, nicType, [](const product::AdapterModelEntry&) { return true; });
}
// The row must carry every bit of the mask, not just one: kClassTovo | kFamilyHoxx finds a row
// that has both, while a plain non-zero test would stop at a Tovo row of another family.
objects::DvPhyAdapterInfo WithFlags(std::uint64_t flags, std::uint32_t nicType) {
  return Board(product::AdapterModelTable, nicType,
               [flags](const product::AdapterModelEntry& row) { return (row.flags & flags) == flags; });
}
// Uses a full set of four ids, with the first entry of the device id list. In the table below this
// board answers kCmdReadOnly to a link speed, even to an unknown word, yet still accepts
// --vlan-mode.
objects::DvPhyAdapterInfo Plover() {
  objects::DvPhyAdapterInfo a = Kind(6);
  a.vendor_id = product::kMakerVendorId;
  a.device_id = product::kPloverDeviceIds[0];
  a.subsystem_vendor_id = product::kTovarSubsystemVendorId;
  a.subsystem_id = product::kPloverSubsystemId;
  return a;
}
// The maker's id serves as both vendor and subsystem vendor. This board refuses Auto_Neg, which a
// bare type 6 adapter accepts, so the refusal comes from these ids.
objects::DvPhyAdapterInfo FourByTen() {
  objects::DvPhyAdapterInfo a = Kind(6);
  a.vendor_id = a.subsystem_vendor_id = product::kMakerVendorId;
  a.device_id = product::kWkb10gDeviceId;
  a.subsystem_id = product::kPortModeSubsystemIdB;
  return a;
}

// The defaults describe a port without Vantix that is not limited to 1G and has a zero details
// word, so a case states just what it departs from.
objects::DvPhyPortInfo Port(std::uint8_t vantix, std::uint8_t oneGig = 0, std::uint32_t extPhy = 0) {
  objects::DvPhyPortInfo p;
  p.vantix_capability = vantix;
  p.one_gig_only = oneGig;
  p.details_word_a = extPhy;
  return p;
}

// The fields after status have defaults, so a refusal row can end at its status. A success row
// that leaves out linkSpeedSet or vantix still expects them to be false; an empty member skips the
// value check alone.
struct ParseCase {
  const char* what;
  objects::DvPhyAdapterInfo adapter;
  objects::DvPhyPortInfo port;
  std::vector<std::string> words;
  std::uint32_t status;
  const char* member = "";  // the member checked on success
  std::uint32_t value = 0;
  bool linkSpeedSet = false;
  bool vantix = false;
  bool blocked = false;
  std::uint32_t supportedFlags = 0;
};

// A name that is not listed gives 0, so a new member needs its own line here before a case can
// check it.
std::uint32_t Member(const objects::DvBootCfgInfo& c, const std::string& m) {
  if (m == "OptionROM") return c.OptionROM;
  if (m == "BootProtocol") return c.BootProtocol;
  if (m == "BootStrapType") return c.BootStrapType;
  if (m == "BannerEnabled") return c.BannerEnabled;
  if (m == "HotKey") return c.HotKey;
  if (m == "BannerTimeout") return c.BannerTimeout;
  if (m == "LinkSpeed") return c.LinkSpeed;
  if (m == "PrebootWakeOnLAN") return c.PrebootWakeOnLAN;
  if (m == "VLANMode") return c.VLANMode;
  if (m == "VLANID") return c.VLANID;
  if (m == "BootRetryCount") return c.BootRetryCount;
  return 0;
}

TEST(ZotBootOptions, AcceptancesAndRefusals) {
  // The details word 0xFF00 is all that separates the SFP cases from the copper ones. With it a
  // type 5 port takes 10_Gbps and refuses Auto_Neg; with 0 the answers are the other way round.
  const auto sfp = Port(0, 0, 0xFF00);
  // A board with both flags is needed for the SFP speeds that depend on the board: 1_Gbps gives
  // code 6 here, while a type 5 adapter without ids refuses the same word on the same port.
  const auto tovoHoxx = WithFlags(product::kClassTovo | product::kFamilyHoxx, 5);
  const auto ulm = Listed(product::UlmHoxxBoardTable, 5);
  const auto oneGigBoard = Listed(product::OneGigPortBoardTable, 6);
  const auto no1g = Listed(product::NoOneGbpsBoardTable, 6);
  const auto tkmo = Listed(product::TkmoBoardTable, 6);
  const auto vardenLkp = WithFlags(product::kClassVarden | product::kFamilyLkp, 6);
  const auto noIbft = Listed(product::NoIbftBootBoardTable, 6);
  // The first word is the port id and the options follow it. An expected value of 7 means the
  // parser left the member alone: an unknown on/off word or an option with no value after it still
  // succeeds and changes nothing, whereas a malformed number is refused.
  const ParseCase cases[] = {
      {"nothing given", Kind(5), Port(0), {"Port_0_1_0_0"}, kCmdSuccess, "OptionROM", 7},
      {"option rom any case", Kind(6), Port(0), {"P", "--OPTION-ROM", "enabled"}, kCmdSuccess, "OptionROM", 1},
      {"unknown on/off word", Kind(6), Port(0), {"P", "-o", "yes"}, kCmdSuccess, "OptionROM", 7},
      {"first occurrence", Kind(5), Port(0), {"P", "-o", "Disabled", "--option-rom", "Enabled"}, kCmdSuccess,
       "OptionROM", 0},
      {"last word", Kind(5), Port(0), {"P", "--vlan-id"}, kCmdSuccess, "VLANID", 7},
      {"option as a value", Kind(5), Port(0), {"P", "-d", "--vlan-mode", "Enabled"}, kCmdParamError},
      {"vlan id unbounded", Kind(5), Port(0), {"P", "-d", "5000"}, kCmdSuccess, "VLANID", 5000},
      // Numbers: decimal digits only, within the member's 32 bits.
      {"vlan id of 32 bits", Kind(6), Port(0), {"P", "--vlan-id", "4294967295"}, kCmdSuccess, "VLANID", 4294967295u},
      {"vlan id past 32 bits", Kind(6), Port(0), {"P", "--vlan-id", "4294967297"}, kCmdParamError},
      {"vlan id letters", Kind(6), Port(0), {"P", "-d", "abc"}, kCmdParamError},
      {"vlan id with a sign", Kind(6), Port(0), {"P", "-d", "+10"}, kCmdParamError},
      {"vlan id leading zeros", Kind(6), Port(0), {"P", "-d", "0010"}, kCmdSuccess, "VLANID", 10},
      {"banner past 32 bits", Kind(5), Port(0), {"P", "--banner-msg-timeout", "4294967296"}, kCmdParamError},
      {"retries past 32 bits", Kind(5), Port(0), {"P", "--boot-retry-count", "4294967299"}, kCmdParamError},
      {"retries and a letter", Kind(5), Port(0), {"P", "-c", "3x"}, kCmdParamError},
      {"FCoE on Hoxx", Kind(5), Port(0), {"P", "-p", "fcoe"}, kCmdSuccess, "BootProtocol", 5},
      {"FCoE blocked", Kind(5), Port(0), {"P", "-p", "FCoE"}, kCmdFeatureNotSupported, "", 0, false, false, true},
      {"iSCSI blocked", Kind(5), Port(0), {"P", "-p", "iSCSI"}, kCmdFeatureNotSupported, "", 0, false, false, true},
      {"iSCSI on Hoxx", Kind(4), Port(0), {"P", "-p", "iSCSI"}, kCmdParamError},
      {"iBFT on Hoxx", Kind(5), Port(0), {"P", "-p", "iBFT"}, kCmdParamError},
      {"RPL on Hoxx", Kind(4), Port(0), {"P", "--boot-protocol", "RPL"}, kCmdSuccess, "BootProtocol", 2},
      {"FCoE on Nuxx", Kind(6), Port(0), {"P", "-p", "FCoE"}, kCmdParamError},
      {"RPL on Nuxx", Kind(6), Port(0), {"P", "-p", "RPL"}, kCmdParamError},
      {"iBFT on Nuxx", Kind(6), Port(0), {"P", "-p", "ibft"}, kCmdSuccess, "BootProtocol", 4},
      {"iBFT on Tkmo", tkmo, Port(0), {"P", "-p", "iBFT"}, kCmdParamError},
      {"iBFT excluded", noIbft, Port(0), {"P", "-p", "iBFT"}, kCmdParamError},
      {"PXE on Varden Lkp", vardenLkp, Port(0), {"P", "-p", "PXE"}, kCmdParamError},
      {"PXE on Nuxx", Kind(6), Port(0), {"P", "-p", "PXE"}, kCmdSuccess, "BootProtocol", 1},
      {"strap on Hoxx", Kind(5), Port(0), {"P", "-y", "int_19H"}, kCmdSuccess, "BootStrapType", 3},
      {"strap unknown", Kind(5), Port(0), {"P", "--boot-strap-type", "x"}, kCmdSuccess, "BootStrapType", 7},
      {"strap on Nuxx", Kind(6), Port(0), {"P", "-y", "BBS"}, kCmdParamError},
      {"prompt on Hoxx", Kind(4), Port(0), {"P", "-e", "Enabled"}, kCmdSuccess, "BannerEnabled", 1},
      {"prompt on Nuxx", Kind(6), Port(0), {"P", "--hide-setup-prompt", "Enabled"}, kCmdParamError},
      {"key on Hoxx", Kind(5), Port(0), {"P", "-k", "ctrl-b"}, kCmdSuccess, "HotKey", 1},
      {"key on Nuxx", Kind(6), Port(0), {"P", "--setup-key-stroke", "Ctrl-S"}, kCmdParamError},
      {"banner on Hoxx", Kind(5), Port(0), {"P", "-n", "20"}, kCmdSuccess, "BannerTimeout", 20},
      {"banner letters", Kind(5), Port(0), {"P", "--banner-msg-timeout", "abc"}, kCmdParamError},
      {"banner on Nuxx", Kind(6), Port(0), {"P", "-n", "3"}, kCmdParamError},
      {"retries on Hoxx", Kind(5), Port(0), {"P", "-c", "3"}, kCmdSuccess, "BootRetryCount", 3},
      {"retries on Nuxx", Kind(6), Port(0), {"P", "--boot-retry-count", "3"}, kCmdParamError},
      {"wol", Kind(6), Port(0), {"P", "-w", "Enabled"}, kCmdSuccess, "PrebootWakeOnLAN", 1},
      {"wol without aux power", Kind(6), Port(0), {"P", "--pre-boot-wol", "Disabled"}, kCmdParamError, "", 0, false,
       false, false, 0x2000},
      {"vlan mode", Kind(4), Port(0), {"P", "-m", "ENABLED"}, kCmdSuccess, "VLANMode", 1},
      {"Nuxx 25G", Kind(6), Port(0), {"P", "-s", "25_gbps"}, kCmdSuccess, "LinkSpeed", 10, true},
      {"Nuxx 40G not in mask", Kind(6), Port(0), {"P", "-s", "40_Gbps"}, kCmdParamError},
      {"Nuxx unknown speed", Kind(6), Port(0), {"P", "-s", "5_Gbps"}, kCmdSuccess, "LinkSpeed", 7, true},
      {"Nuxx auto", Kind(6), Port(0), {"P", "--link-speed", "auto_neg"}, kCmdSuccess, "LinkSpeed", 0, true},
      {"Nuxx Vantix", Kind(6), Port(1), {"P", "-s", "VANTIX"}, kCmdSuccess, "LinkSpeed", 0, true, true},
      {"Vantix without capability", Kind(6), Port(0), {"P", "-s", "Vantix"}, kCmdParamError},
      {"Vantix 1G-only", Kind(6), Port(1, 1), {"P", "-s", "Vantix"}, kCmdParamError},
      {"one-gig port 10G", oneGigBoard, Port(0, 1), {"P", "-s", "10_Gbps"}, kCmdParamError},
      {"one-gig port 1G", oneGigBoard, Port(0, 1), {"P", "-s", "1_gbps"}, kCmdSuccess, "LinkSpeed", 6, true},
      {"no 1G board", no1g, Port(0), {"P", "-s", "1_GBPS"}, kCmdParamError},
      {"Plover read-only", Plover(), Port(1), {"P", "-s", "whatever"}, kCmdReadOnly},
      {"Plover other options", Plover(), Port(1), {"P", "-m", "Enabled"}, kCmdSuccess, "VLANMode", 1},
      {"4x10 board", FourByTen(), Port(1), {"P", "-s", "Auto_Neg"}, kCmdParamError},
      {"Hoxx SFP 10G", Kind(5), sfp, {"P", "-s", "10_Gbps"}, kCmdSuccess, "LinkSpeed", 8},
      {"Hoxx SFP auto", Kind(5), sfp, {"P", "-s", "Auto_Neg"}, kCmdParamError},
      {"Hoxx copper auto", Kind(5), Port(0), {"P", "-s", "Auto_Neg"}, kCmdSuccess, "LinkSpeed", 0},
      {"Hoxx copper 10G", Kind(5), Port(0), {"P", "-s", "10_Gbps"}, kCmdParamError},
      {"Hoxx SFP 1G plain", Kind(5), sfp, {"P", "-s", "1_Gbps"}, kCmdParamError},
      {"Hoxx SFP 1G Tovo", tovoHoxx, sfp, {"P", "-s", "1_Gbps"}, kCmdSuccess, "LinkSpeed", 6},
      {"Hoxx SFP 1G Ulm", ulm, sfp, {"P", "-s", "1_Gbps"}, kCmdSuccess, "LinkSpeed", 6},
      {"Hoxx SFP 20G Tovo", tovoHoxx, sfp, {"P", "-s", "20_Gbps"}, kCmdSuccess, "LinkSpeed", 9},
      {"Hoxx 5G", Kind(5), Port(0), {"P", "-s", "5_Gbps"}, kCmdParamError},
      {"Hoxx Vantix", Kind(5), Port(1), {"P", "-s", "Vantix"}, kCmdParamError},
      {"refusal stops", Kind(6), Port(0), {"P", "-o", "Disabled", "-y", "BBS"}, kCmdParamError},
  };
  for (const ParseCase& c : cases) {
    // A fresh structure for each row keeps one case's values from leaking into the next.
    objects::DvBootCfgInfo cfg;
    // The members preset to 7 show the difference between "not touched" and "set to 0". For
    // example, "nothing given" must leave OptionROM at 7, while "Nuxx auto" must bring LinkSpeed
    // from 7 down to 0.
    cfg.OptionROM = 7;
    cfg.BootStrapType = 7;
    cfg.LinkSpeed = 7;
    cfg.VLANID = 7;
    // Carries just the supported flags. With 0x2000 set, --pre-boot-wol is refused even for the
    // word Disabled.
    objects::DvFunctionInfo function;
    function.uSupportedFlag = c.supportedFlags;
    // Both flags start true so that a row expecting false proves the parser clears them itself
    // instead of relying on the caller.
    bool linkSpeedSet = true, vantix = true;
    const std::uint32_t s = PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct(
        c.words, c.adapter, c.port, function, cfg, linkSpeedSet, vantix, c.blocked);
    EXPECT_EQ(s, c.status) << c.what;
    // After a refusal the outputs are not compared; the table promises nothing about a half-parsed
    // structure.
    if (s != kCmdSuccess) continue;
    if (*c.member != '\0') {
      EXPECT_EQ(Member(cfg, c.member), c.value) << c.what;
    }
    // This flag is expected for type 6 alone. "Hoxx SFP 10G" changes LinkSpeed to 8 and still
    // expects false, because on the earlier families the speed belongs to the boot settings and
    // asks for no separate link settings write.
    EXPECT_EQ(linkSpeedSet, c.linkSpeedSet) << c.what;
    EXPECT_EQ(vantix, c.vantix) << c.what;
  }
}

// Flattens a field list into one string so that a whole display can be compared at once, order
// included. Integers are printed in decimal and other kinds by their text, with a bar between
// neighbours.
std::string Fields(const kit::FieldList& fields) {
  std::string out;
  for (const kit::FieldValue& f : fields) {
    out += (out.empty() ? "" : "|") + (f.kind == kit::FieldValue::Kind::kInt ? std::to_string(f.number) : f.text);
  }
  return out;
}

TEST(ZotBootDisplay, FamiliesAndCodes) {
  // Several codes are deliberately outside the known range or left at their defaults, to pin what
  // is shown for them: strap 9 reads Auto and key 4 reads Ctrl-B on type 5.
  objects::DvBootCfgInfo cfg;
  cfg.OptionROM = 1;
  cfg.BootProtocol = 3;
  cfg.BootStrapType = 9;
  cfg.HotKey = 4;
  cfg.LinkSpeed = 10;
  cfg.PrebootWakeOnLAN = 1;
  cfg.VLANID = 12;
  cfg.BootRetryCount = 2;
  objects::DvFunctionInfo f;
  // On type 5 the untouched banner timeout is shown as 1, and speed code 10, which type 6 shows as
  // 25_Gbps, falls back to Auto_Neg.
  EXPECT_EQ(Fields(ZotBootFields(f, 5, false, cfg)),
            "Enabled|None|Auto|Disabled|Ctrl-B|1|Auto_Neg|Enabled|Disabled|12|2");
  // Type 6 has no strap, prompt or key, so those read NA, and the timeout and retry count read 0
  // even though the structure holds 2 retries.
  EXPECT_EQ(Fields(ZotBootFields(f, 6, false, cfg)), "Enabled|None|NA|NA|NA|0|25_Gbps|Enabled|Disabled|12|0");
  // The Vantix argument replaces the speed text and leaves the other fields as they were.
  EXPECT_EQ(Fields(ZotBootFields(f, 6, true, cfg)), "Enabled|None|NA|NA|NA|0|Vantix|Enabled|Disabled|12|0");
  // Code 4 is shown by family: iSCSI on type 4, iBFT on type 6.
  cfg.BootProtocol = 4;
  cfg.BannerTimeout = 5;
  cfg.LinkSpeed = 9;
  // This flag turns the wake field into NA although PrebootWakeOnLAN is still 1.
  f.uSupportedFlag = 0x2000;
  // The Vantix argument is true here and has no effect, since type 4 shows the stored code 9 as
  // 20_Gbps.
  EXPECT_EQ(Fields(ZotBootFields(f, 4, true, cfg)), "Enabled|iSCSI|Auto|Disabled|Ctrl-B|5|20_Gbps|NA|Disabled|12|2");
  EXPECT_EQ(Fields(ZotBootFields(f, 6, false, cfg)), "Enabled|iBFT|NA|NA|NA|0|20_Gbps|NA|Disabled|12|0");
  // Field 6 is the link speed and field 1 the boot protocol. A code unknown to type 6 falls back
  // to Auto_Neg for the speed and to None for the protocol, while type 5 knows protocol 5 as FCoE.
  cfg.LinkSpeed = 7;
  cfg.BootProtocol = 5;
  EXPECT_EQ(ZotBootFields(f, 6, false, cfg)[6].text, "Auto_Neg");
  EXPECT_EQ(ZotBootFields(f, 6, false, cfg)[1].text, "None");
  EXPECT_EQ(ZotBootFields(f, 5, false, cfg)[1].text, "FCoE");
}

// EnumValues and EnumNames run in parallel: the name at an index belongs to the value at the same
// index. The current value is one of the values, not an index.
objects::PlorNicParam Param(const char* name, std::uint32_t intValue, std::vector<std::uint32_t> values = {},
                            std::vector<std::string> names = {}, std::uint32_t current = 0) {
  objects::PlorNicParam p;
  p.ParamName = name;
  p.IntCurrentValue = intValue;
  p.EnumValues = std::move(values);
  p.EnumNames = std::move(names);
  p.EnumCurrentValue = current;
  return p;
}

TEST(ZotBootDisplay, VantixDecision) {
  // The values are listed as 2, 0 so that value and position disagree. Current value 0 sits at
  // index 1 and means autoneg; using 0 as an index would wrongly give 10G.
  const objects::PlorNicParam nvmAuto = Param("nvm", 0, {2, 0}, {"10G", "autoneg"}, 0);
  const objects::PlorNicParam nvm10 = Param("NVM", 0, {2, 0}, {"10G", "AutoNeg"}, 2);
  // Current value 5 matches no entry, so it has no name and must not count as auto-negotiation.
  const objects::PlorNicParam nvmOutside = Param("NVM", 0, {2, 0}, {"10G", "AutoNeg"}, 5);
  // Vantix is active when its own value is 1 and an NVM descriptor currently stands at
  // auto-negotiation. Parameter and value names are matched without regard to case.
  EXPECT_TRUE(VantixActive({Param("VANTIX", 1), nvmAuto}));
  EXPECT_FALSE(VantixActive({Param("Vantix", 0), nvmAuto}));
  EXPECT_FALSE(VantixActive({Param("Vantix", 1), nvm10}));
  EXPECT_FALSE(VantixActive({Param("Vantix", 1), nvmOutside}));
  EXPECT_TRUE(VantixActive({Param("Vantix", 1), nvm10, nvmAuto}));  // a later NVM descriptor counts
  // Auto-negotiation alone is not enough; a list without a Vantix parameter gives false.
  EXPECT_FALSE(VantixActive({nvmAuto}));
  objects::PlorNicParamList none;
  // A missing parameter is reported as a null pointer, so a caller must test the result before
  // using it.
  EXPECT_EQ(FindVantixParam(none), nullptr);
}

// Calls the command bodies directly with a mode object over the fake host, so the printed text and
// the returned status can be checked without going through command line dispatch.
class ZotBootCommandTest : public testing::FakeHostTest {
 protected:
  std::string Run(kit::CommandBody body, std::vector<std::string> args, std::uint32_t output, std::uint32_t* status) {
    // The capture has to exist before the body runs, or its output would miss the string returned
    // here.
    ConsoleCapture console;
    *status = body(mode_, args, output);
    return console.Take();
  }
  PhysicalPortZOTBootCfgCmdsProcessor mode_{nullptr, "zotbootcfg", "-b", "", 0, 0};
};

// A port with two controls: a non-zero bootResult fails the read before the structure is touched,
// and valid lets a read succeed while marking the settings as invalid.
class BootPort : public testing::FakePort {
 public:
  objects::DvResult bootResult = 0;
  std::uint32_t valid = 1;
  objects::DvResult GetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    if (bootResult != 0) return bootResult;
    cfg.BootProtocol = 1;
    cfg.valid = valid;
    return 0;
  }
};

TEST_F(ZotBootCommandTest, GetAnswersAndFailures) {
  auto& a = host_.Add(4, 1);
  a.ports.push_back(std::make_unique<BootPort>());
  auto& port = static_cast<BootPort&>(*a.ports.back());
  // The second number of the port id is the bus, so 3 here is what Port_0_3_0_0 resolves to. The
  // last number is the function, which is why Nic(2) below answers to Port_0_3_0_2.
  port.info.bus_number = 3;
  port.Nic(0).info.uSupportedFlag = 0x2000;
  std::uint32_t status = 99;
  const std::string text = Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, {"Port_0_3_0_0"}, kOutputText,
                               &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(text.find("Message: Success\nZOTBootInfo: ZOTBootInfoList:\nOption ROM: Disabled\nBoot Protocol: PXE\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Pre-boot Wake on LAN: NA\n"), std::string::npos);

  // The read still succeeds, so the message begins with Command Successful, but the settings are
  // replaced by asterisks instead of being listed.
  port.valid = 0;
  EXPECT_NE(Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, {"Port_0_3_0_0"}, kOutputText, &status)
                .find("Message: Command Successful, Cfg invalid\nZOTBootInfo: ***"),
            std::string::npos);
  port.bootResult = 32;
  EXPECT_NE(Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, {"Port_0_3_0_0"}, kOutputText, &status)
                .find("Message: Failed, Cfg Read Error\n"),
            std::string::npos);
  EXPECT_EQ(status, kCmdReadError);
  // The boot read must work again, so that the next failure can come from nothing but the function
  // information.
  port.bootResult = 0;
  port.Nic(2);  // resolves, while the port's first NIC function cannot be read
  port.functions.front()->infoResult = 1;
  EXPECT_NE(Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, {"Port_0_3_0_2"}, kOutputText, &status)
                .find("Message: Failed, Cfg Read Error\n"),
            std::string::npos);
  EXPECT_EQ(status, kCmdReadError);

  // A set's failure carries "Reboot Required" false before the message.
  const std::string xml = Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon, {"Port_9_9_9_9"}, kOutputXml, &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_LT(xml.find("Reboot Required"), xml.find("Failed, Adapter Not Found")) << xml;
  kit::SetNoHostForTesting(true);
  // The port id is one that resolved earlier in this test, so the failure is due to the missing
  // host and not to the id.
  EXPECT_NE(Run(&PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon, {"Port_0_3_0_0"}, kOutputText, &status)
                .find("Reboot Required: false\nMessage: Failed, Host Not Found\n"),
            std::string::npos);
  // The no-host switch outlives the fixture's objects, so it must be put back here. The checks
  // above it are EXPECT, which do not leave the test early and skip this line.
  kit::SetNoHostForTesting(false);
}

}  // namespace
}  // namespace skelder::cli

namespace skelder::cli {
namespace {

// A port whose boot settings are kept per function number, with its link settings; what is
// written is logged.
class SettingsPort : public testing::FakePort {
 public:
  std::map<std::uint32_t, objects::DvBootCfgInfo> boot;  // by FunctionNo
  // What a link read hands out. A link write is logged but not stored back, so successive sets in
  // a test start from the same link settings.
  objects::PlorNicParamList link;
  objects::DvResult readResult = 0, writeResult = 0, linkRead = 0, linkWrite = 0;
  std::vector<std::string> log;

  objects::DvResult GetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    if (readResult != 0) return readResult;
    // The caller must have filled FunctionNo, which picks the stored entry. The map creates a
    // default entry for a function not seen before, so such a read succeeds with default settings.
    const std::uint32_t at = cfg.FunctionNo;
    objects::DvBootCfgInfo stored = boot[at];
    // The caller's address is kept over the stored one, because an entry that a test filled in by
    // hand has no address of its own.
    stored.BusNo = cfg.BusNo;
    stored.DeviceNo = cfg.DeviceNo;
    stored.FunctionNo = cfg.FunctionNo;
    stored.DomainNo = cfg.DomainNo;
    stored.valid = 1;
    cfg = stored;
    return 0;
  }
  objects::DvResult SetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    // Logged before the failure check, so a refused write still shows up in the log while the
    // stored settings stay as they were.
    log.push_back("boot " + std::to_string(cfg.FunctionNo) + " protocol " + std::to_string(cfg.BootProtocol) +
                  " speed " + std::to_string(cfg.LinkSpeed));
    if (writeResult != 0) return writeResult;
    boot[cfg.FunctionNo] = cfg;
    return 0;
  }
  objects::DvResult GetLinkSettingsParams(objects::PlorNicParamList& params, objects::VykEnumParamList&,
                                          std::uint8_t) override {
    // The list is filled even when the result is a failure, so a caller that ignored linkRead
    // would act on plausible values and be caught by the tests.
    params = link;
    return linkRead;
  }
  objects::DvResult SetLinkSettingsAdvancedParams(objects::PlorNicParamList& requested, std::uint8_t,
                                                  std::uint8_t) override {
    // One call gives one log entry holding the whole list in order, for example "link VANTIX=1
    // NVM=0". Enum parameters show their enum value and others their integer.
    std::string text = "link";
    for (const objects::PlorNicParam& p : requested) {
      text += " " + p.ParamName + "=" + std::to_string(p.Type == objects::kPlorNicParamEnum ? p.EnumCurrentValue
                                                                                           : p.IntCurrentValue);
    }
    log.push_back(text);
    return linkWrite;
  }
};

// Here 0 stands for AutoNeg and 2 for 10G. Type must be set, because the log in SettingsPort
// chooses between the enum and the integer value by it.
objects::PlorNicParam Enum(const char* name, std::uint32_t current) {
  objects::PlorNicParam p;
  p.ParamName = name;
  p.Type = objects::kPlorNicParamEnum;
  p.EnumValues = {0, 2};
  p.EnumNames = {"AutoNeg", "10G"};
  p.EnumCurrentValue = current;
  return p;
}

class ZotBootSetTest : public testing::FakeHostTest {
 protected:
  // One port at bus 7 of an adapter of `kind` with NIC function 0 (and the partitions the
  // adapter answers).
  SettingsPort& Add(std::uint32_t kind, const objects::DvPhyAdapterInfo* ids = nullptr) {
    auto& a = host_.Add(kind, 2);
    // Copying the ids replaces the whole info structure, so the type and port count given to the
    // host are written again afterwards. The speed mask is set after this block for the same
    // reason.
    if (ids != nullptr) {
      a.info = *ids;
      a.info.nic_type = kind;
      a.info.max_phy_ports = 2;
    }
    a.info.speed_cap_mask = 0x0B;
    a.ports.push_back(std::make_unique<SettingsPort>());
    auto& p = static_cast<SettingsPort&>(*a.ports.back());
    p.info.bus_number = 7;
    p.Nic(0);
    return p;
  }
  // Puts the id of the port made by Add in front of the options. The function number in it is 0,
  // so the boot settings under test are those at boot[0].
  std::uint32_t Set(std::vector<std::string> words, std::string* out = nullptr) {
    ConsoleCapture console;
    std::vector<std::string> args = {"Port_0_7_0_0"};
    args.insert(args.end(), words.begin(), words.end());
    const std::uint32_t s = PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon(mode_, args, kOutputText);
    if (out != nullptr) *out = console.Take();
    return s;
  }
  PhysicalPortZOTBootCfgCmdsProcessor mode_{nullptr, "zotbootcfg", "-b", "", 0, 0};
};

TEST_F(ZotBootSetTest, EarlierFamiliesStorageChecks) {
  SettingsPort& gigabit = Add(4);
  gigabit.boot[0].BootProtocol = 4;
  // No protocol is given, so the stored one is what gets checked and the set fails before writing.
  // Giving PXE below replaces the stored value, and the same port then accepts the set.
  EXPECT_EQ(Set({"-d", "5"}), kCmdInvalidParam);  // a stored storage protocol on kind 4
  EXPECT_TRUE(gigabit.log.empty());
  EXPECT_EQ(Set({"-p", "PXE"}), kCmdSuccess);
  EXPECT_EQ(gigabit.log, std::vector<std::string>{"boot 0 protocol 1 speed 0"});

  // Destroys the first adapter and the port it owns, so the reference gigabit must not be used
  // after this line. It also leaves bus 7 to the new port.
  host_.adapters.clear();
  SettingsPort& tenGig = Add(5);
  // An FCoE boot needs an FCoE device on the port; there is none until the next line adds one to
  // function 1.
  EXPECT_EQ(Set({"-p", "FCoE"}), kCmdFunctionNotFound);
  tenGig.Storage(1).fcoe = std::make_unique<testing::FakeFcoe>();  // any function of the port
  std::string out;
  EXPECT_EQ(Set({"-p", "FCoE"}, &out), kCmdSuccess);
  EXPECT_NE(out.find("Message: Success\nReboot Required: true\nZOTBootInfo: ZOTBootInfoList:\nOption ROM: Disabled\n"
                     "Boot Protocol: FCoE\n"),
            std::string::npos)
      << out;
  tenGig.boot[0].BootProtocol = 4;
  EXPECT_EQ(Set({"-m", "Enabled"}), kCmdFunctionNotFound);  // no iSCSI device for the stored protocol
  // The boot write was the first change attempted, so when it fails no reboot is asked for.
  tenGig.writeResult = 74;
  EXPECT_EQ(Set({"-p", "PXE"}, &out), kCmdCfgUpdateError);
  EXPECT_NE(out.find("Reboot Required: false\nMessage: Failed, Cfg Update Error\n"), std::string::npos) << out;
  // The write failure is still armed, yet the answer is the read error, because the current
  // settings are read before anything is written.
  tenGig.readResult = 32;
  EXPECT_EQ(Set({"-p", "PXE"}), kCmdReadError);
}

TEST_F(ZotBootSetTest, FsgtModeAndBlockedStorageBoot) {
  objects::DvPhyAdapterInfo tovo;
  for (const product::AdapterModelEntry& row : product::AdapterModelTable) {
    if ((row.flags & (product::kClassTovo | product::kFamilyHoxx)) == (product::kClassTovo | product::kFamilyHoxx)) {
      tovo.vendor_id = row.vendor_id;
      tovo.device_id = row.device_id;
      tovo.subsystem_vendor_id = row.subsystem_vendor_id;
      tovo.subsystem_id = row.subsystem_id;
      break;
    }
  }
  SettingsPort& p = Add(5, &tovo);
  host_.adapters.front()->info.adapter_word_d = 7;  // the Fsgt mode
  // With the read failing as well, kCmdFsgtManaged can come back only if the mode is checked
  // first.
  p.readResult = 32;
  EXPECT_EQ(Set({"-p", "bogus"}), kCmdFsgtManaged);  // before anything is read
  // Leaves the mode and lets reads work again, so that the partitioning flag set next is what
  // refuses the storage protocol.
  host_.adapters.front()->info.adapter_word_d = 4;
  p.readResult = 0;
  p.functions.front()->tenGigParts.flags = 2;  // NPAR 1.5
  EXPECT_EQ(Set({"-p", "FCoE"}), kCmdFeatureNotSupported);
  EXPECT_TRUE(p.log.empty());
}

TEST_F(ZotBootSetTest, CurrentFamilyPartitionsOfThePortOnly) {
  SettingsPort& p = Add(6);
  NUXX_NIC_PART_CFG& parts = p.functions.front()->currentParts;
  parts.func[2].flags = kPartFcoe;   // port 0
  parts.func[3].flags = kPartFcoe;   // port 1
  parts.func[4].flags = kPartIscsi;  // port 0
  p.boot[2].BootProtocol = 5;
  p.boot[3].BootProtocol = 5;
  p.boot[4].BootProtocol = 4;
  // Setting None leaves the partitions' storage protocols alone; just function 0 is written.
  EXPECT_EQ(Set({"-p", "None"}), kCmdSuccess);
  EXPECT_EQ(p.log, std::vector<std::string>{"boot 0 protocol 0 speed 0"});
  p.log.clear();
  // Setting PXE also clears the protocol of the storage partitions on the same port. With two
  // ports, partitions 2 and 4 belong to port 0 and are written with protocol 0, after function 0;
  // partition 3 belongs to port 1 and keeps 5.
  EXPECT_EQ(Set({"-p", "PXE"}), kCmdSuccess);
  EXPECT_EQ(p.log, (std::vector<std::string>{"boot 0 protocol 1 speed 0", "boot 2 protocol 0 speed 0",
                                             "boot 4 protocol 0 speed 0"}));
  EXPECT_EQ(p.boot[3].BootProtocol, 5u);
  // A Tovo current-family board keeps its partitions' protocols.
  objects::DvPhyAdapterInfo tovo;
  for (const product::AdapterModelEntry& row : product::AdapterModelTable) {
    if ((row.flags & product::kClassTovo) != 0 && (row.flags & product::kCurrentFamilyBits) != 0) {
      tovo.vendor_id = row.vendor_id;
      tovo.device_id = row.device_id;
      tovo.subsystem_vendor_id = row.subsystem_vendor_id;
      tovo.subsystem_id = row.subsystem_id;
      break;
    }
  }
  const objects::DvPhyAdapterInfo plain = host_.adapters.front()->info;
  host_.adapters.front()->info = tovo;
  host_.adapters.front()->info.nic_type = 6;
  host_.adapters.front()->info.max_phy_ports = 2;
  p.log.clear();
  // The previous set cleared this protocol, so it is stored again; otherwise there would be
  // nothing left to clear and the check would prove nothing.
  p.boot[2].BootProtocol = 5;
  EXPECT_EQ(Set({"-p", "PXE"}), kCmdSuccess);
  EXPECT_EQ(p.log, std::vector<std::string>{"boot 0 protocol 1 speed 0"});
  host_.adapters.front()->info = plain;
  // No port count: no partition search.
  p.log.clear();
  p.boot[2].BootProtocol = 5;
  host_.adapters.front()->info.max_phy_ports = 0;
  // The logged protocol 1 is the PXE stored by the earlier set, kept because this one names no
  // protocol.
  EXPECT_EQ(Set({"-d", "3"}), kCmdSuccess);
  EXPECT_EQ(p.log, std::vector<std::string>{"boot 0 protocol 1 speed 0"});
}

TEST_F(ZotBootSetTest, CurrentFamilyLinkSettings) {
  SettingsPort& p = Add(6);
  p.info.vantix_capability = 1;
  objects::PlorNicParam vantix;
  vantix.ParamName = "VANTIX";
  // Two NVM entries that differ in case check that one is changed: after the Vantix set the first
  // reads 0 and the second still 2.
  p.link = {vantix, Enum("NVM", 2), Enum("FECForceMode", 2), Enum("nvm", 2)};
  std::string out;
  EXPECT_EQ(Set({"-s", "Vantix"}, &out), kCmdSuccess);
  // The boot settings are written before the link settings. Vantix is stored there as speed 0, and
  // the mode itself lives in the link parameters, as VANTIX=1 with NVM at auto-negotiation.
  EXPECT_EQ(p.log, (std::vector<std::string>{"boot 0 protocol 0 speed 0",
                                             "link VANTIX=1 NVM=0 FECForceMode=2 nvm=2"}));
  EXPECT_NE(out.find("Link Speed: Vantix\n"), std::string::npos) << out;
  p.log.clear();
  EXPECT_EQ(Set({"-s", "10_Gbps"}), kCmdSuccess);
  // A fixed speed switches Vantix off. For 10_Gbps the FEC entry also drops from 2 to 0, while
  // 25_Gbps below leaves it at 2.
  EXPECT_EQ(p.log, (std::vector<std::string>{"boot 0 protocol 0 speed 8",
                                             "link VANTIX=0 NVM=2 FECForceMode=0 nvm=2"}));
  p.log.clear();
  EXPECT_EQ(Set({"-s", "25_Gbps"}), kCmdSuccess);
  EXPECT_EQ(p.log.back(), "link VANTIX=0 NVM=2 FECForceMode=2 nvm=2");
  p.log.clear();
  EXPECT_EQ(Set({"-m", "Enabled"}), kCmdSuccess);  // no link speed: the link settings stay
  EXPECT_EQ(p.log.size(), 1u);

  // Read failures or no Vantix entry: 39 with nothing written.
  p.log.clear();
  // The link settings are read before the boot settings are written, so this failure leaves the
  // port unchanged and no reboot is needed.
  p.linkRead = 5;
  EXPECT_EQ(Set({"-s", "10_Gbps"}, &out), kCmdAdvParamError);
  EXPECT_TRUE(p.log.empty());
  EXPECT_NE(out.find("Reboot Required: false\n"), std::string::npos);
  p.linkRead = 0;
  p.link = {Enum("NVM", 2)};
  EXPECT_EQ(Set({"-s", "10_Gbps"}), kCmdAdvParamError);
  EXPECT_TRUE(p.log.empty());
  // A write failure after the boot settings were written: 39, and the reboot is required.
  p.link = {vantix};
  p.linkWrite = 1;
  EXPECT_EQ(Set({"-s", "10_Gbps"}, &out), kCmdAdvParamError);
  // Both writes were attempted: the boot write took effect and the link write failed, which is why
  // the answer is a failure that still requires a reboot.
  EXPECT_EQ(p.log.size(), 2u);
  EXPECT_NE(out.find("Reboot Required: true\nMessage: Failed, Link Settings Adv Params Error\n"), std::string::npos)
      << out;
  // Without the Vantix capability nothing of the link settings is read.
  p.info.vantix_capability = 0;
  // The read would fail if it were made, so the success below shows that it is skipped.
  p.linkRead = 5;
  p.log.clear();
  EXPECT_EQ(Set({"-s", "10_Gbps"}), kCmdSuccess);
  EXPECT_EQ(p.log, std::vector<std::string>{"boot 0 protocol 0 speed 8"});
}

// A set that writes no link settings answers the link speed as a get after it reads it: the
// Vantix mode the port runs, or the stored code; where the link settings cannot be read (a get
// would fail), the stored code, and the set does not fail for it.
TEST_F(ZotBootSetTest, ASetWithoutALinkSpeedAnswersItAsTheGetAfterIt) {
  SettingsPort& p = Add(6);
  p.info.vantix_capability = 1;
  p.boot[0].LinkSpeed = 10;  // 25 Gb/s
  // Runs a get and inserts the reboot line that a set prints after its message, so the two texts
  // can be compared whole. The get must succeed with that message, since replace throws when the
  // position is not found.
  auto get = [this] {
    ConsoleCapture console;
    std::vector<std::string> args = {"Port_0_7_0_0"};
    EXPECT_EQ(PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon(mode_, args, kOutputText), kCmdSuccess);
    std::string out = console.Take();
    const std::string message = "Message: Success\n";
    out.replace(out.find(message), message.size(), message + "Reboot Required: true\n");
    return out;
  };
  // Vantix is the expected answer just when the parameter is 1, NVM is 0, the read works and the
  // port has the capability. Every other row breaks one of these and falls back to stored code 10,
  // 25_Gbps.
  const struct {
    const char* what;
    std::uint32_t vantix;
    std::uint32_t nvm;
    objects::DvResult linkRead;
    std::uint8_t capability;
    const char* speed;
  } cases[] = {
      {"Vantix on, NVM speed auto-negotiated", 1, 0, 0, 1, "Vantix"},
      {"Vantix on, another NVM speed", 1, 2, 0, 1, "25_Gbps"},
      {"Vantix off", 0, 0, 0, 1, "25_Gbps"},
      {"link settings unreadable", 1, 0, 5, 1, "25_Gbps"},
      {"no Vantix capability", 1, 0, 0, 0, "25_Gbps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    objects::PlorNicParam vantix;
    vantix.ParamName = "Vantix";
    vantix.IntCurrentValue = c.vantix;
    p.link = {vantix, Enum("NVM", c.nvm)};
    p.info.vantix_capability = c.capability;
    p.linkRead = c.linkRead;
    p.log.clear();
    std::string out;
    EXPECT_EQ(Set({"-m", "Enabled"}, &out), kCmdSuccess);
    EXPECT_NE(out.find(std::string("Link Speed: ") + c.speed + "\n"), std::string::npos) << out;
    // Code 10 goes back unchanged even when the answer says Vantix: the mode affects what is
    // displayed and is not written into the boot settings.
    EXPECT_EQ(p.log, std::vector<std::string>{"boot 0 protocol 0 speed 10"});  // no link settings written
    // With unreadable link settings a get fails, so there is no text to compare the set with.
    if (c.linkRead == 0) {
      EXPECT_EQ(out, get());
    }
  }
}

}  // namespace
}  // namespace skelder::cli
