#pragma once
// The data structures the iSCSI gets show: a function's port information with its portals and
// sessions, a portal with its sessions, a target with the session that names it; one session
// writer serves the portal and target answers.

#include <cstdint>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "storage/orlan/orlan.h"

namespace skelder::cli::iscsi {

// "ISCSIInfoList": the port record's fields, "Portals", "Sessions" and the login keys of the
// first session ("NA" and 0 without one).
kit::FieldList IscsiInfoFields(const ORLAN_PHY_PORT_INFO& port, const std::vector<ORLAN_ISCSI_PORTAL>& portals,
                               const std::vector<ORLAN_SESS_INFO>& sessions);
// "PortalInfoList": the portal's address and its device's sessions.
kit::FieldList PortalInfoFields(const ORLAN_ISCSI_PORTAL& portal, const std::vector<ORLAN_SESS_INFO>& sessions);
// "TargetInfoList": the target record's fields and the one session.
kit::FieldList IscsiTargetInfoFields(std::uint32_t sessionIndex, const ORLAN_SESS_INFO& session,
                                     const ORLAN_TGT_INFO& target);
// "SessionList": number, target, state, portals, login keys, connection and unique ids.
kit::FieldList SessionFields(std::uint32_t index, const ORLAN_SESS_INFO& session);

}  // namespace skelder::cli::iscsi
