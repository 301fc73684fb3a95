#pragma once
// Interim: the current family's FCoE boot configuration mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortFCoEBootCfgNuxxCmdsProcessorName[] = "PhysicalPortFCoEBootCfgNuxxCmdsProcessor";
class PhysicalPortFCoEBootCfgNuxxCmdsProcessor : public kit::InterimMode<kPhysicalPortFCoEBootCfgNuxxCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
