// The port's boot agent, DCBX and LLDP, transceiver data and boot blocks over stand-in library
// entries; the function object's boot-protocol cleanups over real ports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "objects/port/iscsi_boot_layout.h"
#include "objects/port/lldp_tlv.h"
#include "platform/product_data.h"
#include "runtime/helpers.h"
#include "stand_in.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::Function;
using testing::PortProbe;
using testing::StandIn;

using Bytes = std::vector<std::uint8_t>;

// What the stand-in entries answer, and what they saw.
struct PortAnswers {
  // The entries that log append their call before they look at the status, so failed calls show up
  // too, and a test can compare the whole order of calls as one string.
  std::string asked;
  std::map<std::uint32_t, ZOT_PARAMS> zot;  // by the location word sent (0 for other families)
  std::vector<ZOT_PARAMS> zotWritten;
  std::uint32_t zotGetStatus = 0;
  std::uint32_t zotSetStatus = 0;
  DCBX_PARAMS dcbx{};
  std::uint32_t dcbxStatus = 0;
  std::vector<std::uint32_t> setStatuses;     // one per handle, then 0
  std::vector<std::uint32_t> commitStatuses;  // one per handle, then 0
  std::vector<std::uint32_t> writtenAdminDcbxEnable;
  LLDP_PARAMS lldp{};
  std::uint32_t lldpStatus = 0;
  DECODED_SFP_DATA sfp{};
  std::uint32_t sfpStatus = 0;
  Bytes reply;              // of the boot-block reads
  std::uint32_t replyStatus = 0;
  Bytes written;            // of the boot-block writes
  std::uint32_t writeStatus = 0;
  std::uint32_t phyNicType = kNicTenGig;
};
// The library entries are plain function pointers and cannot carry an object, so they reach the
// current test's answers through this pointer. The fixture sets it in its constructor and clears
// it in its destructor.
PortAnswers* gAns = nullptr;

// Takes statuses from the front, one per call; once the list is used up, further calls succeed
// with 0. {0, 5} thus lets the first handle pass and fails the second.
std::uint32_t Next(std::vector<std::uint32_t>& statuses) {
  if (statuses.empty()) return 0;
  const std::uint32_t s = statuses.front();
  statuses.erase(statuses.begin());
  return s;
}

std::uint32_t FakeGetZot(std::uint32_t h, ZOT_PARAMS* p) {
  gAns->asked += "getzot " + std::to_string(h) + " v" + std::to_string(p->version) + " loc " +
                 std::to_string(p->prevent_fcoe) + " ";
  if (gAns->zotGetStatus != 0) return gAns->zotGetStatus;
  // On the way in prevent_fcoe carries the location, so it is read out before the stored record
  // overwrites the whole structure. A location for which nothing was stored yields a new default
  // record from the map.
  const std::uint32_t loc = p->prevent_fcoe;
  *p = gAns->zot[loc];
  return 0;
}
std::uint32_t FakeSetZot(std::uint32_t h, ZOT_PARAMS* p) {
  gAns->asked += "setzot " + std::to_string(h) + " ";
  // Recorded before the status counts, so a write the library refuses is still seen. The stored
  // record changes only on success, under the location the caller put into prevent_fcoe.
  gAns->zotWritten.push_back(*p);
  if (gAns->zotSetStatus == 0) gAns->zot[p->prevent_fcoe] = *p;
  return gAns->zotSetStatus;
}
std::uint32_t FakeDcbx(std::uint32_t h, std::uint8_t* p) {
  std::uint32_t version = 0;
  // The version is the first word of the record. memcpy reads it without assuming that the byte
  // pointer is aligned for a 32-bit word.
  std::memcpy(&version, p, 4);
  gAns->asked += "dcbx " + std::to_string(h) + " v" + std::to_string(version) + " ";
  if (gAns->dcbxStatus != 0) return gAns->dcbxStatus;
  std::memcpy(p, &gAns->dcbx, sizeof gAns->dcbx);
  return 0;
}
std::uint32_t FakeSetDcbx(std::uint32_t h, std::uint32_t* cfg) {
  gAns->asked += "set " + std::to_string(h) + " ";
  DCBX_PARAMS p;
  // Copies a whole DCBX_PARAMS, so the caller has to pass the full record and not just the words
  // it changed.
  std::memcpy(&p, cfg, sizeof p);
  gAns->writtenAdminDcbxEnable.push_back(p.admin.admin_dcbx_enable);
  return Next(gAns->setStatuses);
}
std::uint32_t FakeCommitDcbx(std::uint32_t h, std::uint32_t*) {
  gAns->asked += "commit " + std::to_string(h) + " ";
  return Next(gAns->commitStatuses);
}
std::uint32_t FakeLldp(std::uint32_t h, std::uint8_t* p) {
  gAns->asked += "lldp " + std::to_string(h) + " ";
  if (gAns->lldpStatus != 0) return gAns->lldpStatus;
  std::memcpy(p, &gAns->lldp, sizeof gAns->lldp);
  return 0;
}
std::uint32_t FakeSfp(std::uint32_t h, DECODED_SFP_DATA* d) {
  gAns->asked += "sfp " + std::to_string(h) + " v" + std::to_string(d->version) + " ";
  if (gAns->sfpStatus != 0) return gAns->sfpStatus;
  *d = gAns->sfp;
  return 0;
}
// Answers both steps of a boot-block read: a null buffer asks for the size, a second call fetches
// the bytes. Both report the full reply size in *length. The word type is a parameter because the
// FCoE entry takes 32-bit words and the iSCSI entry 16-bit words.
template <class Word>
std::uint32_t FakeGetBlock(const char* name, std::uint32_t h, Word* buffer, std::uint32_t* length) {
  gAns->asked += std::string(name) + " " + std::to_string(h) + " " + (buffer == nullptr ? "size " : "read ") +
                 std::to_string(*length) + " ";
  if (gAns->replyStatus != 0) return gAns->replyStatus;
  // The copy is bounded by the length passed in, so it has to come before *length is overwritten
  // with the reply's size.
  if (buffer != nullptr) std::memcpy(buffer, gAns->reply.data(), std::min<std::size_t>(*length, gAns->reply.size()));
  *length = static_cast<std::uint32_t>(gAns->reply.size());
  return 0;
}
std::uint32_t FakeGetFcoe(std::uint32_t h, std::uint32_t* b, std::uint32_t* l) { return FakeGetBlock("getfcoe", h, b, l); }
std::uint32_t FakeGetIscsi(std::uint32_t h, std::uint16_t* b, std::uint32_t* l) {
  return FakeGetBlock("getiscsi", h, b, l);
}
std::uint32_t FakeSetBlock(const char* name, std::uint32_t h, std::uint32_t* b, std::uint32_t l) {
  gAns->asked += std::string(name) + " " + std::to_string(h) + " " + std::to_string(l) + " ";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(b);
  gAns->written.assign(bytes, bytes + l);
  return gAns->writeStatus;
}
std::uint32_t FakeSetFcoe(std::uint32_t h, std::uint32_t* b, std::uint32_t l) { return FakeSetBlock("setfcoe", h, b, l); }
std::uint32_t FakeSetIscsi(std::uint32_t h, std::uint32_t* b, std::uint32_t l) {
  return FakeSetBlock("setiscsi", h, b, l);
}
std::uint32_t FakePhyNic(std::uint32_t, VYK_ADAPTER_INFO* info) {
  info->block.nic_type = gAns->phyNicType;
  return 0;
}
AdapterFirmwareEntries PortEntries() {
  AdapterFirmwareEntries e = LibraryEntries<AdapterFirmwareEntries>();
  e.GetZOTParams = FakeGetZot;
  e.SetZOTParams = FakeSetZot;
  e.GetDcbxParams = FakeDcbx;
  e.SetDcbxCfgParams = FakeSetDcbx;
  e.CommitDcbxCfgParams = FakeCommitDcbx;
  e.GetLldpParams = FakeLldp;
  e.GetDecodedSFPData = FakeSfp;
  e.GetFcoeCfg = FakeGetFcoe;
  e.SetFcoeCfg = FakeSetFcoe;
  e.GetIscsiCfg = FakeGetIscsi;
  e.SetIscsiCfg = FakeSetIscsi;
  return e;
}

class PortFirmwareTest : public AdapterPortTest {
 protected:
  PortFirmwareTest() : entries_(PortEntries()) {
    gAns = &ans_;
    NicEntries e = Nic();
    e.GetPhyNic = FakePhyNic;
    nicStandIn_ = std::make_unique<StandIn<NicEntries>>(e);
  }
  ~PortFirmwareTest() override { gAns = nullptr; }
  // A port of `handles` functions of the family, at bus 3.
  PortProbe& Port(std::uint32_t nicType, std::size_t handles = 1) {
    PortHandleList h;
    PortRecordList records;
    for (std::size_t i = 0; i < handles; ++i) {
      h.push_back(static_cast<std::uint32_t>(20 + i));
      records.push_back(Function(nicType, 3, 0, static_cast<std::uint32_t>(i)));
    }
    return NetworkPort(h, records, {});
  }
  // A port without a handle has nothing to call the library with; the tests below expect its
  // requests to be refused with 1.
  PortProbe& NoHandles() { return NetworkPort({}, {}, {}); }

  PortAnswers ans_;
  StandIn<AdapterFirmwareEntries> entries_;
  std::unique_ptr<StandIn<NicEntries>> nicStandIn_;
};

// ---- Boot agent ----

TEST_F(PortFirmwareTest, BootAgentReadAndLocation) {
  DvBootCfgInfo info;
  info.BusNo = 3;
  info.FunctionNo = 1;
  // 0x301 is bus 3 in the second byte and function 1 in the lowest, the 769 that the log shows in
  // decimal.
  ZOT_PARAMS& stored = ans_.zot[0x301];
  stored = {3, 7, 4, 2, 1, 9, 1, 13, 1, 1, 1023, 3, 0, 0};
  EXPECT_EQ(Port(kNicCurrent).GetBootCfgInfo(info), kDvOk);
  EXPECT_EQ(ans_.asked, "getzot 20 v3 loc 769 ");
  EXPECT_EQ(info.valid, 1u);
  EXPECT_EQ(info.OptionROM, 1);
  EXPECT_EQ(info.BootProtocol, 4u);
  EXPECT_EQ(info.BannerTimeout, 9u);
  EXPECT_EQ(info.LinkSpeed, 13u);
  EXPECT_EQ(info.VLANID, 1023u);
  EXPECT_EQ(info.BootRetryCount, 3u);
  EXPECT_EQ(info.BusNo, 3u) << "the location stays";
  EXPECT_EQ(Port(kNicCurrent).SetBootCfgInfo(info), kDvOk);
  ASSERT_EQ(ans_.zotWritten.size(), 1u);
  EXPECT_EQ(ans_.zotWritten[0].prevent_fcoe, 0x301u);
  EXPECT_EQ(ans_.zotWritten[0].option_rom_enabled, 1u);

  ans_.asked.clear();
  ans_.zotGetStatus = 36;
  DvBootCfgInfo failed;
  // Status 36 becomes result 32 for the boot agent, whereas the DCBX, LLDP and transceiver reads
  // below turn the same status into 1.
  EXPECT_EQ(Port(kNicTenGig).GetBootCfgInfo(failed), 32u);
  EXPECT_EQ(failed.valid, 0u);
  EXPECT_EQ(ans_.asked, "getzot 20 v3 loc 0 ") << "other families send no location";
  EXPECT_EQ(NoHandles().GetBootCfgInfo(failed), 1u);
}

TEST_F(PortFirmwareTest, BootAgentWriteRangesAndRefusals) {
  DvBootCfgInfo good;
  good.valid = 1;
  struct Row {
    const char* name;
    void (*change)(DvBootCfgInfo&);
    std::uint32_t setStatus;
    DvResult result;
  };
  const Row rows[] = {
      {"in range", [](DvBootCfgInfo&) {}, 0, kDvOk},
      {"the highest values", [](DvBootCfgInfo& i) {
         // Each field set here is at its upper limit, and the six rows that follow go one past it,
         // one field at a time. Those are refused with 71.
         i.BootProtocol = 5; i.BootStrapType = 3; i.BannerTimeout = 15; i.HotKey = 1; i.LinkSpeed = 13; i.VLANID = 1023;
       }, 0, kDvOk},
      {"banner timeout 16", [](DvBootCfgInfo& i) { i.BannerTimeout = 16; }, 0, 71},
      {"VLAN 1024", [](DvBootCfgInfo& i) { i.VLANID = 1024; }, 0, 71},
      {"protocol 6", [](DvBootCfgInfo& i) { i.BootProtocol = 6; }, 0, 71},
      {"strap 4", [](DvBootCfgInfo& i) { i.BootStrapType = 4; }, 0, 71},
      {"hot key 2", [](DvBootCfgInfo& i) { i.HotKey = 2; }, 0, 71},
      {"link speed 14", [](DvBootCfgInfo& i) { i.LinkSpeed = 14; }, 0, 71},
      {"FCoE refused by the library", [](DvBootCfgInfo& i) { i.BootProtocol = 5; }, 200, 74},
      {"never read", [](DvBootCfgInfo& i) { i.valid = 0; }, 0, 1},
  };
  for (const Row& row : rows) {
    DvBootCfgInfo info = good;
    row.change(info);
    ans_.zotWritten.clear();
    ans_.zotSetStatus = row.setStatus;
    EXPECT_EQ(Port(kNicGigabit).SetBootCfgInfo(info), row.result) << row.name;
    // 71 and 1 are decided before the library is called. 74 comes from the library's status 200,
    // so that row has one write.
    EXPECT_EQ(ans_.zotWritten.size(), row.result == 71 || row.result == 1 ? 0u : 1u) << row.name;
  }
  EXPECT_EQ(NoHandles().SetBootCfgInfo(good), 1u);
}

TEST_F(PortFirmwareTest, PreventIscsiByBoard) {
  struct Row {
    const char* name;
    std::uint32_t nicType, vendor, subVendor, sub;
    // The word is set when three things hold: the family is not the current one, the vendor id is
    // the earlier maker's, and the subsystem is either the OEM's or one on the maker's list. Each
    // of the last three rows breaks one of them and gets 0.
    std::uint32_t word;
  };
  const std::uint32_t earlier = product::kPelorinVendorId;
  const Row rows[] = {
      {"the OEM's board", kNicTenGig, earlier, product::kIscsiBootOemSubsystemVendorId, 1, 0x669955AA},
      {"the maker's listed board", kNicGigabit, earlier, earlier, product::kIscsiBootBoardSubsystemIds[2], 0x669955AA},
      {"the maker's other board", kNicGigabit, earlier, earlier, 0x1234, 0},
      {"the current maker's chip", kNicTenGig, product::kMakerVendorId, product::kIscsiBootOemSubsystemVendorId, 1, 0},
      {"current family", kNicCurrent, earlier, product::kIscsiBootOemSubsystemVendorId, 1, 0},
  };
  for (const Row& row : rows) {
    PortRecordList records = {Function(row.nicType, 3, 0, 0)};
    records[0].vendor_id = row.vendor;
    records[0].subsys_vendor_id = row.subVendor;
    records[0].subsys_id = row.sub;
    DvBootCfgInfo info;
    info.valid = 1;
    ans_.zotWritten.clear();
    EXPECT_EQ(NetworkPort({20}, records, {}).SetBootCfgInfo(info), kDvOk) << row.name;
    ASSERT_EQ(ans_.zotWritten.size(), 1u);
    EXPECT_EQ(ans_.zotWritten[0].prevent_iscsi, row.word) << row.name;
  }
}

// ---- DCBX and LLDP ----

TEST_F(PortFirmwareTest, DcbxRecords) {
  DCBX_PARAMS& p = ans_.dcbx;
  // The neighbour's block comes first in the record, the operational block after it.
  p.local_flags[1] = 0x2;  // the first 64-bit word's high half
  // A nonzero word counts as a plain yes: 7 reads as 1 in RemoteEtsWilling, and peer_flags[1] = 5
  // below becomes 1 in ConfigMismatch[1].
  p.local_flags[4] = 7;
  p.local_bw_percentage[0] = 0x150;  // cut to its low byte
  p.local_ets_pg[7] = 3;
  p.local_pfc_bitmap = 0x08;
  p.local_app[0] = {1, 3, 0, 0x8906, {}};
  p.local_app[1] = {0, 4, 1, 3260, {}};  // not valid: all zero
  p.remote_flags[0] = 1;
  // Fields named remote_ fill the Local side of the result and those named local_ the Remote side,
  // so this 60 must appear in LocalBwPercentage[2].
  p.remote_bw_percentage[2] = 60;
  p.remote_app[5] = {9, 4, 1, 3260, {}};
  p.peer_flags[1] = 5;
  // The library's word is not a plain 0 or 1: 3 reads as 1 here, and the write test below sends 2
  // for 0.
  p.admin.admin_dcbx_enable = 3;
  p.admin.admin_dcbx_version = 2;
  p.admin.admin_pfc_bitmap = 0x10;
  p.admin.admin_recommendation_ets_pg[4] = 0x107;
  p.admin.admin_priority_app_table[3] = {1, 6, 0, 0x8914, {}};
  p.admin.admin_default_priority = 5;
  p.oper_word = 0x7;
  // The first word packs two 32-bit counters: the low half 4 goes to Counters[0] and the high half
  // 11 to Counters[1]. That shifts the later words by one, so dcbx_counter[2] arrives whole in
  // Counters[3].
  p.dcbx_counter[0] = 11ull << 32 | 4;
  p.dcbx_counter[2] = 1ull << 40;

  DvPhyPortDCBXInfo info;
  EXPECT_EQ(Port(kNicGigabit).GetPhyPortDCBXInfo(info), kDvOk) << "read on any family";
  EXPECT_EQ(ans_.asked, "dcbx 20 v4 ");
  EXPECT_EQ(info.valid, 1u);
  EXPECT_EQ(info.RemoteWords[0], 0x2ull << 32);
  EXPECT_EQ(info.RemoteEtsWilling, 1);
  EXPECT_EQ(info.RemoteBwPercentage[0], 0x50);
  EXPECT_EQ(info.RemoteEtsPg[7], 3);
  EXPECT_EQ(info.RemotePfcBitmap, 0x08u);
  EXPECT_EQ(info.RemoteAppTable[0].AppId, 0x8906u);
  EXPECT_EQ(info.RemoteAppTable[1].AppId, 0u);
  EXPECT_EQ(info.LocalAppTable[5].Valid, 1u);
  EXPECT_EQ(info.LocalAppTable[5].AppId, 3260u);
  EXPECT_EQ(info.LocalBwPercentage[2], 60);
  EXPECT_EQ(info.ConfigMismatch[1], 1);

  DvPhyPortDCBXConfig config;
  ans_.asked.clear();
  // The configuration is refused with 25 on the gigabit family, unlike the information read above,
  // which worked on that family.
  EXPECT_EQ(Port(kNicGigabit).GetPhyPortCurrentDCBXConfig(config), 25u);
  EXPECT_EQ(ans_.asked, "") << "refused without a call";
  EXPECT_EQ(Port(kNicCurrent).GetPhyPortCurrentDCBXConfig(config), kDvOk);
  EXPECT_EQ(config.AdminDcbxEnable, 1);
  EXPECT_EQ(config.AdminDcbxVersion, 2u);
  EXPECT_EQ(config.AdminPfcBitmap, 0x10u);
  EXPECT_EQ(config.AdminRecommendationEtsPg[4], 7);
  EXPECT_EQ(config.AdminAppTable[3].AppId, 0x8914u);
  EXPECT_EQ(config.AdminDefaultPriority, 5u);
  EXPECT_EQ(config.OperationalState, 7u);
  EXPECT_EQ(config.valid, 1u);

  DvPhyPortDCBXStats stats;
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortStatsInfo(stats), kDvOk);
  EXPECT_EQ(stats.Counters[0], 4u);
  EXPECT_EQ(stats.Counters[1], 11u);
  EXPECT_EQ(stats.Counters[3], 1ull << 40);

  ans_.dcbxStatus = 36;
  DvPhyPortDCBXInfo failed;
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortDCBXInfo(failed), 1u);
  EXPECT_EQ(failed.valid, 0u);
  DvPhyPortDCBXStats failedStats;
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortStatsInfo(failedStats), 1u);
  EXPECT_EQ(Port(kNicCurrent).GetPhyPortCurrentDCBXConfig(config), 1u);
  EXPECT_EQ(config.valid, 0u);
}

TEST_F(PortFirmwareTest, DcbxWriteAndCommitSequences) {
  struct Row {
    const char* name;
    std::vector<std::uint32_t> sets, commits;
    DvResult result;
    const char* asked;
  };
  // A write goes to each handle in turn and 201 does not stop it; another nonzero status does, and
  // nothing is committed then. The commit tries handles one by one while they answer 255 and ends
  // at the first other answer, so 0 from handle 20 leaves 21 alone. 255 from both still counts as
  // success. A 201 in either phase turns the result into 23.
  const Row rows[] = {
      {"written and committed once", {}, {}, kDvOk, "set 20 set 21 commit 20 "},
      {"201 on a write: reboot", {201, 0}, {}, 23, "set 20 set 21 commit 20 "},
      {"a failing write stops", {0, 5}, {}, 1, "set 20 set 21 "},
      {"a failing first write", {5}, {}, 1, "set 20 "},
      {"255 then 0", {}, {255, 0}, kDvOk, "set 20 set 21 commit 20 commit 21 "},
      {"255 from every handle", {}, {255, 255}, kDvOk, "set 20 set 21 commit 20 commit 21 "},
      {"255 from every handle after a reboot-needed write", {201}, {255, 255}, 23,
       "set 20 set 21 commit 20 commit 21 "},
      {"201 on a commit", {}, {201}, 23, "set 20 set 21 commit 20 "},
      {"a failing commit", {}, {7}, 1, "set 20 set 21 commit 20 "},
  };
  DvPhyPortDCBXConfig config;
  config.AdminDcbxEnable = 0;
  for (const Row& row : rows) {
    ans_.asked.clear();
    ans_.setStatuses = row.sets;
    ans_.commitStatuses = row.commits;
    ans_.writtenAdminDcbxEnable.clear();
    EXPECT_EQ(Port(kNicCurrent, 2).SetPhyPortDCBXConfig(&config, 0), row.result) << row.name;
    EXPECT_EQ(ans_.asked, row.asked) << row.name;
    for (std::uint32_t written : ans_.writtenAdminDcbxEnable) EXPECT_EQ(written, 2u) << row.name;
  }
  ans_.asked.clear();
  EXPECT_EQ(Port(kNicGigabit, 2).SetPhyPortDCBXConfig(&config, 0), 25u);
  EXPECT_EQ(NoHandles().SetPhyPortDCBXConfig(&config, 0), 1u);
  EXPECT_EQ(ans_.asked, "");
}

TEST_F(PortFirmwareTest, RequestsWithoutImplementation) {
  DvPhyPortLLDPConfig lldp;
  // The result tells which condition failed: a port without handles gives 1, the gigabit family
  // 25, and the other two families give 2 for these requests without a record to fill.
  EXPECT_EQ(Port(kNicCurrent).GetPhyPortLLDPConfig(), 2u);
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortDCBXConfig(), 2u);
  EXPECT_EQ(Port(kNicGigabit).GetPhyPortCurrentLLDPConfig(), 25u);
  EXPECT_EQ(Port(kNicGigabit).SetPhyPortLLDPConfig(lldp, 0), 25u);
  EXPECT_EQ(NoHandles().GetPhyPortLLDPConfig(), 1u);
  EXPECT_EQ(ans_.asked, "");
  ans_.lldp.lldp_word[0] = 9;
  // Settings starts at the second word: lldp_word[4] is Settings[3], while lldp_word[0] holds the
  // switch, with 9 read as 1.
  ans_.lldp.lldp_word[4] = 44;
  EXPECT_EQ(Port(kNicCurrent).Imp().GetPhyPortCurrentLLDPConfig(lldp), kDvOk);
  EXPECT_EQ(lldp.Enabled, 1);
  EXPECT_EQ(lldp.Settings[3], 44u);
}

// A TLV area as the driver gives it: the TLV bytes in network order, each 32-bit group reversed.
Bytes Area(std::uint32_t type, std::size_t length, std::uint8_t subtype, const Bytes& id) {
  // The header is 7 bits of type and 9 bits of length. Type 1 with length 7 gives the bytes 02 07;
  // a length of 511 puts its top bit in the first byte, 03 FF. The length also counts the subtype
  // byte and is passed separately, so a row can state one that does not match the identifier.
  Bytes tlv = {static_cast<std::uint8_t>(type << 1 | (length >> 8 & 1)), static_cast<std::uint8_t>(length & 0xFF),
               subtype};
  tlv.reserve(260);
  tlv.insert(tlv.end(), id.begin(), id.end());
  // Zero-filled to 260, a multiple of 4, so the loop below reverses whole groups and does not run
  // past the end.
  tlv.resize(260);
  for (std::size_t i = 0; i < tlv.size(); i += 4) std::reverse(tlv.begin() + i, tlv.begin() + i + 4);
  return tlv;
}

TEST(LldpTlv, IdentifiersBySubtype) {
  const Bytes mac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
  const Bytes v6 = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // The leading octet names the address family, 1 for IPv4 and 2 for IPv6. In the rows the two
  // forms differ by length: 5 or 6 for IPv4, 17 or 18 for IPv6, subtype byte included.
  Bytes v6Family = {2};
  v6Family.insert(v6Family.end(), v6.begin(), v6.end());
  struct Row {
    const char* name;
    bool chassis;
    Bytes area;
    std::string id;
  };
  // Chassis and port identifiers use different subtype numbers: a MAC is 4 for a chassis and 3 for
  // a port, an IP address 5 and 4, a name 7 and 5. A length beyond the area is clipped: 260 bytes
  // less 2 of header and 1 of subtype leave 257, here "ab" and 255 zeros.
  const Row rows[] = {
      {"chassis MAC", true, Area(1, 7, 4, mac), "02-11-22-33-44-55"},
      {"chassis IPv4", true, Area(1, 5, 5, {10, 0, 0, 7}), "10.0.0.7"},
      {"chassis IPv4 with its family octet", true, Area(1, 6, 5, {1, 10, 0, 0, 7}), "10.0.0.7"},
      {"chassis IPv6", true, Area(1, 17, 5, v6), "fe80::1"},
      {"chassis IPv6 with its family octet", true, Area(1, 18, 5, v6Family), "fe80::1"},
      {"chassis name", true, Area(1, 5, 7, {'h', 'o', 's', 't'}), "host"},
      {"chassis subtype 0", true, Area(1, 5, 0, {'h', 'o', 's', 't'}), ""},
      {"chassis subtype 8", true, Area(1, 5, 8, {'h', 'o', 's', 't'}), ""},
      {"a port TLV where the chassis is asked", true, Area(2, 7, 4, mac), ""},
      {"length 0", true, Area(1, 0, 7, {'x'}), ""},
      {"length past the area", true, Area(1, 511, 7, {'a', 'b'}), std::string("ab") + std::string(255, '\0')},
      {"MAC too short", true, Area(1, 4, 4, {1, 2, 3}), ""},
      {"port MAC", false, Area(2, 7, 3, mac), "02-11-22-33-44-55"},
      {"port IPv4", false, Area(2, 5, 4, {192, 168, 1, 2}), "192.168.1.2"},
      {"port name", false, Area(2, 6, 5, {'e', 't', 'h', '0', '1'}), "eth01"},
      {"port TLV of type 1", false, Area(1, 6, 5, {'e', 't', 'h', '0', '1'}), ""},
      {"port subtype 0", false, Area(2, 6, 0, {'e', 't', 'h', '0', '1'}), ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.chassis ? GetRemoteChassisID(row.area) : GetRemotePortID(row.area), row.id) << row.name;
  }
  EXPECT_EQ(GetRemoteChassisID(Bytes{0, 2}), "") << "an area too short for a header";
}

TEST_F(PortFirmwareTest, LldpInformation) {
  const Bytes chassis = Area(1, 7, 4, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55});
  const Bytes port = Area(2, 5, 5, {'p', '1', '/', '2'});
  std::memcpy(ans_.lldp.remote_chassis_id, chassis.data(), chassis.size());
  std::memcpy(ans_.lldp.remote_port_id, port.data(), port.size());
  ans_.lldp.lldp_state = 3;
  DvPhyPortLLDPInfo info;
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortLLDPInfo(info), kDvOk);
  EXPECT_EQ(info.RemoteChassisId, "02-11-22-33-44-55");
  EXPECT_EQ(info.RemotePortId, "p1/2");
  EXPECT_EQ(info.LldpWord, 3u);
  EXPECT_EQ(info.valid, 1u);
  ans_.lldpStatus = 36;
  DvPhyPortLLDPInfo failed;
  failed.RemoteChassisId = "before";
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortLLDPInfo(failed), 1u);
  EXPECT_EQ(failed.RemoteChassisId, "before");
  EXPECT_EQ(failed.valid, 0u);
  EXPECT_EQ(NoHandles().GetPhyPortLLDPInfo(failed), 1u);
}

// ---- Transceiver data ----

TEST_F(PortFirmwareTest, TransceiverData) {
  ans_.sfp.version = 2;
  ans_.sfp.a0[0] = 0x03;
  ans_.sfp.a0[20] = 'K';
  ans_.sfp.module_status = 0x00000001;
  // One port object is kept for the success and the failure, because the transceiver data is
  // cached in it and GetPhyPortInfo hands that copy out later.
  PortProbe& port = Port(kNicCurrent);
  DECODED_SFP_DATA data;
  EXPECT_EQ(port.GetPhyPortDMIData(data), kDvOk);
  EXPECT_EQ(ans_.asked, "sfp 20 v2 ");
  EXPECT_EQ(data.a0[20], 'K');
  EXPECT_EQ(data.a2[0], 0) << "no diagnostics page";
  EXPECT_EQ(data.module_status, 1u);
  DvPhyPortInfo info;
  port.GetPhyPortInfo(info);
  DECODED_SFP_DATA kept;
  std::memcpy(&kept, info.sfp_data.data(), sizeof kept);
  EXPECT_EQ(kept.version, 2u);
  EXPECT_EQ(kept.a0[20], 'K');

  ans_.sfpStatus = 36;
  EXPECT_EQ(port.GetPhyPortDMIData(data), 1u);
  // A failure marks the data by version 0, both in the caller's record and in the cached copy. The
  // pages of the cached copy stay, so the version has to be looked at before they are used.
  EXPECT_EQ(data.version, 0u);
  port.GetPhyPortInfo(info);
  std::memcpy(&kept, info.sfp_data.data(), sizeof kept);
  EXPECT_EQ(kept.version, 0u) << "version 0 after a failure";
  EXPECT_EQ(kept.a0[20], 'K') << "the pages stay";

  ans_.asked.clear();
  data.a0[1] = 0x77;
  // On a family without this request the record is not touched, in contrast to the failed query
  // above, which reset its version.
  EXPECT_EQ(Port(kNicTenGig).GetPhyPortDMIData(data), 1u);
  EXPECT_EQ(data.a0[1], 0x77) << "the record untouched";
  EXPECT_EQ(NoHandles().GetPhyPortDMIData(data), 1u);
  EXPECT_EQ(ans_.asked, "");
}

// ---- Boot blocks ----

std::uint32_t WordAt(const Bytes& b, std::size_t at) {
  std::uint32_t w = 0;
  // Reads in host order, so comparing the result with a crc32 value assumes a little-endian host.
  std::memcpy(&w, b.data() + at, 4);
  return w;
}

TEST_F(PortFirmwareTest, TenGigFcoeBlockWrite) {
  DvTenGigFcoeBootBlock block;
  // Bytes 04 03 02 01 are sent as 01 02 03 04: the block goes out with each 32-bit word reversed.
  block.bytes[0] = 0x04;
  block.bytes[1] = 0x03;
  block.bytes[2] = 0x02;
  block.bytes[3] = 0x01;
  EXPECT_EQ(Port(kNicTenGig).SetFcoeCfg(block), kDvOk);
  EXPECT_EQ(ans_.asked, "setfcoe 20 1024 ");
  ASSERT_EQ(ans_.written.size(), 1024u);
  EXPECT_EQ(Bytes(ans_.written.begin(), ans_.written.begin() + 4), (Bytes{1, 2, 3, 4}));
  // The check word: the standard CRC-32 of the 1,020 bytes sent, stored little-endian.
  EXPECT_EQ(WordAt(ans_.written, 1020), crc32(0, ans_.written.data(), 1020));
  EXPECT_EQ(block.bytes[0], 0x01) << "the caller's block is converted in place";

  DvTenGigFcoeBootBlock zeros;
  EXPECT_EQ(Port(kNicTenGig).SetFcoeCfg(zeros), kDvOk);
  const Bytes nothing(1020, 0);
  EXPECT_EQ(WordAt(ans_.written, 1020), crc32(0, nothing.data(), 1020));
  ans_.writeStatus = 201;
  EXPECT_EQ(Port(kNicTenGig).SetFcoeCfg(zeros), 16u);
  ans_.writeStatus = 5;
  EXPECT_EQ(Port(kNicTenGig).SetFcoeCfg(zeros), 1u);
}

TEST_F(PortFirmwareTest, TenGigFcoeBlockRead) {
  ans_.reply.assign(1024, 0);
  ans_.reply[0] = 0x01;
  ans_.reply[3] = 0x04;
  DvTenGigFcoeBootBlock block;
  EXPECT_EQ(Port(kNicTenGig).GetFcoeCfg(block), kDvOk);
  EXPECT_EQ(ans_.asked, "getfcoe 20 size 1024 getfcoe 20 read 1024 ");
  EXPECT_EQ(block.bytes[0], 0x04);
  EXPECT_EQ(block.bytes[3], 0x01);
  ans_.reply.assign(1020, 0);
  EXPECT_EQ(Port(kNicTenGig).GetFcoeCfg(block), 1u) << "a short reply";
  ans_.replyStatus = 36;
  EXPECT_EQ(Port(kNicTenGig).GetFcoeCfg(block), 1u);
}

TEST_F(PortFirmwareTest, TenGigIscsiBlocks) {
  DvTenGigIscsiBootBlock block;
  // The version is a 16-bit value in bytes 2 and 3, low byte first, and selects the layout
  // written: 512 goes out as 2,048 bytes, 256 is converted to the older layout of 1,024 bytes, and
  // 0x0300 is refused.
  block.bytes[2] = 0x00;
  block.bytes[3] = 0x02;  // version 512 in host order
  block.bytes[0x100] = 0xAB;
  EXPECT_EQ(Port(kNicTenGig).SetIscsiCfg(block), kDvOk);
  ASSERT_EQ(ans_.written.size(), 2048u);
  EXPECT_EQ(ans_.written[0], 0x02) << "big-endian words";
  EXPECT_EQ(WordAt(ans_.written, 2044), crc32(0, ans_.written.data(), 2044));

  DvTenGigIscsiBootBlock old;
  old.bytes[3] = 0x01;  // version 256
  old.bytes[0x0F8] = 0x5A;  // goes to 0x0B4 of the older layout
  EXPECT_EQ(Port(kNicTenGig).SetIscsiCfg(old), kDvOk);
  ASSERT_EQ(ans_.written.size(), 1024u);
  // Reversing a 32-bit word moves the byte at offset x to x ^ 3, so the byte of old offset 0x0B4
  // is sent at 0x0B7.
  EXPECT_EQ(ans_.written[0x0B4 ^ 3], 0x5A);
  EXPECT_EQ(WordAt(ans_.written, 1020), crc32(0, ans_.written.data(), 1020));

  ans_.asked.clear();
  DvTenGigIscsiBootBlock other;
  other.bytes[3] = 0x03;
  EXPECT_EQ(Port(kNicTenGig).SetIscsiCfg(other), 1u);
  EXPECT_EQ(ans_.asked, "") << "version 0x0300 is not written";

  // Reads: big-endian replies swapped for the 10G and gigabit drivers, not for others.
  struct Row {
    const char* name;
    std::size_t size;
    std::uint8_t versionByte;  // the reply's first byte: the version's high byte once swapped
    std::uint32_t nicType;
    DvResult result;
  };
  const Row rows[] = {
      {"layout 512", 2048, 0x02, kNicTenGig, kDvOk},
      {"layout 256", 1024, 0x01, kNicTenGig, kDvOk},
      {"layout 512 of the wrong size", 1024, 0x02, kNicTenGig, 1},
      {"another version", 2048, 0x03, kNicTenGig, 1},
      {"a reply too short for its version", 2, 0x02, kNicTenGig, 1},
      {"an empty reply", 0, 0x02, kNicTenGig, 1},
      {"not swapped for nic type 2", 2048, 0x02, kNicLegacyGigabit, 1},
  };
  for (const Row& row : rows) {
    ans_.reply.assign(row.size, 0);
    if (row.size > 0) ans_.reply[0] = row.versionByte;
    // 0x2C ^ 3 is 0x2F. The byte has the same offset in both layouts, so the check below serves
    // replies of either version. Replies too small to hold it are skipped.
    if (row.size > 0x30) ans_.reply[0x2C] = 0x77;  // host byte 0x2F
    // The family that GetPhyNic reports decides on the swap although the port itself is of the 10G
    // family. Without the swap the 0x02 stays in byte 0, away from bytes 2 and 3, and no known
    // version is found.
    ans_.phyNicType = row.nicType;
    DvTenGigIscsiBootBlock got;
    EXPECT_EQ(Port(kNicTenGig).GetIscsiCfg(got), row.result) << row.name;
    if (row.result == kDvOk) {
      EXPECT_EQ(got.bytes[0x2F], 0x77) << row.name;
    }
  }
  EXPECT_EQ(Port(kNicCurrent).GetIscsiCfg(block), 1u);
}

TEST(IscsiBootLayout, RunsInTableOrderBothWays) {
  Bytes block(kIscsiBlockSize);
  // As 7 is odd, 256 bytes in a row get 256 different values, so a run copied a few bytes off is
  // noticed.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 1);
  Bytes old(kIscsiOldBlockSize, 0xEE);
  IscsiBlockToOldLayout(std::span<const std::uint8_t, kIscsiBlockSize>(block.data(), kIscsiBlockSize),
                        std::span<std::uint8_t, kIscsiOldBlockSize>(old.data(), kIscsiOldBlockSize));
  struct Pair {
    std::size_t newAt, oldAt;
  };
  // The bytes from 0x000 go to two places in the older layout, 0x000 and 0x080. Elsewhere the
  // shift depends on the run: 0x0B8 moves to 0x0AC and 0x0F8 to 0x0B4, while 0x0A8 stays.
  const Pair copied[] = {{0x000, 0x000}, {0x07F, 0x07F}, {0x000, 0x080}, {0x027, 0x0A7}, {0x0A8, 0x0A8},
                         {0x0B8, 0x0AC}, {0x0D8, 0x167}, {0x0EB, 0x16E}, {0x0F8, 0x0B4}, {0x179, 0x135},
                         {0x1FA, 0x156}, {0x20A, 0x166}, {0x2C0, 0x1A8}, {0x2C0 + 0x97, 0x1A8 + 0x2B},
                         {0x500 + 0x128, 0x2A8 + 0xBC}, {0x7FC, 0x3FC}};
  for (const Pair& p : copied) EXPECT_EQ(old[p.oldAt], block[p.newAt]) << std::hex << p.oldAt;
  EXPECT_EQ(old[0x155], 0) << "set to zero toward the older layout";
  EXPECT_EQ(old[0x1A8 + 0x2A], 0);
  EXPECT_EQ(old[0x16F], 0xEE) << "bytes no run names keep their value";

  Bytes back(kIscsiBlockSize, 0xCC);
  IscsiOldLayoutToBlock(std::span<const std::uint8_t, kIscsiOldBlockSize>(old.data(), kIscsiOldBlockSize),
                        std::span<std::uint8_t, kIscsiBlockSize>(back.data(), kIscsiBlockSize));
  EXPECT_EQ(back[0x000], old[0x080]) << "the second run wins over the first";
  EXPECT_EQ(back[0x028], old[0x028]);
  EXPECT_EQ(back[0x199], old[0x155]);
  EXPECT_EQ(back[0x1B0], 0) << "cleared run 0x179 to 0x1F9";
  EXPECT_EQ(back[0x1F9], 0);
  EXPECT_EQ(back[0x1FA], old[0x156]);
  EXPECT_EQ(back[0x500 + 0x40], 0) << "the target entry's cleared run";
  EXPECT_EQ(back[0x500 + 0x97], old[0x2A8 + 0x2B]);
  EXPECT_EQ(back[0x0AC], 0xCC) << "bytes no run names keep their value";
  EXPECT_EQ(back[0x7FC], old[0x3FC]);
}

TEST_F(PortFirmwareTest, CurrentFamilyRecords) {
  struct Row {
    const char* name;
    bool iscsi;
    std::size_t reply;
    DvResult result;
  };
  // The reply size has to be exact: 8,200 bytes for a record of 8,196 and 24,584 for one of
  // 24,580, 4 bytes more in both cases. A reply of the bare record size is refused.
  const Row rows[] = {
      {"FCoE 8,200", false, 8200, kDvOk},
      {"FCoE 8,196", false, 8196, 1},
      {"FCoE 8,204", false, 8204, 1},
      {"iSCSI 24,584", true, 24584, kDvOk},
      {"iSCSI 24,580", true, 24580, 1},
  };
  for (const Row& row : rows) {
    ans_.reply.assign(row.reply, 0x42);
    ans_.asked.clear();
    if (row.iscsi) {
      auto record = std::make_unique<DvIscsiBootCfg>();
      EXPECT_EQ(Port(kNicCurrent).GetIscsiCfg(*record), row.result) << row.name;
      // The size is asked for with length 0. The bytes are fetched even when the size is wrong,
      // and the refusal follows the read; the caller's record then keeps its zeros.
      EXPECT_EQ(ans_.asked, "getiscsi 20 size 0 getiscsi 20 read " + std::to_string(row.reply) + " ") << row.name;
      EXPECT_EQ(record->bytes[24579], row.result == kDvOk ? 0x42 : 0) << row.name;
    } else {
      auto record = std::make_unique<DvFcoeBootCfg>();
      EXPECT_EQ(Port(kNicCurrent).GetFcoeCfg(*record), row.result) << row.name;
      EXPECT_EQ(record->bytes[8195], row.result == kDvOk ? 0x42 : 0) << row.name;
    }
  }
  auto fcoe = std::make_unique<DvFcoeBootCfg>();
  auto iscsi = std::make_unique<DvIscsiBootCfg>();
  ans_.asked.clear();
  EXPECT_EQ(Port(kNicCurrent).SetFcoeCfg(*fcoe), kDvOk);
  ans_.writeStatus = 201;
  EXPECT_EQ(Port(kNicCurrent).SetIscsiCfg(*iscsi), 16u);
  EXPECT_EQ(ans_.asked, "setfcoe 20 8196 setiscsi 20 24580 ");
  // Family mismatches.
  DvTenGigFcoeBootBlock block;
  EXPECT_EQ(Port(kNicTenGig).SetFcoeCfg(*fcoe), 1u);
  EXPECT_EQ(Port(kNicTenGig).GetIscsiCfg(*iscsi), 1u);
  EXPECT_EQ(Port(kNicCurrent).SetFcoeCfg(block), 1u);
  EXPECT_EQ(Port(kNicCurrent).GetFcoeCfg(block), 1u);
  EXPECT_EQ(NoHandles().GetFcoeCfg(*fcoe), 1u);
  EXPECT_EQ(NoHandles().GetFcoeCfg(block), 1u);
}

// ---- The function object's boot-protocol cleanups over real ports ----

class RealPortsAdapter : public DvPhysicalAdapter {
 public:
  std::vector<DvPhysicalPort*> ports;
  std::uint32_t GetPhyPortsCount() override { return static_cast<std::uint32_t>(ports.size()); }
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) override {
    if (index >= ports.size()) return kDvFailed;
    port = ports[index];
    return kDvOk;
  }
};

class BootCleanupOverPortsTest : public PortFirmwareTest {
 protected:
  // The default initialiser of adapter_ has run by now, so the ports can be linked to it. Port 0
  // has handle 20 and port 1 handle 21, which is how the log tells them apart.
  BootCleanupOverPortsTest() {
    for (std::uint32_t p = 0; p < 2; ++p) {
      PortRecordList records = {Function(kNicCurrent, 3, 0, p)};
      adapter_->ports.push_back(&NetworkPort({20 + p}, records, {}, adapter_.get(), p));
    }
  }
  void TearDown() override {
    // Taken down from the bottom up: functions refer to their port and ports to their adapter, so
    // each goes before the object it refers to.
    functions_.clear();
    portObjects_.clear();
    adapter_.reset();
    PortFirmwareTest::TearDown();
  }
  // A current-family function of bus 0x5e in domain 1 under port 0.
  DvFunction& OnPort0(std::uint32_t portCount = 2) {
    DvFunction& f = Make(adapter_->ports[0]);
    // Bus 0x5e and domain 1 differ from the ports' own records on bus 3, so the locations checked
    // later must come from this function's record.
    VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicCurrent, 0x5e, 0, 0);
    info.pci_domain = 1;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    details.uMaxPhyPorts = portCount;
    f.SetIdAndHandle("5e:0:0", 11, &info, &details);
    return f;
  }
  // Domain, bus and function packed into one word: function 2 gives 0x15E02, the key under which a
  // test stores that function's boot record.
  static std::uint32_t Location(std::uint32_t function) { return 1u << 16 | 0x5eu << 8 | function; }
  std::string Written() const {
    std::string out;
    for (const ZOT_PARAMS& p : ans_.zotWritten) {
      out += std::to_string(p.prevent_fcoe & 0xFF) + "=" + std::to_string(p.boot_protocol) + " ";
    }
    return out;
  }

  std::unique_ptr<RealPortsAdapter> adapter_ = std::make_unique<RealPortsAdapter>();
};

NUXX_FUNC_PART_CFG Func(std::uint8_t flags, std::uint32_t capabilities) {
  NUXX_FUNC_PART_CFG f{};
  f.flags = flags;
  f.capabilities = capabilities;
  return f;
}

TEST_F(BootCleanupOverPortsTest, FcoeDroppedPerFunction) {
  ans_.zot[Location(2)].boot_protocol = 5;
  ans_.zot[Location(4)].boot_protocol = 4;
  ans_.zot[Location(3)].boot_protocol = 5;
  NUXX_NIC_PART_CFG cfg{};
  // mode_flags 1 makes the entries in func[] count. With two ports, functions 2 and 4 belong to
  // port 0 and function 3 to port 1. A bit in capabilities that is missing from flags is a
  // protocol switched off: 0xC without 0x4 leaves 0x8, FCoE.
  cfg.mode_flags = 1;
  cfg.func[2] = Func(0x4, 0xC);  // FCoE off: its FCoE boot goes
  cfg.func[4] = Func(0x4, 0xC);  // FCoE off, but it boots iSCSI
  cfg.func[3] = Func(0xC, 0xC);  // port 1: nothing off
  EXPECT_EQ(OnPort0().SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Written(), "2=0 ");
  EXPECT_EQ(ans_.zot[Location(4)].boot_protocol, 4u);
  EXPECT_EQ(ans_.zot[Location(3)].boot_protocol, 5u);
  EXPECT_EQ(ans_.asked.find("getzot 21"), std::string::npos) << "port 1 has nothing switched off";
}

TEST_F(BootCleanupOverPortsTest, AdapterLevelMode) {
  // Single-function mode: iSCSI gone from port 0's default protocols, its storage function
  // (port + 4 with two ports) stops booting.
  ans_.zot[Location(4)].boot_protocol = 4;
  ans_.zot[Location(5)].boot_protocol = 5;
  NUXX_NIC_PART_CFG cfg{};
  // Compared with the device's 0x6, port 0 lacks 0x4, so iSCSI is off there and function 0 + 4
  // loses its protocol 4. Port 1 has 0x6 in full, so function 5 keeps its own.
  cfg.device_caps = 0x6;
  cfg.port[0].port_flags = 0x2;
  cfg.port[1].port_flags = 0x6;
  EXPECT_EQ(OnPort0().SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Written(), "4=0 ");
}

TEST_F(BootCleanupOverPortsTest, ResourcesThroughThePortAndNoPortCount) {
  ans_.zot[0].boot_protocol = 5;
  RES_CFG res{};
  // iSCSI alone stays enabled, so the stored FCoE boot, protocol 5, is cleared. This path reads
  // and writes through port 0's handle with location 0.
  res.enabled_protocols = kResCfgIscsi;
  EXPECT_EQ(OnPort0().SetResCfg(res), kDvOk);
  EXPECT_EQ(ans_.asked, "getzot 20 v3 loc 0 setzot 20 ");
  EXPECT_EQ(Written(), "0=0 ");

  ans_.asked.clear();
  NUXX_NIC_PART_CFG cfg{};
  cfg.mode_flags = 1;
  cfg.func[0] = Func(0x4, 0xC);
  // Function 0 has FCoE switched off as in the per-function test, but with a port count of 0
  // functions are not matched to ports; the call still succeeds without a boot-agent read.
  EXPECT_EQ(OnPort0(0).SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(ans_.asked, "") << "a port count of 0 is skipped";
}

}  // namespace
}  // namespace skelder::objects
