#pragma once
// Interim: the port transceiver data mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortDMICmdsProcessorName[] = "PhysicalPortDMICmdsProcessor";
class PhysicalPortDMICmdsProcessor : public kit::InterimMode<kPhysicalPortDMICmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
