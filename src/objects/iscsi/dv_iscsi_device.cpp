#include "objects/iscsi/dv_iscsi_device.h"

#include "objects/iscsi/dv_iscsi_device_imp.h"

namespace skelder::objects {

DvISCSIDevice::DvISCSIDevice() : DvPlorObj(new DvISCSIDeviceImp(this)) {}

DvResult DvISCSIDevice::SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                                       const std::string& name) {
  using Plain = DvResult (DvISCSIDeviceImp::*)(const std::string&, std::uint32_t, std::uint32_t, const std::string&);
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::SetIdAndHandle",
                                   static_cast<Plain>(&DvISCSIDeviceImp::SetIdAndHandle), id, childHandle,
                                   functionHandle, name);
}

DvResult DvISCSIDevice::SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle,
                                       const ORLAN_PHY_PORT_INFO& info, const std::string& name) {
  using WithRecord =
      DvResult (DvISCSIDeviceImp::*)(const std::string&, std::uint32_t, ORLAN_PHY_PORT_INFO, const std::string&);
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::SetIdAndHandle",
                                   static_cast<WithRecord>(&DvISCSIDeviceImp::SetIdAndHandle), id, iscsiHandle, info,
                                   name);
}

DvResult DvISCSIDevice::refresh(std::uint32_t flags) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::refresh", &DvISCSIDeviceImp::refresh, flags);
}

DvResult DvISCSIDevice::GetiSCSIInfo(ORLAN_PHY_PORT_INFO& info) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSIInfo", &DvISCSIDeviceImp::GetiSCSIInfo, info);
}

std::uint32_t DvISCSIDevice::GetiSCSIPortalCount() {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSIPortalCount", &DvISCSIDeviceImp::GetiSCSIPortalCount);
}

DvResult DvISCSIDevice::GetiSCSIPortal(std::uint32_t index, ORLAN_ISCSI_PORTAL& portal) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSIPortal", &DvISCSIDeviceImp::GetiSCSIPortal, index, portal);
}

std::uint32_t DvISCSIDevice::GetiSCSISessionCount() {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSISessionCount", &DvISCSIDeviceImp::GetiSCSISessionCount);
}

DvResult DvISCSIDevice::GetiSCSISessionInfo(std::uint32_t index, ORLAN_SESS_INFO& session) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSISessionInfo", &DvISCSIDeviceImp::GetiSCSISessionInfo,
                                   index, session);
}

DvResult DvISCSIDevice::GetiSCSITargets(OrlanTargetList& targets) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSITargets", &DvISCSIDeviceImp::GetiSCSITargets, targets);
}

DvResult DvISCSIDevice::GetiSCSITargetLuns(std::uint32_t scsiTgtNum, OrlanLunList& luns) {
  return Forward<DvISCSIDeviceImp>("DvISCSIDevice::GetiSCSITargetLuns", &DvISCSIDeviceImp::GetiSCSITargetLuns,
                                   scsiTgtNum, luns);
}

}  // namespace skelder::objects
