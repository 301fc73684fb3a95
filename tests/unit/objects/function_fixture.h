#pragma once
// The function object's tests: stand-in entries for the storage glue, the storage devices, the
// management library's function entries and the firmware tool, with what they answer and what
// they were asked; records made by hand; and stand-in adapters and ports for the boot cleanups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/base/adapter_fields.h"
#include "objects/function/dv_function.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "objects/function/function_entries.h"
#include "objects/base/library_entries.h"
#include "glue_stand_in.h"
#include "objects/storage_glue/storage_glue.h"
#include "stand_in.h"
#include "test_host.h"

namespace skelder::objects::testing {

// ---- Storage devices: every query fails, so no device reads a library ----

inline std::uint32_t NoVNPort(std::uint32_t, std::uint32_t, TAMSIN_VNPORT_INFO*) { return TAMSIN_STATUS_FAILED; }
inline std::uint32_t NoStats(std::uint32_t, std::uint32_t, TAMSIN_PORT_STATS*) { return TAMSIN_STATUS_FAILED; }
inline std::uint32_t NoFcoeTargets(std::uint32_t, std::uint32_t, std::uint32_t*, TAMSIN_TGT_INFO**) {
  return TAMSIN_STATUS_FAILED;
}
inline std::uint32_t NoFcoeLuns(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t*, TAMSIN_LUN_INFO**) {
  return TAMSIN_STATUS_FAILED;
}
inline std::uint32_t NoPortals(std::uint32_t, std::uint32_t*, ORLAN_ISCSI_PORTAL**) { return ORLAN_STATUS_FAILED; }
inline std::uint32_t NoSessions(std::uint32_t, std::uint32_t*, ORLAN_SESS_INFO**) { return ORLAN_STATUS_FAILED; }
inline std::uint32_t NoIscsiTargets(std::uint32_t, std::uint32_t*, ORLAN_TGT_INFO**) { return ORLAN_STATUS_FAILED; }
inline std::uint32_t NoIscsiLuns(std::uint32_t, std::uint32_t, std::uint32_t*, ORLAN_LUN_INFO**) {
  return ORLAN_STATUS_FAILED;
}

// ---- Management library ----

// A name usable as a template argument.
template <std::size_t N>
struct EntryName {
  constexpr EntryName(const char (&s)[N]) { std::copy_n(s, N, text); }
  char text[N];
};

struct Calls {
  std::vector<std::string> log;                  // "Entry h<handle> v<version>" or "Entry h<handle> <args>"
  std::map<std::string, std::vector<std::uint32_t>> answers;  // by entry, one per call; then the last
  std::map<std::string, std::size_t> counts;
  VYK_LINK_STATUS link{};                        // what the link query gives on success
  std::uint8_t vfCount = 0;                      // the switch's VF count
  std::uint32_t vfFilled = 0;                    // the count the VF information query leaves
  std::uint8_t activeVfs = 0;                    // the switch statistics' active VFs
  NUXX_NIC_PART_CFG nuxx{};                      // what the partition queries fill
  std::uint32_t resEnabled = 0;                  // the resource record's protocols
};
inline Calls* gCalls = nullptr;

inline std::uint32_t Answer(const std::string& name) {
  const std::size_t n = gCalls->counts[name]++;
  const auto it = gCalls->answers.find(name);
  if (it == gCalls->answers.end() || it->second.empty()) return VYKMAPI_OK;
  return it->second[std::min(n, it->second.size() - 1)];
}
inline void Note(const std::string& text) { gCalls->log.push_back(text); }

template <EntryName N>
std::uint32_t HandleEntry(std::uint32_t handle) {
  Note(std::string(N.text) + " h" + std::to_string(handle));
  return Answer(N.text);
}
template <EntryName N, class Record>
std::uint32_t RecordEntry(std::uint32_t handle, Record* r) {
  Note(std::string(N.text) + " h" + std::to_string(handle) + " v" + (r != nullptr ? std::to_string(r->version) : "null"));
  return Answer(N.text);
}
template <EntryName N>
std::uint32_t WordEntry(std::uint32_t handle, std::uint32_t word) {
  Note(std::string(N.text) + " h" + std::to_string(handle) + " " + std::to_string(word));
  return Answer(N.text);
}
inline std::uint32_t FakeLink(std::uint32_t handle, VYK_LINK_STATUS* status) {
  Note("RetrieveLinkStatusEx h" + std::to_string(handle) + " v" + std::to_string(status->version));
  const std::uint32_t answer = Answer("RetrieveLinkStatusEx");
  if (answer == VYKMAPI_OK) {
    const std::uint32_t version = status->version;
    *status = gCalls->link;
    status->version = version;
  }
  return answer;
}
inline std::uint32_t FakeGetNuxx(std::uint32_t handle, NUXX_NIC_PART_CFG* cfg) {
  const std::uint32_t answer = RecordEntry<"GetNUXXNicPartCfg">(handle, cfg);
  if (answer == VYKMAPI_OK) {
    const std::uint32_t version = cfg->version;
    *cfg = gCalls->nuxx;
    cfg->version = version;
  }
  return answer;
}
inline std::uint32_t FakeGetRes(std::uint32_t handle, RES_CFG* cfg) {
  const std::uint32_t answer = RecordEntry<"GetResourceConfig">(handle, cfg);
  if (answer == VYKMAPI_OK) cfg->enabled_protocols = gCalls->resEnabled;
  return answer;
}
inline std::uint32_t FakeGetSriov(std::uint32_t handle, std::uint32_t* enabled, std::uint32_t* count) {
  Note("GetSRIOVforSF h" + std::to_string(handle));
  *enabled = 1;
  *count = 16;
  return Answer("GetSRIOVforSF");
}
inline std::uint32_t FakeSetSriov(std::uint32_t handle, std::uint32_t enabled, std::uint32_t count) {
  Note("SetSRIOVforSF h" + std::to_string(handle) + " " + std::to_string(enabled) + " " + std::to_string(count));
  return Answer("SetSRIOVforSF");
}
inline std::uint32_t FakeSwitchInfo(std::uint32_t handle, SRIOV_SWITCH_INFO* info) {
  const std::uint32_t answer = RecordEntry<"GetSRIOVSwitchInfo">(handle, info);
  if (answer == VYKMAPI_OK) info->vf_count = gCalls->vfCount;
  return answer;
}
inline std::uint32_t FakeVfInfo(std::uint32_t handle, std::uint64_t countAddress, VF_INFO* records) {
  auto* count = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(countAddress));
  Note("GetSRIOVVFInfo h" + std::to_string(handle) + " n" + std::to_string(*count) + " v" +
       std::to_string(records[0].version) + " v" + std::to_string(records[*count - 1].version));
  for (std::uint32_t i = 0; i < *count; ++i) records[i].vf_index = i + 1;
  *count = gCalls->vfFilled;
  return Answer("GetSRIOVVFInfo");
}
inline std::uint32_t FakeVfStats(std::uint32_t handle, std::uint64_t statsAddress, std::uint32_t count,
                                 VF_STATS* records) {
  auto* stats = reinterpret_cast<SRIOV_SWITCH_STATS*>(static_cast<std::uintptr_t>(statsAddress));
  Note("GetSRIOVVFStats h" + std::to_string(handle) + " n" + std::to_string(count) + " v" +
       std::to_string(stats->version) + " v" + std::to_string(records[count - 1].version));
  for (std::uint32_t i = 0; i < count; ++i) records[i].vf_index = i + 1;
  stats->active_vfs = gCalls->activeVfs;
  return Answer("GetSRIOVVFStats");
}

inline FunctionEntries FakeFunctionEntries() {
  return {FakeLink,
          HandleEntry<"InitDiag">,
          HandleEntry<"UnInitDiag">,
          HandleEntry<"SuspendDriverEx">,
          HandleEntry<"ResumeDriverEx">,
          HandleEntry<"TestControlRegistersEx">,
          HandleEntry<"TestMIIRegistersEx">,
          HandleEntry<"TestEEPROMEx">,
          HandleEntry<"TestInternalMemoryEx">,
          HandleEntry<"TestInterruptEx">,
          WordEntry<"TestLoopBackEx">,
          HandleEntry<"TestCPUEx">,
          WordEntry<"TestLEDsEx">,
          FakeGetNuxx,
          RecordEntry<"SetNUXXNicPartCfg", NUXX_NIC_PART_CFG>,
          RecordEntry<"GetNicPartCfg", NIC_PART_CFG>,
          RecordEntry<"SetNicPartCfg", NIC_PART_CFG>,
          RecordEntry<"GetNivCfg", NIV_CFG>,
          RecordEntry<"SetNivCfg", NIV_CFG>,
          RecordEntry<"GetNivPortProfile", NIV_PORT_PROFILE>,
          FakeGetSriov,
          FakeSetSriov,
          FakeSwitchInfo,
          RecordEntry<"GetSRIOVSwitchStats", SRIOV_SWITCH_STATS>,
          FakeVfInfo,
          FakeVfStats,
          FakeGetRes,
          RecordEntry<"SetResourceConfig", RES_CFG>,
          RecordEntry<"GetVLANTableCfg", VLAN_TABLE>,
          RecordEntry<"SetVLANTableCfg", VLAN_TABLE>};
}

// ---- Records ----

// A network function's record: nic type, PCI location, ids and the texts GetFunctionInfo shows.
inline VYK_ADAPTER_INFO NetworkRecord(std::uint32_t nicType, std::uint32_t bus, std::uint32_t device,
                                      std::uint32_t function) {
  VYK_ADAPTER_INFO r{};
  r.version = kAdapterInfoVersion;
  r.block.nic_type = nicType;
  r.block.handle = 1;
  PciBus(r) = bus;
  PciDevice(r) = device;
  PciFunction(r) = function;
  CopyField(r.block.title, "Adapter title");
  CopyField(r.block.pci_product, "Adapter description");
  CopyField(r.block.driver_version, "7.13.1");
  CopyField(r.block.permanent_mac_addr, "000E1E500A01");
  CopyField(r.driver_name, "pwf2x");
  r.link_speed = 10000000;
  r.link_state = kLinkUp;
  return r;
}

// ---- Fixture ----

// Objects log their handles below the host root, which each test makes afresh.
class FunctionTest : public runtime::testing::HostRootTest {
 protected:
  FunctionTest() {
    gPorts = &ports_;
    gCalls = &calls_;
    FillPort(ports_.fcoe, "zorf", 4, 2);
    FillPort(ports_.iscsi, "zoril", 4, 3);
    ports_.vnport.PortState = 8;
    ports_.vnport.PortSpeed = 2048;
    ports_.iscsi.PortState = 8;
    ports_.iscsi.PortSpeed = 2048;
    calls_.link.link_up = 1;
    calls_.link.driver_loaded = 1;
    calls_.link.link_speed_kbps = 25000000;
  }
  void TearDown() override {
    functions_.clear();
    HostRootTest::TearDown();
  }
  ~FunctionTest() override {
    gPorts = nullptr;
    gCalls = nullptr;
  }

  // A function made as the port makes one: facade, then the identity, then the refresh.
  DvFunction& Network(const VYK_ADAPTER_INFO& info, const VYK_PLOR_ADAPTER_INFO_EX* details = nullptr,
                      std::uint32_t handle = 1) {
    DvFunction& f = Make();
    EXPECT_EQ(f.SetIdAndHandle(Id(info), handle, &info, details), kDvOk);
    return f;
  }
  DvFunction& Make(DvPlorObj* parent = nullptr) {
    functions_.push_back(std::make_unique<DvFunction>());
    functions_.back()->SetParent(parent);
    return *functions_.back();
  }
  static std::string Id(const VYK_ADAPTER_INFO& info) {
    return std::to_string(PciBus(info)) + ":" + std::to_string(PciDevice(info)) + ":" + std::to_string(PciFunction(info));
  }

  PortAnswers ports_;
  Calls calls_;
  StandIn<StorageGlueEntries> glue_{{FakeFcoeInfo, FakeVNPortInfo, FakePhyPortInfo}};
  StandIn<TamsinEntries> tamsin_{{NoVNPort, NoStats, NoFcoeTargets, NoFcoeLuns}};
  StandIn<OrlanEntries> orlan_{{NoPortals, NoSessions, NoIscsiTargets, NoIscsiLuns}};
  StandIn<FunctionEntries> entries_{FakeFunctionEntries()};
  std::vector<std::unique_ptr<DvFunction>> functions_;
};

// ---- Stand-in adapter and port ----

// A port whose boot configuration is kept per function number (the location the read names);
// reads and writes are logged, and a read of a function in `failingReads` fails.
class StandInPort : public DvPhysicalPort {
 public:
  std::map<std::uint32_t, std::uint32_t> bootProtocol;  // by FunctionNo
  std::vector<std::string> log;
  std::vector<std::uint32_t> failingReads;
  std::vector<DvFunction*> functions;

  std::uint32_t GetFunctionCount() override { return static_cast<std::uint32_t>(functions.size()); }
  DvResult GetFunction(std::uint16_t index, DvObjPtr& function) override {
    if (index >= functions.size()) return kDvFailed;
    function = functions[index];
    return kDvOk;
  }
  DvResult GetBootCfgInfo(DvBootCfgInfo& info) override {
    log.push_back("get " + Location(info));
    if (std::find(failingReads.begin(), failingReads.end(), info.FunctionNo) != failingReads.end()) return 32;
    info.BootProtocol = bootProtocol[info.FunctionNo];
    info.valid = 1;
    return kDvOk;
  }
  DvResult SetBootCfgInfo(DvBootCfgInfo& info) override {
    log.push_back("set " + Location(info) + " " + std::to_string(info.BootProtocol));
    bootProtocol[info.FunctionNo] = info.BootProtocol;
    return kDvOk;
  }
  static std::string Location(const DvBootCfgInfo& info) {
    return std::to_string(info.DomainNo) + "." + std::to_string(info.BusNo) + "." + std::to_string(info.DeviceNo) +
           "." + std::to_string(info.FunctionNo);
  }
};

class StandInAdapter : public DvPhysicalAdapter {
 public:
  std::vector<StandInPort*> ports;
  std::uint32_t GetPhyPortsCount() override { return static_cast<std::uint32_t>(ports.size()); }
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) override {
    if (index >= ports.size()) return kDvFailed;
    port = ports[index];
    return kDvOk;
  }
};

}  // namespace skelder::objects::testing
