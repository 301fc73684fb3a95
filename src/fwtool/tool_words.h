#pragma once
// What the command handlers share: numbers in command words, the usual refusals, and the files
// they read and write (paths as the user typed them).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fwtool/tool_interp.h"

namespace skelder::fwtool {

// A whole word as an unsigned number: decimal, or hexadecimal after "0x". False otherwise.
bool ParseNumber(std::string_view text, std::uint64_t* value);

// 2 with the command's usage as the result.
std::uint32_t ParamError(ToolCall& call, const char* usage);
// 3: the command does not apply to the selected adapter's family.
std::uint32_t NotApplicable(ToolCall& call);

// The largest file the tool reads whole.
inline constexpr std::uint64_t kMaxToolFile = 64ULL << 20;

// Reads a whole file: 0; 159 it cannot be opened; 13 a read failed; 19 it is empty; 42 it is
// larger than kMaxToolFile.
std::uint32_t ReadToolFile(const std::string& path, std::vector<std::uint8_t>* bytes);
// Writes the bytes into a new or empty file: 0; 159 it cannot be opened or already holds data;
// 18 a write failed.
std::uint32_t WriteNewToolFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The words of "upgrade [-noreset] [-F] -SWITCH FILE" and "_dump [-SWITCH] FILE".
struct ImageWords {
  bool no_reset = false;
  bool force = false;
  std::string option;
  std::string path;
};
// Flags in any order before the switch; the file last. False for anything else.
bool ParseImageWords(const ToolCall& call, bool option_required, ImageWords* out);

}  // namespace skelder::fwtool
