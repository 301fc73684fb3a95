#include "cli/modes/adapter/adapter_mode_cmds_processor.h"

namespace skelder::cli {
namespace {

// Interim: the mode's commands are not built yet; naming the mode answers as a mode named
// without a command.
constexpr kit::ModeTable kTable = {"AdapterModeCmdsProcessor", "Adapter mode", {}, 0};

}  // namespace

AdapterModeCmdsProcessor::AdapterModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                   const std::string& description, std::uint32_t commandId,
                                                   std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

}  // namespace skelder::cli
