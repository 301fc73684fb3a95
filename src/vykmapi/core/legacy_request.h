#pragma once
// The legacy gallnic driver's private request, as the earlier families' chip layers send it and
// as the library's request watch reads it (request_kinds.cpp: which commands only read).

#include <linux/sockios.h>

#include <cstdint>

// The request on a datagram socket.
inline constexpr unsigned long kIoctlLegacyPrivate = 0x89F7;
static_assert(kIoctlLegacyPrivate == SIOCDEVPRIVATE + 7);

// The request (kIoctlLegacyPrivate, zeroed, 36 bytes); a read's answer comes back in `value`, a
// test's result in `arg`.
struct LegacyRequest {
  char name[16];  // the interface
  std::uint32_t command;
  std::uint32_t zero20;
  std::uint32_t arg;  // address, argument or result
  std::uint32_t value;
  std::uint32_t zero32;
};
static_assert(sizeof(LegacyRequest) == 36);

enum LegacyCommand : std::uint32_t {
  kLegacySuspend = 6,
  kLegacyResume = 7,
  kLegacyRegRead = 8,
  kLegacyRegWrite = 9,
  kLegacyMemRead = 10,
  kLegacyMemWrite = 11,
  kLegacyMacLoopbackOn = 12,
  kLegacyMacLoopbackOff = 13,
  kLegacyPhyLoopbackOn = 14,
  kLegacyPhyLoopbackOff = 15,
  kLegacyInterruptTest = 16,   // result word 1 passes
  kLegacyExtLoopbackOn = 20,   // at the speed in `arg`
  kLegacyExtLoopbackOff = 21,
  kLegacyDriverLoopback = 37,  // the driver's own loopback test
};
