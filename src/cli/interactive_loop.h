#pragma once
// The interactive prompt: reads lines, splits them into words and dispatches each through the
// root (the framework's Dispatch), until "q", the closing flag, or the end of input.

#include <cstdint>
#include <cstdio>

namespace skelder::cli {

class MultipleCmdsProcessor;

// Lines longer than this (without their line end) are refused whole.
inline constexpr std::size_t kMaxInputLine = 2047;

// 0 when the loop ended by a command or the closing flag; 4 when the input ended and no
// signal asked to go on.
std::uint32_t InteractiveLoop(MultipleCmdsProcessor& root, std::FILE* input);

// How long one of the five waits at the end of input lasts: one second, or less when the
// environment variable SKELDER_PROMPT_WAIT_MS holds a smaller number of milliseconds (the test
// runner sets it; it can only shorten the wait).
std::uint64_t PromptWaitMicroseconds();

}  // namespace skelder::cli
