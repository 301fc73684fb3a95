// The NIC device over a simulated host: its information, both statistics queries with the
// groups each family fills, the adapter-details copy, and the address list; stand-in entries
// give the answers no simulated driver gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nic_host.h"
#include "objects/nic/dv_ndis_device_imp.h"

namespace skelder::objects {
namespace {

using namespace testing;

TEST_F(NdisDeviceTest, Information) {
  Start();
  // Starting from 9 shows that making the device really sets the result to 0.
  DvResult made = 9;
  DvNdisDevice& d = Device("vmnic0", &made);
  EXPECT_EQ(made, 0u);
  DvNdisInfo info;
  // GetNdisInfo has no date to give here and must leave the caller's text alone.
  info.sDriverDate = "kept";
  ASSERT_EQ(d.GetNdisInfo(info), 0u);
  EXPECT_EQ(info.bValid, 1u);
  EXPECT_EQ(info.sId, "id:vmnic0");
  EXPECT_EQ(info.sDriverName, "pwf2x");
  EXPECT_EQ(info.sDriverVersion, "7.13.1");
  EXPECT_EQ(info.sDriverDate, "kept");
  EXPECT_EQ(info.uMtu, 9000u);
  // The device reports the address as twelve hex digits without colons, so the colons are taken
  // out of the host's form. The comparison ignores the case of the digits.
  std::string digits = Mac(0);
  digits.erase(std::remove(digits.begin(), digits.end(), ':'), digits.end());
  EXPECT_EQ(info.sMac.size(), 12u);
  EXPECT_EQ(strcasecmp(info.sMac.c_str(), digits.c_str()), 0) << info.sMac;
  EXPECT_TRUE(info.bInterfaceUp);
  EXPECT_EQ(info.bLinkUp, 1u);
  EXPECT_FALSE(info.sTitle.empty());
  EXPECT_FALSE(info.sDescription.empty());
  VYK_PLOR_ADAPTER_INFO_EX details{};
  // The record's version has to be filled in before the call that fills the rest.
  details.version = kPlorInfoVersion;
  ASSERT_EQ(VykmapiGetPLORNicInfoEx(Handle("vmnic0"), &details), VYKMAPI_OK);
  EXPECT_EQ(info.ullDetailsWord, details.max_speed_code) << "the details copy of nic type 5";

  // A family the library does not describe in detail: no copy, the word stays.
  DvNdisInfo other;
  other.ullDetailsWord = 77;
  ASSERT_EQ(Device("vmnic3", &made).GetNdisInfo(other), 0u);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(other.ullDetailsWord, 77u);
  EXPECT_EQ(other.bValid, 1u);
}

TEST_F(NdisDeviceTest, LinkDown) {
  // Only the link goes down; the interface flag is a separate answer and stays true.
  Start(Host(R"({"up": false})"));
  DvNdisInfo down;
  ASSERT_EQ(Device("vmnic0").GetNdisInfo(down), 0u);
  EXPECT_EQ(down.bLinkUp, 0u);
  EXPECT_TRUE(down.bInterfaceUp) << "the library always finds the interface up";
}

TEST_F(NdisStandInTest, TheLinkUpWordCountsOnlyWhenItIsOne) {
  Start();
  // Only the link status entry is replaced. The three words set in fake_ for each case decide what
  // it answers, so one device can serve all the cases.
  StandIn<NicEntries> standIn(With([](NicEntries& e) { e.RetrieveLinkStatusEx = FakeLinkStatus; }));
  DvNdisDevice& d = Device("vmnic0");
  // The two words are judged differently: the link is up only for exactly 1, so 2 gives 0, while
  // any nonzero interface word, such as 7, counts as up. When the query fails both are reported
  // down, whatever the words say, and the information as a whole is still valid.
  struct Case {
    std::uint32_t status, linkUp, interfaceUp;
    bool expectedInterface;
    std::uint32_t expectedLink;
  } cases[] = {
      {VYKMAPI_OK, 1, 1, true, 1},
      {VYKMAPI_OK, 2, 1, true, 0},
      {VYKMAPI_OK, 0, 7, true, 0},
      {VYKMAPI_OK, 1, 0, false, 1},
      {VYKMAPI_INVALID_HANDLE, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    fake_.linkStatus = c.status;
    fake_.linkUpWord = c.linkUp;
    fake_.interfaceUpWord = c.interfaceUp;
    DvNdisInfo info;
    // The flag starts as the opposite of what is expected, and the link as a value that is never
    // expected, so a field left unwritten fails the check.
    info.bInterfaceUp = !c.expectedInterface;
    info.bLinkUp = 5;
    EXPECT_EQ(d.GetNdisInfo(info), 0u);
    EXPECT_EQ(info.bInterfaceUp, c.expectedInterface) << c.linkUp << " " << c.interfaceUp << " " << c.status;
    EXPECT_EQ(info.bLinkUp, c.expectedLink) << c.linkUp << " " << c.interfaceUp << " " << c.status;
    EXPECT_EQ(info.bValid, 1u);
  }
  EXPECT_EQ(fake_.calls.front(), "link 4") << "the record's version";
}

TEST_F(NdisStandInTest, GeneralAndEthernetStatistics) {
  Start();
  StandIn<NicEntries> standIn(With([](NicEntries& e) { e.GetNicStatistics64Ex = FakeStatistics; }));
  DvNdisDevice& d = Device("vmnic8");
  DvNdisStats s;
  ASSERT_EQ(d.GetNdisStatsInfo(s), 0u);
  EXPECT_EQ(s.bValid, 1u);
  // General counter n is expected as (n + 1) * g + 100 + n, so counter 6 gives 7 * g + 106. The
  // part above 32 bits differs for each counter, which exposes both a cut value and a mixed-up
  // one.
  const std::uint64_t g = 0x100000000ull;
  // Ethernet counters 1, 2, 3, 9, 4, 8, cut to 32 bits; general counters 0 to 3, 6, 8, 10, 12, 14, 16.
  EXPECT_EQ(s.uSingleCollisionFrames, 201u);
  EXPECT_EQ(s.uMultipleCollisionFrames, 202u);
  EXPECT_EQ(s.uDeferredTransmissions, 203u);
  EXPECT_EQ(s.uLateCollisions, 209u);
  EXPECT_EQ(s.uExcessiveCollisions, 204u);
  EXPECT_EQ(s.uCarrierSenseErrors, 208u);
  EXPECT_EQ(s.ullFramesTransmitted, 1 * g + 100);
  EXPECT_EQ(s.ullFramesReceived, 2 * g + 101);
  EXPECT_EQ(s.ullTransmitErrors, 3 * g + 102);
  EXPECT_EQ(s.ullReceiveErrors, 4 * g + 103);
  EXPECT_EQ(s.ullDirectedFramesTransmitted, 7 * g + 106);
  EXPECT_EQ(s.ullMulticastFramesTransmitted, 9 * g + 108);
  EXPECT_EQ(s.ullBroadcastFramesTransmitted, 11 * g + 110);
  EXPECT_EQ(s.ullDirectedFramesReceived, 13 * g + 112);
  EXPECT_EQ(s.ullMulticastFramesReceived, 15 * g + 114);
  EXPECT_EQ(s.ullBroadcastFramesReceived, 17 * g + 116);

  fake_.statistics = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  DvNdisStats failed;
  // Set beforehand to show that a failed query clears the flag and does not just leave it.
  failed.bValid = 1;
  EXPECT_EQ(d.GetNdisStatsInfo(failed), 1u);
  EXPECT_EQ(failed.bValid, 0u);
}

// Every field of the vendor statistics with its source word and the group that fills it.
enum Group { kBasic, kFec, kPreEmphasis, kLink };
// Ties one output field to the word it comes from. Exactly one of wide and narrow is set, and the
// other is null; the loops below use that to tell 64-bit fields from 32-bit ones.
struct Source {
  const char* name;
  std::uint64_t DvNdisPlorStats::*wide;
  std::uint32_t DvNdisPlorStats::*narrow;
  int word;
  Group group;
};
// The field name is also turned into text for the failure messages.
#define WIDE(f, n, g) {#f, &DvNdisPlorStats::f, nullptr, n, g}
// Takes no group because the 32-bit fields all belong to the basic one.
#define NARROW(f, n) {#f, nullptr, &DvNdisPlorStats::f, n, kBasic}
// A new statistics field needs a row here to be checked; the loops know only the fields in this
// table.
const Source kSources[] = {
    NARROW(uAlignmentErrors, 6), NARROW(uFcsErrors, 7), NARROW(uFrameTooLongs, 16), NARROW(uMacTransmitErrors, 13),
    WIDE(ullRxFragments, 17, kBasic), WIDE(ullXonPauseFramesReceived, 21, kBasic),
    WIDE(ullXoffPauseFramesReceived, 22, kBasic), WIDE(ullMacControlFramesReceived, 23, kBasic),
    WIDE(ullXonPauseFramesSent, 40, kBasic), WIDE(ullXoffPauseFramesSent, 41, kBasic), WIDE(ullRxBdsEmpty, 81, kBasic),
    WIDE(ullRxThresholdHits, 84, kBasic), WIDE(ullNicInterrupts, 106, kBasic), WIDE(ullNicAvoidedInterrupts, 107, kBasic),
    WIDE(ullTxThresholdHits, 108, kBasic), WIDE(ullOctetsReceived, 3, kBasic), WIDE(ullOctetsTransmitted, 2, kBasic),
    NARROW(uMacReceiveErrors, 14), NARROW(uSingleCollisionFrames, 8), NARROW(uMultipleCollisionFrames, 9),
    NARROW(uDeferredTransmissions, 10), NARROW(uLateCollisions, 11), NARROW(uExcessiveCollisions, 12),
    NARROW(uCarrierSenseErrors, 15), WIDE(ullPacketsTransmitted, 4, kBasic), WIDE(ullPacketsReceived, 5, kBasic),
    WIDE(ullFecMode, 149, kFec), WIDE(ullFecCoreErrors, 150, kFec), WIDE(ullFecUncoreErrors, 151, kFec),
    WIDE(ullFecReserved, 152, kFec), WIDE(ullTxPre2Fir, 199, kPreEmphasis), WIDE(ullChipMode, 177, kLink),
    WIDE(ullMfwLinkState, 178, kLink), WIDE(ullPcsLink, 179, kLink), WIDE(ullMacFault, 180, kLink),
    WIDE(ullRxSignalDetect, 181, kLink), WIDE(ullLinkSpeed, 182, kLink), WIDE(ullModule, 183, kLink),
    WIDE(ullFlowControl, 184, kLink), WIDE(ullAutoneg, 185, kLink), WIDE(ullPartnerAbilities, 186, kLink),
    WIDE(ullPartnerPause, 187, kLink), WIDE(ullTxPreFir, 188, kLink), WIDE(ullTxMainFir, 189, kLink),
    WIDE(ullTxPostFir, 190, kLink), WIDE(ullLinkReserved, 191, kLink), WIDE(ullLinkChangeCount, 192, kLink),
    WIDE(ullLfaCount, 193, kLink), WIDE(ullLfaState, 194, kLink), WIDE(ullMfwRawLinkState, 195, kLink),
    WIDE(ullRdmaSentBytes, 153, kLink), WIDE(ullRdmaSentPackets, 154, kLink), WIDE(ullRdmaReceiveBytes, 155, kLink),
    WIDE(ullRdmaReceivePackets, 156, kLink), WIDE(ullRdmaICrcErrors, 157, kLink),
    WIDE(ullRdmaRetransmitEvents, 158, kLink), WIDE(ullRdmaSilentDrops, 159, kLink),
    WIDE(ullRdmaRnrNackSent, 160, kLink), WIDE(ullRdmaEcnPacketsReceived, 161, kLink),
    WIDE(ullRdmaCnpPacketsReceived, 162, kLink), WIDE(ullRdmaCnpPacketsSent, 163, kLink),
    WIDE(ullRdmaCnpPacketsRejected, 164, kLink), WIDE(ullRdmaImpliedNakSequenceErrors, 165, kLink),
    WIDE(ullRdmaDuplicateRequests, 166, kLink), WIDE(ullRdmaLocalAckTimeoutErrors, 167, kLink),
    WIDE(ullRdmaOutOfSequence, 168, kLink), WIDE(ullRdmaPacketSequenceErrors, 169, kLink),
    WIDE(ullRdmaRnrNackRetryErrors, 170, kLink), WIDE(ullRdmaRequestCqeErrors, 171, kLink),
    WIDE(ullRdmaRemoteAccessErrors, 172, kLink), WIDE(ullRdmaRemoteInvalidRequests, 173, kLink),
    WIDE(ullRdmaResponseCqeErrors, 174, kLink), WIDE(ullRdmaResponseLocalLengthErrors, 175, kLink),
    WIDE(ullRdmaResponseAccessErrors, 176, kLink), WIDE(ullRdmaIwarpTxFastTransmitCount, 196, kLink),
    WIDE(ullRdmaIwarpTxSlowStartCount, 197, kLink), WIDE(ullRdmaUnalignedRxCompletions, 198, kLink),
};
#undef WIDE
#undef NARROW

TEST_F(NdisStandInTest, VendorStatisticsBySourceWordAndGroup) {
  Start();
  StandIn<NicEntries> standIn(With([](NicEntries& e) { e.GetPLORNicStatisticsEx = FakePlorStatistics; }));
  // The flags say which optional groups are expected to be filled. The nic type alone does not
  // decide it: the last three rows share type 6 and still differ by chip.
  struct Family {
    const char* interface;
    bool fec, preEmphasis, link;
  } families[] = {
      {"vmnic2", false, false, false},  // nic type 4
      {"vmnic0", false, false, false},  // nic type 5
      {"vmnic8", true, false, true},    // nic type 6, Lka chip
      {"vmnic9", true, true, true},     // nic type 6, Lkp chip
      {"vmnic10", false, false, true},  // nic type 6, Wkb chip
  };
  // Every field in the table is set to this pattern before the query, so a group that should not
  // be filled must still show it. The 32-bit fields get its low half.
  constexpr std::uint64_t kKept = 0xABABABABABABABABull;
  for (const Family& f : families) {
    DvNdisPlorStats s;
    for (const Source& src : kSources) {
      if (src.wide != nullptr) s.*src.wide = kKept;
      if (src.narrow != nullptr) s.*src.narrow = 0xABABABABu;
    }
    ASSERT_EQ(Device(f.interface).GetNdisPlorStatsInfo(s), 0u) << f.interface;
    EXPECT_EQ(s.bValid, 1u);
    for (const Source& src : kSources) {
      // The basic group is expected from every family in the list, and the others only where the
      // family's flag is set.
      const bool filled = src.group == kBasic || (src.group == kFec && f.fec) ||
                          (src.group == kPreEmphasis && f.preEmphasis) || (src.group == kLink && f.link);
      // The value of word n is 2^36 + 1000 + n. Its low 32 bits are just 1000 + n, so word 6
      // reaches a 32-bit field as 1006, while a 64-bit field must keep the high part too.
      const std::uint64_t word = 0x1000000000ull + 1000 + src.word;
      if (src.wide != nullptr) {
        EXPECT_EQ(s.*src.wide, filled ? word : kKept) << f.interface << " " << src.name;
      } else {
        EXPECT_EQ(s.*src.narrow, filled ? static_cast<std::uint32_t>(word) : 0xABABABABu) << f.interface << " " << src.name;
      }
    }
  }
  EXPECT_EQ(fake_.calls.front(), "plor 7") << "the record's version";

  // Refused for a family the library does not describe; a failing query.
  DvNdisPlorStats s;
  // The flag is set again before each refused query, because both the undescribed family and the
  // failing driver call have to clear it.
  s.bValid = 1;
  EXPECT_EQ(Device("vmnic3").GetNdisPlorStatsInfo(s), 1u);
  EXPECT_EQ(s.bValid, 0u);
  fake_.statistics = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  s.bValid = 1;
  EXPECT_EQ(Device("vmnic0").GetNdisPlorStatsInfo(s), 1u);
  EXPECT_EQ(s.bValid, 0u);
}

TEST_F(NdisDeviceTest, StatisticsOverTheSimulatedDrivers) {
  Start();
  DvNdisStats s;
  // Only success is checked here, not the counter values.
  EXPECT_EQ(Device("vmnic0").GetNdisStatsInfo(s), 0u);
  EXPECT_EQ(s.bValid, 1u);
  DvNdisPlorStats p;
  EXPECT_EQ(Device("vmnic8").GetNdisPlorStatsInfo(p), 0u);
  EXPECT_EQ(p.bValid, 1u);
}

TEST_F(NdisStandInTest, TheDetailsCopyIsMadeOnFirstUseAndNotKeptAfterAFailure) {
  Start();
  // The failure is set up before the device is made, so a device that read its details at once
  // would show it in the result or in the call count.
  fake_.details = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  StandIn<NicEntries> standIn(With([](NicEntries& e) { e.GetPLORNicInfoEx = FakeDetails; }));
  DvResult made = 9;
  DvNdisDevice& d = Device("vmnic0", &made);
  EXPECT_EQ(made, 0u);
  EXPECT_EQ(fake_.detailsCalls, 0u) << "the device is made without its details";

  // Each use asks again while the details cannot be read; the word stays as the caller had it.
  for (std::size_t use = 1; use <= 2; ++use) {
    DvNdisInfo info;
    info.ullDetailsWord = 77;
    // Missing details are not an error for the caller: the rest of the information is still
    // delivered and marked valid.
    EXPECT_EQ(d.GetNdisInfo(info), 0u);
    EXPECT_EQ(info.ullDetailsWord, 77u);
    EXPECT_EQ(info.bValid, 1u);
    EXPECT_EQ(fake_.detailsCalls, use);
  }
  // Read once, then kept; a refresh drops the copy.
  fake_.details = VYKMAPI_OK;
  VYK_PLOR_ADAPTER_INFO_EX expected{};
  expected.version = kPlorInfoVersion;
  // This direct call does not go through the replaced entry and so is not counted in detailsCalls.
  ASSERT_EQ(VykmapiGetPLORNicInfoEx(Handle("vmnic0"), &expected), VYKMAPI_OK);
  for (std::size_t use = 1; use <= 2; ++use) {
    DvNdisInfo info;
    EXPECT_EQ(d.GetNdisInfo(info), 0u);
    EXPECT_EQ(info.ullDetailsWord, expected.max_speed_code);
    // Two failed reads and one good read make 3. The second pass must not raise the count, because
    // it is served from the copy.
    EXPECT_EQ(fake_.detailsCalls, 3u);
  }
  EXPECT_EQ(d.refresh(kDvRefreshAll), 0u);
  DvNdisInfo again;
  EXPECT_EQ(d.GetNdisInfo(again), 0u);
  // The copy was dropped, so this use reads a fourth time.
  EXPECT_EQ(fake_.detailsCalls, 4u);
  // After a refresh the words read before are gone: a failing read leaves the caller's word.
  EXPECT_EQ(d.refresh(kDvRefreshAll), 0u);
  fake_.details = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  // The copy held the real speed code before this refresh, so a device that kept the old words
  // would overwrite the 77.
  again.ullDetailsWord = 77;
  EXPECT_EQ(d.GetNdisInfo(again), 0u);
  EXPECT_EQ(again.ullDetailsWord, 77u) << "no words kept from before the refresh";
  EXPECT_EQ(fake_.detailsCalls, 5u);
  fake_.details = VYKMAPI_OK;

  // A family the library does not describe in detail is never asked.
  DvNdisInfo other;
  EXPECT_EQ(Device("vmnic3", &made).GetNdisInfo(other), 0u);
  EXPECT_EQ(made, 0u);
  // Still 5, because the request for vmnic3 never reached the details entry.
  EXPECT_EQ(fake_.detailsCalls, 5u);

  // Without a record the device reads it by the handle.
  DvNdisDevice byHandle;
  // The null third argument stands for the missing record; the driver name read below belongs to
  // vmnic9, the handle given.
  EXPECT_EQ(byHandle.SetIdAndHandle("x", Handle("vmnic9"), nullptr), 0u);
  DvNdisInfo info;
  byHandle.GetNdisInfo(info);
  EXPECT_EQ(info.sDriverName, "reviduv");
  DvNdisDevice badHandle;
  // With no record and a handle that cannot be read, the failure is reported when the handle is
  // set.
  EXPECT_EQ(badHandle.SetIdAndHandle("y", 0xBAD, nullptr), 1u);
}

TEST_F(NdisStandInTest, TheAddressListGrowsItsBufferUpToABound) {
  Start();
  StandIn<NicEntries> standIn(With([](NicEntries& e) { e.GetIpAddrInfo = FakeIpAddr; }));
  // The facade has no implementation of its own, so the tested imp is the only one, and it is
  // called directly.
  DvNdisDevice facade{WithoutImplementation{}};
  DvNdisDeviceImp imp(&facade);
  ASSERT_EQ(imp.SetIdAndHandle("x", Handle("vmnic0"), nullptr), 0u);
  // The answer 3 means that the buffer was too small, and each one adds 256 bytes: 256, 512, then
  // 768 after two of them. The bound is 65536 bytes, reached at call 256; the 1000 prepared
  // answers show that the bound and not the end of the list stops the loop. Any other failure,
  // such as 16, ends it at once. The expected result is 1 for success and 0 for failure, the
  // reverse of GetNdisInfo.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> answers;
    std::string texts;
    std::uint32_t result;
    std::vector<std::string> addresses;
    std::size_t calls;
    std::uint32_t lastSize;
  } cases[] = {
      {"two short answers, then 768 bytes", {3, 3, 0}, std::string("10.0.0.1\0fe80::1\0\0", 19), 1,
       {"10.0.0.1", "fe80::1"}, 3, 768},
      {"nothing ever fits", std::vector<std::uint32_t>(1000, 3), "", 0, {}, 256, 65536},
      {"another failure", {3, 16}, "", 0, {}, 2, 512},
      {"an empty list", {0}, std::string(4, '\0'), 1, {}, 1, 256},
      {"texts up to the length given", {0}, std::string("a\0b", 3), 1, {"a", "b"}, 1, 256},
  };
  for (const Case& c : cases) {
    // The fake is shared by all the cases, so its answers, position and call log are reset for
    // each one; otherwise the call counts would add up.
    fake_.ipAnswers = c.answers;
    fake_.ipTexts = c.texts;
    fake_.ipCalls = 0;
    fake_.calls.clear();
    std::vector<std::string> addresses;
    EXPECT_EQ(imp.GetIpAddrList(addresses), c.result) << c.what;
    EXPECT_EQ(addresses, c.addresses) << c.what;
    ASSERT_EQ(fake_.calls.size(), c.calls) << c.what;
    EXPECT_EQ(fake_.calls.back(), "ip 2 " + std::to_string(c.lastSize)) << c.what;
  }
}

TEST_F(NdisDeviceTest, TheAddressListOverTheSimulatedHost) {
  Start();
  DvNdisDevice facade{WithoutImplementation{}};
  DvNdisDeviceImp imp(&facade);
  ASSERT_EQ(imp.SetIdAndHandle("x", Handle("vmnic0"), nullptr), 0u);
  std::vector<std::string> addresses;
  // As in the cases above, 1 means success here.
  EXPECT_EQ(imp.GetIpAddrList(addresses), 1u);
}

}  // namespace
}  // namespace skelder::objects
