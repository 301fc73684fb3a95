// The legacy chips' loopback tests: MAC, PHY and external loopback through the driver's
// loopback commands, each checked by sending one test frame on the interface.

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/gigabit/packet_sockets.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kFibre = 4;
constexpr std::uint32_t kLinkUp = 4;
constexpr std::uint16_t kTestEthertype = 0x7161;
constexpr char kTag[] = "qavirnu";
constexpr std::size_t kTagOffset = 12;
constexpr std::size_t kTagLength = 7;
constexpr std::size_t kFrameLength = 19;
constexpr std::size_t kReceiveLimit = 260;
constexpr std::time_t kReceiveSeconds = 5;

void SleepMs(std::uint64_t ms) { skelder::platform::SleepMicroseconds(ms * 1000); }

// One packet socket bound to the interface: the receive or the send side.
int OpenBound(PacketSockets& io, AdapterRecord* rec, const char* side) {
  const int fd = io.Open(kTestEthertype);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() socket() failed: %d %s", errno, std::strerror(errno));
    return -1;
  }
  int index = 0;
  if (io.InterfaceIndex(fd, rec->service_name, &index) < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() ioctl() SIOCGIFINDEX failed: %d %s", errno, std::strerror(errno));
    io.Close(fd);
    return -1;
  }
  MapiDebugPrint(kLogError, "%s sock %d, %s ifindex %d", side, fd, rec->service_name, index);
  if (io.Bind(fd, index, kTestEthertype) < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() bind() failed: %d %s", errno, std::strerror(errno));
    io.Close(fd);
    return -1;
  }
  return fd;
}

int Exchange(PacketSockets& io, int rx, int tx, const std::uint8_t* mac) {
  const std::time_t start = io.Now();
  if (start == static_cast<std::time_t>(-1)) {
    MapiDebugPrint(kLogError, "LoopbackTest() time() failed");
    return 0;
  }
  std::uint8_t frame[kFrameLength];
  std::memset(frame, 0xFF, 6);
  std::memcpy(frame + 6, mac, 6);
  std::memcpy(frame + kTagOffset, kTag, kTagLength);
  if (io.Send(tx, frame, sizeof frame) < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() send() failed: %d %s", errno, std::strerror(errno));
    return 0;
  }
  for (;;) {
    std::uint8_t in[kReceiveLimit] = {};
    const long got = io.Receive(rx, in, sizeof in);
    if (got < 0) {
      MapiDebugPrint(kLogError, "LoopbackTest() recvfrom() failed: %d %s", errno, std::strerror(errno));
      return 0;
    }
    MapiDebugPrint(kLogError, "LoopbackTest() receive %ld bytes", got);
    if (got >= static_cast<long>(kTagOffset + kTagLength) && std::memcmp(in + kTagOffset, kTag, kTagLength) == 0) {
      MapiDebugPrint(kLogError, "LoopbackTest() got the loopback packet!");
      return 1;
    }
    for (std::size_t line = 0; line < 32; line += 16) {
      const std::uint8_t* b = in + line;
      MapiDebugPrint(kLogError,
                     "0x%02zX %02X %02X %02X %02X %02X %02X %02X %02X-%02X %02X %02X %02X %02X %02X %02X %02X\n", line,
                     b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    }
    const std::time_t now = io.Now();
    if (now == static_cast<std::time_t>(-1) || now - start > kReceiveSeconds) {
      MapiDebugPrint(kLogError, "LoopbackTest() time out");
      return 0;
    }
  }
}

// Commands 12/13 (MAC) or 14/15 (PHY) around up to five frames.
std::uint32_t InternalLoopback(AdapterRecord* rec, const std::uint8_t* mac, bool phy) {
  const std::uint32_t on = phy ? kLegacyPhyLoopbackOn : kLegacyMacLoopbackOn;
  const std::uint32_t off = phy ? kLegacyPhyLoopbackOff : kLegacyMacLoopbackOff;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (std::uint32_t s = SetLoopback(rec, on, 0)) {
      MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() SetLoopback() failed %u", s);
      return s;
    }
    SleepMs(phy ? 1000 : 2000);
    const int back = LoopbackTest(rec, mac);
    if (std::uint32_t s = SetLoopback(rec, off, 0)) {
      MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() SetLoopback() failed %u", s);
      if (phy) RuvoPhyWr(rec, 0, 0x8000);
      return back != 0 ? VYKMAPI_OK : s;
    }
    if (back != 0) return VYKMAPI_OK;
    MapiDebugPrint(kLogError, phy ? "RuvodiagTestLoopBack() Phy Retry %d failed" : "RuvodiagTestLoopBack() Mac Retry %d failed",
                   attempt);
  }
  return VYKMAPI_LOOPBACK_TEST_FAILED;
}

// Command 21; "stop Ext loopback" when it took.
std::uint32_t StopExternal(AdapterRecord* rec) {
  const std::uint32_t s = SetLoopback(rec, kLegacyExtLoopbackOff, 0);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() SetLoopback() failed %u", s);
  } else {
    MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() stop Ext loopback");
  }
  return s;
}

struct Speed {
  std::uint32_t mbps;
  const char* log_line;
};
constexpr Speed kSpeeds[] = {{10, "RuvodiagTestLoopBack() Ext 10 MBps"},
                             {100, "RuvodiagTestLoopBack() Ext 100 MBps"},
                             {1000, "RuvodiagTestLoopBack() Ext 1000 MBps"}};

std::uint32_t ExternalLoopback(AdapterRecord* rec, const std::uint8_t* mac, std::uint32_t media) {
  for (const Speed& speed : kSpeeds) {
    if (speed.mbps == 1000 && IsRuvoFastEthernetDevice(rec) != 0) return VYKMAPI_LOOPBACK_TEST_FAILED;
    if (speed.mbps != 1000 && media == kFibre) continue;
    MapiDebugPrint(kLogError, "%s", speed.log_line);
    if (std::uint32_t s = SetLoopback(rec, kLegacyExtLoopbackOn, speed.mbps)) {
      MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() SetLoopback() failed %u", s);
      return s;
    }
    bool link = false;
    for (int attempt = 0; attempt < 20 && !link; ++attempt) {
      RUVO_DRV_INFO info{};
      if (GetGallnicDrvInfo(rec, &info, sizeof info) == 0) {
        MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() Ext GetDrvInfo() failed");
        StopExternal(rec);
        return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
      }
      link = info.link == kLinkUp;
      if (!link) SleepMs(500);
    }
    if (!link) {
      MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() Ext timeout waiting for link up");
      StopExternal(rec);
      return VYKMAPI_NO_LINK_FOR_LOOPBACK;
    }
    SleepMs(500);
    bool back = false;
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
      back = LoopbackTest(rec, mac) != 0;
      if (!back) MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() Ext Retry %d failed", attempt);
    }
    const std::uint32_t stopped = StopExternal(rec);
    if (!back) return stopped == VYKMAPI_OK ? VYKMAPI_LOOPBACK_TEST_FAILED : stopped;
    if (stopped != VYKMAPI_OK) return VYKMAPI_OK;
  }
  return VYKMAPI_OK;
}

// The driver's own loopback test (gallnic 7.4.12 and later).
std::uint32_t DriverLoopback(AdapterRecord* rec, std::uint32_t kind) {
  if (kind != 3) {
    const std::uint32_t s = DoNicLpbkTest(rec, kind == 0 ? 1 : 2, 0);
    if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() DoNicLpbkTest() failed %u", s);
    return s;
  }
  for (std::uint8_t step = 1; step <= 3; ++step) {
    if (std::uint32_t s = DoNicLpbkTest(rec, 4, step)) {
      switch (step) {
        case 1: MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() DoNicLpbkTest() for 10MBPS failed %u", s); break;
        case 2: MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() DoNicLpbkTest() for 100MBPS failed %u", s); break;
        default: MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() DoNicLpbkTest() for 1000MBPS failed %u", s); break;
      }
      return s;
    }
  }
  return VYKMAPI_OK;
}

}  // namespace

int LoopbackTest(AdapterRecord* rec, const std::uint8_t source_mac[6]) {
  PacketSockets& io = CurrentPacketSockets();
  const int rx = OpenBound(io, rec, "Rcv");
  if (rx < 0) return 0;
  if (io.SetTimeout(rx, true, static_cast<int>(kReceiveSeconds)) < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() setsockopt() failed: %d %s", errno, std::strerror(errno));
    io.Close(rx);
    return 0;
  }
  const int tx = OpenBound(io, rec, "Send");
  if (tx < 0) {
    io.Close(rx);
    return 0;
  }
  if (io.SetTimeout(tx, false, 1) < 0) {
    MapiDebugPrint(kLogError, "LoopbackTest() setsockopt() failed: %d %s", errno, std::strerror(errno));
  }
  const int back = Exchange(io, rx, tx, source_mac);
  io.Close(tx);
  io.Close(rx);
  return back;
}

std::uint32_t RuvodiagTestLoopBack(AdapterRecord* rec, std::uint32_t kind) {
  MapiDebugPrint(kLogError, "### RuvodiagTestLoopBack");
  if (kind == 2 || kind > 3) {
    MapiDebugPrint(kLogError, "Not implemented loopback type");
    return VYKMAPI_INVALID_PARAMETER;
  }
  RUVO_DRV_INFO info{};
  if (GetGallnicDrvInfo(rec, &info, sizeof info) == 0) {
    MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() GetDrvInfo() failed");
    return VYKMAPI_LOOPBACK_TEST_FAILED;
  }
  if (kind == 1 && info.media_word == kFibre) {
    MapiDebugPrint(kLogError, "RuvodiagTestLoopBack() PHY loopback is not supported for fiber");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (IsGallnicVersionAtLeast7412(rec) != 0) return DriverLoopback(rec, kind);
  if (kind == 3) return ExternalLoopback(rec, info.permanent_mac, info.media_word);
  return InternalLoopback(rec, info.permanent_mac, kind == 1);
}
