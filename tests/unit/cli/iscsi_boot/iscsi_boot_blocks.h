#pragma once
// iSCSI boot blocks of the 10G family for the tests, laid out byte by byte at the block's own
// offsets (host order), independently of the mode's field views.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "objects/port/dv_physical_port.h"

namespace skelder::cli::testing {

using IscsiBlock = objects::DvTenGigIscsiBootBlock;

inline void PutBytes(IscsiBlock& b, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) b.bytes[at++] = byte;
}
inline void PutText(IscsiBlock& b, std::size_t at, const std::string& text) {
  for (char c : text) b.bytes[at++] = static_cast<std::uint8_t>(c);
}
inline void PutWord(IscsiBlock& b, std::size_t at, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) b.bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline constexpr std::size_t kTarget0 = 704;
inline constexpr std::size_t kTarget1 = 1280;

// An IPv4 block: CHAP authentication, iSCSI parameters by DHCP, boot to the target and target as
// first disk on; MPIO mode and independent target name on; target 0 connected, target 1 empty.
// The twelve bytes after each IPv4 address hold 0xAB, which no IPv4 form shows.
inline IscsiBlock Ipv4Block() {
  IscsiBlock b;
  PutWord(b, 0, 0x02006269, 4);
  PutWord(b, 4, 0x1 | 0x4 | 0x8 | 0x40, 4);
  PutText(b, 8, "vendor-a");
  PutBytes(b, 41, {200, 30});
  PutWord(b, 128, 0x5, 2);
  PutBytes(b, 130, {0x00, 0x0E, 0x1E, 0x0A, 0x01, 0xFF});
  for (std::size_t at : {168u, 184u, 200u, 216u, 232u}) {
    for (std::size_t i = 4; i < 16; ++i) b.bytes[at + i] = 0xAB;
  }
  PutBytes(b, 168, {10, 0, 0, 5});
  PutBytes(b, 184, {255, 255, 255, 0});
  PutBytes(b, 200, {10, 0, 0, 1});
  PutBytes(b, 216, {8, 8, 8, 8});
  PutBytes(b, 232, {8, 8, 4, 4});
  PutText(b, 248, "iqn.2026-12.test:init");
  PutText(b, 377, "initiator");
  PutText(b, 506, "s3cret-initiator");  // 16 characters
  PutWord(b, kTarget0, 0x1, 2);
  PutWord(b, kTarget0 + 2, 3260, 2);
  PutBytes(b, kTarget0 + 4, {10, 0, 0, 9});
  PutWord(b, kTarget0 + 20, 2, 2);
  PutText(b, kTarget0 + 22, "tgt0");
  PutText(b, kTarget0 + 151, "t0secret");
  PutText(b, kTarget0 + 168, "iqn.2026-12.test:t0");
  PutWord(b, kTarget1 + 2, 65535, 2);
  PutWord(b, 2044, 0x12345678, 4);
  return b;
}

// An IPv6 block: TCP/IP parameters by DHCP, TCP timestamps and HBA boot mode on, boot to the
// target one-time disabled (bits 3 and 9), a 32-character vendor id and a 128-character
// initiator name whose terminator bytes are not zero, a one-character target secret.
inline IscsiBlock Ipv6Block() {
  IscsiBlock b;
  PutWord(b, 0, 0x02006269, 4);
  PutWord(b, 4, 0x100 | 0x200 | 0x8 | 0x2 | 0x20 | 0x80, 4);
  PutText(b, 8, std::string(32, 'v') + "X");
  PutBytes(b, 41, {0, 255});
  PutBytes(b, 130, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54});
  PutBytes(b, 168, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05});
  PutBytes(b, 184, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
  PutBytes(b, 200, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01});
  PutText(b, 248, std::string(128, 'n') + "Y");
  PutText(b, 506, "");
  PutWord(b, kTarget1, 0x1, 2);
  PutBytes(b, kTarget1 + 4, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x09});
  PutText(b, kTarget1 + 151, "z");
  return b;
}

}  // namespace skelder::cli::testing
