// Statistics and link status: each driver's counter names into the basic record (version 1
// against 2), the counts a driver reports, the 64-bit and version-3 readers with their marks,
// the extended record by family and version, the statistics file, the native copies, the link
// status and the iSCSI session counters.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "param_host.h"
#include "sim/models/node_model.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/entries/statistics_entries.h"
#include "vykmapi/entries/stats_readers.h"
#include "vykmapi/ten_gig/ten_gig_bandwidth.h"

namespace skelder::testing {
namespace {

constexpr std::uint64_t kSentinel = 0x5E5E5E5E5E5E5E5EULL;

// The value the simulated driver gives the counter of that name (function 0).
std::uint64_t V(const sim::NicNodeModel& model, const char* name) {
  for (std::size_t i = 0; i < model.stats.size(); ++i) {
    if (std::strcmp(model.stats[i], name) == 0) return 1000 * (i + 1);
  }
  ADD_FAILURE() << name << " is not a counter of " << model.model;
  return 0;
}

// Native counter k of function 0, and extended counter k.
constexpr std::uint64_t N(std::uint64_t k) { return 1000 * (k + 1); }
constexpr std::uint64_t X(std::uint64_t k) { return 500000 + 100 * k; }

template <typename Record>
Record Filled() {
  Record r;
  for (std::size_t off = 0; off < sizeof r; off += 8) SetStatsWord(&r, off, kSentinel);
  return r;
}

class StatisticsTest : public NicHostTest {
 protected:
  void StartWith(const std::string& ten_gig_fn = "", const std::string& faults = "") {
    HostKeys keys;
    keys.ten_gig_fn = ten_gig_fn;
    Start(StandardAdapters(keys) + "," + OneAdapter("foreign", "other", "0x8086", "0x1521", 8, OnePort("vmnic3", "ruvd")),
          faults);
  }
  static std::uint64_t Slot(const VYK_PLOR_STATISTICS& st, std::uint32_t n) { return StatsWord(&st, 8 * n); }
};

// Expected slots: a counter name, a sum of three, or untouched.
struct Expect {
  std::uint32_t slot;
  const char* name;  // null: untouched
};

void CheckSlots(const VYK_PLOR_STATISTICS& st, const sim::NicNodeModel& model, std::initializer_list<Expect> expects) {
  for (const Expect& e : expects) {
    EXPECT_EQ(StatsWord(&st, 8 * e.slot), e.name != nullptr ? V(model, e.name) : kSentinel)
        << model.model << " slot " << e.slot;
  }
}

TEST_F(StatisticsTest, EachDriversCountersLandInTheirSlots) {
  StartWith();
  const sim::NicNodeModel& pwf2 = sim::Pwf2Model();
  const sim::NicNodeModel& pwf2x = sim::Pwf2xModel();
  for (std::uint64_t version : {1, 2}) {
    SCOPED_TRACE(version);
    auto st = Filled<VYK_PLOR_STATISTICS>();
    st.version = version;
    ASSERT_EQ(VykmapiGetPLORNicStatistics(H("vmnic2"), &st), VYKMAPI_OK);
    EXPECT_EQ(st.Tx_Packets, V(pwf2, "tx_ucast_packets") + V(pwf2, "tx_mcast_packets") + V(pwf2, "tx_bcast_packets"));
    EXPECT_EQ(st.Rx_Packets, V(pwf2, "rx_ucast_packets") + V(pwf2, "rx_mcast_packets") + V(pwf2, "rx_bcast_packets"));
    const bool v2 = version == 2;
    CheckSlots(st, pwf2,
               {{1, "tx_bytes"},
                {2, "rx_bytes"},
                {6, "rx_crc_errors"},
                {8, "tx_multi_collisions"},
                {11, "tx_excess_collisions"},
                {13, "Rx_MAC_Errors"},
                {14, "tx_carrier_errors"},
                {15, "rx_oversize_packets"},
                {16, v2 ? "rx_fragments" : nullptr},
                {20, v2 ? "rx_xon_frames" : nullptr},
                {23, nullptr},
                {28, v2 ? "rx_64_byte_packets" : nullptr},
                {33, v2 ? "rx_1024_to_1522_byte_packets" : nullptr},
                {34, nullptr},
                {39, v2 ? "tx_xon_frames" : nullptr},
                {56, v2 ? "tx_ucast_packets" : nullptr},
                {80, nullptr},
                {81, v2 ? "rx_discards" : nullptr},
                {107, nullptr}});

    st = Filled<VYK_PLOR_STATISTICS>();
    st.version = version;
    ASSERT_EQ(VykmapiGetPLORNicStatistics(H("vmnic0"), &st), VYKMAPI_OK);
    CheckSlots(st, pwf2x,
               {{1, "tx_bytes"},
                {5, "rx_align_errors"},
                {13, nullptr},
                {15, "rx_oversize_packets"},
                {20, nullptr},
                {21, v2 ? "rx_pause_frames" : nullptr},
                {22, v2 ? "rx_mac_ctrl_frames" : nullptr},
                {28, nullptr},
                {39, nullptr},
                {40, v2 ? "tx_pause_frames" : nullptr},
                {58, v2 ? "tx_bcast_packets" : nullptr},
                {81, v2 ? "rx_discards" : nullptr}});
  }
}

TEST_F(StatisticsTest, TheOtherMakersTableThroughTheReader) {
  StartWith();
  const sim::NicNodeModel& ruvd = sim::RuvdModel();
  auto st = Filled<VYK_PLOR_STATISTICS>();
  st.version = 2;
  EXPECT_EQ(VykmapiGetPLORNicStatistics(H("vmnic3"), &st), VYKMAPI_NOT_SUPPORTED_DRV);
  ASSERT_EQ(EthtoolGetStats(Rec("vmnic3"), &st), 1);
  CheckSlots(st, ruvd,
             {{1, "tx_octets"},
              {2, "rx_octets"},
              {6, "rx_fcs_errors"},
              {8, "tx_mult_collisions"},
              {11, "tx_excessive_collisions"},
              {14, "tx_carrier_sense_errors"},
              {15, "rx_frame_too_long_errors"},
              {20, "rx_xon_pause_rcvd"},
              {23, "rx_xoff_entered"},
              {26, "rx_in_length_errors"},
              {27, "rx_out_length_errors"},
              {28, "rx_64_or_less_octet_packets"},
              {37, "rx_8192_to_9022_octet_packets"},
              {38, "tx_collisions"},
              {41, "tx_flow_control"},
              {42, "tx_collide_2times"},
              {55, "tx_collide_15times"},
              {59, "tx_discards"},
              {60, "tx_errors"},
              {61, nullptr},
              {78, "dma_writeq_full"},
              {83, "rx_threshold_hit"},
              {100, "dma_readq_full"},
              {107, "nic_tx_threshold_hit"}});
  // Version 1: the first fifteen slots and the sums only.
  st = Filled<VYK_PLOR_STATISTICS>();
  st.version = 1;
  ASSERT_EQ(EthtoolGetStats(Rec("vmnic3"), &st), 1);
  CheckSlots(st, ruvd, {{13, "Rx_MAC_Errors"}, {16, nullptr}, {60, nullptr}, {107, nullptr}});

  // A driver of no table: only the sums change.
  AdapterRecord other = *Rec("vmnic0");
  std::snprintf(other.driver_name, sizeof other.driver_name, "pwf2xy");
  st = Filled<VYK_PLOR_STATISTICS>();
  st.version = 2;
  ASSERT_EQ(EthtoolGetStats(&other, &st), 1);
  for (std::uint32_t slot = 1; slot < kPlorStatsSlots; ++slot) {
    if (slot != 3 && slot != 4) {
      EXPECT_EQ(Slot(st, slot), kSentinel) << slot;
    }
  }
  EXPECT_NE(st.Tx_Packets, kSentinel);
}

TEST_F(StatisticsTest, TheCountsADriverReportsAreBounded) {
  const sim::NicNodeModel& pwf2x = sim::Pwf2xModel();
  struct Case {
    const char* counts;
    int read;
    std::initializer_list<Expect> slots;
  } cases[] = {
      // A count that would overflow the buffer sizes is not read.
      {R"({"drvinfo": 4294967295})", 0, {{1, nullptr}, {2, nullptr}}},
      {R"({"drvinfo": 4097})", 0, {{1, nullptr}}},
      // Only the counters every answer covers are used: GSTATS delivers five.
      {R"({"drvinfo": 100, "stats": 5})", 1, {{1, "tx_bytes"}, {2, "rx_bytes"}, {5, nullptr}, {17, "rx_ucast_packets"},
                                             {18, nullptr}}},
      // GSTRINGS names three.
      {R"({"strings": 3})", 1, {{1, "tx_bytes"}, {2, "rx_bytes"}, {6, nullptr}, {17, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    StartWith(std::string(R"(, "stat_counts": )") + c.counts);
    auto st = Filled<VYK_PLOR_STATISTICS>();
    st.version = 2;
    EXPECT_EQ(EthtoolGetStats(Rec("vmnic0"), &st), c.read);
    CheckSlots(st, pwf2x, c.slots);
    EXPECT_EQ(VykmapiGetPLORNicStatistics(H("vmnic0"), &st), c.read != 0 ? VYKMAPI_OK : VYKMAPI_NOT_SUPPORTED_NIC);
    VykmapiUninitialize();
  }
}

TEST_F(StatisticsTest, The64BitReaderKeepsValuesAndMarksTheRest) {
  StartWith();
  const sim::NicNodeModel& pwf2x = sim::Pwf2xModel();
  VYK_GEN_STATISTICS_64 gen{};
  VYK_ETH_STATISTICS_64 eth{};
  SetStatsWord(&gen, 48, 77);  // unicast sent, already there
  ASSERT_EQ(VykmapiGetNicStatistics64Ex(H("vmnic0"), &gen, &eth), VYKMAPI_OK);
  EXPECT_EQ(StatsWord(&gen, 48), 77u);
  EXPECT_EQ(StatsWord(&gen, 64), V(pwf2x, "tx_mcast_packets"));
  EXPECT_EQ(StatsWord(&gen, 0), 77 + V(pwf2x, "tx_mcast_packets") + V(pwf2x, "tx_bcast_packets"));
  EXPECT_EQ(StatsWord(&gen, 8), V(pwf2x, "rx_ucast_packets") + V(pwf2x, "rx_mcast_packets") + V(pwf2x, "rx_bcast_packets"));
  EXPECT_EQ(StatsWord(&gen, 136), V(pwf2x, "rx_crc_errors"));
  EXPECT_EQ(StatsWord(&eth, 0), V(pwf2x, "rx_align_errors"));
  EXPECT_EQ(StatsWord(&eth, 16), V(pwf2x, "tx_multi_collisions"));
  EXPECT_EQ(StatsWord(&eth, 72), V(pwf2x, "tx_late_collisions"));
  for (std::size_t off : {16, 24, 32, 40, 56, 72, 88, 104, 120, 144}) EXPECT_EQ(StatsWord(&gen, off), kStatUnavailable) << off;
  for (std::size_t off : {40, 48, 56}) EXPECT_EQ(StatsWord(&eth, off), kStatUnavailable) << off;

  // A failed fetch marks the longer list, keeps what is there and still answers 0.
  gen = VYK_GEN_STATISTICS_64{};
  eth = VYK_ETH_STATISTICS_64{};
  SetStatsWord(&gen, 96, 5);
  ASSERT_EQ(VykmapiGetNicStatistics64Ex(H("vmnic8"), &gen, &eth), VYKMAPI_OK);  // no node to ask
  for (std::size_t off = 0; off < sizeof gen; off += 8) {
    EXPECT_EQ(StatsWord(&gen, off), off == 96 ? 5 : kStatUnavailable) << off;
  }
  for (std::size_t off = 0; off < sizeof eth; off += 8) EXPECT_EQ(StatsWord(&eth, off), kStatUnavailable) << off;

  // The native 10G driver's block.
  gen = VYK_GEN_STATISTICS_64{};
  eth = VYK_ETH_STATISTICS_64{};
  ASSERT_EQ(VykmapiGetNicStatistics64Ex(H("vmnic7"), &gen, &eth), VYKMAPI_OK);
  EXPECT_EQ(StatsWord(&gen, 0), N(1));
  EXPECT_EQ(StatsWord(&gen, 8), N(0));
  EXPECT_EQ(StatsWord(&gen, 136), N(15));
  EXPECT_EQ(StatsWord(&gen, 88), N(2));
  EXPECT_EQ(StatsWord(&gen, 16), 0u);
  EXPECT_EQ(StatsWord(&eth, 56), N(22));
  EXPECT_EQ(StatsWord(&eth, 72), N(12));

  VYK_GEN_STATISTICS_64* null_gen = nullptr;
  EXPECT_EQ(VykmapiGetNicStatistics64Ex(H("vmnic0"), null_gen, &eth), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetNicStatistics64Ex(H("vmnic0"), &gen, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetNicStatistics64Ex(0xDEAD, &gen, &eth), VYKMAPI_INVALID_HANDLE);
}

TEST_F(StatisticsTest, VersionThreeRecordsWithTheirMasks) {
  StartWith();
  const sim::NicNodeModel& pwf2x = sim::Pwf2xModel();
  VYK_GEN_STATISTICS gen{};
  VYK_ETH_STATISTICS eth{};
  gen.version = eth.version = 1;
  gen.mask = eth.mask = 0xFFFF0000FFFF0000ULL;
  ASSERT_EQ(VykmapiGetNicStatisticsV3(H("vmnic0"), &gen, &eth), VYKMAPI_OK);
  EXPECT_EQ(gen.mask, 0x3u | 0x40 | 0x100 | 0x400 | 0x1000 | 0x4000 | 0x10000 | 0x20000 | 0x80000 | 0x100000 | 0x200000);
  EXPECT_EQ(StatsWord(&gen, 184), V(pwf2x, "tx_bytes"));
  EXPECT_EQ(StatsWord(&gen, 168), V(pwf2x, "rx_discards"));
  EXPECT_EQ(StatsWord(&gen, 16), V(pwf2x, "tx_ucast_packets") + V(pwf2x, "tx_mcast_packets") + V(pwf2x, "tx_bcast_packets"));
  EXPECT_EQ(eth.mask, 0x1u | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200);
  EXPECT_EQ(StatsWord(&eth, 48), V(pwf2x, "tx_excess_collisions"));

  // The legacy family's names (the other maker's driver reports them).
  const sim::NicNodeModel& ruvd = sim::RuvdModel();
  Rec("vmnic3")->info.nic_type = kNicLegacyGigabit;
  gen = VYK_GEN_STATISTICS{};
  eth = VYK_ETH_STATISTICS{};
  ASSERT_EQ(EthtoolGetNicStatisticsV3(Rec("vmnic3"), &gen, &eth), 1);
  EXPECT_EQ(StatsWord(&gen, 32), V(ruvd, "tx_errors"));
  EXPECT_EQ(StatsWord(&gen, 40), V(ruvd, "rx_errors"));
  EXPECT_EQ(StatsWord(&gen, 176), 0u);
  EXPECT_EQ(StatsWord(&eth, 32), V(ruvd, "tx_mult_collisions"));
  EXPECT_EQ(StatsWord(&eth, 80), V(ruvd, "tx_carrier_sense_errors"));
  EXPECT_EQ(gen.mask & 0x300000, 0x300000u);

  gen.version = 2;
  EXPECT_EQ(VykmapiGetNicStatisticsV3(H("vmnic0"), &gen, &eth), VYKMAPI_UNSUPPORTED_VERSION);
  gen.version = 1;
  eth.version = 0;
  EXPECT_EQ(VykmapiGetNicStatisticsV3(H("vmnic0"), &gen, &eth), VYKMAPI_UNSUPPORTED_VERSION);
}

TEST_F(StatisticsTest, ExtendedStatisticsByFamilyAndVersion) {
  StartWith();
  struct Case {
    const char* interface;
    std::uint64_t version;
    std::uint32_t status;
    bool untouched;
  } cases[] = {
      {"vmnic8", 0, VYKMAPI_UNSUPPORTED_VERSION, true}, {"vmnic8", 8, VYKMAPI_UNSUPPORTED_VERSION, true},
      {"vmnic8", 1, VYKMAPI_OK, true},                   {"vmnic8", 2, VYKMAPI_OK, true},
      {"vmnic7", 2, VYKMAPI_OK, true},                   {"vmnic3", 3, VYKMAPI_NOT_SUPPORTED_NIC, true},
  };
  for (const Case& c : cases) {
    auto st = Filled<VYK_PLOR_STATISTICS_EX>();
    st.version = c.version;
    const auto before = st;
    EXPECT_EQ(VykmapiGetPLORNicStatisticsEx(H(c.interface), &st), c.status) << c.interface << " " << c.version;
    if (c.untouched) {
      EXPECT_EQ(std::memcmp(&st, &before, sizeof st), 0) << c.interface << " " << c.version;
    }
  }
  EXPECT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic8"), nullptr), VYKMAPI_INVALID_PARAMETER);

  // The current family by version: the FEC words from version 4 and the link data from 5 are
  // the port's, as its readers give them.
  std::uint32_t fec[3] = {};
  ASSERT_EQ(get_fec_data(Rec("vmnic8"), &fec[0], &fec[1], &fec[2]), VYKMAPI_OK);
  LinkDataBlock link{};
  ASSERT_EQ(get_link_data(Rec("vmnic8"), &link), VYKMAPI_OK);
  constexpr std::uint32_t kLinkWordSlots[19] = {0, 1, 0xFF, 3, 4, 5, 6, 7, 9, 10, 11, 0xFF, 0xFF, 0xFF, 0xFF, 16, 17, 18, 19};
  for (std::uint64_t version = 3; version <= 7; ++version) {
    SCOPED_TRACE(version);
    auto st = Filled<VYK_PLOR_STATISTICS_EX>();
    st.version = version;
    ASSERT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic8"), &st), VYKMAPI_OK);
    EXPECT_EQ(StatsWord(&st, 16), N(3));
    EXPECT_EQ(StatsWord(&st, 40), N(0));
    EXPECT_EQ(StatsWord(&st, 128), N(13));
    EXPECT_EQ(StatsWord(&st, 976), N(11));
    EXPECT_EQ(StatsWord(&st, 64), kSentinel);
    EXPECT_EQ(StatsWord(&st, 872), kSentinel);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(StatsWord(&st, 1192 + 8 * i), version >= 4 ? fec[i] : kSentinel) << i;
    }
    for (std::size_t i = 0; i < 19; ++i) {
      const std::uint64_t slot = kLinkWordSlots[i] == 0xFF ? kStatUnavailable : link.slot[kLinkWordSlots[i]];
      EXPECT_EQ(StatsWord(&st, 1416 + 8 * i), version >= 5 ? slot : kSentinel) << i;
    }
    EXPECT_EQ(StatsWord(&st, 1224), version >= 6 ? X(0) : kSentinel);
    EXPECT_EQ(StatsWord(&st, 1288), version >= 6 ? X(20) : kSentinel);
    EXPECT_EQ(StatsWord(&st, 1584), version >= 6 ? X(26) : kSentinel);
    EXPECT_EQ(StatsWord(&st, 1304), kSentinel);
    EXPECT_EQ(StatsWord(&st, 1592), kSentinel);  // not an Lkp adapter
  }
  Rec("vmnic8")->flags |= kFlagLkp;
  auto st = Filled<VYK_PLOR_STATISTICS_EX>();
  st.version = 7;
  ASSERT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic8"), &st), VYKMAPI_OK);
  ASSERT_EQ(get_link_data(Rec("vmnic8"), &link), VYKMAPI_OK);
  EXPECT_EQ(StatsWord(&st, 1592), link.slot[22]) << "the Lkp edition's lane bits";

  // The native 10G driver: the native copy only.
  st = Filled<VYK_PLOR_STATISTICS_EX>();
  st.version = 7;
  ASSERT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic7"), &st), VYKMAPI_OK);
  EXPECT_EQ(StatsWord(&st, 24), N(2));
  EXPECT_EQ(StatsWord(&st, 1416), kSentinel);
  EXPECT_EQ(StatsWord(&st, 1224), kSentinel);

  // The node families: the basic record at 8 with version 2, then the word at 872.
  const sim::NicNodeModel& pwf2 = sim::Pwf2Model();
  st = Filled<VYK_PLOR_STATISTICS_EX>();
  st.version = 3;
  ASSERT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic2"), &st), VYKMAPI_OK);
  EXPECT_EQ(st.basic.version, 2u);
  EXPECT_EQ(st.basic.Tx_Bytes, V(pwf2, "tx_bytes"));
  EXPECT_EQ(Slot(st.basic, 81), V(pwf2, "rx_discards"));
  EXPECT_EQ(StatsWord(&st, 872), kStatUnavailable);
}

TEST_F(StatisticsTest, AFailedBasicReadFailsTheExtendedRecord) {
  StartWith("", R"({"on": "vmnic0", "request": "ethtool.GSTATS", "errno": "EIO"})");
  auto st = Filled<VYK_PLOR_STATISTICS_EX>();
  st.version = 3;
  EXPECT_EQ(VykmapiGetPLORNicStatisticsEx(H("vmnic0"), &st), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(StatsWord(&st, 872), kSentinel);
  EXPECT_EQ(st.basic.Tx_Bytes, kSentinel);
}

TEST_F(StatisticsTest, TheStatisticsFileOfADriverWithoutEthtoolStatistics) {
  StartWith();
  const std::string file = root_ + "/proc/net/nicinfo/vmnic0.info";
  WriteFile(file, "rx_bytes\t0x10\nTX_PACKETS\t42\nTx_Bytes\n\nRx_Long_Length_Errors\t\t017\nBogus\t5\n" +
                      std::string(2000, 'x') + "\tcut\nRx_CRC_Errors\t7");
  auto st = Filled<VYK_PLOR_STATISTICS>();
  st.version = 1;
  ASSERT_EQ(ReadNicInfoStatistics(Rec("vmnic0"), &st), VYKMAPI_OK);
  EXPECT_EQ(st.Rx_Bytes, 16u);
  EXPECT_EQ(st.Tx_Packets, 42u);
  EXPECT_EQ(st.Tx_Bytes, kSentinel);
  EXPECT_EQ(st.Rx_Long_Length_Errors, 15u);
  EXPECT_EQ(st.Rx_CRC_Errors, 7u);
  st.version = 2;
  EXPECT_EQ(ReadNicInfoStatistics(Rec("vmnic0"), &st), VYKMAPI_UNSUPPORTED_VERSION);
  ::unlink(file.c_str());
  EXPECT_EQ(ReadNicInfoStatistics(Rec("vmnic0"), &st), VYKMAPI_NOT_SUPPORTED_NIC);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // never waited on
  platform::testing::WithinFifoBound(
      file, [&] { EXPECT_EQ(ReadNicInfoStatistics(Rec("vmnic0"), &st), VYKMAPI_NOT_SUPPORTED_NIC); });
}

TEST_F(StatisticsTest, NativeBandwidth) {
  StartWith();
  ASSERT_EQ(SetPelrDynamicBW(Rec("vmnic7"), 40), 0u);
  std::uint32_t bw = 0, speed = 0;
  ASSERT_EQ(GetPelrDynamicBW(Rec("vmnic7"), &bw, &speed), 0u);
  EXPECT_EQ(bw, 40u);
  EXPECT_EQ(speed, 10000u);
  EXPECT_NE(GetPelrDynamicBW(Rec("vmnic0"), &bw, &speed), 0u);
}

TEST_F(StatisticsTest, LinkStatus) {
  StartWith(R"(, "iscsi": {"host_no": 3})");
  VYK_LINK_STATUS st{};
  st.version = 4;
  st.status = 77;
  ASSERT_EQ(VykmapiRetrieveLinkStatusEx(H("vmnic0"), &st), VYKMAPI_OK);
  EXPECT_EQ(st.status, 0u);
  EXPECT_EQ(st.link_up, 1u);
  EXPECT_EQ(st.handle, H("vmnic0"));
  EXPECT_EQ(st.driver_loaded, 1u);
  EXPECT_EQ(st.port_speed, 10000u);
  EXPECT_EQ(st.link_speed_kbps, 10000000u);
  EXPECT_STREQ(st.current_mac_addr, Rec("vmnic0")->info.current_mac_addr);

  // Failures pass through and leave the status word alone.
  for (std::uint32_t version : {0u, 5u}) {
    VYK_LINK_STATUS bad{};
    bad.version = version;
    bad.status = 77;
    EXPECT_EQ(VykmapiRetrieveLinkStatusEx(H("vmnic0"), &bad), VYKMAPI_UNSUPPORTED_VERSION) << version;
    EXPECT_EQ(bad.status, 77u);
  }
  VYK_LINK_STATUS bad{};
  bad.version = 4;
  bad.status = 77;
  EXPECT_EQ(VykmapiRetrieveLinkStatusEx(0xDEAD, &bad), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(bad.status, 77u);

  // A child function: its driver state, handle and status only.
  ASSERT_NE(pelmapi.iscsi_list.head, nullptr);
  const std::uint32_t child = pelmapi.iscsi_list.head->handle;
  VYK_LINK_STATUS cs{};
  cs.version = 2;
  cs.port_speed = 9;
  cs.status = 77;
  ASSERT_EQ(VykmapiRetrieveLinkStatusEx(child, &cs), VYKMAPI_OK);
  EXPECT_EQ(cs.port_speed, 0u);
  EXPECT_EQ(cs.handle, child);
  EXPECT_EQ(cs.status, 0u);
  EXPECT_EQ(cs.link_up, 0u);
  EXPECT_EQ(cs.current_mac_addr[0], '\0');

  // Several records: each gets its own status.
  VYK_LINK_STATUS a{}, b{};
  a.version = 1;
  a.handle = H("vmnic2");
  b.version = 1;
  b.handle = 0xDEAD;
  VYK_LINK_STATUS* both[] = {&a, &b};
  EXPECT_EQ(VykmapiRetrieveMultiLinkStatus(both, 2), VYKMAPI_OK);
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.link_up, 1u);
  EXPECT_EQ(b.status, VYKMAPI_INVALID_HANDLE);
  VykmapiUninitialize();
  EXPECT_EQ(VykmapiRetrieveLinkStatusEx(1, &st), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  EXPECT_EQ(VykmapiRetrieveMultiLinkStatus(both, 2), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
}

TEST_F(StatisticsTest, SessionCountersAreNeverReadFromAnEmptyAnswer) {
  StartWith();
  std::uint64_t out = 1234;
  EXPECT_EQ(GetLnxSessionStats(7, "txdata_octets", &out), VYKMAPI_INVALID_PARAMETER);  // nothing was run
  EXPECT_EQ(out, 1234u);

  ISCSI_SESSION_STATS s{};
  s.version = 1;
  s.flags = 0x8 | 0x4 | 0x2;
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  s.buffer = buffer;
  s.buffer_length = sizeof buffer;
  ISCSI_SESSION_STATS* list[] = {&s};
  EXPECT_EQ(VykmapiGetISCSISessionStatistics(list, 1), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(s.buffer_length, 0xFFFFFFFFu);
  EXPECT_EQ(s.txdata_octets, ~0ULL);  // the mark stays; no counter came from the tool
  EXPECT_EQ(s.status, 0u);

  EXPECT_EQ(VykmapiGetISCSISessionStatistics(nullptr, 1), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetISCSISessionStatistics(list, 0), VYKMAPI_OK);
  ISCSI_SESSION_STATS* none[] = {nullptr};
  EXPECT_EQ(VykmapiGetISCSISessionStatistics(none, 1), VYKMAPI_INVALID_PARAMETER);
  s.version = 2;
  EXPECT_EQ(VykmapiGetISCSISessionStatistics(list, 1), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(s.status, VYKMAPI_UNSUPPORTED_VERSION);
}

}  // namespace
}  // namespace skelder::testing
