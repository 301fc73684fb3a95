// The host refresh: the network functions of the management library and the storage ports of
// the query libraries grouped by PCI location into physical adapters, which then build the
// tree below them while the query handles are open.

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "objects/base/compare_no_case.h"
#include "objects/host/dv_host.h"
#include "objects/host/dv_host_imp.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/host/host_entries.h"
#include "platform/number_text.h"
#include "runtime/helpers.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {
namespace {

// More functions than any host has: a larger count is refused like a failed allocation.
constexpr std::uint32_t kMaxNicFunctions = 65536;
constexpr std::uint32_t kUnknownLocation = 0xFFFFFFFF;

template <class Record>
struct Group {
  NicHandleList handles;
  std::vector<Record> records;
};
template <class Record>
using GroupMap = std::map<std::string, Group<Record>>;

std::string KeyOf(unsigned domain, unsigned bus) { return platform::JoinDecimal("#", {domain, bus}); }

std::string KeyOf(unsigned domain, unsigned bus, unsigned device) {
  return platform::JoinDecimal("#", {domain, bus, device});
}

// The driver name of a port record, read within its field.
template <std::size_t N>
bool DriverIs(const std::uint8_t (&field)[N], const char* name) {
  const std::string text(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), N));
  return CompareNoCase(text, name) == 0;
}

// The key of a network function; false when its unique id cannot be built.
bool NicKey(std::uint32_t handle, const VYK_ADAPTER_INFO& info, std::string& key) {
  const std::uint32_t bus = info.location[1];
  const std::uint32_t device = info.location[2];
  if (bus != kUnknownLocation && device != kUnknownLocation) {
    key = info.block.nic_type == kNicCurrent ? KeyOf(info.pci_domain, bus) : KeyOf(info.pci_domain, bus, device);
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before NIC map push_back, map key = %s\r\n", key.c_str());
    return true;
  }
  return DvUtility::GetUniqueID(handle, key, true) == 0;
}

std::string FcoeKey(const TAMSIN_FCOE_INFO& info) {
  if (DriverIs(info.DriverName, "zorf")) return KeyOf(info.PciDomainNum, info.PciBusNum);
  return KeyOf(info.PciDomainNum, info.PciBusNum, info.PciDeviceNum);
}

std::string IscsiKey(const ORLAN_PHY_PORT_INFO& info) {
  if (DriverIs(info.DriverName, "zoril") || DriverIs(info.DriverName, "zori")) {
    return KeyOf(info.PciDomainNum, info.PciBusNum);
  }
  return KeyOf(info.PciDomainNum, info.PciBusNum, info.PciDeviceNum);
}

// The storage ports of one query library: every opened handle goes to `opened`, the ports
// whose record was read to `groups`.
template <class Record, class Count, class Query, class KeyFn>
void ReadStoragePorts(const char* library, Count count, StoragePortOpening reopen, Query query, KeyFn keyOf,
                      const char* recordQuery, const char* pushTrace, bool withCount, NicHandleList& opened,
                      GroupMap<Record>& groups) {
  TraceLevel(kTraceInformation, "DvHostImp::refresh() Before %s_GetPortCount()\r\n", library);
  std::uint32_t ports = 0;
  const std::uint32_t rc = count(&ports);
  TraceLevel(kTraceInformation, "DvHostImp::refresh() After %s_GetPortCount(): uPortCount = %u\r\n", library, ports);
  if (rc != 0) return;
  for (std::uint32_t i = 0; i < ports; ++i) {
    std::uint32_t handle = 0xFFFFFFFF;
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before %s_OpenAdapter()\r\n", library);
    const std::uint32_t opening = reopen.open(i, &handle);
    TraceLevel(kTraceInformation, "DvHostImp::refresh() After %s_OpenAdapter()\r\n", library);
    if (opening != 0) continue;
    opened.push_back(handle);
    reopen.instance = i;
    KeepStoragePortOpening(handle, reopen);
    Record record{};
    record.Version = 2;
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before %s()\r\n", recordQuery);
    const std::uint32_t reading = query(handle, &record);
    TraceLevel(kTraceInformation, "DvHostImp::refresh() After %s()\r\n", recordQuery);
    if (reading != 0) continue;
    const std::string key = keyOf(record);
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before %s map push_back, map key = %s\r\n", pushTrace,
               key.c_str());
    Group<Record>& group = groups[key];
    group.handles.push_back(handle);
    group.records.push_back(record);
    if (withCount) {
      TraceLevel(kTraceInformation, "DvHostImp::refresh() After iSCSI map push_back count = %d\r\n",
                 static_cast<int>(group.records.size()));
    } else {
      TraceLevel(kTraceInformation, "DvHostImp::refresh() After map push_back\r\n");
    }
  }
}

}  // namespace

DvResult DvHostImp::refresh(std::uint32_t flags) {
  MethodTrace trace("DvHostImp::refresh()");
  if (!m_bCanRefreshData) return kDvVersionTooOld;
  // One refresh reads each host folder and file once: the library's rescan and every query of
  // the adapters, ports and functions below answer from what the pass read.
  VykmapiHostScan scan;
  DebugRecordBatch records;
  Host().RefreshData();
  {
    MethodTrace targets("DvHostImp::refresh() EnumISCSITargets");
    if ((flags & 2) != 0) ClearISCSITargetList();
    if (EnumISCSITargets() != 0) TraceLevel(kTraceDebug, "DvHostImp::refresh() failed to EnumISCSITargets");
  }
  const bool rebuild = flags == kDvRefreshAll || (flags & 2) != 0;
  if (rebuild) {
    MethodTrace adapters("DvHostImp::refresh() PhyAdapters");
    DeleteAdapters();
    if (!BuildAdapters()) return kDvMemAllocFailed;
  }
  if (flags == kDvRefreshAll || (flags & 3) == 3) {
    MethodTrace configuration("DvHostImp::refresh() CfgApi");
  }
  Trace("DvHostImpl: refresh() \r\n");
  if (rebuild) Trace("DvHostImpl: Calling VYK_buildHandleTable");
  return kDvOk;
}

namespace {

DvPhysicalAdapter* NewAdapter(std::vector<DvPhysicalAdapter*>& adapters, DvPlorObj* host) {
  auto* adapter = new DvPhysicalAdapter();
  adapter->SetParent(host);
  adapters.push_back(adapter);
  return adapter;
}

// Each group joins the adapter of its key, or gets an adapter of its own after the others.
template <class Record>
void JoinStoragePorts(std::vector<DvPhysicalAdapter*>& adapters, DvPlorObj* host, const GroupMap<Record>& groups,
                      bool iscsi) {
  for (const auto& [key, group] : groups) {
    DvPhysicalAdapter* found = nullptr;
    for (DvPhysicalAdapter* adapter : adapters) {
      if (CompareNoCase(adapter->GetId(), key.c_str()) == 0) {
        found = adapter;
        break;
      }
    }
    if (found != nullptr && iscsi) {
      TraceLevel(kTraceInformation, "DvHostImp::refresh() Found PhyAdapter %s for iSCSI device = %s\r\n",
                 found->GetId(), key.c_str());
      TraceLevel(kTraceInformation, "DvHostImp::refresh() SetIdHandles() called with handles size = %u\r\n",
                 static_cast<unsigned>(group.handles.size()));
    } else if (found != nullptr) {
      TraceLevel(kTraceInformation, "DvHostImp::refresh() Found PhyAdapter for FCoE device()\r\n");
    } else {
      TraceLevel(kTraceInformation, iscsi ? "DvHostImp::refresh() Did not find PhyAdapter for iSCSI device()\r\n"
                                          : "DvHostImp::refresh() Did not find PhyAdapter for FCoE device()\r\n");
      found = NewAdapter(adapters, host);
    }
    found->SetIdAndHandles(key.c_str(), group.handles, group.records);
  }
}

}  // namespace

// Steps of a rebuilding refresh after the old adapters are gone; false when the handle list
// cannot be allocated.
bool DvHostImp::BuildAdapters() {
  std::uint32_t count = 0;
  const std::uint32_t counted = Host().GetNumPhyNicEx(&count);
  if (counted != 0) {
    TraceLevel(kTraceDebug, "VykmapiGetNumPhyNicEx() call in DvHostImp::refresh() failed return code = %lu\r\n",
               static_cast<unsigned long>(counted));
    return true;
  }
  std::vector<std::uint32_t> handles;
  if (count > kMaxNicFunctions) {
    TraceLevel(kTraceDebug, "DvHostImp::refresh() failed to malloc pHandlesList!!!\r\n");
    return false;
  }
  try {
    handles.assign(count, 0);
  } catch (const std::bad_alloc&) {
    TraceLevel(kTraceDebug, "DvHostImp::refresh() failed to malloc pHandlesList!!!\r\n");
    return false;
  }
  if (count != 0) {
    const std::uint32_t listed = Host().GetAllPhyNicHandles(handles.data(), count);
    if (listed != 0) {
      TraceLevel(kTraceDebug,
                 "VykmapiGetAllPhyNicHandles() call in DvHostImp::refresh() failed return code = %lu\r\n",
                 static_cast<unsigned long>(listed));
      return true;
    }
  }
  // Each record made once, shared by the adapter, its ports and functions.
  GroupMap<SharedRecord<VYK_ADAPTER_INFO>> nics;
  for (std::uint32_t handle : handles) {
    VYK_ADAPTER_INFO info{};
    info.version = kAdapterInfoVersion;
    const std::uint32_t rc = Nic().GetPhyNic(handle, &info);
    if (rc != 0) {
      TraceLevel(kTraceDebug, "VykmapiGetPhyNic() call in DvHostImp::refresh() failed return code = %lu\r\n",
                 static_cast<unsigned long>(rc));
      continue;
    }
    std::string key;
    if (!NicKey(handle, info, key)) {
      TraceLevel(kTraceDebug, "DvHostImp::refresh() no unique id for handle %u, function left out\r\n", handle);
      continue;
    }
    Group<SharedRecord<VYK_ADAPTER_INFO>>& group = nics[key];
    group.handles.push_back(handle);
    group.records.emplace_back().Set(info);
  }
  for (const auto& [key, group] : nics) {
    NewAdapter(mPhyAdapters, GetApiObject())->SetIdAndHandles(key.c_str(), group.handles, group.records);
  }
  // The adapters share the groups' records: the room of the lists goes to the objects that the
  // adapters' refreshes make.
  nics.clear();

  NicHandleList openedFcoe;
  NicHandleList openedIscsi;
  GroupMap<TAMSIN_FCOE_INFO> fcoe;
  GroupMap<ORLAN_PHY_PORT_INFO> iscsi;
  TraceLevel(kTraceInformation, "DvHostImp::refresh() Before populating FCoE devices\r\n");
  ForgetStoragePortOpenings();
  ReadStoragePorts<TAMSIN_FCOE_INFO>("TAMSIN", Host().TamsinPortCount,
                                     {StorageLibrary::kFcoe, 0, Host().TamsinOpen, Host().TamsinClose},
                                     Host().TamsinFcoeInfo, FcoeKey, "TAMSIN_GetFcoeInfo", "FCoE", false, openedFcoe,
                                     fcoe);
  ReadStoragePorts<ORLAN_PHY_PORT_INFO>("ORLAN", Host().OrlanPortCount,
                                        {StorageLibrary::kIscsi, 0, Host().OrlanOpen, Host().OrlanClose},
                                        Host().OrlanPhyPortInfo, IscsiKey, "ORLAN_GetPhyPortInfo", "iSCSI", true,
                                        openedIscsi, iscsi);
  {
    // The ports' handles stay open until the adapters are refreshed.
    StorageHandlesOpen open;
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before Populating FCoE devices()\r\n");
    JoinStoragePorts(mPhyAdapters, GetApiObject(), fcoe, false);
    TraceLevel(kTraceInformation, "DvHostImp::refresh() Before Populating iSCSI devices()\r\n");
    JoinStoragePorts(mPhyAdapters, GetApiObject(), iscsi, true);
    for (DvPhysicalAdapter* adapter : mPhyAdapters) adapter->refresh(kDvRefreshAll);
  }
  TraceLevel(kTraceInformation, "DvHostImp::refresh() Before TAMSIN_CloseAdapter()\r\n");
  for (std::uint32_t handle : openedFcoe) Host().TamsinClose(handle);
  for (std::uint32_t handle : openedIscsi) Host().OrlanClose(handle);
  TraceLevel(kTraceInformation, "DvHostImp::refresh() After ORLAN_CloseAdapter()\r\n");
  return true;
}

}  // namespace skelder::objects
