#include "objects/host/dv_host.h"

#include "objects/host/dv_host_imp.h"
#include "runtime/helpers.h"
#include "runtime/plor_timer.h"
#include "runtime/sync.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {
namespace {

CCriticalSection& HostLock() {
  static CCriticalSection lock;
  return lock;
}

DvHost* gHost = nullptr;

}  // namespace

DvHost::DvHost() : DvPlorObj(new DvHostImp(this)) {}

DvResult DvHost::refresh(std::uint32_t flags) {
  return Forward<DvHostImp>("DvHost::refresh", &DvHostImp::refresh, flags);
}

std::uint32_t DvHost::getOSVersion(std::string& out) {
  return Forward<DvHostImp>("DvHost::getOSVersion", &DvHostImp::getOSVersion, out);
}

std::uint32_t DvHost::getOSType(std::uint32_t* type) {
  return Forward<DvHostImp>("DvHost::getOSType", &DvHostImp::getOSType, type);
}

std::uint32_t DvHost::getPlatformType(std::uint32_t* type) {
  return Forward<DvHostImp>("DvHost::getPlatformType", &DvHostImp::getPlatformType, type);
}

std::uint32_t DvHost::getSystemGUID(std::string& out) {
  return Forward<DvHostImp>("DvHost::getSystemGUID", &DvHostImp::getSystemGUID, out);
}

const char* DvHost::GetMgmtDevId() { return Forward<DvHostImp>("DvHost::GetMgmtDevId", &DvHostImp::GetMgmtDevId); }

std::uint32_t DvHost::GetPhyAdaptersCount() {
  return Forward<DvHostImp>("DvHost::GetPhyAdaptersCount", &DvHostImp::GetPhyAdaptersCount);
}

std::uint32_t DvHost::GetPhyAdapter(std::uint16_t index, DvObjPtr& out) {
  using ByIndex = std::uint32_t (DvHostImp::*)(std::uint16_t, DvObjPtr&);
  return Forward<DvHostImp>("DvHost::GetPhyAdapter", static_cast<ByIndex>(&DvHostImp::GetPhyAdapter), index, out);
}

std::uint32_t DvHost::GetPhyAdapter(const char* id, DvObjPtr& out) {
  using ById = std::uint32_t (DvHostImp::*)(const char*, DvObjPtr&);
  return Forward<DvHostImp>("DvHost::GetPhyAdapter", static_cast<ById>(&DvHostImp::GetPhyAdapter), id, out);
}

std::uint32_t DvHost::GetPhyAdapterFromMACAddress(const char* mac, DvObjPtr& out) {
  return Forward<DvHostImp>("DvHost::GetPhyAdapterFromMACAddress", &DvHostImp::GetPhyAdapterFromMACAddress, mac, out);
}

std::uint32_t DvHost::GetISCSITargetsCount(bool enumerate) {
  return Forward<DvHostImp>("DvHost::GetISCSITargetsCount", &DvHostImp::GetISCSITargetsCount, enumerate);
}

std::uint32_t DvHost::GetISCSITarget(std::uint16_t index, DvObjPtr& out, bool enumerate) {
  using ByIndex = std::uint32_t (DvHostImp::*)(std::uint16_t, DvObjPtr&, bool);
  return Forward<DvHostImp>("DvHost::GetISCSITarget", static_cast<ByIndex>(&DvHostImp::GetISCSITarget), index, out,
                            enumerate);
}

std::uint32_t DvHost::GetISCSITarget(const char* id, DvObjPtr& out, bool enumerate) {
  using ById = std::uint32_t (DvHostImp::*)(const char*, DvObjPtr&, bool);
  return Forward<DvHostImp>("DvHost::GetISCSITarget", static_cast<ById>(&DvHostImp::GetISCSITarget), id, out,
                            enumerate);
}

std::uint32_t DvHost::EnumISCSITargets() {
  return Forward<DvHostImp>("DvHost::EnumISCSITargets", &DvHostImp::EnumISCSITargets);
}

std::uint32_t DvHost::ClearISCSITargetList() {
  return Forward<DvHostImp>("DvHost::ClearISCSITargetList", &DvHostImp::ClearISCSITargetList);
}

std::uint32_t DvHost::refreshISCSITargets() {
  return Forward<DvHostImp>("DvHost::refreshISCSITargets", &DvHostImp::refreshISCSITargets);
}

std::uint32_t DvHost::RemoveTarget(const char* id) {
  return Forward<DvHostImp>("DvHost::RemoveTarget", &DvHostImp::RemoveTarget, id);
}

std::uint32_t DvHost::RemoveISCSIStaticTarget(std::string name) {
  return Forward<DvHostImp>("DvHost::RemoveISCSIStaticTarget", &DvHostImp::RemoveISCSIStaticTarget, name);
}

std::uint32_t DvHost::ISNSServerAdd(const std::string& address) {
  return Forward<DvHostImp>("DvHost::ISNSServerAdd", &DvHostImp::ISNSServerAdd, address);
}

std::uint32_t DvHost::GetISNSServerCount() {
  return Forward<DvHostImp>("DvHost::GetISNSServerCount", &DvHostImp::GetISNSServerCount);
}

std::uint32_t DvHost::GetISNSServer(std::uint32_t index, std::string& out) {
  return Forward<DvHostImp>("DvHost::GetISNSServer", &DvHostImp::GetISNSServer, index, out);
}

std::uint32_t DvHost::ISNSServerRemove() {
  return Forward<DvHostImp>("DvHost::ISNSServerRemove", &DvHostImp::ISNSServerRemove);
}

std::uint32_t DvHost::ISNSServerRefresh() {
  return Forward<DvHostImp>("DvHost::ISNSServerRefresh", &DvHostImp::ISNSServerRefresh);
}

std::uint32_t DvHost::SetISCSICHAPSharedSecret() {
  return Forward<DvHostImp>("DvHost::SetISCSICHAPSharedSecret", &DvHostImp::SetISCSICHAPSharedSecret);
}

std::uint32_t DvHost::GetISCSIInitiatorName(std::string& out) {
  return Forward<DvHostImp>("DvHost::GetISCSIInitiatorName", &DvHostImp::GetISCSIInitiatorName, out);
}

std::uint32_t DvHost::SetISCSIInitiatorName(const std::string& name) {
  return Forward<DvHostImp>("DvHost::SetISCSIInitiatorName", &DvHostImp::SetISCSIInitiatorName, name);
}

std::uint32_t DvHost::AddISCSIStaticTarget(const char* name, const DvStaticPortal* portals, std::uint32_t count,
                                           DvISCSITarget** out, const char* interfaceName) {
  return Forward<DvHostImp>("DvHost::AddISCSIStaticTarget", &DvHostImp::AddISCSIStaticTarget, name, portals, count, out,
                            interfaceName);
}

DvObjPtr GetDvHost() {
  DvObjPtr holder;
  if (!HostLock().Lock(INFINITE)) return holder;
  if (gHost == nullptr) {
    // The library's start and the first refresh read the host once between them.
    VykmapiHostScan scan;
    DebugRecordBatch records;
    gHost = new DvHost();
    gHost->refresh(kDvRefreshAll);
  }
  DvHost* host = gHost;
  HostLock().Unlock();
  holder = host;
  return holder;
}

void DestroyDvHost() {
  MethodTrace trace("DestroyDvHost()");
  HostLock().Lock(INFINITE);
  {
    // Every object taken down writes a record.
    DebugRecordBatch records;
    delete gHost;
  }
  gHost = nullptr;
  HostLock().Unlock();
}

}  // namespace skelder::objects
