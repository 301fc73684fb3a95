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
#include <utility>

#include <gtest/gtest.h>

#include "child_process.h"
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

// On the system's own table another process counts when any of its mappings is of the file,
// wherever it lies among its other mappings, and not when it maps other files only.
TEST_F(UserCountTest, AnotherProcessOnTheSystemsTableCountsByItsMappings) {
  const std::string dir = MakeScratchDir();
  static std::string path;
  static std::string other;
  path = dir + "/mapped.dat";
  other = dir + "/other.dat";
  WriteFile(path, std::string(2 * 4096, 'x'));
  WriteFile(other, std::string(4096, 'y'));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Maps a page of a file in the child (its descriptor closed at once); exits the child on failure.
  static auto map = [](const std::string& file, int prot, int flags, off_t offset) {
    const int fd = ::open(file.c_str(), prot & PROT_WRITE ? O_RDWR : O_RDONLY);
    void* m = fd < 0 ? MAP_FAILED : ::mmap(nullptr, 4096, prot, flags, fd, offset);
    if (fd >= 0) ::close(fd);
    if (m == MAP_FAILED) ::_exit(2);
    return m;
  };
  // Pages of the other file, each its own mapping (each starts at the file's first page, so
  // neighbours do not merge).
  static auto many_others = [] {
    for (int i = 0; i < 300; ++i) map(other, i % 2 == 0 ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, 0);
  };
  struct Case {
    const char* what;
    void (*setup)();
    int count;
  };
  const Case cases[] = {
      {"the file mapped shared", [] { map(path, PROT_READ | PROT_WRITE, MAP_SHARED, 0); }, 2},
      {"the file mapped private and read only", [] { map(path, PROT_READ, MAP_PRIVATE, 0); }, 2},
      {"the file's second page only", [] { map(path, PROT_READ, MAP_SHARED, 4096); }, 2},
      // Mappings are placed downwards: the file lies above the others, the last one reached.
      {"the file above many mappings of another file",
       [] {
         map(path, PROT_READ, MAP_SHARED, 0);
         many_others();
       },
       2},
      {"the file below many mappings of another file",
       [] {
         many_others();
         map(path, PROT_READ, MAP_SHARED, 0);
       },
       2},
      {"another file only", many_others, 1},
      {"the file mapped and given back", [] { ::munmap(map(path, PROT_READ, MAP_SHARED, 0), 4096); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Child child([] { return 0u; }, [] { return 0u; }, c.setup);
    // The child answers its first command once its mappings are made.
    ASSERT_EQ(child.Load(), 0u);
    // This process maps the file after the child has left it: the child has no copy of this mapping.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* mine = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mine, MAP_FAILED);
    EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino), c.count);
    EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, {2, mine}), c.count) << "stopping at two";
    ::munmap(mine, 4096);
  }
}

// A walk that may stop at a count reads no entry past the one that reaches it; the count below it
// is the whole count.
TEST_F(UserCountTest, AWalkStopsAtTheCountItsCallerNeeds) {
  const std::string table = MakeScratchDir() + "/processes";
  for (const char* pid : {"100", "200", "300"}) Process(table, pid, kMapped);
  Process(table, "400", "7f00-7f10 rw-s 00000000 00:1a 4243 /dev/shm/other.dat\n");
  storage::set_process_table_dir(table);
  const std::pair<int, int> cases[] = {{0, 3}, {1, 1}, {2, 2}, {3, 3}, {4, 3}};
  for (const auto& [enough, count] : cases) {
    EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242, {enough, nullptr}), count) << enough;
  }
}

// This process's own entry, told where the process maps the file, counts when the kernel says the
// file lies there; any other answer reads the list as before, so the count never changes.
TEST_F(UserCountTest, ThisProcessesEntryIsAskedWhatLiesAtItsMapping) {
  const std::string dir = MakeScratchDir();
  const std::string path = dir + "/mapped.dat";
  const std::string other = dir + "/other.dat";
  WriteFile(path, std::string(4096, 'x'));
  WriteFile(other, std::string(4096, 'y'));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  auto map = [](const std::string& file, void* at) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    void* m = ::mmap(at, 4096, PROT_READ, at != nullptr ? MAP_SHARED | MAP_FIXED : MAP_SHARED, fd, 0);
    ::close(fd);
    return m;
  };
  void* anonymous = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(anonymous, MAP_FAILED);
  void* file = map(path, nullptr);
  ASSERT_NE(file, MAP_FAILED);
  void* unmapped = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(unmapped, MAP_FAILED);
  ::munmap(unmapped, 4096);
  const storage::MappingCount at_file{0, file};
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, at_file), 1) << "the file at the address";
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, {0, anonymous}), 1) << "no file there: the list";
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, {0, unmapped}), 1) << "nothing there: the list";
  // Another file in the file's place: the list says the process maps the file no longer.
  ASSERT_EQ(map(other, file), file);
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, at_file), 0);
  // The file again, and a second mapping of it elsewhere: one process, counted once.
  ASSERT_EQ(map(path, file), file);
  void* again = map(path, nullptr);
  ASSERT_NE(again, MAP_FAILED);
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, at_file), 1);
  ::munmap(again, 4096);
  ::munmap(file, 4096);
  ::munmap(anonymous, 4096);
  EXPECT_EQ(storage::count_processes_mapping(st.st_dev, st.st_ino, at_file), 0);
}

// In a table that is not the system's, the entry named by this process's number is a plain file,
// which cannot answer the question: its list is read.
TEST_F(UserCountTest, AnEntryWithThisProcessesNumberThatIsNoProcessIsRead) {
  const std::string own = std::to_string(::getpid());
  int here = 0;
  const storage::MappingCount known{0, &here};
  const std::pair<const char*, int> cases[] = {{kMapped, 1}, {"7f00-7f10 rw-s 00000000 00:1a 4243 /tmp/other\n", 0}};
  for (const auto& [maps, count] : cases) {
    const std::string table = MakeScratchDir() + "/processes";
    Process(table, own, maps);
    storage::set_process_table_dir(table);
    EXPECT_EQ(storage::count_processes_mapping(makedev(0, 0x1a), 4242, known), count) << maps;
  }
}

}  // namespace
}  // namespace skelder::testing
