#pragma once
// 10G-family adapter details: the adapter's "10g" object in the host description.
// Add the family's keys here and in family_ten_gig.cpp.

#include "sim/description/common.h"

namespace skelder::sim {

struct TenGigAdapter {
  // true: the functions are instances of the native driver (signature "DORV") and have no
  // driver node; false: driver "pwf2x" on a node per interface.
  bool native = false;
  // Registers and shared memory read through private command 3 (or native command 3). The
  // chip revision registers 0xA400 to 0xA40C default from the device id and revision.
  RegisterMap registers;
  // Room: the NVRAM image (bootstrap, directories, blocks, images); kept as "nvram.bin".
  ImageSpec nvram;
  // Room: the external PHY register file.
};

}  // namespace skelder::sim
