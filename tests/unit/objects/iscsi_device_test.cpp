// The iSCSI device over simulated iSCSI ports: portals, sessions, targets and LUNs read through
// the iSCSI query library (each case in a child process, as the program runs it), the index
// bounds, and the answers no driver gives through stand-in entries.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "in_child.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/base/library_entries.h"
#include "query_hosts.h"
#include "sim_host_fixture.h"
#include "stand_in.h"

namespace skelder::objects {
namespace {

using skelder::testing::InChild;
using skelder::testing::IscsiTargets;
using skelder::testing::IscsiTransports;
using skelder::testing::Request;
using skelder::testing::Transport;

// The device's lists as text, then what the index getters answer at the counts.
std::string Lists(DvISCSIDevice& d) {
  // Each record starts zeroed, so a getter that fails without writing shows up as zeros in the
  // text instead of stale values. Of each address just the first and last octets are printed,
  // followed by the port number.
  std::string out = "portals";
  const std::uint32_t portals = d.GetiSCSIPortalCount();
  for (std::uint32_t i = 0; i < portals; ++i) {
    ORLAN_ISCSI_PORTAL p{};
    d.GetiSCSIPortal(i, p);
    out.append(" ").append(std::to_string(p.IPv4Addr[0])).append(".").append(std::to_string(p.IPv4Addr[3]));
    out.append(":").append(std::to_string(p.IPv4PortNum));
  }
  out += "\nsessions";
  const std::uint32_t sessions = d.GetiSCSISessionCount();
  for (std::uint32_t i = 0; i < sessions; ++i) {
    ORLAN_SESS_INFO s{};
    d.GetiSCSISessionInfo(i, s);
    out.append(" ").append(std::to_string(s.SessionNum));
  }
  out += "\ntargets";
  OrlanTargetList targets;
  d.GetiSCSITargets(targets);
  for (const ORLAN_TGT_INFO& t : targets) {
    // One marker record goes in, so an emptied list prints as [] while an untouched one prints as
    // [999]. LunCount, printed before the brackets, comes from the target record and can differ
    // from the number of LUNs listed.
    OrlanLunList luns(1);
    luns[0].ScsiLunNum = 999;  // shows whether the list was replaced
    d.GetiSCSITargetLuns(t.ScsiTgtNum, luns);
    out += " t" + std::to_string(t.ScsiTgtNum) + "/" + std::to_string(t.LunCount) + "[";
    for (const ORLAN_LUN_INFO& l : luns) {
      // Comparing addresses finds the first element, so the space goes between numbers and not
      // before them.
      if (&l != &luns[0]) out += ' ';
      out += std::to_string(l.ScsiLunNum);
    }
    out += "]";
  }
  // An index equal to the count is the first one past the end, and both index getters answer 22
  // (kDvInvalidParameter) for it. A target number that is not in the list is no error:
  // GetiSCSITargetLuns answers 0 for 999.
  ORLAN_ISCSI_PORTAL p{};
  p.Version = 77;
  ORLAN_SESS_INFO s{};
  s.Version = 77;
  OrlanLunList luns(1);
  out += "\nbeyond " + std::to_string(d.GetiSCSIPortal(portals, p)) + " " +
         std::to_string(d.GetiSCSISessionInfo(sessions, s)) + " " + std::to_string(d.GetiSCSITargetLuns(999, luns)) +
         (p.Version == 77 && s.Version == 77 && luns.size() == 1 ? " untouched" : " written");
  return out;
}

// In the child: the library loaded and instance 0 opened; the device made for it as the
// function object makes it.
std::string DeviceLists() {
  if (ORLAN_LoadLibrary() != 0) return "no library";
  std::uint32_t handle = 0;
  if (ORLAN_OpenAdapter(0, &handle) != 0) return "no port";
  ORLAN_PHY_PORT_INFO info{};
  // The version goes into the record before the call, as the device does for the list records it
  // passes.
  info.Version = 2;
  if (ORLAN_GetPhyPortInfo(handle, &info) != 0) return "no port record";
  DvISCSIDevice d;
  const DvResult r = d.SetIdAndHandle("5e:0:4:vmnic4", handle, info, "000e1e500004");
  ORLAN_PHY_PORT_INFO kept{};
  d.GetiSCSIInfo(kept);
  // The record the device hands back is compared byte for byte with the one it was given.
  std::string out = "result " + std::to_string(r) + (std::memcmp(&kept, &info, sizeof info) == 0 ? " record" : " other") +
                    "\n" + Lists(d);
  // The handle has to stay open until Lists has run: the device may ask the library for a list
  // only when a getter first needs it. Closing earlier would turn those queries into calls on a
  // closed handle.
  ORLAN_CloseAdapter(handle);
  ORLAN_FreeLibrary();
  return out;
}

class IscsiDeviceTest : public skelder::testing::SimHostTest {
 protected:
  // Writes the simulated host and answers the text DeviceLists produced in a child. As each child
  // loads the library anew, one test can call this for several hosts in a row.
  std::string Run(const std::string& host) {
    UseHost(host);
    ::mkdir((root_ + "/tmp").c_str(), 01777);  // the libraries' shared data files
    return InChild(root_, DeviceLists);
  }
};

TEST_F(IscsiDeviceTest, PortalsSessionsTargetsAndLunsOverEachTransport) {
  for (const Transport& t : IscsiTransports()) {
    EXPECT_EQ(Run(t.Host(IscsiTargets(2, R"([{"lun": 0}, {"lun": 3}])"))),
              "result 0 record\n"
              "portals 0.0:3260\n"
              "sessions 0 1\n"
              "targets t0/2[0 3] t1/2[0 3]\n"
              "beyond 22 22 0 untouched")
        << t.name;
  }
}

// The second target reports one LUN at first because LUN 4 is hidden from the first report. When
// its LUNs are then read there are two, more than the count of 1 allows for, and the device
// answers an empty list, not a partial one: t1/1[]. The first target shows t0/0[], so the marker
// list was replaced even with nothing to list.
TEST_F(IscsiDeviceTest, ATargetWithoutLunsAndOneWhoseCountGrew) {
  const Transport& t = IscsiTransports()[0];
  EXPECT_EQ(Run(t.Host(R"("targets": [{"iqn": "iqn.2010-01.com.example:t0", "luns": []},
                                      {"iqn": "iqn.2010-01.com.example:t1",
                                       "luns": [{"lun": 0}, {"lun": 4, "hidden_reports": 1}]}])")),
            "result 0 record\n"
            "portals 0.0:3260\n"
            "sessions 0 1\n"
            "targets t0/0[] t1/1[]\n"
            "beyond 22 22 0 untouched");
}

// The lists are independent: a failed session query leaves a session count of 0, and the portals,
// targets and LUNs are still read.
TEST_F(IscsiDeviceTest, AFailingListLeavesTheOthers) {
  for (const Transport& t : IscsiTransports()) {
    EXPECT_EQ(Run(t.Host(IscsiTargets(1), t.Fault(Request::kSession, R"("driver_status": 5)", 0, 0))),
              "result 0 record\n"
              "portals 0.0:3260\n"
              "sessions\n"
              "targets t0/1[0]\n"
              "beyond 22 22 0 untouched")
        << t.name;
  }
}

// ---- Without the library ----

// As an FCoE device: without a record of the iSCSI library there is no record to answer.
TEST(IscsiDevice, OnlyThePlainSetIdAndHandle) {
  DvISCSIDevice d;
  EXPECT_EQ(d.SetIdAndHandle("5e:0:4:iscsi_vmnic4", 7, 3, "000e1e500004"), 0u);
  EXPECT_STREQ(d.GetId(), "5e:0:4:iscsi_vmnic4");
  ORLAN_PHY_PORT_INFO info;
  // The fill byte makes a write anywhere in the record visible to the count below.
  std::memset(&info, 0xEE, sizeof info);
  EXPECT_EQ(d.GetiSCSIInfo(info), kDvFailed);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  EXPECT_EQ(std::count(bytes, bytes + sizeof info, 0xEE), static_cast<long>(sizeof info)) << "the record untouched";
  EXPECT_EQ(Lists(d), "portals\nsessions\ntargets\nbeyond 22 22 0 untouched");
  // Without an implementation every call here answers 6, including the portal count, so that 6 is
  // a result code and not a number of portals.
  DvISCSIDevice bare{WithoutImplementation{}};
  EXPECT_EQ(bare.refresh(kDvRefreshAll), 6u);
  EXPECT_EQ(bare.GetiSCSIPortalCount(), 6u);
}

// Stand-in entries: the count each list query answers and the target numbers it writes.
struct Script {
  // What the count call answers for portals; the device sizes its array from it.
  std::uint32_t portalCount = 1;
  std::uint32_t portalAnswer = 1;  // records the fill call says it wrote
  std::uint32_t sessionCount = 0;
  std::vector<std::uint32_t> targetNumbers;
  // Records each LUN call says it wrote, whatever the target and however many it was given.
  std::uint32_t lunAnswer = 1;
  std::vector<std::string> calls;
  std::vector<std::uint32_t> versions;
};
// The entries are plain functions with no room for state, so they reach the running test's script
// through this pointer. It is null outside the fixture.
Script* gScript = nullptr;

// Plays the two-call protocol of the list queries. A null array asks for the count: it is written
// to *count, and the status is "too small" unless it is zero. A call with an array succeeds and
// reports `answered` records, which may exceed the array on purpose.
template <class R>
ORLAN_STATUS Answer(const char* what, std::uint32_t needed, std::uint32_t answered, std::uint32_t* count, R** records) {
  gScript->calls.push_back(std::string(what) + " " + std::to_string(*count) + (records == nullptr ? " null" : " array"));
  if (records == nullptr) {
    *count = needed;
    return needed == 0 ? 0 : ORLAN_STATUS_COUNT_TOO_SMALL;
  }
  // Read while *count is still the size of the caller's array; after the next line it may be
  // larger, as with 2 records given and 40 answered. The unary plus passes a value, not a
  // reference to the field.
  for (std::uint32_t i = 0; i < *count; ++i) gScript->versions.push_back(+records[i]->Version);
  *count = answered;
  return 0;
}
ORLAN_STATUS FakePortal(std::uint32_t, std::uint32_t* count, ORLAN_ISCSI_PORTAL** records) {
  // Filled before Answer runs, since Answer overwrites *count and the loop bound must be the
  // caller's array size.
  if (records != nullptr) {
    for (std::uint32_t i = 0; i < *count; ++i) records[i]->IPv4PortNum = static_cast<std::uint16_t>(3260 + i);
  }
  return Answer("portal", gScript->portalCount, gScript->portalAnswer, count, records);
}
ORLAN_STATUS FakeSession(std::uint32_t, std::uint32_t* count, ORLAN_SESS_INFO** records) {
  return Answer("session", gScript->sessionCount, gScript->sessionCount, count, records);
}
ORLAN_STATUS FakeTarget(std::uint32_t, std::uint32_t* count, ORLAN_TGT_INFO** records) {
  const auto n = static_cast<std::uint32_t>(gScript->targetNumbers.size());
  if (records != nullptr) {
    for (std::uint32_t i = 0; i < n && i < *count; ++i) {
      records[i]->ScsiTgtNum = gScript->targetNumbers[i];
      // LunCount follows the position, so the third target claims 3 LUNs whatever its number. The
      // device sizes each LUN call from it.
      records[i]->LunCount = i + 1;
    }
  }
  return Answer("target", n, n, count, records);
}
// There is no count call for LUNs: the array size comes from the target's LunCount. Numbers carry
// their target, so target 5 starts at 500 and a list attached to the wrong target would show.
ORLAN_STATUS FakeLun(std::uint32_t, std::uint32_t tgt, std::uint32_t* count, ORLAN_LUN_INFO** records) {
  gScript->calls.push_back("lun " + std::to_string(tgt) + " " + std::to_string(*count));
  for (std::uint32_t i = 0; i < *count; ++i) {
    gScript->versions.push_back(+records[i]->Version);
    records[i]->ScsiLunNum = 100 * tgt + i;
  }
  *count = gScript->lunAnswer;
  return 0;
}

class IscsiStandInTest : public ::testing::Test {
 protected:
  // gScript is set after the members are built and cleared before they are destroyed, so the
  // entries must not be called from a member's constructor or destructor.
  IscsiStandInTest() { gScript = &script_; }
  ~IscsiStandInTest() override { gScript = nullptr; }
  std::string Make() {
    device_.SetIdAndHandle("id", 1, ORLAN_PHY_PORT_INFO{}, "mac");
    return Lists(device_);
  }
  Script script_;
  testing::StandIn<OrlanEntries> standIn_{{FakePortal, FakeSession, FakeTarget, FakeLun}};
  DvISCSIDevice device_;
};

TEST_F(IscsiStandInTest, ARepeatedTargetNumberKeepsTheFirstList) {
  // LUN counts follow position (1, 2, 3) while LUN lists are looked up by target number, so both
  // entries numbered 5 print [500]. Each list has one LUN because lunAnswer is 1.
  script_.targetNumbers = {5, 5, 2};
  EXPECT_EQ(Make(), "portals 0.0:3260\nsessions\ntargets t5/1[500] t5/2[500] t2/3[200]\nbeyond 22 22 0 untouched");
}

TEST_F(IscsiStandInTest, MoreRecordsThanGivenAreCutToThoseGiven) {
  script_.portalCount = 2;
  // The device gave room for 2 portals and 1 LUN; the answers 40 and 9 must not make it read past
  // those.
  script_.portalAnswer = 40;
  script_.targetNumbers = {1};
  script_.lunAnswer = 9;
  EXPECT_EQ(Make(), "portals 0.0:3260 0.0:3261\nsessions\ntargets t1/1[100]\nbeyond 22 22 0 untouched");
}

// With nothing logged the port's portals, sessions and targets are asked for together when one of
// them is first asked for, and the LUNs when they are; with a query library's log on every list is
// asked in the refresh, where its lines belong. The lists are the same either way, asked once.
TEST_F(IscsiStandInTest, TheListsAreAskedWhenFirstAskedForUnlessALogIsOn) {
  // Sessions have no array call because their count is 0.
  const std::vector<std::string> lists = {"portal 0 null", "portal 1 array", "session 0 null", "target 0 null",
                                          "target 2 array"};
  std::vector<std::string> all = lists;
  // Asking for one target's LUNs fetches those of both targets, after the other lists, since the
  // target numbers and LUN counts come from them.
  all.insert(all.end(), {"lun 4 1", "lun 6 2"});
  struct Asker {
    const char* what;
    std::function<void(DvISCSIDevice&)> ask;
    bool luns_too;
  } askers[] = {
      {"the portal count", [](DvISCSIDevice& d) { EXPECT_EQ(d.GetiSCSIPortalCount(), 1u); }, false},
      {"a portal", [](DvISCSIDevice& d) { ORLAN_ISCSI_PORTAL p{}; EXPECT_EQ(d.GetiSCSIPortal(0, p), kDvOk); }, false},
      {"the session count", [](DvISCSIDevice& d) { EXPECT_EQ(d.GetiSCSISessionCount(), 0u); }, false},
      {"a session",
       [](DvISCSIDevice& d) { ORLAN_SESS_INFO i{}; EXPECT_EQ(d.GetiSCSISessionInfo(0, i), kDvInvalidParameter); },
       false},
      {"the targets", [](DvISCSIDevice& d) { OrlanTargetList t; EXPECT_EQ(d.GetiSCSITargets(t), kDvOk); }, false},
      {"a target's LUNs", [](DvISCSIDevice& d) { OrlanLunList l; EXPECT_EQ(d.GetiSCSITargetLuns(6, l), kDvOk); }, true},
  };
  for (const bool logging : {false, true}) {
    for (const Asker& first : askers) {
      SCOPED_TRACE(std::string(logging ? "a log on, " : "nothing logged, ") + first.what + " asked first");
      // Assigning in place clears the recorded calls and keeps the address gScript points to.
      script_ = {};
      script_.targetNumbers = {4, 6};
      // Set just around SetIdAndHandle, whose refresh then asks for every list, and removed at
      // once so that later rounds start without it.
      if (logging) ::setenv("ORLAN_API_DEBUG", "1", 1);
      // A fresh device each round, as one that already holds its lists would not ask again.
      DvISCSIDevice device;
      device.SetIdAndHandle("id", 1, ORLAN_PHY_PORT_INFO{}, "mac");
      ::unsetenv("ORLAN_API_DEBUG");
      EXPECT_EQ(script_.calls, logging ? all : std::vector<std::string>{});
      first.ask(device);
      EXPECT_EQ(script_.calls, logging || first.luns_too ? all : lists);
      EXPECT_EQ(Lists(device), "portals 0.0:3260\nsessions\ntargets t4/1[400] t6/2[600]\nbeyond 22 22 0 untouched");
      // Lists has used every getter by now, so any repeated query would have added a line.
      EXPECT_EQ(script_.calls, all) << "asked once";
    }
  }
}

TEST_F(IscsiStandInTest, CountsOfZeroMakeNoSecondCall) {
  // With a zero count the first call already succeeds, so no array call follows, and without
  // targets there is no LUN call either.
  script_.portalCount = 0;
  Make();
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"portal 0 null", "session 0 null", "target 0 null"}));
}

TEST_F(IscsiStandInTest, RecordVersionsSetBeforeEachCall) {
  script_.sessionCount = 2;
  // The two targets claim 1 and 2 LUNs, which gives the three LUN records at the end. Count calls
  // pass no records and add no versions.
  script_.targetNumbers = {0, 1};
  Make();
  // Portal 1, both sessions 1, both targets 1, LUN records 2 (one for target 0, two for 1).
  EXPECT_EQ(script_.versions, (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 2, 2, 2}));
}

}  // namespace
}  // namespace skelder::objects
