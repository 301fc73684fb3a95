/*
 * Declares the facades that callers hold and the plain structs they exchange with them; the work
 * is done in implementation objects reached through DvPlorObj. A DvISCSISessionArgs goes in to
 * build a session, and the info and statistics structs come back as copies. A target knows its
 * sessions only as pairs of numbers, while a session holds its connection as an object. The
 * target's Count methods return the number itself, not a status.
 */
#pragma once
// The iSCSI target-side facades: targets of the host's software initiator, their portals and
// LUNs, sessions and their connections (dv_iscsi_target_imp.h holds what they do).

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"
#include "objects/utility/dv_utility.h"

namespace skelder::objects {

// Addresses: IPv4 as a u32 in network byte order (0 for an IPv6 address), IPv6 as 16 bytes.
struct DvPortalInfo {
  std::uint32_t ipv4 = 0;
  std::uint8_t ipv6[16] = {};
  std::uint32_t port = 0;
};

struct DvISCSITargetInfo {
  std::uint32_t discoveryKind = 0;  // 2 send targets, 0 static, 4 other
  std::string targetName;
  std::string alias;
  // 1 when at least one persistent login is held at the time of the call, else 0.
  std::uint32_t hasPersistentLogins = 0;
  // Becomes 1 with the first SetTargetAlias, even for an empty alias, so it tells an empty alias
  // from one that was never given.
  std::uint32_t aliasSet = 0;
};

// A login the target remembers; RemovePersistentLogins turns its address and port into the portal
// argument of an iscsiadm command.
struct DvPersistentLogin {
  std::uint32_t ipv4 = 0;
  std::uint8_t ipv6[16] = {};
  std::uint32_t port = 0;
  std::string interfaceName;
};

struct DvISCSISessionInfo {
  // Together with secondValue this is the key of the session in its target's list; alone it
  // selects the sysfs folder and the iscsiadm session.
  std::uint64_t sessionNumber = 0;
  std::uint64_t secondValue = 0;
  std::uint32_t hasConnection = 0;
  std::uint32_t initiatorIpv4 = 0;
  std::uint8_t initiatorIpv6[16] = {};
  std::uint32_t initiatorPort = 0;
  std::uint32_t targetIpv4 = 0;
  std::uint8_t targetIpv6[16] = {};
  std::uint32_t targetPort = 0;
  std::uint32_t unset = 0;
  std::uint32_t valueA = 0;
  std::uint32_t valueB = 0;
  std::string targetName;
  // From here to recoveryTimeout a 0 can also mean that the value was not read, because reading
  // stops at the first attribute that fails.
  std::uint8_t initialR2T = 0;
  std::uint8_t immediateData = 0;
  std::uint32_t maxOutstandingR2T = 0;
  std::uint32_t firstBurstLength = 0;
  std::uint32_t maxBurstLength = 0;
  std::uint8_t dataSeqInOrder = 0;
  std::uint8_t dataPduInOrder = 0;
  std::uint8_t recoveryTimeout = 0;
  std::uint32_t allOnesLow = 0;
  std::uint32_t allOnesHigh = 0;
};

// Counters in the order "txdata_octets", "rxdata_octets", "scsicmd_pdus", "scsirsp_pdus",
// "digest_err", "timeout_err".
struct DvISCSISessionStats {
  std::string target;  // "<target address>,<target name>"
  std::uint64_t sessionNumber = 0;
  std::uint64_t counters[6] = {};
  std::uint64_t allRead = 0;  // all ones when every counter was read
  // Set to 1 once the counters were tried, even if some failed; it stays 0 when the session has no
  // device as parent.
  std::uint32_t valid = 0;
};

struct DvISCSIConnectionInfo {
  std::uint64_t connectionId = 0;
  // Worked out from how many of the four CHAP attributes are set: none, one to three, or all.
  std::uint32_t authentication = 0;  // 0 none, 1 one way, 2 mutual
  // For both digests 1 is on; 0 is off or not read.
  std::uint8_t dataDigest = 0;
  std::uint8_t headerDigest = 0;
  std::uint8_t zero = 0;
  std::uint64_t unset = 0;
};

using DvSessionPair = std::pair<std::uint64_t, std::uint64_t>;

struct DvISCSILunInfo {
  std::uint32_t lunNumber = 0;
  std::uint32_t deviceType = 10;
  std::uint64_t capacity = ~0ull;
  std::string vendor;
  std::string product;
  std::string revision;
  std::string blockDevice;
  std::uint32_t valid = 0;
  std::list<std::pair<std::string, std::string>> texts;
  // Each pair is a session number and its second value. The target passes one pair, the session
  // through which it found the LUN.
  std::list<DvSessionPair> sessions;
};

class DvISCSITarget : public DvPlorObj {
 public:
  DvISCSITarget(const char* targetName, std::uint32_t discoveryKind);
  // Leaves the implementation pointer null, so there is nothing to pass a call on to.
  explicit DvISCSITarget(WithoutImplementation) : DvPlorObj(nullptr) {}

  std::uint32_t GetISCSITargetInfo(DvISCSITargetInfo& info);
  std::uint32_t GetPortal(std::uint16_t index, DvObjPtr& out);
  std::uint32_t GetPortal(const char* id, DvObjPtr& out);
  std::uint32_t GetLun(std::uint16_t index, DvObjPtr& out);
  std::uint32_t GetLun(const char* id, DvObjPtr& out);
  // More than a getter: it rescans and rebuilds the LUN list, deleting the LUN objects from
  // before. Ask for the count first, then fetch by index.
  std::uint32_t GetISCSILunCount();
  std::uint32_t GetPersistentLoginCount();
  std::uint32_t GetISCSISessionsCount();
  std::uint32_t GetPortalsCount();
  std::uint32_t GetDiscoveryPortalsCount();
  std::uint32_t AddPortal(const char* address, std::uint16_t port);
  std::uint32_t SetTargetAlias(const char* alias);
  std::uint32_t AddPersistency(const char* interfaceName, const char* address, std::uint16_t port);
  // Gives kDvOk even if some logins could not be changed; GetPersistentLoginCount tells how many
  // are left.
  std::uint32_t RemovePersistentLogins();
  std::uint32_t GetPersistentLogin(std::uint16_t index, DvPersistentLogin& out);
  // A value of active other than 0 lets the target find its LUNs through this session. Repeating a
  // pair changes only that flag.
  std::uint32_t AddSession(std::uint64_t session, std::uint64_t second, std::uint8_t active);
  std::uint32_t RemoveSession(std::uint64_t session, std::uint64_t second);
  std::uint32_t AddDiscoveryPortal(const char* portal);
  // The counts are written only when the portal was found, and either pointer may be null.
  std::uint32_t RemoveDiscoveryPortal(const char* portal, std::uint32_t* discoveryCount, std::uint32_t* sessionCount);
};

class DvISCSILun : public DvPlorObj {
 public:
  DvISCSILun(const char* targetName, const std::list<DvSessionPair>& sessions, DvHctl address);
  explicit DvISCSILun(WithoutImplementation) : DvPlorObj(nullptr) {}

  std::uint32_t GetISCSILunInfo(DvISCSILunInfo& info);
};

class DvPortal : public DvPlorObj {
 public:
  // The overloads differ in integer or pointer as first argument, so a literal 0 is ambiguous;
  // pass a typed value.
  explicit DvPortal(std::uint32_t ipv4);
  explicit DvPortal(const std::uint8_t* ipv6);
  DvPortal(const std::uint8_t* ipv6, std::uint32_t port);
  DvPortal(std::uint32_t ipv4, std::uint32_t port);
  DvPortal(const std::uint8_t* ipv6, std::uint32_t port, std::uint32_t initiatorPort, const char* interfaceName);
  DvPortal(std::uint32_t ipv4, std::uint32_t port, std::uint32_t initiatorPort, const char* interfaceName);
  explicit DvPortal(WithoutImplementation) : DvPlorObj(nullptr) {}

  std::uint32_t AddTarget(const char* name);
  std::uint32_t IsMatch(std::uint32_t ipv4, std::uint16_t port);
  std::uint32_t IsMatch(const std::uint8_t* ipv6, std::uint16_t port);
  std::uint32_t GetTargetsCount();
  std::uint32_t GetTarget(std::uint16_t index, std::string& out);
  std::uint32_t GetPortalInfo(DvPortalInfo& info);
  std::uint32_t RefreshSendTargets();
  std::uint32_t GetInitiatorPort();
};

// The arguments of a session: what the initiator's session record gives.
struct DvISCSISessionArgs {
  // Any value but 0 makes the session create a connection with connectionId.
  std::uint8_t hasConnection = 0;
  std::string targetName;
  // Chooses the address pair that is used; with the default 1 the IPv6 arrays are ignored.
  std::uint8_t isIpv4 = 1;
  std::uint8_t initiatorIpv6[16] = {};
  std::uint32_t initiatorIpv4 = 0;
  std::uint8_t targetIpv6[16] = {};
  std::uint32_t targetIpv4 = 0;
  std::uint64_t sessionNumber = 0;
  std::uint64_t secondValue = 0;
  std::uint32_t valueA = 0;
  std::uint32_t valueB = 0;
  std::uint64_t connectionId = 0;
  std::uint32_t initiatorPort = 0;
  std::uint32_t targetPort = 0;
  std::string text;
};

class DvISCSISession : public DvPlorObj {
 public:
  explicit DvISCSISession(const DvISCSISessionArgs& args);
  explicit DvISCSISession(WithoutImplementation) : DvPlorObj(nullptr) {}

  std::uint32_t GetISCSISessionInfo(DvISCSISessionInfo& info);
  std::uint32_t GetISCSISessionStats(DvISCSISessionStats& stats);
  std::uint32_t GetConnectionCount();
  std::uint32_t GetConnection(std::uint16_t index, DvObjPtr& out);
  // Changes the target's list only; it runs no iscsiadm logout itself.
  std::uint32_t DetachFromTarget();
};

class DvISCSIConnection : public DvPlorObj {
 public:
  explicit DvISCSIConnection(std::uint64_t connectionId);
  explicit DvISCSIConnection(WithoutImplementation) : DvPlorObj(nullptr) {}

  void SetConnectionParams(std::uint32_t authentication, std::uint8_t headerDigest, std::uint8_t dataDigest);
  std::uint32_t GetISCSIConnectionInfo(DvISCSIConnectionInfo& info);
};

}  // namespace skelder::objects
