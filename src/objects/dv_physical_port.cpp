#include "objects/dv_physical_port.h"

#include "objects/dv_physical_port_imp.h"

namespace skelder::objects {

DvPhysicalPort::DvPhysicalPort() : DvPlorObj(new DvPhysicalPortImp(this)) {}

DvResult DvPhysicalPort::SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                                         const PortRecordList& records, const PortDetailsList& details) {
  using Network = DvResult (DvPhysicalPortImp::*)(const char*, const PortHandleList&, std::uint32_t,
                                                  const PortRecordList&, const PortDetailsList&);
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIdAndHandles",
                                    static_cast<Network>(&DvPhysicalPortImp::SetIdAndHandles), id, handles, portNumber,
                                    records, details);
}

DvResult DvPhysicalPort::SetIdAndHandles(const char* id, std::uint32_t fcoeHandle, std::uint16_t portNumber,
                                         TAMSIN_FCOE_INFO record) {
  using Fcoe = DvResult (DvPhysicalPortImp::*)(const char*, std::uint32_t, std::uint16_t, TAMSIN_FCOE_INFO);
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIdAndHandles",
                                    static_cast<Fcoe>(&DvPhysicalPortImp::SetIdAndHandles), id, fcoeHandle, portNumber,
                                    record);
}

DvResult DvPhysicalPort::SetIdAndHandles(const char* id, std::uint32_t iscsiHandle, std::uint16_t portNumber,
                                         ORLAN_PHY_PORT_INFO record) {
  using Iscsi = DvResult (DvPhysicalPortImp::*)(const char*, std::uint32_t, std::uint16_t, ORLAN_PHY_PORT_INFO);
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIdAndHandles",
                                    static_cast<Iscsi>(&DvPhysicalPortImp::SetIdAndHandles), id, iscsiHandle,
                                    portNumber, record);
}

DvResult DvPhysicalPort::GetPhyPortInfo(DvPhyPortInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortInfo", &DvPhysicalPortImp::GetPhyPortInfo, info);
}

DvResult DvPhysicalPort::GetPhyPortTransceiverInfo(DvPortTransceiverInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortTransceiverInfo",
                                    &DvPhysicalPortImp::GetPhyPortTransceiverInfo, info);
}

std::uint32_t DvPhysicalPort::GetFunctionCount() {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetFunctionCount", &DvPhysicalPortImp::GetFunctionCount);
}

DvResult DvPhysicalPort::GetFunction(std::uint16_t index, DvObjPtr& function) {
  using ByIndex = DvResult (DvPhysicalPortImp::*)(std::uint16_t, DvObjPtr&) const;
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetFunction", static_cast<ByIndex>(&DvPhysicalPortImp::GetFunction),
                                    index, function);
}

DvResult DvPhysicalPort::GetFunction(const char* id, DvObjPtr& function) {
  using ById = DvResult (DvPhysicalPortImp::*)(const char*, DvObjPtr&) const;
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetFunction", static_cast<ById>(&DvPhysicalPortImp::GetFunction),
                                    id, function);
}

DvResult DvPhysicalPort::GetBootCfgInfo(DvBootCfgInfo& /*info*/) {
  return MissingImplementation<DvResult>("DvPhysicalPort::GetBootCfgInfo");
}

DvResult DvPhysicalPort::SetBootCfgInfo(DvBootCfgInfo& /*info*/) {
  return MissingImplementation<DvResult>("DvPhysicalPort::SetBootCfgInfo");
}

}  // namespace skelder::objects
