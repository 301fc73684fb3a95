#pragma once
// Interim: the port boot agent configuration mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortZOTBootCfgCmdsProcessorName[] = "PhysicalPortZOTBootCfgCmdsProcessor";
class PhysicalPortZOTBootCfgCmdsProcessor : public kit::InterimMode<kPhysicalPortZOTBootCfgCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
