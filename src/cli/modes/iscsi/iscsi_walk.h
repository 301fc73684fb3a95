#pragma once
// The iSCSI walk: the storage walk of the device tree down to each function's iSCSI device and
// its port record, and below a device its portal records and its sessions, all from what the
// device cached at the host refresh. Beside it the identifier and address texts, the rules that
// tie a session to a portal and a target to a session, and the reading of typed identifiers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/modes/kit/device_walk.h"
#include "objects/iscsi/dv_iscsi_device.h"

namespace skelder::cli::iscsi {

// Where the walk stands.
struct IscsiPlace {
  kit::WalkStep* at = nullptr;
  objects::DvISCSIDevice* device = nullptr;
  ORLAN_PHY_PORT_INFO port{};
  std::uint32_t portalIndex = 0;
  ORLAN_ISCSI_PORTAL portal{};
};
using IscsiVisitor = std::function<kit::WalkNext(IscsiPlace&)>;

// Every iSCSI function of the adapters of the storage kinds, in walk order; true when stopped.
bool WalkIscsi(kit::HostView& host, const char* owner, const IscsiVisitor& visit);
// Every portal record of every iSCSI function (the all-zero ones too); true when stopped.
bool WalkPortals(kit::HostView& host, const char* owner, const IscsiVisitor& visit);

// The sessions of a device that can be read, each with its place in the device's list.
using SessionVisitor = std::function<kit::WalkNext(std::uint32_t index, const ORLAN_SESS_INFO& session)>;
bool WalkSessions(objects::DvISCSIDevice& device, const char* owner, const SessionVisitor& visit);

// "%hhu.%hhu.%hhu.%hhu" and sixteen "%02hhX" joined by ":".
std::string Ipv4Address(std::span<const std::uint8_t, 4> bytes);
std::string Ipv6Address(std::span<const std::uint8_t, 16> bytes);
// The portal's address in the family its record names.
std::string PortalAddress(const ORLAN_ISCSI_PORTAL& portal);

// "iSCSI_" and the port's MAC address.
std::string IscsiFunctionId(const ORLAN_PHY_PORT_INFO& port);
// "Portal_" and the portal's address.
std::string PortalId(const ORLAN_ISCSI_PORTAL& portal);
// A portal without an address (0.0.0.0, or sixteen zero bytes) is never listed.
bool IsZeroPortal(const ORLAN_ISCSI_PORTAL& portal);
// The portal identifier, "_Target_SID_" and the session's unique id.
std::string IscsiTargetId(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session);
// The target identifier, "_LUN_" and the 64-bit LUN number.
std::string IscsiLunId(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session, const ORLAN_LUN_INFO& lun);

// A session is the portal's when its initiator address is the portal's address (IPv4 when either
// side says IPv4).
bool SessionOfPortal(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session);
// A target record is the session's when the names are equal and the target address agrees in the
// family of the session's initiator.
bool TargetOfSession(const ORLAN_SESS_INFO& session, const ORLAN_TGT_INFO& target);
// The same target name.
bool SameTargetName(const ORLAN_SESS_INFO& session, const ORLAN_TGT_INFO& target);

// The first word of a typed identifier equals `keyword` ignoring case.
bool HasKeyword(const std::string& word, const char* keyword);

// A typed target identifier ("Portal_<address>_Target_SID_<n>") or LUN identifier (the same and
// "_LUN_<n>"): the words checked ignoring case, the address form chosen by a ":" anywhere, the
// numbers read as unsigned 64-bit decimals (digits only; one past 64 bits is no number). Empty
// when the identifier is invalid.
struct IscsiReference {
  std::uint64_t sid = 0;
  std::uint64_t lun = 0;
};
std::optional<IscsiReference> ReadTargetId(const std::string& word);
std::optional<IscsiReference> ReadLunId(const std::string& word);

}  // namespace skelder::cli::iscsi
