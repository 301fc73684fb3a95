#pragma once
// The bits of the NIC partition record (NUXX_NIC_PART_CFG) and the NVM's multi-function modes,
// shared by the image and option ways of reading and writing it.

#include <cstdint>

// Function flags.
inline constexpr std::uint8_t kFnEnabled = 0x01;
inline constexpr std::uint8_t kFnEthernet = 0x02;
inline constexpr std::uint8_t kFnIscsi = 0x04;
inline constexpr std::uint8_t kFnFcoe = 0x08;
inline constexpr std::uint8_t kFnRoce = 0x10;
inline constexpr std::uint8_t kFnIwarp = 0x20;
inline constexpr std::uint8_t kFnStorageModifier = 0x80;
// Port flags.
inline constexpr std::uint32_t kPortRoce = 0x08;
inline constexpr std::uint32_t kPortIwarp = 0x10;
// Mode flags.
inline constexpr std::uint32_t kModePartitions = 0x01;
inline constexpr std::uint32_t kModeRdmaOff = 0x02;
inline constexpr std::uint32_t kModeTkmo = 0x04;
// Capability bits of a function.
inline constexpr std::uint32_t kCapEthernet = 2;
inline constexpr std::uint32_t kCapIscsi = 4;
inline constexpr std::uint32_t kCapFcoe = 8;
inline constexpr std::uint32_t kCapRoce = 16;
inline constexpr std::uint32_t kCapIwarp = 32;
// Multi-function modes.
inline constexpr std::uint32_t kMfSingle = 1;
inline constexpr std::uint32_t kMfPartitions = 3;
inline constexpr std::uint32_t kMfTkmo = 7;
inline constexpr std::uint32_t kMaxBandwidth = 100;
