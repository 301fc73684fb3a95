// Driver "reviduv": the current family's native NIC driver. Its instances are the NIC
// functions of current-family adapters.
// To answer another callback or driver command, add a row to kCallbacks or kCommands
// (sim/README.md).

#include <cstring>

#include "sim/bytes.h"
#include "sim/models/native_common.h"

namespace skelder::sim {
namespace {

using namespace native;

// The driver's own callback table.
constexpr CallbackShape kTable[] = {
    {16, 1, {96}, {VMK_MGMT_PARMTYPE_INOUT}},
    {17, 2, {4, 26}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT}},
    {18, 2, {4, 172}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT}},
    {19, 1, {132}, {VMK_MGMT_PARMTYPE_OUT}},
    {20, 1, {91}, {VMK_MGMT_PARMTYPE_OUT}},
    {21, 1, {39760}, {VMK_MGMT_PARMTYPE_OUT}},
    {22, 1, {56}, {VMK_MGMT_PARMTYPE_INOUT}},
    {23, 1, {44}, {VMK_MGMT_PARMTYPE_INOUT}},
    {24, 1, {283}, {VMK_MGMT_PARMTYPE_OUT}},
    {25, 1, {36}, {VMK_MGMT_PARMTYPE_INOUT}},
};

constexpr CommandRow kCommands[] = {
    {1, "pci config read", PciConfigRead},
    {3, "register read", RegisterRead},
    {31, "link speed", LinkSpeed},
};

int Command(MgmtCall& call) { return DispatchCommand(call, kCommands); }

// Device information: driver name, driver version, firmware version, PCI address.
int DeviceInfo(MgmtCall& call) {
  std::uint8_t* out = call.Param(0);
  std::memset(out, 0, 132);
  PutText(out, 0, 32, call.fn->driver.name);
  PutText(out, 32, 32, call.fn->driver.version);
  PutText(out, 64, 32, call.fn->driver.firmware);
  PutPciAddress(out + 96, *call.fn);
  return VMK_OK;
}

// Adapter information; both forms share their first 22 bytes.
int AdapterInfo(MgmtCall& call, std::size_t size) {
  std::uint8_t* out = call.Param(0);
  const Function& fn = *call.fn;
  const Link& link = fn.port->link;
  std::memset(out, 0, size);
  std::memcpy(out, fn.mac.data(), fn.mac.size());
  PutU32(out, 8, fn.mtu);
  PutU16(out, 12, static_cast<std::uint16_t>(link.up ? link.speed_mbps : 0));
  PutU8(out, 14, link.up ? 1 : 0);
  PutU8(out, 15, link.full_duplex ? 2 : 1);
  PutU32(out, 17, link.port_type_bits);
  PutU8(out, 21, 0);
  return VMK_OK;
}

int AdapterInfoOld(MgmtCall& call) { return AdapterInfo(call, 91); }
int AdapterInfoNew(MgmtCall& call) { return AdapterInfo(call, 283); }

constexpr CallbackRow kCallbacks[] = {
    {16, "driver command", Command},
    {19, "device information", DeviceInfo},
    {20, "adapter information", AdapterInfoOld},
    {24, "adapter information", AdapterInfoNew},
};

bool IsInstance(const Function& fn) { return fn.adapter->family == Family::kCurrent && fn.nic; }

}  // namespace

const MgmtDriverModel& ReviduvModel() {
  static const MgmtDriverModel model{"reviduv", 0x01000101, "Kolvan", 401, kTable, kCallbacks, IsInstance};
  return model;
}

}  // namespace skelder::sim
