#include "cli/shell_flags.h"

namespace skelder::cli {

std::atomic<std::uint32_t> ShellFlags{0};

}  // namespace skelder::cli
