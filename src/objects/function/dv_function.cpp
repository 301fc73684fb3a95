#include "objects/function/dv_function.h"

#include "objects/function/dv_function_imp.h"

namespace skelder::objects {

DvFunction::DvFunction() : DvPlorObj(new DvFunctionImp(this)) {}

DvResult DvFunction::SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info,
                                    const VYK_PLOR_ADAPTER_INFO_EX* details) {
  using Network = DvResult (DvFunctionImp::*)(const std::string&, std::uint32_t, const VYK_ADAPTER_INFO*,
                                              const VYK_PLOR_ADAPTER_INFO_EX*);
  return Forward<DvFunctionImp>("DvFunction::SetIdAndHandle", static_cast<Network>(&DvFunctionImp::SetIdAndHandle),
                                id, handle, info, details);
}

DvResult DvFunction::SetIdAndHandle(const std::string& id, std::uint32_t handle,
                                    const SharedRecord<VYK_ADAPTER_INFO>& info,
                                    const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>* details) {
  using Shared = DvResult (DvFunctionImp::*)(const std::string&, std::uint32_t, const SharedRecord<VYK_ADAPTER_INFO>&,
                                             const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>*);
  return Forward<DvFunctionImp>("DvFunction::SetIdAndHandle", static_cast<Shared>(&DvFunctionImp::SetIdAndHandle),
                                id, handle, info, details);
}

DvResult DvFunction::SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, TAMSIN_FCOE_INFO info) {
  using Fcoe = DvResult (DvFunctionImp::*)(const std::string&, std::uint32_t, TAMSIN_FCOE_INFO);
  return Forward<DvFunctionImp>("DvFunction::SetIdAndHandle", static_cast<Fcoe>(&DvFunctionImp::SetIdAndHandle), id,
                                fcoeHandle, info);
}

DvResult DvFunction::SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info) {
  using Iscsi = DvResult (DvFunctionImp::*)(const std::string&, std::uint32_t, ORLAN_PHY_PORT_INFO);
  return Forward<DvFunctionImp>("DvFunction::SetIdAndHandle", static_cast<Iscsi>(&DvFunctionImp::SetIdAndHandle),
                                id, iscsiHandle, info);
}

// Without implementation the chip revision is 0, untraced: nothing asks it of such a function.
std::uint32_t DvFunction::GetChipRevId() {
  const DvFunctionImp* imp = ImpAs<DvFunctionImp>();
  return imp != nullptr ? imp->GetChipRevId() : 0;
}

bool DvFunction::IsChildDevice(const char* id) {
  return Forward<DvFunctionImp>("DvFunction::IsChildDevice", &DvFunctionImp::IsChildDevice, id);
}

DvResult DvFunction::GetFunctionInfo(DvFunctionInfo& info) {
  return Forward<DvFunctionImp>("DvFunction::GetFunctionInfo", &DvFunctionImp::GetFunctionInfo, info);
}

DvResult DvFunction::GetNdisDevice(DvObjPtr& device) {
  return Forward<DvFunctionImp>("DvFunction::GetNdisDevice", &DvFunctionImp::GetNdisDevice, device);
}

DvResult DvFunction::GetISCSIDevice(DvObjPtr& device) {
  return Forward<DvFunctionImp>("DvFunction::GetISCSIDevice", &DvFunctionImp::GetISCSIDevice, device);
}

DvResult DvFunction::GetFCoEDevice(DvObjPtr& device) {
  return Forward<DvFunctionImp>("DvFunction::GetFCoEDevice", &DvFunctionImp::GetFCoEDevice, device);
}

std::uint32_t DvFunction::NicType() {
  return Forward<DvFunctionImp>("DvFunction::NicType", &DvFunctionImp::NicType);
}

std::uint32_t DvFunction::IsKwaa() {
  return Forward<DvFunctionImp>("DvFunction::IsKwaa", &DvFunctionImp::IsKwaa);
}

std::uint32_t DvFunction::IsInDiag() {
  return Forward<DvFunctionImp>("DvFunction::IsInDiag", &DvFunctionImp::IsInDiag);
}

std::uint16_t DvFunction::GetTestFlags() {
  return Forward<DvFunctionImp>("DvFunction::GetTestFlags", &DvFunctionImp::GetTestFlags);
}

std::uint16_t DvFunction::GetTestCount() {
  return Forward<DvFunctionImp>("DvFunction::GetTestCount", &DvFunctionImp::GetTestCount);
}

DvResult DvFunction::FwUpg(std::uint8_t noReset, std::uint8_t force, const char* option, const char* imageFile, const char* dumpFile, std::uint32_t* toolStatus) {
  return Forward<DvFunctionImp>("DvFunction::FwUpg", &DvFunctionImp::FwUpg, noReset, force, option, imageFile, dumpFile, toolStatus);
}

DvResult DvFunction::FwDump(const char* argument, std::uint32_t* toolStatus) {
  return Forward<DvFunctionImp>("DvFunction::FwDump", &DvFunctionImp::FwDump, argument, toolStatus);
}

DvResult DvFunction::FwRestore(const char* argument, std::uint32_t* toolStatus) {
  return Forward<DvFunctionImp>("DvFunction::FwRestore", &DvFunctionImp::FwRestore, argument, toolStatus);
}

DvResult DvFunction::GetNUXXNicPartCfg(NUXX_NIC_PART_CFG& cfg) {
  return Forward<DvFunctionImp>("DvFunction::GetNUXXNicPartCfg", &DvFunctionImp::GetNUXXNicPartCfg, cfg);
}

DvResult DvFunction::SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg) {
  return Forward<DvFunctionImp>("DvFunction::SetNUXXNicPartCfg", &DvFunctionImp::SetNUXXNicPartCfg, cfg);
}

DvResult DvFunction::InitDiag() {
  return Forward<DvFunctionImp>("DvFunction::InitDiag", &DvFunctionImp::InitDiag);
}

DvResult DvFunction::UnInitDiag() {
  return Forward<DvFunctionImp>("DvFunction::UnInitDiag", &DvFunctionImp::UnInitDiag);
}

DvResult DvFunction::SuspendDriver(std::uint32_t unused) {
  return Forward<DvFunctionImp>("DvFunction::SuspendDriver", &DvFunctionImp::SuspendDriver, unused);
}

DvResult DvFunction::ResumeDriver(std::uint32_t unused) {
  return Forward<DvFunctionImp>("DvFunction::ResumeDriver", &DvFunctionImp::ResumeDriver, unused);
}

DvResult DvFunction::TestControlRegisters() {
  return Forward<DvFunctionImp>("DvFunction::TestControlRegisters", &DvFunctionImp::TestControlRegisters);
}

DvResult DvFunction::TestMIIRegisters() {
  return Forward<DvFunctionImp>("DvFunction::TestMIIRegisters", &DvFunctionImp::TestMIIRegisters);
}

DvResult DvFunction::TestEEPROM() {
  return Forward<DvFunctionImp>("DvFunction::TestEEPROM", &DvFunctionImp::TestEEPROM);
}

DvResult DvFunction::TestInternalMemory() {
  return Forward<DvFunctionImp>("DvFunction::TestInternalMemory", &DvFunctionImp::TestInternalMemory);
}

DvResult DvFunction::TestInterrupt() {
  return Forward<DvFunctionImp>("DvFunction::TestInterrupt", &DvFunctionImp::TestInterrupt);
}

DvResult DvFunction::TestLoopBackMAC() {
  return Forward<DvFunctionImp>("DvFunction::TestLoopBackMAC", &DvFunctionImp::TestLoopBackMAC);
}

DvResult DvFunction::TestLoopBackPhysical() {
  return Forward<DvFunctionImp>("DvFunction::TestLoopBackPhysical", &DvFunctionImp::TestLoopBackPhysical);
}

DvResult DvFunction::TestCPU() {
  return Forward<DvFunctionImp>("DvFunction::TestCPU", &DvFunctionImp::TestCPU);
}

DvResult DvFunction::TestLEDs(std::uint32_t value) {
  return Forward<DvFunctionImp>("DvFunction::TestLEDs", &DvFunctionImp::TestLEDs, value);
}

DvResult DvFunction::GetNivCfg(NIV_CFG& cfg) {
  return Forward<DvFunctionImp>("DvFunction::GetNivCfg", &DvFunctionImp::GetNivCfg, cfg);
}

DvResult DvFunction::SetNivCfg(NIV_CFG cfg) {
  return Forward<DvFunctionImp>("DvFunction::SetNivCfg", &DvFunctionImp::SetNivCfg, cfg);
}

DvResult DvFunction::GetNivPortProfile(NIV_PORT_PROFILE& profile) {
  return Forward<DvFunctionImp>("DvFunction::GetNivPortProfile", &DvFunctionImp::GetNivPortProfile, profile);
}

DvResult DvFunction::GetNicPartCfg(NIC_PART_CFG& cfg) {
  return Forward<DvFunctionImp>("DvFunction::GetNicPartCfg", &DvFunctionImp::GetNicPartCfg, cfg);
}

DvResult DvFunction::SetNicPartCfg(NIC_PART_CFG* cfg) {
  return Forward<DvFunctionImp>("DvFunction::SetNicPartCfg", &DvFunctionImp::SetNicPartCfg, cfg);
}

DvResult DvFunction::GetSRIOVforSF(std::uint32_t* sriov, std::uint32_t* vfCount) {
  return Forward<DvFunctionImp>("DvFunction::GetSRIOVforSF", &DvFunctionImp::GetSRIOVforSF, sriov, vfCount);
}

DvResult DvFunction::SetSRIOVforSF(std::uint32_t sriov, std::uint32_t vfCount) {
  return Forward<DvFunctionImp>("DvFunction::SetSRIOVforSF", &DvFunctionImp::SetSRIOVforSF, sriov, vfCount);
}

DvResult DvFunction::GetSRIOVSwitchInfo(SRIOV_SWITCH_INFO& info) {
  return Forward<DvFunctionImp>("DvFunction::GetSRIOVSwitchInfo", &DvFunctionImp::GetSRIOVSwitchInfo, info);
}

DvResult DvFunction::GetSRIOVSwitchStats(SRIOV_SWITCH_STATS& stats) {
  return Forward<DvFunctionImp>("DvFunction::GetSRIOVSwitchStats", &DvFunctionImp::GetSRIOVSwitchStats, stats);
}

DvResult DvFunction::GetSRIOVVFInfo(VfInfoList& vfs) {
  return Forward<DvFunctionImp>("DvFunction::GetSRIOVVFInfo", &DvFunctionImp::GetSRIOVVFInfo, vfs);
}

DvResult DvFunction::GetSRIOVVFStats(VfStatsList& vfs) {
  return Forward<DvFunctionImp>("DvFunction::GetSRIOVVFStats", &DvFunctionImp::GetSRIOVVFStats, vfs);
}

DvResult DvFunction::GetResCfg(RES_CFG& cfg) {
  return Forward<DvFunctionImp>("DvFunction::GetResCfg", &DvFunctionImp::GetResCfg, cfg);
}

DvResult DvFunction::SetResCfg(RES_CFG cfg) {
  return Forward<DvFunctionImp>("DvFunction::SetResCfg", &DvFunctionImp::SetResCfg, cfg);
}

DvResult DvFunction::GetVLANTableCfg(VLAN_TABLE& table) {
  return Forward<DvFunctionImp>("DvFunction::GetVLANTableCfg", &DvFunctionImp::GetVLANTableCfg, table);
}

DvResult DvFunction::SetVLANTableCfg(VLAN_TABLE* table) {
  return Forward<DvFunctionImp>("DvFunction::SetVLANTableCfg", &DvFunctionImp::SetVLANTableCfg, table);
}

DvResult DvFunction::GetPlorNicParams(PlorNicParamList& params) {
  return Forward<DvFunctionImp>("DvFunction::GetPlorNicParams", &DvFunctionImp::GetPlorNicParams, params);
}

DvResult DvFunction::SetPlorNicParams(PlorNicParamList& requests, std::uint8_t noRestart, std::uint8_t ignoreUnknown) {
  return Forward<DvFunctionImp>("DvFunction::SetPlorNicParams", &DvFunctionImp::SetPlorNicParams, requests, noRestart, ignoreUnknown);
}

}  // namespace skelder::objects
