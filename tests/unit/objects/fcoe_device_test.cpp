// The FCoE device over simulated FCoE ports: its VN ports, their statistics, targets and LUNs
// read through the FCoE query library (each case in a child process, as the program runs it),
// the record versions it sets, and the answers no driver gives through stand-in entries.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "in_child.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/fcoe/dv_fcoe_device_imp.h"
#include "objects/base/library_entries.h"
#include "query_hosts.h"
#include "sim_host_fixture.h"
#include "stand_in.h"

namespace skelder::objects {
namespace {

using skelder::testing::FcoeTransports;
using skelder::testing::InChild;
using skelder::testing::Request;
using skelder::testing::Transport;

// Targets of an "fcoe" object: one per entry, with that many LUNs (0, 1, ...); a negative count
// gives one more LUN that the first REPORT LUNS leaves out.
std::string Targets(const std::vector<int>& luns) {
  std::string out = R"("targets": [)";
  for (std::size_t i = 0; i < luns.size(); ++i) {
    const int n = luns[i] < 0 ? -luns[i] : luns[i];
    std::string units;
    for (int l = 0; l < n; ++l) units += (l != 0 ? ", " : "") + std::string(R"({"lun": )") + std::to_string(l) + "}";
    if (luns[i] < 0) units += R"(, {"lun": 9, "hidden_reports": 1})";
    char names[96];
    std::snprintf(names, sizeof names, R"("wwnn": "0x20000011223344%02zx", "wwpn": "0x21000011223344%02zx")", i, i);
    out += (i != 0 ? ", " : "") + std::string("{") + names + R"(, "luns": [)" + units + "]}";
  }
  return out + "]";
}

// The device's lists as text: per entry the NPIV index, the target count of its record, the
// first statistics counter, and each target with its LUN count and the LUNs kept for it; then
// what the getters answer for the first entry that does not exist.
std::string Lists(DvFCoEDevice& d) {
  std::string out;
  const std::uint32_t n = d.GetVNPortCount();
  for (std::uint32_t i = 0; i < n; ++i) {
    TAMSIN_VNPORT_INFO v{};
    TAMSIN_PORT_STATS s{};
    TamsinTargetList targets;
    d.GetVNPortInfo(i, v);
    d.GetVNPortStats(i, s);
    d.GetVNPortTargets(i, targets);
    out += "vnport " + std::to_string(v.NpivIndex) + " tgts " + std::to_string(v.TgtCount) + " stats " +
           std::to_string(s.RxFCoEFrames) + ":";
    for (const TAMSIN_TGT_INFO& t : targets) {
      TamsinLunList luns(1);
      luns[0].ScsiLunNum = 999;  // shows whether the list was replaced
      d.GetVNPortTargetLuns(i, t.ScsiTgtNum, luns);
      out += " t" + std::to_string(t.ScsiTgtNum) + "/" + std::to_string(t.LunCount) + "[";
      for (const TAMSIN_LUN_INFO& l : luns) {
      if (&l != &luns[0]) out += ' ';
      out += std::to_string(l.ScsiLunNum);
    }
      out += "]";
    }
    if (targets.empty()) {
      TamsinLunList luns(1);
      const DvResult r = d.GetVNPortTargetLuns(i, 0, luns);
      out += " luns of t0 " + std::to_string(r) + (luns.size() == 1 ? " untouched" : " written");
    }
    out += "\n";
  }
  TAMSIN_VNPORT_INFO v{};
  v.Version = 77;
  TAMSIN_PORT_STATS s{};
  TamsinTargetList targets(1);
  TamsinLunList luns(1);
  out += "beyond " + std::to_string(d.GetVNPortInfo(n, v)) + " " + std::to_string(d.GetVNPortStats(n, s)) + " " +
         std::to_string(d.GetVNPortTargets(n, targets)) + " " + std::to_string(d.GetVNPortTargetLuns(n, 0, luns)) +
         (v.Version == 77 && targets.size() == 1 && luns.size() == 1 ? " untouched" : " written");
  return out;
}

// In the child: the library loaded, instance 0 opened and its port record read; `body` gets
// the handle and the record, and the library is closed after it.
std::string WithPort(const std::function<std::string(std::uint32_t, TAMSIN_FCOE_INFO&)>& body) {
  if (std::uint32_t s = TAMSIN_LoadLibrary(); s != 0) return "no library " + std::to_string(s);
  std::uint32_t handle = 0;
  if (TAMSIN_OpenAdapter(0, &handle) != 0) return "no port";
  TAMSIN_FCOE_INFO info{};
  info.Version = 2;
  if (TAMSIN_GetFcoeInfo(handle, &info) != 0) return "no port record";
  std::string out = body(handle, info);
  TAMSIN_CloseAdapter(handle);
  TAMSIN_FreeLibrary();
  return out;
}

// The device made for the port as the function object makes it, and its lists.
std::string DeviceLists() {
  return WithPort([](std::uint32_t handle, TAMSIN_FCOE_INFO& info) {
    DvFCoEDevice d;
    const DvResult r = d.SetIdAndHandle("5e:0:4:vmnic4", handle, "000e1e500004", info);
    return "result " + std::to_string(r) + "\n" + Lists(d);
  });
}

class FcoeDeviceTest : public skelder::testing::SimHostTest {
 protected:
  std::string Run(const std::string& host, const std::function<std::string()>& body = DeviceLists) {
    UseHost(host);
    ::mkdir((root_ + "/tmp").c_str(), 01777);  // the libraries' shared data files
    return InChild(root_, body);
  }
};

TEST_F(FcoeDeviceTest, VNPortsTargetsAndLunsOverEachTransport) {
  for (const Transport& t : FcoeTransports()) {
    EXPECT_EQ(Run(t.Host(R"("npiv_vports": 2, )" + Targets({2, 0, 1}))),
              "result 0\n"
              "vnport 0 tgts 3 stats 1009: t0/2[0 1] t1/0[] t2/1[0]\n"
              "vnport 1 tgts 0 stats 1010: luns of t0 0 untouched\n"
              "vnport 2 tgts 0 stats 1011: luns of t0 0 untouched\n"
              "beyond 22 22 22 22 untouched")
        << t.name;
  }
}

TEST_F(FcoeDeviceTest, NpivCountZeroIsOnePass) {
  const Transport& t = FcoeTransports()[0];
  EXPECT_EQ(Run(t.Host(Targets({1}))),
            "result 0\n"
            "vnport 0 tgts 1 stats 1009: t0/1[0]\n"
            "beyond 22 22 22 22 untouched");
}

TEST_F(FcoeDeviceTest, AVNPortFailingInTheMiddleIsSkipped) {
  for (const Transport& t : FcoeTransports()) {
    EXPECT_EQ(Run(t.Host(R"("npiv_vports": 2)", t.Fault(Request::kPort, R"("driver_status": 5)", 4))),
              "result 0\n"
              "vnport 0 tgts 0 stats 1009: luns of t0 0 untouched\n"
              "vnport 2 tgts 0 stats 1011: luns of t0 0 untouched\n"
              "beyond 22 22 22 22 untouched")
        << t.name;
  }
}

TEST_F(FcoeDeviceTest, FailingStatisticsAreKeptAsTheLibraryLeftThem) {
  const Transport& t = FcoeTransports()[0];
  EXPECT_EQ(Run(t.Host(R"("npiv_vports": 1)", t.Fault(Request::kStats, R"("driver_status": 7)"))),
            "result 0\n"
            "vnport 0 tgts 0 stats 0: luns of t0 0 untouched\n"
            "vnport 1 tgts 0 stats 1010: luns of t0 0 untouched\n"
            "beyond 22 22 22 22 untouched");
}

TEST_F(FcoeDeviceTest, ATargetWhoseLunCountGrewKeepsNoLuns) {
  for (const Transport& t : FcoeTransports()) {
    EXPECT_EQ(Run(t.Host(Targets({1, -1}))),
              "result 0\n"
              "vnport 0 tgts 2 stats 1009: t0/1[0] t1/1[]\n"
              "beyond 22 22 22 22 untouched")
        << t.name;
  }
}

TEST_F(FcoeDeviceTest, FailingTargetQueriesLeaveTheListsEmpty) {
  const Transport& t = FcoeTransports()[0];
  EXPECT_EQ(Run(t.Host(Targets({1, 1}), t.Fault(Request::kTarget, R"("driver_status": 5)", 0, 0))),
            "result 0\n"
            "vnport 0 tgts 2 stats 1009: luns of t0 0 untouched\n"
            "beyond 22 22 22 22 untouched");
}

TEST_F(FcoeDeviceTest, TheRecordOverloadAgainReplacesIdHandleAndLists) {
  const Transport& t = FcoeTransports()[0];
  EXPECT_EQ(Run(t.Host(R"("npiv_vports": 1, )" + Targets({1})),
                [] {
                  return WithPort([](std::uint32_t handle, TAMSIN_FCOE_INFO& info) {
                    DvFCoEDevice d;
                    d.SetIdAndHandle("first", handle, "mac", info);
                    const std::uint32_t before = d.GetObjHandle();
                    TAMSIN_FCOE_INFO fewer = info;
                    fewer.NpivCount = 0;
                    d.SetIdAndHandle("second", handle, "mac", fewer);
                    TAMSIN_FCOE_INFO kept{};
                    d.GetFCoEInfo(kept);
                    return std::string(d.GetId()) + (d.GetObjHandle() != before ? " new handle" : " same handle") +
                           " npiv " + std::to_string(kept.NpivCount) + "\n" + Lists(d);
                  });
                }),
            "second new handle npiv 0\n"
            "vnport 0 tgts 1 stats 1009: t0/1[0]\n"
            "beyond 22 22 22 22 untouched");
}

// ---- Without the library ----

// A device named by a child function alone has no record of the FCoE library (it reported no
// such port, or was not loaded): it answers no record, never one of zeros that would show as an
// all-zero identifier.
TEST(FcoeDevice, OnlyThePlainSetIdAndHandle) {
  DvFCoEDevice d;
  EXPECT_EQ(d.SetIdAndHandle("5e:0:4:fcoe_vmnic4", 7, 3, "000e1e500004"), 0u);
  EXPECT_STREQ(d.GetId(), "5e:0:4:fcoe_vmnic4");
  TAMSIN_FCOE_INFO info;
  std::memset(&info, 0xEE, sizeof info);
  EXPECT_EQ(d.GetFCoEInfo(info), kDvFailed);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  EXPECT_EQ(std::count(bytes, bytes + sizeof info, 0xEE), static_cast<long>(sizeof info)) << "the record untouched";
  EXPECT_EQ(d.GetVNPortCount(), 0u);
  EXPECT_EQ(Lists(d), "beyond 22 22 22 22 untouched");
  EXPECT_EQ(d.refresh(kDvRefreshAll), 0u) << "no handle: nothing asked";
}

// Stand-in entries: a script of answers per call, and what each call was given.
struct Script {
  struct TargetAnswer {
    std::uint32_t status;
    std::uint32_t count;
    std::vector<std::uint32_t> numbers;  // ScsiTgtNum of the records written
  };
  std::uint32_t npivFailFrom = 0xFFFFFFFF;  // VN port queries from this index on fail
  std::vector<TargetAnswer> targets;        // one per GetTgtInfo call, in order
  std::uint32_t lunAnswerCount = 1;         // records a LUN query says it wrote
  // What was asked.
  std::uint32_t vnPortCalls = 0;
  std::vector<std::uint32_t> versions;  // Version of each record handed over, by call
  std::vector<std::string> calls;
};
Script* gScript = nullptr;

TAMSIN_STATUS FakeVNPortInfo(std::uint32_t, std::uint32_t index, TAMSIN_VNPORT_INFO* v) {
  ++gScript->vnPortCalls;
  gScript->versions.push_back(+v->Version);
  if (index >= gScript->npivFailFrom) return TAMSIN_STATUS_FAILED;
  v->NpivIndex = index;
  v->TgtCount = gScript->targets.empty() ? 0 : 1;
  return 0;
}
TAMSIN_STATUS FakePortStats(std::uint32_t, std::uint32_t, TAMSIN_PORT_STATS* s) {
  gScript->versions.push_back(+s->Version);
  s->RxFCoEFrames = 5;
  return 0;
}
TAMSIN_STATUS FakeTgtInfo(std::uint32_t, std::uint32_t, std::uint32_t* count, TAMSIN_TGT_INFO** records) {
  const std::size_t n = gScript->calls.size();
  gScript->calls.push_back("tgt " + std::to_string(*count) + (records == nullptr ? " null" : " array"));
  if (n >= gScript->targets.size()) return TAMSIN_STATUS_FAILED;
  const Script::TargetAnswer& a = gScript->targets[n];
  if (records != nullptr) {
    for (std::uint32_t i = 0; i < *count; ++i) gScript->versions.push_back(+records[i]->Version);
    for (std::size_t i = 0; i < a.numbers.size() && i < *count; ++i) {
      records[i]->ScsiTgtNum = a.numbers[i];
      records[i]->LunCount = static_cast<std::uint32_t>(i + 1);
    }
  }
  *count = a.count;
  return a.status;
}
TAMSIN_STATUS FakeLunInfo(std::uint32_t, std::uint32_t, std::uint32_t tgt, std::uint32_t* count,
                          TAMSIN_LUN_INFO** records) {
  gScript->calls.push_back("lun " + std::to_string(tgt) + " " + std::to_string(*count));
  for (std::uint32_t i = 0; i < *count; ++i) {
    gScript->versions.push_back(+records[i]->Version);
    records[i]->ScsiLunNum = 100 * tgt + i;
  }
  *count = gScript->lunAnswerCount;
  return 0;
}

class FcoeStandInTest : public ::testing::Test {
 protected:
  FcoeStandInTest() { gScript = &script_; }
  ~FcoeStandInTest() override { gScript = nullptr; }
  std::string Make(std::uint32_t npivCount) {
    TAMSIN_FCOE_INFO info{};
    info.NpivCount = npivCount;
    device_.SetIdAndHandle("id", 1, "mac", info);
    return Lists(device_);
  }
  Script script_;
  testing::StandIn<TamsinEntries> standIn_{{FakeVNPortInfo, FakePortStats, FakeTgtInfo, FakeLunInfo}};
  DvFCoEDevice device_;
};

TEST_F(FcoeStandInTest, AnAllOnesNpivCountIsCapped) {
  script_.npivFailFrom = 2;
  EXPECT_EQ(Make(0xFFFFFFFF),
            "vnport 0 tgts 0 stats 5: luns of t0 0 untouched\n"
            "vnport 1 tgts 0 stats 5: luns of t0 0 untouched\n"
            "beyond 22 22 22 22 untouched");
  EXPECT_EQ(script_.vnPortCalls, DvFCoEDeviceImp::kMaxVNPortPasses);
  EXPECT_EQ(script_.vnPortCalls, 65536u);
}

TEST_F(FcoeStandInTest, ARepeatedTargetNumberKeepsTheFirstList) {
  script_.targets = {{TAMSIN_STATUS_COUNT_TOO_SMALL, 3, {}}, {0, 3, {4, 4, 6}}};
  EXPECT_EQ(Make(0),
            "vnport 0 tgts 1 stats 5: t4/1[400] t4/2[400] t6/3[600]\n"
            "beyond 22 22 22 22 untouched");
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"tgt 0 null", "tgt 3 array", "lun 4 1", "lun 4 2", "lun 6 3"}));
}

// With nothing logged a VN port's targets and LUNs are asked for when they are first asked for,
// once; with a query library's log on they are asked in the refresh, where their lines belong. The
// lists are the same either way.
TEST_F(FcoeStandInTest, TheTargetsAndLunsAreAskedWhenFirstAskedForUnlessALogIsOn) {
  const std::vector<std::string> none;
  const std::vector<std::string> all = {"tgt 0 null", "tgt 3 array", "lun 4 1", "lun 5 2", "lun 6 3"};
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging ? "a log on" : "nothing logged");
    script_ = {};
    script_.targets = {{TAMSIN_STATUS_COUNT_TOO_SMALL, 3, {}}, {0, 3, {4, 5, 6}}};
    if (logging) ::setenv("TAMSIN_API_DEBUG", "1", 1);
    TAMSIN_FCOE_INFO info{};
    DvFCoEDevice device;
    device.SetIdAndHandle("id", 1, "mac", info);
    ::unsetenv("TAMSIN_API_DEBUG");
    EXPECT_EQ(script_.calls, logging ? all : none);
    EXPECT_EQ(script_.vnPortCalls, 1u) << "the VN ports are read in the refresh";
    EXPECT_EQ(Lists(device), "vnport 0 tgts 1 stats 5: t4/1[400] t5/2[500] t6/3[600]\nbeyond 22 22 22 22 untouched");
    EXPECT_EQ(script_.calls, all) << "asked once";
  }
}

TEST_F(FcoeStandInTest, MoreRecordsThanGivenAreCutToThoseGiven) {
  script_.targets = {{TAMSIN_STATUS_COUNT_TOO_SMALL, 2, {}}, {0, 1000, {1, 2}}};
  script_.lunAnswerCount = 50;
  EXPECT_EQ(Make(0),
            "vnport 0 tgts 1 stats 5: t1/1[100] t2/2[200 201]\n"
            "beyond 22 22 22 22 untouched");
}

TEST_F(FcoeStandInTest, ACountOfZeroMakesNoSecondCall) {
  script_.targets = {{0, 0, {}}};
  EXPECT_EQ(Make(0), "vnport 0 tgts 1 stats 5: luns of t0 0 untouched\nbeyond 22 22 22 22 untouched");
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"tgt 0 null"}));
}

TEST_F(FcoeStandInTest, ACountQueryFailingOtherwiseEndsTheTargets) {
  script_.targets = {{TAMSIN_STATUS_DRIVER_FAILED, 3, {}}};
  EXPECT_EQ(Make(0), "vnport 0 tgts 1 stats 5: luns of t0 0 untouched\nbeyond 22 22 22 22 untouched");
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"tgt 0 null"}));
}

TEST_F(FcoeStandInTest, ACountBeyondTheBoundIsNotAllocated) {
  script_.targets = {{TAMSIN_STATUS_COUNT_TOO_SMALL, 0xFFFFFFFF, {}}};
  EXPECT_EQ(Make(0), "vnport 0 tgts 1 stats 5: luns of t0 0 untouched\nbeyond 22 22 22 22 untouched");
  EXPECT_EQ(script_.calls, (std::vector<std::string>{"tgt 0 null"}));
}

TEST_F(FcoeStandInTest, RecordVersionsSetBeforeEachCall) {
  script_.targets = {{TAMSIN_STATUS_COUNT_TOO_SMALL, 2, {}}, {0, 2, {0, 1}}};
  Make(0);
  // VN port 2, statistics 1, both target records 1, LUN records 2 (one for target 0, two for 1).
  EXPECT_EQ(script_.versions, (std::vector<std::uint32_t>{2, 1, 1, 1, 2, 2, 2}));
}

}  // namespace
}  // namespace skelder::objects
