#include "storage/port_codes.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace skelder::storage {
namespace {

struct Code {
  u32 value;
  u32 code;
};

u32 Lookup(const Code* table, std::size_t n, u32 value) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i].value == value) return table[i].code;
  }
  return 0;
}

constexpr Code kPcieSpeeds[] = {{20, 25}, {21, 50}, {22, 80}};
constexpr Code kPcieWidths[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}, {16, 8}, {32, 9}};
constexpr Code kPortSpeeds[] = {{10000, 0x8}, {20000, 0x80}, {25000, 0x800}, {40000, 0x100}, {50000, 0x200}, {100000, 0x400}};

constexpr u32 kStateUp = 8;
constexpr u32 kStateDown = 4;
constexpr u32 kStateUnknown = 0x80000000;

}  // namespace

u32 pcie_speed_code(u32 speed) { return Lookup(kPcieSpeeds, std::size(kPcieSpeeds), speed); }

u32 pcie_width_code(u32 lanes) { return Lookup(kPcieWidths, std::size(kPcieWidths), lanes); }

u32 port_speed_code(u32 mbps) { return Lookup(kPortSpeeds, std::size(kPortSpeeds), mbps); }

u32 iscsi_port_state(u32 state) { return state == 0 ? kStateDown : (state == 1 ? kStateUp : kStateUnknown); }

u32 fc_port_state(u32 state) { return state == 2 ? kStateUp : (state == 7 ? kStateDown : kStateUnknown); }

void mfw_version_text(u32 v, u8* field, std::size_t size) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d.%02d", static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
  std::memset(field, 0, size);
  std::size_t n = std::strlen(text);
  std::memcpy(field, text, n < size ? n : size - 1);
}

void name_bytes(u64 name, u8* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<u8>(name >> (8 * (7 - i)));
}

}  // namespace skelder::storage
