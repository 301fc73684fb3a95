/*
 * Keeps one temporary folder per process and places host paths below it. The first call that needs
 * the folder creates it and registers its removal. Later calls reuse it, so a file written for one
 * input stays for the next until it is overwritten or removed.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/host_path.h"

namespace skelder::fuzz {
namespace {

std::string gRoot;

void RemoveRoot() {
  std::error_code ignored;
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot, ignored);
}

}  // namespace

const std::string& PrivateHostRoot() {
  if (gRoot.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/skelder-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    gRoot = pattern;
    std::filesystem::create_directories(gRoot + "/tmp");
    std::filesystem::create_directories(gRoot + "/var/tmp");
    std::atexit(RemoveRoot);
    platform::SetHostRoot(gRoot);
  }
  return gRoot;
}

// The path is appended to the root as text, so it must begin with a slash; old content is
// truncated.
void WriteHostFile(const std::string& hostPath, std::string_view bytes) {
  const std::filesystem::path path = PrivateHostRoot() + hostPath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out.good(), "writing a host file");
}

void RemoveHostTree(const std::string& hostPath) {
  std::error_code ignored;
  std::filesystem::remove_all(PrivateHostRoot() + hostPath, ignored);
}

}  // namespace skelder::fuzz
