// The count of the processes that map a file, read from a private process table: a process counts
// when a line of its maps names the file's device and inode, whatever else its lines hold; a
// process without a program (a kernel thread) is not read.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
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

  // A process of the table with its maps list and its program link.
  static void Process(const std::string& table, const std::string& pid, const std::string& maps) {
    WriteFile(table + "/" + pid + "/maps", maps);
    ASSERT_EQ(::symlink("/usr/bin/prog", (table + "/" + pid + "/exe").c_str()), 0);
  }
};

constexpr const char* kMapped = "7f00-7f10 rw-s 00000000 00:1a 4242 /dev/shm/shared.dat\n";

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
    Process(table, "100", c.maps);
    Process(table, "self-1", kMapped);
    storage::set_process_table_dir(table);
    EXPECT_EQ(storage::count_processes_mapping(dev, kInode), c.count);
  }
}

TEST_F(UserCountTest, EveryProcessMappingTheFileCountsOnce) {
  const std::string table = MakeScratchDir() + "/processes";
  const std::string line = kMapped;
  Process(table, "100", line + line);
  Process(table, "2001", line);
  Process(table, "2002", "7f00-7f10 rw-s 00000000 00:1a 4243 /dev/shm/other.dat\n");
  storage::set_process_table_dir(table);
  EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), 2);
  storage::set_process_table_dir(table + "/missing");
  EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), -1);
}

// An entry with a process's name that holds no process's files (a plain file, an empty folder,
// a folder whose list is itself a folder) counts nothing and the walk goes on to the entries
// after it.
TEST_F(UserCountTest, EntriesWithoutAProcessesFilesArePassedOver) {
  const std::string table = MakeScratchDir() + "/processes";
  WriteFile(table + "/200", kMapped);
  ASSERT_EQ(::mkdir((table + "/300").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((table + "/400").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((table + "/400/maps").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/usr/bin/prog", (table + "/400/exe").c_str()), 0);
  Process(table, "500", kMapped);
  storage::set_process_table_dir(table);
  EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), 1);
  // The table named by a path relative to the working folder, with a closing slash.
  char* here = ::getcwd(nullptr, 0);
  ASSERT_NE(here, nullptr);
  const std::string working(here);
  std::free(here);
  ASSERT_EQ(::chdir(table.c_str()), 0);
  storage::set_process_table_dir("../processes/");
  const int relative = storage::count_processes_mapping(makedev(0, 0x1a), 4242);
  ASSERT_EQ(::chdir(working.c_str()), 0);
  EXPECT_EQ(relative, 1);
}

// A kernel thread has no program and an empty list: an entry without its program link is not read
// (a list there would count), while a link that cannot be read for another reason leaves the list
// to be read.
TEST_F(UserCountTest, OnlyProcessesThatMayHaveAProgramAreRead) {
  struct Case {
    const char* what;
    void (*program)(const std::string& process);
    int count;
  };
  const Case cases[] = {
      {"a program", [](const std::string& p) { ASSERT_EQ(::symlink("/usr/bin/prog", (p + "/exe").c_str()), 0); }, 1},
      {"a program whose file is gone",
       [](const std::string& p) { ASSERT_EQ(::symlink("/nowhere/prog (deleted)", (p + "/exe").c_str()), 0); }, 1},
      {"no program link", [](const std::string&) {}, 0},
      {"a program entry that is no link", [](const std::string& p) { WriteFile(p + "/exe", ""); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table = MakeScratchDir() + "/processes";
    WriteFile(table + "/100/maps", kMapped);
    c.program(table + "/100");
    storage::set_process_table_dir(table);
    EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242), c.count);
  }
}

// On the system's own table: this process maps a file it mapped, and the kernel's threads (no
// program) are passed over without changing the count.
TEST_F(UserCountTest, TheSystemsTableCountsThisProcess) {
  const std::string path = MakeScratchDir() + "/mapped.dat";
  WriteFile(path, std::string(4096, 'x'));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  ASSERT_NE(map, MAP_FAILED);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino), 1);
  ::munmap(map, 4096);
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino), 0);
}

}  // namespace
}  // namespace skelder::testing
