#pragma once
// The decoder's one report text. While a report is built, `g_sfp_display_text` points to a
// zeroed block of kSfpDisplayTextSize bytes and every printing operation of the decoder appends
// to it; otherwise it is null and the printing operations write nothing. Appends stop at the
// block: text beyond it is cut and nothing is written past it.

#include <cstddef>

namespace skelder::cli::sfp {

inline constexpr std::size_t kSfpDisplayTextSize = 16384;  // terminator included

extern char* g_sfp_display_text;

// Appends text to the report, cut to what the block holds; nothing without a report.
void AppendDisplayText(const char* text);
// Formats one piece (at most kSfpTextSize - 1 characters) and appends it.
void AppendDisplayTextF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a zeroed report block for the lifetime of the object and removes and frees it again,
// leaving `g_sfp_display_text` as it was before.
class SfpDisplayTextBlock {
 public:
  SfpDisplayTextBlock();
  ~SfpDisplayTextBlock();
  SfpDisplayTextBlock(const SfpDisplayTextBlock&) = delete;
  SfpDisplayTextBlock& operator=(const SfpDisplayTextBlock&) = delete;

  // False when the block could not be allocated (nothing installed).
  bool Installed() const { return mBlock != nullptr; }
  const char* Text() const { return mBlock; }

 private:
  char* mBlock;
  char* mPrevious;
};

// Tests: makes the block's allocation fail while set.
void SetDisplayTextAllocationFailsForTesting(bool fails);

}  // namespace skelder::cli::sfp
