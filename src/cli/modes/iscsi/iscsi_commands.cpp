/*
 * Gathers the identifiers that the iSCSI lists show, and finds the object a typed identifier
 * stands for. Both sides use the same walks over functions, portals and sessions, whose callbacks
 * return kNext to go on or kStop to end. The finders rebuild or parse the identifier text and
 * compare it with the word, so a change to an identifier's form affects lists and gets together.
 * The collectors pass a null owner and the finders a name for their traces. FindLun picks the
 * portal and leaves session, target and LUN to LunOfPortal.
 */
#include "cli/modes/iscsi/iscsi_commands.h"

#include "cli/cmd_status.h"
#include "cli/modes/iscsi/iscsi_fields.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/storage/lun_fields.h"
#include "runtime/trace.h"

namespace skelder::cli::iscsi {
namespace {

using kit::WalkNext;

// Copies the sessions out of the walk, because the field builders take the whole list at once.
std::vector<ORLAN_SESS_INFO> SessionsOf(objects::DvISCSIDevice& device, const char* owner) {
  std::vector<ORLAN_SESS_INFO> sessions;
  WalkSessions(device, owner, [&](std::uint32_t, const ORLAN_SESS_INFO& s) {
    sessions.push_back(s);
    return WalkNext::kNext;
  });
  return sessions;
}

// The device's target records; empty when they cannot be read.
objects::OrlanTargetList TargetsOf(objects::DvISCSIDevice& device, const char* owner) {
  objects::OrlanTargetList targets;
  const objects::DvResult r = device.GetiSCSITargets(targets);
  if (r != objects::kDvOk) {
    // A null owner, as the collectors pass, keeps the failure out of the trace.
    if (owner != nullptr) TraceLevel(1, "%s: Get iSCSI Target List failed, err=%u", owner, r);
    // Drops whatever a failed read may have left, so callers see an empty list and not a partial
    // one.
    targets.clear();
  }
  return targets;
}

}  // namespace

void CollectFunctions(kit::HostView& host, std::vector<std::string>& ids) {
  WalkIscsi(host, nullptr, [&](IscsiPlace& place) {
    ids.push_back(IscsiFunctionId(place.port));
    return WalkNext::kNext;
  });
}

void CollectPortals(kit::HostView& host, std::vector<std::string>& ids) {
  WalkPortals(host, nullptr, [&](IscsiPlace& place) {
    if (!IsZeroPortal(place.portal)) ids.push_back(PortalId(place.portal));
    return WalkNext::kNext;
  });
}

// Pairs each portal with all sessions of its device, without asking whether they belong together:
// two portals and three sessions on one device give six identifiers.
void CollectTargets(kit::HostView& host, std::vector<std::string>& ids) {
  WalkPortals(host, nullptr, [&](IscsiPlace& place) {
    WalkSessions(*place.device, nullptr, [&](std::uint32_t, const ORLAN_SESS_INFO& s) {
      ids.push_back(IscsiTargetId(place.portal, s));
      return WalkNext::kNext;
    });
    return WalkNext::kNext;
  });
}

// Unlike CollectTargets, this keeps a session only under its own portal and a target only under
// its own session, so a LUN is not listed for unrelated portals.
void CollectLuns(kit::HostView& host, std::vector<std::string>& ids) {
  WalkPortals(host, nullptr, [&](IscsiPlace& place) {
    if (IsZeroPortal(place.portal)) return WalkNext::kNext;
    WalkSessions(*place.device, nullptr, [&](std::uint32_t, const ORLAN_SESS_INFO& s) {
      if (!SessionOfPortal(place.portal, s)) return WalkNext::kNext;
      for (const ORLAN_TGT_INFO& t : TargetsOf(*place.device, nullptr)) {
        if (!TargetOfSession(s, t)) continue;
        objects::OrlanLunList luns;
        // Targets whose LUNs cannot be read are passed over; the rest are still listed.
        if (place.device->GetiSCSITargetLuns(t.ScsiTgtNum, luns) != objects::kDvOk) continue;
        for (const ORLAN_LUN_INFO& l : luns) ids.push_back(IscsiLunId(place.portal, s, l));
      }
      return WalkNext::kNext;
    });
    return WalkNext::kNext;
  });
}

// This check and the next look only for the keyword; whether the object exists is left to the
// finders. The two after them parse the whole word.
bool ValidFunctionId(const std::string& word) { return HasKeyword(word, "iSCSI"); }
bool ValidPortalId(const std::string& word) { return HasKeyword(word, "Portal"); }
bool ValidTargetId(const std::string& word) { return ReadTargetId(word).has_value(); }
bool ValidLunId(const std::string& word) { return ReadLunId(word).has_value(); }

std::uint32_t FindFunction(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields) {
  const bool found = WalkIscsi(host, owner, [&](IscsiPlace& place) {
    if (!kit::SameIdentifier(word, IscsiFunctionId(place.port))) return WalkNext::kNext;
    std::vector<ORLAN_ISCSI_PORTAL> portals;
    const std::uint32_t count = place.device->GetiSCSIPortalCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      ORLAN_ISCSI_PORTAL portal{};
      // The version is set before the call, in a fresh record for each index. Portals that cannot
      // be read are left out, so with three portals and a failure at index 1 the list holds two.
      portal.Version = 1;
      if (place.device->GetiSCSIPortal(i, portal) == objects::kDvOk) portals.push_back(portal);
    }
    fields = IscsiInfoFields(place.port, portals, SessionsOf(*place.device, owner));
    return WalkNext::kStop;
  });
  return found ? kCmdSuccess : kCmdAdapterNotFound;
}

std::uint32_t FindPortal(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields) {
  const bool found = WalkPortals(host, owner, [&](IscsiPlace& place) {
    if (!kit::SameIdentifier(word, PortalId(place.portal))) return WalkNext::kNext;
    // The sessions passed on are those of the whole device, not filtered by portal here.
    fields = PortalInfoFields(place.portal, SessionsOf(*place.device, owner));
    return WalkNext::kStop;
  });
  return found ? kCmdSuccess : kCmdInvalidParam;
}

std::uint32_t FindTarget(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields) {
  const std::optional<IscsiReference> ref = ReadTargetId(word);
  if (!ref) return kCmdInvalidParam;
  // The walk also stops when the portal matches but no target does, so its result cannot tell
  // success; this flag can.
  bool shown = false;
  WalkPortals(host, owner, [&](IscsiPlace& place) {
    // The "_" closes the portal's text: a portal ending in "1" is not taken for one ending in
    // "10".
    if (word.rfind(PortalId(place.portal) + "_", 0) != 0) return WalkNext::kNext;
    // Only the device of the first matching portal is searched.
    WalkSessions(*place.device, owner, [&](std::uint32_t index, const ORLAN_SESS_INFO& s) {
      // A session with the right SID but no target record of its name does not end the search; the
      // next session is tried.
      if (s.SessionUnique != ref->sid) return WalkNext::kNext;
      for (const ORLAN_TGT_INFO& t : TargetsOf(*place.device, owner)) {
        if (!SameTargetName(s, t)) continue;
        fields = IscsiTargetInfoFields(index, s, t);
        shown = true;
        return WalkNext::kStop;
      }
      return WalkNext::kNext;
    });
    return WalkNext::kStop;
  });
  return shown ? kCmdSuccess : kCmdInvalidParam;
}

// Narrows from session to target to LUN, and each step has its own status, so the answer tells how
// far the search got. `fields` is set only on success.
std::uint32_t LunOfPortal(const IscsiPlace& place, const IscsiReference& ref, const char* owner,
                          kit::FieldList& fields) {
  if (place.device == nullptr) return kCmdFunctionNotFound;
  std::optional<ORLAN_SESS_INFO> session;
  WalkSessions(*place.device, owner, [&](std::uint32_t, const ORLAN_SESS_INFO& s) {
    if (!SessionOfPortal(place.portal, s) || s.SessionUnique != ref.sid) return WalkNext::kNext;
    // Copied, because the session is needed after the walk has ended.
    session = s;
    return WalkNext::kStop;
  });
  if (!session) return kCmdSessionNotFound;
  objects::OrlanTargetList targets;
  if (place.device->GetiSCSITargets(targets) != objects::kDvOk) return kCmdTargetNotFound;
  // Points into `targets`, which must stay alive and unchanged until the LUNs have been read.
  const ORLAN_TGT_INFO* target = nullptr;
  for (const ORLAN_TGT_INFO& t : targets) {
    if (TargetOfSession(*session, t)) {
      target = &t;
      break;
    }
  }
  if (target == nullptr) return kCmdTargetNotFound;
  objects::OrlanLunList luns;
  // An unreadable LUN list gives the same status as a list without the wanted number.
  if (place.device->GetiSCSITargetLuns(target->ScsiTgtNum, luns) != objects::kDvOk) return kCmdLunNotFound;
  for (const ORLAN_LUN_INFO& l : luns) {
    if (storage::LunNumber(l.ScsiLunNumExt, l.ScsiLunNum) != ref.lun) continue;
    fields = storage::LunInfoFields(storage::LunValuesOf(l));
    return kCmdSuccess;
  }
  return kCmdLunNotFound;
}

std::uint32_t FindLun(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields) {
  const std::optional<IscsiReference> ref = ReadLunId(word);
  if (!ref) return kCmdInvalidParam;
  // Stands as the answer unless some portal matches; LunOfPortal then replaces it.
  std::uint32_t status = kCmdPortalNotFound;
  WalkPortals(host, owner, [&](IscsiPlace& place) {
    if (IsZeroPortal(place.portal)) return WalkNext::kNext;
    if (word.find(PortalId(place.portal) + "_") == std::string::npos) return WalkNext::kNext;
    status = LunOfPortal(place, *ref, owner, fields);
    // Stops even if LunOfPortal failed, so the status of the first matching portal is final.
    return WalkNext::kStop;
  });
  return status;
}

}  // namespace skelder::cli::iscsi
