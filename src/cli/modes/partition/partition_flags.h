#pragma once
// The bits of a NIC partition function's flags, the same in both families' records (the current
// family's capability word of a function uses them too), and the Tkmo bit of a record's mode word.

#include <cstdint>

namespace skelder::cli::partition_flags {

inline constexpr std::uint8_t kEnabled = 0x01;
inline constexpr std::uint8_t kEthernet = 0x02;
inline constexpr std::uint8_t kIscsi = 0x04;
inline constexpr std::uint8_t kFcoe = 0x08;
inline constexpr std::uint8_t kRoce = 0x10;
inline constexpr std::uint8_t kIwarp = 0x20;
inline constexpr std::uint8_t kStorage = kIscsi | kFcoe;

inline constexpr std::uint32_t kTkmoMode = 0x04;

}  // namespace skelder::cli::partition_flags
