#pragma once
// Plants the objects another user of a shared host could leave at a path, for tests of the
// routines that must refuse them. Owner changes need root; `NeedsRoot` tells which kinds do.

#include <sys/types.h>

#include <chrono>
#include <functional>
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

// Where one planted case lies: `path` below the host root as the system names it (`stem` and
// the case number), `real` the same in the file system, `target` what a link points to.
struct PlantedAt {
  const PlantedCase& planted;
  std::string path;
  std::string real;
  std::string target;
};

// Runs `use`, which may open the FIFO at `fifo`, in a bounded way: should an open of it wait for
// a peer (a non-blocking open that regressed to a blocking one), a watchdog takes the other side
// after `bound`, and again every 200 ms, until `use` returns, and the test fails. A hang then
// costs seconds, not the run. SIGPIPE is ignored meanwhile (a writer released so meets EPIPE).
void WithinFifoBound(const std::string& fifo, const std::function<void()>& use,
                     std::chrono::milliseconds bound = std::chrono::seconds(5));

// Plants each kind that can be planted here (as root all, else those without another user) at
// its own path, `root` + `stem` + a number, and runs `check` on it inside a trace of its name
// (for a FIFO within WithinFifoBound).
void ForEachPlanted(const std::string& root, const std::string& stem, const std::string& secret,
                    const std::function<void(const PlantedAt&)>& check);

// The same at the one path `root` + `path`, which is removed again after each check.
void ForEachPlantedAt(const std::string& root, const std::string& path, const std::string& secret,
                      const std::function<void(const PlantedAt&)>& check);

// Expects the planted object as it was: a planted file keeps `secret`, a link's target too.
void ExpectUntouched(const PlantedAt& at, const std::string& secret);

// True for the two kinds whose planted bytes lie behind the path, in `target`.
bool IsLink(Planted kind);

// Folders another user could leave (or make writable) where the system keeps a folder of its own.
enum class PlantedFolder {
  kWritableByOthers,   // this user's, mode 0777
  kWritableByGroup,    // this user's, mode 0770
  kOtherUsersFolder,   // another user's, mode 0700
  kOtherUsersSticky,   // another user's, mode 1777 (sticky, but not this user's)
  kSymbolicLink,       // a symbolic link to a folder of this user elsewhere
  kFile,               // a regular file of this user where the folder goes
};

struct PlantedFolderCase {
  PlantedFolder kind;
  const char* name;
};

const std::vector<PlantedFolderCase>& AllPlantedFolders();
bool NeedsRoot(PlantedFolder kind);

// Plants `kind` at `path`; a link points to `target`, a folder of this user made empty.
void PlantFolder(PlantedFolder kind, const std::string& path, const std::string& target);

// Paths, rooted at `folder` ("/a/b" names below it), that a crafted record or description could
// give to reach `name` in the folder `outside` (a sibling of `folder`): climbing with "..", the
// absolute path, and through a symbolic link to `outside` that this call makes at
// `folder`/planted-link (unless it is there); then forms a build never writes (".", an empty
// part, no leading "/").
std::vector<std::string> PathsOutOf(const std::string& folder, const std::string& outside, const std::string& name);

// System V sets another user could leave at a key.
enum class PlantedSet {
  kOtherUsersSet,       // made and owned by another user (mode 0666)
  kRootOwnedOtherMade,  // handed to this user with IPC_SET, but made by another user
  kGroupBits,           // this user's, mode 0660
  kDeadCreator,         // this user's, never initialised (its maker died before its first semop)
};

struct PlantedSetCase {
  PlantedSet kind;
  const char* name;
  const char* reason;  // what the refusal line names
};

const std::vector<PlantedSetCase>& AllPlantedSets();
bool NeedsRoot(PlantedSet kind);

// Plants a set of `count` semaphores at `key`; all but the dead creator's are initialised
// (semaphore 0 at 1). Answers its id, or -1 (a test failure is recorded).
int PlantSet(PlantedSet kind, key_t key, int count);
// Removes the set of `key`, when there is one.
void RemoveSet(key_t key);

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::string& path);

}  // namespace skelder::platform::testing
