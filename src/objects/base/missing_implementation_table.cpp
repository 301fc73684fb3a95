// The missing-implementation rows, one section per facade class. A new facade method adds its
// row at the end of its facade's section.

#include "objects/base/missing_implementation.h"

namespace skelder::objects {
namespace {

constexpr MissingImplementationRow kRows[] = {
    // ---- DvHost ----
    {"DvHost::refresh", "DvHostImp", 6},
    {"DvHost::getOSVersion", "DvHostImp", 6},
    {"DvHost::getOSType", "DvHostImp", 6},
    {"DvHost::getPlatformType", "DvHostImp", 6},
    {"DvHost::getSystemGUID", "DvHostImp", 6},
    {"DvHost::GetMgmtDevId", "DvHostImp", 0},
    {"DvHost::GetPhyAdaptersCount", "DvHostImp", 0},
    {"DvHost::GetPhyAdapter", "DvHostImp", 6},
    {"DvHost::GetPhyAdapterFromMACAddress", "DvHostImp", 6},
    {"DvHost::GetISCSITargetsCount", "DvHostImp", 0},
    {"DvHost::GetISCSITarget", "DvHostImp", 6},
    {"DvHost::EnumISCSITargets", "DvHostImp", 6},
    {"DvHost::ClearISCSITargetList", "DvHostImp", 6},
    {"DvHost::refreshISCSITargets", "DvHostImp", 0},
    {"DvHost::RemoveTarget", "DvHostImp", 6},
    {"DvHost::AddISCSIStaticTarget", "DvHostImp", 6},
    {"DvHost::RemoveISCSIStaticTarget", "DvHostImp", 6},
    {"DvHost::ISNSServerAdd", "DvHostImp", 6},
    {"DvHost::GetISNSServerCount", "DvHostImp", 0},
    {"DvHost::GetISNSServer", "DvHostImp", 6},
    {"DvHost::ISNSServerRemove", "DvHostImp", 6},
    {"DvHost::ISNSServerRefresh", "DvHostImp", 6},
    {"DvHost::SetISCSICHAPSharedSecret", "DvHostImp", 6},
    {"DvHost::GetISCSIInitiatorName", "DvHostImp", 6},
    {"DvHost::SetISCSIInitiatorName", "DvHostImp", 6},

    // ---- DvPhysicalAdapter ----
    {"DvPhysicalAdapter::GetPhyPortsCount", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::GetPhyPort", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::IsPelorin", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::NicType", "DvPhysicalAdapterImp", 3},
    {"DvPhysicalAdapter::GetPhyAdapterInfo", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::SetIdAndHandles", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::IsVantixSupported", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::IsUlmAdapter", "DvPhysicalAdapterImp", 0, "DvPhysicalAdapter::IsPelorin"},
    {"DvPhysicalAdapter::GetFwVersion", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::GetVPDValue", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::GetVPDCnt", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::GetBackupMACAddress", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::GetDirEntriesMap", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::GetDirEntriesTypeMap", "DvPhysicalAdapterImp", 0},
    {"DvPhysicalAdapter::GetPortModeParams", "DvPhysicalAdapterImp", 6},
    {"DvPhysicalAdapter::SetPortModeAdvancedParams", "DvPhysicalAdapterImp", 6},

    // ---- DvPhysicalPort ----
    {"DvPhysicalPort::GetFunctionCount", "DvPhysicalPortImp", 0},
    {"DvPhysicalPort::GetFunction", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetBootCfgInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetBootCfgInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortTransceiverInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetIdAndHandles", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortLLDPInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortDCBXInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortStatsInfo", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortCurrentLLDPConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortLLDPConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetPhyPortLLDPConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortCurrentDCBXConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortDCBXConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetPhyPortDCBXConfig", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetFcoeCfg", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetFcoeCfg", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetIscsiCfg", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetIscsiCfg", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetPhyPortDMIData", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::GetLinkSettingsParams", "DvPhysicalPortImp", 6},
    {"DvPhysicalPort::SetLinkSettingsAdvancedParams", "DvPhysicalPortImp", 6},

    // ---- DvFunction ----
    {"DvFunction::IsChildDevice", "DvFunctionImp", 0},
    {"DvFunction::GetFunctionInfo", "DvFunctionImp", 6},
    {"DvFunction::GetNdisDevice", "DvFunctionImp", 6},
    {"DvFunction::GetISCSIDevice", "DvFunctionImp", 6},
    {"DvFunction::GetFCoEDevice", "DvFunctionImp", 6},
    {"DvFunction::SetIdAndHandle", "DvFunctionImp", 6},
    {"DvFunction::NicType", "DvFunctionImp", 3},
    {"DvFunction::IsKwaa", "DvFunctionImp", 0},
    {"DvFunction::IsInDiag", "DvFunctionImp", 0},
    {"DvFunction::GetTestFlags", "DvFunctionImp", 0},
    {"DvFunction::GetTestCount", "DvFunctionImp", 0},
    {"DvFunction::FwUpg", "DvFunctionImp", 6},
    {"DvFunction::FwDump", "DvFunctionImp", 6},
    {"DvFunction::FwRestore", "DvFunctionImp", 6},
    {"DvFunction::GetNUXXNicPartCfg", "DvFunctionImp", 6},
    {"DvFunction::SetNUXXNicPartCfg", "DvFunctionImp", 6},
    {"DvFunction::InitDiag", "DvFunctionImp", 6},
    {"DvFunction::UnInitDiag", "DvFunctionImp", 6},
    {"DvFunction::SuspendDriver", "DvFunctionImp", 1},
    {"DvFunction::ResumeDriver", "DvFunctionImp", 1},
    {"DvFunction::TestControlRegisters", "DvFunctionImp", 1},
    {"DvFunction::TestMIIRegisters", "DvFunctionImp", 1},
    {"DvFunction::TestEEPROM", "DvFunctionImp", 1},
    {"DvFunction::TestInternalMemory", "DvFunctionImp", 1},
    {"DvFunction::TestInterrupt", "DvFunctionImp", 1},
    {"DvFunction::TestLoopBackMAC", "DvFunctionImp", 1},
    {"DvFunction::TestLoopBackPhysical", "DvFunctionImp", 1},
    {"DvFunction::TestCPU", "DvFunctionImp", 1},
    {"DvFunction::TestLEDs", "DvFunctionImp", 1},
    {"DvFunction::GetNivCfg", "DvFunctionImp", 0},
    {"DvFunction::SetNivCfg", "DvFunctionImp", 0},
    {"DvFunction::GetNivPortProfile", "DvFunctionImp", 0},
    {"DvFunction::GetNicPartCfg", "DvFunctionImp", 0},
    {"DvFunction::SetNicPartCfg", "DvFunctionImp", 0},
    {"DvFunction::GetSRIOVforSF", "DvFunctionImp", 0},
    {"DvFunction::SetSRIOVforSF", "DvFunctionImp", 0},
    {"DvFunction::GetSRIOVSwitchInfo", "DvFunctionImp", 0},
    {"DvFunction::GetSRIOVSwitchStats", "DvFunctionImp", 0},
    {"DvFunction::GetSRIOVVFInfo", "DvFunctionImp", 0},
    {"DvFunction::GetSRIOVVFStats", "DvFunctionImp", 0},
    {"DvFunction::GetResCfg", "DvFunctionImp", 6},
    {"DvFunction::SetResCfg", "DvFunctionImp", 6},
    {"DvFunction::GetVLANTableCfg", "DvFunctionImp", 0},
    {"DvFunction::SetVLANTableCfg", "DvFunctionImp", 0},
    {"DvFunction::GetPlorNicParams", "DvFunctionImp", 6},
    {"DvFunction::SetPlorNicParams", "DvFunctionImp", 6},

    // ---- DvNdisDevice ----
    {"DvNdisDevice::SetIdAndHandle", "DvNdisDeviceImp", 6},
    {"DvNdisDevice::GetNdisInfo", "DvNdisDeviceImp", 6},
    {"DvNdisDevice::GetNdisPlorStatsInfo", "DvNdisDeviceImp", 6},
    {"DvNdisDevice::GetNdisStatsInfo", "DvNdisDeviceImp", 6},
    {"DvNdisDevice::GetPlorNicParams", "DvNdisDeviceImp", 6},
    {"DvNdisDevice::SetPlorNicParams", "DvNdisDeviceImp", 6},

    // ---- DvISCSIDevice ----
    {"DvISCSIDevice::SetIdAndHandle", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::refresh", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSIInfo", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSIPortalCount", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSIPortal", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSISessionCount", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSISessionInfo", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSITargets", "DvISCSIDeviceImp", 6},
    {"DvISCSIDevice::GetiSCSITargetLuns", "DvISCSIDeviceImp", 6},

    // ---- DvFCoEDevice ----
    {"DvFCoEDevice::SetIdAndHandle", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetFCoEInfo", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetVNPortCount", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetVNPortInfo", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetVNPortStats", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetVNPortTargets", "DvFCoEDeviceImp", 6},
    {"DvFCoEDevice::GetVNPortTargetLuns", "DvFCoEDeviceImp", 6},

    // ---- DvVNPort ----
    {"DvVNPort::GetVNPortInfo", "DvVNPortImp", 6},
    {"DvVNPort::GetPortState", "DvVNPortImp", 6},
    {"DvVNPort::GetFCoETargetsCount", "DvVNPortImp", 0},
    {"DvVNPort::GetFCoETarget", "DvVNPortImp", 6},

    // ---- DvFCoETarget ----
    {"DvFCoETarget::GetFCoETargetInfo", "DvFCoETarget", 6},
    {"DvFCoETarget::GetFCoELunCount", "DvFCoETargetImp", 0},
    {"DvFCoETarget::GetFCoELun", "DvFCoETargetImp", 6},

    // ---- DvFCoELun ----
    {"DvFCoELun::GetFCoELunInfo", "DvFCoELunImp", 6},

    // ---- DvISCSITarget ----
    {"DvISCSITarget::GetISCSITargetInfo", "DvISCSITargetImp", 6},
    {"DvISCSITarget::GetPortal", "DvISCSITargetImp", 6},
    {"DvISCSITarget::GetLun", "DvISCSITargetImp", 6},
    {"DvISCSITarget::GetISCSILunCount", "DvISCSITargetImp", 0},
    {"DvISCSITarget::GetPersistentLoginCount", "DvISCSITargetImp", 0},
    {"DvISCSITarget::GetISCSISessionsCount", "DvISCSITargetImp", 0},
    {"DvISCSITarget::GetPortalsCount", "DvISCSITargetImp", 0},
    {"DvISCSITarget::GetDiscoveryPortalsCount", "DvISCSITargetImp", 0},
    {"DvISCSITarget::AddPortal", "DvISCSITargetImp", 6},
    {"DvISCSITarget::SetTargetAlias", "DvISCSITargetImp", 6},
    {"DvISCSITarget::AddPersistency", "DvISCSITargetImp", 6},
    {"DvISCSITarget::RemovePersistentLogins", "DvISCSITargetImp", 6},
    {"DvISCSITarget::GetPersistentLogin", "DvISCSITargetImp", 6},
    {"DvISCSITarget::AddSession", "DvISCSITargetImp", 6},
    {"DvISCSITarget::RemoveSession", "DvISCSITargetImp", 6},
    {"DvISCSITarget::AddDiscoveryPortal", "DvISCSITargetImp", 6},
    {"DvISCSITarget::RemoveDiscoveryPortal", "DvISCSITargetImp", 6},

    // ---- DvISCSILun ----
    {"DvISCSILun::GetISCSILunInfo", "DvISCSILunImp", 6},

    // ---- DvPortal ----
    {"DvPortal::AddTarget", "DvPortalImp", 6},
    {"DvPortal::IsMatch", "DvPortalImp", 0},
    {"DvPortal::GetTargetsCount", "DvPortalImp", 0},
    {"DvPortal::GetTarget", "DvPortalImp", 6},
    {"DvPortal::GetPortalInfo", "DvPortalImp", 6},
    {"DvPortal::RefreshSendTargets", "DvPortalImp", 6},

    // ---- DvISCSISession ----
    {"DvISCSISession::GetISCSISessionInfo", "DvISCSISessionImp", 6},
    {"DvISCSISession::GetISCSISessionStats", "DvISCSISessionImp", 6},
    {"DvISCSISession::GetConnectionCount", "DvISCSISessionImp", 0},
    {"DvISCSISession::GetConnection", "DvISCSISessionImp", 6},
    {"DvISCSISession::DetachFromTarget", "DvISCSISessionImp", 6},

    // ---- DvISCSIConnection ----
    {"DvISCSIConnection::GetISCSIConnectionInfo", "DvISCSIConnectionImp", 6},

};

}  // namespace

std::span<const MissingImplementationRow> MissingImplementationTable() { return kRows; }

}  // namespace skelder::objects
