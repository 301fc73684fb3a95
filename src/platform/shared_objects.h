#pragma once
// The one way the system opens, creates and adopts objects that other users of the host can
// plant or race: files in shared folders (/tmp, /var/tmp, log folders), host files under /proc
// and /sys, paths the user types, and System V semaphore sets.
//
// Paths here are file system paths: map a host path with HostPath (host_path.h) first. Every
// object that is refused gives one line to the module's refusal reporter, naming the routine,
// the path or key and the reason; the routine then fails with errno set, so the caller takes
// its own "cannot open" path.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace skelder::platform {

// ---- Refusals -------------------------------------------------------------------------------

// Receives one line (without line end) per refused object. Each module (the program, each query
// library) sets its own; none is set at start (refusals then go unreported). The reporter may
// itself open files through these routines: a refusal while reporting is not reported again.
// Answers the reporter it replaces (tests put it back).
using RefusalReporter = void (*)(const char* line);
RefusalReporter SetRefusalReporter(RefusalReporter reporter);

// ---- Files the system writes or trusts in a shared folder -----------------------------------
// Opened with O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, then accepted only as a regular file with one
// link, owned by the effective user and not writable by group or others. Created with O_EXCL and
// mode 0600. `access` is O_RDONLY, O_WRONLY or O_RDWR, optionally with O_APPEND or O_TRUNC
// (a truncation happens only after the checks). Results: a descriptor, or -1 with errno (ELOOP
// for a symbolic link, EPERM for an object that fails a check, otherwise the open's error).

inline constexpr mode_t kTrustedFileMode = 0600;

// Opens an existing file.
int OpenTrustedFile(const std::string& path, int access);
// Creates a new file (EEXIST when anything is at the path already).
int CreateTrustedFile(const std::string& path, int access);
// Opens the file, creating it when it is missing; *created (when given) tells which happened.
int OpenOrCreateTrustedFile(const std::string& path, int access, bool* created = nullptr);

// Appends `text` in one write to the file (created when missing) and closes it.
bool AppendToTrustedFile(const std::string& path, std::string_view text);

// Logs the system appends to on every command (the library and trace logs, the debug records):
// opened for appending as OpenOrCreateTrustedFile does, but a log grown past `bound` bytes is
// first renamed to "<path>.1" (replacing the older one; a rename never follows a link) and a new
// one begun, so that no log grows without end. A descriptor, or -1 with errno.
inline constexpr std::size_t kLogFileBound = std::size_t{1} << 20;
int OpenTrustedLog(const std::string& path, std::size_t bound = kLogFileBound);
// OpenTrustedLog, one write of `text`, close.
bool AppendToTrustedLog(const std::string& path, std::string_view text, std::size_t bound = kLogFileBound);
// Reads at most `limit` bytes of an existing file into *out.
bool ReadTrustedFile(const std::string& path, std::size_t limit, std::string* out);
// Rewrites the whole file: a new temporary file beside it (O_EXCL, mode 0600, a random name)
// is written, flushed to disk and renamed over the old one; the old file stays as it was when
// any step fails. Temporaries of this file that a killed process left are removed first.
bool ReplaceTrustedFile(const std::string& path, std::string_view content);

// The same for a file `name` in a folder opened by OpenOrCreateTrustedFolder: opened, created
// and replaced relative to the folder's descriptor, so a folder moved or swapped for a link
// after its check is never followed.
int OpenTrustedFileAt(int folder, const std::string& name, int access);
int CreateTrustedFileAt(int folder, const std::string& name, int access);
bool ReadTrustedFileAt(int folder, const std::string& name, std::size_t limit, std::string* out);
bool ReplaceTrustedFileAt(int folder, const std::string& name, std::string_view content);
// ReplaceTrustedFileAt whose new file stays held (the exclusive flock of CreateHeldTemporary) by
// the descriptor answered, so that others see that its writer is still at work: -1 with errno
// when the file could not be replaced. The caller lets it go by closing the descriptor.
int ReplaceHeldTrustedFileAt(int folder, const std::string& name, std::string_view content);

// The rename ReplaceTrustedFile puts its new file in place with (a test makes it fail or acts
// in between; null restores renameat(2)). Answers the previous one.
using RenameFunction = int (*)(int from_folder, const char* from, int to_folder, const char* to);
RenameFunction SetRenameForTesting(RenameFunction rename);

// Temporary files: a temporary is held (an exclusive flock on its descriptor) for as long as its
// writer has it open, so that one nobody holds is known to be the leftover of a killed process.
// CreateHeldTemporary makes the file of `pattern` (ending in "XXXXXX", which mkstemp replaces),
// mode 0600, and leaves its name in *pattern: a descriptor, or -1 with errno.
int CreateHeldTemporary(std::string* pattern);
// Removes every file of `pattern`'s form (its folder, its text before "XXXXXX" and six letters or
// digits) that is a regular file of the effective user with one link and that nobody holds.
void RemoveAbandonedTemporaries(const std::string& pattern);

// ---- Folders the system keeps in a shared place ------------------------------------------------
// The folder `name` in the folder `parent` (a descriptor, or AT_FDCWD for a path): opened with
// O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, made with mode 0700 when missing (*created tells), then
// accepted only as a directory owned by the effective user that group and others cannot write,
// unless it is sticky (others may then add names but not take or replace this user's). Results:
// a descriptor, or -1 with errno (ELOOP for a symbolic link, ENOTDIR, EPERM for a failed check).

inline constexpr mode_t kTrustedFolderMode = 0700;

int OpenOrCreateTrustedFolder(int parent, const std::string& name, bool* created = nullptr);

// Writes all of `text` at the descriptor's position; false with errno on a failed write.
bool WriteAll(int fd, std::string_view text);

// ---- A file read from a folder that other users may write ---------------------------------------
// Such as the working folder of the command: opened O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC
// and accepted only as a regular file with one link, owned by the effective user or by root,
// that group and others cannot write (EPERM otherwise, ELOOP for a symbolic link); read up to
// `limit` bytes.
bool ReadOwnedFile(const std::string& path, std::size_t limit, std::string* out);

// ---- A path the user types --------------------------------------------------------------------
// Opened as typed, following links as a shell redirection would, with O_NONBLOCK | O_CLOEXEC;
// never a directory, FIFO, socket or device (EPERM). With O_CREAT a new file gets `mode`;
// O_TRUNC happens only after the check.
int OpenUserFile(const std::string& path, int flags, mode_t mode = kTrustedFileMode);

// ---- Host files under /proc and /sys ------------------------------------------------------------
// Opened O_RDONLY | O_NONBLOCK | O_CLOEXEC and accepted only as regular files; read up to the
// caller's bound (further bytes are left unread).

// A bound that fits every /proc and /sys file the system reads (a caller may give its own).
inline constexpr std::size_t kHostFileLimit = 4 * 1024 * 1024;

int OpenHostFile(const std::string& path);
bool ReadHostFile(const std::string& path, std::size_t limit, std::string* out);
// OpenHostFile with the size the file's status gave; ReadOpenedHostFile then reads what
// ReadHostFile would read from it and closes it.
int OpenHostFile(const std::string& path, off_t* size);
bool ReadOpenedHostFile(int fd, off_t size, std::size_t limit, std::string* out);
// A host folder held open (O_PATH) so that files below it are opened by their names relative to
// it, without walking the folder's own path again; -1 with errno when it cannot be opened.
int OpenHostFolder(const std::string& path);
// OpenHostFile(path, size) of "<folder_path>/<name>" through `folder`, a descriptor of
// OpenHostFolder(folder_path); `name` is relative (EINVAL for an empty or whole path).
int OpenHostFileAt(int folder, const std::string& folder_path, const char* name, off_t* size);
// Tests: called with the path of every host file about to be opened; answers the observer it
// replaces (null: none).
using HostFileObserver = void (*)(const std::string& path);
HostFileObserver SetHostFileObserverForTesting(HostFileObserver observer);

// A read-only stdio stream over a bounded copy of a host file, for line readers (fgets, rewind
// and fseek work on the copy); null with errno when the file is refused or cannot be read.
std::FILE* OpenHostFileStream(const std::string& path, std::size_t limit);
// The same over a trusted file in a shared folder.
std::FILE* OpenTrustedFileStream(const std::string& path, std::size_t limit);
// A read-only stdio stream over `content`, owned by the stream.
std::FILE* OpenMemoryStream(std::string content);

// ---- Driver nodes ------------------------------------------------------------------------------
// A character node of a driver, by its host path (it goes through the platform backend, so the
// simulated host answers it): opened with O_NONBLOCK | O_CLOEXEC so that a FIFO at the path
// cannot hang the open, then accepted only as a character device (EPERM otherwise). O_NONBLOCK
// is taken off again unless the caller asked for it.
int OpenDeviceNode(const char* host_path, int flags);
// The driver node `name` below the folder `dir`, opened by the backend in one call when it
// answers that node itself (Backend::OpenOwnNode): what OpenDeviceNode of "<dir>/<name>" would
// give. Backend::kNotOwnNode when the caller is to open the path with OpenDeviceNode.
int OpenOwnNode(std::string_view dir, std::string_view name);

// ---- System V semaphore sets ---------------------------------------------------------------------
// A set is created with IPC_CREAT | IPC_EXCL and mode 0600 and given its first values by its
// creator in one semop without undo (that semop also marks the set initialised). An existing
// set is adopted only when its owner and its creator are both the effective user and its mode
// has no group or other bits; an adopter waits until the set is initialised. A set still
// uninitialised after the wait (its creator died first) is removed and made again; a set
// removed by its last user while this process joins it is looked up again. A set this user may
// not open, or one with fewer semaphores than asked, is refused like a foreign one. A refusal is
// final: nothing in the set can change by waiting, so callers do not try it again.

inline constexpr mode_t kSemSetMode = 0600;

struct SemSetWait {
  unsigned polls = 200;
  unsigned interval_us = 5000;
};

// How long adopters wait for a set's creator (tests shorten it); applies to JoinSemSet calls
// that pass no wait of their own.
void SetSemSetWait(SemSetWait wait);
SemSetWait CurrentSemSetWait();

// The set of `key` with `count` semaphores, created with `initial` (one value per semaphore,
// missing ones 0) when it does not exist. *created (when given) tells whether this call made
// it. -1 with errno on failure (EPERM for a refused set, ETIMEDOUT when a set never became
// usable).
int JoinSemSet(key_t key, int count, std::initializer_list<short> initial, bool* created = nullptr);
int JoinSemSet(key_t key, int count, std::initializer_list<short> initial, bool* created, SemSetWait wait);

// One operation of a semop: semaphore, amount, flags (IPC_NOWAIT, SEM_UNDO).
struct SemStep {
  unsigned short sem;
  short op;
  short flags;
};

// A new set of `key` only (-1 with EEXIST when a set is at the key), made as JoinSemSet makes
// one, whose first semop also takes `steps` after the first values, so that no other process can
// adopt the set before its creator's first steps are taken. *stepped tells whether they were:
// when that semop fails, the set is given its first values alone and the steps are left to the
// caller. -1 with errno when no usable set was made.
int CreateSemSet(key_t key, int count, std::initializer_list<short> initial, std::initializer_list<SemStep> steps,
                 bool* stepped);

// A new private set (IPC_PRIVATE) of `count` semaphores, mode 0600, with its first values.
int CreatePrivateSemSet(int count, std::initializer_list<short> initial);

// True when no set is at `key` and the system has room for a new one of `count` semaphores (a
// set made now would not fail for a set at the key or for the system's limits); errno is kept.
// It only looks: nothing is made, and a peer sees nothing of it.
bool RoomForSemSetAt(key_t key, int count);

// True when the set `id` passes the adoption checks; otherwise reports the refusal under
// `routine` and sets errno.
bool SemSetIsTrusted(int id, const char* routine);

}  // namespace skelder::platform
