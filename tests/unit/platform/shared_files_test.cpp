#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "platform/shared_objects.h"

namespace skelder::platform {
namespace {

using testing::AllPlanted;
using testing::NeedsRoot;
using testing::Plant;
using testing::Planted;
using testing::RunningAsRoot;
using testing::Slurp;

std::vector<std::string> gLines;
void Collect(const char* line) { gLines.emplace_back(line); }

constexpr const char* kSecret = "planted secret\n";

class SharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(SKELDER_TEST_SCRATCH);
    std::string pattern = std::string(SKELDER_TEST_SCRATCH) + "/files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    gLines.clear();
    previous_ = SetRefusalReporter(&Collect);
  }
  void TearDown() override {
    SetRefusalReporter(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // True when the case cannot run here; the test then skips it with the reason.
  static bool Unplantable(Planted kind) { return NeedsRoot(kind) && !RunningAsRoot(); }

  std::string dir_;
  RefusalReporter previous_ = nullptr;
};

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0600) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  ::chmod(path.c_str(), mode);
}

bool Reported(const std::string& path) {
  for (const std::string& line : gLines) {
    if (line.find(path) != std::string::npos && line.find("(refused)") != std::string::npos) return true;
  }
  return false;
}

// Each planted object at a shared-folder path is refused by every trusted open, with a line that
// names the path; no byte is written to it or through it, and nothing waits on a FIFO.
TEST_F(SharedFilesTest, PlantedObjectsAreRefusedByEveryTrustedOpen) {
  if (!RunningAsRoot()) GTEST_LOG_(INFO) << "not root: cases that need another user's file are skipped";
  struct Use {
    const char* name;
    bool (*run)(const std::string& path);
  } uses[] = {
      {"open for reading", [](const std::string& p) { int fd = OpenTrustedFile(p, O_RDONLY); if (fd >= 0) ::close(fd); return fd >= 0; }},
      {"open for appending", [](const std::string& p) { int fd = OpenTrustedFile(p, O_WRONLY | O_APPEND); if (fd >= 0) ::close(fd); return fd >= 0; }},
      {"open or create", [](const std::string& p) { int fd = OpenOrCreateTrustedFile(p, O_RDWR | O_TRUNC); if (fd >= 0) ::close(fd); return fd >= 0; }},
      {"append", [](const std::string& p) { return AppendToTrustedFile(p, "written line\n"); }},
      {"read", [](const std::string& p) { std::string out; return ReadTrustedFile(p, 1024, &out); }},
      {"stream", [](const std::string& p) { std::FILE* f = OpenTrustedFileStream(p, 1024); if (f != nullptr) std::fclose(f); return f != nullptr; }},
      {"create", [](const std::string& p) { int fd = CreateTrustedFile(p, O_WRONLY); if (fd >= 0) ::close(fd); return fd >= 0; }},
      {"read from a shared folder", [](const std::string& p) { std::string out; return ReadOwnedFile(p, 1024, &out); }},
  };
  int n = 0;
  for (const auto& planted : AllPlanted()) {
    if (Unplantable(planted.kind)) continue;
    for (const Use& use : uses) {
      SCOPED_TRACE(std::string(planted.name) + ", " + use.name);
      const std::string path = Path("shared" + std::to_string(n));
      const std::string target = Path("target" + std::to_string(n++));
      Plant(planted.kind, path, target, kSecret);
      gLines.clear();
      testing::WithinFifoBound(path, [&] { EXPECT_FALSE(use.run(path)); });
      if (std::string(use.name) != "create") {
        EXPECT_TRUE(Reported(path)) << (gLines.empty() ? "no line" : gLines.front());
      }
      if (planted.kind == Planted::kHardLink || planted.kind == Planted::kSymbolicLink) {
        EXPECT_EQ(Slurp(target), kSecret);
      } else if (planted.kind != Planted::kFifo && planted.kind != Planted::kDirectory) {
        EXPECT_EQ(Slurp(path), kSecret);
      }
    }
  }
}

TEST_F(SharedFilesTest, OwnFilesAreOpenedCreatedAndAppended) {
  const std::string log = Path("app.log");
  bool created = false;
  int fd = OpenOrCreateTrustedFile(log, O_WRONLY | O_APPEND, &created);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(created);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(AppendToTrustedFile(log, "one\n"));
  EXPECT_TRUE(AppendToTrustedFile(log, "two\n"));
  EXPECT_EQ(Slurp(log), "one\ntwo\n");
  fd = OpenOrCreateTrustedFile(log, O_RDWR | O_TRUNC, &created);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(created);
  ::close(fd);
  EXPECT_EQ(Slurp(log), "");
  EXPECT_LT(CreateTrustedFile(log, O_WRONLY), 0);
  EXPECT_EQ(errno, EEXIST);
  // A file of this user that only it can write is accepted, whatever its read bits.
  WriteFile(Path("readable"), "text", 0644);
  std::string out;
  EXPECT_TRUE(ReadTrustedFile(Path("readable"), 100, &out));
  EXPECT_EQ(out, "text");
  EXPECT_TRUE(ReadOwnedFile(Path("readable"), 3, &out));
  EXPECT_EQ(out, "tex");
  EXPECT_TRUE(gLines.empty());
}

TEST_F(SharedFilesTest, ReadsStopAtTheCallersBound) {
  WriteFile(Path("big"), std::string(10000, 'x'));
  std::string out;
  ASSERT_TRUE(ReadTrustedFile(Path("big"), 4097, &out));
  EXPECT_EQ(out.size(), 4097u);
  EXPECT_FALSE(ReadTrustedFile(Path("missing"), 10, &out));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(gLines.empty()) << "a missing file is no refusal";
}

// The rewrite replaces whatever entry stands at the path and never writes through it: a link's
// target and a planted file's bytes stay out of the new file.
TEST_F(SharedFilesTest, ReplacingPutsANewFileOfItsOwnInPlace) {
  int n = 0;
  for (const auto& planted : AllPlanted()) {
    if (Unplantable(planted.kind)) continue;
    SCOPED_TRACE(planted.name);
    const std::string path = Path("staged" + std::to_string(n));
    const std::string target = Path("target" + std::to_string(n++));
    Plant(planted.kind, path, target, kSecret);
    const bool replaced = ReplaceTrustedFile(path, "key=value\n");
    if (planted.kind == Planted::kDirectory) {
      EXPECT_FALSE(replaced);
      continue;
    }
    ASSERT_TRUE(replaced);
    EXPECT_EQ(Slurp(path), "key=value\n");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (planted.kind == Planted::kHardLink || planted.kind == Planted::kSymbolicLink) {
      EXPECT_EQ(Slurp(target), kSecret);
    }
  }
  // No temporary file is left beside them, also where the rename failed (the folder).
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find('.'), std::string::npos) << entry.path();
  }
}

// A folder of the system's own in a shared place is used only when it is a real folder of this
// user that nobody else may write into (a sticky one of this user is fine); files are then
// opened, created and replaced relative to its descriptor, so a folder moved away and replaced by
// a link after its check is not followed.
TEST_F(SharedFilesTest, PlantedFoldersAreRefusedAndCheckedFoldersAreNotWalkedAgain) {
  int n = 0;
  for (const auto& planted : testing::AllPlantedFolders()) {
    if (testing::NeedsRoot(planted.kind) && !RunningAsRoot()) continue;
    SCOPED_TRACE(planted.name);
    const std::string name = "folder" + std::to_string(n);
    const std::string target = Path("away" + std::to_string(n++));
    testing::PlantFolder(planted.kind, Path(name), target);
    gLines.clear();
    EXPECT_LT(OpenOrCreateTrustedFolder(AT_FDCWD, Path(name)), 0);
    EXPECT_TRUE(Reported(Path(name))) << (gLines.empty() ? "no line" : gLines.front());
    const int parent = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_LT(OpenOrCreateTrustedFolder(parent, name), 0);
    ::close(parent);
    if (planted.kind == testing::PlantedFolder::kSymbolicLink) {
      EXPECT_TRUE(std::filesystem::is_empty(target));
    }
  }

  bool created = false;
  const int fd = OpenOrCreateTrustedFolder(AT_FDCWD, Path("own"), &created);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(created);
  struct stat st {};
  ASSERT_EQ(::stat(Path("own").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::mkdir(Path("sticky").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Path("sticky").c_str(), 01777), 0);
  const int sticky = OpenOrCreateTrustedFolder(AT_FDCWD, Path("sticky"), &created);
  EXPECT_GE(sticky, 0) << "a sticky folder of this user";
  EXPECT_FALSE(created);
  if (sticky >= 0) ::close(sticky);

  ASSERT_TRUE(ReplaceTrustedFileAt(fd, "param", "one\n"));
  ASSERT_EQ(::rename(Path("own").c_str(), Path("moved").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(Path("elsewhere").c_str(), Path("own").c_str()), 0);
  std::string out;
  ASSERT_TRUE(ReadTrustedFileAt(fd, "param", 100, &out));
  EXPECT_EQ(out, "one\n");
  ASSERT_TRUE(ReplaceTrustedFileAt(fd, "param", "two\n"));
  const int created_fd = CreateTrustedFileAt(fd, "fresh", O_WRONLY);
  ASSERT_GE(created_fd, 0);
  ::close(created_fd);
  ::close(fd);
  EXPECT_EQ(Slurp(Path("moved/param")), "two\n");
  EXPECT_TRUE(std::filesystem::exists(Path("moved/fresh")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere")));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Path("moved"))) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fresh", "param"})) << "no temporary file left";
}

// A temporary that a killed writer left beside the file goes with the next rewrite; one that a
// live writer holds, another user's, a link, a folder and names of another form stay.
TEST_F(SharedFilesTest, ARewriteRemovesTheTemporariesKilledWritersLeft) {
  WriteFile(Path("advParam"), "old\n");
  WriteFile(Path("advParam.k1lled"), "half");
  std::string held_name = Path("advParam.XXXXXX");
  const int held = CreateHeldTemporary(&held_name);
  ASSERT_GE(held, 0);
  WriteFile(Path("advParam.short"), "kept");
  WriteFile(Path("advParam.a-b_cd"), "kept");
  WriteFile(Path("other.k1lled"), "kept");
  ASSERT_EQ(::symlink(Path("other.k1lled").c_str(), Path("advParam.l1nked").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("advParam.f0lder").c_str(), 0700), 0);
  if (RunningAsRoot()) {
    WriteFile(Path("advParam.0thers"), "kept");
    ASSERT_EQ(::chown(Path("advParam.0thers").c_str(), ::geteuid() + 4242, ::getegid()), 0);
  }

  ASSERT_TRUE(ReplaceTrustedFile(Path("advParam"), "new\n"));
  EXPECT_EQ(Slurp(Path("advParam")), "new\n");
  EXPECT_FALSE(std::filesystem::exists(Path("advParam.k1lled")));
  for (const std::string& kept : {held_name, Path("advParam.short"), Path("advParam.a-b_cd"), Path("other.k1lled"),
                                  Path("advParam.f0lder")}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("advParam.l1nked")));
  if (RunningAsRoot()) {
    EXPECT_TRUE(std::filesystem::exists(Path("advParam.0thers")));
  }

  // Once its writer is gone, the held one is a leftover too.
  ::close(held);
  RemoveAbandonedTemporaries(Path("advParam.XXXXXX"));
  EXPECT_FALSE(std::filesystem::exists(held_name));
  EXPECT_TRUE(gLines.empty());
}

// A held replacement puts the new file in place and keeps it locked until its descriptor is
// closed; each later one holds the file then at the name, and a lock taken by a reader while the
// writer lives fails.
TEST_F(SharedFilesTest, AHeldReplacementStaysLockedUntilItsWriterLetsItGo) {
  const int folder = OpenOrCreateTrustedFolder(AT_FDCWD, Path("lib"), nullptr);
  ASSERT_GE(folder, 0);
  const int first = ReplaceHeldTrustedFileAt(folder, "record", "one\n");
  ASSERT_GE(first, 0);
  auto locked_by_reader = [&] {
    const int fd = OpenTrustedFileAt(folder, "record", O_RDONLY);
    EXPECT_GE(fd, 0);
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
  };
  EXPECT_EQ(Slurp(Path("lib/record")), "one\n");
  EXPECT_FALSE(locked_by_reader());
  const int second = ReplaceHeldTrustedFileAt(folder, "record", "two\n");
  ASSERT_GE(second, 0);
  ::close(first);
  EXPECT_EQ(Slurp(Path("lib/record")), "two\n");
  EXPECT_FALSE(locked_by_reader()) << "the second file is the one held now";
  ::close(second);
  EXPECT_TRUE(locked_by_reader());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Path("lib"))) left.push_back(entry.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"record"})) << "no temporary left";
  ::close(folder);
}

// A log past its bound goes to "<name>.1" (replacing the older one, a link there included, whose
// target stays) and a new log is begun; a planted log is refused as any trusted file is.
TEST_F(SharedFilesTest, ALogPastItsBoundIsKeptAsTheOlderOneAndBegunAgain) {
  const std::string log = Path("APILog.txt");
  ASSERT_TRUE(AppendToTrustedLog(log, "12345678", 16));
  ASSERT_TRUE(AppendToTrustedLog(log, "abcdefgh", 16));
  EXPECT_EQ(Slurp(log), "12345678abcdefgh") << "up to the bound";
  WriteFile(Path("target"), "keep");
  ASSERT_EQ(::symlink(Path("target").c_str(), (log + ".1").c_str()), 0);
  ASSERT_TRUE(AppendToTrustedLog(log, "!", 16));
  EXPECT_EQ(Slurp(log), "12345678abcdefgh!") << "a log at its bound still takes one more";
  ASSERT_TRUE(AppendToTrustedLog(log, "new", 16));
  EXPECT_EQ(Slurp(log), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(log + ".1"));
  EXPECT_EQ(Slurp(log + ".1"), "12345678abcdefgh!");
  EXPECT_EQ(Slurp(Path("target")), "keep");
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  WriteFile(log, std::string(64, 'x'), 0666);
  gLines.clear();
  EXPECT_LT(OpenTrustedLog(log, 16), 0);
  EXPECT_FALSE(gLines.empty());
  EXPECT_EQ(Slurp(log + ".1"), "12345678abcdefgh!") << "a planted log is not moved";
}

// The bound itself: an open that waits for the FIFO's other side (what a regression to a blocking
// open would do) is released within the bound and fails the test instead of hanging it.
TEST_F(SharedFilesTest, ABlockingOpenOfAPlantedFifoIsReleasedWithinTheBound) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(testing::WithinFifoBound(
                              Path("fifo"),
                              [&] {
                                const int fd = ::open(Path("fifo").c_str(), O_RDONLY | O_CLOEXEC);
                                if (fd >= 0) ::close(fd);
                              },
                              std::chrono::milliseconds(100)),
                          "waited for a peer");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A typed path follows links like a shell redirection, but never opens a folder, FIFO or device.
TEST_F(SharedFilesTest, UserPathsFollowLinksButOpenOnlyRegularFiles) {
  WriteFile(Path("real"), "old");
  ASSERT_EQ(::symlink(Path("real").c_str(), Path("link").c_str()), 0);
  int fd = OpenUserFile(Path("link"), O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "new", 3), 3);
  ::close(fd);
  EXPECT_EQ(Slurp(Path("real")), "new");

  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(Path("fifo").c_str(), Path("fifo-link").c_str()), 0);
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
  testing::WithinFifoBound(Path("fifo"), [&] {
    for (const std::string& refused : {Path("fifo"), Path("fifo-link"), Path("folder"), std::string("/dev/null")}) {
      SCOPED_TRACE(refused);
      gLines.clear();
      EXPECT_LT(OpenUserFile(refused, O_WRONLY | O_CREAT | O_TRUNC), 0);
      EXPECT_FALSE(gLines.empty());
    }
  });
  fd = OpenUserFile(Path("fresh"), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(Path("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Host files: regular files only (a FIFO does not hang the reader), read up to the bound.
TEST_F(SharedFilesTest, HostFilesAreRegularFilesReadUpToABound) {
  WriteFile(Path("devices"), "line one\nline two\n", 0444);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
  std::string out;
  ASSERT_TRUE(ReadHostFile(Path("devices"), 8, &out));
  EXPECT_EQ(out, "line one");
  testing::WithinFifoBound(Path("fifo"), [&] {
    for (const std::string& refused : {Path("fifo"), Path("folder"), std::string("/dev/zero")}) {
      SCOPED_TRACE(refused);
      gLines.clear();
      EXPECT_FALSE(ReadHostFile(refused, 100, &out));
      EXPECT_TRUE(Reported(refused));
      EXPECT_EQ(OpenHostFileStream(refused, 100), nullptr);
    }
  });
  // The real /proc answers through the same routine.
  ASSERT_TRUE(ReadHostFile("/proc/self/status", 1 << 16, &out));
  EXPECT_NE(out.find("Pid:"), std::string::npos);
}

std::vector<std::string> gObserved;
void Observe(const std::string& path) { gObserved.push_back(path); }

// A file opened by its name below a held folder is checked and read as one opened by its whole
// path, and named by its whole path to the observer and in refusals; a name that is not below
// the folder is not opened.
TEST_F(SharedFilesTest, HostFilesOfAHeldFolderAreOpenedByNameUnderTheSameRules) {
  ASSERT_EQ(::mkdir(Path("fn").c_str(), 0700), 0);
  WriteFile(Path("fn/vendor"), "0x1234\n", 0444);
  ASSERT_EQ(::mkfifo(Path("fn/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(Path("fn/folder").c_str(), 0700), 0);
  const int folder = OpenHostFolder(dir_);
  ASSERT_GE(folder, 0);
  errno = 0;
  EXPECT_EQ(OpenHostFolder(Path("fn/vendor")), -1) << "a file is no folder";
  EXPECT_EQ(errno, ENOTDIR);
  gObserved.clear();
  const HostFileObserver previous = SetHostFileObserverForTesting(&Observe);
  off_t size = -1;
  const int fd = OpenHostFileAt(folder, dir_, "fn/vendor", &size);
  ASSERT_GE(fd, 0);
  std::string out;
  ASSERT_TRUE(ReadOpenedHostFile(fd, size, 100, &out));
  EXPECT_EQ(out, "0x1234\n");
  errno = 0;
  EXPECT_EQ(OpenHostFileAt(folder, dir_, "fn/missing", &size), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(gLines.empty()) << "a missing file is no refusal";
  testing::WithinFifoBound(Path("fn/fifo"), [&] {
    for (const char* refused : {"fn/fifo", "fn/folder"}) {
      SCOPED_TRACE(refused);
      gLines.clear();
      errno = 0;
      EXPECT_EQ(OpenHostFileAt(folder, dir_, refused, &size), -1);
      EXPECT_EQ(errno, EPERM);
      EXPECT_TRUE(Reported(Path(refused)));
    }
  });
  EXPECT_EQ(gObserved, (std::vector<std::string>{Path("fn/vendor"), Path("fn/missing"), Path("fn/fifo"),
                                                 Path("fn/folder")}));
  const std::string whole = Path("fn/vendor");
  for (const char* outside : {"", "/etc/hostname", whole.c_str()}) {
    SCOPED_TRACE(outside);
    errno = 0;
    EXPECT_EQ(OpenHostFileAt(folder, dir_, outside, &size), -1);
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(gObserved.size(), 4u) << "nothing opened outside the folder";
  SetHostFileObserverForTesting(previous);
  ::close(folder);
}

// A host file is read whole, or up to the bound, whatever its size and the bound (a file is taken in
// one read when it brings the size the file's status gave).
TEST_F(SharedFilesTest, HostFilesOfEverySizeAreReadWholeOrUpToTheBound) {
  for (const std::size_t size : {0u, 1u, 7u, 256u, 4095u, 4096u, 4097u, 10000u, 70001u}) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
    WriteFile(Path("sized"), content, 0444);
    for (const std::size_t limit : {std::size_t{1}, size, size + 1, std::size_t{1} << 16}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", bound " + std::to_string(limit));
      std::string out = "old";
      ASSERT_TRUE(ReadHostFile(Path("sized"), limit, &out));
      EXPECT_EQ(out, content.substr(0, limit));
    }
    ::unlink(Path("sized").c_str());
  }
}

// A driver node is a character device; a FIFO planted at a node path does not hang the open.
TEST_F(SharedFilesTest, DriverNodesAreCharacterDevicesOnly) {
  const int fd = OpenDeviceNode("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  WriteFile(Path("file"), "x");
  testing::WithinFifoBound(Path("fifo"), [&] {
    for (const std::string& refused : {Path("fifo"), Path("file"), dir_}) {
      SCOPED_TRACE(refused);
      gLines.clear();
      EXPECT_LT(OpenDeviceNode(refused.c_str(), O_RDONLY), 0);
      EXPECT_TRUE(Reported(refused));
    }
  });
  EXPECT_LT(OpenDeviceNode(Path("missing").c_str(), O_RDONLY), 0);
}

TEST_F(SharedFilesTest, StreamsReadLinesOfTheBoundedCopyAndRewind) {
  WriteFile(Path("devices"), "alpha\nbeta\ngamma\n", 0444);
  std::FILE* f = OpenHostFileStream(Path("devices"), 12);
  ASSERT_NE(f, nullptr);
  char line[64];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, f) != nullptr) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha\n", "beta\n", "g"}));
  std::rewind(f);
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "alpha\n");
  std::fclose(f);

  f = OpenMemoryStream("");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
}

}  // namespace
}  // namespace skelder::platform
