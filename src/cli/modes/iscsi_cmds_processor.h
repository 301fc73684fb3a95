#pragma once

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

// The `iscsi` command mode: lists and shows the iSCSI devices and their objects.
class ISCSICmdsProcessor : public MultipleCmdsProcessor {
 public:
  using MultipleCmdsProcessor::MultipleCmdsProcessor;
};

}  // namespace skelder::cli
