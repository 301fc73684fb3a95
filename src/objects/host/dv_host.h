#pragma once
// The host facade: the one root of the device object tree, created on first use by GetDvHost
// and deleted by DestroyDvHost (dv_host_imp.h holds what it does).

#include <cstdint>
#include <string>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"

namespace skelder::objects {

class DvISCSITarget;

// A portal of a static target: IPv4 in network byte order (0: the portal is IPv6), IPv6, port.
struct DvStaticPortal {
  std::uint32_t ipv4 = 0;
  std::uint8_t ipv6[16] = {};
  std::uint16_t port = 0;
};
static_assert(sizeof(DvStaticPortal) == 24);

class DvHost : public DvPlorObj {
 public:
  DvHost();
  explicit DvHost(WithoutImplementation) : DvPlorObj(nullptr) {}

  DvResult refresh(std::uint32_t flags) override;

  // ---- Host facts ----
  std::uint32_t getOSVersion(std::string& out);
  std::uint32_t getOSType(std::uint32_t* type);
  std::uint32_t getPlatformType(std::uint32_t* type);
  // The system UUID of the SMBIOS tables as 32 hex digits; 1 when there is none.
  std::uint32_t getSystemGUID(std::string& out);
  const char* GetMgmtDevId();

  // ---- Adapters ----
  std::uint32_t GetPhyAdaptersCount();
  std::uint32_t GetPhyAdapter(std::uint16_t index, DvObjPtr& out);
  // The adapter of that id, or the adapter holding a port, function or device of that id.
  std::uint32_t GetPhyAdapter(const char* id, DvObjPtr& out);
  std::uint32_t GetPhyAdapterFromMACAddress(const char* mac, DvObjPtr& out);

  // ---- iSCSI targets and initiator ----
  std::uint32_t GetISCSITargetsCount(bool enumerate);
  std::uint32_t GetISCSITarget(std::uint16_t index, DvObjPtr& out, bool enumerate);
  std::uint32_t GetISCSITarget(const char* id, DvObjPtr& out, bool enumerate);
  std::uint32_t EnumISCSITargets();
  std::uint32_t ClearISCSITargetList();
  // Enumerates again; the number of targets.
  std::uint32_t refreshISCSITargets();
  std::uint32_t RemoveTarget(const char* id);
  std::uint32_t AddISCSIStaticTarget(const char* name, const DvStaticPortal* portals, std::uint32_t count,
                                     DvISCSITarget** out, const char* interfaceName);
  std::uint32_t RemoveISCSIStaticTarget(std::string name);
  std::uint32_t ISNSServerAdd(const std::string& address);
  std::uint32_t GetISNSServerCount();
  std::uint32_t GetISNSServer(std::uint32_t index, std::string& out);
  std::uint32_t ISNSServerRemove();
  std::uint32_t ISNSServerRefresh();
  std::uint32_t SetISCSICHAPSharedSecret();
  std::uint32_t GetISCSIInitiatorName(std::string& out);
  std::uint32_t SetISCSIInitiatorName(const std::string& name);
};

// A holder of the host, created (and refreshed once) on first use; the holder carries one
// reference. Holders do not keep the host alive: drop them before DestroyDvHost.
DvObjPtr GetDvHost();
// Deletes the host (and with it the whole object tree) when there is one.
void DestroyDvHost();

}  // namespace skelder::objects
