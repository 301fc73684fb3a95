// The physical port's functions: its network functions in PCI order, a storage port joining the
// network function at its PCI location or adding a function of its own.

#include "objects/port/dv_physical_port_imp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "objects/base/adapter_fields.h"
#include "objects/base/child_dump.h"
#include "objects/base/child_lookup.h"
#include "objects/base/compare_no_case.h"
#include "objects/function/dv_function.h"
#include "objects/utility/dv_utility.h"
#include "objects/storage_glue/storage_glue.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

bool IsPelorinType(std::uint32_t type) { return type == kNicGigabit || type == kNicTenGig || type == kNicCurrent; }

template <class PortRecord>
std::string LocationId(const PortRecord& r) {
  char id[64];
  std::snprintf(id, sizeof id, "%lu:%lu:%lu", static_cast<unsigned long>(r.PciBusNum),
                static_cast<unsigned long>(r.PciDeviceNum), static_cast<unsigned long>(r.PciFunctionNum));
  return id;
}

}  // namespace

DvPhysicalPortImp::DvPhysicalPortImp(DvPhysicalPort* facade) : DvPlorObjImp(facade, kDvPhysicalPortObject) {
  MethodTrace trace("DvPhysicalPortImp::DvPhysicalPortImp()");
}

DvPhysicalPortImp::~DvPhysicalPortImp() {
  MethodTrace trace("DvPhysicalPortImp::~DvPhysicalPortImp()");
  DeleteFunctions();
}

void DvPhysicalPortImp::DeleteFunctions() {
  for (DvFunction* function : mFunctions) delete function;
  mFunctions.clear();
}

DvResult DvPhysicalPortImp::SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                                            const PortRecordList& records, const PortDetailsList& details) {
  SharedPortRecordList shared(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) shared[i].Set(records[i]);
  SharedPortDetailsList sharedDetails(details.size());
  for (std::size_t i = 0; i < details.size(); ++i) sharedDetails[i].Set(details[i]);
  return SetIdAndHandles(id, handles, portNumber, shared, sharedDetails);
}

DvResult DvPhysicalPortImp::SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                                            const SharedPortRecordList& records, const SharedPortDetailsList& details) {
  SetId(id != nullptr ? id : "");
  SetAllRefreshFlags();
  muHdls = handles;
  mAdapterInfos = records;
  mAdapterDetails = details;
  m_info.port_number = static_cast<std::uint16_t>(portNumber);
  // Exchange sort of the three lists together (a shorter list keeps its own entries in place).
  // Each record's place is read once.
  std::vector<PciPlace> places(mAdapterInfos.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = PciPlaceOf(mAdapterInfos[i]);
  for (std::size_t i = 0; i < mAdapterInfos.size(); ++i) {
    for (std::size_t j = i + 1; j < mAdapterInfos.size(); ++j) {
      if (!(places[j] < places[i])) continue;
      std::swap(places[i], places[j]);
      std::swap(mAdapterInfos[i], mAdapterInfos[j]);
      if (j < muHdls.size()) std::swap(muHdls[i], muHdls[j]);
      if (j < mAdapterDetails.size()) std::swap(mAdapterDetails[i], mAdapterDetails[j]);
    }
  }
  return kDvOk;
}

DvResult DvPhysicalPortImp::SetIdAndHandles(const char* id, std::uint32_t fcoeHandle, std::uint16_t portNumber,
                                            TAMSIN_FCOE_INFO record) {
  m_hFcoe = fcoeHandle;
  m_FcoeInfo.Make() = record;
  return SetStoragePort(id, fcoeHandle, portNumber, util_TAMSIN_GetAdapterInfoEx);
}

DvResult DvPhysicalPortImp::SetIdAndHandles(const char* id, std::uint32_t iscsiHandle, std::uint16_t portNumber,
                                            ORLAN_PHY_PORT_INFO record) {
  m_hIscsi = iscsiHandle;
  m_IscsiInfo.Make() = record;
  return SetStoragePort(id, iscsiHandle, portNumber, util_ORLAN_GetAdapterInfoEx);
}

DvResult DvPhysicalPortImp::SetStoragePort(const char* id, std::uint32_t handle, std::uint16_t portNumber,
                                           StorageRecordGlue glue) {
  SetId(id != nullptr ? id : "");
  SetAllRefreshFlags();
  VYK_ADAPTER_INFO info;
  if (CurrentFamilyRecordOf(glue, handle, info)) mAdapterInfos.emplace_back().Set(info);
  m_info.port_number = portNumber;
  return kDvOk;
}

DvResult DvPhysicalPortImp::refresh(std::uint32_t flags) {
  MethodTrace trace("DvPhysicalPortImp::refresh()");
  if (flags != kDvRefreshAll && (flags & 1u) == 0) return kDvOk;
  DeleteFunctions();
  auto* self = static_cast<DvPhysicalPort*>(mpApiObj);

  const std::size_t functions = std::min(muHdls.size(), mAdapterInfos.size());
  for (std::size_t i = 0; i < functions; ++i) {
    const VYK_ADAPTER_INFO& record = *mAdapterInfos[i];
    const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>* details =
        IsPelorinType(record.block.nic_type) && i < mAdapterDetails.size() ? &mAdapterDetails[i] : nullptr;
    if (i == 0) {
      const VYK_PLOR_ADAPTER_INFO_EX first = details != nullptr ? **details : VYK_PLOR_ADAPTER_INFO_EX{};
      FillPortInfo(record, details != nullptr ? &first : nullptr);
      m_uNicType = record.block.nic_type;
    }
    std::string id;
    DvUtility::GetUniqueID(record, id, false);
    auto* function = new DvFunction();
    function->SetParent(self);
    function->SetIdAndHandle(id, muHdls[i], mAdapterInfos[i], details);
    mFunctions.push_back(function);
  }

  if (m_hFcoe != kNoHandle) JoinStorageFunction(m_hFcoe, m_FcoeInfo.Get(), false, util_TAMSIN_GetPlorAdapterInfo);
  if (m_hIscsi != kNoHandle) JoinStorageFunction(m_hIscsi, m_IscsiInfo.Get(), true, util_ORLAN_GetPlorAdapterInfo);

  for (DvFunction* function : mFunctions) function->refresh(kDvRefreshAll);
  return kDvOk;
}

// A storage port joins the network function at its PCI location or adds a function of its own.
template <class Record>
void DvPhysicalPortImp::JoinStorageFunction(std::uint32_t handle, const Record& record, bool iscsi,
                                            StorageDetailsGlue glueDetails) {
  const std::string id = LocationId(record);
  StorageFunction(id, iscsi)->SetIdAndHandle(id, handle, record);
  if (!muHdls.empty()) return;
  VYK_PLOR_ADAPTER_INFO_EX details{};
  details.version = kPlorInfoVersion;
  glueDetails(handle, &details);
  TakeStorageOnlyDetails(details);
}

DvFunction* DvPhysicalPortImp::StorageFunction(const std::string& id, bool iscsi) {
  for (DvFunction* function : mFunctions) {
    if (CompareNoCase(id, function->GetId()) == 0) {
      if (iscsi) {
        TraceLevel(kTraceInformation, "DvPhysicalPortImp::refresh(): Found Function %s for iSCSI device = %s\r\n",
                   function->GetId(), id.c_str());
      }
      TraceLevel(kTraceInformation, "Found Function with id = %s.\r\n", id.c_str());
      return function;
    }
  }
  TraceLevel(kTraceInformation, "Did not find Function with id = %s.\r\n", id.c_str());
  auto* function = new DvFunction();
  function->SetParent(static_cast<DvPhysicalPort*>(mpApiObj));
  mFunctions.push_back(function);
  return function;
}

// A port of storage functions only takes its information from its current-family storage
// record and the details the storage glue built.
void DvPhysicalPortImp::TakeStorageOnlyDetails(const VYK_PLOR_ADAPTER_INFO_EX& details) {
  if (mAdapterInfos.empty() || mAdapterInfos.front()->block.nic_type != kNicCurrent) return;
  mAdapterDetails.emplace_back().Set(details);
  const VYK_PLOR_ADAPTER_INFO_EX first = *mAdapterDetails.front();
  FillPortInfo(*mAdapterInfos.front(), &first);
  m_uNicType = mAdapterInfos.front()->block.nic_type;
}

DvResult DvPhysicalPortImp::GetFunction(std::uint16_t index, DvObjPtr& function) const {
  return ChildAt(mFunctions, index, function);
}

DvResult DvPhysicalPortImp::GetFunction(const char* id, DvObjPtr& function) const {
  return FindChild(mFunctions, id, function, [id](DvFunction* candidate) { return candidate->IsChildDevice(id); });
}

void DvPhysicalPortImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvPhysicalPortImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "mFunctions", mFunctions);
}

}  // namespace skelder::objects
