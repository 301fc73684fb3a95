/*
 * Plays the storage driver out of the fuzz input, so the library under test runs its real query
 * paths with no device behind them. Opens of node paths, ioctls on them and management calls are
 * answered here, while other opens, closes, ioctls and fstats go on to the host backend. Each
 * simulated answer draws from one shared cursor over the input: first a verdict byte, then a
 * status or the reply's bytes, so the order of the library's calls decides which bytes each call
 * gets. RunLibrary installs this backend, takes the library through load, open, use, close and
 * free, and then checks that its semaphore set is gone.
 */
#include "storage_replies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/utsname.h>

#include <sys/sem.h>

#include "fuzz_input.h"
#include "platform/driver_paths.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"
#include "storage/mgmt_channel.h"
#include "storage/node_transport.h"
#include "storage/settings.h"

namespace skelder::fuzz {
namespace {

constexpr std::uint8_t kScsiRequest = storage::kNodeScsiCmd;
constexpr storage::i32 kMaxFuzzHbaCount = 16;
constexpr std::size_t kScsiDataAddr = offsetof(storage::node_scsi_cmd, data_addr);
constexpr std::size_t kScsiDataLen = offsetof(storage::node_scsi_cmd, data_len);

// A driver's HBA count as the target hands it on: at most kMaxFuzzHbaCount. The libraries' own
// bound of larger counts (kMaxHostIndices requests) has its unit tests; here it would cost every
// input up to 65,536 requests of hosts the input has no bytes for.
void CapHbaCount(std::uint8_t* at) {
  storage::i32 count = 0;
  std::memcpy(&count, at, sizeof count);
  // The remainder keeps large counts varied instead of pinning them to the maximum: 17 becomes 0,
  // 20 becomes 3 and 65,536 becomes 1. Zero and negative counts pass unchanged.
  if (count > kMaxFuzzHbaCount) count = static_cast<storage::i32>(static_cast<std::uint32_t>(count) % (kMaxFuzzHbaCount + 1));
  std::memcpy(at, &count, sizeof count);
}

// Where the driver's status lies in a callback's block.
std::size_t StatusOffset(std::uint64_t callback) {
  return callback == storage::kCbHostNo ? offsetof(storage::hostno_block, status) : 4;
}

}  // namespace

StorageReplies::StorageReplies(const std::uint8_t* data, std::size_t size, const NodeSizes& nodeSizes)
    : ForwardingBackend(platform::HostBackend()), data_(data), left_(data == nullptr ? 0 : size), nodeSizes_(nodeSizes) {}

StorageReplies::~StorageReplies() {
  // Only nodes the library left open remain here, since Close takes out those it closes.
  for (int fd : nodes_) ::close(fd);
}

StorageReplies::Verdict StorageReplies::NextVerdict() {
  std::uint8_t v = 0;
  // A used-up input answers like a driver with nothing more to say: success, nothing written.
  if (Take(1, &v) == 0) return Verdict::kSilent;
  // Remainders 0 to 4 give an answer, so most byte values lead to a filled reply. A byte of 13
  // leaves 5: a status, which NextStatus then takes from the following byte.
  switch (v % 8) {
    case 5: return Verdict::kStatus;
    case 6: return Verdict::kFail;
    case 7: return Verdict::kSilent;
    default: return Verdict::kAnswer;
  }
}

std::uint32_t StorageReplies::NextStatus() {
  std::uint8_t s = 0;
  Take(1, &s);
  // The range is 1 to 256, never 0, so a status verdict can't read as success. With the input used
  // up, it is 1.
  return 1u + s;
}

std::size_t StorageReplies::Take(std::size_t n, void* out) {
  // A short input fills only the front of the target; the bytes after it keep what the caller had
  // there.
  const std::size_t k = std::min(n, left_);
  if (k > 0) std::memcpy(out, data_, k);
  data_ += k;
  left_ -= k;
  return k;
}

int StorageReplies::Open(const char* host_path, int flags, mode_t mode) {
  const std::string_view path(host_path);
  const std::string_view dir(platform::kStorageNodeDir);
  // At least one character must follow the slash, so the directory itself and names that merely
  // begin like it go to the host backend.
  if (path.size() > dir.size() + 1 && path.substr(0, dir.size()) == dir && path[dir.size()] == '/') {
    // A real descriptor keeps its number distinct from those of the host files open at the same
    // time.
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd >= 0) nodes_.push_back(fd);
    return fd;
  }
  return next_.Open(host_path, flags, mode);
}

int StorageReplies::Close(int fd) {
  auto it = std::find(nodes_.begin(), nodes_.end(), fd);
  if (it == nodes_.end()) return next_.Close(fd);
  // The number is forgotten before it is closed: the system may reuse it for a host file, which
  // would then be treated as a node and closed again by the destructor.
  nodes_.erase(it);
  return ::close(fd);
}

int StorageReplies::Ioctl(int fd, unsigned long request, void* arg) {
  if (std::find(nodes_.begin(), nodes_.end(), fd) == nodes_.end()) return next_.Ioctl(fd, request, arg);
  auto* header = static_cast<storage::node_ioctl*>(arg);
  // The low byte of the request selects the record size; a number past the table, or one of size
  // 0, fails as an unsupported request.
  const std::uint8_t n = static_cast<std::uint8_t>(request & 0xFF);
  const std::uint32_t size = n < nodeSizes_.size() ? nodeSizes_[n] : 0;
  auto* record = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(header->ioctlstructaddr));
  // An unsupported request or a null record fails without using up an input byte.
  const Verdict verdict = size == 0 || record == nullptr ? Verdict::kFail : NextVerdict();
  if (verdict == Verdict::kFail) {
    errno = EIO;
    return -1;
  }
  if (verdict == Verdict::kStatus) {
    // The ioctl itself succeeds here and the failure shows only in the header, unlike the -1 with
    // errno above.
    header->status = NextStatus();
    return 0;
  }
  header->status = 0;
  if (verdict == Verdict::kSilent) return 0;
  if (n != kScsiRequest) {
    Take(size, record);
    if (n == storage::kNodeHbaCount) CapHbaCount(record + offsetof(storage::node_hba_cnt, hba_cnt));
    return 0;
  }
  // A SCSI command: the driver fills the command record (not the data address) and as much of
  // the caller's data buffer as the command offers.
  std::uint64_t dataAddr = 0;
  std::uint32_t offered = 0;
  // Both are read before the record is filled, so the address and the length that bound the second
  // write are the caller's and not fuzz bytes.
  std::memcpy(&dataAddr, record + kScsiDataAddr, sizeof dataAddr);
  std::memcpy(&offered, record + kScsiDataLen, sizeof offered);
  Take(kScsiDataAddr, record);
  if (dataAddr != 0) Take(offered, reinterpret_cast<void*>(static_cast<std::uintptr_t>(dataAddr)));
  return 0;
}

int StorageReplies::Fstat(int fd, struct stat* st) {
  if (std::find(nodes_.begin(), nodes_.end(), fd) == nodes_.end()) return next_.Fstat(fd, st);
  // Zeroing also makes user 0 the owner, which agrees with Geteuid.
  std::memset(st, 0, sizeof *st);
  st->st_mode = S_IFCHR | 0600;
  return 0;
}

int StorageReplies::Uname(struct utsname* name) {
  std::memset(name, 0, sizeof *name);
  std::strcpy(name->sysname, "VMkernel");
  std::strcpy(name->nodename, "fuzzhost");
  std::strcpy(name->release, "7.0.3");
  return 0;
}
uid_t StorageReplies::Geteuid() { return 0; }

int StorageReplies::MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t, vmk_MgmtUserHandle* handle) {
  // Any other verdict refuses the connection, so an input already used up never connects.
  if (NextVerdict() != Verdict::kAnswer) return VMK_NOT_FOUND;
  auto& sizes = blockSizes_[nextHandle_];
  for (int i = 0; i < signature->numCallbacks; ++i) {
    // The size registered for the callback's first parameter is kept, because MgmtInvoke gets only
    // a pointer and needs it to bound the reply.
    sizes[signature->callbacks[i].callbackId] = signature->callbacks[i].parmSizes[0];
  }
  *handle = nextHandle_++;
  return VMK_OK;
}

int StorageReplies::MgmtGetInstances(vmk_MgmtUserHandle, vmk_MgmtInstances* instances) {
  std::memset(instances, 0, sizeof *instances);
  return VMK_OK;
}

int StorageReplies::MgmtInvoke(vmk_MgmtUserHandle handle, std::uint64_t, std::uint64_t callback_id,
                               std::uint32_t param_count, void* const* params) {
  auto connection = blockSizes_.find(handle);
  if (connection == blockSizes_.end()) return VMK_INVALID_HANDLE;
  auto entry = connection->second.find(callback_id);
  if (entry == connection->second.end() || param_count != 1 || params[0] == nullptr) return VMK_BAD_PARAM;
  auto* block = static_cast<std::uint8_t*>(params[0]);
  const std::uint32_t size = entry->second;
  const std::size_t status = StatusOffset(callback_id);
  switch (NextVerdict()) {
    case Verdict::kFail:
      return VMK_BAD_PARAM;
    case Verdict::kSilent:
      return VMK_OK;
    case Verdict::kStatus: {
      const std::uint32_t value = NextStatus();
      std::memcpy(block + status, &value, sizeof value);
      return VMK_OK;
    }
    case Verdict::kAnswer:
      break;
  }
  // The driver writes everything after the request's own fields: the HBA count block whole, the
  // host-number block after the instance index, the others after the host number.
  const std::size_t from = callback_id == storage::kCbHbaCount ? 0 : callback_id == storage::kCbHostNo ? 8 : 4;
  // The sizes are unsigned, so without the test a block shorter than its request fields would wrap
  // to a huge length. A 12-byte block with its request in the first 4 gets up to 8 bytes.
  if (size > from) Take(size - from, block + from);
  if (callback_id == storage::kCbHbaCount) CapHbaCount(block + offsetof(storage::hba_count_block, hba_cnt));
  return VMK_OK;
}

int StorageReplies::MgmtDestroy(vmk_MgmtUserHandle handle) {
  blockSizes_.erase(handle);
  return VMK_OK;
}

void UseOwnProcessTable() {
  // The static runs this once per process; a second mkdir of the same folder would fail its check.
  static const bool done = [] {
    const std::string table = PrivateHostRoot() + "/process-table";
    const std::string self = std::to_string(::getpid());
    Check(::mkdir(table.c_str(), 0700) == 0, "mkdir process table");
    Check(::symlink(("/proc/" + self).c_str(), (table + "/" + self).c_str()) == 0, "symlink own process");
    storage::set_process_table_dir(table);
    return true;
  }();
  (void)done;
}

void RunLibrary(const std::uint8_t* data, std::size_t size, const StorageReplies::NodeSizes& nodeSizes,
                const LibraryCalls& calls) {
  PrivateHostRoot();
  UseOwnProcessTable();
  StorageReplies replies(data, size, nodeSizes);
  // Declared after replies, so it is destroyed first and replies outlives its use as the backend.
  platform::ScopedBackend scoped(replies);
  if (calls.load() == 0) {
    std::uint32_t ports = 0;
    if (calls.port_count(&ports) == 0) {
      std::vector<std::uint32_t> handles;
      // At most eight ports are opened, whatever count the library reports, and all are opened
      // before the first is used, so several handles are live together.
      for (std::uint32_t i = 0; i < ports && i < 8; ++i) {
        std::uint32_t h = 0;
        if (calls.open(i, &h) == 0) handles.push_back(h);
      }
      for (std::uint32_t h : handles) calls.port(h);
      for (std::uint32_t h : handles) calls.close(h);
    }
  }
  // Runs even when load failed, so the check below holds on that path too.
  calls.free_library();
  // Without IPC_CREAT, semget only looks the key up; ENOENT means no set has it.
  Check(::semget(storage::db_semkey(), 0, 0) == -1 && errno == ENOENT, "the last user removes the database set");
  storage::reset_channels();
}

}  // namespace skelder::fuzz
