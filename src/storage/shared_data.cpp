#include "storage/shared_data.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "storage/alloc.h"
#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/semaphore.h"
#include "storage/settings.h"
#include "storage/user_count.h"

namespace skelder::storage {
namespace {

constexpr std::size_t kFileNameSize = 40;

struct SharedState {
  shared_db* data = nullptr;
  int fd = -1;
  int sem_id = -1;
  u8 instance = kNoSlot;
  char db_fname[kFileNameSize] = {};
  void (*guard_hook)(GuardPoint) = nullptr;
};

SharedState& State() {
  static SharedState state;
  return state;
}

std::string MappedFileName() {
  SharedState& s = State();
  if (s.db_fname[0] == '\0') std::snprintf(s.db_fname, sizeof s.db_fname, "%s", library().shared_file);
  return platform::HostPath(s.db_fname);
}

const char* kOpen = "open_database";
const char* kClose = "close_database";

void ErrorWithErrno(const char* fn, const char* text, int error) {
  LogLine(kDbgError, fn).text(text).dec(static_cast<u64>(error));
}

// Writes all of buffer at the descriptor's position; false on a short write.
bool WriteAll(int fd, const u8* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, u8* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RemoveFile(const char* fn) {
  if (::unlink(MappedFileName().c_str()) != 0) ErrorWithErrno(fn, ": Unable to remove shared data file. errno=", errno);
}

// Makes the file with 163,840 zero bytes; the descriptor, or -1 (a partly made file removed).
int CreateFile() {
  int fd = platform::CreateTrustedFile(MappedFileName(), O_RDWR);
  if (fd < 0) {
    ErrorWithErrno(kOpen, ": Unable to create shared data file. errno=", errno);
    return -1;
  }
  // The file system reserves the zeros itself where it can (refusing them when it is full, as a
  // write would be refused); where it cannot, they are written.
  bool written = ::fallocate(fd, 0, 0, kSharedDataSize) == 0;
  int error = errno;
  if (!written && (error == EOPNOTSUPP || error == ENOSYS)) {
    auto* zeros = static_cast<u8*>(storage_alloc(kSharedDataSize));
    if (zeros == nullptr) {
      ErrorWithErrno(kOpen, ": malloc tmp mem failed=", ENOMEM);
      platform::Close(fd);
      RemoveFile(kOpen);
      return -1;
    }
    written = WriteAll(fd, zeros, kSharedDataSize);
    error = errno;
    storage_free(zeros);
  }
  if (!written) {
    ErrorWithErrno(kOpen, ": Unable to write completely to shared data file. errno=", error);
    platform::Close(fd);
    RemoveFile(kOpen);
    return -1;
  }
  if (::fsync(fd) != 0) {
    ErrorWithErrno(kOpen, ": fsync failed. errno=", errno);
    platform::Close(fd);
    RemoveFile(kOpen);
    return -1;
  }
  return fd;
}

// Grows a file of an earlier, shorter layout to the full size, its content kept at the start.
bool UpgradeFile(int fd, std::size_t size) {
  auto* old = static_cast<u8*>(storage_alloc(size == 0 ? 1 : size));
  if (old == nullptr) {
    ErrorWithErrno(kOpen, ": malloc failed=", ENOMEM);
    return false;
  }
  if (!ReadAll(fd, old, size)) {
    ErrorWithErrno(kOpen, ": Unable to read shared data file. errno=", errno);
    storage_free(old);
    return false;
  }
  auto* grown = static_cast<u8*>(storage_alloc(kSharedDataSize));
  if (grown == nullptr) {
    ErrorWithErrno(kOpen, ": Unable to alloc new shared data buf. errno=", ENOMEM);
    storage_free(old);
    return false;
  }
  std::memcpy(grown, old, size);
  storage_free(old);
  bool ok = false;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ErrorWithErrno(kOpen, ": Unable to seek to beginning of shared data file. errno=", errno);
  } else if (!WriteAll(fd, grown, kSharedDataSize)) {
    ErrorWithErrno(kOpen, ": Unable to upgrade shared data file. errno=", errno);
  } else if (::fsync(fd) != 0) {
    ErrorWithErrno(kOpen, ": fsync failed for existing file. errno=", errno);
  } else {
    LogLine(kDbgTrace, kOpen).text(": done upgrading shared data file.");
    ok = true;
  }
  storage_free(grown);
  return ok;
}

// Opens the existing file, or makes it; -1 on failure. Then upgrades it. By the shared-folder
// rule an existing file is used only when it is a regular file of this user with one link that
// no other user can write: anything else may have been planted to be written through.
int OpenFile() {
  int fd = platform::OpenTrustedFile(MappedFileName(), O_RDWR);
  if (fd < 0 && errno == ENOENT) return CreateFile();
  if (fd < 0) {
    LogLine(kDbgError, kOpen).text(": shared data file is not a regular file of this user with one link, refused.");
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    platform::Close(fd);
    return -1;
  }
  if (static_cast<std::size_t>(st.st_size) < kSharedDataSize && !UpgradeFile(fd, static_cast<std::size_t>(st.st_size))) {
    platform::Close(fd);
    return -1;
  }
  return fd;
}

void ClaimSlot(shared_db* db) {
  SharedState& s = State();
  for (unsigned i = 0; i < kSlotCount; ++i) {
    if ((db->libinst_flags[i] & kSlotInUse) == 0) {
      s.instance = static_cast<u8>(i);
      db->libinst_flags[i] |= kSlotInUse | kSlotActive;
      std::memset(&db->hbaptevq[i], 0, sizeof db->hbaptevq[i]);
      LogLine(kDbgError, kOpen).text(": assigned api_lib_instance=").dec(i);
      return;
    }
  }
  for (unsigned i = 1; i < kSlotCount; ++i) db->libinst_flags[i] &= ~kSlotInUse;
  s.instance = 0;
  db->libinst_flags[0] |= kSlotInUse | kSlotActive;
  std::memset(&db->hbaptevq[0], 0, sizeof db->hbaptevq[0]);
  LogLine(kDbgTrace, kOpen).text(": INFO - Assigning lib instance number to 0.");
}

// Users of the file other than this process, counted from the file at its name.
int OtherUsersOfFile() {
  struct stat st {};
  if (::lstat(MappedFileName().c_str(), &st) != 0) return 0;
  int n = count_processes_mapping(st.st_dev, st.st_ino);
  return n < 0 ? 0 : n;
}

}  // namespace

shared_db* shared_data() { return State().data; }
int shm_fildes() { return State().fd; }
int db_sem_id() { return State().sem_id; }
u8 library_instance() { return State().instance; }

bool shared_data_ready() {
  const SharedState& s = State();
  return s.sem_id != -1 && s.fd >= 0 && s.data != nullptr;
}

void set_guard_hook(void (*hook)(GuardPoint point)) { State().guard_hook = hook; }

u32 open_database(int* ret_handle) {
  SharedState& s = State();
  *ret_handle = 0;
  if (shared_data_ready()) {
    *ret_handle = s.fd;
    LogLine(kDbgError, kOpen).text(": already opened. ").text(library().prefix).text("ev_terminate FALSE.");
    return kOk;
  }
  MappedFileName();
  s.sem_id = sem_get(db_semkey());
  if (s.sem_id == -1) {
    int error = errno;
    LogLine(kDbgError, kOpen)
        .text(": WARNING - semget function not supported.\n  Each adapter instance should be opened at most one time. errno=")
        .dec(static_cast<u64>(error));
    return kFailed;
  }
  LogLine(kDbgTrace, kOpen).text(": got ").text(library().prefix).text("db_sem_id=").dec(static_cast<u64>(s.sem_id));
  // A lock whose wait failed is not given back: that would raise the set above one holder.
  bool holding = sem_wait(s.sem_id) == 0;

  int fd = OpenFile();
  void* map = MAP_FAILED;
  if (fd >= 0) {
    map = ::mmap(nullptr, kSharedDataSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) ErrorWithErrno(kOpen, ": mmap on existing vyksdm_native.dat failed=", errno);
  }
  if (map == MAP_FAILED) {
    if (fd >= 0) platform::Close(fd);
    // The set is removed only when nobody else is using it or waiting for it (asked while the
    // lock is held).
    bool unused = sem_waiters(s.sem_id) == 0 && OtherUsersOfFile() == 0;
    if (holding) sem_signal(s.sem_id);
    if (unused) sem_remove(s.sem_id);
    s.sem_id = -1;
    return kFailed;
  }
  auto* db = static_cast<shared_db*>(map);
  LogLine(kDbgTrace, kOpen).text(": before accessing shared db.");
  for (unsigned i = 0; i < kSlotCount; ++i) {
    LogLine(kDbgTrace, kOpen).text(": libi=").dec(i).text(": libinst_flags=").hex(db->libinst_flags[i]);
  }
  if (s.guard_hook != nullptr) s.guard_hook(GuardPoint::kBeforeClaim);
  ClaimSlot(db);
  ::msync(map, kSharedDataSize, MS_SYNC);
  if (holding) sem_signal(s.sem_id);
  s.data = db;
  s.fd = fd;
  *ret_handle = fd;
  LogLine(kDbgTrace, kOpen).text(": ").text(library().prefix).text("shm_fildes=").dec(static_cast<u64>(fd));
  LogLine(kDbgTrace, kOpen).text(": inst=").dec(s.instance).text(", starting event polling thread.");
  LogLine(kDbgTrace, kOpen).text(": exiting. inst=").dec(s.instance);
  return kOk;
}

u8 get_total_libinst_count(unsigned enough) {
  SharedState& s = State();
  struct stat st {};
  bool known = s.fd >= 0 ? ::fstat(s.fd, &st) == 0 : ::lstat(MappedFileName().c_str(), &st) == 0;
  if (!known) return 0;
  MappingCount count;
  // The mapping is of the open file, so this process's own list has the file's line there.
  if (s.fd >= 0) count.own_mapping = s.data;
  if ((dbg_level() & kDbgError) == 0) count.enough = static_cast<int>(enough < 255 ? enough : 255);
  int n = count_processes_mapping(st.st_dev, st.st_ino, count);
  if (n < 0) {
    LogLine(kDbgError, "get_total_libinst_count").text(": process table unreadable.");
    return 0;
  }
  return static_cast<u8>(n > 255 ? 255 : n);
}

u32 close_database(int /*fildes*/) {
  SharedState& s = State();
  u32 count = 0;
  bool remove_set = true;
  bool guarded = s.sem_id != -1 && s.instance < kSlotCount;
  bool holding = false;
  if (guarded) {
    LogLine(kDbgError, kClose).text(": inst=").dec(s.instance).text(", going to clean up shared mem.");
    holding = sem_wait(s.sem_id) == 0;
    if (s.data != nullptr) ::msync(s.data, kSharedDataSize, MS_SYNC);
    if (s.guard_hook != nullptr) s.guard_hook(GuardPoint::kBeforeCount);
    // Only 0, 1 and more tell what goes; the exact number is in the log line below.
    count = get_total_libinst_count(2);
    if (count > 1) {
      remove_set = false;
      LogLine(kDbgError, kClose).text(": inst=").dec(s.instance).text(", this is not last instance. load_inst=").dec(count);
    } else {
      LogLine(kDbgError, kClose).text(": inst=").dec(s.instance).text(", going to free up api instance.");
    }
    if (s.data != nullptr) s.data->libinst_flags[s.instance] &= ~(kSlotInUse | kSlotActive);
    LogLine(kDbgTrace, kClose).text(": delete_sem=").dec(remove_set ? 1 : 0);
  }
  if (s.fd >= 0) {
    LogLine(kDbgError, kClose).text(": close db file.");
    // The last user removes the file while it still holds the semaphore, so no process can open
    // the old file after the set is gone.
    if (s.instance < kSlotCount && count == 1 && remove_set) {
      LogLine(kDbgError, kClose).text(": deleting shared db file.");
      RemoveFile(kClose);
    } else {
      LogLine(kDbgError, kClose).text(": keeping shared db file.");
    }
    if (s.data != nullptr) ::munmap(s.data, kSharedDataSize);
    platform::Close(s.fd);
    s.fd = -1;
    s.data = nullptr;
  }
  if (guarded) {
    // Whether anyone waits is asked while the lock is still held: once it is given back, a
    // waiter holds it and is no longer counted.
    remove_set = remove_set && sem_waiters(s.sem_id) == 0;
    if (holding) sem_signal(s.sem_id);
    if (remove_set) {
      sem_remove(s.sem_id);
      s.sem_id = -1;
    } else {
      LogLine(kDbgTrace, kClose).text(": keeping semaphore.");
    }
  }
  LogLine(kDbgTrace, kClose).text(": exiting, ret=").dec(0);
  return kOk;
}

}  // namespace skelder::storage
