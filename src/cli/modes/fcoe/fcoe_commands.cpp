#include "cli/modes/fcoe/fcoe_commands.h"

#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"

namespace skelder::cli::fcoe {

void CollectIds(kit::HostView& host, FcoeLevel level, std::vector<std::string>& ids) {
  WalkFcoe(host, level, nullptr, [&](FcoePlace& place) {
    ids.push_back(FcoeIdOf(level, place));
    return kit::WalkNext::kNext;
  });
}

bool FindObject(kit::HostView& host, FcoeLevel level, const std::string& word, const char* owner,
                kit::FieldList (*fields)(FcoePlace&), kit::FieldList& out) {
  return WalkFcoe(host, level, owner, [&](FcoePlace& place) {
    if (!kit::SameIdentifier(word, FcoeIdOf(level, place))) return kit::WalkNext::kNext;
    TraceLevel(1, "%s: Got a match", owner);
    out = fields(place);
    return kit::WalkNext::kStop;
  });
}

}  // namespace skelder::cli::fcoe
