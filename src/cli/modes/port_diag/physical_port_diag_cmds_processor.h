#pragma once
// Interim: the port self-test mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortDiagCmdsProcessorName[] = "PhysicalPortDiagCmdsProcessor";
class PhysicalPortDiagCmdsProcessor : public kit::InterimMode<kPhysicalPortDiagCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
