#pragma once
// The physical adapter: its network functions (management-library handles and adapter records),
// its FCoE and iSCSI ports (query-library handles and port records), the ports its refresh forms
// from them, the adapter description, and the board's port-mode values.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/base/on_demand.h"
#include "objects/storage_glue/storage_glue.h"
#include "objects/base/vyk_enum_param.h"

namespace skelder::objects {

class DvPhysicalPort;

class DvPhysicalAdapterImp : public DvPlorObjImp {
 public:
  explicit DvPhysicalAdapterImp(DvPhysicalAdapter* facade);
  ~DvPhysicalAdapterImp() override;

  // ---- Ports and description (dv_physical_adapter_imp.cpp) ----

  DvResult SetIdAndHandles(const char* id, const NicHandleList& nicHandles, const AdapterRecordList& records);
  DvResult SetIdAndHandles(const char* id, const NicHandleList& nicHandles, const SharedAdapterRecordList& records);
  // The storage ports; a current-family port's adapter record (from the storage glue) joins the
  // network functions' records.
  DvResult SetIdAndHandles(const char* id, const NicHandleList& fcoeHandles, const FcoePortRecordList& records);
  DvResult SetIdAndHandles(const char* id, const NicHandleList& iscsiHandles, const IscsiPortRecordList& records);
  // Rebuilds the ports with kDvRefreshAll or bit 0; the port-mode values of a current-family
  // adapter always. 0.
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  bool IsPelorin() const;
  std::uint32_t NicType() const { return muNicType; }
  DvResult GetPhyAdapterInfo(DvPhyAdapterInfo& info) const;
  std::uint32_t GetPhyPortsCount() const { return static_cast<std::uint32_t>(mPhysicalPorts.size()); }
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) const;
  DvResult GetPhyPort(const char* id, DvObjPtr& port) const;

  // The port a network function belongs to, from its function number and details.
  std::uint32_t GetPortIndex(std::uint32_t functionNumber, const VYK_PLOR_ADAPTER_INFO_EX& details) const;
  // The model text of a record (shown as the ASIC version).
  static std::string GetAsicVersion(const VYK_ADAPTER_INFO& record);

  // ---- Firmware, VPD and OEM tests (dv_physical_adapter_firmware.cpp) ----

  // The firmware versions by component key; 1 when the family has none or they cannot be read.
  DvResult GetFwVersion(DvFwVersionMap& versions);
  // The VPD keywords and the number of fields walked (a keyword seen twice counts twice).
  DvResult GetVPDCnt(DvVPDMap& vpd, std::uint32_t* count);
  // The value of a two-letter keyword; 1 when there is none.
  DvResult GetVPDValue(const char* keyword, std::string& value);
  // Twelve hexadecimal digits, or the first function's permanent MAC; "" when neither is known.
  const char* GetBackupMACAddress();
  std::uint32_t IsVantixSupported();
  std::uint32_t IsUlmAdapter();
  DvDirEntriesMap GetDirEntriesMap() const { return mDirEntriesMap; }
  DvDirEntriesMap GetDirEntriesTypeMap() const { return mDirEntriesTypeMap; }
  // Whether a management firmware version (blanks around it allowed) offers Vantix.
  static bool IsVantixVersion(const std::string& version);
  // The next token of `text` from `position` at any of `delimiters`; `position` moves past it.
  static std::string GetNextToken(const std::string& text, const char* delimiters, int& position);

  // True for the port-mode boards (dv_physical_adapter_boards.cpp).
  bool IsPortModeSupported() const;

  // ---- Port mode (dv_physical_adapter_boards.cpp) ----

  void InitPortModeValues();
  // "PortMode" writes the NVM option of the port mode without a reset: 1 written, 0 failed or
  // another name.
  int SetPortModeByName(const char* name, const char* value);
  const std::vector<std::uint32_t>& PortModeValues() const { return mPortModeValues; }
  const std::vector<std::string>& PortModeNames() const { return mPortModeNames; }

  // ---- Port-mode parameter (dv_physical_adapter_port_mode.cpp) ----

  // Appends the "PortMode" descriptor and its enumeration record (option 38 read through the
  // firmware tool): 0; 1 no records, not a port-mode board of the current family, or the read
  // failed.
  DvResult GetPortModeAdvancedParams(PlorNicParamList& params, VykEnumParamList& enums);
  // Writes a changed port mode (one tool command, no reset): 0 (also when nothing changed); 1 not
  // a port-mode board or the tool failed; 22 refused. `flag1` is not read.
  DvResult SetPortModeAdvancedParams(PlorNicParamList& requested, bool flag1, bool ignoreUnknown);

 private:
  void initPhyAdapterInfo(const VYK_ADAPTER_INFO& record, const VYK_PLOR_ADAPTER_INFO_EX* details);
  void DeletePorts();
  void AppendCurrentFamilyRecords(StorageRecordGlue glue, const NicHandleList& handles);
  template <class Records>
  void JoinStoragePorts(const NicHandleList& handles, const Records& records, bool iscsi,
                        StorageDetailsGlue glueDetails);
  // The port of `id` among the ports (ignoring case), or a new one appended.
  DvPhysicalPort* StoragePort(const std::string& id, bool iscsi);
  void TakeStorageOnlyDetails(const VYK_PLOR_ADAPTER_INFO_EX& details);
  DvResult initFwInfo();
  DvResult LoadFwInfo(std::uint32_t handle);
  DvResult GetExtVPD(std::uint32_t handle);
  DvResult GetKwadFwVersion(DvFwVersionMap& versions) const;
  DvResult GetTzraFwVersion(DvFwVersionMap& versions) const;
  DvResult GetNUXXFwVersion(DvFwVersionMap& versions);
  std::uint32_t WorkOutVantix();
  DvResult GetNUXXVPDInfo(DvVPDMap& vpd, std::uint32_t* count) const;
  DvResult ReadVPDBlockValue(std::span<const std::uint8_t> image, const char* keyword, std::string& value);
  // The family record's first and second VPD images (empty for the current family).
  std::span<const std::uint8_t> FamilyVpdImage(int which) const;
  void TakeFirstFunctionMac();

  std::uint32_t muNicType = 0;
  NicHandleList muNicHdls;
  // Shared with the ports and functions made from them.
  SharedPortRecordList mAdapterInfos;
  SharedPortDetailsList mAdapterDetails;
  NicHandleList muFCoEHdls;
  FcoePortRecordList mFCoEInfos;
  NicHandleList muiSCSIHdls;
  IscsiPortRecordList miSCSIInfos;
  std::vector<DvPhysicalPort*> mPhysicalPorts;
  DvPhyAdapterInfo mPhyAdapterInfo;
  std::vector<std::uint32_t> mPortModeValues;
  std::vector<std::string> mPortModeNames;
  bool mbFwInfoLoaded = false;
  static constexpr std::uint8_t kVantixUnknown = 0xFF;
  std::uint8_t mVantixKept = kVantixUnknown;  // IsVantixSupported's answer once it cannot change
  // Made when the firmware information is first loaded (a list never asks it).
  OnDemand<KWAD_FW_INFO> mKwadFwInfo;
  OnDemand<TZRA_FW_INFO> mTzraFwInfo;
  OnDemand<NUXX_FW_INFO_EX> m_fw_info_NUXX;
  std::vector<std::uint8_t> mExtVPD;  // the extended VPD block without its header
  DvDirEntriesMap mDirEntriesMap;
  DvDirEntriesMap mDirEntriesTypeMap;
  std::string m_strBackupMACAddress;
  std::string m_strMFWVersion;
};

}  // namespace skelder::objects
