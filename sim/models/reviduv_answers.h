#pragma once
// The current-family driver's answers that have files of their own: the NVM option store
// (driver commands 35 to 37) and the NVM access callback (23).

#include "sim/models/mgmt_model.h"

namespace skelder::sim::reviduv {

int OptionLength(MgmtCall& call, std::uint8_t* block);  // command 35
int OptionRead(MgmtCall& call, std::uint8_t* block);    // command 36
int OptionWrite(MgmtCall& call, std::uint8_t* block);   // command 37
int NvmAccess(MgmtCall& call);                          // callback 23

}  // namespace skelder::sim::reviduv
