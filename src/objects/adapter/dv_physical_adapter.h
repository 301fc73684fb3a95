#pragma once
// The physical adapter facade: one adapter of the host, owning its ports. The host refresh
// hands it the handles and records of the adapter's network, FCoE and iSCSI functions; its
// refresh groups them into ports and caches the adapter description.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"
#include "objects/base/shared_record.h"
#include "objects/base/vyk_enum_param.h"
#include "storage/orlan/orlan.h"
#include "storage/tamsin/tamsin.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// The adapter description the adapter commands print: the first network function's record and
// details (for an adapter of storage functions only, its first current-family storage record).
// The details fields keep their earlier values when no details were read.
struct DvPhyAdapterInfo {
  std::string description;
  std::string title;  // the description when it is not empty, else the record's title
  std::string manufacturer;
  std::uint32_t resource_word = 0;
  std::uint32_t bus_type = 0;  // 3 PCI Express; 0 without details
  std::uint32_t nic_type = 0;
  std::uint32_t location_word = 0;
  std::string asic_version;  // the model text
  std::uint32_t vendor_id = 0;
  std::uint32_t device_id = 0;
  std::uint32_t subsystem_vendor_id = 0;
  std::uint32_t subsystem_id = 0;
  std::uint32_t details_word_a = 0;
  std::uint32_t details_word_b = 0;
  std::uint32_t bus_speed = 0;  // 1 to 4 for 2.5, 5, 8 and 16 GT/s; 0 unknown or without details
  std::uint32_t bus_info = 0;
  std::uint32_t bus_width = 0;  // 1, 2 PCI-X 32 and 64 bit; 3 to 9 PCI Express x1 to x32
  std::uint32_t info_valid = 0;
  std::uint32_t chip_rev_id = 0;
  std::uint32_t resource_word_c = 0;
  std::uint32_t adapter_word_a = 0;
  std::uint32_t adapter_word_b = 0;
  std::uint32_t adapter_word_c = 0;
  std::uint32_t details_word_c = 0;
  std::uint32_t details_word_d = 0;
  std::uint32_t ext_valid = 0;
  std::uint8_t ext_bytes[12] = {};
  std::uint32_t ext_word_a = 0;
  std::uint32_t ext_word_b = 0;
  std::uint32_t flags = 0;  // bit 0: the driver is not installed
  std::uint32_t details_word_e = 0;
  std::uint32_t speed_cap_mask = 0;
  std::uint32_t max_phy_ports = 0;
  std::uint32_t adapter_word_d = 0;
};

// Firmware component key to version text, VPD keyword to value, NVRAM directory maps.
using DvFwVersionMap = std::map<std::int32_t, std::string>;
using DvVPDMap = std::map<std::string, std::string>;
using DvDirEntriesMap = std::map<std::uint32_t, std::uint32_t>;

using NicHandleList = std::vector<std::uint32_t>;
using AdapterRecordList = std::vector<VYK_ADAPTER_INFO>;
// Records shared with whoever made them (the host's build of the adapters).
using SharedAdapterRecordList = std::vector<SharedRecord<VYK_ADAPTER_INFO>>;
using AdapterDetailsList = std::vector<VYK_PLOR_ADAPTER_INFO_EX>;
using FcoePortRecordList = std::vector<TAMSIN_FCOE_INFO>;
using IscsiPortRecordList = std::vector<ORLAN_PHY_PORT_INFO>;

class DvPhysicalAdapter : public DvPlorObj {
 public:
  DvPhysicalAdapter();
  explicit DvPhysicalAdapter(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Ports and description ----

  // The adapter's functions: network functions (management-library handles and records, sorted
  // by PCI location), FCoE and iSCSI ports (query-library handles and port records). 0.
  DvResult SetIdAndHandles(const char* id, const NicHandleList& nicHandles, const AdapterRecordList& records);
  DvResult SetIdAndHandles(const char* id, const NicHandleList& nicHandles, const SharedAdapterRecordList& records);
  DvResult SetIdAndHandles(const char* id, const NicHandleList& fcoeHandles, const FcoePortRecordList& records);
  DvResult SetIdAndHandles(const char* id, const NicHandleList& iscsiHandles, const IscsiPortRecordList& records);
  // True for the managed families (nic types 4, 5 and 6).
  bool IsPelorin();
  std::uint32_t NicType();
  // Virtual, so a stand-in adapter can answer it.
  virtual DvResult GetPhyAdapterInfo(DvPhyAdapterInfo& info);
  // The walks over an adapter's ports (virtual, so a stand-in adapter can answer them).
  virtual std::uint32_t GetPhyPortsCount();
  // 1 for an index at or beyond the ports.
  virtual DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port);
  // The port of that id, or the port holding a function or device of that id; 1 when none.
  DvResult GetPhyPort(const char* id, DvObjPtr& port);

  // ---- Firmware, VPD and OEM tests ----

  // Whether the adapter's management firmware offers Vantix link negotiation (virtual, so a
  // stand-in adapter can answer it).
  virtual std::uint32_t IsVantixSupported();
  // Whether the adapter is one of the Ulm OEM's.
  std::uint32_t IsUlmAdapter();
  // The firmware versions by component (virtual, so a stand-in adapter can answer them).
  virtual DvResult GetFwVersion(DvFwVersionMap& versions);
  DvResult GetVPDValue(const char* keyword, std::string& value);
  // The VPD keywords (virtual, so a stand-in adapter can answer them).
  virtual DvResult GetVPDCnt(DvVPDMap& vpd, std::uint32_t* count);
  const char* GetBackupMACAddress();
  DvDirEntriesMap GetDirEntriesMap();
  DvDirEntriesMap GetDirEntriesTypeMap();

  // ---- Port mode ----

  // The port mode as an advanced parameter with its enumeration list (`readAll` is not read).
  DvResult GetPortModeParams(PlorNicParamList& params, VykEnumParamList& enums, std::uint8_t readAll);
  // Writes a changed port mode; `flag1` is not read.
  DvResult SetPortModeAdvancedParams(PlorNicParamList& requested, std::uint8_t flag1, std::uint8_t ignoreUnknown);
};

}  // namespace skelder::objects
