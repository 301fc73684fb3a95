// The 10G NIC partitions: the record from and to the partition block, its checks and default,
// the mode bits, the run-time bandwidth and the address assignment.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/product_data.h"
#include "ten_gig_fixture.h"
#include "vykmapi/ten_gig/ten_gig_bandwidth.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"
#include "vykmapi/ten_gig/ten_gig_partition.h"

namespace skelder::testing {
namespace {

constexpr std::uint32_t kBlockAt = 0x1000;

// The record form of a MAC (bytes in order in the low six bytes of the value).
std::uint64_t Mac(const tzra::Mac& m, std::uint32_t plus = 0) {
  std::uint64_t v = 0;
  for (int b = 0; b < 6; ++b) v |= std::uint64_t{m[static_cast<std::size_t>(b)]} << (8 * b);
  // Add to the last four bytes as the partition code does (a big-endian lower word).
  std::uint32_t lower = static_cast<std::uint32_t>(m[2]) << 24 | m[3] << 16 | m[4] << 8 | m[5];
  lower += plus;
  for (int b = 0; b < 4; ++b) {
    v &= ~(std::uint64_t{0xFF} << (8 * (2 + b)));
    v |= std::uint64_t{(lower >> (24 - 8 * b)) & 0xFF} << (8 * (2 + b));
  }
  return v;
}

// A partition block: function i enabled for Ethernet (bandwidth 0 to 100 on the first function of
// each port, 0 to 0 elsewhere), network address 02:00:00:00:00:i+1, `pf` virtual functions.
struct Block {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(512, 0);
  void Word(std::uint32_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(v >> (24 - 8 * b));
  }
  static std::uint32_t F(std::uint32_t i) { return 52 + 48 * i; }
};
Block ValidBlock(std::uint32_t pf = 16, std::uint32_t ports = 2) {
  Block b;
  b.Word(0, 0x101);
  for (std::uint32_t i = 0; i < 8; ++i) {
    b.Word(Block::F(i), i < ports ? 0x00640003 : 0x00000003);
    b.Word(Block::F(i) + 4, 0x0200);
    b.Word(Block::F(i) + 8, i + 1);
    b.Word(Block::F(i) + 44, pf);
  }
  return b;
}

TenGigDescription PartAdapter(const Block& block, int functions = 4, TenGigDescription s = TwoPort()) {
  tzra::Builder b = TenGigImage();
  b.Image(kNicPartType, kBlockAt, block.bytes);
  s.functions = functions;
  s.nvram = b.Build();
  return s;
}

NIC_PART_CFG Read(AdapterRecord* rec, std::uint32_t version = 5, std::uint32_t expect = VYKMAPI_OK) {
  NIC_PART_CFG cfg{};
  cfg.version = version;
  EXPECT_EQ(GetTzraNicPartCfg(rec, &cfg), expect);
  return cfg;
}

using TenGigPartitionTest = TenGigLogTest;

TEST_F(TenGigPartitionTest, OnePathChipsAreRefusedWithoutNvramAccess) {
  TenGigDescription jvah = PartAdapter(ValidBlock(), 2);
  jvah.device = "0x1650";
  jvah.nvram = TenGigImage(0x10000, false).Build();
  StartTenGig({jvah});
  AdapterRecord rec = Copy("vmnic20");
  NIC_PART_CFG cfg{};
  cfg.version = 5;
  EXPECT_EQ(GetTzraNicPartCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(ConfigNicPartMAC(&rec), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_TRUE(Requests("ethtool.GEEPROM").empty());
  EXPECT_NE(Log().find("SetTzraNicPartCfg() only Jvb and later chips are supported"), std::string::npos);
}

TEST_F(TenGigPartitionTest, ABlockNotOf512BytesIsNotPartitioning) {
  for (std::size_t size : {508u, 516u}) {
    Block b = ValidBlock();
    b.bytes.resize(size, 0);
    StartTenGig({PartAdapter(b)});
    AdapterRecord rec = Copy("vmnic20");
    NIC_PART_CFG cfg = Read(&rec, 5, VYKMAPI_NOT_SUPPORTED_NIC);
    EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC);
    EXPECT_NE(Log().find("nic part cfg is not supported, len(" + std::to_string(size) + ")"), std::string::npos);
  }
}

// A block with nothing enabled, without addresses, or with a shared address is rebuilt from the
// base MACs: the even function's slots from path 0's, the odd function's from path 1's.
TEST_F(TenGigPartitionTest, AnInvalidBlockReadsAsTheDefault) {
  Block none = ValidBlock();
  for (std::uint32_t i = 0; i < 8; ++i) none.Word(Block::F(i), 0x00640080);  // bit 7 only
  Block unaddressed = ValidBlock();
  for (std::uint32_t i = 0; i < 8; ++i) unaddressed.Word(Block::F(i) + 8, 0);
  Block shared = ValidBlock();
  shared.Word(Block::F(5) + 8, 2);  // function 5 has function 1's address
  for (const Block& b : {none, unaddressed, shared}) {
    StartTenGig({PartAdapter(b)});
    AdapterRecord rec = Copy("vmnic20");
    const NIC_PART_CFG cfg = Read(&rec);
    for (std::uint32_t i = 0; i < 8; ++i) {
      const NIC_PART_FUNC_CFG& f = cfg.func_cfg[i];
      EXPECT_EQ(f.flags & 0xF, 3) << i;
      EXPECT_EQ(f.min_bw, 0);
      EXPECT_EQ(f.max_bw, 100);
      EXPECT_EQ(f.pf_allocation, 16u);
      const tzra::Mac base = NvramMac(static_cast<int>(i & 1), 0);
      EXPECT_EQ(f.net_mac_addr, Mac(base, (i >> 1) * 4)) << i;
      EXPECT_EQ(f.iscsi_mac_addr, Mac(base, (i >> 1) * 4 + 1)) << i;
      EXPECT_EQ(f.fcoe_mac_addr, f.iscsi_mac_addr) << i;
    }
    EXPECT_EQ(Nvram("tzb2"), PartAdapter(b).nvram) << "the getter writes nothing";
  }
}

TEST_F(TenGigPartitionTest, VirtualFunctionsOfABlockWithoutAny) {
  struct Case {
    TenGigDescription described;
    const char* interface;
    std::vector<std::uint32_t> vfs;
  } cases[] = {
      {PartAdapter(ValidBlock(0)), "vmnic20", {16, 16, 16, 16, 16, 16, 16, 16}},
      // The Hoxa chip reserves them for functions 0, 1, 4 and 5.
      {PartAdapter(ValidBlock(0, 4), 4, FourPort()), "vmnic40", {16, 16, 0, 0, 16, 16, 0, 0}},
  };
  for (Case& c : cases) {
    StartTenGig({c.described});
    AdapterRecord rec = Copy(c.interface);
    const NIC_PART_CFG cfg = Read(&rec);
    std::vector<std::uint32_t> vfs;
    for (const NIC_PART_FUNC_CFG& f : cfg.func_cfg) vfs.push_back(f.pf_allocation);
    EXPECT_EQ(vfs, c.vfs) << c.interface;
  }
}

// A set of what was read writes it back and answers 0; a change of personality answers 201.
TEST_F(TenGigPartitionTest, SetThenGet) {
  StartTenGig({PartAdapter(ValidBlock())});
  AdapterRecord rec = Copy("vmnic20");
  NIC_PART_CFG cfg = Read(&rec);
  EXPECT_EQ(cfg.flags, 0u);
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_TRUE(tzra::BrokenCrcs(Nvram("tzb2")).empty());
  // iSCSI on function 2, FCoE on function 3 (the second function of each port).
  cfg.func_cfg[2].flags = 4;
  cfg.func_cfg[3].flags = 8;
  cfg.func_cfg[3].pf_allocation = 0;
  cfg.func_cfg[2].pf_allocation = 0;
  cfg.func_cfg[3].fcoe_wwn_port_name = 0x1122334455667788ULL;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const NIC_PART_CFG back = Read(&rec);
  EXPECT_EQ(back.func_cfg[2].flags & 0xF, 5);
  EXPECT_EQ(back.func_cfg[3].flags & 0xF, 9);
  EXPECT_EQ(back.func_cfg[3].fcoe_wwn_port_name, 0x1122334455667788ULL);
  EXPECT_EQ(back.func_cfg[2].pf_allocation, 0u);
  // A function without a personality beyond the first of its port is disabled.
  cfg.func_cfg[6].flags = 0;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(Read(&rec).func_cfg[6].flags & 0xF, 0);
  cfg.func_cfg[0].flags = 0;
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  EXPECT_EQ(Read(&rec).func_cfg[0].flags & 0xF, 1) << "the first function of a port stays enabled";
}

// A set writes each changed block whole with its right check word, the partition block first:
// one whose n-th write fails keeps what it wrote before (the blocks read back, none damaged), and
// one that fails at its first write changes nothing. (A process cut short between the writes
// leaves a device change record, which the next command undoes: device_change_test.cpp.)
TEST_F(TenGigPartitionTest, ASetWhoseWriteFailsKeepsTheBlocksItWroteWhole) {
  const TenGigDescription adapter = PartAdapter(ValidBlock());
  StartTenGig({adapter});
  AdapterRecord rec = Copy("vmnic20");
  const NIC_PART_CFG before = Read(&rec);
  NIC_PART_CFG change = before;
  change.flags = 1;  // NPAR 1.0: the mode of both paths' feature blocks
  change.func_cfg[2].flags = 4;
  change.func_cfg[2].pf_allocation = 0;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &change), VYKMAPI_REBOOT_REQUIRED);
  const NIC_PART_CFG after = Read(&rec);
  EXPECT_EQ(after.flags & 1, 1u);
  const std::size_t writes = Requests("ethtool.SEEPROM").size();
  ASSERT_EQ(writes, 5u) << "the partition block and the four blocks, no check word apart";
  const std::vector<std::uint8_t> changed = Nvram("tzb2");
  NIC_PART_CFG same = change;
  SetTzraNicPartCfg(&rec, &same);
  EXPECT_EQ(Requests("ethtool.SEEPROM").size(), writes) << "a set that changes no byte writes nothing";
  EXPECT_EQ(Nvram("tzb2"), changed);
  for (std::size_t n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    StartTenGig({adapter}, R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO", "nth": )" +
                               std::to_string(n) + "}");
    rec = Copy("vmnic20");
    NIC_PART_CFG again = change;
    EXPECT_NE(SetTzraNicPartCfg(&rec, &again), VYKMAPI_REBOOT_REQUIRED);
    NIC_PART_CFG back{};
    back.version = 5;
    EXPECT_EQ(GetTzraNicPartCfg(&rec, &back), VYKMAPI_OK) << "every block reads back";
    if (n == 1) {
      EXPECT_EQ(std::memcmp(&back, &before, sizeof back), 0) << "nothing was written";
    } else {
      EXPECT_EQ(back.func_cfg[2].flags, after.func_cfg[2].flags) << "the partition block was written first";
    }
  }
}

// A set that changes the partitions and leaves the mode, SR-IOV and storage bits writes the
// partition block alone, in one write: stopped there it reads back as it was, never as damaged.
TEST_F(TenGigPartitionTest, ASetOfThePartitionsAloneIsOneWrite) {
  const TenGigDescription adapter = PartAdapter(ValidBlock());
  StartTenGig({adapter});
  AdapterRecord rec = Copy("vmnic20");
  NIC_PART_CFG settle = Read(&rec);
  // The record as read: no reboot, though the image's unset mode words are written.
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &settle), VYKMAPI_OK);
  ASSERT_GT(Requests("ethtool.SEEPROM").size(), 1u);
  const NIC_PART_CFG before = Read(&rec);
  const std::size_t settled = Requests("ethtool.SEEPROM").size();
  NIC_PART_CFG change = before;
  change.func_cfg[0].max_bw = 90;
  change.func_cfg[2].flags = 0;
  change.port_cfg[1].flow_control = 3;
  const std::vector<std::uint8_t> old_nvram = Nvram("tzb2");
  const std::uint32_t status = SetTzraNicPartCfg(&rec, &change);
  ASSERT_TRUE(status == VYKMAPI_OK || status == VYKMAPI_REBOOT_REQUIRED) << status;
  ASSERT_EQ(Requests("ethtool.SEEPROM").size(), settled + 1) << "the partition block and its CRC";
  const std::vector<std::uint8_t> new_nvram = Nvram("tzb2");
  const NIC_PART_CFG after = Read(&rec);
  EXPECT_EQ(after.func_cfg[0].max_bw, 90);
  EXPECT_EQ(after.port_cfg[1].flow_control, 3);

  StartTenGig({adapter}, R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO", "nth": )" +
                             std::to_string(settled + 1) + "}");
  rec = Copy("vmnic20");
  NIC_PART_CFG first = before;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &first), VYKMAPI_OK);
  const std::vector<std::uint8_t> settled_nvram = Nvram("tzb2");
  NIC_PART_CFG again = change;
  const std::uint32_t failed = SetTzraNicPartCfg(&rec, &again);
  EXPECT_TRUE(failed != VYKMAPI_OK && failed != VYKMAPI_REBOOT_REQUIRED) << failed;
  EXPECT_EQ(Nvram("tzb2"), settled_nvram);
  NIC_PART_CFG back{};
  back.version = 5;
  ASSERT_EQ(GetTzraNicPartCfg(&rec, &back), VYKMAPI_OK);
  EXPECT_EQ(std::memcmp(&back, &before, sizeof back), 0);
  EXPECT_NE(new_nvram, old_nvram);
}

// Settings refused with what the log says of them.
struct Refusal {
  const char* what;
  void (*change)(NIC_PART_CFG*);
  const char* logged;
};
// Those that the per-port checks refuse, after every function's settings were taken.
constexpr Refusal kPortRefusals[] = {
      {"two FCoE",
       [](NIC_PART_CFG* c) {
         for (int i : {2, 4}) c->func_cfg[i].flags = 8;
       },
       "port0 hasmore than 1 FCoE configured (2)"},
      {"three storage",
       [](NIC_PART_CFG* c) {
         for (int i : {2, 4, 6}) c->func_cfg[i].flags = 4;
       },
       "port0 hasmore than 2 iSCSI+FCoE configured (3)"},
      {"sum 90",
       [](NIC_PART_CFG* c) {
         c->func_cfg[1].min_bw = 40;
         c->func_cfg[3].min_bw = 50;
       },
       "port0 relative bandwidth is not 100 (90)"},
};

TEST_F(TenGigPartitionTest, RefusedSettingsWriteNothing) {
  std::vector<Refusal> cases = {
      {"12 VFs", [](NIC_PART_CFG* c) { c->func_cfg[0].pf_allocation = 12; }, "in func(0) is (12) and not modulo 8"},
      {"72 VFs", [](NIC_PART_CFG* c) { c->func_cfg[1].pf_allocation = 72; }, "in func(1) is (72) and > 64"},
      {"VFs on FCoE",
       [](NIC_PART_CFG* c) {
         c->func_cfg[2].flags = 8;
         c->func_cfg[2].pf_allocation = 8;
       },
       "in func(2) (with storage) is (8) and not 0"},
      {"path above 64",
       [](NIC_PART_CFG* c) {
         c->func_cfg[0].pf_allocation = 40;
         c->func_cfg[2].pf_allocation = 40;
       },
       "'pf_allocation' on path (0) > 64"},
      {"both storage", [](NIC_PART_CFG* c) { c->func_cfg[2].flags = 0xC; }, "both FCOE and iSCSI are enumerated 2"},
      {"max 101", [](NIC_PART_CFG* c) { c->func_cfg[5].max_bw = 101; }, "max_bw exceed 100, 101"},
      {"flow code 5", [](NIC_PART_CFG* c) { c->port_cfg[1].flow_control = 5; }, "unknown flow control 5"},
      {"NPAR 1.5 on another board",
       [](NIC_PART_CFG* c) {
         c->flags = 2;
         c->func_cfg[4].flags = 4;
       },
       "NPAR1.5 is not supported On this chip"},
  };
  cases.insert(cases.end(), std::begin(kPortRefusals), std::end(kPortRefusals));
  for (const Refusal& c : cases) {
    StartTenGig({PartAdapter(ValidBlock(0))});
    AdapterRecord rec = Copy("vmnic20");
    NIC_PART_CFG cfg = Read(&rec);
    for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
    c.change(&cfg);
    sim::Journal().Clear();
    const std::uint32_t status = SetTzraNicPartCfg(&rec, &cfg);
    EXPECT_TRUE(status == VYKMAPI_INVALID_PARAMETER || status == VYKMAPI_NOT_SUPPORTED_NIC) << c.what << " " << status;
    EXPECT_TRUE(Requests("ethtool.SEEPROM").empty()) << c.what;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what;
  }
}

TEST_F(TenGigPartitionTest, PathLimitOfVirtualFunctions) {
  StartTenGig({PartAdapter(ValidBlock(0))});
  AdapterRecord rec = Copy("vmnic20");
  NIC_PART_CFG cfg = Read(&rec);
  for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
  cfg.func_cfg[0].pf_allocation = 32;
  cfg.func_cfg[2].pf_allocation = 32;
  cfg.func_cfg[1].pf_allocation = 0x5500 | 64;  // the bits above 0-7 are the block's
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const NIC_PART_CFG back = Read(&rec);
  EXPECT_EQ(back.func_cfg[0].pf_allocation, 32u);
  EXPECT_EQ(back.func_cfg[1].pf_allocation, 64u);
}

// NPAR 1.5 only on its boards, storage only on functions 4 to 7 of a four-port adapter.
TEST_F(TenGigPartitionTest, ModesByBoard) {
  StartTenGig({PartAdapter(ValidBlock(0, 4), 4, FourPort())});
  AdapterRecord rec = Copy("vmnic40");
  rec.vendor_id = product::kPelorinVendorId;
  rec.subsys_vendor_id = product::kTovoSubsystemVendorId;
  rec.subsys_id = 0x1501;
  NIC_PART_CFG cfg = Read(&rec);
  for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
  cfg.flags = 1;
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC) << "NPAR 1.0 on an NPAR 1.5 board";
  cfg.flags = 4;
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_NOT_SUPPORTED_NIC) << "Tkmo outside its boards";
  cfg.flags = 2;
  cfg.func_cfg[2].flags = 4;
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_INVALID_PARAMETER);
  EXPECT_NE(Log().find("Only Function 4,5,6 and 7 Can be configured"), std::string::npos);
  cfg.func_cfg[2].flags = 3;
  cfg.func_cfg[5].flags = 4;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const std::vector<std::uint8_t> nvram = Nvram("hx4");
  EXPECT_EQ(NvramWord(nvram, 0x450) & 0x700, 0x700u);
  EXPECT_EQ(NvramWord(nvram, 0xB38) & 0x700, 0x700u);
  EXPECT_EQ(NvramWord(nvram, 0x11C) & 0xF00, 0u);
  EXPECT_TRUE(tzra::BrokenCrcs(nvram).empty());
  NIC_PART_CFG back{};
  back.version = 5;
  ASSERT_EQ(GetTzraNicPartCfg(&rec, &back), VYKMAPI_OK);
  EXPECT_EQ(back.flags, 2u);
  EXPECT_EQ(back.func_cfg[5].flags & 0xF, 5);
}

// The setter counts the ports of the record as its own identification leaves them: a record not
// yet identified (no port count) of a four-port adapter is refused storage on function 2 as a
// four-port one, with nothing written.
TEST_F(TenGigPartitionTest, PortsCountedOnceIdentified) {
  StartTenGig({PartAdapter(ValidBlock(0, 4), 4, FourPort())});
  AdapterRecord rec = Copy("vmnic40");
  rec.vendor_id = product::kPelorinVendorId;
  rec.subsys_vendor_id = product::kTovoSubsystemVendorId;
  rec.subsys_id = 0x1501;
  NIC_PART_CFG cfg = Read(&rec);
  for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
  cfg.flags = 2;
  cfg.func_cfg[2].flags = 4;
  const std::vector<std::uint8_t> before = Nvram("hx4");
  rec.uMaxPhyPorts = 0;
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(rec.uMaxPhyPorts, 4u);
  EXPECT_NE(Log().find("Only Function 4,5,6 and 7 Can be configured"), std::string::npos);
  EXPECT_EQ(Nvram("hx4"), before);
}

// Flow control 0 (automatic) is refused on an SFP port and written on a copper one; a stored 0
// reads as 3 on an SFP port.
TEST_F(TenGigPartitionTest, FlowControlOnSfpAndCopper) {
  TenGigDescription s = PartAdapter(ValidBlock(0));
  s.extra = R"("paths": [{"words": {"0x190": "0x2000000"}}, {}],)";  // path 0's port is SFP
  StartTenGig({s});
  AdapterRecord sfp = Copy("vmnic20");
  NIC_PART_CFG cfg = Read(&sfp);
  EXPECT_EQ(cfg.port_cfg[0].flow_control, 3);
  AdapterRecord copper = Copy("vmnic21");
  EXPECT_EQ(Read(&copper).port_cfg[0].flow_control, 0);
  cfg.port_cfg[0].flow_control = 0;
  cfg.port_cfg[1].flow_control = 2;
  EXPECT_EQ(SetTzraNicPartCfg(&sfp, &cfg), VYKMAPI_INVALID_PARAMETER);
  EXPECT_NE(Log().find("NOT setting MACP_PORT_CFG_FLOW_CTRL_AUTO"), std::string::npos);
  cfg.port_cfg[0].flow_control = 4;
  cfg.port_cfg[1].flow_control = 0;
  ASSERT_EQ(SetTzraNicPartCfg(&sfp, &cfg), VYKMAPI_REBOOT_REQUIRED);
  const NIC_PART_CFG back = Read(&copper);
  EXPECT_EQ(back.port_cfg[0].flow_control, 4);
  EXPECT_EQ(back.port_cfg[1].flow_control, 0);
}

// While switch-independent partitions run, a maximum-bandwidth change is written, applied to
// the function at once and answers 0.
TEST_F(TenGigPartitionTest, MaximumBandwidthAtRunTime) {
  TenGigDescription s = PartAdapter(ValidBlock(0), 4, Native());
  s.extra = R"("paths": [{"words": {"0x354": "0x300"}}, {"words": {"0x354": "0x300"}}],)";
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic60");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);  // the multi-function mode, as the object model refreshes it
  ASSERT_EQ(rec.mf_mode, 2u);
  NIC_PART_CFG cfg = Read(&rec);
  cfg.flags = 1;
  // Not all 0: a block without any reads back as 16 each.
  for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
  cfg.func_cfg[0].pf_allocation = 8;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_REBOOT_REQUIRED);  // the VFs changed
  cfg.func_cfg[2].max_bw = 40;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_EQ(Read(&rec).func_cfg[2].max_bw, 40);
  AdapterRecord fn2 = Copy("vmnic62");
  std::uint32_t bw = 0;
  std::uint32_t line = 0;
  ASSERT_EQ(GetPelrDynamicBW(&fn2, &bw, &line), VYKMAPI_OK);
  EXPECT_EQ(bw, line * 40 / 100);
  EXPECT_NE(Log().find("SetTzraNicPartCfg: New bw"), std::string::npos);
}

// A set that changes bandwidths but fails a per-port check changes nothing while the partitions
// run: every function keeps its live bandwidth, as the NVRAM keeps its blocks.
TEST_F(TenGigPartitionTest, APortRefusalLeavesTheLiveBandwidths) {
  TenGigDescription s = PartAdapter(ValidBlock(0), 4, Native());
  s.extra = R"("paths": [{"words": {"0x354": "0x300"}}, {"words": {"0x354": "0x300"}}],)";
  // The live bandwidth of each function, as its driver answers it.
  auto live = [] {
    std::vector<std::uint32_t> bandwidths;
    for (const char* name : {"vmnic60", "vmnic61", "vmnic62", "vmnic63"}) {
      AdapterRecord fn = Copy(name);
      std::uint32_t bw = 0;
      std::uint32_t line = 0;
      EXPECT_EQ(GetPelrDynamicBW(&fn, &bw, &line), VYKMAPI_OK) << name;
      bandwidths.push_back(bw);
    }
    return bandwidths;
  };
  for (const Refusal& c : kPortRefusals) {
    SCOPED_TRACE(c.what);
    StartTenGig({s});
    AdapterRecord rec = Copy("vmnic60");
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
    ASSERT_EQ(rec.mf_mode, 2u);
    NIC_PART_CFG cfg = Read(&rec);
    cfg.flags = 1;
    for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
    const std::vector<std::uint32_t> before = live();
    const std::vector<std::uint8_t> nvram = Nvram("tzn");
    cfg.func_cfg[1].max_bw = 30;
    cfg.func_cfg[2].max_bw = 40;
    c.change(&cfg);
    EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_INVALID_PARAMETER);
    EXPECT_NE(Log().find(c.logged), std::string::npos);
    EXPECT_EQ(live(), before);
    EXPECT_EQ(Nvram("tzn"), nvram);
  }
}

// Mended: a caller without the SR-IOV field keeps the stored bit; corrupt blocks are refused
// before anything is written.
TEST_F(TenGigPartitionTest, OlderRecordsKeepSriovAndCorruptBlocksAreRefused) {
  tzra::Builder b = TenGigImage();
  b.Image(kNicPartType, kBlockAt, ValidBlock().bytes);
  b.Word(0x114, 1u << 30).Word(0x7FC, 1u << 30);
  TenGigDescription s = TwoPort();
  s.functions = 4;
  s.nvram = b.Build();
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic20");
  NIC_PART_CFG cfg = Read(&rec, 3);
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_OK);
  EXPECT_NE(NvramWord(Nvram("tzb2"), 0x114) & (1u << 30), 0u);
  EXPECT_NE(NvramWord(Nvram("tzb2"), 0x7FC) & (1u << 30), 0u);
  NIC_PART_CFG v5 = Read(&rec, 5);
  EXPECT_EQ(v5.sriov_enabled, 1u);
  v5.sriov_enabled = 0;
  ASSERT_EQ(SetTzraNicPartCfg(&rec, &v5), VYKMAPI_OK);
  EXPECT_EQ(NvramWord(Nvram("tzb2"), 0x7FC) & (1u << 30), 0u);

  std::vector<std::uint8_t> broken = s.nvram;
  broken[0xB40] ^= 1;  // path 1's feature block
  s.nvram = broken;
  StartTenGig({s});
  rec = Copy("vmnic20");
  EXPECT_EQ(SetTzraNicPartCfg(&rec, &cfg), VYKMAPI_EEPROM_CORRUPTED);
  EXPECT_EQ(Nvram("tzb2"), broken);
}

TEST_F(TenGigPartitionTest, AddressAssignment) {
  TenGigDescription s = PartAdapter(ValidBlock());
  StartTenGig({s});
  AdapterRecord rec = Copy("vmnic20");
  EXPECT_EQ(ConfigNicPartMAC(&rec), VYKMAPI_NOT_SUPPORTED_NIC) << "not one of its boards";
  rec.vendor_id = product::kPelorinVendorId;
  rec.subsys_vendor_id = product::kTovoSubsystemVendorId;
  rec.subsys_id = 0x1511;  // an address board, not NPAR 1.5
  ASSERT_EQ(ConfigNicPartMAC(&rec), VYKMAPI_REBOOT_REQUIRED);
  const NIC_PART_CFG cfg = Read(&rec);
  // Both the even and the odd slots from path 1's port pair (the backup pair is unset).
  const tzra::Mac base = NvramMac(1, 0);
  for (std::uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(cfg.func_cfg[i].net_mac_addr, Mac(base, 2 * i)) << i;
    EXPECT_EQ(cfg.func_cfg[i].iscsi_mac_addr, Mac(base, 2 * i + 1)) << i;
    EXPECT_EQ(cfg.func_cfg[i].fcoe_mac_addr, Mac(base, 2 * i + 1)) << i;
  }
  EXPECT_EQ(ConfigNicPartMAC(&rec), VYKMAPI_OK) << "nothing left to change";
  // Tkmo mode: nothing written.
  rec.mf_mode = 4;
  sim::Journal().Clear();
  EXPECT_EQ(ConfigNicPartMAC(&rec), VYKMAPI_OK);
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
}

}  // namespace
}  // namespace skelder::testing
