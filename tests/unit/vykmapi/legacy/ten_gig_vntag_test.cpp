// The 10G VN-tag configuration, its port profiles and the VLAN table.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_partition.h"

namespace skelder::testing {
namespace {

constexpr std::uint32_t kNivType = 0xD0000001;
constexpr std::uint32_t kProfilesType = 0xD0000003;
constexpr std::uint32_t kVlanType = 0x80800001;

void PutWord(std::vector<std::uint8_t>* v, std::size_t at, std::uint32_t w) {
  for (int b = 0; b < 4; ++b) (*v)[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(w >> (24 - 8 * b));
}

// An NIV table whose function i has L2 MAC 02:00:00:00:01:i, weight 50 on the first two
// functions of each slot pair, maximum 100.
std::vector<std::uint8_t> NivTable(bool addressed = true) {
  std::vector<std::uint8_t> v(1128, 0);
  PutWord(&v, 0, 1);
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::size_t e = 36 + 136 * i;
    PutWord(&v, e, (100u << 16) | (i < 4 ? 50 : 0));
    PutWord(&v, e + 4, 3);
    if (addressed) {
      PutWord(&v, e + 8, 0x0200);
      PutWord(&v, e + 12, 0x0100 + i);
    }
  }
  PutWord(&v, 12, 0x207);  // record port 0: flow control code 7
  return v;
}

// A VLAN table (version 1) of its full length, or of `size` bytes.
std::vector<std::uint8_t> VlanTable(std::size_t size = 4300) {
  std::vector<std::uint8_t> v(size, 0);
  PutWord(&v, 0, 1);
  PutWord(&v, 4, 0x00020001);  // record port 0 mode 1, port 1 mode 2
  PutWord(&v, 8, 0xAB030064);  // function 0: PVID 100, PCP 3, carried byte 0xAB
  PutWord(&v, 12, 0x80000001);
  return v;
}

TenGigDescription WithImages(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& images,
                      TenGigDescription s = TwoPort()) {
  tzra::Builder b = TenGigImage();
  std::uint32_t at = 0x1000;
  for (const auto& [type, bytes] : images) {
    b.Image(type, at, bytes);
    at += static_cast<std::uint32_t>((bytes.size() + 0xFFF) & ~0xFFFu);
  }
  s.nvram = b.Build();
  return s;
}

using TenGigVntagTest = TenGigLogTest;

TEST_F(TenGigVntagTest, NivTableReadAndItsDefault) {
  for (bool addressed : {true, false}) {
    TenGigDescription s = WithImages({{kNivType, NivTable(addressed)}});
    s.functions = 4;
    StartTenGig({s});
    AdapterRecord rec = Copy("vmnic20");
    NIV_CFG cfg{};
    cfg.version = 3;
    ASSERT_EQ(GetTzraNivCfg(&rec, &cfg), VYKMAPI_OK);
    EXPECT_EQ(cfg.niv_flags & 1, 0u);
    if (addressed) {
      EXPECT_EQ(cfg.port[0].flow_control, 0) << "code 7 reads as 0";
      EXPECT_EQ(cfg.func[1].bw_weight, 50u);
      EXPECT_EQ(cfg.func[1].bw_max, 100u);
      EXPECT_EQ(cfg.func[1].func_flags, 3);
      EXPECT_EQ(cfg.func[5].l2_mac, 0x050100000002ULL);
      continue;
    }
    // The default: flags 7 below the port count, else 3; maximum 25; MACs 2 apart.
    for (std::uint32_t i = 0; i < 8; ++i) {
      EXPECT_EQ(cfg.func[i].func_flags, i < rec.uMaxPhyPorts ? 7 : 3) << i;
      EXPECT_EQ(cfg.func[i].bw_max, 25u);
      EXPECT_EQ(cfg.func[i].bw_weight, 0u);
      const tzra::Mac base = NvramMac(0, 0);
      std::uint64_t mac = 0;
      for (int b = 0; b < 6; ++b) mac |= std::uint64_t{base[static_cast<std::size_t>(b)]} << (8 * b);
      mac += std::uint64_t{2 * i} << 40;  // the last byte
      EXPECT_EQ(cfg.func[i].l2_mac, mac) << i;
    }
    EXPECT_EQ(cfg.port[1].flow_control, 0);
  }
}

// Mended: on a four-port adapter the second partition of a port at 1 Gb/s or slower (a line
// speed code below 4) stays disabled in the default table, as in the partitions' default.
TEST_F(TenGigVntagTest, SlowPortsKeepTheirSecondFunctionDisabled) {
  TenGigDescription s = WithImages({{kNivType, NivTable(false)}, {kNicPartType, std::vector<std::uint8_t>(512, 0)}}, FourPort());
  StartTenGig({s});
  Find("vmnic41")->line_speed = 3;  // 1 Gb/s
  Find("vmnic42")->line_speed = 5;  // 10 Gb/s
  AdapterRecord rec = Copy("vmnic40");
  NIV_CFG cfg{};
  cfg.version = 1;
  ASSERT_EQ(GetTzraNivCfg(&rec, &cfg), VYKMAPI_OK);
  NIC_PART_CFG part{};
  part.version = 1;
  ASSERT_EQ(GetTzraNicPartCfg(&rec, &part), VYKMAPI_OK);
  for (std::uint32_t i = 4; i < 8; ++i) {
    const bool slow = i == 5;
    EXPECT_EQ(cfg.func[i].func_flags, slow ? 0 : 3) << i;
    // The partitions' default serves slots 0, 4 (the even function) and 1, 5 (the odd one).
    EXPECT_EQ(part.func_cfg[i].flags & 0xF, i == 4 ? 3 : 0) << i;
  }
}

TEST_F(TenGigVntagTest, NivSettings) {
  TenGigDescription s = WithImages({{kNivType, NivTable()}});
  s.functions = 4;
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic20");
  NIV_CFG cfg{};
  cfg.version = 1;
  ASSERT_EQ(GetTzraNivCfg(&rec, &cfg), VYKMAPI_OK);
  cfg.port[0].flow_control = 0;  // the stored 7 is written back as 0
  ASSERT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_TRUE(tzra::BrokenCrcs(Nvram("tzb2")).empty());
  EXPECT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_OK) << "an equal table";
  struct Case {
    const char* what;
    void (*change)(NIV_CFG*);
    std::uint32_t status;
  } cases[] = {
      // Slots: functions 0 and 2 share slot 0, 1 and 3 slot 2.
      {"weights 30 and 70", [](NIV_CFG* c) { c->func[0].bw_weight = 30; c->func[2].bw_weight = 70; },
       VYKMAPI_REBOOT_REQUIRED},
      {"weights 30 and 60", [](NIV_CFG* c) { c->func[0].bw_weight = 30; c->func[2].bw_weight = 60; },
       VYKMAPI_INVALID_PARAMETER},
      {"two FCoE", [](NIV_CFG* c) { c->func[0].func_flags = 8; c->func[2].func_flags = 8; }, VYKMAPI_INVALID_PARAMETER},
      {"both storage", [](NIV_CFG* c) { c->func[1].func_flags = 0xC; }, VYKMAPI_INVALID_PARAMETER},
      {"maximum 101", [](NIV_CFG* c) { c->func[3].bw_max = 101; }, VYKMAPI_INVALID_PARAMETER},
      {"flow code 5", [](NIV_CFG* c) { c->port[2].flow_control = 5; }, VYKMAPI_INVALID_PARAMETER},
      {"profile name case", [](NIV_CFG* c) { std::strcpy(c->func[0].profile_name, "Gold"); }, VYKMAPI_REBOOT_REQUIRED},
  };
  for (const Case& c : cases) {
    NIV_CFG changed = cfg;
    c.change(&changed);
    const std::vector<std::uint8_t> before = Nvram("tzb2");
    EXPECT_EQ(SetTzraNivCfg(&rec, &changed), c.status) << c.what;
    if (c.status != VYKMAPI_REBOOT_REQUIRED) {
      EXPECT_EQ(Nvram("tzb2"), before) << c.what;
    }
    ASSERT_EQ(SetTzraNivCfg(&rec, &cfg), c.status == VYKMAPI_REBOOT_REQUIRED ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK);
  }
  // A profile name that differs only in case is not rewritten.
  std::strcpy(cfg.func[0].profile_name, "Gold");
  ASSERT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  std::strcpy(cfg.func[0].profile_name, "GOLD");
  EXPECT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_OK);
  NIV_CFG back{};
  back.version = 1;
  ASSERT_EQ(GetTzraNivCfg(&rec, &back), VYKMAPI_OK);
  EXPECT_STREQ(back.func[0].profile_name, "Gold");
  // VN-tag mode in both paths' shared feature words.
  cfg.niv_flags = 1;
  ASSERT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(NvramWord(Nvram("tzb2"), 0x450) & 0x700, 0x400u);
  EXPECT_EQ(NvramWord(Nvram("tzb2"), 0xB38) & 0x700, 0x400u);
  ASSERT_EQ(GetTzraNivCfg(&rec, &back), VYKMAPI_OK);
  EXPECT_EQ(back.niv_flags & 1, 1u);
}

TEST_F(TenGigVntagTest, NivRefusals) {
  TenGigDescription wrong = WithImages({{kNivType, std::vector<std::uint8_t>(1124, 0)}});
  StartTenGig({wrong});
  AdapterRecord rec = Copy("vmnic20");
  NIV_CFG cfg{};
  cfg.version = 1;
  EXPECT_EQ(GetTzraNivCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_NE(Log().find("GetTzraNivCfg() vntag cfg is not supported, len(1124)"), std::string::npos);
  StartTenGig({WithImages({{kNivType, NivTable()}})});
  rec = Copy("vmnic20");
  cfg.version = 4;
  EXPECT_EQ(GetTzraNivCfg(&rec, &cfg), VYKMAPI_UNSUPPORTED_VERSION);
  EXPECT_EQ(SetTzraNivCfg(&rec, &cfg), VYKMAPI_UNSUPPORTED_VERSION);
}

TEST_F(TenGigVntagTest, PortProfiles) {
  std::vector<std::uint8_t> profiles(10244, 0);
  PutWord(&profiles, 0, 0x11223344);
  PutWord(&profiles, 5120, 0x55667788);
  TenGigDescription s = WithImages({{kProfilesType, profiles}});
  s.extra = R"("paths": [{"region2": "0x180000", "region2_words": {"0xb4": "0xa1", "0xb8": "0xa2"}},
                         {"region2": "0x188000", "region2_words": {"0xb4": "0xb1"}}],)";
  TenGigDescription four = WithImages({{kProfilesType, profiles}}, FourPort());
  four.extra += R"("paths": [{"region2": "0x180000"}, {"region2": "0x188000"}],)";
  StartTenGig({s, four});
  struct Case {
    const char* interface;
    std::uint32_t status;
    std::uint32_t first;
    std::uint32_t niv0;
  } cases[] = {
      {"vmnic20", VYKMAPI_OK, 0x11223344, 0xa1},
      {"vmnic21", VYKMAPI_OK, 0x55667788, 0xb1},
      {"vmnic41", VYKMAPI_OK, 0x55667788, 0},
      {"vmnic42", VYKMAPI_NOT_SUPPORTED_NIC, 0, 0},  // port 2: past the two blocks
  };
  for (const Case& c : cases) {
    AdapterRecord rec = Copy(c.interface);
    NIV_PORT_PROFILE p{};
    p.version = 1;
    EXPECT_EQ(GetNivPortProfile(&rec, &p), c.status) << c.interface;
    if (c.status != VYKMAPI_OK) continue;
    std::uint32_t first = 0;
    std::memcpy(&first, p.profiles, 4);
    EXPECT_EQ(first, c.first) << c.interface;
    EXPECT_EQ(p.mfw_niv_word[0], c.niv0) << c.interface;
  }
  StartTenGig({WithImages({{kProfilesType, std::vector<std::uint8_t>(10240, 0)}})});
  AdapterRecord rec = Copy("vmnic20");
  NIV_PORT_PROFILE p{};
  p.version = 1;
  EXPECT_EQ(GetNivPortProfile(&rec, &p), VYKMAPI_NOT_SUPPORTED_NIC) << "an image of another length";
}

// Where the directory has the VLAN table now.
std::uint32_t VlanTableAt(const std::vector<std::uint8_t>& nvram) {
  for (std::uint32_t i = 0; i < 16; ++i) {
    const std::uint32_t entry = 0x14 + 12 * i;
    if ((NvramWord(nvram, entry + 4) & 0xF0800003u) == kVlanType) return NvramWord(nvram, entry + 8);
  }
  return 0;
}

TEST_F(TenGigVntagTest, VlanTable) {
  StartTenGig({WithImages({{kVlanType, VlanTable()}})});
  AdapterRecord rec = Copy("vmnic20");
  VLAN_TABLE t{};
  t.version = 1;
  ASSERT_EQ(GetTzraNicVLanCfg(&rec, &t), VYKMAPI_OK);
  EXPECT_EQ(t.port[0].vlan_mode, 1);
  EXPECT_EQ(t.port[1].vlan_mode, 2);
  EXPECT_EQ(t.func[0].pvid, 100);
  EXPECT_EQ(t.func[0].pcp, 3);
  EXPECT_EQ(t.func[0].vlan_bitmap[0], 0x80000001u);
  // Written whatever changed; 0 for an equal table.
  t.func[0].nvram_top = 0xAB;
  ASSERT_EQ(SetTzraNicVLanCfg(&rec, &t), VYKMAPI_OK);
  EXPECT_TRUE(tzra::BrokenCrcs(Nvram("tzb2")).empty());
  struct Case {
    const char* what;
    void (*change)(VLAN_TABLE*);
    std::uint32_t status;
  } cases[] = {
      {"PVID 4094", [](VLAN_TABLE* x) { x->func[3].pvid = 4094; }, VYKMAPI_REBOOT_REQUIRED},
      {"PVID 4095", [](VLAN_TABLE* x) { x->func[3].pvid = 4095; }, VYKMAPI_INVALID_PARAMETER},
      {"PCP 8", [](VLAN_TABLE* x) { x->func[7].pcp = 8; }, VYKMAPI_INVALID_PARAMETER},
      {"mode 3", [](VLAN_TABLE* x) { x->port[3].vlan_mode = 3; }, VYKMAPI_INVALID_PARAMETER},
      {"mode 2 on port 2", [](VLAN_TABLE* x) { x->port[2].vlan_mode = 2; }, VYKMAPI_REBOOT_REQUIRED},
      {"a bitmap bit", [](VLAN_TABLE* x) { x->func[6].vlan_bitmap[127] = 1; }, VYKMAPI_REBOOT_REQUIRED},
  };
  for (const Case& c : cases) {
    VLAN_TABLE changed = t;
    c.change(&changed);
    const std::vector<std::uint8_t> before = Nvram("tzb2");
    EXPECT_EQ(SetTzraNicVLanCfg(&rec, &changed), c.status) << c.what;
    if (c.status == VYKMAPI_INVALID_PARAMETER) {
      EXPECT_EQ(Nvram("tzb2"), before) << c.what;
      continue;
    }
    VLAN_TABLE back{};
    back.version = 1;
    ASSERT_EQ(GetTzraNicVLanCfg(&rec, &back), VYKMAPI_OK);
    EXPECT_EQ(std::memcmp(back.func[6].vlan_bitmap, changed.func[6].vlan_bitmap, 512), 0) << c.what;
    EXPECT_EQ(back.port[2].vlan_mode, changed.port[2].vlan_mode) << c.what;
    ASSERT_EQ(SetTzraNicVLanCfg(&rec, &t), VYKMAPI_REBOOT_REQUIRED);
  }
  // The mode bytes: record port 2 in bits 8-15.
  VLAN_TABLE two = t;
  two.port[2].vlan_mode = 2;
  const std::vector<std::uint8_t> old = Nvram("tzb2");
  ASSERT_EQ(SetTzraNicVLanCfg(&rec, &two), VYKMAPI_REBOOT_REQUIRED);
  const std::vector<std::uint8_t> nvram = Nvram("tzb2");
  const std::uint32_t at = VlanTableAt(nvram);
  EXPECT_EQ(NvramWord(nvram, at + 4), 0x00020201u);
  // The new table went to free room and the directory took it in one write: the table in use
  // before lies as it was.
  const std::uint32_t before = VlanTableAt(old);
  EXPECT_NE(at, before);
  EXPECT_TRUE(std::equal(old.begin() + before, old.begin() + before + 4300, nvram.begin() + before));
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
}

// Mended: a table the directory gives shorter than its full length is neither read nor written
// (the image behind it stays); the image and the record versions are checked.
TEST_F(TenGigVntagTest, VlanTableRefusals) {
  std::vector<std::uint8_t> newer = VlanTable();
  PutWord(&newer, 0, 2);
  struct Case {
    std::vector<std::uint8_t> image;
    std::uint32_t record_version;
    std::uint32_t status;
  } cases[] = {
      {VlanTable(4296), 1, VYKMAPI_NOT_SUPPORTED_NIC},
      {newer, 1, VYKMAPI_UNSUPPORTED_VERSION},
      {VlanTable(), 2, VYKMAPI_UNSUPPORTED_VERSION},
  };
  for (const Case& c : cases) {
    StartTenGig({WithImages({{kVlanType, c.image}, {0x12345678, std::vector<std::uint8_t>(64, 0x5A)}})});
    AdapterRecord rec = Copy("vmnic20");
    VLAN_TABLE t{};
    t.version = c.record_version;
    EXPECT_EQ(GetTzraNicVLanCfg(&rec, &t), c.status);
    const std::vector<std::uint8_t> before = Nvram("tzb2");
    EXPECT_EQ(SetTzraNicVLanCfg(&rec, &t), c.status);
    EXPECT_EQ(Nvram("tzb2"), before);
  }
}

}  // namespace
}  // namespace skelder::testing
