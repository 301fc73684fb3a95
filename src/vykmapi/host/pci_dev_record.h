#pragma once
// One line of the host's PCI device list with the device's configuration header, as the PCI
// scan keeps it (by value, in a byte-buffer list).

#include <cstddef>
#include <cstdint>

struct PciDevRecord {
  std::uint16_t vendor_id;
  std::uint16_t device_id;
  std::uint16_t bus;
  std::uint8_t dev;
  std::uint8_t func;
  std::uint32_t irq;
  std::uint8_t config[256];  // standard header: 4-5 command, 8 revision, 16-31 BAR 0-3, 44-47 subsystem
  std::uint32_t config_size;
  std::uint64_t base_addr[6];
  std::uint64_t rom_base;
  std::uint64_t region_size[6];
  std::uint64_t rom_size;
  std::uint32_t domain_num;
};
static_assert(sizeof(PciDevRecord) == 392);

inline std::uint16_t ConfigU16(const PciDevRecord& d, std::size_t offset) {
  return static_cast<std::uint16_t>(d.config[offset] | (d.config[offset + 1] << 8));
}
inline std::uint32_t ConfigU32(const PciDevRecord& d, std::size_t offset) {
  return std::uint32_t{ConfigU16(d, offset)} | (std::uint32_t{ConfigU16(d, offset + 2)} << 16);
}
