#pragma once
// Interim: the port link-settings mode has no commands yet (kit/interim_mode.h); the change that builds them replaces this
// class.

#include "cli/modes/kit/interim_mode.h"

namespace skelder::cli {

inline constexpr char kPhysicalPortLinkSettingsCmdsProcessorName[] = "PhysicalPortLinkSettingsCmdsProcessor";
class PhysicalPortLinkSettingsCmdsProcessor : public kit::InterimMode<kPhysicalPortLinkSettingsCmdsProcessorName> {
 public:
  using InterimMode::InterimMode;
};

}  // namespace skelder::cli
