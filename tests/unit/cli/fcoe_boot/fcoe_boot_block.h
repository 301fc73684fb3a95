#pragma once
// The 10G FCoE boot block of a port (1,024 bytes) for host images: its fields set in host order,
// and the block as the NVRAM keeps it (32-bit words most significant byte first, the check word,
// the standard CRC-32 of the 1,020 bytes before it, least significant byte first). The image
// tools that lay such blocks into NVRAM share it (fcoe-boot-host-image, adapter-host-image).

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/images/nvram_image.h"

namespace skelder::testing::fcoe_boot {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kBlockSize = 1024;
inline constexpr std::size_t kCheckedBytes = 1020;
// The NVRAM image type of port 0 to 3's block.
inline constexpr std::uint32_t kBlockTypes[] = {0x10000001, 0x30000001, 0x60000001, 0x70000001};

// Bits of the general flags word (word 1).
inline constexpr std::uint32_t kBootToTarget = 1u << 2;
inline constexpr std::uint32_t kTargetAsFirstHdd = 1u << 3;
inline constexpr std::uint32_t kHbaBootMode = 1u << 4;
inline constexpr std::uint32_t kOneTimeDisabled = 1u << 9;

inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline void Put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// Byte offset of boot target entry t (0 to 7).
constexpr std::size_t TargetAt(int t) { return 768 + 16 * static_cast<std::size_t>(t); }

// The general settings: flags word, link-up delay, LUN busy retries, fabric discovery timeout.
inline void SetGeneral(Bytes& block, std::uint32_t flags, std::uint8_t link_up_delay, std::uint8_t lun_busy_retries,
                       std::uint8_t fabric_discovery) {
  Put32(block, 4, flags);
  block[8] = link_up_delay;
  block[9] = lun_busy_retries;
  block[10] = fabric_discovery;
}

// Boot target t: its flags (bit 0 connect), port WWN (byte 0 first) and boot LUN.
inline void SetTarget(Bytes& block, int t, std::uint16_t flags, const std::array<std::uint8_t, 8>& wwn,
                      std::uint16_t lun) {
  Put16(block, TargetAt(t), flags);
  std::memcpy(block.data() + TargetAt(t) + 2, wwn.data(), wwn.size());
  Put16(block, TargetAt(t) + 10, lun);
}

// The host-order block as the NVRAM holds it.
inline Bytes NvramForm(Bytes block) {
  block.resize(kBlockSize, 0);
  for (std::size_t i = 0; i + 4 <= kCheckedBytes; i += 4) {
    std::uint32_t w;
    std::memcpy(&w, block.data() + i, 4);
    sim::images::PutBe32(block, i, w);
  }
  sim::images::SealRegion(block, 0, kCheckedBytes);
  return block;
}

}  // namespace skelder::testing::fcoe_boot
