#pragma once
// The physical port facade: one port of an adapter, owning its PCI functions. The adapter hands
// it the handles and records of the port's network functions, or a storage port's query-library
// handle and port record; its refresh builds one function object per PCI function.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/dv_obj_ptr.h"
#include "objects/dv_plor_obj.h"
#include "storage/orlan/orlan.h"
#include "storage/tamsin/tamsin.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// The port's boot-agent settings for one function (selected by its PCI location).
struct DvBootCfgInfo {
  std::uint8_t OptionROM = 0;
  std::uint32_t BootProtocol = 0;  // 0 none, 4 iSCSI boot, 5 FCoE boot
  std::uint32_t BootStrapType = 0;
  std::uint8_t BannerEnabled = 0;
  std::uint32_t BannerTimeout = 0;
  std::uint32_t HotKey = 0;
  std::uint32_t LinkSpeed = 0;
  std::uint8_t PrebootWakeOnLAN = 0;
  std::uint8_t VLANMode = 0;
  std::uint32_t VLANID = 0;
  std::uint32_t BootRetryCount = 0;
  std::uint32_t valid = 0;  // 1 once read; a write refuses a record never read
  std::uint32_t BusNo = 0;
  std::uint32_t DeviceNo = 0;
  std::uint32_t FunctionNo = 0;
  std::uint32_t DomainNo = 0;
};

inline constexpr std::uint32_t kBootNone = 0;
inline constexpr std::uint32_t kBootIscsi = 4;
inline constexpr std::uint32_t kBootFcoe = 5;

// The port information the port commands print, from the first function's record and details
// and the link status read when it is asked for.
struct DvPhyPortInfo {
  std::string description;
  std::string title;
  std::uint32_t link_up = 0;
  // 0 unknown, 1 10 Mb/s, 2 100 Mb/s, 3 1 Gb/s, 4 2.5 Gb/s, 5 10 Gb/s, 6 20 Gb/s, 7 25 Gb/s,
  // 8 40 Gb/s, 9 50 Gb/s, 10 100 Gb/s, 11 12.5 Gb/s, 12 13 Gb/s, 13 15 Gb/s, 14 16 Gb/s.
  std::uint32_t link_speed = 0;
  std::uint16_t port_number = 0;  // also the entity of the port's NVM options
  std::uint32_t bus_number = 0;
  std::uint32_t device_number = 0;
  std::uint32_t details_count = 0;
  std::uint32_t duplex = 0;  // 1 half, 2 full
  // 1 UTP, 2 BNC, 3 AUI, 4 Optical, 5 Serdes, 6 Serdes SGMII, 7 XGXS, 8 XGXS SGMII, 9 DA, 10 KR.
  std::uint32_t media_type = 0;
  std::uint32_t details_word_a = 0;
  std::uint32_t details_word_b = 0;
  std::uint32_t info_valid = 0;
  std::uint32_t domain_number = 0;
  std::uint32_t port_value = 0;  // the link status's per-port value (halved for the 10G family)
  alignas(4) std::uint8_t sfp_data[544] = {};  // the last decoded transceiver record
  std::uint8_t vantix_capability = 0;
  std::uint8_t vantix_state[8] = {};
  std::uint8_t one_gig_only = 0;
  std::uint32_t link_settings_word_a = 0;
  std::uint32_t link_settings_word_b = 0;
  std::uint32_t extra_capability = 0;
  std::uint64_t extended_capability = 0;
};

// A transceiver description the port could cache (nothing fills it).
struct DvPortTransceiverInfo {
  std::string vendor;
  std::string part_number;
  std::string revision;
  std::string serial_number;
  std::string date_code;
  std::uint32_t valid = 0;
};

using PortHandleList = std::vector<std::uint32_t>;
using PortRecordList = std::vector<VYK_ADAPTER_INFO>;
using PortDetailsList = std::vector<VYK_PLOR_ADAPTER_INFO_EX>;

class DvPhysicalPort : public DvPlorObj {
 public:
  DvPhysicalPort();
  explicit DvPhysicalPort(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Functions and port information ----

  // The port's network functions (sorted by PCI location, the three lists together) or a
  // storage port. 0.
  DvResult SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                           const PortRecordList& records, const PortDetailsList& details);
  DvResult SetIdAndHandles(const char* id, std::uint32_t fcoeHandle, std::uint16_t portNumber, TAMSIN_FCOE_INFO record);
  DvResult SetIdAndHandles(const char* id, std::uint32_t iscsiHandle, std::uint16_t portNumber,
                           ORLAN_PHY_PORT_INFO record);
  // Reads the link state, decides the Vantix capability and copies the port information. 0.
  DvResult GetPhyPortInfo(DvPhyPortInfo& info);
  // 1: nothing is cached.
  DvResult GetPhyPortTransceiverInfo(DvPortTransceiverInfo& info);

  // The walks over a port's functions (virtual, so a stand-in port can answer them).
  virtual std::uint32_t GetFunctionCount();
  // 1 for an index at or beyond the functions.
  virtual DvResult GetFunction(std::uint16_t index, DvObjPtr& function);
  // The function of that id, or the function with a NIC, FCoE or iSCSI device of that id; 1 when
  // none.
  DvResult GetFunction(const char* id, DvObjPtr& function);

  // ---- DCBX and LLDP ----

  // ---- Boot agent ----

  // 0; 1 the port has no NIC handle; 32 (GetMBAParamsFailed) the read failed.
  virtual DvResult GetBootCfgInfo(DvBootCfgInfo& info);
  // 0; 1 no NIC handle or a record never read; 71 a value out of range; 74 the write failed.
  virtual DvResult SetBootCfgInfo(DvBootCfgInfo& info);

  // ---- FCoE and iSCSI boot blocks ----

  // ---- Transceiver data ----

  // ---- Link settings ----
};

}  // namespace skelder::objects
