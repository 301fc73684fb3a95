#pragma once
// The iSCSI device of a PCI function: its iSCSI port record and, read from the iSCSI query
// library, the port's portals, sessions, targets and the LUNs of each target, as independent
// record lists. Where StorageLunsOnDemand allows, the portals, sessions and targets are read
// together when one of them is first asked for, and the LUNs when they are first asked for (the
// port opened again after the host refresh); else every list is read in the refresh, while the
// host refresh holds the library's handle open.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/storage_glue/storage_lists.h"

namespace skelder::objects {

class DvISCSIDeviceImp : public DvPlorObjImp {
 public:
  // "No handle" for m_uISCSIHdl.
  static constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;

  explicit DvISCSIDeviceImp(DvISCSIDevice* facade);
  ~DvISCSIDeviceImp() override;

  // Sets the id and stores the handles and the name. No refresh: 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                          const std::string& name);
  // Sets the id, stores the query handle, the port record and the name, and refreshes.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info,
                          const std::string& name);
  // Reads every list anew (or when first asked for) and replaces all of them; a list whose query
  // fails is empty. 0.
  DvResult refresh(std::uint32_t flags) override;

  // The port record the iSCSI library reported; 1 (nothing written) for a device that a child
  // function named alone, which has no record of the library.
  DvResult GetiSCSIInfo(ORLAN_PHY_PORT_INFO& info);
  std::uint32_t GetiSCSIPortalCount();
  // 22 (InvalidParameter) for an index at or beyond the list; the output is then untouched.
  DvResult GetiSCSIPortal(std::uint32_t index, ORLAN_ISCSI_PORTAL& portal);
  std::uint32_t GetiSCSISessionCount();
  DvResult GetiSCSISessionInfo(std::uint32_t index, ORLAN_SESS_INFO& session);
  DvResult GetiSCSITargets(OrlanTargetList& targets);
  // 0 with the LUNs of that target, or the output untouched when no target has that number.
  DvResult GetiSCSITargetLuns(std::uint32_t scsiTgtNum, OrlanLunList& luns);

  // The library's lists, appended; always 0.
  DvResult GetPortals(OrlanPortalList& out);
  DvResult GetSessions(OrlanSessionList& out);
  DvResult GetTargets(OrlanTargetList& out);
  // The LUNs of a target (through `handle`, or the device's own).
  DvResult GetLuns(std::uint32_t scsiTgtNum, std::uint32_t lunCount, OrlanLunList& out,
                   std::uint32_t handle = kNoHandle);

 private:
  // A two-call list of the library's `entry` for the port through `handle`, appended to `out`; 0.
  template <class R>
  DvResult AppendList(ORLAN_STATUS (*entry)(std::uint32_t, std::uint32_t*, R**), const StorageListTraces& traces,
                      std::vector<R>& out, std::uint32_t handle) {
    auto query = [entry, handle](std::uint32_t* count, R** records) { return entry(handle, count, records); };
    AppendStorageList(query, 1, ORLAN_STATUS_COUNT_TOO_SMALL, traces, out);
    return kDvOk;
  }

  std::uint32_t mChildHandle = 0;
  std::uint32_t mFunctionHandle = 0;
  std::string mName;
  std::uint32_t m_uISCSIHdl = kNoHandle;
  ORLAN_PHY_PORT_INFO mISCSIInfo{};
  OrlanPortalList mPortals;
  OrlanSessionList mSessions;
  OrlanTargetList mTargets;
  std::map<std::uint32_t, OrlanLunList> mTargetLuns;
  bool mListsToRead = false;
  bool mLunsToRead = false;
  // The portals, sessions and targets through `handle`, as the refresh reads them; and the same
  // once after a refresh that left them to be read, the port opened again.
  void ReadLists(std::uint32_t handle);
  void ReadLists();
  // The LUNs of every target (the targets read first), read as the refresh reads them.
  void ReadLuns();
};

}  // namespace skelder::objects
