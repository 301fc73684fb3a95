#include "platform/lasting_writes.h"

#include "platform/backend.h"

namespace skelder::platform {
namespace {

thread_local int t_unnoted = 0;

}  // namespace

std::string_view LastingWriteName(LastingWrite kind) {
  switch (kind) {
    case LastingWrite::kFileReplace: return "replace";
    case LastingWrite::kImage: return "image";
    case LastingWrite::kState: return "state";
    case LastingWrite::kAppend: return "append";
  }
  return "";
}

void NoteLastingWrite(LastingWrite kind, std::string_view what) {
  if (t_unnoted == 0) CurrentBackend().WillWrite(kind, what);
}

UnnotedWrites::UnnotedWrites() { ++t_unnoted; }
UnnotedWrites::~UnnotedWrites() { --t_unnoted; }

}  // namespace skelder::platform
