// The shared library as built: loaded into a fresh process with the host root in its
// environment, it sets itself up against the simulated host through its own copy of the
// platform layer, and shows nothing but its public functions.

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>

#include "hosts.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

class LibraryFileTest : public StorageTest {};

TEST_F(LibraryFileTest, LoadsAndFreesAgainstTheSimulatedHost) {
  UseHost(OneNodePortHost());
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("SKELDER_HOST_ROOT", root_.c_str(), 1);
    std::uint32_t results[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    void* lib = ::dlopen(SKELDER_LIBORLAN, RTLD_NOW | RTLD_LOCAL);
    if (lib != nullptr) {
      auto load = reinterpret_cast<std::uint32_t (*)()>(::dlsym(lib, "ORLAN_LoadLibrary"));
      auto free_lib = reinterpret_cast<std::uint32_t (*)()>(::dlsym(lib, "ORLAN_FreeLibrary"));
      results[0] = load != nullptr ? load() : 0xEE;
      // The shared file as the library left it while loaded: its first flag word.
      std::string bytes = ReadFile(root_ + "/tmp/orlan_shared.dat");
      results[1] = bytes.size() >= 4 ? static_cast<std::uint8_t>(bytes[0]) : 0xDD;
      results[2] = free_lib != nullptr ? free_lib() : 0xEE;
      results[3] = ::dlsym(lib, "_ZN7skelder7storage8load_libEv") == nullptr && ::dlsym(lib, "vmk_MgmtUserInit") == nullptr ? 0 : 1;
    }
    if (::write(report[1], results, sizeof results) != sizeof results) ::_exit(1);
    ::_exit(0);
  }
  std::uint32_t results[4] = {};
  ASSERT_EQ(::read(report[0], results, sizeof results), static_cast<ssize_t>(sizeof results));
  ::waitpid(pid, nullptr, 0);
  ::close(report[0]);
  ::close(report[1]);
  EXPECT_EQ(results[0], 0u) << "ORLAN_LoadLibrary";
  EXPECT_EQ(results[1], 5u) << "slot 0 claimed";
  EXPECT_EQ(results[2], 0u) << "ORLAN_FreeLibrary";
  EXPECT_EQ(results[3], 0u) << "internal functions stay hidden";
  EXPECT_FALSE(Exists(SharedFile())) << "removed by its last user";
}

}  // namespace
}  // namespace skelder::testing
