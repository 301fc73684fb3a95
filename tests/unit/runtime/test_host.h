#pragma once
// A fresh host root for one test: a new folder below the build tree with tmp/ and var/tmp/, set
// as the host root, removed again afterwards. Local time is UTC and tracing is off at the start.

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace skelder::runtime::testing {

class HostRootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets DEBUG_LEVEL (nullptr: unset) and reads it as the program's start does.
  static void SetDebugLevel(const char* value);

  // root_ + path.
  std::string Host(const std::string& path) const { return root_ + path; }
  // The trace log of this test program, below the root.
  std::string TraceLogFile() const;

  std::string root_;
};

// Runs `f` on a thread of its own and answers its result.
template <typename F>
auto InOtherThread(F f) {
  return std::async(std::launch::async, f).get();
}

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Captures what the process writes to standard output or standard error between construction
// and Take().
class CapturedStream {
 public:
  explicit CapturedStream(int fd);
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::string Take();

 private:
  int fd_;
  int saved_ = -1;
  std::string file_;
};

}  // namespace skelder::runtime::testing
