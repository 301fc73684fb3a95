#include "objects/fcoe/dv_fcoe_device.h"

#include "objects/fcoe/dv_fcoe_device_imp.h"
#include "objects/fcoe/dv_fcoe_fabric_imp.h"

namespace skelder::objects {

// ---- DvFCoEDevice ----

DvFCoEDevice::DvFCoEDevice() : DvPlorObj(new DvFCoEDeviceImp(this)) {}

DvResult DvFCoEDevice::SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                                      const std::string& name) {
  using Plain = DvResult (DvFCoEDeviceImp::*)(const std::string&, std::uint32_t, std::uint32_t, const std::string&);
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::SetIdAndHandle",
                                  static_cast<Plain>(&DvFCoEDeviceImp::SetIdAndHandle), id, childHandle,
                                  functionHandle, name);
}

DvResult DvFCoEDevice::SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, const std::string& name,
                                      TAMSIN_FCOE_INFO info) {
  using WithRecord =
      DvResult (DvFCoEDeviceImp::*)(const std::string&, std::uint32_t, const std::string&, TAMSIN_FCOE_INFO);
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::SetIdAndHandle",
                                  static_cast<WithRecord>(&DvFCoEDeviceImp::SetIdAndHandle), id, fcoeHandle, name,
                                  info);
}

DvResult DvFCoEDevice::GetFCoEInfo(TAMSIN_FCOE_INFO& info) {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetFCoEInfo", &DvFCoEDeviceImp::GetFCoEInfo, info);
}

std::uint32_t DvFCoEDevice::GetVNPortCount() {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetVNPortCount", &DvFCoEDeviceImp::GetVNPortCount);
}

DvResult DvFCoEDevice::GetVNPortInfo(std::uint32_t index, TAMSIN_VNPORT_INFO& info) {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetVNPortInfo", &DvFCoEDeviceImp::GetVNPortInfo, index, info);
}

DvResult DvFCoEDevice::GetVNPortStats(std::uint32_t index, TAMSIN_PORT_STATS& stats) {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetVNPortStats", &DvFCoEDeviceImp::GetVNPortStats, index, stats);
}

DvResult DvFCoEDevice::GetVNPortTargets(std::uint32_t index, TamsinTargetList& targets) {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetVNPortTargets", &DvFCoEDeviceImp::GetVNPortTargets, index,
                                  targets);
}

DvResult DvFCoEDevice::GetVNPortTargetLuns(std::uint32_t index, std::uint32_t scsiTgtNum, TamsinLunList& luns) {
  return Forward<DvFCoEDeviceImp>("DvFCoEDevice::GetVNPortTargetLuns", &DvFCoEDeviceImp::GetVNPortTargetLuns, index,
                                  scsiTgtNum, luns);
}

// ---- DvVNPort ----

DvVNPort::DvVNPort(const std::string& hostName, std::uint32_t value, const DvVNPortRecord& record,
                   const std::list<std::string>& remotePorts)
    : DvPlorObj(new DvVNPortImp(this, hostName, value, record, remotePorts)) {
  refresh(kDvRefreshAll);
}

DvResult DvVNPort::GetVNPortInfo(DvVNPortRecord& record) {
  return Forward<DvVNPortImp>("DvVNPort::GetVNPortInfo", &DvVNPortImp::GetVNPortInfo, record);
}

DvResult DvVNPort::GetPortState(std::uint32_t* online) {
  DvVNPortImp* imp = ImpAs<DvVNPortImp>();
  if (imp == nullptr) return MissingImplementation<DvResult>("DvVNPort::GetPortState");
  return online != nullptr ? imp->GetPortState(*online) : kDvFailed;
}

std::uint32_t DvVNPort::GetFCoETargetsCount(bool enumerate) {
  return Forward<DvVNPortImp>("DvVNPort::GetFCoETargetsCount", &DvVNPortImp::GetFCoETargetsCount, enumerate);
}

DvResult DvVNPort::GetFCoETarget(std::uint16_t index, DvObjPtr& target, bool enumerate) {
  using ByIndex = DvResult (DvVNPortImp::*)(std::uint16_t, DvObjPtr&, bool);
  return Forward<DvVNPortImp>("DvVNPort::GetFCoETarget", static_cast<ByIndex>(&DvVNPortImp::GetFCoETarget), index,
                              target, enumerate);
}

DvResult DvVNPort::GetFCoETarget(const char* id, DvObjPtr& target, bool enumerate) {
  using ById = DvResult (DvVNPortImp::*)(const char*, DvObjPtr&, bool);
  return Forward<DvVNPortImp>("DvVNPort::GetFCoETarget", static_cast<ById>(&DvVNPortImp::GetFCoETarget), id, target,
                              enumerate);
}

// ---- DvFCoETarget ----

DvFCoETarget::DvFCoETarget(const std::string& hostName, std::uint64_t vnPortName, std::uint32_t portId,
                           std::uint64_t portName, std::uint64_t nodeName, std::uint32_t firstValue,
                           std::uint32_t secondValue, std::uint32_t targetNumber, const std::list<DvHctl>& addresses)
    : DvPlorObj(new DvFCoETargetImp(this, hostName, vnPortName, portId, portName, nodeName, firstValue, secondValue,
                                    targetNumber, addresses)) {}

DvResult DvFCoETarget::GetFCoETargetInfo(DvFCoETargetInfo& info) {
  return Forward<DvFCoETargetImp>("DvFCoETarget::GetFCoETargetInfo", &DvFCoETargetImp::GetFCoETargetInfo, info);
}

std::uint32_t DvFCoETarget::GetFCoELunCount() {
  return Forward<DvFCoETargetImp>("DvFCoETarget::GetFCoELunCount", &DvFCoETargetImp::GetFCoELunCount);
}

DvResult DvFCoETarget::GetFCoELun(std::uint16_t index, DvObjPtr& lun) {
  using ByIndex = DvResult (DvFCoETargetImp::*)(std::uint16_t, DvObjPtr&);
  return Forward<DvFCoETargetImp>("DvFCoETarget::GetFCoELun", static_cast<ByIndex>(&DvFCoETargetImp::GetFCoELun),
                                  index, lun);
}

DvResult DvFCoETarget::GetFCoELun(const char* id, DvObjPtr& lun) {
  using ById = DvResult (DvFCoETargetImp::*)(const char*, DvObjPtr&);
  return Forward<DvFCoETargetImp>("DvFCoETarget::GetFCoELun", static_cast<ById>(&DvFCoETargetImp::GetFCoELun), id,
                                  lun);
}

// ---- DvFCoELun ----

DvFCoELun::DvFCoELun(const std::string& hostName, std::uint64_t vnPortName, std::uint64_t targetPortName,
                     const DvHctl& address)
    : DvPlorObj(new DvFCoELunImp(this, hostName, vnPortName, targetPortName, address)) {}

DvResult DvFCoELun::GetFCoELunInfo(DvFCoELunInfo& info) {
  return Forward<DvFCoELunImp>("DvFCoELun::GetFCoELunInfo", &DvFCoELunImp::GetFCoELunInfo, info);
}

}  // namespace skelder::objects
