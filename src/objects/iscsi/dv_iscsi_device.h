#pragma once
// The iSCSI device facade: the iSCSI side of one PCI function, with the records of the iSCSI
// query library it holds.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/base/dv_plor_obj.h"
#include "storage/orlan/orlan.h"

namespace skelder::objects {

using OrlanPortalList = std::vector<ORLAN_ISCSI_PORTAL>;
using OrlanSessionList = std::vector<ORLAN_SESS_INFO>;
using OrlanTargetList = std::vector<ORLAN_TGT_INFO>;
using OrlanLunList = std::vector<ORLAN_LUN_INFO>;

class DvISCSIDevice : public DvPlorObj {
 public:
  DvISCSIDevice();
  explicit DvISCSIDevice(WithoutImplementation) : DvPlorObj(nullptr) {}

  // A function with a management-library iSCSI child: the id, the child's and the function's
  // handles and the MAC text. No library query: 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                          const std::string& name);
  // A function that is an iSCSI port of the query library: the id, the library's handle, the
  // port record (copied) and the MAC text; then the lists are read while the handle is open.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, const ORLAN_PHY_PORT_INFO& info,
                          const std::string& name);
  DvResult refresh(std::uint32_t flags) override;

  // The port record (all zero without one).
  virtual DvResult GetiSCSIInfo(ORLAN_PHY_PORT_INFO& info);  // virtual, so a stand-in device can answer it
  std::uint32_t GetiSCSIPortalCount();
  // 0, or 22 (InvalidParameter) for an index at or beyond the list (output untouched).
  DvResult GetiSCSIPortal(std::uint32_t index, ORLAN_ISCSI_PORTAL& portal);
  std::uint32_t GetiSCSISessionCount();
  DvResult GetiSCSISessionInfo(std::uint32_t index, ORLAN_SESS_INFO& session);
  DvResult GetiSCSITargets(OrlanTargetList& targets);
  // The LUNs of the target with that ScsiTgtNum; the output is untouched when there is none.
  DvResult GetiSCSITargetLuns(std::uint32_t scsiTgtNum, OrlanLunList& luns);
};

}  // namespace skelder::objects
