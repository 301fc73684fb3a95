#pragma once
// Plants the objects another user of a shared host could leave at a path, for tests of the
// routines that must refuse them. Owner changes need root; `NeedsRoot` tells which kinds do.

#include <string>
#include <vector>

namespace skelder::platform::testing {

// The user that "another user" is in these tests (nobody).
inline constexpr unsigned kOtherUid = 65534;

enum class Planted {
  kOtherUsersFile,     // a regular file of another user
  kWritableByOthers,   // a regular file of this user, mode 0666
  kFifo,               // a FIFO (an open that waits for a peer would hang)
  kHardLink,           // a second link to a file elsewhere
  kSymbolicLink,       // a symbolic link to a file elsewhere
  kDirectory,          // a folder
};

struct PlantedCase {
  Planted kind;
  const char* name;
};

// Every kind, in one table.
const std::vector<PlantedCase>& AllPlanted();

bool NeedsRoot(Planted kind);
bool RunningAsRoot();

// Plants `kind` at `path`. A link points to `target`, which is made holding `secret` (the bytes
// no writer may copy); the other kinds hold `secret` themselves when they are files.
void Plant(Planted kind, const std::string& path, const std::string& target, const std::string& secret);

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);

}  // namespace skelder::platform::testing
