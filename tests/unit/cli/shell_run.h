#pragma once
// One whole run of the program in this process: the words after the program's name, as main()
// hands them over; answers what the run wrote to its console (the shell's flags are cleared
// after it, as a new process starts without them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/main/shell_main.h"
#include "cli/shell_flags.h"
#include "console_capture.h"

namespace skelder::cli::testing {

inline std::string RunShell(std::vector<std::string> words) {
  words.insert(words.begin(), "skelder");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ConsoleCapture console;
  EXPECT_EQ(ShellMain(static_cast<int>(words.size()), argv.data()), 0);
  ClearShellFlags(~0u);
  return console.Take();
}

}  // namespace skelder::cli::testing
