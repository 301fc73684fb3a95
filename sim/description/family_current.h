#pragma once
// Current-family adapter details: the adapter's "current" object in the host description.
// Add the family's keys here and in family_current.cpp.

#include "sim/description/common.h"

namespace skelder::sim {

struct CurrentFamilyAdapter {
  // Chip registers read through driver command 3 (selector 0). The chip-number, revision and
  // metal registers default from the device id and revision.
  RegisterMap registers;
  // Room: the flash image (NVM directory and images), read and written through the NVM
  // access callback; kept in the state folder as "nvm.bin".
  ImageSpec nvm;
  // Room: the NVM configuration option store (commands 35 to 37).
  // Room: transceiver pages A0h/A2h per port (transceiver callback).
};

}  // namespace skelder::sim
