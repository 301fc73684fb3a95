#include "vykmapi/gigabit/packet_sockets.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/sys.h"

namespace {

class SystemPacketSockets final : public PacketSockets {
 public:
  int Open(std::uint16_t ethertype) override {
    return skelder::platform::Socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ethertype));
  }
  int InterfaceIndex(int fd, const char* name, int* index) override {
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", name);
    if (skelder::platform::Ioctl(fd, SIOCGIFINDEX, &req) < 0) return -1;
    *index = req.ifr_ifindex;
    return 0;
  }
  int Bind(int fd, int index, std::uint16_t ethertype) override {
    sockaddr_ll addr{};
    addr.sll_family = AF_PACKET;
    addr.sll_protocol = htons(ethertype);
    addr.sll_ifindex = index;
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  }
  int SetTimeout(int fd, bool receive, int seconds) override {
    timeval tv{};
    tv.tv_sec = seconds;
    return ::setsockopt(fd, SOL_SOCKET, receive ? SO_RCVTIMEO : SO_SNDTIMEO, &tv, sizeof tv);
  }
  long Send(int fd, const std::uint8_t* frame, std::size_t length) override { return ::send(fd, frame, length, 0); }
  long Receive(int fd, std::uint8_t* frame, std::size_t length) override {
    return ::recvfrom(fd, frame, length, 0, nullptr, nullptr);
  }
  std::time_t Now() override { return static_cast<std::time_t>(skelder::platform::NowMicroseconds() / 1000000); }
  int Close(int fd) override { return skelder::platform::Close(fd); }
};

PacketSockets* g_installed = nullptr;

}  // namespace

PacketSockets& CurrentPacketSockets() {
  static SystemPacketSockets system;
  return g_installed != nullptr ? *g_installed : system;
}

void SetPacketSocketsForTesting(PacketSockets* sockets) { g_installed = sockets; }
