#include "objects/storage_glue/storage_glue.h"

#include <cstring>
#include <map>
#include <string>

#include "objects/base/adapter_fields.h"
#include "objects/base/compare_no_case.h"
#include "objects/base/library_entries.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {

template <>
StorageGlueEntries LibraryEntries<StorageGlueEntries>() {
  return {TAMSIN_GetFcoeInfo, TAMSIN_GetVNPortInfo, ORLAN_GetPhyPortInfo};
}

namespace {

const StorageGlueEntries& Glue() { return EntriesInUse<StorageGlueEntries>(); }

constexpr std::uint32_t kStorageRecordVersion = 2;
constexpr std::uint32_t kFcoeRecordFlag = 4;
constexpr std::uint32_t kIscsiRecordFlag = 8;
constexpr std::uint32_t kPortUp = 8;
constexpr std::uint32_t kPortDown = 4;
constexpr std::uint32_t kFullDuplex = 2;
constexpr std::uint32_t kPciExpress = 3;
// Longest description a record keeps (its field holds one more byte for the terminator).
constexpr std::size_t kDescriptionLimit = 119;

struct SpeedRow {
  std::uint64_t portSpeed;
  StorageSpeed speed;
  bool detailsToo;  // false: the adapter details do not know the value
};
constexpr SpeedRow kSpeedRows[] = {
    {8, {5, 10000000, 10000}, true},    {128, {6, 20000000, 20000}, true},
    {256, {8, 40000000, 40000}, true},  {512, {9, 50000000, 50000}, true},
    {1024, {10, 100000000, 100000}, true}, {2048, {7, 25000000, 25000}, false},
};

// The port's view shared by both query libraries.
struct PortLink {
  std::uint64_t speed = 0;
  std::uint32_t state = 0;
};

bool IsNamed(const std::uint8_t* field, std::size_t size, std::initializer_list<const char*> names) {
  std::string text(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
  for (const char* name : names) {
    if (CompareNoCase(text, name) == 0) return true;
  }
  return false;
}

// The MAC as twelve upper-case hexadecimal digits, cut to the field and terminated (as
// snprintf's "%02X" six times writes it).
void MacText(char* out, std::size_t size, const std::uint8_t (&mac)[6]) {
  if (size == 0) return;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[12];
  for (std::size_t i = 0; i < 6; ++i) {
    text[2 * i] = kDigits[mac[i] >> 4];
    text[2 * i + 1] = kDigits[mac[i] & 0xF];
  }
  const std::size_t n = size - 1 < sizeof text ? size - 1 : sizeof text;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The fields both port records carry, into a zeroed adapter record.
template <class Port>
void FillFromPort(const Port& port, std::uint32_t handle, std::uint32_t flags, bool current, const PortLink& link,
                  VYK_ADAPTER_INFO* r) {
  const StorageSpeed speed = StorageSpeedOf(link.speed, StorageSpeedTable::kAdapterRecord);
  r->flags = flags;
  r->block.nic_type = current ? kNicCurrent : kNicTenGig;
  r->block.handle = handle;
  CopyField(r->block.title, port.ModelName);
  CopyField(r->block.product_name, port.DriverName);
  CopyField(r->block.pci_product, port.ModelDesc, kDescriptionLimit);
  r->block.driver_loaded = 1;
  MacText(r->block.current_mac_addr, sizeof r->block.current_mac_addr, port.MAC);
  MacText(r->block.permanent_mac_addr, sizeof r->block.permanent_mac_addr, port.MAC);
  CopyField(r->block.driver_version, port.DriverVersion);
  SpeedMbps(*r) = speed.mbps;
  r->vendor_id = port.VendorID;
  r->device_id = port.DeviceID;
  r->subsys_vendor_id = port.SubVendorID;
  r->subsys_id = port.SubSystemID;
  CopyField(r->pci_vendor, product::kMakerVendorName);
  PciRevision(*r) = port.PciRevision;
  PciBus(*r) = port.PciBusNum;
  PciDevice(*r) = port.PciDeviceNum;
  PciFunction(*r) = port.PciFunctionNum;
  r->chip_rev = port.ChipRevId;
  r->media_type = port.MediaType;
  r->line_speed = speed.code;
  r->duplex_mode = kFullDuplex;
  CopyField(r->driver_name, port.DriverName);
  ResourceKind(*r) = kMemoryResource;
  r->mtu = port.MTU;
  r->link_speed = speed.kbps;
  r->pci_domain = port.PciDomainNum;
}

template <class Port>
void FillDetails(const Port& port, const PortLink& link, VYK_PLOR_ADAPTER_INFO_EX* d) {
  const StorageSpeed speed = StorageSpeedOf(link.speed, StorageSpeedTable::kAdapterDetails);
  d->pci_bus = port.PciBusNum;
  d->pci_device = port.PciDeviceNum;
  d->function_no = port.PciFunctionNum;
  d->vendor_id = port.VendorID;
  d->device_id = port.DeviceID;
  d->subsys_vendor_id = port.SubVendorID;
  d->subsys_id = port.SubSystemID;
  d->bus_type = kPciExpress;
  BusWidth(*d) = port.PCIEWidth;
  d->chip_rev = port.ChipRevId;
  d->media_type = port.MediaType;
  d->line_speed = speed.code;
  d->duplex_mode = kFullDuplex;
  d->link_state = link.state == kPortUp ? kLinkUp : kLinkDown;
  d->link_speed = speed.kbps;
  DetailsPresent(*d) = 1;
  PcieWidth(*d) = port.PCIEWidth;
  PcieSpeed(*d) = port.PCIESpeed;
  DetailsSpeedMbps(*d) = speed.mbps;
}

// Within one host refresh (its storage handles held open) the adapter, the port and the function
// of a storage port each make their record from the port's records: while nothing the queries or
// the traces write is logged, the query library is asked once a port and the answers kept for the
// refresh (a failed query keeps nothing).
template <class Records>
class KeptPortRecords {
 public:
  const Records* Find(std::uint32_t handle) {
    if (!Keeps()) return nullptr;
    const auto it = kept_.find(handle);
    return it != kept_.end() ? &it->second : nullptr;
  }
  void Keep(std::uint32_t handle, const Records& records) {
    if (Keeps()) kept_.insert_or_assign(handle, records);
  }

 private:
  // Whether this refresh keeps the records (asked once a refresh, when it first reads a port).
  bool Keeps() {
    const std::uint64_t pass = StorageHandlesOpen::Pass();
    if (pass != pass_) {
      kept_.clear();
      pass_ = pass;
      keeps_ = pass != 0 && StorageLunsOnDemand();
    }
    return keeps_;
  }
  std::uint64_t pass_ = 0;
  bool keeps_ = false;
  std::map<std::uint32_t, Records> kept_;
};

struct FcoePortRecords {
  TAMSIN_FCOE_INFO fcoe;
  TAMSIN_VNPORT_INFO vnport;
};
KeptPortRecords<FcoePortRecords>& KeptFcoePorts() {
  static KeptPortRecords<FcoePortRecords> kept;
  return kept;
}
KeptPortRecords<ORLAN_PHY_PORT_INFO>& KeptIscsiPorts() {
  static KeptPortRecords<ORLAN_PHY_PORT_INFO> kept;
  return kept;
}

// The FCoE port record and its physical VN port; false (traced) when either query fails.
bool ReadFcoePort(std::uint32_t handle, TAMSIN_FCOE_INFO& fcoe, TAMSIN_VNPORT_INFO& vnport) {
  if (const FcoePortRecords* kept = KeptFcoePorts().Find(handle)) {
    fcoe = kept->fcoe;
    vnport = kept->vnport;
    return true;
  }
  fcoe = {};
  fcoe.Version = kStorageRecordVersion;
  vnport = {};
  vnport.Version = kStorageRecordVersion;
  std::uint32_t status = Glue().GetFcoeInfo(handle, &fcoe);
  if (status != 0) {
    TraceLevel(kTraceDebug, "TAMSIN_GetFcoeInfo(%u) FAILED with status=0x%X\n\n", handle, status);
    return false;
  }
  status = Glue().GetVNPortInfo(handle, 0, &vnport);
  if (status != 0) {
    TraceLevel(kTraceDebug, "TAMSIN_GetVNPortInfo(%u) FAILED with status=0x%X\n\n", handle, status);
    return false;
  }
  TraceLevel(kTraceInformation, "TAMSIN_GetVNPortInfo(%u) NPIV(0) SUCCESSFUL\n\n", handle);
  KeptFcoePorts().Keep(handle, {fcoe, vnport});
  return true;
}

bool ReadIscsiPort(std::uint32_t handle, ORLAN_PHY_PORT_INFO& port) {
  if (const ORLAN_PHY_PORT_INFO* kept = KeptIscsiPorts().Find(handle)) {
    port = *kept;
    return true;
  }
  port = {};
  port.Version = kStorageRecordVersion;
  const std::uint32_t status = Glue().GetPhyPortInfo(handle, &port);
  if (status != 0) {
    TraceLevel(kTraceDebug, "ORLAN_GetPhyPortInfo(%u) FAILED with status=0x%X\n\n", handle, status);
    return false;
  }
  TraceLevel(kTraceInformation, "ORLAN_GetPhyPortInfo(%u) SUCCESSFUL\n\n", handle);
  KeptIscsiPorts().Keep(handle, port);
  return true;
}

}  // namespace

StorageSpeed StorageSpeedOf(std::uint64_t portSpeed, StorageSpeedTable table) {
  for (const SpeedRow& row : kSpeedRows) {
    if (row.portSpeed != portSpeed) continue;
    if (table == StorageSpeedTable::kAdapterDetails && !row.detailsToo) break;
    return row.speed;
  }
  return {0, 0, 0};
}

int util_TAMSIN_GetAdapterInfoEx(std::uint32_t fcoeHandle, VYK_ADAPTER_INFO* record) {
  TraceLevel(kTraceInformation, "util_TAMSIN_GetAdapterInfoEx() Entered()\r\n");
  TAMSIN_FCOE_INFO fcoe;
  TAMSIN_VNPORT_INFO vnport;
  if (!ReadFcoePort(fcoeHandle, fcoe, vnport)) return 0;
  std::memset(record, 0, sizeof *record);
  const bool current = IsNamed(fcoe.DriverName, sizeof fcoe.DriverName, {"zorf"});
  FillFromPort(fcoe, fcoeHandle, kFcoeRecordFlag, current, {vnport.PortSpeed, vnport.PortState}, record);
  const bool up = vnport.PortState == kPortUp;
  LinkStateWord(*record) = up ? 0 : 1;
  record->link_state = up ? kLinkUp : kLinkDown;
  record->fcoe_handle = fcoeHandle;
  return 1;
}

int util_ORLAN_GetAdapterInfoEx(std::uint32_t iscsiHandle, VYK_ADAPTER_INFO* record) {
  TraceLevel(kTraceInformation, "util_ORLAN_GetAdapterInfoEx() Entered()\r\n");
  ORLAN_PHY_PORT_INFO port;
  if (!ReadIscsiPort(iscsiHandle, port)) return 0;
  std::memset(record, 0, sizeof *record);
  const bool current = IsNamed(port.DriverName, sizeof port.DriverName, {"zoril", "zori"});
  FillFromPort(port, iscsiHandle, kIscsiRecordFlag, current, {port.PortSpeed, port.PortState}, record);
  switch (port.PortState) {
    case kPortDown:
      LinkStateWord(*record) = 1;
      record->link_state = kLinkDown;
      break;
    case kPortUp:
      LinkStateWord(*record) = 0;
      record->link_state = kLinkUp;
      break;
    default:
      LinkStateWord(*record) = 2;
      record->link_state = kLinkDown;
      break;
  }
  record->iscsi_handle = iscsiHandle;
  return 1;
}

int util_TAMSIN_GetPlorAdapterInfo(std::uint32_t fcoeHandle, VYK_PLOR_ADAPTER_INFO_EX* details) {
  TraceLevel(kTraceInformation, "util_TAMSIN_GetPlorAdapterInfo() Entered()\r\n");
  TAMSIN_FCOE_INFO fcoe;
  TAMSIN_VNPORT_INFO vnport;
  if (!ReadFcoePort(fcoeHandle, fcoe, vnport)) return 0;
  std::memset(details, 0, sizeof *details);
  FillDetails(fcoe, {vnport.PortSpeed, vnport.PortState}, details);
  std::memcpy(details->fcoe_mac, fcoe.MAC, sizeof details->fcoe_mac);
  std::memcpy(details->fcoe_port_name, fcoe.WWPN, sizeof details->fcoe_port_name);
  std::memcpy(details->fcoe_node_name, fcoe.WWPN, sizeof details->fcoe_node_name);
  return 1;
}

int util_ORLAN_GetPlorAdapterInfo(std::uint32_t iscsiHandle, VYK_PLOR_ADAPTER_INFO_EX* details) {
  TraceLevel(kTraceInformation, "util_ORLAN_GetPlorAdapterInfo() Entered()\r\n");
  ORLAN_PHY_PORT_INFO port;
  if (!ReadIscsiPort(iscsiHandle, port)) return 0;
  std::memset(details, 0, sizeof *details);
  FillDetails(port, {port.PortSpeed, port.PortState}, details);
  std::memcpy(IscsiMac(*details), port.MAC, sizeof port.MAC);
  return 1;
}

bool CurrentFamilyRecordOf(StorageRecordGlue glue, std::uint32_t handle, VYK_ADAPTER_INFO& record) {
  record = VYK_ADAPTER_INFO{};
  record.version = kAdapterInfoVersion;
  glue(handle, &record);
  return record.block.nic_type == kNicCurrent;
}

}  // namespace skelder::objects
