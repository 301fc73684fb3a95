#pragma once
// The node drivers' NVRAM access: ETHTOOL_GEEPROM and ETHTOOL_SEEPROM over the adapter's
// "nvram.bin", on the driver node and on a datagram socket alike. A write is taken only with the
// NVRAM magic 0x669955AA (through the image hooks): the gigabit driver stores the bytes as given,
// the 10G driver each whole 32-bit word byte-reversed (a trailing part word as given). The 10G
// driver takes the three external-PHY upgrade magics as commands and stores nothing; any other
// magic is refused with EINVAL. A read may answer short ("eeprom_answer_limit" of the family
// object). A request outside the image fails with EINVAL; an adapter without an image answers
// EOPNOTSUPP.

#include "sim/models/node_model.h"

namespace skelder::sim::node {

inline constexpr std::uint32_t kNvramWriteMagic = 0x669955AA;
inline constexpr std::uint32_t kPhyUpgradeMagics[] = {0x50485950, 0x50485952, 0x53985943};

int GetEeprom(NodeCall& call, std::uint8_t* record);
int SetEeprom(NodeCall& call, std::uint8_t* record);

// Stores NVRAM bytes the way the adapter's driver does (the 10G family's words byte-reversed);
// false when the image cannot be written. The node and the native driver both write through it.
bool StoreNvram(SimContext& ctx, const Adapter& adapter, std::size_t offset, std::span<const std::uint8_t> data);

}  // namespace skelder::sim::node
