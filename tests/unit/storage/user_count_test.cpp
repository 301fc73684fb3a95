// The count of the processes that map a file, read from a private process table: a process counts
// when a line of its maps names the file's device and inode, whatever else its lines hold.

#include <sys/sysmacros.h>

#include <string>

#include <gtest/gtest.h>

#include "scratch.h"
#include "storage/settings.h"
#include "storage/user_count.h"

namespace skelder::testing {
namespace {

class UserCountTest : public ::testing::Test {
 protected:
  void TearDown() override { storage::set_process_table_dir("/proc"); }
};

TEST_F(UserCountTest, AProcessCountsWhenALineMapsTheFilesDeviceAndInode) {
  const dev_t dev = makedev(0, 0x1a);
  constexpr ino_t kInode = 4242;
  struct Case {
    const char* what;
    const char* maps;
    int count;
  };
  const Case cases[] = {
      {"the file mapped", "7f00-7f10 rw-s 00000000 00:1a 4242 /dev/shm/shared.dat\n", 1},
      {"the file among others, last line without a newline",
       "5500-5600 r-xp 00000000 08:01 131 /usr/bin/prog\n7f00-7f10 rw-s 00000000 00:1a 4242 /dev/shm/shared.dat", 1},
      {"another device", "7f00-7f10 rw-s 00000000 00:1b 4242 /dev/shm/shared.dat\n", 0},
      {"a longer inode holding the digits", "7f00-7f10 rw-s 00000000 00:1a 142420 /tmp/other\n", 0},
      {"the digits only in an address and a path", "4242000-4243000 r--p 00004242 00:1a 77 /tmp/4242\n", 0},
      {"no file", "7ffd0000-7ffd2000 rw-p 00000000 00:00 0 [stack]\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table = MakeScratchDir() + "/processes";
    WriteFile(table + "/100/maps", c.maps);
    WriteFile(table + "/self-1/maps", "7f00-7f10 rw-s 00000000 00:1a 4242 /dev/shm/shared.dat\n");
    storage::set_process_table_dir(table);
    EXPECT_EQ(storage::count_processes_mapping(dev, kInode), c.count);
  }
}

TEST_F(UserCountTest, EveryProcessMappingTheFileCountsOnce) {
  const std::string table = MakeScratchDir() + "/processes";
  const std::string line = "7f00-7f10 rw-s 00000000 00:1a 4242 /dev/shm/shared.dat\n";
  WriteFile(table + "/100/maps", line + line);
  WriteFile(table + "/2001/maps", line);
  WriteFile(table + "/2002/maps", "7f00-7f10 rw-s 00000000 00:1a 4243 /dev/shm/other.dat\n");
  storage::set_process_table_dir(table);
  EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), 2);
  storage::set_process_table_dir(table + "/missing");
  EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), -1);
}

}  // namespace
}  // namespace skelder::testing
