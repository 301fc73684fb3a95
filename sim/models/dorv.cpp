// Driver "DORV": the 10G family's native NIC driver. Its instances are the NIC functions of
// 10G adapters described with "native": true.
// To answer another callback or driver command, add a row to kCallbacks or kCommands
// (sim/README.md).

#include <cstring>

#include "sim/bytes.h"
#include "sim/models/eeprom_answers.h"
#include "sim/models/ext_phy.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/native_common.h"
#include "sim/models/registers.h"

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

constexpr std::uint32_t kNvmPiece = 1024;
constexpr std::uint32_t kWolMagic = 0x20;

// A lasting list of u32 words of the function, or its default.
std::vector<std::uint32_t> Words(MgmtCall& call, const char* key, std::vector<std::uint32_t> fallback) {
  nlohmann::json stored = FunctionSetting(call, key);
  if (stored.is_array() && stored.size() == fallback.size()) return stored.get<std::vector<std::uint32_t>>();
  return fallback;
}

// Commands 1 and 3 answer with the width the description names for the offset (value cut to it).
int Narrowed(MgmtCall& call, std::uint8_t* block, CommandHandler read) {
  int status = read(call, block);
  const auto& widths = call.fn->adapter->ten_gig->read_widths.words;
  auto it = widths.find(static_cast<std::uint32_t>(GetU64(block, kCmdOffset)));
  if (status != 0 || it == widths.end()) return status;
  if (it->second < 4) PutU32(block, kCmdData, GetU32(block, kCmdData) & ((1u << (8 * it->second)) - 1));
  PutU32(block, kCmdLength, it->second);
  return 0;
}

int ConfigRead(MgmtCall& call, std::uint8_t* block) { return Narrowed(call, block, PciConfigRead); }
int RegRead(MgmtCall& call, std::uint8_t* block) { return Narrowed(call, block, RegisterRead); }

int RegisterWrite(MgmtCall& call, std::uint8_t* block) {
  auto address = static_cast<std::uint32_t>(GetU64(block, kCmdOffset));
  return WriteRegister(call.ctx, *call.fn, address, GetU32(block, kCmdData)) ? 0 : kStatusFailed;
}

// Wake-on-LAN: supported modes at +24, enabled modes at +28.
std::vector<std::uint32_t> Wol(MgmtCall& call) { return Words(call, "wol", {kWolMagic | 0x1, 0}); }

int WolRead(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> w = Wol(call);
  PutU32(block, kCmdData, w[0]);
  PutU32(block, kCmdData + 4, w[1]);
  return 0;
}

int WolWrite(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> w = Wol(call);
  std::uint32_t enabled = GetU32(block, kCmdData + 4);
  if ((enabled & ~w[0]) != 0) return kStatusBadRequest;
  return SetFunctionSetting(call, "wol", {w[0], enabled}) ? 0 : kStatusFailed;
}

// Pause: auto-negotiation, receive and transmit pause bytes at +24 to +26.
int PauseRead(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> p = Words(call, "pause", {call.fn->port->link.autoneg ? 1u : 0u, 1, 1});
  for (int i = 0; i < 3; ++i) PutU8(block, kCmdData + i, static_cast<std::uint8_t>(p[i]));
  return 0;
}

int PauseWrite(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> p;
  for (int i = 0; i < 3; ++i) {
    std::uint8_t v = GetU8(block, kCmdData + i);
    if (v > 1) return kStatusBadRequest;
    p.push_back(v);
  }
  return SetFunctionSetting(call, "pause", p) ? 0 : kStatusFailed;
}

// Offload flags at +24 to +26.
int TsoRead(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> t = Words(call, "tso", {1, 1, 1});
  for (int i = 0; i < 3; ++i) PutU8(block, kCmdData + i, static_cast<std::uint8_t>(t[i]));
  return 0;
}

int TsoWrite(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> t;
  for (int i = 0; i < 3; ++i) t.push_back(GetU8(block, kCmdData + i) != 0 ? 1 : 0);
  return SetFunctionSetting(call, "tso", t) ? 0 : kStatusFailed;
}

// Ring sizes at +24 to +55 in the order of the ethtool ring record: the maxima, then the
// current sizes.
int RingRead(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> r = Words(call, "rings", {4096, 0, 0, 4096, 1024, 0, 0, 1024});
  for (int i = 0; i < 8; ++i) PutU32(block, kCmdData + 4 * i, r[i]);
  return 0;
}

int RingWrite(MgmtCall& call, std::uint8_t* block) {
  std::vector<std::uint32_t> r = Words(call, "rings", {4096, 0, 0, 4096, 1024, 0, 0, 1024});
  for (int i = 4; i < 8; ++i) {
    std::uint32_t v = GetU32(block, kCmdData + 4 * i);
    if (v > r[i - 4]) return kStatusBadRequest;
    r[i] = v;
  }
  return SetFunctionSetting(call, "rings", r) ? 0 : kStatusFailed;
}

constexpr CommandRow kCommands[] = {
    {1, "pci config read", ConfigRead},
    {3, "register read", RegRead, &kRegisterCommandAim},
    {4, "register write", RegisterWrite, &kRegisterCommandAim},
    {9, "self test", SelfTest},
    {11, "DCBX data", DcbxData},
    {14, "Wake-on-LAN read", WolRead},
    {15, "Wake-on-LAN write", WolWrite},
    {16, "pause read", PauseRead},
    {17, "pause write", PauseWrite},
    {20, "LED blink", LedBlink},
    {21, "offload read", TsoRead},
    {22, "offload write", TsoWrite},
    {24, "ring sizes read", RingRead},
    {25, "ring sizes write", RingWrite},
};

// Callback 17: sub-command 4 reads, 5 writes the function's bandwidth at +8 (lasting; by default
// the link speed). The record has no status field.
int Bandwidth(MgmtCall& call) {
  std::uint32_t sub = GetU32(call.Param(0), 0);
  std::uint8_t* record = call.Param(1);
  if (const Fault* f = FaultOn(call, sub == 4 ? "bandwidth.read" : "bandwidth.write")) {
    return f->effect == Fault::Effect::kRc ? f->value : VMK_FAILURE;
  }
  if (sub == 4) {
    nlohmann::json stored = FunctionSetting(call, "bandwidth");
    PutU32(record, 8, stored.is_number_unsigned() ? stored.get<std::uint32_t>() : call.fn->port->link.speed_mbps);
    return VMK_OK;
  }
  if (sub == 5) return SetFunctionSetting(call, "bandwidth", GetU32(record, 8)) ? VMK_OK : VMK_FAILURE;
  return VMK_BAD_PARAM;
}

// Device information: as the current family's, with the NVRAM size at +128.
int DeviceInfo(MgmtCall& call) {
  std::uint8_t* out = call.Param(0);
  const Function& fn = *call.fn;
  std::memset(out, 0, 136);
  PutText(out, 0, 32, fn.driver->name);
  PutText(out, 32, 32, fn.driver->version);
  PutText(out, 64, 32, fn.driver->firmware);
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
  PutU8(out, 13, NativeDuplex(link));
  PutU32(out, 15, link.port_type_bits);
  PutU8(out, 19, link.port_attribute);
  PutU8(out, 21, link.autoneg ? 1 : 0);
  return VMK_OK;
}

int Stats(MgmtCall& call) {
  FillStats(*call.fn, call.Param(0), 38992);
  return VMK_OK;
}

// Callback 23: reads (0x50000) and writes (0x60000, each whole word stored byte-reversed) of at
// most 1,024 bytes of "nvram.bin".
// Faults "nvm.read" and "nvm.write"; a "driver_status" goes to +28.
int NvmAccess(MgmtCall& call) {
  std::uint8_t* block = call.Param(0);
  std::uint32_t command = GetU32(block, kNvmCommand);
  bool read = command == 0x50000;
  if (!read && command != 0x60000) {
    PutU32(block, kNvmStatus, kStatusFailed);
    return VMK_OK;
  }
  int rc = VMK_OK;
  if (ApplyFault(call, read ? "nvm.read" : "nvm.write", block, kNvmStatus, &rc, kNoResponseField, NvmAccessOf(block))) {
    return rc;
  }
  std::uint32_t offset = GetU32(block, kNvmOffset), length = GetU32(block, kNvmLength);
  std::uint8_t* data = AddressAt(block, kNvmBuffer);
  std::uint32_t status = 0;
  if (length > kNvmPiece || (data == nullptr && length != 0)) {
    status = kStatusBadRequest;
  } else if (read) {
    status = call.ctx.state.ReadImage(call.fn->adapter->name, node::kNvramImage, offset, {data, length}) ? 0 : kStatusFailed;
  } else {
    status = node::StoreNvram(call.ctx, *call.fn->adapter, offset, {data, length}) ? 0 : kStatusFailed;
  }
  PutU32(block, kNvmStatus, status);
  return VMK_OK;
}

// Callback 24: operation 0 reads, 1 writes the external PHY register named by the clause-45
// address word at +0 (register at +4) (models/ext_phy.h). A read answers +8 and its status at
// +12; a write takes the value at +10 and the extra word at +6 (1: an upgrade command in the
// address word, always accepted). Faults "phy.read" and "phy.write"; a "driver_status" goes to +12.
int Phy(MgmtCall& call) {
  std::uint32_t operation = GetU32(call.Param(0), 0);
  std::uint8_t* record = call.Param(1);
  int rc = VMK_OK;
  std::uint32_t address = GetU32(record, 0);
  Access access;
  access.address = address;
  if (ApplyFault(call, operation == 0 ? "phy.read" : "phy.write", record, 12, &rc, kNoResponseField, access)) return rc;
  Adapter& adapter = *call.fn->adapter;
  if (operation == 0) {
    std::uint16_t value = 0;
    const bool ok = ext_phy::Read(call.ctx, adapter, address, &value);
    if (ok) PutU16(record, 8, value);
    PutU32(record, 12, ok ? 0 : kStatusFailed);
    return VMK_OK;
  }
  if (operation != 1) return VMK_BAD_PARAM;
  bool ok = true;
  if (GetU16(record, 6) == 1) {
    ext_phy::Command(call.ctx, adapter, call.fn->interface, address);
  } else {
    ok = ext_phy::Write(call.ctx, adapter, address, GetU16(record, 10));
  }
  PutU32(record, 12, ok ? 0 : kStatusFailed);
  return VMK_OK;
}

constexpr CallbackRow kCallbacks[] = {
    {16, "driver command", DispatchCommand},
    {17, "partition bandwidth", Bandwidth},
    {19, "device information", DeviceInfo},
    {20, "link information", LinkInfo},
    {21, "statistics", Stats},
    {23, "NVM access", NvmAccess},
    {24, "external PHY access", Phy},
};

constexpr FaultName kFaultNames[] = {
    {"bandwidth.read"}, {"bandwidth.write"}, {"nvm.read", kAimRange},
    {"nvm.write", kAimRange}, {"phy.read", kAimAddress}, {"phy.write", kAimAddress},
};

bool IsInstance(const Function& fn) {
  return fn.adapter->family == Family::kTenGig && fn.adapter->ten_gig->native && fn.nic;
}

std::string InstanceName(const Function& fn) {
  const auto& names = fn.adapter->ten_gig->native_answers.instance_names;
  auto it = names.find(fn.interface);
  return it != names.end() ? it->second : fn.interface;
}

}  // namespace

const MgmtDriverModel& DorvModel() {
  static const MgmtDriverModel model{.signature = "DORV",
                                     .version = 0x01000001,
                                     .vendor = "Kolvan",
                                     .cookie = 0,
                                     .table = kTable,
                                     .callbacks = kCallbacks,
                                     .is_instance = IsInstance,
                                     .instance_name = InstanceName,
                                     .commands = kCommands,
                                     .fault_names = kFaultNames};
  return model;
}

}  // namespace skelder::sim
