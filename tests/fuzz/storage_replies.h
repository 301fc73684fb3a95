#pragma once
// A platform backend that answers the storage drivers from fuzz input, for the targets of the
// two query libraries: every character node below /dev/char/vmkdriver exists, and every node
// request or management callback takes its answer from the next input bytes. Each answer starts
// with one verdict byte (success, a driver status, a failed call, or no answer written) followed
// by the record's bytes; once the input is used up every call succeeds without writing anything,
// as a driver with nothing more to report. A driver's HBA count is handed on cut to at most 16
// (the libraries' bound of larger counts has unit tests of its own). The host is the platform's
// kernel and the caller root; host files go to the real host (below the private host root), and
// the process table the libraries count their users in holds this process alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/backend.h"

namespace skelder::fuzz {

class StorageReplies : public platform::ForwardingBackend {
 public:
  // The record size of each node request by its number (0: the request is refused).
  using NodeSizes = std::array<std::uint32_t, 9>;

  StorageReplies(const std::uint8_t* data, std::size_t size, const NodeSizes& nodeSizes);
  ~StorageReplies() override;

  const char* Name() const override { return "fuzz replies"; }
  int Open(const char* host_path, int flags, mode_t mode) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  int Fstat(int fd, struct stat* st) override;
  int Uname(struct utsname* name) override;
  uid_t Geteuid() override;
  int MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t cookie, vmk_MgmtUserHandle* handle) override;
  int MgmtGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* instances) override;
  int MgmtInvoke(vmk_MgmtUserHandle handle, std::uint64_t instance_id, std::uint64_t callback_id,
                 std::uint32_t param_count, void* const* params) override;
  int MgmtDestroy(vmk_MgmtUserHandle handle) override;

 private:
  enum class Verdict { kAnswer, kStatus, kFail, kSilent };
  Verdict NextVerdict();
  std::uint32_t NextStatus();
  // Copies up to `n` input bytes to `out`; the number copied.
  std::size_t Take(std::size_t n, void* out);

  const std::uint8_t* data_;
  std::size_t left_;
  NodeSizes nodeSizes_;
  std::vector<int> nodes_;  // open node descriptors
  std::map<vmk_MgmtUserHandle, std::map<std::uint64_t, std::uint32_t>> blockSizes_;
  vmk_MgmtUserHandle nextHandle_ = 1;
};

}  // namespace skelder::fuzz

namespace skelder::fuzz {

// A query library's frame functions, and what the target asks of each open port.
struct LibraryCalls {
  std::uint32_t (*load)();
  std::uint32_t (*port_count)(std::uint32_t*);
  std::uint32_t (*open)(std::uint32_t, std::uint32_t*);
  std::uint32_t (*close)(std::uint32_t);
  std::uint32_t (*free_library)();
  void (*port)(std::uint32_t handle);
};

// Points the libraries' user count at a private process table that holds this process alone
// (once per process): the host's table would cost a read of every process's mapping list per
// load and per free.
void UseOwnProcessTable();

// One input through a library as a program uses it, its drivers answering from the input: load,
// count, open up to eight ports, the port queries, close, free. Afterwards the library's
// database semaphore set is gone (this process was its only user).
void RunLibrary(const std::uint8_t* data, std::size_t size, const StorageReplies::NodeSizes& nodeSizes,
                const LibraryCalls& calls);

// The most records a fuzz caller offers a list query (a driver's count is not trusted further).
inline constexpr std::uint32_t kMaxListRecords = 64;

// A list query by the two-call protocol: first with no records, then, when the library asks for
// more (`tooSmall`), with as many records of version `version` as it asks, up to
// kMaxListRecords. Answers the records filled (empty when the query did not fill any).
template <typename Record, typename Query>
std::vector<Record> ListQuery(Query query, std::uint32_t tooSmall, std::uint32_t version) {
  std::uint32_t count = 0;
  Record* none = nullptr;
  if (query(&count, &none) != tooSmall || count == 0 || count > kMaxListRecords) return {};
  std::vector<Record> records(count);
  for (Record& r : records) r.Version = version;
  Record* first = records.data();
  if (query(&count, &first) != 0) return {};
  return records;
}

// An INQUIRY of 96 bytes by a library's SCSI command entry, `send(command, length, data)`.
template <typename Command, typename Send>
void Inquiry(Send send) {
  Command cmd{};
  cmd.Direction = 1;
  cmd.CDBLength = 6;
  cmd.CDB[0] = 0x12;
  cmd.CDB[4] = 96;
  std::uint8_t data[96];
  std::uint32_t length = sizeof data;
  send(&cmd, &length, data);
}

}  // namespace skelder::fuzz
