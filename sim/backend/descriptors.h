#pragma once
// The descriptors the simulated host hands out for its driver nodes and datagram sockets. They
// are numbers of a range that no kernel hands out (from kFirstSimDescriptor up), owned by this
// table and not by the kernel: opening and closing one costs no system call, and a real system
// call on one fails with EBADF. The platform layer routes every call that may get one (open,
// close, ioctl, fstat, status flags) through the backend. One table serves the process, so that
// no two backends hand out the same number and tests can count what is open.

#include <cstddef>

namespace skelder::sim {

struct Function;
struct StorageNodeModel;

inline constexpr int kFirstSimDescriptor = 1 << 30;
inline constexpr int kSimDescriptorSlots = 1 << 16;

// What a descriptor stands for, and the backend that handed it out.
struct SimDescriptor {
  enum Kind { kNicNode, kStorageNode, kSocket } kind = kSocket;
  Function* fn = nullptr;
  const StorageNodeModel* storage = nullptr;
  const void* owner = nullptr;
};

// A free number for `d`; -1 with errno EMFILE when every slot is taken.
int OpenSimDescriptor(const SimDescriptor& d);
// What an open descriptor stands for; null when `fd` is none of this table's open ones.
const SimDescriptor* FindSimDescriptor(int fd);
// Gives the number back; false when it was not open.
bool CloseSimDescriptor(int fd);

// The table's open descriptors (tests: a node or socket left open is a leak).
std::size_t OpenSimDescriptors();

}  // namespace skelder::sim
