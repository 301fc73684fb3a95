// The two FCoE boot modes' records, answers and staged files on byte fixtures: where each field
// lies, what the answer shows, the lines of a new file, the read-back rules of a hand-edited
// file and the checks of every typed option.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/fcoe_boot/fcoe_boot_blocks.h"
#include "cli/modes/fcoe_boot/fcoe_boot_common.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_cmds_processor.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_nuxx_cmds_processor.h"
#include "test_host.h"

namespace skelder::cli::fcoe_boot {
namespace {

using objects::DvFcoeBootCfg;
using objects::DvTenGigFcoeBootBlock;

// memcpy allows any offset, aligned or not, and stores the value in the host's byte order. On a
// little-endian host 0x204 lands as the bytes 04 02 00 00, which is why other tests here can pick
// single bytes out of the same words.
void Put32(std::uint8_t* bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes + at, &value, 4); }
std::uint32_t Get32(const std::uint8_t* bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes + at, 4);
  return value;
}

// The value of the first field named `name` among the fields (and the structures below them).
const kit::FieldValue* Find(const kit::FieldList& fields, const std::string& name) {
  for (const kit::FieldValue& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}
std::string Text(const kit::FieldList& fields, const std::string& name) {
  const kit::FieldValue* f = Find(fields, name);
  // A missing name gives a text that no expectation here uses, so the comparison fails with a
  // readable value instead of dereferencing null.
  return f == nullptr ? "(none)" : f->text;
}
std::uint64_t Number(const kit::FieldList& fields, const std::string& name) {
  const kit::FieldValue* f = Find(fields, name);
  // 99999 plays the same part for numbers. A fallback of 0 would let a missing field pass wherever
  // a record holds 0.
  return f == nullptr ? 99999 : f->number;
}

// The pointers of the view are checked against literal offsets first, because the rest of the test
// writes raw bytes at those offsets and expects TenGigGeneralFields and TenGigTargets to find them
// there.
TEST(FcoeBootRecords, TenGigFieldsAndAnswer) {
  DvTenGigFcoeBootBlock block;
  FCoEBootCfgBlock view(block);
  EXPECT_EQ(view.GeneralFlags().data(), block.bytes + 4);
  EXPECT_EQ(view.LinkUpDelayTime().data(), block.bytes + 8);
  EXPECT_EQ(view.LunBusyRetryCount().data(), block.bytes + 9);
  EXPECT_EQ(view.FabricDiscoveryTimeout().data(), block.bytes + 10);
  // Target entries are 16 bytes apart from offset 768, so target 7 starts at 768 + 7 * 16 = 880.
  // Inside an entry the flags lie at 0, the WWN at 2 and the boot LUN at 10.
  EXPECT_EQ(view.TargetFlags(7).data(), block.bytes + 768 + 112);
  EXPECT_EQ(view.PortWwn(3).data(), block.bytes + 768 + 48 + 2);
  EXPECT_EQ(view.PortWwn(3).size(), 8u);
  EXPECT_EQ(view.BootLun(3).data(), block.bytes + 768 + 48 + 10);
  EXPECT_EQ(view.BootLun(3).size(), 2u);

  // All zero: every switch off, every number 0, eight targets numbered 0 to 7.
  kit::FieldList general = TenGigGeneralFields(block);
  EXPECT_EQ(Text(general, "Boot To Fcoe Target"), "Disabled");
  EXPECT_EQ(Text(general, "Fcoe Hba Boot Mode"), "Disabled");
  std::vector<kit::FieldList> targets = TenGigTargets(block);
  // An assertion rather than an expectation, since the next line indexes the last target and must
  // not run on a shorter list.
  ASSERT_EQ(targets.size(), 8u);
  EXPECT_EQ(Number(targets[7], "Target Number"), 7u);
  EXPECT_EQ(Text(targets[0], "Port WWN"), "00-00-00-00-00-00-00-00");

  // Four bits of the flags word carry settings: bit 2 is boot to target, bit 3 target as first
  // HDD, bit 4 HBA boot mode and bit 9 one time disabled. Bit 9 wins over bit 2, so 0x204 and
  // 0x200 give the same answer. 0xFFFFFDE3 is the complement of 0x21C, the word with just those
  // four bits set, so everything reads as off.
  struct Case {
    std::uint32_t flags;
    const char* bootTo;
    const char* firstHdd;
    const char* hba;
  } cases[] = {
      {0x204, "One Time Disabled", "Disabled", "Disabled"},
      {0x200, "One Time Disabled", "Disabled", "Disabled"},
      {0x004, "Enabled", "Disabled", "Disabled"},
      {0xFFFFFDE3, "Disabled", "Disabled", "Disabled"},  // the other bits say nothing
      {0x018, "Disabled", "Enabled", "Enabled"},
  };
  for (const Case& c : cases) {
    Put32(block.bytes, 4, c.flags);
    general = TenGigGeneralFields(block);
    EXPECT_EQ(Text(general, "Boot To Fcoe Target"), c.bootTo) << c.flags;
    EXPECT_EQ(Text(general, "Target As First HDD"), c.firstHdd) << c.flags;
    EXPECT_EQ(Text(general, "Fcoe Hba Boot Mode"), c.hba) << c.flags;
  }
  block.bytes[8] = 5;
  block.bytes[9] = 255;
  block.bytes[10] = 30;
  // The flags bytes FE FF have every bit set but bit 0, the WWN follows from byte 2, and FF FF at
  // bytes 10 and 11 is the highest LUN a two-byte field can hold. The four trailing 9s belong to
  // no field shown in the answer.
  const std::uint8_t entry[16] = {0xFE, 0xFF, 0x0A, 0xFF, 0, 1, 2, 3, 4, 5, 0xFF, 0xFF, 9, 9, 9, 9};
  std::memcpy(block.bytes + 768 + 16, entry, sizeof entry);
  // Taken after the last write, so the memcmp at the end proves that building the answer leaves
  // the record's bytes alone.
  const DvTenGigFcoeBootBlock before = block;
  general = TenGigGeneralFields(block);
  targets = TenGigTargets(block);
  EXPECT_EQ(Number(general, "Link Up Delay Time"), 5u);
  EXPECT_EQ(Number(general, "Lun Busy Retry Count"), 255u);
  EXPECT_EQ(Number(general, "Fabric Discovery Timeout"), 30u);
  EXPECT_EQ(Text(targets[1], "Connect"), "Disabled");  // only bit 0 counts
  EXPECT_EQ(Text(targets[1], "Port WWN"), "0A-FF-00-01-02-03-04-05");
  EXPECT_EQ(Number(targets[1], "Boot LUN"), 65535u);
  EXPECT_EQ(std::memcmp(before.bytes, block.bytes, sizeof block.bytes), 0);
}

// The record holds one section for each of four ports, 2048 bytes apart, and the functions take
// the port to pick a section. Values set for port 1 must show up for port 1 alone.
TEST(FcoeBootRecords, CurrentFamilySectionAndAnswer) {
  NuxxBootSettings settings;
  std::uint8_t* bytes = settings.record.bytes;
  for (std::uint8_t p = 0; p < 4; ++p) {
    FCoEBootCfgNuxxBlock view(settings.record, p);
    // For port 3 this is 6144, so its fabric login retry count lies at byte 44 + 6144 = 6188.
    // Targets inside a section are 128 bytes apart, which makes the 256 below the step to target
    // 2.
    const std::size_t s = 2048 * p;
    EXPECT_EQ(view.FabricLoginRetryCount().data(), bytes + 44 + s);
    EXPECT_EQ(view.TargetLoginRetryCount().data(), bytes + 45 + s);
    EXPECT_EQ(view.FipVlanWord().data(), bytes + 168 + s);
    EXPECT_EQ(view.TargetFlags(2).data(), bytes + 296 + 256 + s);
    EXPECT_EQ(view.PortWwn(2).data(), bytes + 300 + 256 + s);
    EXPECT_EQ(view.BootLun(2).data(), bytes + 308 + 256 + s);
  }
  // Port 1's section; port 0's holds other values that never show.
  Put32(bytes, 168 + 2048, 0xF0064);
  bytes[44 + 2048] = 3;
  bytes[45 + 2048] = 10;
  // Every bit except bit 0 is set, so the expected "Disabled" shows that the other bits of the
  // target's flags don't count.
  Put32(bytes, 296 + 2048, 0xFFFFFFFE);
  const std::uint8_t wwn[8] = {0x20, 0x00, 0x00, 0x0e, 0x1e, 0x00, 0x00, 0x01};
  std::memcpy(bytes + 300 + 2048, wwn, 8);
  Put32(bytes, 308 + 2048, 0xFFFFFFFF);
  Put32(bytes, 168, 77);
  bytes[44] = 9;
  // The protocol is a member of the settings beside the record, not part of a port's section. Only
  // 5 reads as "FCOE"; the loop at the end tries 0, 1, 4 and 6 and expects "None" for each.
  settings.bootProtocol = 5;
  kit::FieldList general = NuxxGeneralFields(settings, 1);
  std::vector<kit::FieldList> targets = NuxxTargets(settings, 1);
  EXPECT_EQ(Text(general, "Boot Protocol"), "FCOE");
  // The VLAN is the low 12 bits of its word: 0xF0064 & 0xFFF = 0x064 = 100. The bits above must
  // not leak into the answer.
  EXPECT_EQ(Number(general, "Fip Vlan"), 100u);
  EXPECT_EQ(Number(general, "Target Login Retry Count"), 10u);
  EXPECT_EQ(Number(general, "Fabric Login Retry Count"), 3u);
  EXPECT_EQ(Text(targets[0], "Connect"), "Disabled");
  EXPECT_EQ(Text(targets[0], "Port WWN"), "20-00-00-0E-1E-00-00-01");
  // Here the LUN is a full 32-bit field and the answer shows it unsigned; a staged file writes the
  // same value as -1.
  EXPECT_EQ(Number(targets[0], "Boot LUN"), 4294967295u);
  // The same settings read for port 0 give that port's own word, 77.
  EXPECT_EQ(Number(NuxxGeneralFields(settings, 0), "Fip Vlan"), 77u);
  for (std::uint32_t protocol : {0u, 1u, 4u, 6u}) {
    settings.bootProtocol = protocol;
    EXPECT_EQ(Text(NuxxGeneralFields(settings, 1), "Boot Protocol"), "None") << protocol;
  }
}

TEST(FcoeBootRecords, NewFilesHoldEveryKeyInByteOrder) {
  const DvTenGigFcoeBootBlock zero;
  kit::ChangeSet tenGig = kit::CreatedEntries(TenGigKeys(), zero);
  // Eight targets with three keys each plus six general keys make 30. The count is asserted
  // because fixed positions up to 23 are read below.
  ASSERT_EQ(tenGig.size(), 30u);
  std::vector<std::string> order;
  // The change set iterates in byte order of its keys, so "BootTarget_" sorts before
  // "BootToFCoETarget" ('a' before 'o') and the 24 target lines come first, three for each target.
  for (const auto& [key, value] : tenGig) order.push_back(key + "=" + value);
  EXPECT_EQ(order[0], "BootTarget_0_BootLUN=0");
  EXPECT_EQ(order[1], "BootTarget_0_Connect=Disabled");
  EXPECT_EQ(order[2], "BootTarget_0_PortWWN=00-00-00-00-00-00-00-00");
  EXPECT_EQ(order[23], "BootTarget_7_PortWWN=00-00-00-00-00-00-00-00");
  EXPECT_EQ(std::vector<std::string>(order.begin() + 24, order.end()),
            (std::vector<std::string>{"BootToFCoETarget=Disabled", "FabricDiscoveryTimeout=0", "FcoeHbaBootMode=Disabled",
                                      "LinkUpDelayTime=0", "LunBusyRetryCount=0", "TargetAsFirstHDD=Disabled"}));
  DvTenGigFcoeBootBlock block;
  // 0x214 sets bits 9, 4 and 2. One time disabled again wins over bit 2, and the file spells it
  // without the spaces that the answer has.
  Put32(block.bytes, 4, 0x214);
  EXPECT_EQ(kit::CreatedEntries(TenGigKeys(), block)["BootToFCoETarget"], "OneTimeDisabled");
  EXPECT_EQ(kit::CreatedEntries(TenGigKeys(), block)["FcoeHbaBootMode"], "Enabled");

  NuxxBootSettings settings;
  settings.bootProtocol = 1;  // PXE is staged as "None"
  Put32(settings.record.bytes, 308 + 2048, 0xFFFFFFFF);
  // Only the low 12 bits are staged: 0xABCD1FFF & 0xFFF = 0xFFF = 4095. Bit 12 is set as well, to
  // show that the field ends at bit 11.
  Put32(settings.record.bytes, 168 + 2048, 0xABCD1FFF);
  kit::ChangeSet current = kit::CreatedEntries(NuxxKeys(1), settings);
  // The same 24 target keys plus four general ones: the protocol, the VLAN and the two login retry
  // counts.
  ASSERT_EQ(current.size(), 28u);
  EXPECT_EQ(current.begin()->first, "BootProtocol");
  EXPECT_EQ(current["BootProtocol"], "None");
  EXPECT_EQ(current["BootTarget_0_BootLUN"], "-1");
  EXPECT_EQ(current["FipVlan"], "4095");
  EXPECT_EQ(std::prev(current.end())->first, "TargetLoginRetryCount");
}

class FcoeBootFiles : public runtime::testing::HostRootTest {};

// A hand-edited file keeps the file's own reading: numbers cut to their field, unknown words
// keeping the setting, a WWN taken up to its first bad group.
TEST_F(FcoeBootFiles, HandEditedFilesReadAsTheyAlwaysWere) {
  // Each case gives the lines of a file and the record expected afterwards; a key without a line
  // keeps the starting value. 300 cut to one byte is 300 - 256 = 44, 70000 cut to two is 70000 -
  // 65536 = 4464, and -1 becomes 65535. An empty number reads as 0, whereas an empty or unknown
  // word leaves its switch alone. "aa-bb-zz-00" replaces two WWN bytes and stops at "zz", so the
  // valid "00" after it isn't used.
  struct TenGigCase {
    kit::ChangeSet lines;
    std::uint32_t flags;
    std::uint8_t delay;
    std::uint16_t lun0;
    std::uint8_t wwn0[8];
  } tenGig[] = {
      {{}, 0x4, 7, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"BootToFCoETarget", "onetimedisabled"}}, 0x200, 7, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"BootToFCoETarget", "Disabled"}, {"TargetAsFirstHDD", "ENABLED"}}, 0x8, 7, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"BootToFCoETarget", "yes"}, {"FcoeHbaBootMode", ""}}, 0x4, 7, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"LinkUpDelayTime", "300"}, {"BootTarget_0_BootLUN", "70000"}}, 0x4, 44, 4464, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"LinkUpDelayTime", ""}, {"BootTarget_0_BootLUN", "-1"}}, 0x4, 0, 65535, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{{"BootTarget_0_PortWWN", "aa-bb-zz-00"}}, 0x4, 7, 9, {0xAA, 0xBB, 3, 4, 5, 6, 7, 8}},
  };
  for (const TenGigCase& c : tenGig) {
    // A fresh record for each case, holding non-zero values, so that a kept setting can be told
    // from one that was reset to 0. Target 0's WWN starts at 768 + 2 = 770 and its LUN at 778.
    DvTenGigFcoeBootBlock block;
    Put32(block.bytes, 4, 0x4);
    block.bytes[8] = 7;
    block.bytes[768 + 10] = 9;
    const std::uint8_t wwn[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(block.bytes + 770, wwn, 8);
    kit::StagedFile file("/tmp/none");  // no file: the lines below stand in for it
    file.Create(c.lines);
    // Overlay changes the block in place, which is why all the checks below look at its raw bytes
    // rather than at an answer.
    kit::Overlay(file, TenGigKeys(), block);
    const std::string what = ::testing::PrintToString(c.lines);
    EXPECT_EQ(Get32(block.bytes, 4), c.flags) << what;
    EXPECT_EQ(block.bytes[8], c.delay) << what;
    // The low byte comes first in this block, while the NVRAM image holds the same field high byte
    // first.
    EXPECT_EQ(block.bytes[778] | (block.bytes[779] << 8), c.lun0) << what;
    EXPECT_EQ(std::memcmp(block.bytes + 770, c.wwn0, 8), 0) << what;
  }

  // The boot protocol follows another rule than the switches: "fcoe" in any case gives 5, but
  // every other word tried here, the empty one included, gives 0 instead of keeping the setting. A
  // missing line does keep it. For the VLAN, 5000 is 0x1388 and its low 12 bits are 0x388 = 904.
  // Enabling a target's Connect sets bit 0 and keeps the rest, so 0xF0 becomes 0xF1.
  struct CurrentCase {
    kit::ChangeSet lines;
    std::uint32_t protocol;
    std::uint32_t vlanWord;
    std::uint8_t fabric, target;
    std::uint32_t flags0;
  } current[] = {
      {{}, 1, 0xABC00064, 2, 3, 0xF0},
      {{{"BootProtocol", "fcoe"}}, 5, 0xABC00064, 2, 3, 0xF0},
      {{{"BootProtocol", "PXE"}}, 0, 0xABC00064, 2, 3, 0xF0},
      {{{"BootProtocol", ""}}, 0, 0xABC00064, 2, 3, 0xF0},
      {{{"FipVlan", "5000"}}, 1, 0xABC00388, 2, 3, 0xF0},  // 904, the word's other bits kept
      {{{"FipVlan", "4095"}}, 1, 0xABC00FFF, 2, 3, 0xF0},
      {{{"FabricLoginRetryCount", "300"}}, 1, 0xABC00064, 44, 3, 0xF0},
      {{{"BootTarget_0_Connect", "enabled"}}, 1, 0xABC00064, 2, 3, 0xF1},
      {{{"BootTarget_0_Connect", "on"}}, 1, 0xABC00064, 2, 3, 0xF0},
  };
  for (const CurrentCase& c : current) {
    NuxxBootSettings settings;
    settings.bootProtocol = 1;
    // Points at port 2's section, so the offsets below are the ones port 0 has in the whole
    // record.
    std::uint8_t* bytes = settings.record.bytes + 2048 * 2;
    Put32(bytes, 168, 0xABC00064);
    bytes[44] = 2;
    bytes[45] = 3;
    Put32(bytes, 296, 0xF0);
    // Copied once the starting values are in, so the byte loop below sees only what Overlay
    // changed.
    const NuxxBootSettings before = settings;
    kit::StagedFile file("/tmp/none");
    file.Create(c.lines);
    kit::Overlay(file, NuxxKeys(2), settings);
    const std::string what = ::testing::PrintToString(c.lines);
    EXPECT_EQ(settings.bootProtocol, c.protocol) << what;
    EXPECT_EQ(Get32(bytes, 168), c.vlanWord) << what;
    EXPECT_EQ(bytes[44], c.fabric) << what;
    EXPECT_EQ(bytes[45], c.target) << what;
    EXPECT_EQ(Get32(bytes, 296), c.flags0) << what;
    // Nothing outside the section's fields changes.
    for (std::size_t i = 0; i < sizeof settings.record.bytes; ++i) {
      // Sections start 4 bytes into the record, so port 2 owns bytes 4100 to 6147. These are
      // skipped; the bytes before and after, with the other ports' sections, must be unchanged.
      if (i >= 4 + 2048 * 2 && i < 4 + 2048 * 3) continue;
      // ASSERT ends the test at the first differing byte; EXPECT could print thousands of lines
      // for one misplaced write.
      ASSERT_EQ(settings.record.bytes[i], before.record.bytes[i]) << what << " byte " << i;
    }
  }
}

// What each typed option stages, or the status it answers with nothing staged.
TEST(FcoeBootRecords, TypedOptions) {
  // Typed values are held to stricter limits than a file's. 316 and 65636 are refused although
  // cutting them to 8 and 16 bits would give 60 and 100, both in range, so the check has to come
  // before any narrowing. One bad option discards the good ones beside it. Of a repeated option
  // the first counts, a last option without a value is passed over, and an empty word is staged as
  // it is.
  struct Case {
    bool current;
    std::vector<std::string> words;
    std::uint32_t status;
    kit::ChangeSet changes;
  } cases[] = {
      {false, {"p", "-o", "onetimedisabled", "-M", "ENABLED", "--target-as-first-hdd", "disabled"}, kCmdSuccess,
       {{"BootToFCoETarget", "OneTimeDisabled"}, {"FcoeHbaBootMode", "Enabled"}, {"TargetAsFirstHDD", "Disabled"}}},
      {false, {"p", "-d", "60", "-u", "255", "-r", "0"}, kCmdSuccess,
       {{"FabricDiscoveryTimeout", "60"}, {"LinkUpDelayTime", "255"}, {"LunBusyRetryCount", "0"}}},
      {false, {"p", "-o", ""}, kCmdSuccess, {{"BootToFCoETarget", ""}}},
      {false, {"p", "-d", "61"}, kCmdParamError, {}},
      {false, {"p", "-d", "316"}, kCmdParamError, {}},
      {false, {"p", "-d", "-1"}, kCmdParamError, {}},
      {false, {"p", "-r", "100"}, kCmdParamError, {}},
      {false, {"p", "-u", "300"}, kCmdParamError, {}},
      {false, {"p", "-u", "12x"}, kCmdParamError, {}},
      {false, {"p", "-o", "yes"}, kCmdParamError, {}},
      {false, {"p", "-m", "on", "-d", "5"}, kCmdParamError, {}},
      {false, {"p", "-d", "5", "-d", "6", "-u"}, kCmdSuccess, {{"FabricDiscoveryTimeout", "5"}}},
      {true, {"p", "-o", "fcoe", "-f", "5", "--TARGET-LOGIN-RETRY-COUNT", "60", "-v", "4094"}, kCmdSuccess,
       {{"BootProtocol", "FCOE"}, {"FabricLoginRetryCount", "5"}, {"TargetLoginRetryCount", "60"}, {"FipVlan", "4094"}}},
      {true, {"p", "-o", "none"}, kCmdSuccess, {{"BootProtocol", "None"}}},
      {true, {"p", "-o", ""}, kCmdSuccess, {{"BootProtocol", ""}}},
      {true, {"p", "-o", "PXE"}, kCmdParamError, {}},
      {true, {"p", "-f", "5", "-r", "100"}, kCmdParamError, {}},
      {true, {"p", "-f", "316"}, kCmdParamError, {}},
      {true, {"p", "-v", "4095"}, kCmdParamError, {}},
      {true, {"p", "-v", "65636"}, kCmdParamError, {}},
  };
  for (const Case& c : cases) {
    kit::ChangeSet changes;
    // One table serves both families; the flag picks the options and keys that go together.
    const std::uint32_t status =
        c.current ? kit::CollectOptionChanges(c.words, NuxxFamily::GeneralOptions(), NuxxKeys(0), NuxxBootSettings{}, changes,
                                              "test")
                  : kit::CollectOptionChanges(c.words, TenGigFamily::GeneralOptions(), TenGigKeys(), DvTenGigFcoeBootBlock{},
                                              changes, "test");
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(status, c.status) << what;
    // Compared for refused commands too, where the expected set is empty: a caller must be able to
    // rely on a failure having staged nothing.
    EXPECT_EQ(changes, c.changes) << what;
  }

  // The second word is the target number, 0 to 7. 256 is refused rather than wrapped to 0, and a
  // command with no second word asks for help instead of failing. The highest LUN depends on the
  // family: 65535 for the two-byte field, 4294967295 for the four-byte one, which is staged as -1.
  struct TargetCase {
    bool current;
    std::vector<std::string> words;
    std::uint32_t status;
    kit::ChangeSet changes;
  } targets[] = {
      {false, {"p", "3", "-c", "ENABLED", "-p", "20-00-00-0e-1e-57-01-0A", "-l", "65535"}, kCmdSuccess,
       {{"BootTarget_3_BootLUN", "65535"},
        {"BootTarget_3_Connect", "Enabled"},
        {"BootTarget_3_PortWWN", "20-00-00-0E-1E-57-01-0A"}}},
      {true, {"p", "1", "-p", "FF-ff-00-00-00-00-00-01"}, kCmdSuccess, {{"BootTarget_1_PortWWN", "FF-FF-00-00-00-00-00-01"}}},
      // A WWN is the record's eight bytes as hexadecimal pairs joined by "-" (any case), staged as
      // the file writes it; any other word is refused and nothing of the command is staged.
      {false, {"p", "3", "-c", "ENABLED", "-p", "zz-1", "-l", "65535"}, kCmdParamError, {}},
      {false, {"p", "0", "-p", "33-zz-44"}, kCmdParamError, {}},
      {true, {"p", "0", "-p", "20-00-00-0E-1E-57-01"}, kCmdParamError, {}},
      {true, {"p", "0", "-p", "20-00-00-0E-1E-57-01-07-08"}, kCmdParamError, {}},
      {false, {"p", "0", "-p", "2-0-0-E-1E-57-1-7"}, kCmdParamError, {}},
      {false, {"p", "0", "-p", "020-00-00-0E-1E-57-01-07"}, kCmdParamError, {}},
      {true, {"p", "0", "-p", "20:00:00:0E:1E:57:01:07"}, kCmdParamError, {}},
      {true, {"p", "0", "-p", "20-00-00-0E-1E-57-01-07-"}, kCmdParamError, {}},
      {false, {"p", "0", "-p", "20 00-00-0e", "-c", "enabled"}, kCmdParamError, {}},
      {true, {"p", "1", "-p", "20#00"}, kCmdParamError, {}},
      {true, {"p", "1", "-p", "20\t00"}, kCmdParamError, {}},
      {true, {"p", "1", "-p", ""}, kCmdParamError, {}},
      {false, {"p", "0", "-l", "70000"}, kCmdParamError, {}},
      {false, {"p", "0", "-l", "-1"}, kCmdParamError, {}},
      {false, {"p", "0", "-c", "maybe"}, kCmdParamError, {}},
      {false, {"p", "0", "-c", ""}, kCmdSuccess, {{"BootTarget_0_Connect", ""}}},
      {true, {"p", "7", "-l", "4294967295", "--CONNECT", "disabled"}, kCmdSuccess,
       {{"BootTarget_7_BootLUN", "-1"}, {"BootTarget_7_Connect", "Disabled"}}},
      {true, {"p", "7", "-l", "4294967296"}, kCmdParamError, {}},
      {true, {"p"}, kCmdHelpRequested, {}},
      {true, {"p", "8"}, kCmdInvalidParam, {}},
      {true, {"p", "256"}, kCmdInvalidParam, {}},
      {true, {"p", "-c", "Enabled"}, kCmdInvalidParam, {}},  // no target word: "-c" is no number
      {true, {"p", "+1"}, kCmdInvalidParam, {}},
  };
  for (const TargetCase& c : targets) {
    kit::ChangeSet changes;
    std::uint32_t target = 0;
    std::uint32_t status = ReadTargetNumber(c.words, target, "test");
    // The target number has to be known first because the options are built for that target and
    // stage keys such as BootTarget_3_Connect. If it is refused, no option is read and the change
    // set stays empty.
    if (status == kCmdSuccess) {
      status = c.current ? kit::CollectOptionChanges(c.words, NuxxFamily::TargetOptions(target), NuxxKeys(3),
                                                     NuxxBootSettings{}, changes, "test")
                         : kit::CollectOptionChanges(c.words, TenGigFamily::TargetOptions(target), TenGigKeys(),
                                                     DvTenGigFcoeBootBlock{}, changes, "test");
    }
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(status, c.status) << what;
    EXPECT_EQ(changes, c.changes) << what;
  }
}

// The path is built from the identifier's matched part in its standard spelling, not from the
// typed word: "port_" becomes "Port_" and a trailing "x" is dropped, so both spellings lead to the
// same staged file.
TEST(FcoeBootRecords, StagedPathFromTheMatchedIdentifier) {
  std::string path;
  EXPECT_EQ(StagedPath({"port_0_59_0_1"}, path), kCmdSuccess);
  EXPECT_EQ(path, "/tmp/FCoEBootCfg_Port_0_59_0_1");
  EXPECT_EQ(StagedPath({"Port_0_59_0_1x"}, path), kCmdSuccess);
  EXPECT_EQ(path, "/tmp/FCoEBootCfg_Port_0_59_0_1");
  EXPECT_EQ(StagedPath({"Port_0_59_0_1/../../etc"}, path), kCmdInvalidParam);
  // The path still held the previous result before this call, so a refusal has to clear it;
  // otherwise a caller could go on with another port's file.
  EXPECT_EQ(path, "");
  EXPECT_EQ(StagedPath({}, path), kCmdInvalidParam);
}

}  // namespace
}  // namespace skelder::cli::fcoe_boot
