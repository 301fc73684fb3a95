#pragma once
// The 10G family's iSCSI boot block in its two layouts: the 2,048-byte layout callers see and
// the older 1,024-byte layout some NVRAMs hold. Conversion copies the layouts' byte runs in
// table order; destination bytes no run names keep what they held.

#include <cstddef>
#include <cstdint>
#include <span>

namespace skelder::objects {

inline constexpr std::size_t kIscsiBlockSize = 2048;
inline constexpr std::size_t kIscsiOldBlockSize = 1024;
inline constexpr std::uint16_t kIscsiBlockVersion = 0x0200;
inline constexpr std::uint16_t kIscsiOldBlockVersion = 0x0100;

void IscsiBlockToOldLayout(std::span<const std::uint8_t, kIscsiBlockSize> from,
                           std::span<std::uint8_t, kIscsiOldBlockSize> to);
void IscsiOldLayoutToBlock(std::span<const std::uint8_t, kIscsiOldBlockSize> from,
                           std::span<std::uint8_t, kIscsiBlockSize> to);

// The block's version in host order: the upper 16 bits of its first 32-bit word.
std::uint16_t IscsiBlockVersion(std::span<const std::uint8_t> block);

}  // namespace skelder::objects
