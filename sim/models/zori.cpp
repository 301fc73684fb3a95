// Driver "zori": the current family iSCSI driver.
// It has the single instance 0; its blocks carry the port's host number.
// To answer a callback, add a row to kCallbacks (sim/README.md).

#include "sim/models/storage_common.h"

namespace skelder::sim {
namespace {

// The driver's own callback table.
constexpr CallbackShape kTable[] = {
    {16, 1, {8}, {VMK_MGMT_PARMTYPE_INOUT}},
    {17, 1, {16}, {VMK_MGMT_PARMTYPE_INOUT}},
    {18, 1, {72}, {VMK_MGMT_PARMTYPE_INOUT}},
    {19, 1, {776}, {VMK_MGMT_PARMTYPE_INOUT}},
    {20, 1, {1032}, {VMK_MGMT_PARMTYPE_INOUT}},
    {21, 1, {392}, {VMK_MGMT_PARMTYPE_INOUT}},
    {22, 1, {262444}, {VMK_MGMT_PARMTYPE_INOUT}},
};

constexpr Family kFamily = Family::kCurrent;
constexpr storage::Protocol kProtocol = storage::Protocol::kIscsi;

constexpr CallbackRow kCallbacks[] = {
    {16, "HBA count", storage::HbaCountOf<kFamily, kProtocol>},
    {17, "host number", storage::HostNumberOf<kFamily, kProtocol>},
    {18, "PCI information", storage::PciInfoOf<kFamily, kProtocol>},
    {19, "port information", storage::PortInfoOf<kFamily, kProtocol>},
    {20, "session information", storage::Bound<storage::SessionInfo, kFamily, kProtocol>},
    {21, "target information", storage::Bound<storage::TargetInfo, kFamily, kProtocol>},
    {22, "SCSI command", storage::Bound<storage::SendScsi, kFamily, kProtocol>},
};

}  // namespace

const MgmtDriverModel& ZoriModel() {
  static const MgmtDriverModel model{"zori", 0x1000000, "Kolvan", 701, kTable, kCallbacks, nullptr,
                                     storage::IsLoaded<kFamily, kProtocol>, nullptr,
                                     storage::StatusFieldOf};
  return model;
}

}  // namespace skelder::sim
