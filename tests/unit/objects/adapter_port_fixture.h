#pragma once
// The adapter and port objects' tests: the function objects' stand-ins (function_fixture.h),
// management-library entries answering the adapter details by handle and the link status, the
// records of network functions by PCI location, and helpers that show an adapter's ports and a
// port's functions as text.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "function_fixture.h"
#include "objects/adapter/dv_physical_adapter_imp.h"
#include "objects/port/dv_physical_port_imp.h"

namespace skelder::objects::testing {

// What the stand-in adapter-details and link-status entries answer and were asked.
struct NicAnswers {
  std::map<std::uint32_t, VYK_PLOR_ADAPTER_INFO_EX> details;  // by handle; a handle without details fails (36)
  std::uint32_t linkStatus = VYKMAPI_OK;
  VYK_LINK_STATUS link{};
  std::string asked;  // "details <handle> v<version> " and "link <handle> v<version> "
};
inline NicAnswers* gNic = nullptr;

inline std::uint32_t FakeAdapterDetails(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* details) {
  gNic->asked += "details " + std::to_string(handle) + " v" + std::to_string(details->version) + " ";
  const auto found = gNic->details.find(handle);
  if (found == gNic->details.end()) return VYKMAPI_NOT_SUPPORTED_NIC;
  const std::uint32_t version = details->version;
  *details = found->second;
  details->version = version;
  return VYKMAPI_OK;
}
inline std::uint32_t FakePortLink(std::uint32_t handle, VYK_LINK_STATUS* status) {
  gNic->asked += "link " + std::to_string(handle) + " v" + std::to_string(status->version) + " ";
  if (gNic->linkStatus != VYKMAPI_OK) return gNic->linkStatus;
  const std::uint32_t version = status->version;
  *status = gNic->link;
  status->version = version;
  return VYKMAPI_OK;
}

// A network function's record at bus:device:function whose description is its location.
inline VYK_ADAPTER_INFO Function(std::uint32_t nicType, std::uint32_t bus, std::uint32_t device,
                                 std::uint32_t function) {
  VYK_ADAPTER_INFO r = NetworkRecord(nicType, bus, device, function);
  const std::string location = std::to_string(bus) + ":" + std::to_string(device) + ":" + std::to_string(function);
  CopyField(r.block.pci_product, location.c_str());
  return r;
}
inline VYK_PLOR_ADAPTER_INFO_EX Details(std::uint32_t maxPorts) {
  VYK_PLOR_ADAPTER_INFO_EX d{};
  d.version = kPlorInfoVersion;
  d.uMaxPhyPorts = maxPorts;
  d.bus_type = 3;
  return d;
}

// Access to the implementations behind the facades.
class AdapterProbe : public DvPhysicalAdapter {
 public:
  DvPhysicalAdapterImp& Imp() const { return *ImpAs<DvPhysicalAdapterImp>(); }
};
class PortProbe : public DvPhysicalPort {
 public:
  DvPhysicalPortImp& Imp() const { return *ImpAs<DvPhysicalPortImp>(); }
};

// "<id>(<port number>) [<function id> ...]" of each port, joined with " | ".
inline std::string FunctionsOf(DvPhysicalPort& port) {
  std::string out;
  for (std::uint16_t f = 0; f < port.GetFunctionCount(); ++f) {
    DvObjPtr function;
    if (port.GetFunction(f, function) != kDvOk) return out + " (GetFunction failed)";
    if (f != 0) out += ' ';
    out += function->GetId();
  }
  return out;
}
inline std::string PortsOf(DvPhysicalAdapter& adapter) {
  std::string out;
  for (std::uint16_t p = 0; p < adapter.GetPhyPortsCount(); ++p) {
    DvObjPtr holder;
    if (adapter.GetPhyPort(p, holder) != kDvOk) return out + " (GetPhyPort failed)";
    auto* port = holder.As<DvPhysicalPort>();
    DvPhyPortInfo info;
    port->GetPhyPortInfo(info);
    out += (p == 0 ? "" : " | ") + std::string(port->GetId()) + "(" + std::to_string(info.port_number) + ") [" +
           FunctionsOf(*port) + "]";
  }
  return out;
}

class AdapterPortTest : public FunctionTest {
 protected:
  AdapterPortTest() { gNic = &nic_; }
  ~AdapterPortTest() override { gNic = nullptr; }
  void TearDown() override {
    adapters_.clear();
    portObjects_.clear();
    FunctionTest::TearDown();
  }

  // An adapter of network functions with handles 10, 11, ... (in the order given), refreshed.
  AdapterProbe& NetworkAdapter(const AdapterRecordList& records, const char* id = "A") {
    NicHandleList handles;
    for (std::size_t i = 0; i < records.size(); ++i) handles.push_back(static_cast<std::uint32_t>(10 + i));
    return Adapter(id, handles, records);
  }
  AdapterProbe& Adapter(const char* id, const NicHandleList& handles, const AdapterRecordList& records) {
    AdapterProbe& a = NewAdapter();
    EXPECT_EQ(a.SetIdAndHandles(id, handles, records), kDvOk);
    EXPECT_EQ(a.refresh(kDvRefreshAll), kDvOk);
    return a;
  }
  AdapterProbe& NewAdapter() {
    adapters_.push_back(std::make_unique<AdapterProbe>());
    return *adapters_.back();
  }
  // A port of network functions (handles given), refreshed, under `parent` when given.
  PortProbe& NetworkPort(const PortHandleList& handles, const PortRecordList& records, const PortDetailsList& details,
                         DvPlorObj* parent = nullptr, std::uint32_t number = 0) {
    PortProbe& p = NewPort(parent);
    EXPECT_EQ(p.SetIdAndHandles("A#0", handles, number, records, details), kDvOk);
    EXPECT_EQ(p.refresh(kDvRefreshAll), kDvOk);
    return p;
  }
  PortProbe& NewPort(DvPlorObj* parent = nullptr) {
    portObjects_.push_back(std::make_unique<PortProbe>());
    portObjects_.back()->SetParent(parent);
    return *portObjects_.back();
  }

  NicAnswers nic_;
  StandIn<NicEntries> nicEntries_{[] {
    NicEntries e = LibraryEntries<NicEntries>();
    e.GetPLORNicInfoEx = FakeAdapterDetails;
    e.RetrieveLinkStatusEx = FakePortLink;
    return e;
  }()};
  std::vector<std::unique_ptr<PortProbe>> portObjects_;
  std::vector<std::unique_ptr<AdapterProbe>> adapters_;
};

}  // namespace skelder::objects::testing
