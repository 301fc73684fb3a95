// The 10G configuration blocks: their reading and checks, the boot configuration images of a
// function, and the boot agent settings of a port.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_boot.h"

namespace skelder::testing {
namespace {

// A one-path 10G chip (Jvah), functions 0 and 1 (vmnic30, vmnic31).
TenGigDescription OnePath() {
  return {.name = "tza", .device = "0x1650", .first_interface = 30, .bus = 76,
          .nvram = TenGigImage(0x10000, false).Build()};
}


using TenGigBlocksTest = TenGigLogTest;

TEST_F(TenGigBlocksTest, BothPathsAreReadOnTwoPathChipsOnlyTheFirstOnOthers) {
  StartTenGig({TwoPort(), OnePath()});
  for (const char* name : {"vmnic20", "vmnic30"}) {
    AdapterRecord rec = Copy(name);
    std::vector<std::uint8_t> head(kTzraHeadBuffer, 0);
    std::vector<std::uint8_t> path1(kTzraPath1Read, 0xEE);
    sim::Journal().Clear();
    ASSERT_EQ(BTzraRdTestNVRAM(&rec, head.data(), path1.data()), VYKMAPI_OK) << name;
    EXPECT_EQ(std::memcmp(head.data(), tzra::kMagic, 4), 0);
    // The furthest byte read.
    std::uint64_t end = 0;
    for (const sim::NodeEntry& e : Requests("ethtool.GEEPROM")) end = std::max(end, e.offset + e.length);
    if (std::string(name) == "vmnic20") {
      EXPECT_EQ(end, kTzraPath1Start + kTzraPath1Read);
      EXPECT_TRUE(runtime::IsCrc32Sealed(path1.data(), kTzraManufacturingBytes));
    } else {
      EXPECT_EQ(end, kTzraHeadRead);
      EXPECT_EQ(path1, std::vector<std::uint8_t>(kTzraPath1Read, 0xEE));
    }
    // Nothing past the 1,344 bytes is read into the head.
    EXPECT_EQ(std::vector<std::uint8_t>(head.begin() + kTzraHeadRead, head.end()),
              std::vector<std::uint8_t>(kTzraHeadBuffer - kTzraHeadRead, 0));
  }
}

// Each region whose CRC no longer holds, in the order they are checked; the path-1 blocks
// count only on two-path chips.
TEST_F(TenGigBlocksTest, EachBrokenCrcIsRefused) {
  struct Case {
    std::uint32_t at;
    const char* logged;
  } cases[] = {
      {0x00, "invalid EEPROM magic value"},       {0x04, "Bootstrap checksum failed"},
      {0x20, "directory checksum failed"},        {0x200, "manuf checksum failed"},
      {0x460, "feature checksum failed"},         {0x900, "manuf1 checksum failed"},
      {0xB40, "feature1 checksum failed"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = TenGigImage().Build();
    image[c.at] ^= 0x01;
    TenGigDescription two = TwoPort();
    two.nvram = image;
    TenGigDescription one = OnePath();
    std::vector<std::uint8_t> one_image = TenGigImage(0x10000, false).Build();
    one_image[c.at] ^= 0x01;
    one.nvram = one_image;
    StartTenGig({two, one});
    TzraBlocks blocks;
    AdapterRecord rec = Copy("vmnic20");
    EXPECT_EQ(ReadTzraBlocks(&rec, &blocks), VYKMAPI_EEPROM_CORRUPTED) << c.logged;
    EXPECT_NE(Log().find(std::string("BTzraRdTestNVRAM() ") + c.logged), std::string::npos) << c.logged;
    AdapterRecord first = Copy("vmnic30");
    EXPECT_EQ(ReadTzraBlocks(&first, &blocks), c.at < kTzraPath1Start ? VYKMAPI_EEPROM_CORRUPTED : VYKMAPI_OK)
        << c.logged;
  }
}

TEST_F(TenGigBlocksTest, AFailingReadIsPassedOn) {
  StartTenGig({TwoPort()}, R"({"on": "vmnic20", "request": "ethtool.GEEPROM", "errno": "EIO",
                               "offsets": {"first": 2024, "last": 2100}})");
  TzraBlocks blocks;
  AdapterRecord rec = Copy("vmnic20");
  EXPECT_EQ(ReadTzraBlocks(&rec, &blocks), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_NE(Log().find("BTzraRdTestNVRAM() BTzraReadEeprom() return 28, offset 2024"), std::string::npos);
}

// The boot configuration images of a one-path chip with four functions (functions 0 and 2 on
// port 0), and the same chip under Fairsight management (shared feature mode 0x500).
constexpr std::uint32_t kIscsiTypes[] = {0xC0000000, 0x50000000, 0x80000001, 0x90000001};
constexpr std::uint32_t kFcoeTypes[] = {0x10000001, 0x30000001, 0x60000001, 0x70000001};

std::vector<std::uint8_t> ImageBytes(std::uint32_t type, std::size_t size) {
  std::vector<std::uint8_t> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>((type >> 24) + (type & 0xFF) * 5 + i);
  return v;
}
std::size_t ImageSize(int i, bool fcoe) { return 32 + 8 * static_cast<std::size_t>(i) + (fcoe ? 64 : 0); }

TenGigDescription BootImageAdapter(bool fairsight) {
  tzra::Builder b = TenGigImage(0x10000, false);
  std::uint32_t at = 0x1000;
  for (int i = 0; i < 4; ++i) {
    b.Image(kIscsiTypes[i], at, ImageBytes(kIscsiTypes[i], ImageSize(i, false)));
    b.Image(kFcoeTypes[i], at + 0x100, ImageBytes(kFcoeTypes[i], ImageSize(i, true)));
    at += 0x200;
  }
  TenGigDescription s = OnePath();
  s.functions = 4;
  s.nvram = b.Build();
  if (fairsight) s.extra = R"("paths": [{"words": {"0x354": "0x500"}}],)";
  return s;
}

TEST_F(TenGigBlocksTest, BootImageChoice) {
  struct Case {
    bool fairsight;
    const char* interface;
    int iscsi;  // the index of the image type chosen
    int fcoe;
  } cases[] = {
      // By the PCI function (iSCSI) and the port (FCoE): function 2 sits on port 0.
      {false, "vmnic30", 0, 0},
      {false, "vmnic31", 1, 1},
      {false, "vmnic32", 2, 0},
      {false, "vmnic33", 3, 1},
      // Under Fairsight management both by the port.
      {true, "vmnic30", 2, 2},
      {true, "vmnic31", 3, 3},
      {true, "vmnic32", 2, 2},
      {true, "vmnic33", 3, 3},
  };
  for (bool fairsight : {false, true}) {
    StartTenGig({BootImageAdapter(fairsight)});
    for (const Case& c : cases) {
      if (c.fairsight != fairsight) continue;
      const std::string what = std::string(c.interface) + (fairsight ? " fairsight" : "");
      AdapterRecord rec = Copy(c.interface);
      std::uint32_t length = 0;
      ASSERT_EQ(GetTzraIscsiCfg(&rec, nullptr, &length), VYKMAPI_OK) << what;
      EXPECT_EQ(length, ImageSize(c.iscsi, false)) << what;
      std::vector<std::uint8_t> buffer(length);
      ASSERT_EQ(GetTzraIscsiCfg(&rec, buffer.data(), &length), VYKMAPI_OK) << what;
      EXPECT_EQ(buffer, ImageBytes(kIscsiTypes[c.iscsi], length)) << what;
      length = 1024;
      std::vector<std::uint8_t> fcoe(length);
      ASSERT_EQ(GetTzraFcoeCfg(&rec, fcoe.data(), &length), VYKMAPI_OK) << what;
      ASSERT_EQ(length, ImageSize(c.fcoe, true)) << what;
      fcoe.resize(length);
      EXPECT_EQ(fcoe, ImageBytes(kFcoeTypes[c.fcoe], length)) << what;
    }
    if (fairsight) {
      EXPECT_NE(Log().find("GetTzraFcoeCfg() e_Fairsight configured Mode 0x6"), std::string::npos);
    }
  }
}

TEST_F(TenGigBlocksTest, BootImageLengthsAndWrites) {
  StartTenGig({BootImageAdapter(false)});
  AdapterRecord rec = Copy("vmnic30");
  const std::uint32_t size = static_cast<std::uint32_t>(ImageSize(0, false));
  // One byte short: 3, the caller's length as it was.
  std::vector<std::uint8_t> buffer(size, 0xEE);
  std::uint32_t length = size - 1;
  EXPECT_EQ(GetTzraIscsiCfg(&rec, buffer.data(), &length), VYKMAPI_BUFSHORT);
  EXPECT_EQ(length, size - 1);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(size, 0xEE));
  // A set of another length writes nothing.
  const std::uint32_t fcoe_size = static_cast<std::uint32_t>(ImageSize(0, true));
  std::vector<std::uint8_t> image(fcoe_size, 0x5A);
  sim::Journal().Clear();
  EXPECT_EQ(SetTzraFcoeCfg(&rec, image.data(), fcoe_size - 4), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(SetTzraIscsiCfg(&rec, image.data(), size + 1), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
  // A set of the image's length lands as given and leaves the caller's buffer as it was.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 11);
  const std::vector<std::uint8_t> given = image;
  ASSERT_EQ(SetTzraFcoeCfg(&rec, image.data(), fcoe_size), VYKMAPI_OK);
  EXPECT_EQ(image, given);
  std::vector<std::uint8_t> back(fcoe_size);
  length = fcoe_size;
  ASSERT_EQ(GetTzraFcoeCfg(&rec, back.data(), &length), VYKMAPI_OK);
  EXPECT_EQ(back, given);
  // The image's bytes reach no log.
  EXPECT_EQ(Log().find("2c37"), std::string::npos);
}

TEST_F(TenGigBlocksTest, AMissingImage) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic20");
  std::uint32_t length = 100;
  EXPECT_EQ(GetTzraIscsiCfg(&rec, nullptr, &length), 235u);
  EXPECT_EQ(length, 0u);
  EXPECT_NE(Log().find("GetTzraIscsiCfg() GetTzraCfgOffsetLen() failed 235"), std::string::npos);
}

// The boot agent settings of port 0 of path 1 (vmnic21), written and read back.
TEST_F(TenGigBlocksTest, BootAgentRoundTrip) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic21");
  ZOT_PARAMS set{};
  set.version = 3;
  set.option_rom_enabled = 1;
  set.boot_protocol = 4;
  set.boot_strap_type = 2;
  set.banner_enabled = 1;
  set.banner_timeout = 0x1C;  // masked to 4 bits
  set.hot_key = 1;
  set.preboot_wol = 7;
  set.vlan_enabled = 1;
  set.vlan_id = 0x10FA5;  // masked to 16 bits
  set.boot_retry_count = 5;
  set.prevent_fcoe = 1;   // not written
  ASSERT_EQ(SetTzraZotCfg(&rec, &set), VYKMAPI_OK);
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  EXPECT_EQ(NvramWord(nvram, PortFeatureWord(1, 0, 0)), 0x03000000u);
  EXPECT_EQ(NvramWord(nvram, PortFeatureWord(1, 0, 2)), 0x02C00C2Bu);
  EXPECT_EQ(NvramWord(nvram, PortFeatureWord(1, 0, 4)), 0x00210FA5u);  // UEFI iSCSI, VLAN on
  EXPECT_EQ(NvramWord(nvram, PortFeatureWord(0, 0, 2)), 0u) << "path 0 is left alone";
  for (std::uint32_t version : {1u, 2u, 3u}) {
    ZOT_PARAMS get;
    std::memset(&get, 0xEE, sizeof get);
    get.version = version;
    ASSERT_EQ(GetTzraZotCfg(&rec, &get), VYKMAPI_OK) << version;
    EXPECT_EQ(get.option_rom_enabled, 1u);
    EXPECT_EQ(get.boot_protocol, 4u);
    EXPECT_EQ(get.boot_strap_type, 2u);
    EXPECT_EQ(get.banner_enabled, 1u);
    EXPECT_EQ(get.banner_timeout, 0xCu);
    EXPECT_EQ(get.hot_key, 1u);
    EXPECT_EQ(get.preboot_wol, 1u);
    EXPECT_EQ(get.vlan_enabled, 1u);
    EXPECT_EQ(get.vlan_id, 0x0FA5u);
    EXPECT_EQ(get.boot_retry_count, 5u);
    EXPECT_EQ(get.link_speed, 0u);
    // The prevent fields by version: 3 both, 2 FCoE only, 1 neither.
    EXPECT_EQ(get.prevent_fcoe, version >= 2 ? 0u : 0xEEEEEEEEu) << version;
    EXPECT_EQ(get.prevent_iscsi, version == 3 ? 0u : 0xEEEEEEEEu) << version;
  }
}

TEST_F(TenGigBlocksTest, BootAgentRefusals) {
  StartTenGig({TwoPort(), OnePath()});
  AdapterRecord rec = Copy("vmnic20");
  ZOT_PARAMS p{};
  for (std::uint32_t version : {0u, 4u}) {
    p.version = version;
    sim::Journal().Clear();
    EXPECT_EQ(GetTzraZotCfg(&rec, &p), VYKMAPI_UNSUPPORTED_VERSION) << version;
    EXPECT_FALSE(Requests("ethtool.GEEPROM").empty()) << "refused after the NVRAM was read";
    EXPECT_EQ(SetTzraZotCfg(&rec, &p), VYKMAPI_UNSUPPORTED_VERSION) << version;
  }
  // A boot protocol the table has no code for is refused before anything is written.
  p.version = 3;
  p.boot_protocol = 6;
  sim::Journal().Clear();
  EXPECT_EQ(SetTzraZotCfg(&rec, &p), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
  // The one-path chip's port 1 is its function 1.
  AdapterRecord first = Copy("vmnic31");
  p.boot_protocol = 2;
  ASSERT_EQ(SetTzraZotCfg(&first, &p), VYKMAPI_OK);
  EXPECT_EQ(NvramWord(Nvram("tza"), PortFeatureWord(0, 1, 2)) & 7, 1u);
  EXPECT_EQ(NvramWord(Nvram("tza"), PortFeatureWord(0, 0, 2)) & 7, 0u);
  EXPECT_TRUE(tzra::BrokenCrcs(Nvram("tza"), false).empty());
}

// Boot protocols: record value, code stored, value read back, UEFI mode after it (from iSCSI).
TEST_F(TenGigBlocksTest, BootProtocolMapping) {
  struct Case {
    std::uint32_t protocol;
    std::uint32_t keep;  // prevent_iscsi
    std::uint32_t code;
    std::uint32_t uefi;
  } cases[] = {
      {0, 0, 7, 2},           {1, 0, 0, 0},          {2, 0, 1, 2},           {3, 0, 2, 2},
      {4, 0, 3, 2},           {5, 0, 4, 1},          {4, 0x669955AA, 3, 2},  {5, 0x669955AA, 4, 2},
      {1, 0x669955AA, 0, 0},
  };
  tzra::Builder b = TenGigImage();
  b.Word(PortFeatureWord(0, 0, 4), 2u << 20);  // UEFI iSCSI before each case
  TenGigDescription s = TwoPort();
  s.nvram = b.Build();
  for (const Case& c : cases) {
    StartTenGig({s});
    AdapterRecord rec = Copy("vmnic20");
    ZOT_PARAMS p{};
    p.version = 1;
    p.boot_protocol = c.protocol;
    p.prevent_iscsi = c.keep;
    ASSERT_EQ(SetTzraZotCfg(&rec, &p), VYKMAPI_OK) << c.protocol;
    const std::vector<std::uint8_t> nvram = Nvram("tzb2");
    EXPECT_EQ(NvramWord(nvram, PortFeatureWord(0, 0, 2)) & 7, c.code) << c.protocol;
    EXPECT_EQ((NvramWord(nvram, PortFeatureWord(0, 0, 4)) >> 20) & 7, c.uefi) << c.protocol << " " << c.keep;
    ZOT_PARAMS back{};
    back.version = 1;
    ASSERT_EQ(GetTzraZotCfg(&rec, &back), VYKMAPI_OK);
    EXPECT_EQ(back.boot_protocol, c.protocol);
  }
  // Codes 5 to 7 read as no protocol.
  for (std::uint32_t code : {5u, 6u}) {
    tzra::Builder odd = TenGigImage();
    odd.Word(PortFeatureWord(0, 0, 2), code);
    TenGigDescription t = TwoPort();
    t.nvram = odd.Build();
    StartTenGig({t});
    AdapterRecord rec = Copy("vmnic20");
    ZOT_PARAMS back{};
    back.version = 1;
    ASSERT_EQ(GetTzraZotCfg(&rec, &back), VYKMAPI_OK);
    EXPECT_EQ(back.boot_protocol, 0u) << code;
  }
}

// Boot link speeds: written only on a port that takes a forced speed (a Jvc port with bit 25 of
// its hardware configuration), read the same way.
TEST_F(TenGigBlocksTest, BootLinkSpeedMapping) {
  struct Case {
    std::uint32_t speed;
    std::uint32_t code;  // stored on the speed port
    std::uint32_t back;  // read there
  } cases[] = {{6, 5, 6}, {8, 7, 8}, {9, 8, 9}, {0, 0, 8}, {3, 0, 8}, {7, 0, 8}};
  TenGigDescription jvc = FourPort();
  jvc.extra += R"("paths": [{"words": {"0x190": "0x2000000"}}],)";  // port 0 of path 0
  for (const Case& c : cases) {
    StartTenGig({jvc, TwoPort()});
    for (const char* name : {"vmnic40", "vmnic20"}) {
      const bool speed_port = std::string(name) == "vmnic40";
      AdapterRecord rec = Copy(name);
      ZOT_PARAMS p{};
      p.version = 1;
      p.link_speed = c.speed;
      ASSERT_EQ(SetTzraZotCfg(&rec, &p), VYKMAPI_OK) << name;
      const std::vector<std::uint8_t> nvram = Nvram(speed_port ? "hx4" : "tzb2");
      EXPECT_EQ((NvramWord(nvram, PortFeatureWord(0, 0, 2)) >> 26) & 0xF, speed_port ? c.code : 0u) << name << " " << c.speed;
      ZOT_PARAMS back{};
      back.version = 1;
      ASSERT_EQ(GetTzraZotCfg(&rec, &back), VYKMAPI_OK);
      EXPECT_EQ(back.link_speed, speed_port ? c.back : 0u) << name << " " << c.speed;
    }
  }
}

TEST_F(TenGigBlocksTest, AFailedWriteOfThePortBlock) {
  StartTenGig({TwoPort()}, R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO"})");
  AdapterRecord rec = Copy("vmnic20");
  ZOT_PARAMS p{};
  p.version = 1;
  p.boot_protocol = 1;
  EXPECT_EQ(SetTzraZotCfg(&rec, &p), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_NE(Log().find("UpdatePortFeatCfg() BTzraWriteEeprom() return 28, offset 0x00000454"), std::string::npos);
  EXPECT_EQ(Nvram("tzb2"), TwoPort().nvram);
}

}  // namespace
}  // namespace skelder::testing
