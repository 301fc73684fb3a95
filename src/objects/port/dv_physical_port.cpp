#include "objects/port/dv_physical_port.h"

#include "objects/port/dv_physical_port_imp.h"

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

DvResult DvPhysicalPort::SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                                         const SharedPortRecordList& records, const SharedPortDetailsList& details) {
  using Shared = DvResult (DvPhysicalPortImp::*)(const char*, const PortHandleList&, std::uint32_t,
                                                 const SharedPortRecordList&, const SharedPortDetailsList&);
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIdAndHandles",
                                    static_cast<Shared>(&DvPhysicalPortImp::SetIdAndHandles), id, handles, portNumber,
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

DvResult DvPhysicalPort::GetBootCfgInfo(DvBootCfgInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetBootCfgInfo", &DvPhysicalPortImp::GetBootCfgInfo, info);
}

DvResult DvPhysicalPort::SetBootCfgInfo(DvBootCfgInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetBootCfgInfo", &DvPhysicalPortImp::SetBootCfgInfo, info);
}

DvResult DvPhysicalPort::GetPhyPortLLDPInfo(DvPhyPortLLDPInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortLLDPInfo", &DvPhysicalPortImp::GetPhyPortLLDPInfo, info);
}

DvResult DvPhysicalPort::GetPhyPortDCBXInfo(DvPhyPortDCBXInfo& info) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortDCBXInfo", &DvPhysicalPortImp::GetPhyPortFCInfo, info);
}

DvResult DvPhysicalPort::GetPhyPortStatsInfo(DvPhyPortDCBXStats& stats) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortStatsInfo", &DvPhysicalPortImp::GetPhyPortStatsInfo, stats);
}

DvResult DvPhysicalPort::GetPhyPortCurrentLLDPConfig() {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortCurrentLLDPConfig", &DvPhysicalPortImp::GetPhyPortLLDPConfig);
}

DvResult DvPhysicalPort::GetPhyPortLLDPConfig() {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortLLDPConfig", &DvPhysicalPortImp::GetPhyPortLLDPConfig);
}

DvResult DvPhysicalPort::SetPhyPortLLDPConfig(const DvPhyPortLLDPConfig& config, std::uint32_t flags) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetPhyPortLLDPConfig", &DvPhysicalPortImp::SetPhyPortLLDPConfig, config, flags);
}

DvResult DvPhysicalPort::GetPhyPortCurrentDCBXConfig(DvPhyPortDCBXConfig& config) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortCurrentDCBXConfig", &DvPhysicalPortImp::GetPhyPortCurrentDCBXConfig, config);
}

DvResult DvPhysicalPort::GetPhyPortDCBXConfig() {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortDCBXConfig", &DvPhysicalPortImp::GetPhyPortLLDPConfig);
}

DvResult DvPhysicalPort::SetPhyPortDCBXConfig(const DvPhyPortDCBXConfig* config, std::uint32_t flags) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetPhyPortDCBXConfig", &DvPhysicalPortImp::SetPhyPortDCBXConfig, config, flags);
}

DvResult DvPhysicalPort::GetFcoeCfg(DvTenGigFcoeBootBlock& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetFcoeCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvTenGigFcoeBootBlock&)>(&DvPhysicalPortImp::GetFcoeCfg),
                                    block);
}

DvResult DvPhysicalPort::SetFcoeCfg(DvTenGigFcoeBootBlock& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetFcoeCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvTenGigFcoeBootBlock&)>(&DvPhysicalPortImp::SetFcoeCfg),
                                    block);
}

DvResult DvPhysicalPort::GetIscsiCfg(DvTenGigIscsiBootBlock& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetIscsiCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvTenGigIscsiBootBlock&)>(&DvPhysicalPortImp::GetIscsiCfg),
                                    block);
}

DvResult DvPhysicalPort::SetIscsiCfg(DvTenGigIscsiBootBlock& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIscsiCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvTenGigIscsiBootBlock&)>(&DvPhysicalPortImp::SetIscsiCfg),
                                    block);
}

DvResult DvPhysicalPort::GetFcoeCfg(DvFcoeBootCfg& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetFcoeCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvFcoeBootCfg&)>(&DvPhysicalPortImp::GetFcoeCfg),
                                    block);
}

DvResult DvPhysicalPort::SetFcoeCfg(DvFcoeBootCfg& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetFcoeCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvFcoeBootCfg&)>(&DvPhysicalPortImp::SetFcoeCfg),
                                    block);
}

DvResult DvPhysicalPort::GetIscsiCfg(DvIscsiBootCfg& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetIscsiCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvIscsiBootCfg&)>(&DvPhysicalPortImp::GetIscsiCfg),
                                    block);
}

DvResult DvPhysicalPort::SetIscsiCfg(DvIscsiBootCfg& block) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetIscsiCfg",
                                    static_cast<DvResult (DvPhysicalPortImp::*)(DvIscsiBootCfg&)>(&DvPhysicalPortImp::SetIscsiCfg),
                                    block);
}

DvResult DvPhysicalPort::GetPhyPortDMIData(DECODED_SFP_DATA& data) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetPhyPortDMIData", &DvPhysicalPortImp::GetPhyPortDMIData, data);
}

DvResult DvPhysicalPort::GetLinkSettingsParams(PlorNicParamList& params, VykEnumParamList& enums, std::uint8_t readAll) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::GetLinkSettingsParams",
                                    &DvPhysicalPortImp::GetLinkSettingsAdvancedParams, params, enums, readAll != 0);
}

DvResult DvPhysicalPort::SetLinkSettingsAdvancedParams(PlorNicParamList& requested, std::uint8_t flag1,
                                                       std::uint8_t ignoreUnknown) {
  return Forward<DvPhysicalPortImp>("DvPhysicalPort::SetLinkSettingsAdvancedParams",
                                    &DvPhysicalPortImp::SetLinkSettingsAdvancedParams, requested, flag1 != 0,
                                    ignoreUnknown != 0);
}

}  // namespace skelder::objects
