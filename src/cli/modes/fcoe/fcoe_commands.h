#pragma once
// What the FCoE lists gather and how the FCoE gets check and find their objects, by level; the
// mode tables (fcoe_modes.cpp) hand them to the shared storage bodies.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/fcoe/fcoe_walk.h"
#include "cli/modes/kit/answer_writer.h"

namespace skelder::cli::fcoe {

// The identifiers of every object of `level`, in walk order.
void CollectIds(kit::HostView& host, FcoeLevel level, std::vector<std::string>& ids);
// The fields of the first object of `level` whose identifier equals the word ignoring case;
// false when none has it.
bool FindObject(kit::HostView& host, FcoeLevel level, const std::string& word, const char* owner,
                kit::FieldList (*fields)(FcoePlace&), kit::FieldList& out);

template <FcoeLevel Level>
void Collect(kit::HostView& host, std::vector<std::string>& ids) {
  CollectIds(host, Level, ids);
}
template <FcoeLevel Level>
bool Valid(const std::string& word) {
  return HasFcoeKeywords(Level, word);
}
template <FcoeLevel Level, kit::FieldList (*Fields)(FcoePlace&), std::uint32_t NotFound>
std::uint32_t Find(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& out) {
  return FindObject(host, Level, word, owner, Fields, out) ? 0 : NotFound;
}

}  // namespace skelder::cli::fcoe
