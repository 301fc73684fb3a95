#include "objects/host/dv_host_imp.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "fwtool/front_end.h"
#include "objects/base/child_dump.h"
#include "objects/base/child_lookup.h"
#include "objects/host/dv_host.h"
#include "objects/iscsi/dv_iscsi_target.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/host/host_entries.h"
#include "objects/host/smbios_uuid.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint64_t kBiosAreaAddress = 0xE0000;
constexpr std::uint32_t kBiosAreaLength = 0x20000;
constexpr std::size_t kSmbiosScanOffset = 0x10000;  // 0xF0000 to 0xFFFFF
constexpr std::size_t kSmbiosScanLength = 0x10000;
constexpr std::uint32_t kHostNameSize = 256;

// The management library's version is above 6.50.7.
bool VersionCanRefresh(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
  if (major != 6) return major > 6;
  if (minor != 50) return minor > 50;
  return build > 7;
}

}  // namespace

DvHostImp::DvHostImp(DvHost* host) : DvPlorObjImp(host, kDvHostObject) {
  MethodTrace trace("DvHostImp::DvHostImp");
  const std::uint32_t rc = Host().InitializeEx(0);
  if (rc != 0) Trace("VykmapiInitialize() failed %lu\r\n", static_cast<unsigned long>(rc));
  Host().TamsinLoad();
  Host().OrlanLoad();
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  Host().GetVersion(&major, &minor, &build);
  m_bCanRefreshData = VersionCanRefresh(major, minor, build);
  DvUtility::SetIscsiPaths(DvUtility::GetOSType(), m_OsInfo);
  char name[kHostNameSize] = {};
  fwtool::GetHostName(name, sizeof name);
  SetId(name);
  SetAllRefreshFlags();
  Trace("VykmapiInitialize() COMPLETED \r\n");
}

DvHostImp::~DvHostImp() {
  MethodTrace trace("DvHostImp::~DvHostImp");
  DeleteAdapters();
  ClearISCSITargetList();
  Host().TamsinFree();
  Host().OrlanFree();
  const std::uint32_t rc = Host().Uninitialize();
  if (rc != 0) Trace("VykmapiUninitialize() failed %lu\r\n", static_cast<unsigned long>(rc));
  if (fwtool::g_bTclInitialized != 0) Host().FinalizeTcl();
}

void DvHostImp::DeleteAdapters() {
  for (DvPhysicalAdapter* adapter : mPhyAdapters) delete adapter;
  mPhyAdapters.clear();
}

std::uint32_t DvHostImp::getOSVersion(std::string& out) {
  out = m_OsInfo.osVersion;
  return kDvOk;
}

std::uint32_t DvHostImp::getOSType(std::uint32_t* type) {
  *type = 1;
  return kDvOk;
}

std::uint32_t DvHostImp::getPlatformType(std::uint32_t* type) {
  *type = m_OsInfo.architecture;
  return kDvOk;
}

std::uint32_t DvHostImp::getSystemGUID(std::string& out) {
  std::vector<std::uint8_t> area(kBiosAreaLength, 0);
  const std::uint32_t rc = Host().GetBIOS(kBiosAreaAddress, area.data(), kBiosAreaLength);
  if (rc != 0) {
    TraceLevel(kTraceDebug,
               "DvHostImp::getSystemGUID() VykmapiGetBIOS() failed at addr(%016llX) len(%lu) ret(%lu)\r\n",
               static_cast<unsigned long long>(kBiosAreaAddress), static_cast<unsigned long>(kBiosAreaLength),
               static_cast<unsigned long>(rc));
    return kDvFailed;
  }
  std::uint8_t uuid[16] = {};
  if (ParseSMBIOSForUUID(uuid, area.data() + kSmbiosScanOffset, kSmbiosScanLength, Host().GetBIOS) == 0) {
    TraceLevel(kTraceDebug, "DvHostImp::getSystemGUID() Cannot get system UUID!\n");
    return kDvFailed;
  }
  char text[33] = {};
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02X", uuid[i]);
  out = text;
  TraceLevel(kTraceDebug, "DvHostImp::getSystemGUID() sGUID %s\n", text);
  return kDvOk;
}

const char* DvHostImp::GetMgmtDevId() { return ""; }

std::uint32_t DvHostImp::GetPhyAdaptersCount() { return static_cast<std::uint32_t>(mPhyAdapters.size()); }

std::uint32_t DvHostImp::GetPhyAdapter(std::uint16_t index, DvObjPtr& out) { return ChildAt(mPhyAdapters, index, out); }

std::uint32_t DvHostImp::GetPhyAdapter(const char* id, DvObjPtr& out) {
  return FindChild(mPhyAdapters, id, out, [id](DvPhysicalAdapter* adapter) {
    DvObjPtr child;
    return adapter->GetPhyPort(id, child) == kDvOk;
  });
}

std::uint32_t DvHostImp::GetPhyAdapterFromMACAddress(const char* mac, DvObjPtr& out) {
  TraceLevel(kTraceDebug, "DvHostImp::GetPhyAdapterFromMACAddress entering");
  for (DvPhysicalAdapter* adapter : mPhyAdapters) {
    // An Ulm adapter is known by its backup MAC address only.
    const bool byBackup = adapter->IsUlmAdapter() != 0;
    DvObjPtr child;
    const bool match = byBackup ? std::strcmp(adapter->GetBackupMACAddress(), mac) == 0
                                : std::strcmp(adapter->GetId(), mac) == 0 || adapter->GetPhyPort(mac, child) == kDvOk;
    if (!match) continue;
    out = adapter;
    if (byBackup) TraceLevel(kTraceDebug, "DvHostImp::GetPhyAdapterFromMACAddress exiting");
    return kDvOk;
  }
  TraceLevel(kTraceDebug, "DvHostImp::GetPhyAdapterFromMACAddress exiting with error");
  return kDvFailed;
}

void DvHostImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvHostImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "mPhyAdapters", mPhyAdapters);
  DumpChildren(name, "m_TargetList", m_TargetList);
}

}  // namespace skelder::objects
