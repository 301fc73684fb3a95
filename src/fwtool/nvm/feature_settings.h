#pragma once
// The earlier gigabit families' feature settings and image-present tests, reached through the
// FwUpgWf2 facade with the tool context by value.

#include <cstdint>

#include "fwtool/tool_context.h"

namespace skelder::fwtool::nvm {

// One feature request.
struct nvm_feature_setting {
  std::uint32_t code;   // the feature to set
  std::uint64_t value;  // the new value; the selector when shown (low 32 bits)
  std::uint32_t first_extra;   // code 2: the first four MAC address bytes
  std::uint32_t second_extra;  // code 2: low 16 bits, the last two MAC address bytes
  std::uint64_t reserved;
  // Code 0x2000000: a NUL-terminated text; code 0x8000000: a length byte and that many bytes.
  const std::uint8_t* data;
};

// 0 done (or refused with a text); 1 when the board or the configuration cannot be read.
int nvm_set_wol(std::int32_t enable, ToolContext context);
// 0 done; 1 not supported or unreadable.
int nvm_set_feature(nvm_feature_setting* setting, ToolContext context);
// 0 shown; 1 invalid selector; the reader's status when the configuration cannot be read.
int nvm_show_feature(nvm_feature_setting* setting, ToolContext context);
// 1 when the image is in the directory, else 0.
int nvm_is_tvw_present(ToolContext context);
int nvm_is_ipmi_present(ToolContext context);
int nvm_is_ncsi_present(ToolContext context);
int nvm_is_zot_present(ToolContext context);

}  // namespace skelder::fwtool::nvm
