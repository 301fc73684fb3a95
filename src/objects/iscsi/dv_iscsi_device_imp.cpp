#include "objects/iscsi/dv_iscsi_device_imp.h"

#include <utility>

#include "objects/base/library_entries.h"
#include "objects/storage_glue/storage_lists.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr StorageListTraces kPortalTraces{
    .label = "DvISCSIDeviceImp::GetPortals()",
    .first = "DvISCSIDeviceImp::GetPortals(): ORLAN_GetIscsiPortal() returns PortalCount = %u and uRet = %u\r\n",
    .second = "DvISCSIDeviceImp::GetPortals(): ORLAN_GetIscsiPortal_2() returns PortalCount = %u and uRet = %u\r\n",
    .each = "DvISCSIDeviceImp::GetPortals(): Adding iSCSIPortal %u\r\n",
};
constexpr StorageListTraces kSessionTraces{
    .label = "DvISCSIDeviceImp::GetSessions()",
    .first = "DvISCSIDeviceImp::GetSessions(): ORLAN_GetSessionInfo() returns SessionsCount = %u and uRet = %u\r\n",
    .second = "DvISCSIDeviceImp::GetSessions(): ORLAN_GetSessionInfo_2() returns SessionsCount = %u and uRet = %u\r\n",
    .each = "DvISCSIDeviceImp::GetSessions(): Adding iSCSISEssion %u\r\n",
};
constexpr StorageListTraces kTargetTraces{
    .label = "DvISCSIDeviceImp::GetTargets()",
    .first = "DvISCSIDeviceImp::GetTargets(): ORLAN_GetTgtInfo() returns TgtCount = %u and uRet = %u\r\n",
    .second = "DvISCSIDeviceImp::GetTargets(): ORLAN_GetTgtInfo_2() returns TgtCount = %u and uRet = %u\r\n",
    .each = "DvISCSIDeviceImp::GetTargets(): Adding iSCSITgt %u\r\n",
};

}  // namespace

DvISCSIDeviceImp::DvISCSIDeviceImp(DvISCSIDevice* facade) : DvPlorObjImp(facade, kDvISCSIDeviceObject) {
  MethodTrace trace("DvISCSIDeviceImp::DvISCSIDeviceImp()");
}

DvISCSIDeviceImp::~DvISCSIDeviceImp() { MethodTrace trace("DvISCSIDeviceImp::~DvISCSIDeviceImp()"); }

DvResult DvISCSIDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t childHandle,
                                          std::uint32_t functionHandle, const std::string& name) {
  TraceLevel(kTraceInformation, "Entering DvISCSIDeviceImp::SetIdAndHandle()\r\n");
  SetId(id);
  SetAllRefreshFlags();
  mChildHandle = childHandle;
  mFunctionHandle = functionHandle;
  mName = name;
  return kDvOk;
}

DvResult DvISCSIDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info,
                                          const std::string& name) {
  TraceLevel(kTraceInformation, "Entering DvISCSIDeviceImp::SetIdAndHandle()\r\n");
  SetId(id);
  SetAllRefreshFlags();
  m_uISCSIHdl = iscsiHandle;
  mISCSIInfo = info;
  mName = name;
  const DvResult result = refresh(kDvRefreshAll);
  TraceLevel(kTraceInformation, "Leaving DvISCSIDeviceImp::SetIdAndHandle()\r\n");
  return result;
}

DvResult DvISCSIDeviceImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvISCSIDeviceImp::refresh()");
  mPortals.clear();
  mSessions.clear();
  mTargets.clear();
  mTargetLuns.clear();
  mListsToRead = true;
  mLunsToRead = true;
  if (!StorageLunsOnDemand()) {
    ReadLists(m_uISCSIHdl);
    ReadLuns();
  }
  return kDvOk;
}

void DvISCSIDeviceImp::ReadLists(std::uint32_t handle) {
  mListsToRead = false;
  OrlanPortalList portals;
  OrlanSessionList sessions;
  OrlanTargetList targets;
  AppendList(Orlan().GetIscsiPortal, kPortalTraces, portals, handle);
  AppendList(Orlan().GetSessionInfo, kSessionTraces, sessions, handle);
  AppendList(Orlan().GetTgtInfo, kTargetTraces, targets, handle);
  mPortals = std::move(portals);
  mSessions = std::move(sessions);
  mTargets = std::move(targets);
}

void DvISCSIDeviceImp::ReadLists() {
  if (!mListsToRead) return;
  // After the host refresh the port is opened again for these reads.
  const StoragePortHandle port(StorageLibrary::kIscsi, m_uISCSIHdl);
  ReadLists(port.get());
}

void DvISCSIDeviceImp::ReadLuns() {
  ReadLists();
  if (!mLunsToRead) return;
  mLunsToRead = false;
  if (mTargets.empty()) return;
  const StoragePortHandle port(StorageLibrary::kIscsi, m_uISCSIHdl);
  for (const ORLAN_TGT_INFO& t : mTargets) {
    const std::uint32_t number = t.ScsiTgtNum;  // the records are packed
    OrlanLunList list;
    GetLuns(number, t.LunCount, list, port.get());
    mTargetLuns.emplace(number, std::move(list));  // the first list of a target number stays
  }
}

DvResult DvISCSIDeviceImp::GetiSCSIInfo(ORLAN_PHY_PORT_INFO& info) {
  // As an FCoE device: without a record of the query library there is no identity to show.
  if (m_uISCSIHdl == kNoHandle) {
    TraceLevel(kTraceDebug, "DvISCSIDeviceImp::GetiSCSIInfo(): %s has no record of the iSCSI library\r\n", GetId());
    return kDvFailed;
  }
  info = mISCSIInfo;
  return kDvOk;
}

std::uint32_t DvISCSIDeviceImp::GetiSCSIPortalCount() {
  ReadLists();
  return static_cast<std::uint32_t>(mPortals.size());
}

DvResult DvISCSIDeviceImp::GetiSCSIPortal(std::uint32_t index, ORLAN_ISCSI_PORTAL& portal) {
  ReadLists();
  if (index >= mPortals.size()) return kDvInvalidParameter;
  portal = mPortals[index];
  return kDvOk;
}

std::uint32_t DvISCSIDeviceImp::GetiSCSISessionCount() {
  ReadLists();
  return static_cast<std::uint32_t>(mSessions.size());
}

DvResult DvISCSIDeviceImp::GetiSCSISessionInfo(std::uint32_t index, ORLAN_SESS_INFO& session) {
  ReadLists();
  if (index >= mSessions.size()) return kDvInvalidParameter;
  session = mSessions[index];
  return kDvOk;
}

DvResult DvISCSIDeviceImp::GetiSCSITargets(OrlanTargetList& targets) {
  ReadLists();
  targets = mTargets;
  return kDvOk;
}

DvResult DvISCSIDeviceImp::GetiSCSITargetLuns(std::uint32_t scsiTgtNum, OrlanLunList& luns) {
  ReadLuns();
  const auto found = mTargetLuns.find(scsiTgtNum);
  if (found != mTargetLuns.end()) luns = found->second;
  return kDvOk;
}

DvResult DvISCSIDeviceImp::GetPortals(OrlanPortalList& out) {
  return AppendList(Orlan().GetIscsiPortal, kPortalTraces, out, m_uISCSIHdl);
}

DvResult DvISCSIDeviceImp::GetSessions(OrlanSessionList& out) {
  return AppendList(Orlan().GetSessionInfo, kSessionTraces, out, m_uISCSIHdl);
}

DvResult DvISCSIDeviceImp::GetTargets(OrlanTargetList& out) {
  return AppendList(Orlan().GetTgtInfo, kTargetTraces, out, m_uISCSIHdl);
}

DvResult DvISCSIDeviceImp::GetLuns(std::uint32_t scsiTgtNum, std::uint32_t lunCount, OrlanLunList& out,
                                   std::uint32_t handle) {
  if (handle == kNoHandle) handle = m_uISCSIHdl;
  auto query = [handle, scsiTgtNum](std::uint32_t* count, ORLAN_LUN_INFO** records) {
    return Orlan().GetLunInfo(handle, scsiTgtNum, count, records);
  };
  static constexpr StorageListTraces kTraces{
      .label = "DvISCSIDeviceImp::GetLuns()",
      .second = "DvISCSIDeviceImp::GetLuns(): ORLAN_GetLunInfo() returns LunCount = %u and uRet = %u\r\n",
      .each = "DvISCSIDeviceImp::GetLuns(): Adding iSCSILun %u\r\n",
  };
  FillStorageList(query, lunCount, 2, kTraces, out);
  return kDvOk;
}

}  // namespace skelder::objects
