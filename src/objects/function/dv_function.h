#pragma once
// The PCI function facade: one function (one NIC partition) of a port, owning its NIC, iSCSI
// and FCoE devices. It is the entry point of firmware work on its adapter and of the adapter's
// configuration and diagnostic operations.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"
#include "objects/base/plor_nic_param.h"
#include "objects/base/shared_record.h"
#include "storage/orlan/orlan.h"
#include "storage/tamsin/tamsin.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// What GetFunctionInfo tells of a function. The text fields are replaced; the resource words
// keep what the caller had where the record names no resource.
struct DvFunctionInfo {
  std::uint32_t uFunction = 0;  // PCI function number
  std::string sId;
  std::string sDescription;  // the PCI device description
  std::string sTitle;
  std::string sDriverVersion;
  std::string sDriverDate;  // no date is known: left as the caller had it
  std::string sDriverName;
  bool bInterfaceUp = false;
  std::uint32_t bLinkUp = 0;
  std::uint32_t uLinkSpeedKbps = 0;  // 0xFFFFFFFF when no speed is known
  std::string sPermanentMac;         // twelve hexadecimal digits
  std::uint32_t uResource1 = 0;
  std::uint32_t uResource2 = 0;
  std::string sMemoryRange;  // "0x%8.8X  - 0x%8.8X", or "0x%8.8X" without end
  std::uint32_t bValid = 0;
  std::uint32_t uMfMode = 0;  // multi-function mode (nic types 5 and 6)
  std::uint32_t uPlorWord = 0;
  std::uint32_t uSupportedFlag = 0;
};

using VfInfoList = std::vector<VF_INFO>;
using VfStatsList = std::vector<VF_STATS>;

class DvFunction : public DvPlorObj {
 public:
  DvFunction();
  explicit DvFunction(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Identity, devices and information ----

  // A network function of the management library: its id, NIC handle and records (details may
  // be null).
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info,
                          const VYK_PLOR_ADAPTER_INFO_EX* details);
  // The same with the port's record and details, shared with the port.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const SharedRecord<VYK_ADAPTER_INFO>& info,
                          const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>* details);
  // An FCoE or iSCSI port of a query library: its id, the library's handle and port record.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, TAMSIN_FCOE_INFO info);
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info);

  // Always 0 with an implementation. (These four are virtual, so a stand-in function can answer them.)
  virtual DvResult GetFunctionInfo(DvFunctionInfo& info);
  // 6 (ObjectNotThere) when the function has no such device.
  virtual DvResult GetNdisDevice(DvObjPtr& device);
  virtual DvResult GetISCSIDevice(DvObjPtr& device);
  virtual DvResult GetFCoEDevice(DvObjPtr& device);
  // True when a device of the function has this id (NIC, FCoE, iSCSI, in that order).
  bool IsChildDevice(const char* id);

  std::uint32_t NicType();
  std::uint32_t GetChipRevId();
  std::uint32_t IsKwaa();
  std::uint32_t IsInDiag();
  std::uint16_t GetTestFlags();
  std::uint16_t GetTestCount();

  // ---- Firmware ----

  // Run the firmware tool on the adapter: 0; 16 (RebootRequired) the tool asks for a reboot;
  // 1 on a failure, whose reason *toolStatus holds (8 busy, 13 a VPD file unreadable, 14 no
  // interpreter, 16 the family or driver cannot use the tool, else the tool's status).
  DvResult FwUpg(std::uint8_t noReset, std::uint8_t force, const char* option, const char* imageFile,
                 const char* dumpFile, std::uint32_t* toolStatus);
  DvResult FwDump(const char* argument, std::uint32_t* toolStatus);
  DvResult FwRestore(const char* argument, std::uint32_t* toolStatus);

  // ---- Configuration ----

  // The partition records (virtual, so a stand-in function can answer them).
  virtual DvResult GetNUXXNicPartCfg(NUXX_NIC_PART_CFG& cfg);
  virtual DvResult SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg);
  virtual DvResult GetNicPartCfg(NIC_PART_CFG& cfg);
  virtual DvResult SetNicPartCfg(NIC_PART_CFG* cfg);
  DvResult GetNivCfg(NIV_CFG& cfg);
  DvResult SetNivCfg(NIV_CFG cfg);
  DvResult GetNivPortProfile(NIV_PORT_PROFILE& profile);
  virtual DvResult GetSRIOVforSF(std::uint32_t* sriov, std::uint32_t* vfCount);  // virtual, for stand-ins
  virtual DvResult SetSRIOVforSF(std::uint32_t sriov, std::uint32_t vfCount);
  DvResult GetSRIOVSwitchInfo(SRIOV_SWITCH_INFO& info);
  DvResult GetSRIOVSwitchStats(SRIOV_SWITCH_STATS& stats);
  DvResult GetSRIOVVFInfo(VfInfoList& vfs);
  DvResult GetSRIOVVFStats(VfStatsList& vfs);
  // A port's resource record (virtual, so a stand-in function can answer it).
  virtual DvResult GetResCfg(RES_CFG& cfg);
  virtual DvResult SetResCfg(RES_CFG cfg);
  DvResult GetVLANTableCfg(VLAN_TABLE& table);
  DvResult SetVLANTableCfg(VLAN_TABLE* table);

  // ---- Diagnostics ----
  // (Virtual, so a stand-in function can answer them; so is GetNicPartCfg.)

  virtual DvResult InitDiag();
  virtual DvResult UnInitDiag();
  virtual DvResult SuspendDriver(std::uint32_t unused);
  virtual DvResult ResumeDriver(std::uint32_t unused);
  virtual DvResult TestControlRegisters();
  DvResult TestMIIRegisters();
  virtual DvResult TestEEPROM();
  virtual DvResult TestInternalMemory();
  virtual DvResult TestInterrupt();
  virtual DvResult TestLoopBackMAC();
  virtual DvResult TestLoopBackPhysical();
  DvResult TestCPU();
  virtual DvResult TestLEDs(std::uint32_t value);

  // ---- Advanced parameters ----

  // 25 (NotSupported) for a nic type outside 4 to 6, else the descriptor builder's result.
  DvResult GetPlorNicParams(PlorNicParamList& params);
  // Writes the requests after CheckParams against fresh descriptors, then restarts the NIC
  // unless noRestart: 0; 1 a nic type outside 4 to 6; the builder's failure; 22 a request
  // refused or a write failed; 23 an iSCSI boot device is not restarted or the restart needs
  // a reboot; 24 the restart failed.
  DvResult SetPlorNicParams(PlorNicParamList& requests, std::uint8_t noRestart, std::uint8_t ignoreUnknown);
};

}  // namespace skelder::objects
