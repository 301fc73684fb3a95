#pragma once
// Interim: the port DCBX mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortDCBXCmdsProcessorName[] = "PhysicalPortDCBXCmdsProcessor";
class PhysicalPortDCBXCmdsProcessor : public kit::InterimMode<kPhysicalPortDCBXCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
