#include "sim/pci_config.h"

#include "sim/bytes.h"

namespace skelder::sim {

std::array<std::uint8_t, 256> ConfigSpace(const Function& fn) {
  std::array<std::uint8_t, 256> c{};
  const Adapter& a = *fn.adapter;
  PutU16(c.data(), 0x00, static_cast<std::uint16_t>(a.ids.vendor));
  PutU16(c.data(), 0x02, static_cast<std::uint16_t>(fn.device_id));
  PutU16(c.data(), 0x04, 0x0406);  // memory space, bus master, no INTx disable
  PutU16(c.data(), 0x06, 0x0010);  // capability list
  PutU8(c.data(), 0x08, static_cast<std::uint8_t>(a.ids.revision));
  PutU8(c.data(), 0x0B, 0x02);  // network controller, Ethernet
  PutU8(c.data(), 0x0E, 0x80);  // multi-function device
  std::uint64_t bar = a.Bar0Of(fn);
  PutU32(c.data(), 0x10, static_cast<std::uint32_t>(bar) | 0x4);  // 64-bit memory
  PutU32(c.data(), 0x14, static_cast<std::uint32_t>(bar >> 32));
  PutU32(c.data(), 0x18, static_cast<std::uint32_t>(bar + 0x800000) | 0x4);
  PutU32(c.data(), 0x1C, static_cast<std::uint32_t>((bar + 0x800000) >> 32));
  PutU16(c.data(), 0x2C, static_cast<std::uint16_t>(a.ids.subsystem_vendor));
  PutU16(c.data(), 0x2E, static_cast<std::uint16_t>(a.ids.subsystem));
  PutU8(c.data(), 0x34, 0x40);
  PutU8(c.data(), 0x3C, static_cast<std::uint8_t>(fn.irq));
  PutU8(c.data(), 0x3D, 0x01);
  // Power management at 0x40 (state D0), then PCI Express.
  bool low = (fn.device_id & 0xFE00) == 0x8000;
  std::uint8_t pcie = low ? 0x70 : 0xAC;
  PutU8(c.data(), 0x40, 0x01);
  PutU8(c.data(), 0x41, pcie);
  PutU16(c.data(), 0x42, 0x0003);
  PutU16(c.data(), 0x44, 0x0000);
  PutU8(c.data(), pcie, 0x10);
  PutU8(c.data(), pcie + 1, 0x00);
  PutU16(c.data(), pcie + 2, 0x0002);
  // Link control and status at capability + 0x10: speed in bits 16-19, width in 20-25.
  PutU32(c.data(), pcie + 0x10, (fn.pcie_width << 20) | (fn.pcie_speed_code << 16));
  return c;
}

std::uint32_t ConfigDword(const Function& fn, std::uint32_t offset) {
  if (offset > 252) return 0;
  std::array<std::uint8_t, 256> c = ConfigSpace(fn);
  return GetU32(c.data(), offset & ~3u);
}

}  // namespace skelder::sim
