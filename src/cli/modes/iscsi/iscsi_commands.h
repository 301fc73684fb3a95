#pragma once
// What the iSCSI lists gather and how the iSCSI gets check and find their objects; the mode
// tables (iscsi_modes.cpp) hand them to the shared storage bodies.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/iscsi/iscsi_walk.h"
#include "cli/modes/kit/answer_writer.h"

namespace skelder::cli::iscsi {

// The identifiers of the functions; of the portals with an address; of every portal and session;
// of the LUNs of the targets of the sessions of the portals with an address.
void CollectFunctions(kit::HostView& host, std::vector<std::string>& ids);
void CollectPortals(kit::HostView& host, std::vector<std::string>& ids);
void CollectTargets(kit::HostView& host, std::vector<std::string>& ids);
void CollectLuns(kit::HostView& host, std::vector<std::string>& ids);

bool ValidFunctionId(const std::string& word);
bool ValidPortalId(const std::string& word);
bool ValidTargetId(const std::string& word);
bool ValidLunId(const std::string& word);

// The function whose identifier equals the word ignoring case (21 none).
std::uint32_t FindFunction(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields);
// The portal record whose identifier equals the word ignoring case, the all-zero ones too (6 none).
std::uint32_t FindPortal(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields);
// The first portal whose text and "_" begin the word (exact case), then on its device the first
// session with the word's SID that a target record of the same name serves (6 none).
std::uint32_t FindTarget(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields);
// The first portal with an address whose text and "_" occur in the word (26 none), then on its
// device: 22 no device, 27 no session of the portal with the SID, 28 no target of the session,
// 29 no LUN of that number.
std::uint32_t FindLun(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields);
// The steps of FindLun below the portal found.
std::uint32_t LunOfPortal(const IscsiPlace& place, const IscsiReference& ref, const char* owner, kit::FieldList& fields);

}  // namespace skelder::cli::iscsi
