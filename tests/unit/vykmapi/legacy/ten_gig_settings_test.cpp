// The 10G settings in the configuration blocks: the storage resources of a port, SR-IOV with its
// limits by device, function-level reset and the DCBX bit.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/product_data.h"
#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/dcb_nvram.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"

namespace skelder::testing {
namespace {

// Indexed by path. The shared word, the SR-IOV word and the VF count word of path 1 each lie 0x6E8
// above path 0's: 0x450 to 0xB38, 0x114 to 0x7FC, 0x280 to 0x968. Moving one of them without the
// others breaks that spacing.
constexpr std::uint32_t kShared[2] = {0x450, 0xB38};
constexpr std::uint32_t kSriovWord[2] = {0x114, 0x7FC};
// The stride between the two ports of a path is 400 in decimal, which is 0x190: port 1 of path 0
// has its word at 0x280 + 0x190 = 0x410, and port 1 of path 1 at 0xAF8. The count is the low byte;
// the tests below hold the upper bytes to staying as they were.
constexpr std::uint32_t VfWord(std::uint32_t path, std::uint32_t port) { return (path == 0 ? 0x280u : 0x968u) + 400 * port; }

// The result goes between quotes into the adapter's JSON text. The longest one, "0x" with eight
// digits and the terminator, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// A Jvc adapter of `device` with `functions` functions (vmnic50...), the management firmware
// version in both paths' shared memory, and path 0's second region with the SR-IOV hide block.
TenGigDescription SriovAdapter(std::uint32_t device, int functions = 2, const std::string& extra = "",
                        std::uint32_t mfw = 0x07040000, std::uint32_t hide_flags = 0,
                        const std::vector<std::uint8_t>& nvram = TenGigImage().Build()) {
  const std::string words = R"("words": {"0x8": ")" + Hex(mfw) + R"("})";
  // With no flags the region is left out altogether, so those cases run without a hide block at
  // all. Otherwise the word at 0xc0 holds 0x180100, which is 0x100 past the region's base
  // 0x180000, and the flags at 0x110 lie 0x10 beyond that.
  const std::string region2 = hide_flags == 0 ? ""
                                              : R"(, "region2": "0x180000", "region2_words": {"0xc0": "0x180100", "0x110": ")" +
                                                    Hex(hide_flags) + R"("})";
  // `extra` is pasted directly before "paths", so a caller's text has to end in a comma, as the
  // "registers" text below does. The second region is given to path 0 alone; path 1 gets just the
  // firmware word.
  return {.name = "hx", .device = Hex(device), .functions = functions, .first_interface = 50, .bus = 78,
          .extra = extra + R"("paths": [{)" + words + region2 + "}, {" + words + "}],", .nvram = nvram};
}

class TenGigSettingsTest : public TenGigLogTest {
 protected:
  // Start offsets of the NVRAM writes, in the order the journal holds them. Comparing the whole
  // vector therefore checks the number and order of writes too, and a test that wants one call's
  // writes clears the journal just before that call.
  std::vector<std::uint64_t> WriteOffsets() const {
    std::vector<std::uint64_t> out;
    for (const sim::NodeEntry& e : Requests("ethtool.SEEPROM")) out.push_back(e.offset);
    return out;
  }
};

// The firmware cases sit on both sides of the limit: 0x07040000 is offered SR-IOV and 0x0703FFFF,
// one less, is not. For the menu just 0x200 counts: 0x1DF sets other flags without it and changes
// nothing. A null `logged` means that no message is looked for.
TEST_F(TenGigSettingsTest, SriovOfferedByChipFirmwareAndMenu) {
  struct Case {
    const char* what;
    TenGigDescription described;
    int supported;
    const char* logged;
  } cases[] = {
      {"Jvc", SriovAdapter(product::kHoxxAllTenGigDeviceId), 1, nullptr},
      {"older management firmware", SriovAdapter(product::kHoxxAllTenGigDeviceId, 2, "", 0x0703FFFF), 0,
       "IsSriovSupported() uMfwVer 0x0703FFFF does not support SRIOV"},
      {"menu hidden", SriovAdapter(product::kHoxxAllTenGigDeviceId, 2, "", 0x07040000, 0x200), 0,
       "IsSriovSupported() hide SRIOV menu is set"},
      {"other flags", SriovAdapter(product::kHoxxAllTenGigDeviceId, 2, "", 0x07040000, 0x1DF), 1, nullptr},
      {"one-path chip", SriovAdapter(product::kTzrbDeviceId), 0, "only Jvb and later chips are supported"},
  };
  for (Case& c : cases) {
    StartTenGig({c.described});
    AdapterRecord rec = Copy("vmnic50");
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    EXPECT_EQ(IsSriovSupported(&rec), c.supported) << c.what;
    if (c.logged != nullptr) {
      EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what;
    }
    std::uint32_t enabled = 0;
    std::uint32_t vfs = 0;
    // Where SR-IOV is not offered the getter answers with an error status, not with OK and a
    // cleared enable, so a caller can tell "not available" from "switched off".
    if (c.supported == 0) {
      EXPECT_EQ(GetSRIOVforSF(&rec, &enabled, &vfs), VYKMAPI_NOT_SUPPORTED_NIC) << c.what;
    }
  }
}

// Counts asked of each kind of device and what a port then reads back.
TEST_F(TenGigSettingsTest, SriovLimitsByDevice) {
  // A count has to be a multiple of 8 and within the port's limit, and the refused counts separate
  // the two rules. 12 fails the step while below 64; 72 and 40 are multiples of 8, so the limits
  // of 64 and 32 are what refuse them. A limit of 0, as on the 1G port, still accepts a request
  // for 0.
  struct Case {
    const char* what;
    std::uint32_t device;
    int functions;
    const char* extra;
    const char* interface;
    std::uint32_t asked;
    std::uint32_t status;
  } cases[] = {
      {"10G", product::kHoxxAllTenGigDeviceId, 2, "", "vmnic50", 64, VYKMAPI_REBOOT_REQUIRED},
      {"10G", product::kHoxxAllTenGigDeviceId, 2, "", "vmnic51", 72, VYKMAPI_INVALID_PARAMETER},
      {"10G", product::kHoxxAllTenGigDeviceId, 2, "", "vmnic50", 12, VYKMAPI_INVALID_PARAMETER},
      {"10G", product::kHoxxAllTenGigDeviceId, 2, "", "vmnic50", 0, VYKMAPI_REBOOT_REQUIRED},
      // Function 2 is the second port of path 0: the 1G port.
      {"1G ports", product::kHoxxGigabitPortsDeviceId, 4, "", "vmnic52", 8, VYKMAPI_INVALID_PARAMETER},
      {"1G ports", product::kHoxxGigabitPortsDeviceId, 4, "", "vmnic52", 0, VYKMAPI_REBOOT_REQUIRED},
      {"1G ports", product::kHoxxGigabitPortsDeviceId, 4, "", "vmnic50", 64, VYKMAPI_REBOOT_REQUIRED},
      {"1G ports", product::kHoxxGigabitPortsDeviceId, 4, "", "vmnic51", 72, VYKMAPI_INVALID_PARAMETER},
      {"four ports", product::kHoxxFourPortDeviceIds[0], 4, R"("registers": {"0xa750": 1},)", "vmnic53", 40,
       VYKMAPI_INVALID_PARAMETER},
      {"four ports", product::kHoxxFourPortDeviceIds[1], 4, R"("registers": {"0xa750": 1},)", "vmnic53", 32,
       VYKMAPI_REBOOT_REQUIRED},
      {"two of four", product::kHoxxFourPortDeviceIds[2], 2, "", "vmnic51", 64, VYKMAPI_REBOOT_REQUIRED},
      {"two of four", product::kHoxxFourPortDeviceIds[2], 2, "", "vmnic51", 72, VYKMAPI_INVALID_PARAMETER},
      {"unknown", product::kHoxxDeviceIds[10], 2, "", "vmnic50", 8, VYKMAPI_NOT_SUPPORTED_NIC},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.what) + " " + c.interface + " " + std::to_string(c.asked);
    StartTenGig({SriovAdapter(c.device, c.functions, c.extra)});
    AdapterRecord rec = Copy(c.interface);
    EXPECT_EQ(SetSRIOVforSF(&rec, 1, c.asked), c.status) << what;
    const std::vector<std::uint8_t> nvram = Nvram("hx");
    EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty()) << what;
    // Refused requests have to leave the image byte for byte as it was built, which also rules out
    // a write of the enable bit made before the count was checked.
    if (c.status != VYKMAPI_REBOOT_REQUIRED) {
      EXPECT_EQ(nvram, TenGigImage().Build()) << what << ": nothing written";
      continue;
    }
    // The low bit of pf_id picks the port's word within its path. The mask is needed because the
    // count is just the low byte of that word.
    EXPECT_EQ(NvramWord(nvram, VfWord(rec.path_id, rec.pf_id & 1)) & 0xFF, c.asked) << what;
    // One port's set turns the bit on in the blocks of both paths. This holds for a count of 0 as
    // well: such a port reads back as enabled with no virtual functions.
    EXPECT_NE(NvramWord(nvram, kSriovWord[0]) & (1u << 30), 0u);
    EXPECT_NE(NvramWord(nvram, kSriovWord[1]) & (1u << 30), 0u);
    std::uint32_t enabled = 0;
    // 99 is no count a port could report, so a getter that leaves the output alone is caught, also
    // in the cases that expect 0.
    std::uint32_t vfs = 99;
    ASSERT_EQ(GetSRIOVforSF(&rec, &enabled, &vfs), VYKMAPI_OK) << what;
    EXPECT_EQ(enabled, 1u);
    EXPECT_EQ(vfs, c.asked) << what;
  }
}

// Stored counts the port cannot offer read as the most it can.
TEST_F(TenGigSettingsTest, StoredCountsReadWithinTheLimits) {
  // An unusable count is not rounded to a neighbour: 12 is below the limit but no multiple of 8,
  // and reads as 64, not 8 or 16. 0xC8 is 200, a multiple of 8 above the limit. The last two rows
  // store 40 on the same device id: it becomes 32 with four functions and stays 40 with two.
  struct Case {
    std::uint32_t device;
    int functions;
    const char* extra;
    const char* interface;
    std::uint32_t stored;
    std::uint32_t read;
  } cases[] = {
      {product::kHoxxAllTenGigDeviceId, 2, "", "vmnic50", 12, 64},
      {product::kHoxxAllTenGigDeviceId, 2, "", "vmnic50", 0xC8, 64},
      {product::kHoxxGigabitPortsDeviceId, 4, "", "vmnic52", 16, 0},
      {product::kHoxxFourPortDeviceIds[0], 4, R"("registers": {"0xa750": 1},)", "vmnic50", 40, 32},
      {product::kHoxxFourPortDeviceIds[0], 2, "", "vmnic50", 40, 40},
  };
  for (const Case& c : cases) {
    // The adapter is started twice. The first start serves to identify the port, since its path
    // and port decide which word has to hold the count; the second runs on an image with that word
    // filled in.
    StartTenGig({SriovAdapter(c.device, c.functions, c.extra)});
    AdapterRecord rec = Copy(c.interface);
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    tzra::Builder b = TenGigImage();
    // The 0xAB in the second byte shows that the getter masks the word: a stored 12 makes 0xAB0C,
    // and just 0x0C may count.
    b.Word(VfWord(rec.path_id, rec.pf_id & 1), 0xAB00 | c.stored);
    StartTenGig({SriovAdapter(c.device, c.functions, c.extra, 0x07040000, 0, b.Build())});
    rec = Copy(c.interface);
    std::uint32_t enabled = 0;
    std::uint32_t vfs = 0;
    ASSERT_EQ(GetSRIOVforSF(&rec, &enabled, &vfs), VYKMAPI_OK);
    EXPECT_EQ(vfs, c.read) << c.interface << " " << c.stored;
  }
}

// The enable bit is set in path 0's block and left clear in path 1's, while the record is a port
// of path 1. Reading its own path's bit would give 0 here. The count, in contrast, comes from the
// port's own word.
TEST_F(TenGigSettingsTest, SriovEnableIsPathZerosBitForBothPaths) {
  tzra::Builder b = TenGigImage();
  b.Word(kSriovWord[0], 1u << 30);
  b.Word(VfWord(1, 0), 0x1234FF08);
  StartTenGig({SriovAdapter(product::kHoxxAllTenGigDeviceId, 2, "", 0x07040000, 0, b.Build())});
  AdapterRecord rec = Copy("vmnic51");  // path 1
  std::uint32_t enabled = 0;
  std::uint32_t vfs = 0;
  ASSERT_EQ(GetSRIOVforSF(&rec, &enabled, &vfs), VYKMAPI_OK);
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(vfs, 8u);
  // Off in both blocks; the count word keeps its other bytes.
  sim::Journal().Clear();
  // The count is stored even when the same call switches SR-IOV off: 16 replaces the low byte
  // 0x08, so 0x1234FF08 becomes 0x1234FF10. Path 0's count word is not touched, though its enable
  // bit is.
  ASSERT_EQ(SetSRIOVforSF(&rec, 0, 16), VYKMAPI_REBOOT_REQUIRED);
  const std::vector<std::uint8_t> nvram = Nvram("hx");
  EXPECT_EQ(NvramWord(nvram, kSriovWord[0]) & (1u << 30), 0u);
  EXPECT_EQ(NvramWord(nvram, kSriovWord[1]) & (1u << 30), 0u);
  EXPECT_EQ(NvramWord(nvram, VfWord(1, 0)), 0x1234FF10u);
  EXPECT_EQ(NvramWord(nvram, VfWord(0, 0)), 0u);
  // Path 0's block with its CRC first, then path 1's.
  std::vector<std::uint64_t> reached;
  // Each entry is the end of a write, offset plus length. The last one has to stop at 0xB38, where
  // path 1's shared block begins: both changed words of path 1, 0x7FC and 0x968, lie below it.
  for (const sim::NodeEntry& e : Requests("ethtool.SEEPROM")) reached.push_back(e.offset + e.length);
  ASSERT_FALSE(reached.empty());
  EXPECT_EQ(reached.back(), 0xB38u);
  EXPECT_EQ(WriteOffsets().front(), 0x100u);
}

TEST_F(TenGigSettingsTest, ResourceConfiguration) {
  tzra::Builder b = TenGigImage();
  b.Word(PortFeatureWord(1, 0, 0), 0x0000F3FF);  // bits 10-11: FCoE (bit 0 of the value) off, iSCSI on
  TenGigDescription s = TwoPort();
  s.nvram = b.Build();
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic21");
  RES_CFG cfg;
  // The 0xEE fill makes untouched fields visible. The version 3 getter sets the two prevent fields
  // and the protocols but leaves `flags` at 0xEEEEEEEE, so a caller has to initialise that field
  // itself.
  std::memset(&cfg, 0xEE, sizeof cfg);
  cfg.version = 3;
  ASSERT_EQ(GetTzraResCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_EQ(cfg.prevent_fcoe, 0u);
  EXPECT_EQ(cfg.prevent_iscsi, 0u);
  EXPECT_EQ(cfg.enabled_protocols, 0u);  // 0xF3FF: bits 10 and 11 clear
  EXPECT_EQ(cfg.flags, 0xEEEEEEEEu);
  // Unchanged: nothing written, 0.
  sim::Journal().Clear();
  ASSERT_EQ(SetTzraResCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_TRUE(WriteOffsets().empty());
  // A value above 3 is masked (4 reads as 0, written back into the caller's record).
  cfg.enabled_protocols = 4;
  // 4 & 3 is 0, which equals the stored value, so the call ends as an unchanged set: status OK and
  // no write.
  ASSERT_EQ(SetTzraResCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_EQ(cfg.enabled_protocols, 0u);
  EXPECT_TRUE(WriteOffsets().empty());
  // Both offloads: bits 10 and 11 set, the word's other bits kept; the port's block and the
  // feature CRC in one write, so a write cut short leaves the old block or the new, both sealed.
  cfg.enabled_protocols = 3;
  // The value 3 goes to bits 10 and 11 as 0xC00, and 0xF3FF | 0xC00 gives the 0xFFFF checked
  // below.
  ASSERT_EQ(SetTzraResCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(WriteOffsets(), (std::vector<std::uint64_t>{PortFeatureWord(1, 0, 0)}));
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_EQ(NvramWord(nvram, PortFeatureWord(1, 0, 0)), 0x0000FFFFu);
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  RES_CFG back{};
  back.version = 3;
  ASSERT_EQ(GetTzraResCfg(&rec, &back), VYKMAPI_OK);
  EXPECT_EQ(back.enabled_protocols, 3u);
  // Another version is left as it is.
  RES_CFG other;
  std::memset(&other, 0xEE, sizeof other);
  other.version = 2;
  ASSERT_EQ(GetTzraResCfg(&rec, &other), VYKMAPI_OK);
  EXPECT_EQ(other.enabled_protocols, 0xEEEEEEEEu);
  // 0 differs from the 3 now stored, so a setter that took this record would have to write. The
  // empty list shows that version 2 is passed over, and the status OK does not tell the caller so.
  other.enabled_protocols = 0;
  sim::Journal().Clear();
  EXPECT_EQ(SetTzraResCfg(&rec, &other), VYKMAPI_OK);
  EXPECT_TRUE(WriteOffsets().empty());
}

TEST_F(TenGigSettingsTest, APreventedOffloadIsRefused) {
  for (unsigned bit : {12u, 14u}) {
    tzra::Builder b = TenGigImage();
    b.Word(kShared[0], 1u << bit);
    TenGigDescription s = TwoPort();
    s.nvram = b.Build();
    StartTenGig({s});
    AdapterRecord rec = Copy("vmnic20");
    RES_CFG cfg{};
    cfg.version = 3;
    ASSERT_EQ(GetTzraResCfg(&rec, &cfg), VYKMAPI_OK);
    EXPECT_EQ(cfg.prevent_fcoe, bit == 12 ? 1u : 0u);
    EXPECT_EQ(cfg.prevent_iscsi, bit == 14 ? 1u : 0u);
    // 1 asks for a single offload and is refused in both rounds, though a different offload is
    // prevented in each. The setter does not match the request against the prevented one: either
    // bit blocks it.
    cfg.enabled_protocols = 1;
    sim::Journal().Clear();
    EXPECT_EQ(SetTzraResCfg(&rec, &cfg), VYKMAPI_INVALID_PARAMETER) << bit;
    EXPECT_TRUE(WriteOffsets().empty());
    EXPECT_NE(Log().find("SetTzraResCfg() prevent iSCSI or FCoE is set"), std::string::npos);
    // No offload at all may still be stored (it is the stored value here: nothing to write).
    cfg.enabled_protocols = 0;
    EXPECT_EQ(SetTzraResCfg(&rec, &cfg), VYKMAPI_OK);
  }
}

TEST_F(TenGigSettingsTest, FunctionLevelReset) {
  tzra::Builder b = TenGigImage();
  b.Word(kShared[1], 1u << 13);  // path 1 holds the other value
  TenGigDescription s = TwoPort();
  s.nvram = b.Build();
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic21");
  std::uint32_t enabled = 9;
  ASSERT_EQ(GetTzraFLRCfg(&rec, &enabled), VYKMAPI_OK);
  EXPECT_EQ(enabled, 0u) << "path 0's bit decides";
  sim::Journal().Clear();
  // The comparison uses path 0's bit alone. Asking for 0 finds 0 there and writes nothing, so path
  // 1 keeps its differing 1.
  EXPECT_EQ(SetTzraFLRCfg(&rec, 0), VYKMAPI_OK);
  EXPECT_TRUE(WriteOffsets().empty());
  // Any non-zero value counts as on: 5 is stored as the single bit 13 and reads back as 1.
  ASSERT_EQ(SetTzraFLRCfg(&rec, 5), VYKMAPI_REBOOT_REQUIRED);
  // Path 1's word and check word go first, then path 0's, each check word 0xEC above its word. As
  // the getter goes by path 0, a set that stops after the first pair still reads as the old
  // setting. Path 1 is written although its bit was already set.
  EXPECT_EQ(WriteOffsets(), (std::vector<std::uint64_t>{0xB38, 0xC24, 0x450, 0x53C}));
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_EQ(NvramWord(nvram, kShared[0]), 1u << 13);
  EXPECT_EQ(NvramWord(nvram, kShared[1]), 1u << 13);
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  ASSERT_EQ(GetTzraFLRCfg(&rec, &enabled), VYKMAPI_OK);
  EXPECT_EQ(enabled, 1u);
  ASSERT_EQ(SetTzraFLRCfg(&rec, 0), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(NvramWord(Nvram("tzb2"), kShared[1]), 0u);
}

TEST_F(TenGigSettingsTest, DcbxBitInNvram) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic21");
  DcbNvramCfg cfg{1, 0};
  ASSERT_EQ(GetDcbNvramCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_EQ(cfg.mode, 0u);
  // The repeated 1 is the case of interest: storing the value already held still writes the block
  // and asks for a reboot, unlike SetTzraResCfg, which skips an unchanged value.
  for (std::uint32_t mode : {1u, 1u, 0u}) {
    cfg.mode = mode;
    sim::Journal().Clear();
    // Written whatever the bit held: the port's block through the feature CRC (0xC24) in one write.
    ASSERT_EQ(SetDcbNvramCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED) << mode;
    EXPECT_EQ(WriteOffsets(), (std::vector<std::uint64_t>{PortFeatureWord(1, 0, 0)}));
    const std::vector<std::uint8_t> nvram = Nvram("tzb2");
    // The mode is bit 8 of the port's feature word, so 1 gives 0x100; the rest of the word is 0 in
    // this image.
    EXPECT_EQ(NvramWord(nvram, PortFeatureWord(1, 0, 0)), mode << 8);
    EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
    DcbNvramCfg back{1, 7};
    ASSERT_EQ(GetDcbNvramCfg(&rec, &back), VYKMAPI_OK);
    EXPECT_EQ(back.mode, mode);
  }
  // The first member is the version. Unlike the resource record, whose other versions are passed
  // over with OK, a version other than 1 is answered here with an error by getter and setter
  // alike.
  DcbNvramCfg two{2, 1};
  EXPECT_EQ(GetDcbNvramCfg(&rec, &two), VYKMAPI_UNSUPPORTED_VERSION);
  EXPECT_EQ(SetDcbNvramCfg(&rec, &two), VYKMAPI_UNSUPPORTED_VERSION);
}

// The one-path chips have neither FLR nor the DCBX bit, and are refused before the NVRAM is read.
TEST_F(TenGigSettingsTest, OnePathChipsAreRefusedWithoutNvramAccess) {
  TenGigDescription jvah = SriovAdapter(product::kTzrbDeviceId, 2, "", 0x07040000, 0, TenGigImage(0x10000, false).Build());
  StartTenGig({jvah});
  AdapterRecord rec = Copy("vmnic50");
  std::uint32_t value = 0;
  DcbNvramCfg cfg{1, 1};
  // A braced list is evaluated from left to right, so the four calls run in the order written and
  // SetDcbNvramCfg comes last; its message is the one looked for in the log.
  const std::uint32_t statuses[] = {GetTzraFLRCfg(&rec, &value), SetTzraFLRCfg(&rec, 1), GetDcbNvramCfg(&rec, &cfg),
                                    SetDcbNvramCfg(&rec, &cfg)};
  for (std::uint32_t s : statuses) EXPECT_EQ(s, VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_TRUE(Requests("ethtool.GEEPROM").empty());
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
  EXPECT_NE(Log().find("SetDcbNvramCfg() only Jvb and later chips are supported"), std::string::npos);
}

}  // namespace
}  // namespace skelder::testing
