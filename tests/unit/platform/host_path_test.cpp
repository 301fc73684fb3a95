/*
 * Checks how a path is mapped below the host root, which is shared by the whole process and so is
 * cleared after each test.
 */
#include "platform/host_path.h"

#include <gtest/gtest.h>

namespace skelder::platform {
namespace {

class HostPathTest : public ::testing::Test {
 protected:
  void TearDown() override { SetHostRoot(""); }
};

TEST_F(HostPathTest, WithoutRootPathsAreUnchanged) {
  SetHostRoot("");
  EXPECT_EQ(HostPath("/var/tmp/skelder.log"), "/var/tmp/skelder.log");
  EXPECT_EQ(HostPath("relative/file"), "relative/file");
}

TEST_F(HostPathTest, AbsolutePathsLieBelowTheRoot) {
  // Slashes at the end of the root are dropped, so "/h//" with "/" gives "/h/", and the root "/"
  // changes nothing. Relative and empty paths are never put below the root.
  struct Case {
    const char* root;
    const char* path;
    const char* expected;
  } cases[] = {
      {"/h", "/tmp/APILog.txt", "/h/tmp/APILog.txt"},
      {"/h/", "/proc/bus/pci/devices", "/h/proc/bus/pci/devices"},
      {"/h//", "/", "/h/"},
      {"/h", "name.txt", "name.txt"},
      {"/h", "", ""},
      {"/", "/etc/pelmapi.conf", "/etc/pelmapi.conf"},
  };
  for (const Case& c : cases) {
    SetHostRoot(c.root);
    EXPECT_EQ(HostPath(c.path), c.expected) << c.root << " + " << c.path;
  }
}

}  // namespace
}  // namespace skelder::platform
