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

// A function's configuration header as its readers ask for it, 16 bits at a time (offsets below
// 256): a scanned record's bytes (ScannedHeader), or a header its driver answers word by word.
class PciHeader {
 public:
  virtual std::uint16_t VendorId() const = 0;
  virtual std::uint16_t DeviceId() const = 0;
  virtual std::uint16_t U16(std::size_t offset) const = 0;
  std::uint8_t U8(std::size_t offset) const {
    return static_cast<std::uint8_t>(U16(offset & ~std::size_t{1}) >> (8 * (offset & 1)));
  }
  std::uint32_t U32(std::size_t offset) const {
    return std::uint32_t{U16(offset)} | (std::uint32_t{U16(offset + 2)} << 16);
  }

 protected:
  ~PciHeader() = default;
};

inline std::uint16_t ConfigU16(const PciDevRecord& d, std::size_t offset) {
  return static_cast<std::uint16_t>(d.config[offset] | (d.config[offset + 1] << 8));
}
inline std::uint32_t ConfigU32(const PciDevRecord& d, std::size_t offset) {
  return std::uint32_t{ConfigU16(d, offset)} | (std::uint32_t{ConfigU16(d, offset + 2)} << 16);
}

class ScannedHeader final : public PciHeader {
 public:
  explicit ScannedHeader(const PciDevRecord& d) : d_(d) {}
  std::uint16_t VendorId() const override { return d_.vendor_id; }
  std::uint16_t DeviceId() const override { return d_.device_id; }
  std::uint16_t U16(std::size_t offset) const override { return ConfigU16(d_, offset); }

 private:
  const PciDevRecord& d_;
};
