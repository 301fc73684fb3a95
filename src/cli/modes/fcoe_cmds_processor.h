#pragma once

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

// The `fcoe` command mode: lists and shows the FCoE devices and their objects.
class FCoECmdsProcessor : public MultipleCmdsProcessor {
 public:
  using MultipleCmdsProcessor::MultipleCmdsProcessor;
};

}  // namespace skelder::cli
