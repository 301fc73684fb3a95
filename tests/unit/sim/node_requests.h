#pragma once
// Requests on the simulated driver nodes as the system sends them: interface requests carrying
// an ethtool record or a private command block, and the register commands.

#include <fcntl.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sys.h"

namespace skelder::testing {

inline std::string NodePath(const char* name) { return std::string("/vmfs/devices/char/vmkdriver/") + name; }

// An interface request naming `name` and carrying `data`.
struct Ifreq {
  std::uint8_t bytes[40] = {};
  Ifreq(const char* name, void* data) {
    std::strncpy(reinterpret_cast<char*>(bytes), name, 16);
    std::memcpy(bytes + 16, &data, sizeof data);
  }
};

inline int Ethtool(int fd, const char* name, void* record) {
  Ifreq ifr(name, record);
  return platform::Ioctl(fd, SIOCETHTOOL, ifr.bytes);
}

inline int Private(int fd, const char* name, std::uint8_t* block) {
  Ifreq ifr(name, block);
  return platform::Ioctl(fd, SIOCDEVPRIVATE, ifr.bytes);
}

inline std::uint32_t U32At(const std::uint8_t* p, std::size_t off) {
  std::uint32_t v;
  std::memcpy(&v, p + off, 4);
  return v;
}

// Private command 3 (read) or 4 (write) of a chip register on the node of `name`: 0 or -errno.
inline int NodeRegister(const char* name, std::uint32_t command, std::uint32_t address, std::uint32_t* value) {
  int fd = platform::Open(NodePath(name).c_str(), O_RDWR);
  if (fd < 0) return -errno;
  std::uint8_t block[1136] = {};
  std::uint32_t words[4] = {command, address, *value, 0};
  std::memcpy(block, words, sizeof words);
  int rc = Private(fd, name, block) == 0 ? 0 : -errno;
  *value = U32At(block, 8);
  platform::Close(fd);
  return rc;
}

inline int ReadNodeRegister(const char* name, std::uint32_t address, std::uint32_t* value) {
  *value = 0;
  return NodeRegister(name, 3, address, value);
}

inline int WriteNodeRegister(const char* name, std::uint32_t address, std::uint32_t value) {
  return NodeRegister(name, 4, address, &value);
}

}  // namespace skelder::testing
