#pragma once
// The points at which a command changes something that outlives it: a file replaced whole, a
// piece of an NVRAM or flash image written, a driver's lasting settings written, an entry
// appended to a log. Each is noted
// just before it takes effect, so that whoever watches (the simulated host, which can end the
// process at one of them) sees every one in order; on a real host nobody watches.

#include <string_view>

#include "platform/lasting_write_kind.h"

namespace skelder::platform {

// The name a kind has in descriptions and in the list of writes: "replace", "image", "state",
// "append".
std::string_view LastingWriteName(LastingWrite kind);

// Tells the current backend; `what` names the file, or the adapter and image piece.
void NoteLastingWrite(LastingWrite kind, std::string_view what);

// While alive, this thread's writes are not noted (the simulated host keeps its own files
// through the same routines and notes them under its own kind).
class UnnotedWrites {
 public:
  UnnotedWrites();
  ~UnnotedWrites();
  UnnotedWrites(const UnnotedWrites&) = delete;
  UnnotedWrites& operator=(const UnnotedWrites&) = delete;
};

}  // namespace skelder::platform
