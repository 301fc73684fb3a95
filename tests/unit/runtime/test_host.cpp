/*
 * Gives each test its own folder as host root, with a fixed time zone and tracing off, and undoes
 * this at the end. Further helpers read files and divert a standard stream into a temporary file
 * until its text is taken.
 */
#include "test_host.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host_path.h"
#include "runtime/trace.h"

namespace skelder::runtime::testing {

void HostRootTest::SetUp() {
  std::filesystem::create_directories(SKELDER_TEST_SCRATCH_DIR);
  // mkdtemp replaces the X characters in place, so the string then holds the real path.
  std::string pattern = std::string(SKELDER_TEST_SCRATCH_DIR) + "/host-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  std::filesystem::create_directories(root_ + "/tmp");
  std::filesystem::create_directories(root_ + "/var/tmp");
  platform::SetHostRoot(root_);
  setenv("TZ", "UTC", 1);
  tzset();
  SetDebugLevel(nullptr);
}

void HostRootTest::TearDown() {
  SetDebugLevel(nullptr);
  platform::SetHostRoot("");
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void HostRootTest::SetDebugLevel(const char* value) {
  // An unset variable leaves the mask alone, so clear it first.
  setenv("DEBUG_LEVEL", "0", 1);
  // Needed before unsetting: going from "4" to unset would otherwise keep mask 4.
  InitTraceLevel();
  if (value == nullptr) {
    unsetenv("DEBUG_LEVEL");
  } else {
    setenv("DEBUG_LEVEL", value, 1);
  }
  InitTraceLevel();
}

std::string HostRootTest::TraceLogFile() const {
  // The name must contain a slash: "/build/x_test" gives "/var/tmp/x_test.log" below the root.
  const std::string program = program_invocation_name;
  return root_ + "/var/tmp" + program.substr(program.rfind('/')) + ".log";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

CapturedStream::CapturedStream(int fd) : fd_(fd) {
  std::string pattern = std::string(SKELDER_TEST_SCRATCH_DIR) + "/stream-XXXXXX";
  std::filesystem::create_directories(SKELDER_TEST_SCRATCH_DIR);
  const int file = mkstemp(pattern.data());
  if (file < 0) return;
  file_ = pattern;
  // Text buffered earlier still goes to the old destination.
  fflush(nullptr);
  saved_ = dup(fd_);
  dup2(file, fd_);
  close(file);
}

CapturedStream::~CapturedStream() { Take(); }

std::string CapturedStream::Take() {
  // Without a saved descriptor, after a failed setup or an earlier Take, the result is empty and
  // the stream is left alone.
  if (saved_ < 0) return {};
  fflush(nullptr);
  dup2(saved_, fd_);
  close(saved_);
  saved_ = -1;
  std::string text = ReadFile(file_);
  std::remove(file_.c_str());
  return text;
}

}  // namespace skelder::runtime::testing
