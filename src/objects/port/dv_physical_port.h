#pragma once
// The physical port facade: one port of an adapter, owning its PCI functions. The adapter hands
// it the handles and records of the port's network functions, or a storage port's query-library
// handle and port record; its refresh builds one function object per PCI function.

#include <array>
#include <cstdint>
#include <memory>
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

// ---- DCBX and LLDP records ----

// An application-priority entry; all zero unless the source entry is valid.
struct DvDcbxAppEntry {
  std::uint32_t Valid = 0;
  std::uint32_t Priority = 0;
  std::uint32_t TrafficType = 0;  // 0 an ethertype, 1 a port number
  std::uint32_t AppId = 0;
};

// The neighbour's and the operational DCBX state.
struct DvPhyPortDCBXInfo {
  std::uint64_t RemoteWords[2] = {};
  std::uint8_t RemoteEtsWilling = 0;
  std::uint8_t RemoteEtsRecoValid = 0;
  std::uint8_t RemotePfcWilling = 0;
  std::uint8_t RemoteAppPriorityWilling = 0;
  std::uint8_t RemoteBwPercentage[8] = {};
  std::uint8_t RemoteEtsPg[8] = {};
  std::uint8_t RemoteArray3[8] = {};
  std::uint8_t RemoteArray4[8] = {};
  std::uint32_t RemotePfcBitmap = 0;
  DvDcbxAppEntry RemoteAppTable[16];
  std::uint8_t LocalEtsEnabled = 0;
  std::uint8_t LocalPfcEnabled = 0;
  std::uint8_t LocalBwPercentage[8] = {};
  std::uint8_t LocalEtsPg[8] = {};
  std::uint32_t LocalPfcBitmap = 0;
  DvDcbxAppEntry LocalAppTable[16];
  std::uint8_t ConfigMismatch[2] = {};
  std::uint32_t valid = 0;
};

// The administrative DCBX configuration.
struct DvPhyPortDCBXConfig {
  std::uint8_t OverwriteSettings = 0;
  std::uint8_t DcbEnable = 0;
  std::uint8_t AdminDcbxEnable = 0;
  std::uint32_t AdminDcbxVersion = 0;  // 1 IEEE, 2 Auto, others CEE
  std::uint8_t AdminEtsEnable = 0;
  std::uint8_t AdminEtsConfigurationTxEnable = 0;
  std::uint8_t AdminEtsRecommendationTxEnable = 0;
  std::uint8_t AdminEtsWilling = 0;
  std::uint8_t AdminEtxRecoValid = 0;
  std::uint8_t AdminPfcEnable = 0;
  std::uint8_t AdminPfcTxEnable = 0;
  std::uint8_t AdminPfcWilling = 0;
  std::uint32_t AdminPfcBitmap = 0;
  std::uint8_t AdminTcSupportedTxEnable = 0;
  std::uint8_t AdminApplicationPriorityTxEnable = 0;
  std::uint8_t AppPriorityWilling = 0;
  std::uint8_t AdminConfigurationBwPercentage[8] = {};
  std::uint8_t AdminConfigurationEtsPg[8] = {};
  std::uint8_t AdminRecommendationBwPercentage[8] = {};
  std::uint8_t AdminRecommendationEtsPg[8] = {};
  std::uint32_t AdminDefaultPriority = 0;
  DvDcbxAppEntry AdminAppTable[4];
  std::uint32_t OperationalState = 0;
  std::uint32_t valid = 0;
};

struct DvPhyPortDCBXStats {
  std::uint64_t Counters[4] = {};
  std::uint32_t valid = 0;
};

struct DvPhyPortLLDPInfo {
  std::uint32_t LldpWord = 0;
  std::string RemoteChassisId;
  std::string RemotePortId;
  std::uint32_t valid = 0;
};

struct DvPhyPortLLDPConfig {
  std::uint8_t Enabled = 0;
  std::uint32_t Settings[4] = {};
  std::uint32_t valid = 0;
};

// ---- FCoE and iSCSI boot blocks ----

// The 10G family's blocks in host order, and the current family's records as the library
// exchanges them.
struct DvTenGigFcoeBootBlock {
  alignas(4) std::uint8_t bytes[1024] = {};
};
struct DvTenGigIscsiBootBlock {
  alignas(4) std::uint8_t bytes[2048] = {};
};
struct DvFcoeBootCfg {
  alignas(4) std::uint8_t bytes[8196] = {};
};
struct DvIscsiBootCfg {
  alignas(4) std::uint8_t bytes[24580] = {};
};

// The port information the port commands print, from the first function's record and details
// and the link status read when it is asked for.
// The last decoded transceiver record of a port (544 bytes): zeros until a read of the record
// writes it, and held only from then on (most ports are never asked).
class PortSfpBytes {
 public:
  static constexpr std::size_t kSize = 544;

  PortSfpBytes() = default;
  PortSfpBytes(const PortSfpBytes& other) : mBytes(other.mBytes ? std::make_unique<Bytes>(*other.mBytes) : nullptr) {}
  PortSfpBytes& operator=(const PortSfpBytes& other) {
    if (this != &other) mBytes = other.mBytes ? std::make_unique<Bytes>(*other.mBytes) : nullptr;
    return *this;
  }
  PortSfpBytes(PortSfpBytes&&) noexcept = default;
  PortSfpBytes& operator=(PortSfpBytes&&) noexcept = default;

  const std::uint8_t* data() const { return mBytes ? mBytes->data() : Zeros().data(); }
  // For a write: the record's room, zeroed when first taken.
  std::uint8_t* data() {
    if (!mBytes) mBytes = std::make_unique<Bytes>();
    return mBytes->data();
  }
  static constexpr std::size_t size() { return kSize; }

 private:
  using Bytes = std::array<std::uint8_t, kSize>;
  static const Bytes& Zeros() {
    static const Bytes zeros{};
    return zeros;
  }
  std::unique_ptr<Bytes> mBytes;
};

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
  PortSfpBytes sfp_data;  // the last decoded transceiver record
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
// Records shared by the adapter, the port and its functions.
using SharedPortRecordList = std::vector<SharedRecord<VYK_ADAPTER_INFO>>;
using PortDetailsList = std::vector<VYK_PLOR_ADAPTER_INFO_EX>;
// Details shared by the adapter, the port and its functions.
using SharedPortDetailsList = std::vector<SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>>;

class DvPhysicalPort : public DvPlorObj {
 public:
  DvPhysicalPort();
  explicit DvPhysicalPort(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Functions and port information ----

  // The port's network functions (sorted by PCI location, the three lists together) or a
  // storage port. 0.
  DvResult SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                           const PortRecordList& records, const PortDetailsList& details);
  // The same with the adapter's records and details, shared with the adapter.
  DvResult SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                           const SharedPortRecordList& records, const SharedPortDetailsList& details);
  DvResult SetIdAndHandles(const char* id, std::uint32_t fcoeHandle, std::uint16_t portNumber, TAMSIN_FCOE_INFO record);
  DvResult SetIdAndHandles(const char* id, std::uint32_t iscsiHandle, std::uint16_t portNumber,
                           ORLAN_PHY_PORT_INFO record);
  // Reads the link state, decides the Vantix capability and copies the port information. 0.
  virtual DvResult GetPhyPortInfo(DvPhyPortInfo& info);  // virtual, so a stand-in port can answer it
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

  // 0; 1 no NIC handle or the read failed.
  DvResult GetPhyPortDCBXInfo(DvPhyPortDCBXInfo& info);
  DvResult GetPhyPortStatsInfo(DvPhyPortDCBXStats& stats);
  DvResult GetPhyPortLLDPInfo(DvPhyPortLLDPInfo& info);
  // 1 no NIC handle; 2 for the 10G and current families (not implemented); 25 otherwise.
  DvResult GetPhyPortCurrentLLDPConfig();
  DvResult GetPhyPortLLDPConfig();
  DvResult GetPhyPortDCBXConfig();
  DvResult SetPhyPortLLDPConfig(const DvPhyPortLLDPConfig& config, std::uint32_t flags);
  // 0; 1 no NIC handle or the read failed; 25 not of the 10G or current family.
  DvResult GetPhyPortCurrentDCBXConfig(DvPhyPortDCBXConfig& config);
  // Writes the configuration to every function and commits it; 23 when a reboot is needed.
  DvResult SetPhyPortDCBXConfig(const DvPhyPortDCBXConfig* config, std::uint32_t flags);

  // ---- Boot agent ----

  // 0; 1 the port has no NIC handle; 32 (GetMBAParamsFailed) the read failed.
  virtual DvResult GetBootCfgInfo(DvBootCfgInfo& info);
  // 0; 1 no NIC handle or a record never read; 71 a value out of range; 74 the write failed.
  virtual DvResult SetBootCfgInfo(DvBootCfgInfo& info);

  // ---- FCoE and iSCSI boot blocks ----

  // 0; 1 no NIC handle, the other family, or the library failed; 16 a write stored for the
  // next reboot. A 10G write converts the caller's block to the NVRAM's order in place. (The
  // FCoE blocks' and the current family's iSCSI record's are virtual, so a stand-in port can
  // answer them.)
  virtual DvResult GetFcoeCfg(DvTenGigFcoeBootBlock& block);
  virtual DvResult SetFcoeCfg(DvTenGigFcoeBootBlock& block);
  DvResult GetIscsiCfg(DvTenGigIscsiBootBlock& block);
  DvResult SetIscsiCfg(DvTenGigIscsiBootBlock& block);
  virtual DvResult GetFcoeCfg(DvFcoeBootCfg& record);
  virtual DvResult SetFcoeCfg(DvFcoeBootCfg& record);
  virtual DvResult GetIscsiCfg(DvIscsiBootCfg& record);
  virtual DvResult SetIscsiCfg(DvIscsiBootCfg& record);

  // ---- Transceiver data ----

  // 0; 1 no NIC handle, not of the current family, or the read failed (the kept copy's version
  // then 0).
  DvResult GetPhyPortDMIData(DECODED_SFP_DATA& data);

  // ---- Link settings ----

  // The link settings as advanced parameters with their enumeration lists (current family).
  // (Both virtual, so a stand-in port can answer them.)
  virtual DvResult GetLinkSettingsParams(PlorNicParamList& params, VykEnumParamList& enums, std::uint8_t readAll);
  // Writes the changed link settings; `flag1` is not read.
  virtual DvResult SetLinkSettingsAdvancedParams(PlorNicParamList& requested, std::uint8_t flag1,
                                                 std::uint8_t ignoreUnknown);
};

}  // namespace skelder::objects
