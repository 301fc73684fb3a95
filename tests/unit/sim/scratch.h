#pragma once
// A fresh folder per test below the build tree (tests never write to the machine's /tmp), and
// small file helpers.

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace skelder::testing {

// The scratch folders a test process made; they go when it ends, so repeated runs do not fill
// the disk (SKELDER_KEEP_SCRATCH=1 keeps them for a look after a failure). A forked child
// leaves them to its parent.
class ScratchFolders {
 public:
  void Add(std::string dir) { dirs_.push_back(std::move(dir)); }
  ~ScratchFolders() {
    if (::getpid() != owner_ || std::getenv("SKELDER_KEEP_SCRATCH") != nullptr) return;
    for (const std::string& dir : dirs_) {
      ::nftw(dir.c_str(), [](const char* path, const struct stat*, int type, struct FTW*) {
        return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
      }, 16, FTW_DEPTH | FTW_PHYS);
    }
  }

 private:
  pid_t owner_ = ::getpid();
  std::vector<std::string> dirs_;
};

inline ScratchFolders& Scratch() {
  static ScratchFolders folders;
  return folders;
}

inline std::string MakeScratchDir() {
  std::string base = SKELDER_TEST_SCRATCH;
  ::mkdir(base.c_str(), 0755);
  std::string templ = base + "/XXXXXX";
  char* made = ::mkdtemp(templ.data());
  EXPECT_NE(made, nullptr);
  if (made != nullptr) Scratch().Add(templ);
  return templ;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::string dir = path.substr(0, path.rfind('/'));
  std::string cmd;
  for (std::size_t pos = 1; (pos = dir.find('/', pos)) != std::string::npos; ++pos) ::mkdir(dir.substr(0, pos).c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace skelder::testing
