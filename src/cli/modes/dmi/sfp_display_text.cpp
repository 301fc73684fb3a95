#include "cli/modes/dmi/sfp_display_text.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "cli/modes/dmi/sfp_decoder.h"
#include "runtime/str_append.h"

namespace skelder::cli::sfp {

char* g_sfp_display_text = nullptr;

namespace {
bool gAllocationFails = false;
}  // namespace

void AppendDisplayText(const char* text) {
  runtime::StrAppend(g_sfp_display_text, kSfpDisplayTextSize, text);
}

void AppendDisplayTextF(const char* format, ...) {
  if (g_sfp_display_text == nullptr) return;
  char piece[kSfpTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  AppendDisplayText(piece);
}

SfpDisplayTextBlock::SfpDisplayTextBlock()
    : mBlock(gAllocationFails ? nullptr : new (std::nothrow) char[kSfpDisplayTextSize]()),
      mPrevious(g_sfp_display_text) {
  if (mBlock != nullptr) g_sfp_display_text = mBlock;
}

SfpDisplayTextBlock::~SfpDisplayTextBlock() {
  if (mBlock == nullptr) return;
  g_sfp_display_text = mPrevious;
  delete[] mBlock;
}

void SetDisplayTextAllocationFailsForTesting(bool fails) { gAllocationFails = fails; }

}  // namespace skelder::cli::sfp
