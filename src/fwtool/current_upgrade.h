#pragma once
// Images of the current family go to the management firmware through the management library's
// secure upgrade: the begin with the upgrade's kind, then for an image its 32-byte header
// {0x669955AA, 3, type, 0, 0, 0, length rounded up to 4, 0}, then the data, each written from
// offset 0. The firmware stores what it is given.

#include <cstdint>
#include <span>

#include "fwtool/tool_context.h"

namespace skelder::fwtool {

inline constexpr std::uint32_t kSecureUpgradeMfw = 1;
inline constexpr std::uint32_t kSecureUpgradeImage = 2;

// A tool status: 0; 14 the adapter is busy; 70 the begin or a write failed.
std::uint32_t SecureUpgrade(const ToolContext& context, std::uint32_t kind, std::uint32_t type,
                            std::span<const std::uint8_t> data);

}  // namespace skelder::fwtool
