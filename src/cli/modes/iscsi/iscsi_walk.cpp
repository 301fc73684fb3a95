#include "cli/modes/iscsi/iscsi_walk.h"

#include <cstring>

#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/word_scan.h"
#include "cli/modes/storage/lun_fields.h"
#include "cli/modes/storage/storage_commands.h"
#include "objects/base/adapter_fields.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli::iscsi {
namespace {

using kit::WalkNext;

bool Is(const char* typed, const char* keyword) { return objects::CompareNoCase(typed, keyword) == 0; }

// A keyword ends before an underscore (or an apostrophe, as the identifiers have always been read).
constexpr std::string_view kKeywordStops = "'_";

// The words read as the identifier's form reads them, the numbers with their range checked.
std::optional<IscsiReference> ReadReference(const std::string& word, bool withLun) {
  std::string portal, target, sid;
  std::uint8_t b[16];
  std::uint64_t octet = 0;
  kit::WordScan scan(word);
  scan.Text(portal, 15, kKeywordStops).Char('_');
  if (word.find(':') != std::string::npos) {
    scan.HexBytes(b, 16, ':');
  } else {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) scan.Char('.');
      scan.Decimal(255, octet);
    }
  }
  scan.Char('_').Text(target, 15, kKeywordStops).Char('_').Text(sid, 15, kKeywordStops).Char('_');
  if (!scan.ok() || !Is(portal.c_str(), "Portal") || !Is(target.c_str(), "Target") || !Is(sid.c_str(), "SID")) {
    return std::nullopt;
  }
  IscsiReference ref;
  std::uint64_t session = 0;
  if (!scan.Decimal(~std::uint64_t{0}, session).ok()) return std::nullopt;
  ref.sid = session;
  if (!withLun) return ref;
  std::string lun;
  std::uint64_t number = 0;
  scan.Char('_').Text(lun, 15, kKeywordStops).Char('_');
  if (!scan.ok() || !Is(lun.c_str(), "LUN")) return std::nullopt;
  if (!scan.Decimal(~std::uint64_t{0}, number).ok()) return std::nullopt;
  ref.lun = number;
  return ref;
}

}  // namespace

bool WalkIscsi(kit::HostView& host, const char* owner, const IscsiVisitor& visit) {
  const kit::WalkQuery query = {kit::kStorageWalkKinds, false, owner};
  kit::WalkStep step;
  return kit::WalkFunctions(host, query, step, [&](kit::WalkStep& at) {
    objects::DvObjPtr holder;
    IscsiPlace place;
    place.at = &at;
    place.device = kit::FunctionDevice<objects::DvISCSIDevice>(*at.function, &objects::DvFunction::GetISCSIDevice,
                                                              holder);
    if (place.device == nullptr) {
      storage::TracePassed(owner, "Get iSCSI device failed for instance=%u", at.functionIndex);
      return WalkNext::kNext;
    }
    place.port.Version = 2;
    const objects::DvResult r = place.device->GetiSCSIInfo(place.port);
    if (r != objects::kDvOk) {
      storage::TracePassed(owner, "Get iSCSI device info failed for instance=%u, err=%u", at.functionIndex, r);
      return WalkNext::kNext;
    }
    return visit(place);
  });
}

bool WalkPortals(kit::HostView& host, const char* owner, const IscsiVisitor& visit) {
  return WalkIscsi(host, owner, [&](IscsiPlace& place) {
    const std::uint32_t count = place.device->GetiSCSIPortalCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      place.portalIndex = i;
      place.portal = ORLAN_ISCSI_PORTAL{};
      place.portal.Version = 1;
      const objects::DvResult r = place.device->GetiSCSIPortal(i, place.portal);
      if (r != objects::kDvOk) {
        storage::TracePassed(owner, "Get iSCSI portal failed for instance=%u, err=%u", i, r);
        continue;
      }
      if (visit(place) == WalkNext::kStop) return WalkNext::kStop;
    }
    return WalkNext::kNext;
  });
}

bool WalkSessions(objects::DvISCSIDevice& device, const char* owner, const SessionVisitor& visit) {
  const std::uint32_t count = device.GetiSCSISessionCount();
  for (std::uint32_t j = 0; j < count; ++j) {
    ORLAN_SESS_INFO session{};
    session.Version = 1;
    const objects::DvResult r = device.GetiSCSISessionInfo(j, session);
    if (r != objects::kDvOk) {
      storage::TracePassed(owner, "Get iSCSI session info failed for instance=%u, err=%u", j, r);
      continue;
    }
    if (visit(j, session) == WalkNext::kStop) return true;
  }
  return false;
}

std::string Ipv4Address(std::span<const std::uint8_t, 4> bytes) { return kit::Ipv4Text(bytes); }

std::string Ipv6Address(std::span<const std::uint8_t, 16> bytes) { return kit::HexBytes(bytes, ":"); }

std::string PortalAddress(const ORLAN_ISCSI_PORTAL& portal) {
  return portal.IsIPv4 != 0 ? Ipv4Address(portal.IPv4Addr) : Ipv6Address(portal.IPv6Addr);
}

std::string IscsiFunctionId(const ORLAN_PHY_PORT_INFO& port) { return "iSCSI_" + kit::HexBytes(port.MAC, ":"); }

std::string PortalId(const ORLAN_ISCSI_PORTAL& portal) { return "Portal_" + PortalAddress(portal); }

bool IsZeroPortal(const ORLAN_ISCSI_PORTAL& portal) {
  const std::string id = PortalId(portal);
  return kit::SameIdentifier(id, "Portal_0.0.0.0") ||
         kit::SameIdentifier(id, "Portal_00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00");
}

std::string IscsiTargetId(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session) {
  return PortalId(portal) + "_Target_SID_" + std::to_string(std::uint64_t{session.SessionUnique});
}

std::string IscsiLunId(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session, const ORLAN_LUN_INFO& lun) {
  return IscsiTargetId(portal, session) + "_LUN_" +
         std::to_string(storage::LunNumber(lun.ScsiLunNumExt, lun.ScsiLunNum));
}

bool SessionOfPortal(const ORLAN_ISCSI_PORTAL& portal, const ORLAN_SESS_INFO& session) {
  if (portal.IsIPv4 != 0 || session.InitIsIPv4 != 0) {
    return std::memcmp(portal.IPv4Addr, session.InitIPv4Addr, sizeof portal.IPv4Addr) == 0;
  }
  return std::memcmp(portal.IPv6Addr, session.InitIPv6Addr, sizeof portal.IPv6Addr) == 0;
}

bool SameTargetName(const ORLAN_SESS_INFO& session, const ORLAN_TGT_INFO& target) {
  return objects::FieldText(session.TargetName) == objects::FieldText(target.TargetName);
}

bool TargetOfSession(const ORLAN_SESS_INFO& session, const ORLAN_TGT_INFO& target) {
  if (!SameTargetName(session, target)) return false;
  if (session.InitIsIPv4 == 0) return std::memcmp(target.IPv6Addr, session.TgtIPv6Addr, sizeof target.IPv6Addr) == 0;
  return std::memcmp(target.IPv4Addr, session.TgtIPv4Addr, sizeof target.IPv4Addr) == 0;
}

bool HasKeyword(const std::string& word, const char* keyword) {
  return kit::SameIdentifier(kit::KeywordPart(word), keyword);
}

std::optional<IscsiReference> ReadTargetId(const std::string& word) { return ReadReference(word, false); }

std::optional<IscsiReference> ReadLunId(const std::string& word) { return ReadReference(word, true); }

}  // namespace skelder::cli::iscsi
