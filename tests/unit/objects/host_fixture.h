#pragma once
// The host object's tests: stand-in library entries that answer the version, the function
// handles and records, the storage ports of both query libraries and the BIOS area from a
// scenario, and log every call the host makes in order.

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "objects/host/dv_host.h"
#include "objects/host/dv_host_imp.h"
#include "objects/host/host_entries.h"

namespace skelder::objects::testing {

// A storage port of a query library: instance i opens as handle base + i.
struct FakeStoragePort {
  std::string driver;
  std::uint16_t bus = 0;
  std::uint16_t device = 0;
  std::uint16_t function = 0;
  std::uint16_t number = 1;  // the port's number (1-based)
  std::uint32_t openStatus = 0;
  std::uint32_t infoStatus = 0;
};

struct HostScenario {
  std::uint32_t version[3] = {6, 50, 8};
  std::uint32_t initStatus = 0;
  std::uint32_t uninitStatus = 0;
  std::uint32_t countStatus = 0;
  std::optional<std::uint32_t> count;  // the number of handles unless set
  std::uint32_t listStatus = 0;
  // Handle and record; no record: its query fails.
  std::vector<std::pair<std::uint32_t, std::optional<VYK_ADAPTER_INFO>>> nics;
  std::uint32_t fcoeCountStatus = 0;
  std::uint32_t iscsiCountStatus = 0;
  std::vector<FakeStoragePort> fcoe;
  std::vector<FakeStoragePort> iscsi;
  std::vector<std::uint8_t> bios;  // 1 MiB of physical memory; empty: the read fails
  std::string log;
};
inline HostScenario* gHost = nullptr;

constexpr std::uint32_t kFcoeHandleBase = 100;
constexpr std::uint32_t kIscsiHandleBase = 200;

// The number of times `word` stands in `text`.
inline std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

inline void Log(const std::string& text) { gHost->log += text + " "; }

template <class Record>
void FillStorage(Record& r, const FakeStoragePort& port) {
  FillPort(r, port.driver.c_str(), port.bus, port.function);
  r.PciDeviceNum = port.device;
  r.PhyPortNum = port.number;
}

inline const FakeStoragePort* PortOf(std::uint32_t handle, std::uint32_t base,
                                     const std::vector<FakeStoragePort>& ports) {
  if (handle < base || handle - base >= ports.size()) return nullptr;
  return &ports[handle - base];
}

template <class Record>
std::uint32_t StorageInfo(const char* what, std::uint32_t handle, Record* r, std::uint32_t base,
                          const std::vector<FakeStoragePort>& ports) {
  Log(std::string(what) + " " + std::to_string(handle) + " v" + std::to_string(r->Version));
  const FakeStoragePort* port = PortOf(handle, base, ports);
  if (port == nullptr || port->infoStatus != 0) return port == nullptr ? 1 : port->infoStatus;
  const std::uint32_t version = r->Version;
  FillStorage(*r, *port);
  r->Version = version;
  return 0;
}

inline HostEntries FakeHostEntries() {
  HostEntries e{};
  e.InitializeEx = [](std::uint64_t) -> std::uint32_t {
    Log("init");
    return gHost->initStatus;
  };
  e.Uninitialize = []() -> std::uint32_t {
    Log("uninit");
    return gHost->uninitStatus;
  };
  e.GetVersion = [](std::uint32_t* major, std::uint32_t* minor, std::uint32_t* build) {
    Log("version");
    *major = gHost->version[0];
    *minor = gHost->version[1];
    *build = gHost->version[2];
  };
  e.RefreshData = []() -> std::uint32_t {
    Log("refresh");
    return 0;
  };
  e.GetNumPhyNicEx = [](std::uint32_t* count) -> std::uint32_t {
    Log("count");
    *count = gHost->count.value_or(static_cast<std::uint32_t>(gHost->nics.size()));
    return gHost->countStatus;
  };
  e.GetAllPhyNicHandles = [](std::uint32_t* handles, std::uint32_t capacity) -> std::uint32_t {
    Log("handles " + std::to_string(capacity));
    if (gHost->listStatus != 0) return gHost->listStatus;
    for (std::uint32_t i = 0; i < capacity && i < gHost->nics.size(); ++i) handles[i] = gHost->nics[i].first;
    return 0;
  };
  e.GetBIOS = [](std::uint64_t address, void* buffer, std::uint32_t length) -> std::uint32_t {
    if (gHost->bios.empty() || address + length > gHost->bios.size()) return 106;
    std::memcpy(buffer, gHost->bios.data() + address, length);
    return 0;
  };
  e.TamsinLoad = []() -> std::uint32_t {
    Log("load tamsin");
    return 0;
  };
  e.TamsinFree = []() -> std::uint32_t {
    Log("free tamsin");
    return 0;
  };
  e.TamsinPortCount = [](std::uint32_t* n) -> std::uint32_t {
    Log("ports fcoe");
    *n = static_cast<std::uint32_t>(gHost->fcoe.size());
    return gHost->fcoeCountStatus;
  };
  e.TamsinOpen = [](std::uint32_t i, std::uint32_t* handle) -> std::uint32_t {
    Log("open fcoe " + std::to_string(i));
    if (gHost->fcoe[i].openStatus != 0) return gHost->fcoe[i].openStatus;
    *handle = kFcoeHandleBase + i;
    return 0;
  };
  e.TamsinFcoeInfo = [](std::uint32_t handle, TAMSIN_FCOE_INFO* r) -> std::uint32_t {
    return StorageInfo("fcoe", handle, r, kFcoeHandleBase, gHost->fcoe);
  };
  e.TamsinClose = [](std::uint32_t handle) -> std::uint32_t {
    Log("close fcoe " + std::to_string(handle));
    return 0;
  };
  e.OrlanLoad = []() -> std::uint32_t {
    Log("load orlan");
    return 0;
  };
  e.OrlanFree = []() -> std::uint32_t {
    Log("free orlan");
    return 0;
  };
  e.OrlanPortCount = [](std::uint32_t* n) -> std::uint32_t {
    Log("ports iscsi");
    *n = static_cast<std::uint32_t>(gHost->iscsi.size());
    return gHost->iscsiCountStatus;
  };
  e.OrlanOpen = [](std::uint32_t i, std::uint32_t* handle) -> std::uint32_t {
    Log("open iscsi " + std::to_string(i));
    if (gHost->iscsi[i].openStatus != 0) return gHost->iscsi[i].openStatus;
    *handle = kIscsiHandleBase + i;
    return 0;
  };
  e.OrlanPhyPortInfo = [](std::uint32_t handle, ORLAN_PHY_PORT_INFO* r) -> std::uint32_t {
    return StorageInfo("iscsi", handle, r, kIscsiHandleBase, gHost->iscsi);
  };
  e.OrlanClose = [](std::uint32_t handle) -> std::uint32_t {
    Log("close iscsi " + std::to_string(handle));
    return 0;
  };
  e.FinalizeTcl = [] { Log("finalize tcl"); };
  return e;
}

// The library's own entries, without the storage query libraries: a test process that makes a
// host this way leaves them unstarted for the tests that run them in children (in_child.h).
inline HostEntries WithoutStorageLibraries() {
  HostEntries e = LibraryEntries<HostEntries>();
  e.TamsinLoad = e.TamsinFree = e.OrlanLoad = e.OrlanFree = []() -> std::uint32_t { return 0; };
  e.TamsinPortCount = e.OrlanPortCount = [](std::uint32_t*) -> std::uint32_t { return 1; };
  return e;
}

// The adapters' own record queries (the function objects' storage identities) go to the log too.
inline StorageGlueEntries LoggingGlue() {
  return {[](std::uint32_t handle, TAMSIN_FCOE_INFO* r) -> std::uint32_t {
            return StorageInfo("glue fcoe", handle, r, kFcoeHandleBase, gHost->fcoe);
          },
          FakeVNPortInfo,
          [](std::uint32_t handle, ORLAN_PHY_PORT_INFO* r) -> std::uint32_t {
            return StorageInfo("glue iscsi", handle, r, kIscsiHandleBase, gHost->iscsi);
          }};
}

inline std::uint32_t FakePhyNic(std::uint32_t handle, VYK_ADAPTER_INFO* info) {
  for (const auto& [h, record] : gHost->nics) {
    if (h != handle) continue;
    if (!record) return VYKMAPI_NOT_SUPPORTED_NIC;
    *info = *record;
    info->block.handle = handle;
    return VYKMAPI_OK;
  }
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

// A function record at domain:bus:device.function.
inline VYK_ADAPTER_INFO Nic(std::uint32_t nicType, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function) {
  VYK_ADAPTER_INFO r = Function(nicType, bus, device, function);
  r.pci_domain = domain;
  return r;
}

// Access to the implementation behind the host facade.
class HostProbe : public DvHost {
 public:
  DvHostImp& Imp() const { return *ImpAs<DvHostImp>(); }
};

class HostTest : public AdapterPortTest {
 protected:
  HostTest() { gHost = &scenario_; }
  ~HostTest() override { gHost = nullptr; }
  void TearDown() override {
    host_.reset();
    AdapterPortTest::TearDown();
  }

  // A host made as GetDvHost makes it: constructed, then refreshed with every flag.
  HostProbe& MakeHost() {
    host_ = std::make_unique<HostProbe>();
    host_->refresh(kDvRefreshAll);
    return *host_;
  }

  // "<adapter id> [<ports>]" of every adapter, joined with " || ".
  static std::string AdaptersOf(DvHost& host) {
    std::string out;
    for (std::uint16_t a = 0; a < host.GetPhyAdaptersCount(); ++a) {
      DvObjPtr holder;
      if (host.GetPhyAdapter(a, holder) != kDvOk) return out + " (GetPhyAdapter failed)";
      auto* adapter = holder.As<DvPhysicalAdapter>();
      out += (a == 0 ? "" : " || ") + std::string(adapter->GetId()) + " [" + PortsOf(*adapter) + "]";
    }
    return out;
  }

  HostScenario scenario_;
  StandIn<HostEntries> hostEntries_{FakeHostEntries()};
  StandIn<NicEntries> phyNic_{[] {
    NicEntries e = EntriesInUse<NicEntries>();
    e.GetPhyNic = FakePhyNic;
    return e;
  }()};
  StandIn<StorageGlueEntries> loggingGlue_{LoggingGlue()};
  std::unique_ptr<HostProbe> host_;
};

}  // namespace skelder::objects::testing
