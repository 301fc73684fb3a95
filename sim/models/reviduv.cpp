// Driver "reviduv": the current family's native NIC driver. Its instances are the NIC
// functions of current-family adapters.
// To answer another callback or driver command, add a row to kCallbacks or kCommands
// (sim/README.md).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "sim/bytes.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/native_common.h"
#include "sim/models/reviduv_answers.h"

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

constexpr std::uint32_t kFecModes[] = {1, 2, 4, 8, 16};
constexpr std::size_t kExtStatsSize = 280;

const CurrentFamilyAdapter& Current(const MgmtCall& call) { return *call.fn->adapter->current; }

// Command 10: the size of the port's DCBX buffer.
int DcbxSize(MgmtCall& call, std::uint8_t* block) {
  const DcbxBuffer* d = AnswersOf(*call.fn).DcbxOf(call.fn->port->index);
  PutU32(block, kCmdLength, 4);
  PutU32(block, kCmdData, d != nullptr ? static_cast<std::uint32_t>(d->bytes.size()) : 1128);
  return 0;
}

// Command 26: the RoCE MTU and a text; refused where the description gives the function no RDMA.
int RdmaInfo(MgmtCall& call, std::uint8_t* block) {
  const CurrentFamilyAdapter& c = Current(call);
  if (!c.RdmaOn(call.fn->number)) return kStatusFailed;
  PutU32(block, kCmdData, c.rdma_mtu);
  PutText(block, kCmdData + 4, 32, c.rdma_text);
  return 0;
}

int VantixInfo(MgmtCall& call, std::uint8_t* block) {
  PutU8(block, kCmdData, Current(call).vantix);
  return 0;
}

std::uint32_t FecMode(MgmtCall& call) {
  nlohmann::json stored = FunctionSetting(call, "fec");
  return stored.is_number_unsigned() ? stored.get<std::uint32_t>() : 1;
}

// Command 32: the FEC mode into the 12-byte buffer at +88.
int FecRead(MgmtCall& call, std::uint8_t* block) {
  std::uint8_t* out = AddressAt(block, kCmdBuffer);
  if (out == nullptr) return kStatusBadRequest;
  PutU32(out, 0, FecMode(call));
  return 0;
}

// Command 33: one of the modes 1, 2, 4, 8, 16; lasting.
int FecWrite(MgmtCall& call, std::uint8_t* block) {
  std::uint32_t mode = GetU32(block, kCmdData);
  bool known = false;
  for (std::uint32_t m : kFecModes) known = known || m == mode;
  if (!known) return kStatusBadRequest;
  return SetFunctionSetting(call, "fec", mode) ? 0 : kStatusFailed;
}

// The extended counters by the driver's names (keys of the function's "stat_values"), in order.
constexpr const char* kExtStatNames[] = {
    "rdma_sent_bytes",          "rdma_sent_packets",           "rdma_received_bytes",
    "rdma_received_packets",    "rdma_icrc_errors",            "rdma_retransmit_events",
    "rdma_silent_drops",        "rdma_rnr_nacks_sent",         "rdma_implied_nak_sequence_errors",
    "rdma_duplicate_requests",  "rdma_local_ack_timeouts",     "rdma_out_of_sequence",
    "rdma_packet_sequence_errors", "rdma_rnr_nack_retry_errors", "rdma_request_cqe_errors",
    "rdma_remote_access_errors", "rdma_remote_invalid_requests", "rdma_response_cqe_errors",
    "rdma_response_length_errors", "rdma_response_access_errors", "rdma_ecn_packets_received",
    "rdma_cnp_packets_sent",    "rdma_cnp_packets_received",   "rdma_cnp_packets_rejected",
    "iwarp_fast_transmits",     "iwarp_slow_starts",           "iwarp_unaligned_completions",
};

// Command 34: the extended counters into the 280-byte buffer at +88; a counter the description
// does not give is 500000 + 100 x its place + the function number.
int ExtStats(MgmtCall& call, std::uint8_t* block) {
  std::uint8_t* out = AddressAt(block, kCmdBuffer);
  if (out == nullptr) return kStatusBadRequest;
  for (std::size_t i = 0; i < kExtStatsSize / 8; ++i) {
    const std::uint64_t fallback = 500000 + 100 * i + call.fn->number;
    PutU64(out, i * 8, i < std::size(kExtStatNames) ? node::DescribedStat(*call.fn, kExtStatNames[i], fallback) : fallback);
  }
  return 0;
}

constexpr CommandRow kCommands[] = {
    {1, "pci config read", PciConfigRead},
    {3, "register read", RegisterRead, &kRegisterCommandAim},
    {9, "self test", SelfTest},
    {10, "DCBX size", DcbxSize},
    {11, "DCBX data", DcbxData},
    {20, "LED blink", LedBlink},
    {26, "RDMA information", RdmaInfo},
    {27, "Vantix information", VantixInfo},
    {31, "link speed", LinkSpeed},
    {32, "FEC read", FecRead},
    {33, "FEC write", FecWrite},
    {34, "extended statistics", ExtStats},
    {35, "option length", reviduv::OptionLength},
    {36, "option read", reviduv::OptionRead},
    {37, "option write", reviduv::OptionWrite},
};

// Callback 17: sub-command 4 reads, 5 writes the function's minimum and maximum bandwidth
// (lasting); the record's status at +22.
int Bandwidth(MgmtCall& call) {
  std::uint32_t sub = GetU32(call.Param(0), 0);
  std::uint8_t* record = call.Param(1);
  int rc = VMK_OK;
  if (ApplyFault(call, sub == 4 ? "bandwidth.read" : "bandwidth.write", record, 22, &rc)) return rc;
  if (sub == 4) {
    nlohmann::json stored = FunctionSetting(call, "bandwidth");
    std::uint32_t min = 0, max = 100;
    if (stored.is_array() && stored.size() == 2) {
      min = stored[0].get<std::uint32_t>();
      max = stored[1].get<std::uint32_t>();
    }
    PutU32(record, 4, min);
    PutU32(record, 8, max);
    PutU32(record, 22, 0);
  } else if (sub == 5) {
    bool ok = SetFunctionSetting(call, "bandwidth", nlohmann::json::array({GetU32(record, 4), GetU32(record, 8)}));
    PutU32(record, 22, ok ? 0 : kStatusFailed);
  } else {
    PutU32(record, 22, kStatusBadRequest);
  }
  return VMK_OK;
}

// Device information: driver name, driver version, firmware version, PCI address.
int DeviceInfo(MgmtCall& call) {
  std::uint8_t* out = call.Param(0);
  std::memset(out, 0, 132);
  PutText(out, 0, 32, call.fn->driver->name);
  PutText(out, 32, 32, call.fn->driver->version);
  PutText(out, 64, 32, call.fn->driver->firmware);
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
  PutU8(out, 15, NativeDuplex(link));
  PutU32(out, 17, link.port_type_bits);
  PutU8(out, 21, link.port_attribute);
  return VMK_OK;
}

int AdapterInfoOld(MgmtCall& call) { return AdapterInfo(call, 91); }
int AdapterInfoNew(MgmtCall& call) { return AdapterInfo(call, 283); }

int Stats(MgmtCall& call) {
  FillStats(*call.fn, call.Param(0), 39760);
  return VMK_OK;
}

// Callback 25: a page of the port's module as text ("%02x " per byte) or one status line.
int TransceiverAccess(MgmtCall& call) {
  std::uint8_t* block = call.Param(0);
  std::uint32_t kind = GetU32(block, 24);
  std::uint32_t port = GetU32(block, 16);
  std::uint8_t* out = AddressAt(block, 28);
  int rc = VMK_OK;
  if (ApplyFault(call, kind == 0 ? "transceiver.data" : "transceiver." + std::to_string(kind), block, 20, &rc)) {
    return rc;
  }
  const Transceiver* t = Current(call).TransceiverOf(port);
  std::uint32_t status = 0;
  if (GetU32(block, 0) != 0x160000 || out == nullptr || port >= call.fn->adapter->ports.size()) {
    status = kStatusBadRequest;
  } else if (kind == 0) {
    std::uint32_t address = GetU32(block, 12), offset = GetU32(block, 4), length = GetU32(block, 8);
    if ((address != 0xA0 && address != 0xA2) || offset > 256 || length > 256 - offset) {
      status = kStatusBadRequest;
    } else {
      static const std::array<std::uint8_t, 256> kEmpty{};
      const std::array<std::uint8_t, 256>& page = t == nullptr ? kEmpty : address == 0xA0 ? t->a0 : t->a2;
      for (std::uint32_t i = 0; i < length; ++i) {
        char text[4];
        std::snprintf(text, sizeof text, "%02x ", page[offset + i]);
        std::memcpy(out + 3 * i, text, 3);
      }
    }
  } else {
    // The four status queries, in the order of a module's "answers".
    static constexpr std::uint32_t kQueries[] = {1, 2, 4, 5};
    const std::uint32_t* query = std::find(std::begin(kQueries), std::end(kQueries), kind);
    const bool present = t != nullptr && t->inserted;
    if (query == std::end(kQueries)) {
      status = kStatusBadRequest;
    } else if (t != nullptr && t->answers) {
      out[0] = (*t->answers)[static_cast<std::size_t>(query - std::begin(kQueries))];
    } else {
      switch (kind) {
        case 1: out[0] = present ? 1 : 0; break;
        case 2: out[0] = present && t->tx_disabled ? 1 : 0; break;
        case 4: out[0] = present && t->tx_reset ? 1 : 0; break;
        default: out[0] = !present || t->rx_loss ? 1 : 0; break;
      }
    }
  }
  PutU32(block, 20, status);
  return VMK_OK;
}

constexpr CallbackRow kCallbacks[] = {
    {16, "driver command", DispatchCommand},
    {17, "partition bandwidth", Bandwidth},
    {19, "device information", DeviceInfo},
    {20, "adapter information", AdapterInfoOld},
    {21, "statistics", Stats},
    {23, "NVM access", reviduv::NvmAccess},
    {24, "adapter information", AdapterInfoNew},
    {25, "transceiver access", TransceiverAccess},
};

constexpr FaultName kFaultNames[] = {
    {"bandwidth.read"},   {"bandwidth.write"},  {"nvm.read", kAimRange}, {"nvm.begin"},
    {"nvm.data", kAimRange}, {"nvm.phy_data", kAimRange}, {"transceiver.data"}, {"transceiver.1"},
    {"transceiver.2"},    {"transceiver.4"},    {"transceiver.5"},
};

bool IsInstance(const Function& fn) { return fn.adapter->family == Family::kCurrent && fn.nic; }

std::string InstanceName(const Function& fn) {
  const auto& names = fn.adapter->current->native_answers.instance_names;
  auto it = names.find(fn.interface);
  return it != names.end() ? it->second : fn.interface;
}

}  // namespace

const MgmtDriverModel& ReviduvModel() {
  static const MgmtDriverModel model{.signature = "reviduv",
                                     .version = 0x01000101,
                                     .vendor = "Kolvan",
                                     .cookie = 401,
                                     .table = kTable,
                                     .callbacks = kCallbacks,
                                     .is_instance = IsInstance,
                                     .instance_name = InstanceName,
                                     .commands = kCommands,
                                     .fault_names = kFaultNames};
  return model;
}

}  // namespace skelder::sim
