#pragma once
// Runs decoder operations with a report block installed and answers what they appended.

#include <array>
#include <cstdint>
#include <string>

#include "cli/modes/dmi/sfp_display_text.h"
#include "transceiver_images.h"

namespace skelder::cli::sfp::testing {

template <typename Body>
std::string ReportOf(Body body) {
  SfpDisplayTextBlock block;
  if (!block.Installed()) return "<no report block>";
  body();
  return block.Text();
}

// The 512-byte decode buffer of an image.
inline const std::uint8_t* Buffer(const skelder::testing::transceivers::ModuleImage& image) {
  return image.memory.data();
}

}  // namespace skelder::cli::sfp::testing
