// The function's configuration and diagnostic operations against stand-in library entries: what
// each forwards (handle, record version, arguments) and answers, the VF lists cut to the records
// given, diagnostic mode waiting for another process on the fake clock, and the boot-protocol
// cleanups of the partition and resource setters over stand-in adapters and ports.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "function_fixture.h"
#include "platform/clock.h"

namespace skelder::objects {
namespace {

using testing::StandInAdapter;
using testing::StandInPort;

// Joins the recorded calls with "; " so that one string comparison checks the calls, their
// arguments and their order at once. A log with no calls gives an empty string.
std::string Log(const std::vector<std::string>& log) {
  std::string out;
  for (const std::string& line : log) out += (out.empty() ? "" : "; ") + line;
  return out;
}

// Gives the cases a function with known numbers, so that the expected logs can be written out as
// literals. The boot-protocol cases below derive from it and add a port and an adapter above the
// function.
class FunctionConfigTest : public testing::FunctionTest {
 protected:
  // `ports` matters only to the boot-protocol cleanups, which use it to work out which functions
  // belong to which port. With 2 ports, functions 0, 2 and 4 are on port 0 and function 3 is on
  // port 1.
  DvFunction& Of(std::uint32_t nicType, DvPlorObj* parent = nullptr, std::uint32_t ports = 2) {
    DvFunction& f = Make(parent);
    VYK_ADAPTER_INFO info = testing::NetworkRecord(nicType, 0x5e, 0, 0);
    info.pci_domain = 1;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    details.uMaxPhyPorts = ports;
    // The handle 11 is the "h11" of every expected log line that carries a handle.
    f.SetIdAndHandle("5e:0:0", 11, &info, &details);
    return f;
  }
};

// Each row scripts one entry's answer, makes one call and checks two things: the status the caller
// sees and the exact line the library entry recorded. The log check also shows that making the
// function calls no recorded entry, since a line from that would precede the expected one.
TEST_F(FunctionConfigTest, ForwardersTheirStatusesAndRecordVersions) {
  using Call = std::function<DvResult(DvFunction&)>;
  struct Row {
    const char* name;
    std::uint32_t nicType;
    const char* entry;  // the entry whose answer is set
    std::uint32_t answer;
    Call call;
    DvResult result;
    const char* log;
  };
  // The lambdas capture these records by reference and the rows share them, so what one row writes
  // is seen by the next and the row order matters. They must outlive the loop that runs the calls.
  auto nuxx = std::make_shared<NUXX_NIC_PART_CFG>();
  auto part = std::make_shared<NIC_PART_CFG>();
  auto niv = std::make_shared<NIV_CFG>();
  auto profile = std::make_shared<NIV_PORT_PROFILE>();
  auto vlan = std::make_shared<VLAN_TABLE>();
  auto res = std::make_shared<RES_CFG>();
  SRIOV_SWITCH_INFO info{};
  SRIOV_SWITCH_STATS stats{};
  // The "10G partitions" row logs v5 but fails with 36, so the 3 set here has to survive it: the
  // row after it expects v3, the caller's own version, to be forwarded.
  part->version = 3;
  // The 9 must not reach the library. The getter row logs v1 and succeeds, leaving 1 in the
  // record, and that is why the "set as given" row after it expects v1.
  vlan->version = 9;
  // The operations do not translate statuses alike. The 10G partition calls and the current
  // partition setter return the library's number unchanged (36, 201, 5), while the current
  // partition getter turns 54 into kDvFailed. The resource setter maps 201 to kDvRebootRequired
  // and 5 to kDvFailed. A common translation would break some of these rows.
  const Row rows[] = {
      {"current partitions", kNicCurrent, "GetNUXXNicPartCfg", 0, [&](DvFunction& f) { return f.GetNUXXNicPartCfg(*nuxx); },
       kDvOk, "GetNUXXNicPartCfg h11 v8"},
      {"current partitions failing", kNicCurrent, "GetNUXXNicPartCfg", 54,
       [&](DvFunction& f) { return f.GetNUXXNicPartCfg(*nuxx); }, kDvFailed, "GetNUXXNicPartCfg h11 v8"},
      {"current partitions of a 10G function", kNicTenGig, "", 0,
       [&](DvFunction& f) { return f.GetNUXXNicPartCfg(*nuxx); }, kDvFailed, ""},
      {"current partitions set on a 10G function", kNicTenGig, "", 0,
       [&](DvFunction& f) { return f.SetNUXXNicPartCfg(nuxx.get()); }, kDvFailed, ""},
      {"current partitions set", kNicCurrent, "SetNUXXNicPartCfg", 201,
       [&](DvFunction& f) { return f.SetNUXXNicPartCfg(nuxx.get()); }, 201, "SetNUXXNicPartCfg h11 v8"},
      {"current partitions set failing", kNicCurrent, "SetNUXXNicPartCfg", 5,
       [&](DvFunction& f) { return f.SetNUXXNicPartCfg(nuxx.get()); }, 5, "SetNUXXNicPartCfg h11 v8"},
      {"current partitions set without record", kNicCurrent, "SetNUXXNicPartCfg", 5,
       [&](DvFunction& f) { return f.SetNUXXNicPartCfg(nullptr); }, 5, "SetNUXXNicPartCfg h11 vnull"},
      {"10G partitions", kNicTenGig, "GetNicPartCfg", 36, [&](DvFunction& f) { return f.GetNicPartCfg(*part); }, 36,
       "GetNicPartCfg h11 v5"},
      {"10G partitions set as given", kNicTenGig, "SetNicPartCfg", 201,
       [&](DvFunction& f) { return f.SetNicPartCfg(part.get()); }, 201, "SetNicPartCfg h11 v3"},
      {"VN-tag", kNicTenGig, "GetNivCfg", 0, [&](DvFunction& f) { return f.GetNivCfg(*niv); }, kDvOk,
       "GetNivCfg h11 v3"},
      {"VN-tag set as given", kNicTenGig, "SetNivCfg", 36,
       [&](DvFunction& f) {
         // Differs from the 3 that the getter row logs, so the v2 in the expected log can only be
         // the caller's version passed through.
         niv->version = 2;
         return f.SetNivCfg(*niv);
       },
       36,
       "SetNivCfg h11 v2"},
      {"VN-tag port profile", kNicTenGig, "GetNivPortProfile", 98,
       [&](DvFunction& f) { return f.GetNivPortProfile(*profile); }, 98, "GetNivPortProfile h11 v1"},
      {"SR-IOV", kNicCurrent, "GetSRIOVforSF", 0,
       [&](DvFunction& f) {
         // A row compares only a status, so the two outputs are folded into it: unless they come
         // back as 1 and 16 the lambda answers 99, which matches no expected result.
         std::uint32_t on = 0, count = 0;
         const DvResult r = f.GetSRIOVforSF(&on, &count);
         return r == kDvOk && on == 1 && count == 16 ? r : 99;
       },
       kDvOk, "GetSRIOVforSF h11"},
      {"SR-IOV set", kNicCurrent, "SetSRIOVforSF", 201, [&](DvFunction& f) { return f.SetSRIOVforSF(1, 8); }, 201,
       "SetSRIOVforSF h11 1 8"},
      {"switch information", kNicTenGig, "GetSRIOVSwitchInfo", 200,
       [&](DvFunction& f) { return f.GetSRIOVSwitchInfo(info); }, 200, "GetSRIOVSwitchInfo h11 v1"},
      {"switch statistics", kNicTenGig, "GetSRIOVSwitchStats", 0,
       [&](DvFunction& f) { return f.GetSRIOVSwitchStats(stats); }, kDvOk, "GetSRIOVSwitchStats h11 v1"},
      {"resources", kNicTenGig, "GetResourceConfig", 0, [&](DvFunction& f) { return f.GetResCfg(*res); }, kDvOk,
       "GetResourceConfig h11 v3"},
      {"resources failing", kNicTenGig, "GetResourceConfig", 200, [&](DvFunction& f) { return f.GetResCfg(*res); },
       kDvFailed, "GetResourceConfig h11 v3"},
      {"resources set", kNicTenGig, "SetResourceConfig", 0, [&](DvFunction& f) { return f.SetResCfg(*res); }, kDvOk,
       "SetResourceConfig h11 v3"},
      {"resources set needing a reboot", kNicTenGig, "SetResourceConfig", 201,
       [&](DvFunction& f) { return f.SetResCfg(*res); }, kDvRebootRequired, "SetResourceConfig h11 v3"},
      {"resources set failing", kNicTenGig, "SetResourceConfig", 5, [&](DvFunction& f) { return f.SetResCfg(*res); },
       kDvFailed, "SetResourceConfig h11 v3"},
      {"VLAN table", kNicTenGig, "GetVLANTableCfg", 0, [&](DvFunction& f) { return f.GetVLANTableCfg(*vlan); }, kDvOk,
       "GetVLANTableCfg h11 v1"},
      {"VLAN table set as given", kNicTenGig, "SetVLANTableCfg", 36,
       [&](DvFunction& f) { return f.SetVLANTableCfg(vlan.get()); }, 36, "SetVLANTableCfg h11 v1"},
      {"suspend", kNicTenGig, "SuspendDriverEx", 61, [](DvFunction& f) { return f.SuspendDriver(9); }, 61,
       "SuspendDriverEx h11"},
      {"resume", kNicTenGig, "ResumeDriverEx", 0, [](DvFunction& f) { return f.ResumeDriver(9); }, kDvOk,
       "ResumeDriverEx h11"},
      {"registers", kNicTenGig, "TestControlRegistersEx", 65, [](DvFunction& f) { return f.TestControlRegisters(); },
       65, "TestControlRegistersEx h11"},
      {"MII registers", kNicTenGig, "TestMIIRegistersEx", 66, [](DvFunction& f) { return f.TestMIIRegisters(); }, 66,
       "TestMIIRegistersEx h11"},
      {"EEPROM", kNicTenGig, "TestEEPROMEx", 59, [](DvFunction& f) { return f.TestEEPROM(); }, 59, "TestEEPROMEx h11"},
      {"memory", kNicTenGig, "TestInternalMemoryEx", 67, [](DvFunction& f) { return f.TestInternalMemory(); }, 67,
       "TestInternalMemoryEx h11"},
      {"interrupt", kNicTenGig, "TestInterruptEx", 68, [](DvFunction& f) { return f.TestInterrupt(); }, 68,
       "TestInterruptEx h11"},
      {"MAC loopback", kNicTenGig, "TestLoopBackEx", 78, [](DvFunction& f) { return f.TestLoopBackMAC(); }, 78,
       "TestLoopBackEx h11 0"},
      {"PHY loopback", kNicTenGig, "TestLoopBackEx", 0, [](DvFunction& f) { return f.TestLoopBackPhysical(); }, kDvOk,
       "TestLoopBackEx h11 1"},
      {"CPU", kNicTenGig, "TestCPUEx", 69, [](DvFunction& f) { return f.TestCPU(); }, 69, "TestCPUEx h11"},
      {"LEDs", kNicTenGig, "TestLEDsEx", 205, [](DvFunction& f) { return f.TestLEDs(3); }, 205, "TestLEDsEx h11 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts each row with an empty log and no scripted answers. Without it the log would hold the
    // earlier rows' lines and the comparison below would fail from the second row on.
    calls_ = testing::Calls{};
    // Rows that name no entry script nothing; there the function is expected to refuse the call by
    // its family before reaching the library.
    if (*row.entry != '\0') calls_.answers[row.entry] = {row.answer};
    DvFunction& f = Of(row.nicType);
    EXPECT_EQ(row.call(f), row.result);
    EXPECT_EQ(Log(calls_.log), row.log);
  }
}

// Fills the caller's variables with marker values, makes the query fail and looks at what is left.
// The partition and SR-IOV getters leave them alone; the resource getter is the exception and has
// already cleared its record.
TEST_F(FunctionConfigTest, RecordsAreCopiedOnlyOnSuccess) {
  calls_.nuxx.mode_flags = 1;
  calls_.nuxx.func[3].flags = 0x5;
  DvFunction& f = Of(kNicCurrent);
  NUXX_NIC_PART_CFG cfg{};
  ASSERT_EQ(f.GetNUXXNicPartCfg(cfg), kDvOk);
  EXPECT_EQ(cfg.version, 8u);
  EXPECT_EQ(cfg.mode_flags, 1u);
  EXPECT_EQ(cfg.func[3].flags, 0x5);
  NUXX_NIC_PART_CFG kept{};
  kept.mode_flags = 9;
  // The same function is asked again with a new answer, so this also shows that the getter goes
  // back to the library and does not answer from the first result.
  calls_.answers["GetNUXXNicPartCfg"] = {54};
  EXPECT_EQ(f.GetNUXXNicPartCfg(kept), kDvFailed);
  EXPECT_EQ(kept.mode_flags, 9u);
  std::uint32_t on = 5, count = 6;
  calls_.answers["GetSRIOVforSF"] = {36};
  EXPECT_EQ(f.GetSRIOVforSF(&on, &count), 36u);
  EXPECT_EQ(on, 5u);
  EXPECT_EQ(count, 6u);
  RES_CFG res{};
  res.flags = 7;
  calls_.answers["GetResourceConfig"] = {200};
  f.GetResCfg(res);
  EXPECT_EQ(res.flags, 0u);  // zeroed before the query
  EXPECT_EQ(res.version, 3u);
}

// Both list calls work in two steps: the switch query gives the number of VFs, then the VF query
// is given that many records. The list ends up with the smaller of the number given and the number
// the library reports, so 4 given and 9 reported keeps 4, while 4 given and 2 reported keeps 2.
TEST_F(FunctionConfigTest, VfListsAreCutToTheRecordsGiven) {
  struct Row {
    const char* name;
    std::uint8_t vfs;
    // `filled` is the count reported for the information list and `active` the one for the
    // statistics list. They differ in the "fewer" row (2 and 1) to show that each list is cut by
    // its own count.
    std::uint32_t filled;
    std::uint8_t active;
    std::size_t infos, stats;
    const char* log;
  };
  const Row rows[] = {
      {"no VFs", 0, 0, 0, 0, 0, "GetSRIOVSwitchInfo h11 v1; GetSRIOVSwitchInfo h11 v1"},
      {"as asked", 4, 4, 4, 4, 4,
       "GetSRIOVSwitchInfo h11 v1; GetSRIOVVFInfo h11 n4 v1 v1; GetSRIOVSwitchInfo h11 v1; GetSRIOVVFStats h11 n4 v1 v1"},
      {"fewer", 4, 2, 1, 2, 1,
       "GetSRIOVSwitchInfo h11 v1; GetSRIOVVFInfo h11 n4 v1 v1; GetSRIOVSwitchInfo h11 v1; GetSRIOVVFStats h11 n4 v1 v1"},
      {"more than asked", 4, 9, 200, 4, 4,
       "GetSRIOVSwitchInfo h11 v1; GetSRIOVVFInfo h11 n4 v1 v1; GetSRIOVSwitchInfo h11 v1; GetSRIOVVFStats h11 n4 v1 v1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    calls_ = testing::Calls{};
    calls_.vfCount = row.vfs;
    calls_.vfFilled = row.filled;
    calls_.activeVfs = row.active;
    DvFunction& f = Of(kNicTenGig);
    // Starts with three entries, a size no row expects, so a list that was not replaced shows up,
    // also in the row without VFs, which must end at zero.
    VfInfoList infos(3);
    VfStatsList stats(3);
    EXPECT_EQ(f.GetSRIOVVFInfo(infos), kDvOk);
    EXPECT_EQ(f.GetSRIOVVFStats(stats), kDvOk);
    EXPECT_EQ(infos.size(), row.infos);
    EXPECT_EQ(stats.size(), row.stats);
    for (std::size_t i = 0; i < infos.size(); ++i) EXPECT_EQ(infos[i].vf_index, i + 1);
    // The switch query appears once per list call: the number of VFs is read anew each time and
    // not kept from the first call. Without VFs the second step is left out altogether.
    EXPECT_EQ(Log(calls_.log), row.log);
  }
  // A failing switch query answers its status and leaves the lists.
  calls_ = testing::Calls{};
  calls_.answers["GetSRIOVSwitchInfo"] = {200};
  VfInfoList infos(3);
  EXPECT_EQ(Of(kNicTenGig).GetSRIOVVFInfo(infos), 200u);
  EXPECT_EQ(infos.size(), 3u);
  calls_.answers["GetSRIOVSwitchInfo"] = {0};
  calls_.vfCount = 2;
  calls_.answers["GetSRIOVVFStats"] = {36};
  VfStatsList stats(3);
  EXPECT_EQ(Of(kNicTenGig).GetSRIOVVFStats(stats), 36u);
  EXPECT_EQ(stats.size(), 0u);  // emptied once the switch answered
}

// Only the answer 63 is retried, with 500 ms after each busy answer and at most five calls. Two
// busy answers give 3 calls and 1000 ms. Five give 2500 ms, so the wait also follows the last
// attempt. Any other failure, such as 131, ends the loop at once.
TEST_F(FunctionConfigTest, DiagnosticModeWaitsForAnotherProcess) {
  platform::FakeClock clock;
  // The waits advance the fake clock, so the test takes no real time. Declared after the clock it
  // refers to, so it is destroyed first.
  platform::ScopedClock scoped(clock);
  struct Row {
    const char* name;
    std::uint32_t nicType;
    // Handed out one per call, the last one repeating: {63} alone keeps the library busy for all
    // five calls.
    std::vector<std::uint32_t> answers;
    DvResult result;
    std::size_t calls;
    std::int64_t waitedMs;
  };
  const Row rows[] = {
      {"free", kNicCurrent, {0}, kDvOk, 1, 0},
      {"busy twice", kNicCurrent, {63, 63, 0}, kDvOk, 3, 1000},
      {"busy throughout", kNicCurrent, {63}, kDvFailed, 5, 2500},
      {"another failure", kNicTenGig, {63, 131}, kDvFailed, 2, 500},
      {"unmanaged family", 0, {0}, kDvFailed, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    calls_ = testing::Calls{};
    calls_.answers["InitDiag"] = row.answers;
    DvFunction& f = Of(row.nicType);
    // The clock is shared by the rows and keeps the time of earlier ones, so each row measures
    // from its own start.
    const std::int64_t start = clock.NowMicroseconds();
    EXPECT_EQ(f.InitDiag(), row.result);
    EXPECT_EQ((clock.NowMicroseconds() - start) / 1000, row.waitedMs);
    EXPECT_EQ(calls_.counts["InitDiag"], row.calls);
    EXPECT_EQ(f.IsInDiag(), row.result == kDvOk ? 1u : 0u);
  }
  calls_ = testing::Calls{};
  DvFunction& f = Of(kNicGigabit);
  ASSERT_EQ(f.InitDiag(), kDvOk);
  // Leaving diagnostic mode can fail too. The function then still counts as being in it, so that a
  // later UnInitDiag can try again, as the next lines do.
  calls_.answers["UnInitDiag"] = {4};
  EXPECT_EQ(f.UnInitDiag(), kDvFailed);
  EXPECT_EQ(f.IsInDiag(), 1u);
  calls_.answers["UnInitDiag"] = {0};
  EXPECT_EQ(f.UnInitDiag(), kDvOk);
  EXPECT_EQ(f.IsInDiag(), 0u);
  EXPECT_EQ(Of(0).UnInitDiag(), kDvFailed);
}

// ---- Boot-protocol cleanups ----

NUXX_FUNC_PART_CFG Func(std::uint8_t flags, std::uint32_t capabilities) {
  NUXX_FUNC_PART_CFG f{};
  // In these flags 0x4 is iSCSI and 0x8 is FCoE, and `capabilities` uses the same bits. A protocol
  // counts as switched off when its capability bit is set and its flag bit is not: Func(0x4, 0xC)
  // has lost FCoE.
  f.flags = flags;
  f.capabilities = capabilities;
  return f;
}

class BootCleanupTest : public FunctionConfigTest {
 protected:
  BootCleanupTest() {
    for (auto& port : ports_) {
      port = std::make_unique<StandInPort>();
      // Linked both ways because the walk needs both: up from port to adapter, then down through
      // the adapter's list. That list holds plain pointers, while `ports_` owns the ports.
      port->SetParent(adapter_.get());
      adapter_->ports.push_back(port.get());
    }
  }
  // The functions go first (their traces name their ports), then the ports and the adapter,
  // all while the host root stands.
  void TearDown() override {
    functions_.clear();
    for (auto& port : ports_) port.reset();
    adapter_.reset();
    FunctionConfigTest::TearDown();
  }
  // The function sits on port 0 throughout; log lines for port 1 therefore prove that the cleanup
  // went through the adapter and beyond its own port.
  DvFunction& OnPort(std::uint32_t nicType, std::uint32_t portCount = 2) {
    return Of(nicType, ports_[0].get(), portCount);
  }
  // Ports without calls are left out, so an empty result means that neither port was read or
  // written.
  std::string Logs() {
    std::string out;
    for (std::size_t p = 0; p < std::size(ports_); ++p) {
      if (ports_[p]->log.empty()) continue;
      out += (out.empty() ? "" : " | ") + std::string("port ") + std::to_string(p) + ": " + Log(ports_[p]->log);
    }
    return out;
  }

  std::unique_ptr<StandInAdapter> adapter_ = std::make_unique<StandInAdapter>();
  std::unique_ptr<StandInPort> ports_[2];
};

// A function is read only if it lost a protocol, and written only if it boots over the one lost.
// Function 2 lost FCoE and holds 5, so it is set to 0; function 3 lost iSCSI but holds 5, so it is
// only read. Function 0 lost nothing and is not read, nor are the zeroed records, which have no
// capabilities.
TEST_F(BootCleanupTest, CurrentFamilyPerFunctionMode) {
  ports_[0]->bootProtocol = {{2, 5}, {4, 4}, {0, 5}};
  ports_[1]->bootProtocol = {{3, 5}};
  NUXX_NIC_PART_CFG cfg{};
  cfg.mode_flags = 1;
  cfg.func[2] = Func(0x4, 0xC);  // FCoE switched off on port 0
  cfg.func[4] = Func(0x8, 0xC);  // iSCSI switched off on port 0
  cfg.func[3] = Func(0x8, 0xC);  // iSCSI off on port 1, which boots FCoE
  cfg.func[0] = Func(0xC, 0xC);  // nothing switched off
  // 201 means the change was accepted but needs a reboot, so the cleanup must run for it just as
  // for 0.
  for (std::uint32_t answer : {0u, 201u}) {
    SCOPED_TRACE(answer);
    for (auto& port : ports_) port->log.clear();
    // The first pass cleared functions 2 and 4, so their protocols are put back for the second.
    ports_[0]->bootProtocol = {{2, 5}, {4, 4}, {0, 5}};
    calls_.answers["SetNUXXNicPartCfg"] = {answer};
    EXPECT_EQ(OnPort(kNicCurrent).SetNUXXNicPartCfg(&cfg), answer);
    EXPECT_EQ(Logs(),
              "port 0: get 1.94.0.2; set 1.94.0.2 0; get 1.94.0.4; set 1.94.0.4 0 | port 1: get 1.94.0.3");
    EXPECT_EQ(ports_[1]->bootProtocol[3], 5u);
    EXPECT_EQ(ports_[0]->bootProtocol[0], 5u);
  }
  // A setter that failed touches nothing.
  for (auto& port : ports_) port->log.clear();
  calls_.answers["SetNUXXNicPartCfg"] = {5};
  EXPECT_EQ(OnPort(kNicCurrent).SetNUXXNicPartCfg(&cfg), 5u);
  EXPECT_EQ(Logs(), "");
}

// Here the loss is worked out per port: a bit set in the adapter's word and missing from the
// port's. 0x6 against 0x2 has lost 0x4. The function to read follows from the port count: with
// four ports, port 1 gives 4 + 1 = 5; with two, the loss of 0x2 on port 1 gives 2 + 1 = 3 and that
// of 0x4 on port 0 gives 2 * 2 = 4.
TEST_F(BootCleanupTest, CurrentFamilySingleFunctionMode) {
  struct Row {
    const char* name;
    std::uint32_t portCount;
    std::uint32_t adapterWord, port0Word, port1Word;
    const char* log;
  };
  const Row rows[] = {
      {"iSCSI gone on port 0, FCoE on port 1", 2, 0x6, 0x2, 0x4,
       "port 0: get 1.94.0.4; set 1.94.0.4 0 | port 1: get 1.94.0.3; set 1.94.0.3 0"},
      {"four ports", 4, 0x6, 0x2, 0x4,
       "port 0: get 1.94.0.4; set 1.94.0.4 0 | port 1: get 1.94.0.5; set 1.94.0.5 0"},
      {"three ports", 3, 0x6, 0x2, 0x4,
       "port 0: get 1.94.0.3; set 1.94.0.3 0 | port 1: get 1.94.0.4; set 1.94.0.4 0"},
      {"nothing gone", 2, 0x6, 0x6, 0x6, ""},
      {"the adapter offers neither", 2, 0x1, 0x0, 0x0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (auto& port : ports_) {
      port->log.clear();
      // In these rows the write follows the read whether the function holds 4 or 5, unlike in the
      // per-function mode, where the stored value has to match the lost protocol.
      port->bootProtocol = {{3, 4}, {4, 5}, {5, 5}};
    }
    NUXX_NIC_PART_CFG cfg{};
    cfg.device_caps = row.adapterWord;
    cfg.port[0].port_flags = row.port0Word;
    cfg.port[1].port_flags = row.port1Word;
    EXPECT_EQ(OnPort(kNicCurrent, row.portCount).SetNUXXNicPartCfg(&cfg), kDvOk);
    EXPECT_EQ(Logs(), row.log);
  }
  // Tkmo and other mode words: nothing.
  for (auto& port : ports_) port->log.clear();
  NUXX_NIC_PART_CFG tkmo{};
  tkmo.mode_flags = 4;
  // With mode 0 these words would count as a loss on both ports, since the port words are zero.
  // The empty log is therefore due to the mode alone.
  tkmo.device_caps = 0x6;
  EXPECT_EQ(OnPort(kNicCurrent).SetNUXXNicPartCfg(&tkmo), kDvOk);
  EXPECT_EQ(Logs(), "");
}

TEST_F(BootCleanupTest, WalksThatStopEarly) {
  NUXX_NIC_PART_CFG cfg{};
  cfg.mode_flags = 1;
  // Every function has lost both protocols, so each one the walk reaches leaves a "get" in the
  // log, and a missing line shows where it stopped.
  for (auto& func : cfg.func) func = Func(0, 0xC);
  // No port count: skipped without dividing by it.
  EXPECT_EQ(OnPort(kNicCurrent, 0).SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Logs(), "");
  // No adapter above the function.
  EXPECT_EQ(Of(kNicCurrent, nullptr).SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Logs(), "");
  // The adapter names a port it cannot hand out: the walk ends there; a failing read goes on.
  ports_[0]->failingReads = {0};
  // The null stands for port 2. Reads up to functions 15 and 13 show that the walk finishes one
  // port before the next; going function by function, it would have met the null at function 2.
  adapter_->ports.push_back(nullptr);
  EXPECT_EQ(OnPort(kNicCurrent, 3).SetNUXXNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Logs(), "port 0: get 1.94.0.0; get 1.94.0.3; get 1.94.0.6; get 1.94.0.9; get 1.94.0.12; get 1.94.0.15 | "
                    "port 1: get 1.94.0.1; get 1.94.0.4; get 1.94.0.7; get 1.94.0.10; get 1.94.0.13");
  adapter_->ports.pop_back();
}

TEST_F(BootCleanupTest, TenGigPartitionsPerFunction) {
  ports_[0]->bootProtocol = {{0, 5}};
  ports_[1]->bootProtocol = {{0, 4}};
  NIC_PART_CFG cfg{};
  cfg.version = 5;
  cfg.flags = 1;
  cfg.func_cfg[0].flags = 0x5;  // port 0 offers iSCSI only
  cfg.func_cfg[3].flags = 0x9;  // port 1 offers FCoE only
  EXPECT_EQ(OnPort(kNicTenGig).SetNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Logs(), "port 0: get 0.0.0.0; set 0.0.0.0 0 | port 1: get 0.0.0.0; set 0.0.0.0 0");
  for (auto& port : ports_) port->log.clear();
  cfg.func_cfg[0].flags = 0xD;  // both on port 0
  ports_[0]->bootProtocol = {{0, 5}};
  ports_[1]->bootProtocol = {{0, 5}};
  EXPECT_EQ(OnPort(kNicTenGig).SetNicPartCfg(&cfg), kDvOk);
  EXPECT_EQ(Logs(), "port 0: get 0.0.0.0 | port 1: get 0.0.0.0");
}

TEST_F(BootCleanupTest, TenGigSingleFunctionModeReadsTheResources) {
  DvFunction& nic = Network(testing::NetworkRecord(kNicTenGig, 0x5e, 0, 0));
  ASSERT_EQ(nic.refresh(0x2), kDvOk);
  DvFunction& storage = Make();  // no NIC device: passed over
  // The function without a NIC device comes first, so the walk has to go past it to find one whose
  // resources it can ask for.
  ports_[0]->functions = {&storage, &nic};
  struct Row {
    const char* name;
    // These bits are not those of the partition flags: here 0x1 is FCoE and 0x2 is iSCSI.
    std::uint32_t enabled;
    std::uint32_t answer;
    std::uint32_t boot;
    const char* log;
  };
  const Row rows[] = {
      {"FCoE only, iSCSI boot", 0x1, 0, 4, "port 0: get 0.0.0.0; set 0.0.0.0 0"},
      {"FCoE only, FCoE boot", 0x1, 0, 5, "port 0: get 0.0.0.0"},
      {"iSCSI only, FCoE boot", 0x2, 0, 5, "port 0: get 0.0.0.0; set 0.0.0.0 0"},
      {"both", 0x3, 0, 5, ""},
      {"resources unreadable", 0x0, 200, 5, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (auto& port : ports_) port->log.clear();
    ports_[0]->bootProtocol = {{0, row.boot}};
    calls_.resEnabled = row.enabled;
    calls_.answers["GetResourceConfig"] = {row.answer};
    // Zero flags choose the single-function mode. The record then says nothing about protocols,
    // which is why the resources are queried; if that query fails, the boot protocol stays as it
    // is.
    NIC_PART_CFG cfg{};
    EXPECT_EQ(OnPort(kNicTenGig).SetNicPartCfg(&cfg), kDvOk);
    // Port 1 has no function with a NIC device: the walk stops there.
    EXPECT_EQ(Logs(), row.log);
  }
}

// The resource setter judges by the record it was given and touches only the port above its own
// function. It reads the boot protocol only when a protocol is off, and it cleans up for 201 as
// for 0, still answering kDvRebootRequired.
TEST_F(BootCleanupTest, ResourceSetterClearsTheBootOfItsPort) {
  struct Row {
    const char* name;
    std::uint32_t enabled;
    std::uint32_t answer;
    std::uint32_t boot;
    DvResult result;
    const char* log;
  };
  const Row rows[] = {
      {"FCoE off, FCoE boot", 0x2, 0, 5, kDvOk, "port 0: get 0.0.0.0; set 0.0.0.0 0"},
      {"FCoE off, needing a reboot", 0x2, 201, 5, kDvRebootRequired, "port 0: get 0.0.0.0; set 0.0.0.0 0"},
      {"iSCSI off, FCoE boot", 0x1, 0, 5, kDvOk, "port 0: get 0.0.0.0"},
      {"both on", 0x3, 0, 5, kDvOk, ""},
      {"failed", 0x0, 5, 5, kDvFailed, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (auto& port : ports_) port->log.clear();
    ports_[0]->bootProtocol = {{0, row.boot}};
    calls_.answers["SetResourceConfig"] = {row.answer};
    RES_CFG res{};
    res.version = 3;
    res.enabled_protocols = row.enabled;
    EXPECT_EQ(OnPort(kNicTenGig).SetResCfg(res), row.result);
    EXPECT_EQ(Logs(), row.log);
  }
  // Without a port above the function: the answer alone.
  calls_.answers["SetResourceConfig"] = {201};
  RES_CFG res{};
  EXPECT_EQ(Of(kNicTenGig).SetResCfg(res), kDvRebootRequired);
}

}  // namespace
}  // namespace skelder::objects
