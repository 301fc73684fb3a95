#pragma once
// The raw packet sockets of the legacy packet-loopback test, behind one interface so that tests
// can answer the frames themselves. The system's sockets are used unless a test installs others.
// Results as the system calls give them: -1 with errno on failure.

#include <cstddef>
#include <cstdint>
#include <ctime>

class PacketSockets {
 public:
  virtual ~PacketSockets() = default;
  // A raw packet socket (AF_PACKET, SOCK_RAW) for one ethertype.
  virtual int Open(std::uint16_t ethertype) = 0;
  // The interface index of `name` (SIOCGIFINDEX).
  virtual int InterfaceIndex(int fd, const char* name, int* index) = 0;
  virtual int Bind(int fd, int index, std::uint16_t ethertype) = 0;
  // SO_RCVTIMEO (`receive`) or SO_SNDTIMEO.
  virtual int SetTimeout(int fd, bool receive, int seconds) = 0;
  virtual long Send(int fd, const std::uint8_t* frame, std::size_t length) = 0;
  virtual long Receive(int fd, std::uint8_t* frame, std::size_t length) = 0;
  // Seconds since the epoch; -1 on failure.
  virtual std::time_t Now() = 0;
  virtual int Close(int fd) = 0;
};

PacketSockets& CurrentPacketSockets();
// Installs `sockets` for the process; nullptr puts the system's back.
void SetPacketSocketsForTesting(PacketSockets* sockets);
