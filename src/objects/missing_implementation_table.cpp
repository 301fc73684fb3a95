// The missing-implementation rows, one section per facade class. A new facade method adds its
// row at the end of its facade's section.

#include "objects/missing_implementation.h"

namespace skelder::objects {
namespace {

constexpr MissingImplementationRow kRows[] = {
    // ---- DvHost ----
    {"DvHost::refresh", "DvHostImp", 6},

    // ---- DvPhysicalAdapter ----

    // ---- DvPhysicalPort ----

    // ---- DvFunction ----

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

    // ---- DvISCSILun ----

    // ---- DvPortal ----

    // ---- DvISCSISession ----

    // ---- DvISCSIConnection ----

};

}  // namespace

std::span<const MissingImplementationRow> MissingImplementationTable() { return kRows; }

}  // namespace skelder::objects
