/*
 * Lists the HBAs of a simulated host's storage drivers and writes the packed PCI and port records
 * that describe them. Ports picks the functions of one family and protocol, and Hbas turns them
 * into a list that is built once and kept with the host. The callbacks at the end look up an HBA
 * in that list by index or host number, fill the command block and return VMK_OK, so a failed
 * lookup shows only in the block's status word. A caller gets the count, then a host number for
 * each index, then the records by host number.
 */
#include "sim/models/storage_common.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "sim/bytes.h"

namespace skelder::sim::storage {
namespace {

constexpr std::uint32_t kPcieSpeed8GT = 0x16;  // pci_bus_speed numbering
constexpr std::uint32_t kPcieWidth = 8;
constexpr std::uint16_t kIscsiTcpPort = 3260;
constexpr std::uint32_t kFcoeMtu = 2500;
constexpr std::uint32_t kFcoeVlan = 1002;
constexpr std::uint16_t kFcPortTypeNport = 3;
constexpr std::uint16_t kFcPortTypeNpiv = 7;
constexpr std::uint32_t kFcPortStateOnline = 2;
constexpr std::uint32_t kFcPortStateLinkdown = 7;

// The first address byte ends up highest, in bits 40 to 47, which leaves the top 16 bits free for
// the prefix of a world wide name.
std::uint64_t MacValue(const MacAddress& mac) {
  std::uint64_t v = 0;
  for (std::uint8_t b : mac) v = (v << 8) | b;
  return v;
}

std::string MacHex(const MacAddress& mac) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

const char* VendorName(std::uint32_t vendor) {
  if (vendor == product::kMakerVendorId) return product::kMakerVendorName;
  if (vendor == product::kPelorinVendorId) return product::kPelorinVendorName;
  return "Unknown";
}

// The board's model name from the adapter-model data set, else a plain one.
std::string BoardName(const Adapter& a) {
  // All four PCI ids must match, so another subsystem id on the same chip falls through to the
  // generic name.
  for (const product::AdapterModelEntry& b : product::AdapterModelTable) {
    if (b.vendor_id == a.ids.vendor && b.device_id == a.ids.device && b.subsystem_vendor_id == a.ids.subsystem_vendor &&
        b.subsystem_id == a.ids.subsystem) {
      return b.model_name.c_str();
    }
  }
  return std::string(VendorName(a.ids.vendor)) + " Converged Network Adapter";
}

// A short model name: the first two words of the function's device name.
std::string ModelName(const Function& fn) {
  for (const product::DeviceName& d : product::kDeviceNames) {
    if (d.vendor_id == fn.adapter->ids.vendor && d.device_id == fn.device_id) {
      std::string name = d.name;
      std::size_t first = name.find(' ');
      // A name of one word leaves both positions at npos, and substr then returns it whole.
      std::size_t second = first == std::string::npos ? first : name.find(' ', first + 1);
      return name.substr(0, second);
    }
  }
  return "Unknown";
}

// "mfw 8.30.2.0" in the firmware text: one byte per number.
std::uint32_t MfwVersion(const std::string& firmware) {
  std::size_t at = firmware.find("mfw ");
  if (at == std::string::npos) return 0;
  unsigned v[4] = {};
  if (std::sscanf(firmware.c_str() + at + 4, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4) return 0;
  // Numbers above 255 are capped so that they cannot spill into the neighbouring byte.
  return (std::min(v[0], 255u) << 24) | (std::min(v[1], 255u) << 16) | (std::min(v[2], 255u) << 8) | std::min(v[3], 255u);
}

// The records hold the speed in 16 bits. A 100000 Mb/s link therefore reads 65535, where a plain
// cast would give 34464.
std::uint16_t SpeedOf(const Function& fn) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(fn.port->link.speed_mbps, 0xFFFF)); }

// The head every port record starts with (offsets 0 to 368).
void WriteHead(std::uint8_t* r, const Hba& hba, const char* driver) {
  const Function& fn = *hba.fn;
  PutText(r, 0, 64, VendorName(fn.adapter->ids.vendor));
  PutText(r, 64, 32, ModelName(fn));
  PutText(r, 96, 128, BoardName(*fn.adapter));
  PutText(r, 224, 32, "SN" + MacHex(fn.permanent_mac));
  PutText(r, 256, 32, fn.driver->version);
  PutText(r, 288, 32, "01/15/2026");
  PutText(r, 320, 16, driver);
  PutU8(r, 336, 1);
  PutText(r, 337, 32, fn.driver->firmware);
}

void Status(std::uint8_t* block, std::size_t offset, std::uint32_t status) { PutU32(block, offset, status); }

}  // namespace

// Keeps the order of the host's function list, which in the end decides the HBA indexes. Only the
// part for the requested protocol is dereferenced, so each function of the family must have that
// part.
std::vector<Function*> Ports(const Host& host, Family family, Protocol protocol, bool on_node) {
  std::vector<Function*> ports;
  for (Function* fn : host.functions) {
    if (fn->adapter->family != family) continue;
    bool carries = protocol == Protocol::kIscsi ? fn->iscsi->enabled && fn->iscsi->on_node == on_node
                                                : fn->fcoe->enabled && fn->fcoe->on_node == on_node;
    if (carries) ports.push_back(fn);
  }
  return ports;
}

// A driver without any port still counts as loaded when the host's facts name it.
bool DriverLoaded(const Host& host, const char* driver, Family family, Protocol protocol, bool on_node) {
  if (!Ports(host, family, protocol, on_node).empty()) return true;
  for (const std::string& d : host.facts.storage_drivers) {
    if (d == driver) return true;
  }
  return false;
}

const char* ChannelDriver(Family family, Protocol protocol) {
  if (protocol == Protocol::kIscsi) return family == Family::kCurrent ? "zori" : "dorvi";
  return family == Family::kCurrent ? "zornativefc" : "vyk_fcoe";
}

}  // namespace skelder::sim::storage

namespace skelder::sim {

// Defined here so that Host needs to hold only a pointer to it. The mutex guards the map; the
// pointer itself is guarded by g_derived_mutex.
struct Host::DerivedLists {
  std::mutex mutex;
  // By family, protocol and transport.
  std::map<std::tuple<Family, storage::Protocol, bool>, std::vector<storage::Hba>> hbas;
};

}  // namespace skelder::sim

namespace skelder::sim::storage {
namespace {

// Each physical FCoE port is followed directly by its virtual ports, numbered from 1, while 0
// marks the physical port. With two virtual ports on the first function, the second function's
// port has index 3.
std::vector<Hba> MakeHbas(const Host& host, Family family, Protocol protocol, bool on_node) {
  std::vector<Hba> hbas;
  for (Function* fn : Ports(host, family, protocol, on_node)) {
    if (protocol == Protocol::kIscsi) {
      hbas.push_back({fn, 0, fn->iscsi->host_no});
      continue;
    }
    hbas.push_back({fn, 0, fn->fcoe->host_no});
    for (std::size_t i = 0; i < fn->fcoe->vport_host_nos.size(); ++i) {
      hbas.push_back({fn, static_cast<std::uint32_t>(i + 1), fn->fcoe->vport_host_nos[i]});
    }
  }
  return hbas;
}

std::mutex g_derived_mutex;

}  // namespace

// The list is a snapshot: later changes to the host's functions do not reach a list already built,
// and an empty list is kept too. The reference stays valid as long as the host keeps its derived
// object.
const std::vector<Hba>& Hbas(const Host& host, Family family, Protocol protocol, bool on_node) {
  std::shared_ptr<Host::DerivedLists> lists;
  {
    // The global lock covers only the creation of the holder, so building one host's list does not
    // hold up other hosts.
    std::lock_guard<std::mutex> lock(g_derived_mutex);
    if (host.derived == nullptr) host.derived = std::make_shared<Host::DerivedLists>();
    lists = host.derived;
  }
  // Held while the list is built, so two threads cannot build the same one. MakeHbas must not call
  // Hbas for the same host, or it would wait on this lock forever.
  std::lock_guard<std::mutex> lock(lists->mutex);
  auto key = std::make_tuple(family, protocol, on_node);
  auto it = lists->hbas.find(key);
  if (it == lists->hbas.end()) it = lists->hbas.emplace(key, MakeHbas(host, family, protocol, on_node)).first;
  // Map nodes stay where they are: the list outlives the lock.
  return it->second;
}

// The result points into the given vector, which must outlive it. If a host number occurs twice,
// the first entry wins.
const Hba* FindHostNo(const std::vector<Hba>& hbas, std::uint32_t host_no) {
  for (const Hba& h : hbas) {
    if (h.host_no == host_no) return &h;
  }
  return nullptr;
}

std::string IscsiName(const Function& fn) {
  return !fn.iscsi->iqn.empty() ? fn.iscsi->iqn : "iqn.1995-05.com.kolvan:" + MacHex(fn.mac);
}

// Without a configured name, the MAC goes below the prefix 0x2000: 00:11:22:33:44:55 gives
// 0x2000001122334455. Virtual ports share the node name of their physical port.
std::uint64_t Wwnn(const Hba& hba) {
  const FcoeFunction& f = *hba.fn->fcoe;
  return f.wwnn != 0 ? f.wwnn : (0x2000ULL << 48) | MacValue(hba.fn->mac);
}

std::uint64_t Wwpn(const Hba& hba) {
  const FcoeFunction& f = *hba.fn->fcoe;
  std::uint64_t physical = f.wwpn != 0 ? f.wwpn : (0x2001ULL << 48) | MacValue(hba.fn->mac);
  if (hba.vport == 0) return physical;
  // A virtual port's number replaces bits 40 to 47, so its name differs from the physical port's.
  // Port 2 on 0x2001001122334455 becomes 0x2001021122334455.
  return (physical & ~(0xFFULL << 40)) | (static_cast<std::uint64_t>(hba.vport & 0xFF) << 40);
}

bool FcoeOnline(const Hba& hba) { return hba.fn->fcoe->online && hba.fn->port->link.up; }

// The buffer must have room for kPciRecordSize bytes. Without with_chip_rev, the word at 28 stays
// 0 from the clearing.
void WritePciRecord(std::uint8_t* r, const Hba& hba, bool with_chip_rev) {
  const Function& fn = *hba.fn;
  const Adapter& a = *fn.adapter;
  std::memset(r, 0, kPciRecordSize);
  PutU16(r, 0, static_cast<std::uint16_t>(a.ids.vendor));
  PutU16(r, 2, static_cast<std::uint16_t>(fn.device_id));
  PutU16(r, 4, static_cast<std::uint16_t>(a.ids.subsystem_vendor));
  PutU16(r, 6, static_cast<std::uint16_t>(a.ids.subsystem));
  PutU16(r, 8, static_cast<std::uint16_t>(a.domain));
  PutU16(r, 10, static_cast<std::uint16_t>(a.bus));
  PutU16(r, 12, static_cast<std::uint16_t>(fn.PciDevice()));
  PutU16(r, 14, static_cast<std::uint16_t>(fn.PciFunction()));
  PutU16(r, 16, static_cast<std::uint16_t>(a.ids.revision));
  PutU16(r, 18, static_cast<std::uint16_t>(fn.port->index + 1));  // the physical port number counts from 1
  PutU32(r, 20, kPcieSpeed8GT);
  PutU32(r, 24, kPcieWidth);
  // Device id in the upper half, revision in the low byte: device 0x1234 with revision 0x10 gives
  // 0x12340010.
  if (with_chip_rev) PutU32(r, 28, (fn.device_id << 16) | (a.ids.revision & 0xFF));
}

void WriteIscsiPortRecord(std::uint8_t* r, const Hba& hba, const char* driver) {
  const Function& fn = *hba.fn;
  std::memset(r, 0, kIscsiPortRecordSize);
  // A driver name set on the function takes precedence over the caller's.
  WriteHead(r, hba, fn.iscsi->driver_name.empty() ? driver : fn.iscsi->driver_name.c_str());
  PutText(r, 369, 256, IscsiName(fn));
  std::memcpy(r + 625, fn.mac.data(), 6);
  PutU16(r, 631, kIscsiTcpPort);
  // Without an IPv4 address, both fields keep the zeros of the memset.
  if (fn.ipv4.present) {
    std::memcpy(r + 634, fn.ipv4.address.data(), 4);
    std::memcpy(r + 638, fn.ipv4.netmask.data(), 4);
  }
  PutU16(r, 646, kIscsiTcpPort);
  PutU16(r, 698, fn.port->link.up ? 1 : 0);
  PutU16(r, 700, SpeedOf(fn));
  // Offset 700 keeps the port's speed while the link is down; this one drops to 0.
  PutU16(r, 702, fn.port->link.up ? SpeedOf(fn) : 0);
  PutU32(r, 704, OnlineTargets(hba, Protocol::kIscsi));
  PutU32(r, 708, fn.mtu);
  PutU32(r, 712, 0);
  PutU32(r, 716, MfwVersion(fn.driver->firmware));
  PutText(r, 720, 32, "vmhba" + std::to_string(hba.host_no));
}

void WriteFcoePortRecord(std::uint8_t* r, const Hba& hba, FcoeForm form, const char* driver) {
  const Function& fn = *hba.fn;
  std::memset(r, 0, kFcoePortRecordSize);
  WriteHead(r, hba, fn.fcoe->driver_name.empty() ? driver : fn.fcoe->driver_name.c_str());
  bool online = FcoeOnline(hba);
  PutU64(r, 369, Wwnn(hba));
  PutU64(r, 377, Wwpn(hba));
  // The host number fills the low 16 bits and makes the address distinct: host 5 gets 0x0A0005.
  PutU32(r, 385, 0x0A0000 | (hba.host_no & 0xFFFF));
  PutU16(r, 389, hba.vport == 0 ? kFcPortTypeNport : kFcPortTypeNpiv);
  PutU32(r, 391, online ? kFcPortStateOnline : kFcPortStateLinkdown);
  PutU16(r, 395, SpeedOf(fn));
  PutU16(r, 397, online ? SpeedOf(fn) : 0);
  std::memcpy(r + 399, fn.mac.data(), 6);
  PutU32(r, 405, OnlineTargets(hba, Protocol::kFcoe));
  PutU32(r, 409, online ? 1 : 0);
  PutU32(r, 413, kFcoeMtu);
  PutU32(r, 417, kFcoeVlan);
  // Only the physical port reports the virtual port count; a virtual port reports 0 here and its
  // own number at 425.
  PutU32(r, 421, hba.vport == 0 ? fn.fcoe->npiv_vports : 0);
  PutU32(r, 425, hba.vport);
  std::string hba_name = "vmhba" + std::to_string(hba.host_no);
  // The current form has a firmware version word at 429, which moves the HBA name four bytes on to
  // 433.
  if (form == FcoeForm::kCurrent) {
    PutU32(r, 429, MfwVersion(fn.driver->firmware));
    PutText(r, 433, 32, hba_name);
  } else {
    PutText(r, 429, 32, hba_name);
  }
}

int HbaCount(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  PutU32(block, 0, static_cast<std::uint32_t>(Hbas(call.ctx.host, family, protocol, false).size()));
  Status(block, 4, 0);
  return VMK_OK;
}

// The block holds a 64-bit index at 0, the host number at 8 and the status at 12, not at 4 as in
// the neighbouring callbacks. An index past the end leaves the host number untouched.
int HostNumber(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  const std::vector<Hba>& hbas = Hbas(call.ctx.host, family, protocol, false);
  std::uint64_t index = GetU64(block, 0);
  if (index >= hbas.size()) {
    Status(block, 12, 1);
    return VMK_OK;
  }
  PutU32(block, 8, hbas[index].host_no);
  Status(block, 12, 0);
  return VMK_OK;
}

int PciInfo(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  const std::vector<Hba>& hbas = Hbas(call.ctx.host, family, protocol, false);
  const Hba* hba = FindHostNo(hbas, GetU32(block, 0));
  if (hba == nullptr) {
    Status(block, 4, 1);
    return VMK_OK;
  }
  // The record starts behind the host number and the status word, so the block needs 8 bytes more
  // than the record.
  WritePciRecord(block + 8, *hba, true);
  Status(block, 4, 0);
  return VMK_OK;
}

// The form matters for FCoE only. The model's signature serves as the driver name for functions
// that set none.
int PortInfo(MgmtCall& call, Family family, Protocol protocol, FcoeForm form) {
  std::uint8_t* block = call.Param(0);
  const std::vector<Hba>& hbas = Hbas(call.ctx.host, family, protocol, false);
  const Hba* hba = FindHostNo(hbas, GetU32(block, 0));
  if (hba == nullptr) {
    Status(block, 4, 1);
    return VMK_OK;
  }
  if (protocol == Protocol::kIscsi) {
    WriteIscsiPortRecord(block + 8, *hba, call.model.signature);
  } else {
    WriteFcoePortRecord(block + 8, *hba, form, call.model.signature);
  }
  Status(block, 4, 0);
  return VMK_OK;
}

}  // namespace skelder::sim::storage
