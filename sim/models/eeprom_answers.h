#pragma once
// The node drivers' NVRAM access: ETHTOOL_GEEPROM and ETHTOOL_SEEPROM over the adapter's
// "nvram.bin", on the driver node and on a datagram socket alike. A write is taken only with the
// NVRAM magic 0x669955AA and stored as given (through the image hooks); a read may answer short
// ("eeprom_answer_limit" of the family object). A request outside the image fails with EINVAL;
// an adapter without an image answers EOPNOTSUPP.

#include "sim/models/node_model.h"

namespace skelder::sim::node {

inline constexpr std::uint32_t kNvramWriteMagic = 0x669955AA;

int GetEeprom(NodeCall& call, std::uint8_t* record);
int SetEeprom(NodeCall& call, std::uint8_t* record);

}  // namespace skelder::sim::node
