// The 10G function's addresses and partitioning: the multi-function mode for every mode word,
// the virtual NICs per port, the link speed, the storage addresses, the permanent MAC from the
// driver, the multi-function entry or the NVRAM, and the current family's MAC and PCIe words.

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ten_gig_fixture.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/current/family_info.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

class TenGigMacTest : public TenGigChipTest {
 protected:
  // A function entry of path 0's table: config, mac_upper, mac_lower, outer VLAN tag.
  void Entry(std::uint32_t table, std::uint32_t fn, std::uint32_t config, std::uint32_t upper, std::uint32_t lower,
             std::uint32_t ovlan) {
    const std::uint32_t at = FunctionEntry(table, fn);
    const std::uint32_t words[4] = {config, upper, lower, ovlan};
    for (std::uint32_t i = 0; i < 4; ++i) Poke("vmnic20", at + 4 * i, words[i]);
  }
};

std::string Bytes8(const std::uint8_t* b) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  return text;
}

constexpr std::uint32_t kRegion2 = 0x180000;
constexpr std::uint32_t kNivTable = 0x190000;  // the table the second region names

TEST_F(TenGigMacTest, MultiFunctionModeForEveryModeWord) {
  TenGigDescription two = TwoPort();
  // The second region of path 0 names its own table and is long enough for the NIV field.
  two.extra = R"("paths": [{"region2": "0x180000", "region2_words": )" + Words({{16, kNivTable}}) + "}],";
  StartTenGig({two});
  struct Case {
    std::uint32_t mode;
    bool niv;  // the second region is there
    std::uint32_t upper, ovlan;
    std::uint32_t mf, oem;
  } cases[] = {
      {0x000, false, 0x0010, 0x0000FFFF, 0, 0},  // switch dependent without an outer VLAN: illegal
      {0x000, false, 0x0010, 0x00000005, 1, 7},
      {0x200, false, 0x0010, 0x00000005, 1, 7},
      {0x100, false, 0x0010, 0x00000005, 0, 0},  // single function
      {0x300, false, 0x0000FFFF, 0x5, 0, 0},     // switch independent without a MAC: illegal
      {0x300, false, 0x0010, 0x5, 2, 0},
      {0x400, false, 0x0010, 0x5, 0, 0},  // NIV needs the second region's support field
      {0x400, true, 0x0010, 0x5, 3, 0},
      {0x400, true, 0xFFFF, 0x5, 0, 0},
      {0x500, false, 0x0010, 0x5, 1, 6},
      {0x600, false, 0x0010, 0x5, 4, 0},
      {0x700, true, 0x0010, 0x5, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.niv ? " with the second region" : ""));
    Poke("vmnic20", 0xA460, c.niv ? kRegion2 : 0);
    PokeShmem("vmnic20", 0, kSharedFeature, c.mode | 0x12);  // other bits do not count
    const std::uint32_t table = c.niv ? kNivTable : Shmem(0) + kMfTableOffset;
    Entry(table, 0, 0, c.upper, 0x20304050, c.ovlan);
    AdapterRecord rec = Copy("vmnic20");
    rec.mf_mode = 9;
    rec.oem_mode = 9;
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.mf_mode, c.mf);
    EXPECT_EQ(rec.oem_mode, c.oem);
  }
}

TEST_F(TenGigMacTest, VirtualNicsPerPortAreTheVisibleEntriesOfThePort) {
  StartTenGig({TwoPort()});
  const std::uint32_t table = Shmem(0) + kMfTableOffset;
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  struct Case {
    const char* what;
    std::uint32_t mode;
    std::array<std::uint32_t, 4> config;  // entries 0, 2, 4, 6
    std::array<std::uint32_t, 4> ovlan;
    std::uint32_t vnics;
  } cases[] = {
      {"entries 0 and 2 visible", 0x300, {0, 0, 1, 1}, {0, 0, 0, 0}, 2},
      {"all four", 0x300, {0, 0, 0, 0}, {0, 0, 0, 0}, 4},
      {"an outer VLAN with bits 12-15 hides one", 0x300, {0, 0, 0, 0}, {0, 0, 0x1000, 0x2000}, 2},
      {"NIV counts tags below 0x10000000", 0x400, {0, 0, 0, 0}, {0x0FFFFFFF, 0, 0x10000000, 0}, 4},
  };
  TenGigDescription niv = TwoPort();
  for (const Case& c : cases) {
    if (c.mode == 0x400) {
      niv.extra = R"("paths": [{"region2": "0x180000", "region2_words": )" + Words({{16, kNivTable}}) + "}],";
      StartTenGig({niv});
      PokeShmem("vmnic20", 0, kSharedFeature, c.mode);
    }
    const std::uint32_t t = c.mode == 0x400 ? kNivTable : table;
    for (std::uint32_t k = 0; k < 4; ++k) Entry(t, 2 * k, c.config[k], 0x0010, 0x01020304, c.ovlan[k]);
    AdapterRecord rec = Copy("vmnic20");
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK) << c.what;
    EXPECT_EQ(rec.highest_vnic_in_port, c.vnics) << c.what;
  }
  // Single-function mode counts one, and a Jva chip never runs the detection.
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic20");
  rec.highest_vnic_in_port = 5;
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.highest_vnic_in_port, 1u);
  TenGigDescription jva = TwoPort();
  jva.device = "0x164e";
  StartTenGig({jva});
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  rec = Copy("vmnic20");
  rec.highest_vnic_in_port = 5;
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.mf_mode, 0u);
  EXPECT_EQ(rec.highest_vnic_in_port, 5u) << "left as it was";
}

TEST_F(TenGigMacTest, LinkSpeedFromThePortMailbox) {
  StartTenGig({FourPort()});
  struct Case {
    std::uint32_t status, mbps;
  } cases[] = {{0x15, 10000}, {0x14, 0}, {0x03, 10}, {0x05, 10}, {0x0B, 100}, {0x0D, 1000},
               {0x13, 2500}, {0x17, 20000}, {0x19, 0}, {0x1F, 0}};
  for (const Case& c : cases) {
    // Function 2 reads the mailbox of its path's second port block.
    PokeShmem("vmnic42", 0, kMailbox + 16, c.status);
    AdapterRecord rec = Copy("vmnic42");
    rec.phy_link_speed_mbps = 7;
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.phy_link_speed_mbps, c.mbps) << std::hex << c.status;
  }
  // Without a described word the mailbox reports the port's link (up, 10 Gb/s).
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic21");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.phy_link_speed_mbps, 10000u);
}

TEST_F(TenGigMacTest, StorageAddressesFromTheDeviceInformationOrTheMultiFunctionEntries) {
  TenGigDescription four = FourPort();
  // Port block 1 of path 1 (function 3): iSCSI, FCoE MAC, port and node names.
  four.extra += R"("paths": [{}, {"words": )" +
                Words({{0x4C + 400, 0x0000A1A2}, {0x50 + 400, 0xA3A4A5A6}, {0xB0 + 400, 0x0000B1B2},
                       {0xB4 + 400, 0xB3B4B5B6}, {0xB8 + 400, 0x20000010}, {0xBC + 400, 0x18C0FFEE},
                       {0xC0 + 400, 0x10000010}, {0xC4 + 400, 0x18C0FFEF}}) +
                "}],";
  StartTenGig({four});
  AdapterRecord rec = Copy("vmnic43");
  // Alone, and within a scan, whose later calls take the block's words from the kept run.
  for (const bool scan : {false, true}) {
    std::optional<VykmapiHostScan> held;
    if (scan) held.emplace();
    for (int call = 0; call < (scan ? 3 : 1); ++call) {
      SCOPED_TRACE(call);
      std::memset(rec.fcoe_wwn_node_name, 0, sizeof rec.fcoe_wwn_node_name);
      ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
      EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), "0000a1a2a3a4a5a6");
      EXPECT_EQ(Bytes8(rec.fcoe_mac_addr), "0000b1b2b3b4b5b6");
      EXPECT_EQ(Bytes8(rec.fcoe_wwn_port_name), "2000001018c0ffee");
      EXPECT_EQ(Bytes8(rec.fcoe_wwn_node_name), "1000001018c0ffef");
    }
  }
  sim::Journal().Clear();
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  // Of the device information block only the eight words the function's port block gives the
  // addresses are read, as the fields ask for them, besides the shared feature word inside it.
  std::size_t block_reads = 0;
  for (const sim::NodeEntry& e : Requests("private.3")) {
    block_reads += e.offset >= Shmem(1) + 8 && e.offset < Shmem(1) + 8 + 1080 ? 1 : 0;
  }
  EXPECT_EQ(block_reads, 8u + 1);

  // Switch independent on Jvb: the extended entry's pairs; Tkmo takes the iSCSI MAC from the
  // function entry.
  StartTenGig({TwoPort()});
  const std::uint32_t table = Shmem(0) + kMfTableOffset;
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  Entry(table, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
  const std::uint32_t ext[10] = {0, 0xD1D2, 0xD3D4D5D6, 0xE1E2, 0xE3E4E5E6, 0x20000000, 0x1, 0x10000000, 0x2, 0};
  for (std::uint32_t i = 0; i < 10; ++i) Poke("vmnic20", ExtendedEntry(table, 0) + 4 * i, ext[i]);
  rec = Copy("vmnic20");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), "0000d1d2d3d4d5d6");
  EXPECT_EQ(Bytes8(rec.fcoe_mac_addr), "0000e1e2e3e4e5e6");
  EXPECT_EQ(Bytes8(rec.fcoe_wwn_port_name), "2000000000000001");
  EXPECT_EQ(Bytes8(rec.fcoe_wwn_node_name), "1000000000000002");
  PokeShmem("vmnic20", 0, kSharedFeature, 0x600);
  rec = Copy("vmnic20");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), "0000c1c2c3c4c5c6");
  EXPECT_EQ(Bytes8(rec.fcoe_mac_addr), "0000e1e2e3e4e5e6");
}

// One call reads the shared-memory base once, for every block it reads, and of the port's
// mailbox only the link status word, in single-function and in multi-function mode.
TEST_F(TenGigMacTest, TheBaseAndTheLinkWordAreReadOncePerCall) {
  for (const std::uint32_t mode : {0x100u, 0x300u}) {
    SCOPED_TRACE(mode);
    StartTenGig({TwoPort()});
    PokeShmem("vmnic20", 0, kSharedFeature, mode);
    Entry(Shmem(0) + kMfTableOffset, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
    AdapterRecord rec = Copy("vmnic20");
    sim::Journal().Clear();
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.mf_mode, mode == 0x300 ? 2u : 0u);
    std::vector<std::uint64_t> base, mailbox;
    for (const sim::NodeEntry& e : Requests("private.3")) {
      if (e.offset == 0xA2B4) base.push_back(e.offset);
      if (e.offset >= Shmem(0) + kMailbox && e.offset < Shmem(0) + kMailbox + 2 * 16) mailbox.push_back(e.offset);
    }
    EXPECT_EQ(base.size(), 1u);
    EXPECT_EQ(mailbox, std::vector<std::uint64_t>{Shmem(0) + kMailbox}) << "port 0's first word";
  }
}

// Within a scan the later calls take the second region, the function, extended and virtual-NIC
// entries from the kept runs, whole, and make of them what the device's words made: the NIV
// support field needs more than 116 bytes of the second region.
TEST_F(TenGigMacTest, KeptRunsAnswerTheLaterCallsOfAScanAsTheDeviceDid) {
  struct Case {
    const char* what;
    std::uint32_t mode;
    std::uint32_t region2_size;  // 0: no second region
    std::uint32_t mf, vnics;
  } cases[] = {
      {"switch independent", 0x300, 0, 2, 3},
      {"NIV with the support field", 0x400, 120, 3, 3},
      {"NIV with a second region one word short of it", 0x400, 116, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TenGigDescription two = TwoPort();
    if (c.region2_size != 0) {
      two.extra = R"("paths": [{"region2": "0x180000", "region2_words": )" +
                  Words({{0, c.region2_size}, {16, kNivTable}}) + "}],";
    }
    StartTenGig({two});
    PokeShmem("vmnic20", 0, kSharedFeature, c.mode);
    const std::uint32_t table = c.region2_size != 0 ? kNivTable : Shmem(0) + kMfTableOffset;
    for (std::uint32_t k = 0; k < 4; ++k) Entry(table, 2 * k, k == 3 ? 1 : 0, 0x0000C1C2 + k, 0xC3C4C5C6, 0x5);
    for (std::uint32_t i = 0; i < 10; ++i) Poke("vmnic20", ExtendedEntry(table, 0) + 4 * i, 0xD0D1D2D3 + i);
    AdapterRecord alone = Copy("vmnic20");
    ASSERT_EQ(GetTzraPermMacAddr(&alone), VYKMAPI_OK);
    EXPECT_EQ(alone.mf_mode, c.mf);
    EXPECT_EQ(alone.highest_vnic_in_port, c.vnics);
    VykmapiHostScan scan;
    for (int call = 0; call < 3; ++call) {
      SCOPED_TRACE(call);
      sim::Journal().Clear();
      AdapterRecord rec = Copy("vmnic20");
      ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
      EXPECT_EQ(rec.mf_mode, alone.mf_mode);
      EXPECT_EQ(rec.oem_mode, alone.oem_mode);
      EXPECT_EQ(rec.highest_vnic_in_port, alone.highest_vnic_in_port);
      EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), Bytes8(alone.iscsi_mac_addr));
      EXPECT_EQ(Bytes8(rec.fcoe_mac_addr), Bytes8(alone.fcoe_mac_addr));
      EXPECT_EQ(Bytes8(rec.fcoe_wwn_port_name), Bytes8(alone.fcoe_wwn_port_name));
      EXPECT_STREQ(rec.info.permanent_mac_addr, alone.info.permanent_mac_addr);
      if (call == 0) continue;
      for (const sim::NodeEntry& e : Requests("private.3")) {
        const bool region2 = e.offset >= kRegion2 && e.offset < kRegion2 + 556;
        const bool entries = e.offset >= table && e.offset < ExtendedEntry(table, 8);
        EXPECT_FALSE(region2 || entries) << std::hex << e.offset;
      }
    }
  }
}

// What a call made of the kept blocks answers the later calls of the same scan (nothing of the
// blocks is read again), and only while it holds: after a write to the device the call reads the
// blocks again and sees the new mode, a new scan reads them again, and a record whose fields were
// written since gets them again from the kept blocks; a scan taking up the last one's blocks
// answers from them.
TEST_F(TenGigMacTest, AKeptDecodingAnswersTheLaterCallsOfItsScanOnly) {
  enum class Step { kSameScan, kForget, kNewScan, kTakeUp, kFieldWritten };
  struct Case {
    const char* what;
    Step step;
    bool reads;  // the second call reads the blocks from the device
  } cases[] = {
      {"the same scan", Step::kSameScan, false},
      {"after a write of the mode word", Step::kForget, true},
      {"a new scan", Step::kNewScan, true},
      {"a scan taking up the last one's blocks", Step::kTakeUp, false},
      {"a field written since", Step::kFieldWritten, false},
  };
  for (const std::uint32_t mode : {0x100u, 0x300u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == 0x300 ? ", switch independent" : ", single function"));
      StartTenGig({TwoPort()});
      const std::uint32_t table = Shmem(0) + kMfTableOffset;
      PokeShmem("vmnic20", 0, kSharedFeature, mode);
      Entry(table, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
      for (std::uint32_t i = 0; i < 10; ++i) Poke("vmnic20", ExtendedEntry(table, 0) + 4 * i, 0xD0D1D2D3 + i);
      AdapterRecord rec = Copy("vmnic20");
      std::optional<VykmapiHostScan> scan;
      scan.emplace();
      ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
      ASSERT_EQ(rec.mf_mode, mode == 0x300 ? 2u : 0u);
      const std::string iscsi = Bytes8(rec.iscsi_mac_addr);
      const std::string wwpn = Bytes8(rec.fcoe_wwn_port_name);
      switch (c.step) {
        case Step::kSameScan: break;
        case Step::kForget: PokeShmem("vmnic20", 0, kSharedFeature, mode == 0x300 ? 0x100 : 0x300); break;
        case Step::kNewScan: scan.reset(); scan.emplace(); break;
        case Step::kTakeUp: scan.reset(); scan.emplace(VykmapiDeviceBlocks::kTakeUpTheLastScans); break;
        case Step::kFieldWritten:
          std::memset(rec.fcoe_wwn_port_name, 0, sizeof rec.fcoe_wwn_port_name);
          rec.oem_mode = 9;
          break;
      }
      sim::Journal().Clear();
      ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
      bool read_blocks = false;
      for (const sim::NodeEntry& e : Requests("private.3")) {
        read_blocks = read_blocks || e.offset == Shmem(0) + kSharedFeature ||
                      (e.offset >= Shmem(0) + 8 && e.offset < Shmem(0) + 8 + 1080) ||
                      (e.offset >= table && e.offset < ExtendedEntry(table, 8));
      }
      EXPECT_EQ(read_blocks, c.reads);
      const bool changed = c.step == Step::kForget;
      EXPECT_EQ(rec.mf_mode, (mode == 0x300) != changed ? 2u : 0u);
      EXPECT_EQ(rec.oem_mode, 0u) << "written as the blocks give it";
      if (!changed) {
        EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), iscsi);
        EXPECT_EQ(Bytes8(rec.fcoe_wwn_port_name), wwpn);
      }
      // A third call in the scan answers as the second did.
      AdapterRecord again = rec;
      ASSERT_EQ(GetTzraPermMacAddr(&again), VYKMAPI_OK);
      EXPECT_EQ(again.mf_mode, rec.mf_mode);
      EXPECT_EQ(Bytes8(again.iscsi_mac_addr), Bytes8(rec.iscsi_mac_addr));
    }
  }
}

TEST_F(TenGigMacTest, JvahKeepsItsTableAtItsOwnPlaceAndNoExtendedEntry) {
  TenGigDescription jvah = TwoPort();
  jvah.device = "0x1650";
  StartTenGig({jvah});
  const std::uint32_t table = Shmem(0) + 0x6B0 + 0x134;
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  Entry(table, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
  AdapterRecord rec = Copy("vmnic20");
  std::memset(rec.fcoe_wwn_port_name, 0x77, 8);
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.mf_mode, 2u);
  EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), "0000c1c2c3c4c5c6");
  EXPECT_EQ(Bytes8(rec.fcoe_mac_addr), "0000c1c2c3c4c5c6");
  EXPECT_EQ(Bytes8(rec.fcoe_wwn_port_name), "7777777777777777");
  for (const sim::NodeEntry& e : Requests("private.3")) {
    EXPECT_FALSE(e.offset >= ExtendedEntry(table, 0) && e.offset < ExtendedEntry(table, 0) + 40) << std::hex << e.offset;
    EXPECT_NE(e.offset, 0xA460u) << "a one-path chip has no second region";
  }
}

TEST_F(TenGigMacTest, PermanentMacFromTheDriverTheEntryOrTheNvram) {
  const std::string no_driver_address = R"({"on": "vmnic20", "request": "ethtool.GPERMADDR", "errno": "EIO"},
                                           {"on": "vmnic21", "request": "ethtool.GPERMADDR", "errno": "EIO"})";
  // The driver answers: nothing else is consulted, even in multi-function mode.
  StartTenGig({TwoPort()});
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  Entry(Shmem(0) + kMfTableOffset, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
  AdapterRecord rec = Copy("vmnic20");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(std::string(rec.info.permanent_mac_addr), MacDigits(TestMac(70, 0)));
  EXPECT_TRUE(Requests("ethtool.GEEPROM").empty());

  // Without it: the multi-function entry, else the NVRAM of the function's path.
  StartTenGig({TwoPort()}, no_driver_address);
  PokeShmem("vmnic20", 0, kSharedFeature, 0x300);
  Entry(Shmem(0) + kMfTableOffset, 0, 0, 0x0000C1C2, 0xC3C4C5C6, 0);
  rec = Copy("vmnic20");
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_STREQ(rec.info.permanent_mac_addr, "C1C2C3C4C5C6");
  EXPECT_TRUE(Requests("ethtool.GEEPROM").empty());
  for (int fn = 0; fn < 2; ++fn) {
    PokeShmem("vmnic20", 0, kSharedFeature, 0x100);
    rec = Copy(Interface(TwoPort(), fn));
    sim::Journal().Clear();
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK) << fn;
    EXPECT_EQ(std::string(rec.info.permanent_mac_addr), MacDigits(NvramMac(fn, 0))) << "path " << fn;
    std::uint64_t read = 0;
    for (const sim::NodeEntry& e : Requests("ethtool.GEEPROM")) read += e.length;
    EXPECT_EQ(read, fn == 0 ? 1104u : 3112u);
  }

  // An NVRAM without the magic.
  TenGigDescription blank = TwoPort();
  blank.nvram.assign(0x10000, 0xFF);
  StartTenGig({blank}, no_driver_address);
  rec = Copy("vmnic20");
  EXPECT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_EEPROM_CORRUPTED);
  // A failed NVRAM read.
  StartTenGig({TwoPort()}, R"({"on": "vmnic21", "request": "ethtool.GPERMADDR", "errno": "EIO"},
                              {"on": "vmnic21", "request": "ethtool.GEEPROM", "errno": "EIO"})");
  rec = Copy("vmnic21");
  EXPECT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

TEST_F(TenGigMacTest, ANativeFunctionReadsTheNvramThroughItsDriver) {
  StartTenGig({Native()});
  AdapterRecord rec = Copy("vmnic60");
  rec.info.permanent_mac_addr[0] = '\0';
  ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(std::string(rec.info.permanent_mac_addr), MacDigits(NvramMac(0, 0)));
  EXPECT_TRUE(Requests("ethtool.GEEPROM").empty()) << "no driver node";
}

// Over a host scan the two paths' functions of one native chip read their NVRAM heads (of
// different lengths) once each, however their calls alternate, and answer what they read alone.
TEST_F(TenGigMacTest, TheNvramHeadsOfBothPathsAreKeptSideBySide) {
  TenGigDescription native = Native();
  native.functions = 2;
  StartTenGig({native});
  const auto NvmReads = [] {
    std::size_t n = 0;
    for (const sim::JournalEntry& e : sim::Journal().Entries()) n += e.callback == 23 ? 1 : 0;
    return n;
  };
  std::string alone[2];
  SetDeviceSnapshotForTesting(false);
  for (int fn = 0; fn < 2; ++fn) {
    AdapterRecord rec = Copy(Interface(native, fn));
    ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK) << fn;
    alone[fn] = rec.info.permanent_mac_addr;
  }
  SetDeviceSnapshotForTesting(true);
  EXPECT_NE(alone[0], alone[1]);
  sim::Journal().Clear();
  std::size_t first_round = 0;
  {
    VykmapiHostScan scan;
    for (int call = 0; call < 3; ++call) {
      if (call == 1) first_round = NvmReads();
      for (int fn = 0; fn < 2; ++fn) {
        AdapterRecord rec = Copy(Interface(native, fn));
        rec.info.permanent_mac_addr[0] = '\0';
        ASSERT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_OK) << fn;
        EXPECT_EQ(std::string(rec.info.permanent_mac_addr), alone[fn]) << "function " << fn << ", call " << call;
      }
    }
  }
  EXPECT_GT(first_round, 0u);
  EXPECT_EQ(NvmReads(), first_round) << "each head is read in the first round only";
}

TEST_F(TenGigMacTest, SharedMemoryFailuresAndRecordsOfOtherFamilies) {
  struct Case {
    std::string address;
    std::uint32_t status;
  } cases[] = {
      {"0xa2b4", VYKMAPI_READ_REGISTER_FAILED},
      {"0x108664", VYKMAPI_READ_REGISTER_FAILED},  // the port mailbox of path 1: its link status word
      {"0x108668", VYKMAPI_OK},                    // its next word, which nothing uses, is not read
      {"0x108008", VYKMAPI_OK},                    // the device information block's first word: no field's
      {"0x1080b8", VYKMAPI_READ_REGISTER_FAILED},  // the function's port block 0: its FCoE port name
      {"0x108248", VYKMAPI_OK},                    // port block 1's, which this port does not ask for
      {"0xa720", VYKMAPI_NOT_SUPPORTED_NIC},       // the port index cannot be found
  };
  for (const Case& c : cases) {
    StartTenGig({TwoPort()}, R"({"on": "vmnic21", "request": "private.3", "address": ")" + c.address +
                                 R"(", "errno": "EIO"})");
    AdapterRecord rec = Copy("vmnic21");
    EXPECT_EQ(GetTzraPermMacAddr(&rec), c.status) << c.address;
  }
  AdapterRecord rec = Copy("vmnic21");
  rec.info.nic_type = kNicGigabit;
  EXPECT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_NOT_SUPPORTED_NIC);
}

// A word of the device information block that an address field asks for and that cannot be read
// fails the reader with 98 and its lines: the word's address, its offset in the block, and the
// shared memory's failure; the record's address fields keep what they held.
TEST_F(TenGigMacTest, AFailingDeviceInformationWordFailsItsReaderWithItsLines) {
  LogAt("7");
  StartTenGig({TwoPort()}, R"({"on": "vmnic21", "request": "private.3", "address": "0x1080c0", "errno": "EIO"})");
  AdapterRecord rec = Copy("vmnic21");
  std::memset(rec.iscsi_mac_addr, 0x5A, sizeof rec.iscsi_mac_addr);
  EXPECT_EQ(GetTzraPermMacAddr(&rec), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(Bytes8(rec.iscsi_mac_addr), "5a5a5a5a5a5a5a5a") << "read before the failing word, not written";
  EXPECT_TRUE(Logged("Error in reading register at 0x1080c0\n"));
  EXPECT_TRUE(Logged("uOffset = 0xb8, did not read all the data required.....\n"));
  EXPECT_TRUE(Logged("Failed to read Shared Memory information\n"));
}

TEST_F(TenGigMacTest, CurrentFamilyMacAndPcieWords) {
  Restart(NativeTenGigAndCurrentAdapters());
  AdapterRecord rec = Copy("vmnic3");
  ASSERT_EQ(GetNUXXPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(std::string(rec.info.permanent_mac_addr), MacDigits(TestMac(3, 0)));
  std::snprintf(rec.service_name, sizeof rec.service_name, "vmnic99");
  EXPECT_NE(GetNUXXPermMacAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(std::string(rec.info.permanent_mac_addr), MacDigits(TestMac(3, 0))) << "unchanged";

  struct Case {
    int width, speed;
    std::uint32_t width_code, speed_code;
  } cases[] = {{1, 1, 3, 25}, {4, 2, 5, 50}, {16, 3, 8, 80}, {32, 3, 9, 80}, {12, 4, 12, 0}};
  for (const Case& c : cases) {
    const std::string link = R"(, "pcie_link": {"width": )" + std::to_string(c.width) + R"(, "speed": )" +
                             std::to_string(c.speed) + "}";
    Restart(R"({"name": "lka", "family": "current", "pci": {"vendor": "0x1c5b", "device": "0x8070",
               "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"}, "location": {"bus": 94}, "ports": [)" +
            FunctionJson(0, "vmnic3", "reviduv", "3.50.11", link) + "]}");
    rec = Copy("vmnic3");
    ReadNUXXVbdDrvInfo(&rec);
    EXPECT_EQ(rec.pcie_link_width, c.width_code) << c.width;
    EXPECT_EQ(rec.pcie_link_speed, c.speed_code) << c.speed;
  }
}

}  // namespace
}  // namespace skelder::testing
