/*
 * Plants files, folders and semaphore sets that code under test should refuse or handle with care,
 * and runs a check against each kind. The ForEach functions go through the list of kinds, plant
 * one object, call the check and, for a FIFO, put a time limit on it. Setup errors in the file
 * system throw, while those with semaphore sets are recorded as test failures. Kinds that need
 * another user's ownership can be planted by root alone.
 */
#include "hostile_objects.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace skelder::platform::testing {
namespace {

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A stream reports a failed open or write only through its state, so the flush is what brings
  // either to light before the text is relied on.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void Check(int rc, const std::string& what) {
  if (rc != 0) throw std::runtime_error(what);
}

}  // namespace

const std::vector<PlantedCase>& AllPlanted() {
  static const std::vector<PlantedCase> cases = {
      {Planted::kOtherUsersFile, "another user's file"},
      {Planted::kWritableByOthers, "a file writable by others"},
      {Planted::kFifo, "a FIFO"},
      {Planted::kHardLink, "a hard link"},
      {Planted::kSymbolicLink, "a symbolic link"},
      {Planted::kDirectory, "a directory"},
  };
  return cases;
}

// Giving a file to another uid takes root's rights.
bool NeedsRoot(Planted kind) { return kind == Planted::kOtherUsersFile; }

bool RunningAsRoot() { return ::geteuid() == 0; }

// For the FIFO, the links and the directory, `path` must not exist yet: the calls that make them
// fail on an existing name, and Check throws. `target` is used by the two link kinds only, and
// `secret` by the kinds that hold text.
void Plant(Planted kind, const std::string& path, const std::string& target, const std::string& secret) {
  switch (kind) {
    case Planted::kOtherUsersFile:
      Write(path, secret);
      Check(::chmod(path.c_str(), 0600), "chmod " + path);
      Check(::chown(path.c_str(), kOtherUid, kOtherUid), "chown " + path);
      return;
    case Planted::kWritableByOthers:
      Write(path, secret);
      // Set explicitly because the umask cuts the mode of a new file: with 022 it would be 0644,
      // and others could not write.
      Check(::chmod(path.c_str(), 0666), "chmod " + path);
      return;
    case Planted::kFifo:
      Check(::mkfifo(path.c_str(), 0666), "mkfifo " + path);
      return;
    case Planted::kHardLink:
      Write(target, secret);
      // A hard link shares owner and mode with its target, so with 0600 only the link count of 2
      // tells it from a private file.
      Check(::chmod(target.c_str(), 0600), "chmod " + target);
      Check(::link(target.c_str(), path.c_str()), "link " + path);
      return;
    case Planted::kSymbolicLink:
      Write(target, secret);
      Check(::chmod(target.c_str(), 0600), "chmod " + target);
      Check(::symlink(target.c_str(), path.c_str()), "symlink " + path);
      return;
    case Planted::kDirectory:
      Check(::mkdir(path.c_str(), 0777), "mkdir " + path);
      return;
  }
}

bool IsLink(Planted kind) { return kind == Planted::kHardLink || kind == Planted::kSymbolicLink; }

// Runs `use` on the calling thread while a second thread watches the time. An open that waits for
// a peer then ends in a test failure and not in a hung test run.
void WithinFifoBound(const std::string& fifo, const std::function<void()>& use, std::chrono::milliseconds bound) {
  // Once the watchdog closes its end, a write to the FIFO may find no reader, and SIGPIPE would
  // end the process; ignored, it becomes an EPIPE error. The setting is process-wide, so the old
  // one is put back after the join.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::atomic<bool> released{false};
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // Gives the value of `done`: true means `use` ended within the bound, and the FIFO is never
    // touched from here.
    if (finished.wait_for(lock, bound, [&] { return done; })) return;
    released = true;
    // Repeated because `use` may open the FIFO more than once, and each open could wait again. The
    // wait inside gives up the lock, so the calling thread can set `done`.
    while (!done) {
      // Opened for both sides, a FIFO never waits: the side `use` waits for is there now; closed
      // again, a reader finds the end and a writer no reader.
      const int peer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      finished.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; });
      if (peer >= 0) ::close(peer);
    }
  });
  use();
  {
    // Set under the mutex, so the change cannot fall between the watchdog's look at `done` and its
    // going to sleep, where the notification would be lost.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  ::sigaction(SIGPIPE, &saved, nullptr);
  if (released) ADD_FAILURE() << "an open of the FIFO " << fifo << " waited for a peer for more than " << bound.count() << " ms";
}

namespace {

// With root "/r" and stem "/v/f", the first numbered object has path "/v/f0", real "/r/v/f0" and
// target "/r/v/f-target0". Skipped kinds use up no number, so without root the FIFO is number 1,
// and with root it is 2.
void EachPlanted(const std::string& root, const std::string& stem, bool numbered, const std::string& secret,
                 const std::function<void(const PlantedAt&)>& check) {
  int n = 0;
  for (const PlantedCase& planted : AllPlanted()) {
    if (NeedsRoot(planted.kind) && !RunningAsRoot()) continue;
    SCOPED_TRACE(planted.name);
    const std::string number = std::to_string(n++);
    const std::string path = numbered ? stem + number : stem;
    const PlantedAt at{planted, path, root + path, root + stem + "-target" + number};
    Plant(planted.kind, at.real, at.target, secret);
    if (planted.kind == Planted::kFifo) {
      WithinFifoBound(at.real, [&] { check(at); });
    } else {
      check(at);
    }
    // The next kind goes to the same path, which must be free by then. A symbolic link is removed
    // itself and its target stays, which is why targets are numbered in both modes.
    if (!numbered) std::filesystem::remove_all(at.real);
  }
}

}  // namespace

// Each object has a path of its own and stays there after its check.
void ForEachPlanted(const std::string& root, const std::string& stem, const std::string& secret,
                    const std::function<void(const PlantedAt&)>& check) {
  EachPlanted(root, stem, true, secret, check);
}

// For code that uses one fixed path: the kinds take turns at `path`, each removed after its check.
void ForEachPlantedAt(const std::string& root, const std::string& path, const std::string& secret,
                      const std::function<void(const PlantedAt&)>& check) {
  EachPlanted(root, path, false, secret, check);
}

const std::vector<PlantedFolderCase>& AllPlantedFolders() {
  static const std::vector<PlantedFolderCase> cases = {
      {PlantedFolder::kWritableByOthers, "a folder writable by others"},
      {PlantedFolder::kWritableByGroup, "a folder writable by its group"},
      {PlantedFolder::kOtherUsersFolder, "another user's folder"},
      {PlantedFolder::kOtherUsersSticky, "another user's sticky folder"},
      {PlantedFolder::kSymbolicLink, "a symbolic link to a folder"},
      {PlantedFolder::kFile, "a file where the folder goes"},
  };
  return cases;
}

bool NeedsRoot(PlantedFolder kind) {
  return kind == PlantedFolder::kOtherUsersFolder || kind == PlantedFolder::kOtherUsersSticky;
}

void PlantFolder(PlantedFolder kind, const std::string& path, const std::string& target) {
  // The mode is set after mkdir, which the umask would cut.
  auto folder = [](const std::string& at, mode_t mode) {
    Check(::mkdir(at.c_str(), 0700), "mkdir " + at);
    Check(::chmod(at.c_str(), mode), "chmod " + at);
  };
  switch (kind) {
    case PlantedFolder::kWritableByOthers:
      folder(path, 0777);
      return;
    case PlantedFolder::kWritableByGroup:
      folder(path, 0770);
      return;
    case PlantedFolder::kOtherUsersFolder:
    case PlantedFolder::kOtherUsersSticky:
      // The mode 01777 is that of a shared temporary folder: everyone may add entries, but the
      // sticky bit limits who may remove or rename them.
      folder(path, kind == PlantedFolder::kOtherUsersSticky ? 01777 : 0700);
      Check(::chown(path.c_str(), kOtherUid, kOtherUid), "chown " + path);
      return;
    case PlantedFolder::kSymbolicLink:
      // The target is a private folder of this user, so the link is the only thing wrong with
      // `path`.
      folder(target, 0700);
      Check(::symlink(target.c_str(), path.c_str()), "symlink " + path);
      return;
    case PlantedFolder::kFile:
      Write(path, "");
      return;
  }
}

// `folder` and `outside` must lie side by side, and `outside` must not end in a slash. For
// "/t/in", "/t/out" and "x" the first result is "/../out/x", which leads out of "/t/in" by its
// parent; others go through the link planted in the folder.
std::vector<std::string> PathsOutOf(const std::string& folder, const std::string& outside, const std::string& name) {
  const std::string sibling = outside.substr(outside.rfind('/') + 1);
  // A second call for the same folders finds the link there already.
  if (::symlink(outside.c_str(), (folder + "/planted-link").c_str()) != 0 && errno != EEXIST) {
    throw std::runtime_error("symlink " + folder + "/planted-link");
  }
  return {"/../" + sibling + "/" + name, outside + "/" + name, "/planted-link/" + name, "/./planted-link/" + name,
          "//planted-link/" + name, "planted-link/" + name, "/planted-link/../planted-link/" + name};
}

const std::vector<PlantedSetCase>& AllPlantedSets() {
  static const std::vector<PlantedSetCase> cases = {
      {PlantedSet::kOtherUsersSet, "another user's set", "owned by uid"},
      {PlantedSet::kRootOwnedOtherMade, "a set owned by this user but made by another", "created by uid"},
      {PlantedSet::kGroupBits, "a set with group bits", "open to group or others"},
      {PlantedSet::kDeadCreator, "a dead creator's uninitialised set", "never initialised"},
  };
  return cases;
}

bool NeedsRoot(PlantedSet kind) { return kind == PlantedSet::kOtherUsersSet || kind == PlantedSet::kRootOwnedOtherMade; }

namespace {

// Makes the set as `uid` in a child process, left uninitialised.
bool MakeSetAs(uid_t uid, key_t key, int count, int mode) {
  // The system records the maker's uid in the set and IPC_SET cannot change it, so the set has to
  // be made by a process running as `uid`. In a child, the change of user ends with it. _exit
  // keeps the child from running the parent's exit handlers or flushing its copied buffers.
  const pid_t child = ::fork();
  if (child == 0) {
    if (uid != ::geteuid() && ::setresuid(uid, uid, uid) != 0) ::_exit(2);
    ::_exit(::semget(key, count, IPC_CREAT | IPC_EXCL | mode) >= 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int PlantSet(PlantedSet kind, key_t key, int count) {
  const uid_t me = ::geteuid();
  const uid_t maker = NeedsRoot(kind) ? kOtherUid : me;
  const int mode = kind == PlantedSet::kOtherUsersSet ? 0666 : kind == PlantedSet::kGroupBits ? 0660 : 0600;
  if (!MakeSetAs(maker, key, count, mode)) {
    ADD_FAILURE() << "could not plant a set at key " << key;
    return -1;
  }
  // A count of 0 looks up the existing set and makes none.
  const int id = ::semget(key, 0, 0);
  // Returned before the semop below, so the set still looks as its creator left it, and that child
  // has already ended.
  if (kind == PlantedSet::kDeadCreator) return id;
  if (kind == PlantedSet::kRootOwnedOtherMade) {
    // IPC_SET writes uid, gid and mode together, so the current values are read first and just the
    // uid is changed. The creator's uid stays kOtherUid.
    semid_ds ds{};
    ::semctl(id, 0, IPC_STAT, &ds);
    ds.sem_perm.uid = me;
    if (::semctl(id, 0, IPC_SET, &ds) != 0) ADD_FAILURE() << "IPC_SET";
  }
  // Initialised, so only the owner checks can refuse it.
  sembuf op{0, 1, 0};
  // Adding 1 never waits, and the first semop gives the set a nonzero sem_otime, the usual sign
  // that a set has been initialised.
  if (::semop(id, &op, 1) != 0) ADD_FAILURE() << "semop";
  return id;
}

void RemoveSet(key_t key) {
  const int id = ::semget(key, 0, 0);
  if (id >= 0) ::semctl(id, 0, IPC_RMID);
}

// For links the target is read, since that is the file a careless write would reach. A FIFO is
// left out because reading it would wait for a writer, and a directory because it holds no text.
void ExpectUntouched(const PlantedAt& at, const std::string& secret) {
  if (IsLink(at.planted.kind)) {
    EXPECT_EQ(Slurp(at.target), secret);
  } else if (at.planted.kind != Planted::kFifo && at.planted.kind != Planted::kDirectory) {
    EXPECT_EQ(Slurp(at.real), secret);
  }
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace skelder::platform::testing
