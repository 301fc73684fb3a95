#pragma once

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

// The `port` command mode: lists, shows and changes the physical ports.
class PhysicalPortCmdsProcessor : public MultipleCmdsProcessor {
 public:
  using MultipleCmdsProcessor::MultipleCmdsProcessor;
};

}  // namespace skelder::cli
