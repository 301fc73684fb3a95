#pragma once
// The program and its libraries make their host calls through this layer instead of the C
// library. Each takes host paths as the callers name them ("/vmfs/devices/char/vmkdriver/vmnic0")
// and maps them below the host root (host_path.h). Results and errno follow the system calls they stand for.
//
// Driver nodes and interface requests: Open, Ioctl and Close work on descriptors of the backend.
// On a real host they are the kernel's; with the simulated host a driver node or a datagram socket
// is a number of the simulator's own table (the kernel refuses it), and its requests are answered
// by the simulated driver. Every call that may get such a descriptor goes through this layer.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace skelder::platform {

// open(2) of a host path.
int Open(const char* host_path, int flags, mode_t mode = 0);
// close(2); also ends the simulated node or socket behind the descriptor.
int Close(int fd);
// ioctl(2) on a node or socket descriptor.
int Ioctl(int fd, unsigned long request, void* arg);
// fstat(2); a simulated driver node reports a character device.
int Fstat(int fd, struct stat* st);
// fcntl(F_SETFL); a simulated driver node has no status flags to change.
int SetStatusFlags(int fd, int flags);
// mmap(2) of `length` bytes of an open file, read-only and private, at `offset` (a multiple of
// the page size); MAP_FAILED with errno on failure. A regular file (what stands for a memory
// device on a simulated host) is mapped only within its size, ENXIO beyond it, so that no read
// of the mapping can fault past the file's end.
void* MapReadOnly(int fd, off_t offset, std::size_t length);
// munmap(2).
int Unmap(void* address, std::size_t length);
// socket(2). The management library opens AF_INET datagram sockets for interface requests.
int Socket(int domain, int type, int protocol);

// True when the host path opens read-only and is a character device (the descriptor is closed);
// the open cannot hang on a FIFO (OpenDeviceNode).
bool IsCharDevice(const char* host_path);

// The names in a host folder, as scandir(3) with alphasort gives them ("." and ".." included).
// False when the folder cannot be read (errno set).
bool ScanDir(const char* host_path, std::vector<std::string>* names);
// Whether the host path names an entry of its folder, as lstat(2) finds it (a link is not followed).
bool HostEntryExists(const char* host_path);

// Host facts. Time follows the platform clock (clock.h) unless the simulated host fixes it.
int Uname(struct utsname* name);
uid_t Geteuid();
int Gethostname(char* name, std::size_t size);
std::time_t Time(std::time_t* out);

}  // namespace skelder::platform
