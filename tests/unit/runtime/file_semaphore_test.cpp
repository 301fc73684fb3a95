/*
 * Exercises a counting semaphore that lives in a file and is shared by whoever opens the same
 * path, in one process or in two. The tests create it, take and post it through separate handles,
 * and read its count directly to see the effect. Progress text is captured from descriptor 1 and
 * errors from descriptor 2, and both are compared word for word. Closing with a path also removes
 * the file, so the last user passes the path.
 */
#include "runtime/file_semaphore.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

// The semaphore calls take this path as it is, while direct file checks go through Host() to reach
// the same file.
constexpr const char* kPath = "/tmp/skelder.sem";

class FileSemaphoreTest : public HostRootTest {};

TEST_F(FileSemaphoreTest, CreateMakesAPrivateFileWithCountOne) {
  // The capture has to exist before the call whose output it collects.
  CapturedStream out(1);
  FileSemaphore* semaphore = semaphore_create(kPath);
  EXPECT_EQ(out.Take(),
            "semaphore_create In\nsemaphore_create: semaphore created!\nsemaphore_create Out\n");
  ASSERT_NE(semaphore, nullptr);
  EXPECT_EQ(semaphore->count, 1u);
  struct stat info {};
  ASSERT_EQ(stat(Host(kPath).c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 96);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(semaphore_close(semaphore, kPath), 0);
  EXPECT_FALSE(FileExists(Host(kPath)));
}

TEST_F(FileSemaphoreTest, WaitBlocksUntilAnotherProcessPosts) {
  FileSemaphore* semaphore = nullptr;
  {
    CapturedStream out(1);
    semaphore = semaphore_create(kPath);
  }
  ASSERT_NE(semaphore, nullptr);
  ASSERT_EQ(semaphore_wait(semaphore), 0);  // count 1: at once
  EXPECT_EQ(semaphore->count, 0u);

  // The child reports through this pipe, so the parent can tell a wait that is still blocked from
  // one that has returned.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens the file by path instead of using the pointer inherited from fork, so the
    // post has to reach it through a second opening. It sends 'w' if its wait succeeded and 'e' if
    // the open or the wait failed.
    FileSemaphore* mine = semaphore_open(kPath);
    const char done = mine != nullptr && semaphore_wait(mine) == 0 ? 'w' : 'e';
    const ssize_t written = write(pipeFds[1], &done, 1);
    // _exit leaves out the exit handlers and the rest of the test run, which belong to the parent.
    _exit(written == 1 ? 0 : 1);
  }
  // The child's wait does not return on its own (a short real look).
  pollfd readable{pipeFds[0], POLLIN, 0};
  // A result of 0 means 50 ms passed with nothing to read. A child that failed early would have
  // sent 'e' and made this 1.
  EXPECT_EQ(poll(&readable, 1, 50), 0);
  EXPECT_EQ(semaphore_post(semaphore), 0);
  char done = 0;
  EXPECT_EQ(read(pipeFds[0], &done, 1), 1);
  EXPECT_EQ(done, 'w');
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  // The post raised the count from 0 to 1 and the child's wait took it back to 0.
  EXPECT_EQ(semaphore->count, 0u);
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_EQ(semaphore_close(semaphore, kPath), 0);
}

TEST_F(FileSemaphoreTest, CreateOnAnExistingFileLeavesTheSemaphoreAsItIs) {
  FileSemaphore* first = nullptr;
  {
    CapturedStream out(1);
    first = semaphore_create(kPath);
  }
  ASSERT_NE(first, nullptr);
  // Brings the count down to 0, so a second create that set the file up again would show as 1.
  ASSERT_EQ(semaphore_wait(first), 0);
  CapturedStream out(1);
  FileSemaphore* second = semaphore_create(kPath);
  EXPECT_EQ(out.Take(),
            "semaphore_create In\nsemaphore_create: semaphore exists, getting semaphore!\n"
            "semaphore_create Out\n");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->count, 0u);  // still taken by the first user
  EXPECT_EQ(semaphore_post(second), 0);
  // The post went through second, yet first sees it: both pointers reach the same count.
  EXPECT_EQ(first->count, 1u);
  // A null path closes this handle and leaves the file for first, whose close then removes it.
  EXPECT_EQ(semaphore_close(second, nullptr), 0);
  EXPECT_EQ(semaphore_close(first, kPath), 0);
}

TEST_F(FileSemaphoreTest, FailuresGoToStandardError) {
  const std::string target = Host("/tmp/target");
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, Host(kPath));
  // A file shorter than the record: mapping it would end the process at the first touch.
  std::ofstream(Host("/tmp/short-sem")) << "0123456789";
  // Owner read and write is the mode create itself gives, so what sets this file apart is its
  // size: 10 bytes instead of 96.
  std::filesystem::permissions(Host("/tmp/short-sem"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const struct {
    const char* path;
    const char* out;
    const char* err;
  } cases[] = {
      {"/nowhere/sem", "semaphore_create In\n",
       "semaphore_create: Unable to open semaphore: No such file or directory, 2\n"},
      // Never through a symbolic link.
      {kPath,
       "semaphore_create In\nsemaphore_create: semaphore exists, getting semaphore!\n",
       "semaphore_create: Unable to open semaphore: Too many levels of symbolic links, 40\n"},
      {"/tmp/short-sem",
       "semaphore_create In\nsemaphore_create: semaphore exists, getting semaphore!\n",
       "semaphore_create: Unable to open semaphore: Invalid argument, 22\n"},
  };
  // On failure the closing "semaphore_create Out" line is missing, and the error text ends with
  // the errno value, such as 2 for a missing directory.
  for (const auto& c : cases) {
    CapturedStream out(1);
    CapturedStream err(2);
    EXPECT_EQ(semaphore_create(c.path), nullptr) << c.path;
    EXPECT_EQ(err.Take(), c.err);
    EXPECT_EQ(out.Take(), c.out);
  }
  // The link's target still has its old content, so create did not write through the link.
  EXPECT_EQ(ReadFile(target), "kept");
  EXPECT_EQ(ReadFile(Host("/tmp/short-sem")), "0123456789");  // never truncated nor grown
  // Opening refuses the same three paths as create: too short, missing, and a symbolic link.
  EXPECT_EQ(semaphore_open("/tmp/short-sem"), nullptr);
  EXPECT_EQ(semaphore_open("/nowhere/sem"), nullptr);
  EXPECT_EQ(semaphore_open(kPath), nullptr);
}

TEST_F(FileSemaphoreTest, CloseReportsAFileThatCannotBeRemoved) {
  FileSemaphore* semaphore = nullptr;
  {
    CapturedStream out(1);
    semaphore = semaphore_create(kPath);
  }
  ASSERT_NE(semaphore, nullptr);
  CapturedStream out(1);
  CapturedStream err(2);
  // Close unlinks the path it is given, not the one the semaphore was created with, so a wrong
  // path makes it return -1 and report the error.
  EXPECT_EQ(semaphore_close(semaphore, "/tmp/not-there"), -1);
  EXPECT_EQ(err.Take(),
            "semaphore_close: Unable to unlink the semaphore file /tmp/not-there: No such file or "
            "directory\n");
  EXPECT_EQ(out.Take(), "");
}

}  // namespace
}  // namespace skelder::runtime::testing
