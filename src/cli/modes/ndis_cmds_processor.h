#pragma once

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

// The `nic` command mode: lists, shows and changes the NIC functions.
class NdisCmdsProcessor : public MultipleCmdsProcessor {
 public:
  using MultipleCmdsProcessor::MultipleCmdsProcessor;
};

}  // namespace skelder::cli
