#pragma once
// The host object: the root of the device tree. Creating it starts the management library and
// both storage query libraries and reads the host's facts; its refresh groups the network
// functions and the storage ports into physical adapters and builds the tree below them;
// deleting it deletes the tree and stops the libraries again.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/utility/dv_utility.h"

namespace skelder::objects {

class DvHost;
struct DvStaticPortal;
class DvPhysicalAdapter;
class DvISCSITarget;

class DvHostImp : public DvPlorObjImp {
 public:
  explicit DvHostImp(DvHost* host);
  ~DvHostImp() override;

  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  // ---- Host facts ----
  std::uint32_t getOSVersion(std::string& out);
  std::uint32_t getOSType(std::uint32_t* type);
  std::uint32_t getPlatformType(std::uint32_t* type);
  std::uint32_t getSystemGUID(std::string& out);
  const char* GetMgmtDevId();

  // ---- Adapters ----
  std::uint32_t GetPhyAdaptersCount();
  std::uint32_t GetPhyAdapter(std::uint16_t index, DvObjPtr& out);
  std::uint32_t GetPhyAdapter(const char* id, DvObjPtr& out);
  std::uint32_t GetPhyAdapterFromMACAddress(const char* mac, DvObjPtr& out);

  // ---- iSCSI targets and initiator ----
  std::uint32_t EnumISCSITargets();
  std::uint32_t ClearISCSITargetList();
  std::uint32_t GetISCSITargetsCount(bool enumerate);
  std::uint32_t GetISCSITarget(std::uint16_t index, DvObjPtr& out, bool enumerate);
  std::uint32_t GetISCSITarget(const char* id, DvObjPtr& out, bool enumerate);
  std::uint32_t refreshISCSITargets();
  std::uint32_t RemoveTarget(const char* id);
  std::uint32_t AddISCSIStaticTarget(const char* name, const DvStaticPortal* portals, std::uint32_t count,
                                     DvISCSITarget** out, const char* interfaceName);
  std::uint32_t RemoveISCSIStaticTarget(const std::string& name);
  std::uint32_t ISNSServerAdd(const std::string& address);
  std::uint32_t GetISNSServerCount();
  std::uint32_t GetISNSServer(std::uint32_t index, std::string& out);
  std::uint32_t ISNSServerRemove();
  std::uint32_t ISNSServerRefresh();
  std::uint32_t SetISCSICHAPSharedSecret();
  std::uint32_t GetISCSIInitiatorName(std::string& out);
  std::uint32_t SetISCSIInitiatorName(const std::string& name);

  bool CanRefreshData() const { return m_bCanRefreshData; }
  bool TargetsEnumerated() const { return m_bTargetsEnumerated; }
  // The version gate's answer, as a library of another version would give it (tests).
  void SetCanRefreshDataForTesting(bool can) { m_bCanRefreshData = can; }
  const DvOSInfo& OsInfo() const { return m_OsInfo; }

 private:
  void DeleteAdapters();
  bool BuildAdapters();
  bool OffloadInterface(std::string& name, const char* where);
  bool RunIscsiCommand(const std::string& command, std::string& output, const char* where);

  std::vector<DvPhysicalAdapter*> mPhyAdapters;
  std::vector<DvISCSITarget*> m_TargetList;
  std::vector<std::string> m_ISNSServers;
  bool m_bCanRefreshData = false;
  bool m_bTargetsEnumerated = false;
  DvOSInfo m_OsInfo;
};

}  // namespace skelder::objects
