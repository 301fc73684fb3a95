#pragma once
// Interim: the current family's iSCSI boot configuration mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortISCSIBootCfgNuxxCmdsProcessorName[] = "PhysicalPortISCSIBootCfgNuxxCmdsProcessor";
class PhysicalPortISCSIBootCfgNuxxCmdsProcessor : public kit::InterimMode<kPhysicalPortISCSIBootCfgNuxxCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
