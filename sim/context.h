#pragma once
// What every simulated driver answer may use: the host, its lasting state and the faults.

#include "sim/faults.h"
#include "sim/host.h"
#include "sim/state.h"

namespace skelder::sim {

struct SimContext {
  Host& host;
  StateStore& state;
  FaultSet& faults;
};

}  // namespace skelder::sim
