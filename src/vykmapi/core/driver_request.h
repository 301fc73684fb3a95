#pragma once
// What every driver request of the library is made of: the 40-byte interface request naming the
// interface (its data pointer, or inline data for the MII requests, from byte 16), and the
// driver node of an interface below "/vmfs/devices/char/vmkdriver".

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kIfNameSize = 16;
inline constexpr std::size_t kNodePathSize = 256;

struct InterfaceRequest {
  char name[kIfNameSize];
  union {
    void* data;
    std::uint8_t inline_data[24];
  };
};
static_assert(sizeof(InterfaceRequest) == 40);

// A zeroed request naming `service_name`; the name is cut to 15 characters and always
// terminated. `data` becomes the data pointer.
void FillInterfaceRequest(InterfaceRequest* req, const char* service_name, void* data);

// "<node folder>/<service name>"; false when the path does not fit.
bool DriverNodePath(const char* service_name, char* path, std::size_t size);
// Opens the interface's driver node read-write; -1 with errno set when it cannot.
int OpenDriverNode(const char* service_name);

// The driver node of an interface for the requests of one routine. While a host scan is open
// (OpenKeptDriverNodes), a node that opened is kept open when the routine is done and handed to
// the next one asking for that interface, for the nodes of the few interfaces asked for last; a
// node that did not open is opened again by the next routine, so a missing or failing node fails
// every request with the same errno as before. Without a scan each routine opens and closes its
// own node. The close keeps errno.
class DriverNode {
 public:
  explicit DriverNode(const char* service_name);
  ~DriverNode() { Release(); }
  DriverNode(const DriverNode&) = delete;
  DriverNode& operator=(const DriverNode&) = delete;

  // The descriptor; -1 (errno set by the open) when the node could not be opened.
  int fd() const { return fd_; }
  // Done with the node before the routine ends: closed, or given back to the kept ones.
  void Release();

 private:
  int fd_ = -1;
  int slot_ = -1;  // a kept node's place, else -1
};

// With the host scan: nodes are kept from the outermost open to its close, which closes them.
void OpenKeptDriverNodes();
void CloseKeptDriverNodes();
// Tests: the nodes kept open now.
std::size_t KeptDriverNodesForTesting();

// SIOCETHTOOL with `record` on a node or socket descriptor; the ioctl's result.
int EthtoolIoctl(int fd, const char* service_name, void* record);
