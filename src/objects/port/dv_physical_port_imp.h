#pragma once
// The physical port: the handles, adapter records and details of its network functions, or a
// storage port's query-library handle and port record, the function objects its refresh builds
// from them, the cached port information and the link-settings value lists.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/port/dv_physical_port.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/base/on_demand.h"
#include "objects/base/shared_record.h"
#include "objects/storage_glue/storage_glue.h"
#include "objects/base/vyk_enum_param.h"

namespace skelder::product {
struct BoardIds;
}  // namespace skelder::product

namespace skelder::objects {

class DvFunction;

class DvPhysicalPortImp : public DvPlorObjImp {
 public:
  static constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;
  // The port's family until a refresh reads it.
  static constexpr std::uint32_t kNoNicType = 3;

  explicit DvPhysicalPortImp(DvPhysicalPort* facade);
  ~DvPhysicalPortImp() override;

  // ---- Functions (dv_physical_port_imp.cpp) ----

  DvResult SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                           const PortRecordList& records, const PortDetailsList& details);
  DvResult SetIdAndHandles(const char* id, const PortHandleList& handles, std::uint32_t portNumber,
                           const SharedPortRecordList& records, const SharedPortDetailsList& details);
  // A storage port; a current-family adapter record from the storage glue joins the records.
  DvResult SetIdAndHandles(const char* id, std::uint32_t fcoeHandle, std::uint16_t portNumber, TAMSIN_FCOE_INFO record);
  DvResult SetIdAndHandles(const char* id, std::uint32_t iscsiHandle, std::uint16_t portNumber,
                           ORLAN_PHY_PORT_INFO record);
  // Rebuilds the functions with kDvRefreshAll or bit 0. 0.
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  std::uint32_t GetFunctionCount() const { return static_cast<std::uint32_t>(mFunctions.size()); }
  DvResult GetFunction(std::uint16_t index, DvObjPtr& function) const;
  DvResult GetFunction(const char* id, DvObjPtr& function) const;
  std::uint32_t PortNicType() const { return m_uNicType; }

  // ---- Port information (dv_physical_port_info.cpp) ----

  DvResult GetPhyPortInfo(DvPhyPortInfo& info);
  DvResult GetPhyPortTransceiverInfo(DvPortTransceiverInfo& info) const;
  // True for the 10GBase-T models.
  bool is10GBaseLarkspurAdapter() const;
  // The link settings go through the management library (not the firmware tool).
  static bool UseManagementApi() { return true; }
  // Writes one link setting as NVM options through the firmware tool front end.
  bool SetLinkSettingByName(const char* name, const char* valueText, const VYK_ADAPTER_INFO& info) const;

  // ---- Link-settings value lists (dv_physical_port_link_lists.cpp) ----

  // True when the record (or a record's four board ids) is of the Tovar Plover board.
  static bool IsTovoPloverBoard(const VYK_ADAPTER_INFO& record);
  static bool IsTovoPloverBoard(const product::BoardIds& ids);
  void initLinkSettingsParams();
  void initLinkSettingsParamsForTovoPlover();
  struct ValueList {
    std::vector<std::uint32_t> values;
    std::vector<const char*> names;  // texts of the program, never freed
    bool operator==(const ValueList&) const = default;
  };
  // A list as ports keep it: one copy of each list for all the ports that have it (most ports of
  // a host have the same lists); null: an empty list.
  using KeptValueList = std::shared_ptr<const ValueList>;
  const ValueList& NvmSpeeds() const { return Listed(mNvmSpeed); }
  const ValueList& FecForceModes() const { return Listed(mFecForceMode); }
  const ValueList& FecAnModes() const { return Listed(mFecAnMode); }
  const ValueList& DcbxModes() const { return Listed(mDcbxMode); }

  // ---- Link-settings parameters (dv_physical_port_link_settings.cpp) ----

  // 0; 1 no adapter record, details or handle (or the options unreadable); 89 not the current
  // family; 55 no memory. Both lists are emptied first.
  DvResult GetLinkSettingsAdvancedParams(PlorNicParamList& params, VykEnumParamList& enums, bool readAll);
  // The two readers; they append to the lists.
  DvResult GetLinkSettingsParams(PlorNicParamList& params, VykEnumParamList& enums, bool readAll);
  DvResult GetLinkSettingsParamsForTovoPlover(PlorNicParamList& params, VykEnumParamList& enums, bool readAll);
  // Writes the changed parameters as NVM options in one call: 0 (also when nothing changed); 1
  // no records, another family or a failed library call; 22 refused; 55 no memory.
  DvResult SetLinkSettingsAdvancedParams(PlorNicParamList& requested, bool flag1, bool ignoreUnknown);
  DvResult SetLinkSettingsParamsForTovoPlover(PlorNicParamList& requested, bool ignoreUnknown);

  // ---- DCBX and LLDP (dv_physical_port_dcbx.cpp) ----

  DvResult GetPhyPortFCInfo(DvPhyPortDCBXInfo& info);
  DvResult GetPhyPortCurrentDCBXConfig(DvPhyPortDCBXConfig& config);
  DvResult SetPhyPortDCBXConfig(const DvPhyPortDCBXConfig* config, std::uint32_t flags);
  DvResult GetPhyPortStatsInfo(DvPhyPortDCBXStats& stats);
  DvResult GetPhyPortLLDPInfo(DvPhyPortLLDPInfo& info);
  DvResult GetPhyPortCurrentLLDPConfig(DvPhyPortLLDPConfig& config);
  // The requests without implementation: 1 without NIC handle, 2 for the 10G and current
  // families, else 25.
  DvResult GetPhyPortLLDPConfig() const;
  DvResult SetPhyPortLLDPConfig(const DvPhyPortLLDPConfig& config, std::uint32_t flags);

  // ---- Boot agent (dv_physical_port_boot.cpp) ----

  DvResult GetBootCfgInfo(DvBootCfgInfo& info);
  DvResult SetBootCfgInfo(DvBootCfgInfo& info);

  // ---- FCoE and iSCSI boot blocks (dv_physical_port_boot_blocks.cpp) ----

  DvResult GetFcoeCfg(DvTenGigFcoeBootBlock& block);
  DvResult SetFcoeCfg(DvTenGigFcoeBootBlock& block);
  DvResult GetIscsiCfg(DvTenGigIscsiBootBlock& block);
  DvResult SetIscsiCfg(DvTenGigIscsiBootBlock& block);
  DvResult GetFcoeCfg(DvFcoeBootCfg& record);
  DvResult SetFcoeCfg(DvFcoeBootCfg& record);
  DvResult GetIscsiCfg(DvIscsiBootCfg& record);
  DvResult SetIscsiCfg(DvIscsiBootCfg& record);

  // ---- Transceiver data (dv_physical_port_sfp.cpp) ----

  DvResult GetPhyPortDMIData(DECODED_SFP_DATA& data);

 private:
  bool FirstRecordIsCurrent() const;
  bool IsDcbxFamily() const;
  bool IsTenGigBootPort() const;
  bool IsCurrentBootPort() const;
  std::uint32_t ReadDcbxParams(DCBX_PARAMS& params) const;
  std::uint32_t ReadLldpParams(LLDP_PARAMS& params) const;
  bool HasLinkRecords() const;
  bool IsWkbPort() const;
  // Takes the diagnostic lock and queries the option sizes: 0 with the lock held; 1 with it
  // released (a failed call, or a size beyond the option record's data).
  DvResult LockAndMeasure(const char* caller, NvmCfgOptionLength* lengths, std::size_t count) const;
  // Reads the eight options `ids` of the port under the diagnostic lock: option -> low 32 bits.
  DvResult ReadLinkOptions(const char* reader, const std::uint32_t* ids,
                           std::map<std::uint32_t, std::uint32_t>& values) const;
  void RebuildFecForceModes(std::uint32_t speed);
  DvResult WriteLinkSettings(const char* writer, PlorNicParamList& requested, bool ignoreUnknown, bool plover);
  void FillPortInfo(const VYK_ADAPTER_INFO& record, const VYK_PLOR_ADAPTER_INFO_EX* details);
  void DeleteFunctions();
  DvResult SetStoragePort(const char* id, std::uint32_t handle, std::uint16_t portNumber, StorageRecordGlue glue);
  template <class Record>
  void JoinStorageFunction(std::uint32_t handle, const Record& record, bool iscsi, StorageDetailsGlue glueDetails);
  // The function of `id` (ignoring case), or a new one appended.
  DvFunction* StorageFunction(const std::string& id, bool iscsi);
  void TakeStorageOnlyDetails(const VYK_PLOR_ADAPTER_INFO_EX& details);

  PortHandleList muHdls;
  // Shared with the functions made from them.
  SharedPortRecordList mAdapterInfos;
  SharedPortDetailsList mAdapterDetails;
  std::vector<DvFunction*> mFunctions;
  DvPhyPortInfo m_info;
  OnDemand<DvPortTransceiverInfo> m_transceiver;  // nothing fills it
  std::uint32_t m_uNicType = kNoNicType;
  // The port records of a storage port (most ports have none).
  std::uint32_t m_hFcoe = kNoHandle;
  OnDemand<TAMSIN_FCOE_INFO> m_FcoeInfo;
  std::uint32_t m_hIscsi = kNoHandle;
  OnDemand<ORLAN_PHY_PORT_INFO> m_IscsiInfo;
  static const ValueList& Listed(const KeptValueList& list);
  // The one kept copy of a list equal to `list` (made on its first use).
  static KeptValueList KeepValueList(const ValueList& list);
  KeptValueList mNvmSpeed;
  KeptValueList mFecForceMode;
  KeptValueList mFecAnMode;
  KeptValueList mDcbxMode;
  std::uint32_t m_nSpeedCapMask = 0;
};

}  // namespace skelder::objects
