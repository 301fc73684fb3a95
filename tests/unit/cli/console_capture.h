#pragma once
// Collects what the shell writes to its console stream (console text and command answers)
// while the object lives.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/console.h"

namespace skelder::cli::testing {

class ConsoleCapture {
 public:
  ConsoleCapture() : mStream(open_memstream(&mBuffer, &mSize)) { SetConsoleStream(mStream); }
  ~ConsoleCapture() {
    SetConsoleStream(nullptr);
    std::fclose(mStream);
    std::free(mBuffer);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // What was written since the last Take.
  std::string Take() {
    std::fflush(mStream);
    std::string text(mBuffer + mTaken, mSize - mTaken);
    mTaken = mSize;
    return text;
  }

 private:
  char* mBuffer = nullptr;
  std::size_t mSize = 0;
  std::size_t mTaken = 0;
  std::FILE* mStream;
};

}  // namespace skelder::cli::testing
