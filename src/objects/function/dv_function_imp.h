#pragma once
// The PCI function: up to three identities (a network function of the management library, an
// FCoE port and an iSCSI port of the query libraries), the adapter records that describe it,
// its NIC, iSCSI and FCoE devices, the diagnostic tests it offers, and the firmware,
// configuration and diagnostic operations run on its adapter through it.

#include <cstdint>
#include <string>

#include "objects/function/dv_function.h"
#include "objects/base/adapter_fields.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/base/on_demand.h"
#include "objects/base/shared_record.h"
#include "runtime/sync.h"

namespace skelder::objects {

class DvFCoEDevice;
class DvISCSIDevice;
class DvNdisDevice;

class DvFunctionImp : public DvPlorObjImp {
 public:
  // "No handle" for the NIC handle and the two port handles.
  static constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;
  // The bits of refresh that ask for the NIC, the iSCSI and the FCoE device.
  static constexpr std::uint32_t kRefreshNdis = 0x2;
  static constexpr std::uint32_t kRefreshIscsi = 0x4;
  static constexpr std::uint32_t kRefreshFcoe = 0x8;

  explicit DvFunctionImp(DvFunction* facade);
  ~DvFunctionImp() override;

  // ---- Identity, devices and information (dv_function_imp.cpp) ----

  // The network identity; details may be null. 0 (1 for a null record).
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info,
                          const VYK_PLOR_ADAPTER_INFO_EX* details);
  // The same with a record shared with the caller. 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const SharedRecord<VYK_ADAPTER_INFO>& info,
                          const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>* details);
  // A storage identity; the adapter record is replaced by the one the storage glue builds when
  // that is of the current family. 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, TAMSIN_FCOE_INFO info);
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info);
  // Builds the devices the flags ask for and those of the port records; with kDvRefreshAll the
  // test flags too. 0; 1 when the FCoE device of the management library could not be named
  // and the function holds no FCoE port.
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  DvResult GetFunctionInfo(DvFunctionInfo& info);
  DvResult GetNdisDevice(DvObjPtr& device);
  DvResult GetISCSIDevice(DvObjPtr& device);
  DvResult GetFCoEDevice(DvObjPtr& device);
  bool IsChildDevice(const char* id);
  std::uint32_t NicType() const { return NicTypeOf(m_AdaptEx); }
  std::uint32_t GetChipRevId() const { return ChipRevOf(m_AdaptEx); }
  std::uint32_t IsKwaa() const;
  std::uint32_t IsInDiag() const { return m_bInDiag; }
  std::uint16_t GetTestFlags() const { return m_uTestFlags; }
  std::uint16_t GetTestCount() const { return m_uTestCount; }

  // ---- Test flags and chip predicates (dv_function_test_flags.cpp) ----

  void ComputeTestFlags();
  bool IsIscsiBootDevice() const;
  bool TestFlagRule40() const;
  bool TestFlagRule80() const;
  bool TestFlagRule02() const;
  bool IsMediaTestable() const;
  bool HasSupportedFlag10() const;
  bool IsTestableChip() const;
  bool IsTzraVariant() const;
  bool IsTzraVariantA() const;
  bool IsTzraVariantB() const;
  bool IsTzraChipOutsideSet() const;

  // ---- Firmware (dv_function_firmware.cpp) ----

  DvResult FwUpg(std::uint8_t noReset, std::uint8_t force, const char* option, const char* imageFile,
                 const char* dumpFile, std::uint32_t* toolStatus);
  DvResult FwDump(const char* argument, std::uint32_t* toolStatus);
  DvResult FwRestore(const char* argument, std::uint32_t* toolStatus);

  // ---- Configuration (dv_function_config.cpp) ----

  DvResult GetNUXXNicPartCfg(NUXX_NIC_PART_CFG& cfg);
  DvResult SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg);
  DvResult GetNicPartCfg(NIC_PART_CFG& cfg);
  DvResult SetNicPartCfg(NIC_PART_CFG* cfg);
  DvResult GetNivCfg(NIV_CFG& cfg);
  DvResult SetNivCfg(NIV_CFG cfg);
  DvResult GetNivPortProfile(NIV_PORT_PROFILE& profile);
  DvResult GetSRIOVforSF(std::uint32_t* sriov, std::uint32_t* vfCount);
  DvResult SetSRIOVforSF(std::uint32_t sriov, std::uint32_t vfCount);
  DvResult GetSRIOVSwitchInfo(SRIOV_SWITCH_INFO& info);
  DvResult GetSRIOVSwitchStats(SRIOV_SWITCH_STATS& stats);
  DvResult GetSRIOVVFInfo(VfInfoList& vfs);
  DvResult GetSRIOVVFStats(VfStatsList& vfs);
  DvResult GetResCfg(RES_CFG& cfg);
  DvResult SetResCfg(RES_CFG cfg);
  DvResult GetVLANTableCfg(VLAN_TABLE& table);
  DvResult SetVLANTableCfg(VLAN_TABLE* table);

  // ---- Diagnostics (dv_function_diag.cpp) ----

  DvResult InitDiag();
  DvResult UnInitDiag();
  DvResult SuspendDriver(std::uint32_t unused);
  DvResult ResumeDriver(std::uint32_t unused);
  DvResult TestControlRegisters();
  DvResult TestMIIRegisters();
  DvResult TestEEPROM();
  DvResult TestInternalMemory();
  DvResult TestInterrupt();
  DvResult TestLoopBackMAC();
  DvResult TestLoopBackPhysical();
  DvResult TestCPU();
  DvResult TestLEDs(std::uint32_t value);

  // ---- Advanced parameters (dv_function_params.cpp) ----

  DvResult GetPlorNicParams(PlorNicParamList& params);
  DvResult SetPlorNicParams(PlorNicParamList& requests, std::uint8_t noRestart, std::uint8_t ignoreUnknown);

 private:
  bool IsPelorin() const;
  // The firmware gate around one tool run (dv_function_firmware.cpp).
  template <class Words>
  DvResult RunFirmwareOperation(const char* operation, std::uint32_t* toolStatus, Words words);
  DvResult RunTool(const char* operation, const char* command, std::uint32_t* toolStatus);
  // The boot-protocol cleanups after a storage protocol was switched off (dv_function_boot.cpp).
  void CleanUpBootAfterNuxxPartition(const NUXX_NIC_PART_CFG& cfg);
  void CleanUpBootAfterPartition(const NIC_PART_CFG& cfg);
  void CleanUpBootAfterResources(const RES_CFG& cfg);
  // Destroys a device and nulls its pointer.
  template <class Device>
  static void DestroyDevice(Device*& device);

  std::uint32_t m_uHdl = kNoHandle;
  SharedRecord<VYK_ADAPTER_INFO> m_AdaptEx;  // its NIC device keeps the same
  SharedRecord<VYK_PLOR_ADAPTER_INFO_EX> m_PlorAdaptEx;
  DvNdisDevice* m_pNdisDevice = nullptr;
  DvISCSIDevice* m_pISCSIDevice = nullptr;
  DvFCoEDevice* m_pFCoEDevice = nullptr;
  // Only the dump looks at it (nothing locks it): made when first dumped.
  mutable OnDemand<CCriticalSection> m_CS;
  std::uint16_t m_uTestFlags = 0;
  std::uint16_t m_uTestCount = 0;
  std::uint8_t m_bInDiag = 0;
  // The port records of a storage function (most functions have none).
  std::uint32_t m_hFcoePort = kNoHandle;
  OnDemand<TAMSIN_FCOE_INFO> m_FcoePortInfo;
  std::uint32_t m_hIscsiPort = kNoHandle;
  OnDemand<ORLAN_PHY_PORT_INFO> m_IscsiPortInfo;
};

}  // namespace skelder::objects
