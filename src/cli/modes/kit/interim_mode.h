#pragma once
// Interim: a command mode whose commands are built later. It is created, listed and deleted like
// every mode and traces under its class name, but its table has no rows yet, so naming it
// answers as a mode named without a command. Each such mode is one class in its own folder:
//   inline constexpr char kMyModeName[] = "MyModeCmdsProcessor";
//   class MyModeCmdsProcessor : public kit::InterimMode<kMyModeName> { using InterimMode::InterimMode; };

#include <cstdint>
#include <string>

#include "cli/modes/kit/command_mode.h"

namespace skelder::cli::kit {

template <const char* ClassName>
class InterimMode : public CommandMode {
 public:
  InterimMode(void* context, const std::string& name, const std::string& option, const std::string& description,
              std::uint32_t commandId, std::uint32_t accessFlags)
      : CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

 private:
  static constexpr ModeTable kTable = {ClassName, ClassName, {}, 0};
};

}  // namespace skelder::cli::kit
