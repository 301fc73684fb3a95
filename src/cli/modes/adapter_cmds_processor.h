#pragma once

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

// The `adapter` command mode: lists, shows and changes the adapters of the host.
class AdapterCmdsProcessor : public MultipleCmdsProcessor {
 public:
  using MultipleCmdsProcessor::MultipleCmdsProcessor;
};

}  // namespace skelder::cli
