#include "objects/fcoe/dv_fcoe_device_imp.h"

#include <algorithm>

#include "objects/base/library_entries.h"
#include "objects/storage_glue/storage_lists.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {

DvFCoEDeviceImp::DvFCoEDeviceImp(DvFCoEDevice* facade) : DvPlorObjImp(facade, kDvFCoEDeviceObject) {
  MethodTrace trace("DvFCoEDeviceImp::DvFCoEDeviceImp()");
}

DvFCoEDeviceImp::~DvFCoEDeviceImp() { MethodTrace trace("DvFCoEDeviceImp::~DvFCoEDeviceImp()"); }

DvResult DvFCoEDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t childHandle,
                                         std::uint32_t functionHandle, const std::string& name) {
  mChildHandle = childHandle;
  mName = name;
  mFunctionHandle = functionHandle;
  SetId(id);
  SetAllRefreshFlags();
  return kDvOk;
}

DvResult DvFCoEDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, const std::string& name,
                                         TAMSIN_FCOE_INFO info) {
  m_uFCoEHdl = fcoeHandle;
  mName = name;
  mFCoEInfo = info;
  SetId(id);
  SetAllRefreshFlags();
  TraceLevel(kTraceInformation, "Enter: SetIdAndHandle: sId = %s handle= %lu\r\n", id.c_str(),
             static_cast<unsigned long>(fcoeHandle));
  return refresh(kDvRefreshAll);
}

DvResult DvFCoEDeviceImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvFCoEDeviceImp::refresh()");
  mVNPorts.clear();
  mVNPortStats.clear();
  mVNPortTargets.clear();
  mVNPortLuns.clear();
  mVNPortIndex.clear();
  mTargetsToRead.clear();
  mLunsToRead.clear();
  TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): m_uFCoEHdl = %u \r\n", m_uFCoEHdl);
  if (m_uFCoEHdl == kNoHandle) return kDvOk;
  const std::uint32_t npivCount = mFCoEInfo.NpivCount;
  TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): mFCoEInfo.NpivCount = %u \r\n", npivCount);
  // NpivCount + 1 passes (index 0 is the physical port), at most kMaxVNPortPasses.
  std::uint32_t passes = kMaxVNPortPasses;
  if (npivCount < kMaxVNPortPasses) {
    passes = npivCount + 1;
  } else {
    TraceLevel(kTraceDebug, "DvFCoEDeviceImp::refresh(): NpivCount %u capped: VN ports 0 to %u asked\r\n", npivCount,
               kMaxVNPortPasses - 1);
  }
  const TamsinEntries& tamsin = Tamsin();
  const bool on_demand = StorageLunsOnDemand();
  for (std::uint32_t i = 0; i < passes; ++i) {
    TAMSIN_VNPORT_INFO port{};
    port.Version = 2;
    TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): Before TAMSIN_GetVNPortInfo()\r\n");
    if (tamsin.GetVNPortInfo(m_uFCoEHdl, i, &port) != 0) {
      TraceLevel(kTraceInformation,
                 "DvFCoEDeviceImp::refresh(): After TAMSIN_GetVNPortInfo() - bailing out prematurely\r\n");
      continue;
    }
    TAMSIN_PORT_STATS stats{};
    stats.Version = 1;
    TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): Before TAMSIN_GetPortStats()\r\n");
    if (tamsin.GetPortStats(m_uFCoEHdl, i, &stats) != 0) {
      // The entry is kept as the library left it.
      TraceLevel(kTraceInformation,
                 "DvFCoEDeviceImp::refresh(): After TAMSIN_GetPortStats() - bailing out prematurely\r\n");
    }
    TamsinTargetList targets;
    if (port.TgtCount != 0 && !on_demand) {
      GetTargets(i, targets);
      TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): returned targets.size = %u.\r\n",
                 static_cast<unsigned>(targets.size()));
    }
    mVNPorts.push_back(port);
    mVNPortStats.push_back(stats);
    mVNPortTargets.push_back(std::move(targets));
    mVNPortLuns.emplace_back();
    mVNPortIndex.push_back(i);
    mTargetsToRead.push_back(port.TgtCount != 0 && on_demand);
    mLunsToRead.push_back(true);
    if (!on_demand) ReadLuns(mVNPorts.size() - 1);
  }
  return kDvOk;
}

void DvFCoEDeviceImp::ReadTargets(std::size_t position) {
  if (!mTargetsToRead[position]) return;
  mTargetsToRead[position] = false;
  // After the host refresh the port is opened again for these reads.
  const StoragePortHandle port(StorageLibrary::kFcoe, m_uFCoEHdl);
  GetTargets(mVNPortIndex[position], mVNPortTargets[position], port.get());
}

void DvFCoEDeviceImp::ReadLuns(std::size_t position) {
  ReadTargets(position);
  if (!mLunsToRead[position]) return;
  mLunsToRead[position] = false;
  LunMap& luns = mVNPortLuns[position];
  if (mVNPortTargets[position].empty()) return;
  // After the host refresh the port is opened again for these reads.
  const StoragePortHandle port(StorageLibrary::kFcoe, m_uFCoEHdl);
  for (const TAMSIN_TGT_INFO& t : mVNPortTargets[position]) {
    const std::uint32_t number = t.ScsiTgtNum;  // the records are packed
    TamsinLunList list;
    GetLuns(mVNPortIndex[position], number, t.LunCount, list, port.get());
    TraceLevel(kTraceInformation, "DvFCoEDeviceImp::refresh(): returned luns.size = %u.\r\n",
               static_cast<unsigned>(list.size()));
    luns.emplace(number, std::move(list));  // the first list of a target number stays
  }
}

DvResult DvFCoEDeviceImp::GetFCoEInfo(TAMSIN_FCOE_INFO& info) {
  // A device named by the management library's child function alone has no record of the query
  // library (it reported no such port, or it could not be loaded): it has no identity to show.
  if (m_uFCoEHdl == kNoHandle) {
    TraceLevel(kTraceDebug, "DvFCoEDeviceImp::GetFCoEInfo(): %s has no record of the FCoE library\r\n", GetId());
    return kDvFailed;
  }
  info = mFCoEInfo;
  return kDvOk;
}

std::uint32_t DvFCoEDeviceImp::GetVNPortCount() { return static_cast<std::uint32_t>(mVNPorts.size()); }

DvResult DvFCoEDeviceImp::GetVNPortInfo(std::uint32_t index, TAMSIN_VNPORT_INFO& info) {
  if (index >= mVNPorts.size()) return kDvInvalidParameter;
  info = mVNPorts[index];
  return kDvOk;
}

DvResult DvFCoEDeviceImp::GetVNPortStats(std::uint32_t index, TAMSIN_PORT_STATS& stats) {
  if (index >= mVNPortStats.size()) return kDvInvalidParameter;
  stats = mVNPortStats[index];
  return kDvOk;
}

DvResult DvFCoEDeviceImp::GetVNPortTargets(std::uint32_t index, TamsinTargetList& targets) {
  if (index >= mVNPortTargets.size()) return kDvInvalidParameter;
  ReadTargets(index);
  targets = mVNPortTargets[index];
  return kDvOk;
}

DvResult DvFCoEDeviceImp::GetVNPortTargetLuns(std::uint32_t index, std::uint32_t scsiTgtNum, TamsinLunList& luns) {
  if (index >= mVNPortLuns.size()) return kDvInvalidParameter;
  ReadLuns(index);
  const auto found = mVNPortLuns[index].find(scsiTgtNum);
  if (found != mVNPortLuns[index].end()) luns = found->second;
  return kDvOk;
}

DvResult DvFCoEDeviceImp::GetTargets(std::uint32_t vnPortIndex, TamsinTargetList& out, std::uint32_t handle) {
  if (handle == kNoHandle) handle = m_uFCoEHdl;
  TraceLevel(kTraceInformation, "DvFCoEDeviceImp::GetTargets(): VNPortIdx = %u \r\n", vnPortIndex);
  auto query = [handle, vnPortIndex](std::uint32_t* count, TAMSIN_TGT_INFO** records) {
    return Tamsin().GetTgtInfo(handle, vnPortIndex, count, records);
  };
  static constexpr StorageListTraces kTraces{
      .label = "DvFCoEDeviceImp::GetTargets()",
      .failed = "DvFCoEDeviceImp::GetTargets(): returns failure. uRet = %u \r\n",
      .counted = "DvFCoEDeviceImp::GetTargets(): TgtCount = %u \r\n",
  };
  AppendStorageList(query, 1, TAMSIN_STATUS_COUNT_TOO_SMALL, kTraces, out);
  return kDvOk;
}

DvResult DvFCoEDeviceImp::GetLuns(std::uint32_t vnPortIndex, std::uint32_t scsiTgtNum, std::uint32_t lunCount,
                                  TamsinLunList& out, std::uint32_t handle) {
  if (handle == kNoHandle) handle = m_uFCoEHdl;
  TraceLevel(kTraceInformation, "DvFCoEDeviceImp::GetLuns(): Entered VNPortIdx = %u, ScsiTgtNum= %u \r\n",
             vnPortIndex, scsiTgtNum);
  TraceLevel(kTraceInformation, "DvFCoEDeviceImp::GetLuns(): LunCount = %u \r\n", lunCount);
  auto query = [handle, vnPortIndex, scsiTgtNum](std::uint32_t* count, TAMSIN_LUN_INFO** records) {
    return Tamsin().GetLunInfo(handle, vnPortIndex, scsiTgtNum, count, records);
  };
  static constexpr StorageListTraces kTraces{
      .label = "DvFCoEDeviceImp::GetLuns()",
      .refused = "DvFCoEDeviceImp::GetLuns(): returns failure2. uRet = %u \r\n",
  };
  FillStorageList(query, lunCount, 2, kTraces, out);
  return kDvOk;
}

}  // namespace skelder::objects
