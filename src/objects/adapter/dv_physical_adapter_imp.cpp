// The physical adapter's functions and ports: the network functions sorted by PCI location, the
// details of each (a later function's when its own query fails), the ports formed by port index
// (storage ports joining the network port of their number), and the adapter description.

#include "objects/adapter/dv_physical_adapter_imp.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "objects/base/adapter_fields.h"
#include "objects/base/child_dump.h"
#include "objects/base/child_lookup.h"
#include "objects/base/compare_no_case.h"
#include "objects/port/dv_physical_port.h"
#include "objects/base/library_entries.h"
#include "objects/storage_glue/storage_glue.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kUnknownLocation = 0xFFFFFFFF;

std::string PortId(const std::string& adapterId, std::uint32_t number) {
  char id[512];
  std::snprintf(id, sizeof id, "%s#%u", adapterId.c_str(), number);
  return id;
}

// The PCI Express link speed code of the details' speed value (in 100 MT/s).
std::uint32_t BusSpeedCode(std::uint32_t speed) {
  switch (speed) {
    case 25: return 1;
    case 50: return 2;
    case 75: return 3;
    case 80: return 4;
    default: return 0;
  }
}

}  // namespace

DvPhysicalAdapterImp::DvPhysicalAdapterImp(DvPhysicalAdapter* facade)
    : DvPlorObjImp(facade, kDvPhysicalAdapterObject) {
  MethodTrace trace("DvPhysicalAdapterImp::DvPhysicalAdapterImp()");
}

DvPhysicalAdapterImp::~DvPhysicalAdapterImp() {
  MethodTrace trace("DvPhysicalAdapterImp::~DvPhysicalAdapterImp()");
  DeletePorts();
  muNicHdls.clear();
}

void DvPhysicalAdapterImp::DeletePorts() {
  for (DvPhysicalPort* port : mPhysicalPorts) delete port;
  mPhysicalPorts.clear();
}

DvResult DvPhysicalAdapterImp::SetIdAndHandles(const char* id, const NicHandleList& nicHandles,
                                               const AdapterRecordList& records) {
  SharedAdapterRecordList shared(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) shared[i].Set(records[i]);
  return SetIdAndHandles(id, nicHandles, shared);
}

DvResult DvPhysicalAdapterImp::SetIdAndHandles(const char* id, const NicHandleList& nicHandles,
                                               const SharedAdapterRecordList& records) {
  SetId(id != nullptr ? id : "");
  muNicHdls = nicHandles;
  mAdapterInfos = records;
  // Exchange sort: the two lists stay paired (the handle list may be the shorter one). Each
  // record's place is read once.
  std::vector<PciPlace> places(mAdapterInfos.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = PciPlaceOf(mAdapterInfos[i]);
  for (std::size_t i = 0; i < mAdapterInfos.size(); ++i) {
    for (std::size_t j = i + 1; j < mAdapterInfos.size(); ++j) {
      if (!(places[j] < places[i])) continue;
      std::swap(places[i], places[j]);
      std::swap(mAdapterInfos[i], mAdapterInfos[j]);
      if (j < muNicHdls.size()) std::swap(muNicHdls[i], muNicHdls[j]);
    }
  }
  return kDvOk;
}

DvResult DvPhysicalAdapterImp::SetIdAndHandles(const char* id, const NicHandleList& fcoeHandles,
                                               const FcoePortRecordList& records) {
  SetId(id != nullptr ? id : "");
  muFCoEHdls = fcoeHandles;
  mFCoEInfos = records;
  AppendCurrentFamilyRecords(util_TAMSIN_GetAdapterInfoEx, muFCoEHdls);
  return kDvOk;
}

DvResult DvPhysicalAdapterImp::SetIdAndHandles(const char* id, const NicHandleList& iscsiHandles,
                                               const IscsiPortRecordList& records) {
  SetId(id != nullptr ? id : "");
  muiSCSIHdls = iscsiHandles;
  miSCSIInfos = records;
  AppendCurrentFamilyRecords(util_ORLAN_GetAdapterInfoEx, muiSCSIHdls);
  return kDvOk;
}

void DvPhysicalAdapterImp::AppendCurrentFamilyRecords(StorageRecordGlue glue, const NicHandleList& handles) {
  for (const std::uint32_t handle : handles) {
    VYK_ADAPTER_INFO record;
    if (CurrentFamilyRecordOf(glue, handle, record)) mAdapterInfos.emplace_back().Set(record);
  }
}

bool DvPhysicalAdapterImp::IsPelorin() const {
  return muNicType == kNicGigabit || muNicType == kNicTenGig || muNicType == kNicCurrent;
}

std::uint32_t DvPhysicalAdapterImp::GetPortIndex(std::uint32_t functionNumber,
                                                 const VYK_PLOR_ADAPTER_INFO_EX& details) const {
  const std::uint32_t family = mAdapterInfos.empty() ? 0 : NicTypeOf(mAdapterInfos.front());
  const std::uint32_t chip = mAdapterInfos.empty() ? 0 : ChipRevOf(mAdapterInfos.front()) >> 12;
  const bool byPortCount =
      family == kNicCurrent || (family == kNicTenGig && !product::Contains(product::kFirstTenGigChipIds, chip));
  if (byPortCount && details.uMaxPhyPorts != 0) return functionNumber % details.uMaxPhyPorts;
  const std::size_t count = muNicHdls.empty() ? 2 : muNicHdls.size();
  return static_cast<std::uint32_t>(functionNumber % count);
}

DvResult DvPhysicalAdapterImp::refresh(std::uint32_t flags) {
  MethodTrace trace("DvPhysicalAdapterImp::refresh()");
  if (flags == kDvRefreshAll || (flags & 1u) != 0) {
    DeletePorts();
    mAdapterDetails.clear();
    std::map<std::uint32_t, NicHandleList> handlesByPort;
    std::map<std::uint32_t, SharedPortRecordList> recordsByPort;
    std::map<std::uint32_t, SharedPortDetailsList> detailsByPort;
    auto* self = static_cast<DvPhysicalAdapter*>(mpApiObj);

    VYK_PLOR_ADAPTER_INFO_EX lastGood{};
    const std::size_t functions = std::min(muNicHdls.size(), mAdapterInfos.size());
    for (std::size_t i = 0; i < functions; ++i) {
      const VYK_ADAPTER_INFO& record = *mAdapterInfos[i];
      muNicType = record.block.nic_type;
      VYK_PLOR_ADAPTER_INFO_EX details{};
      if (IsPelorin()) {
        details.version = kPlorInfoVersion;
        const std::uint32_t status = Nic().GetPLORNicInfoEx(muNicHdls[i], &details);
        if (status == VYKMAPI_OK) {
          lastGood = details;
        } else {
          TraceLevel(kTraceDebug,
                     "VykmapiGetPLORNicInfoEx() call in DvPhysicalAdapterImp::refresh()failed return code = %lu\r\n",
                     static_cast<unsigned long>(status));
          details.version = 0;
          for (std::size_t j = i + 1; j < muNicHdls.size(); ++j) {
            lastGood.version = kPlorInfoVersion;
            if (Nic().GetPLORNicInfoEx(muNicHdls[j], &lastGood) == VYKMAPI_OK) break;
            lastGood = VYK_PLOR_ADAPTER_INFO_EX{};
          }
        }
      }
      if (i == 0) initPhyAdapterInfo(*mAdapterInfos.front(), lastGood.version != 0 ? &lastGood : nullptr);

      // One copy of the details, shared by the adapter, the port and the function.
      if (IsPelorin()) {
        const std::uint32_t key = GetPortIndex(PciFunction(record), details.version != 0 ? details : lastGood);
        handlesByPort[key].push_back(muNicHdls[i]);
        recordsByPort[key].push_back(mAdapterInfos[i]);
        SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>& shared = detailsByPort[key].emplace_back();
        shared.Set(details);
        mAdapterDetails.push_back(shared);
      } else if (PciBus(record) == kUnknownLocation || PciDevice(record) == kUnknownLocation) {
        auto* port = new DvPhysicalPort();
        port->SetParent(self);
        port->SetIdAndHandles(GetId(), NicHandleList{muNicHdls[i]}, 0, SharedPortRecordList{mAdapterInfos[i]},
                              SharedPortDetailsList{});
        mPhysicalPorts.push_back(port);
      } else {
        const auto key = static_cast<std::uint32_t>(i);
        handlesByPort[key].push_back(muNicHdls[i]);
        recordsByPort[key].push_back(mAdapterInfos[i]);
        detailsByPort[key].emplace_back().Set(details);
      }
    }

    for (const auto& [key, handles] : handlesByPort) {
      auto* port = new DvPhysicalPort();
      port->SetParent(self);
      port->SetIdAndHandles(PortId(GetId(), key).c_str(), handles, key, recordsByPort[key], detailsByPort[key]);
      mPhysicalPorts.push_back(port);
    }

    TraceLevel(kTraceInformation, "Before looping through FCoEHdls.\r\n");
    JoinStoragePorts(muFCoEHdls, mFCoEInfos, false, util_TAMSIN_GetPlorAdapterInfo);
    TraceLevel(kTraceInformation, "Before looping through iSCSIHdls muiSCSIHdls.size() = %u.\r\n",
               static_cast<unsigned>(muiSCSIHdls.size()));
    JoinStoragePorts(muiSCSIHdls, miSCSIInfos, true, util_ORLAN_GetPlorAdapterInfo);

    for (DvPhysicalPort* port : mPhysicalPorts) port->refresh(kDvRefreshAll);
  }
  if (muNicType == kNicCurrent) InitPortModeValues();
  return kDvOk;
}

// Each storage port joins the port of its number (the port record's 1-based number less 1) or
// becomes a port of its own.
template <class Records>
void DvPhysicalAdapterImp::JoinStoragePorts(const NicHandleList& handles, const Records& records, bool iscsi,
                                            StorageDetailsGlue glueDetails) {
  for (std::size_t k = 0; k < handles.size() && k < records.size(); ++k) {
    const std::uint32_t number = records[k].PhyPortNum - 1u;
    const std::string id = PortId(GetId(), number);
    if (iscsi) TraceLevel(kTraceInformation, "Cooked up phyport id = %s.\r\n", id.c_str());
    StoragePort(id, iscsi)->SetIdAndHandles(id.c_str(), handles[k], static_cast<std::uint16_t>(number), records[k]);
    if (muNicHdls.empty()) {
      VYK_PLOR_ADAPTER_INFO_EX details{};
      details.version = kPlorInfoVersion;
      glueDetails(handles[k], &details);
      TakeStorageOnlyDetails(details);
    }
  }
}

DvPhysicalPort* DvPhysicalAdapterImp::StoragePort(const std::string& id, bool iscsi) {
  const char* kind = iscsi ? "iSCSI" : "FCoE";
  for (DvPhysicalPort* port : mPhysicalPorts) {
    TraceLevel(kTraceInformation, "Comparing %s PhysicalPort with id = %s to with id = %s.\r\n", kind, id.c_str(),
               port->GetId());
    if (CompareNoCase(id, port->GetId()) == 0) {
      if (iscsi) {
        TraceLevel(kTraceInformation, "Found PhysicalPort for iSCSI with id = %s.\r\n", id.c_str());
        TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::refresh(): Found PhyPort %s for iSCSI device = %s\r\n",
                   port->GetId(), id.c_str());
      } else {
        TraceLevel(kTraceInformation, "Found PhysicalPort with id = %s.\r\n", id.c_str());
      }
      return port;
    }
  }
  TraceLevel(kTraceInformation, iscsi ? "Did not find PhysicalPort for iSCSI with id = %s.\r\n"
                                      : "Did not find PhysicalPort with id = %s.\r\n",
             id.c_str());
  auto* port = new DvPhysicalPort();
  port->SetParent(static_cast<DvPhysicalAdapter*>(mpApiObj));
  mPhysicalPorts.push_back(port);
  return port;
}

// An adapter of storage functions only takes its description from its first current-family
// storage record and the details the storage glue built.
void DvPhysicalAdapterImp::TakeStorageOnlyDetails(const VYK_PLOR_ADAPTER_INFO_EX& details) {
  if (mAdapterInfos.empty() || mAdapterInfos.front()->block.nic_type != kNicCurrent) return;
  mAdapterDetails.emplace_back().Set(details);
  const VYK_PLOR_ADAPTER_INFO_EX first = *mAdapterDetails.front();
  initPhyAdapterInfo(*mAdapterInfos.front(), &first);
  muNicType = kNicCurrent;
}

void DvPhysicalAdapterImp::initPhyAdapterInfo(const VYK_ADAPTER_INFO& record, const VYK_PLOR_ADAPTER_INFO_EX* details) {
  DvPhyAdapterInfo& a = mPhyAdapterInfo;
  a.description = FieldText(record.block.pci_product);
  a.title = FieldText(record.block.title);
  if (!a.description.empty()) a.title = a.description;
  a.manufacturer = FieldText(record.pci_vendor);
  a.resource_word = ResourceKind(record);
  a.nic_type = record.block.nic_type;
  a.location_word = LocationWord(record);
  TraceLevel(kTraceDetail, "DvPhysicalAdapterImp::initPhyAdapterInfo: adapterInfoEx.adap_info.nic_type %d \n ",
             static_cast<int>(a.nic_type));
  a.asic_version = !IsPelorin() || (record.flags & kFlagDriverNotInstalled) != 0 ? "N/A" : GetAsicVersion(record);
  a.vendor_id = record.vendor_id;
  TraceLevel(kTraceDetail, "DvPhysicalAdapterImp::initPhyAdapterInfo: adapterInfoEx.vendor_id %d \n ",
             static_cast<int>(a.vendor_id));
  a.device_id = record.device_id;
  TraceLevel(kTraceDetail, "DvPhysicalAdapterImp::initPhyAdapterInfo: adapterInfoEx.device_id %d \n ",
             static_cast<int>(a.device_id));
  a.subsystem_vendor_id = record.subsys_vendor_id;
  TraceLevel(kTraceDetail, "DvPhysicalAdapterImp::initPhyAdapterInfo: adapterInfoEx.subsystem_vendor_id %d \n ",
             static_cast<int>(a.subsystem_vendor_id));
  a.subsystem_id = record.subsys_id;
  TraceLevel(kTraceDetail, "DvPhysicalAdapterImp::initPhyAdapterInfo: adapterInfoEx.subsystem_id %d \n ",
             static_cast<int>(a.subsystem_id));
  a.chip_rev_id = record.chip_rev;
  a.resource_word_c = ResourceValue(record);
  a.adapter_word_a = DriverDataWord(record, 0);
  a.adapter_word_b = DriverDataWord(record, 1);
  a.adapter_word_c = DriverDataWord(record, 2);
  a.flags = record.flags;
  a.speed_cap_mask = record.speed_cap_mask;
  a.adapter_word_d = record.oem_mode;
  if (details != nullptr) {
    const VYK_PLOR_ADAPTER_INFO_EX& d = *details;
    a.details_word_a = DetailsPassWord(d, 0);
    a.details_word_b = DetailsPassWord(d, 1);
    std::memset(a.ext_bytes, 0, sizeof a.ext_bytes);
    a.ext_word_a = 0;
    a.ext_word_b = 0;
    a.ext_valid = ExtendedInfoWord(d);
    a.max_phy_ports = d.uMaxPhyPorts;
    if (record.block.nic_type != 0 && record.block.nic_type != 3 && (d.supported_flag & kExtendedInfoPresent) != 0 &&
        a.ext_valid == 1) {
      a.ext_bytes[0] = ExtendedByte(d, 0);
      a.ext_bytes[1] = ExtendedByte(d, 1);
      a.ext_word_a = ExtendedWord(d, 0);
      a.ext_word_b = ExtendedWord(d, 1);
    }
    a.details_word_c = DetailsPassWord(d, 2);
    a.details_word_e = PortCountWord(d);
    a.bus_speed = BusSpeedCode(PcieSpeed(d));
    a.bus_type = d.bus_type;
    a.bus_info = BusInfo(d);
    a.bus_width = BusWidth(d);
    a.details_word_d = DetailsPassWord(d, 3);
  } else {
    a.bus_type = 0;
    a.bus_speed = 0;
    a.bus_info = 0;
    a.bus_width = 0;
  }
  a.info_valid = 1;
}

std::string DvPhysicalAdapterImp::GetAsicVersion(const VYK_ADAPTER_INFO& record) {
  char text[160];
  if (record.device_id == product::kKwaaDeviceId) {
    std::snprintf(text, sizeof text, "PELR%d.4X", static_cast<int>(record.device_id));
    return text;
  }
  const product::ModelTextBoard* match = nullptr;
  for (const product::ModelTextBoard& row : product::ModelNameTable) {
    if (row.ids.device_id == product::kModelTableEnd) break;
    if (row.ids.vendor_id == record.vendor_id && row.ids.device_id == record.device_id &&
        row.ids.subsystem_vendor_id == record.subsys_vendor_id && row.ids.subsystem_id == record.subsys_id) {
      match = &row;
      break;
    }
  }
  if (match == nullptr) return "Unknown";
  if (record.block.driver_loaded == 0) return match->name.c_str();
  const std::uint32_t revision = record.chip_rev;
  const std::uint32_t letterBits = (revision >> 8) & 0xF;
  char letter = letterBits < 3 ? static_cast<char>('A' + letterBits) : ' ';
  int metal = static_cast<int>(revision & 0xFF);
  if (product::Contains(product::kJvbDeviceIds, record.device_id) && (revision & 0xFFFF) == 0x9001) {
    letter = 'A';
    metal = PciRevision(record) == 1 ? 1 : PciRevision(record) == 162 ? 2 : static_cast<int>(revision & 0xFF);
  }
  std::snprintf(text, sizeof text, "%sS %c%d", match->name.c_str(), letter, metal);
  return text;
}

DvResult DvPhysicalAdapterImp::GetPhyAdapterInfo(DvPhyAdapterInfo& info) const {
  info = mPhyAdapterInfo;
  return kDvOk;
}

DvResult DvPhysicalAdapterImp::GetPhyPort(std::uint16_t index, DvObjPtr& port) const {
  return ChildAt(mPhysicalPorts, index, port);
}

DvResult DvPhysicalAdapterImp::GetPhyPort(const char* id, DvObjPtr& port) const {
  return FindChild(mPhysicalPorts, id, port, [id](DvPhysicalPort* candidate) {
    DvObjPtr function;
    return candidate->GetFunction(id, function) == kDvOk;
  });
}

void DvPhysicalAdapterImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvPhysicalAdapterImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "mPhysicalPorts", mPhysicalPorts);
}

}  // namespace skelder::objects
