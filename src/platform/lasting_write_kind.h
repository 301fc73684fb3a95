#pragma once
// The kinds of change that outlive a command (lasting_writes.h notes them).

namespace skelder::platform {

enum class LastingWrite {
  kFileReplace,  // a file about to be renamed over (its new text is written and flushed), or removed
  kImage,        // a piece of an adapter's NVRAM or flash about to be written
  kState,        // a driver's lasting settings about to be written
  kAppend,       // an entry about to be appended to a log that is flushed entry by entry
};

}  // namespace skelder::platform
