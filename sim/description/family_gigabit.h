#pragma once
// Second-gigabit-family adapter details: the adapter's "gigabit" object in the host
// description. Add the family's keys here and in family_gigabit.cpp.

#include "sim/description/common.h"

namespace skelder::sim {

struct GigabitAdapter {
  // Registers read through private command 3; 0x808 (chip id) defaults from the device id.
  RegisterMap registers;
  // "self_clearing": {"0x1000": "0x80000000"}: bits of a register that read back 0 once written.
  RegisterMap self_clearing;
  // Room: the NVRAM image (at least 0x400 bytes) behind ETHTOOL_GEEPROM / SEEPROM; kept as
  // "nvram.bin".
  ImageDescription nvram;
  // "eeprom_answer_limit": N: the driver answers at most N bytes of each ETHTOOL_GEEPROM request
  // (a short answer: the rest of the request's data is left as it was); 0: every byte asked.
  std::uint32_t eeprom_answer_limit = 0;
};

}  // namespace skelder::sim
