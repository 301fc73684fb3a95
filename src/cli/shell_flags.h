#pragma once
// The shell's process-wide flag word. The signal handler sets the break bit, so the word is a
// lock-free atomic and safe to change from a handler.

#include <atomic>
#include <cstdint>

namespace skelder::cli {

enum ShellFlag : std::uint32_t {
  kShellDebug = 1,        // leading word "-debug"; nothing acts on it
  kShellClosing = 2,      // ends main before the root is taken and ends the interactive loop
  kShellOneShot = 4,      // command words were given on the command line
  kShellEngineering = 8,  // leading word "-eng"
  kShellBreak = 16,       // SIGQUIT arrived; the interactive loop clears it at every prompt
};

extern std::atomic<std::uint32_t> ShellFlags;
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

inline bool ShellFlagSet(std::uint32_t bit) { return (ShellFlags.load() & bit) != 0; }
inline void SetShellFlags(std::uint32_t bits) { ShellFlags.fetch_or(bits); }
inline void ClearShellFlags(std::uint32_t bits) { ShellFlags.fetch_and(~bits); }

}  // namespace skelder::cli
