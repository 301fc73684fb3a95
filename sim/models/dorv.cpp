// Driver "DORV": the 10G family's native NIC driver. Its instances are the NIC functions of
// 10G adapters described with "native": true.
// To answer another callback or driver command, add a row to kCallbacks or kCommands
// (sim/README.md).

#include <cstring>

#include "sim/bytes.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/native_common.h"

namespace skelder::sim {
namespace {

using namespace native;

// The driver's own callback table.
constexpr CallbackShape kTable[] = {
    {16, 1, {96}, {VMK_MGMT_PARMTYPE_INOUT}},
    {17, 2, {4, 22}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT}},
    {18, 2, {4, 172}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT}},
    {19, 1, {136}, {VMK_MGMT_PARMTYPE_OUT}},
    {20, 1, {281}, {VMK_MGMT_PARMTYPE_OUT}},
    {21, 1, {38992}, {VMK_MGMT_PARMTYPE_OUT}},
    {22, 1, {0}, {VMK_MGMT_PARMTYPE_INOUT}},
    {23, 1, {44}, {VMK_MGMT_PARMTYPE_INOUT}},
    {24, 2, {4, 16}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT}},
};

constexpr CommandRow kCommands[] = {
    {1, "pci config read", PciConfigRead},
    {3, "register read", RegisterRead},
};

int Command(MgmtCall& call) { return DispatchCommand(call, kCommands); }

// Device information: as the current family's, with the NVRAM size at +128.
int DeviceInfo(MgmtCall& call) {
  std::uint8_t* out = call.Param(0);
  const Function& fn = *call.fn;
  std::memset(out, 0, 136);
  PutText(out, 0, 32, fn.driver.name);
  PutText(out, 32, 32, fn.driver.version);
  PutText(out, 64, 32, fn.driver.firmware);
  PutPciAddress(out + 96, fn);
  PutU32(out, 128, static_cast<std::uint32_t>(node::NvramSize(call.ctx, fn)));
  return VMK_OK;
}

int LinkInfo(MgmtCall& call) {
  std::uint8_t* out = call.Param(0);
  const Function& fn = *call.fn;
  const Link& link = fn.port->link;
  std::memset(out, 0, 281);
  std::memcpy(out, fn.mac.data(), fn.mac.size());
  PutU32(out, 6, fn.mtu);
  PutU16(out, 10, static_cast<std::uint16_t>(link.up ? link.speed_mbps : 0));
  PutU8(out, 12, link.up ? 1 : 0);
  PutU8(out, 13, link.full_duplex ? 2 : 1);
  PutU32(out, 15, link.port_type_bits);
  PutU8(out, 19, 0);
  PutU8(out, 21, link.autoneg ? 1 : 0);
  return VMK_OK;
}

constexpr CallbackRow kCallbacks[] = {
    {16, "driver command", Command},
    {19, "device information", DeviceInfo},
    {20, "link information", LinkInfo},
};

bool IsInstance(const Function& fn) {
  return fn.adapter->family == Family::kTenGig && fn.adapter->ten_gig.native && fn.nic;
}

}  // namespace

const MgmtDriverModel& DorvModel() {
  static const MgmtDriverModel model{"DORV", 0x01000001, "Kolvan", 0, kTable, kCallbacks, IsInstance};
  return model;
}

}  // namespace skelder::sim
