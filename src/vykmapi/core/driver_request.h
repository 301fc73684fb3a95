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

// SIOCETHTOOL with `record` on a node or socket descriptor; the ioctl's result.
int EthtoolIoctl(int fd, const char* service_name, void* record);
