#pragma once
// The FCoE boot configuration as the two FCoE boot modes read it: field views over the bytes the
// port object hands out. Every field is a span of the record's own bytes, little-endian; nothing
// else of the record is touched, so the bytes no field names travel unchanged from the record
// read to the record written.
//
// 10G family (FCoEBootCfgBlock, 1,024 bytes in host order):
//   bytes 4-7    general flags: bit 2 boot to FCoE target, 3 target as first HDD, 4 FCoE HBA
//                boot mode, 9 boot to target one time disabled (bit 2 is then not looked at)
//   byte 8, 9, 10  link-up delay time, LUN busy retry count, fabric discovery timeout
//   768 + 16n    boot target n (0 to 7): flags (u16, bit 0 connect), port WWN (bytes 2-9),
//                boot LUN (u16 at 10)
//   1020-1023    the check word, which the port object writes
// Current family (FCoEBootCfgNuxxBlock, 8,196 bytes): a version word, then one 2,048-byte
// section per port (four); the view is of section `portIndex`:
//   4 + 2048p + 40, 41   fabric login retry count, target login retry count
//   4 + 2048p + 164      FIP VLAN in bits 0-11 of a u32
//   4 + 2048p + 292 + 128t   boot target t: flags (u32, bit 0 connect), port WWN (bytes 4-11),
//                            boot LUN (u32 at 12)

#include <cstddef>
#include <cstdint>
#include <span>

#include "objects/port/dv_physical_port.h"

namespace skelder::cli::fcoe_boot {

inline constexpr std::uint32_t kTargetCount = 8;
inline constexpr std::size_t kWwnBytes = 8;

class FCoEBootCfgBlock {
 public:
  static constexpr std::uint32_t kBootToTarget = 0x4;
  static constexpr std::uint32_t kTargetAsFirstHdd = 0x8;
  static constexpr std::uint32_t kHbaBootMode = 0x10;
  static constexpr std::uint32_t kOneTimeDisabled = 0x200;
  static constexpr std::uint16_t kConnect = 0x1;

  explicit FCoEBootCfgBlock(objects::DvTenGigFcoeBootBlock& block) : mBytes(block.bytes) {}

  std::span<std::uint8_t> GeneralFlags() const { return At(4, 4); }
  std::span<std::uint8_t> LinkUpDelayTime() const { return At(8, 1); }
  std::span<std::uint8_t> LunBusyRetryCount() const { return At(9, 1); }
  std::span<std::uint8_t> FabricDiscoveryTimeout() const { return At(10, 1); }
  std::span<std::uint8_t> TargetFlags(std::uint32_t n) const { return At(Target(n), 2); }
  std::span<std::uint8_t> PortWwn(std::uint32_t n) const { return At(Target(n) + 2, kWwnBytes); }
  std::span<std::uint8_t> BootLun(std::uint32_t n) const { return At(Target(n) + 10, 2); }

 private:
  static std::size_t Target(std::uint32_t n) { return 768 + 16 * static_cast<std::size_t>(n % kTargetCount); }
  std::span<std::uint8_t> At(std::size_t offset, std::size_t size) const { return mBytes.subspan(offset, size); }

  std::span<std::uint8_t, 1024> mBytes;
};

class FCoEBootCfgNuxxBlock {
 public:
  static constexpr std::uint32_t kSections = 4;
  static constexpr std::uint32_t kConnect = 0x1;

  // Section `portIndex`, which must be below kSections.
  FCoEBootCfgNuxxBlock(objects::DvFcoeBootCfg& record, std::uint8_t portIndex)
      : mSection(std::span<std::uint8_t, 8196>(record.bytes).subspan(4 + 2048 * Section(portIndex), 2048)) {}

  std::span<std::uint8_t> FabricLoginRetryCount() const { return At(40, 1); }
  std::span<std::uint8_t> TargetLoginRetryCount() const { return At(41, 1); }
  std::span<std::uint8_t> FipVlanWord() const { return At(164, 4); }
  std::span<std::uint8_t> TargetFlags(std::uint32_t t) const { return At(Target(t), 4); }
  std::span<std::uint8_t> PortWwn(std::uint32_t t) const { return At(Target(t) + 4, kWwnBytes); }
  std::span<std::uint8_t> BootLun(std::uint32_t t) const { return At(Target(t) + 12, 4); }

 private:
  static std::size_t Section(std::uint8_t portIndex) { return portIndex < kSections ? portIndex : 0; }
  static std::size_t Target(std::uint32_t t) { return 292 + 128 * static_cast<std::size_t>(t % kTargetCount); }
  std::span<std::uint8_t> At(std::size_t offset, std::size_t size) const { return mSection.subspan(offset, size); }

  std::span<std::uint8_t> mSection;
};

}  // namespace skelder::cli::fcoe_boot
