#pragma once
// Interim: the 10G family's iSCSI boot configuration mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortISCSIBootCfgCmdsProcessorName[] = "PhysicalPortISCSIBootCfgCmdsProcessor";
class PhysicalPortISCSIBootCfgCmdsProcessor : public kit::InterimMode<kPhysicalPortISCSIBootCfgCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
