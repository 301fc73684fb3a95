#pragma once
// A second process for the tests of cross-process locks: the child runs a body and exits with
// its answer; parent and child meet at steps over two pipes.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace skelder::testing {

// A child process running `body`; its exit status is what `body` answers.
class Child {
 public:
  template <typename F>
  explicit Child(F body) {
    if (::pipe(to_child_) != 0 || ::pipe(from_child_) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(10);  // nothing in a child may hang the test
      ::close(to_child_[1]);
      ::close(from_child_[0]);
      ::_exit(body(*this));
    }
    ::close(to_child_[0]);
    ::close(from_child_[1]);
  }
  ~Child() {
    if (pid_ > 0) Wait();
    for (int fd : {to_child_[1], from_child_[0]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // Child side: tells the parent it reached a step, then waits for the parent's go.
  void Report(char step) {
    if (::write(from_child_[1], &step, 1) != 1) ::_exit(3);
  }
  void AwaitGo() {
    char c;
    if (::read(to_child_[0], &c, 1) != 1) ::_exit(4);
  }
  // Parent side.
  char AwaitReport() {
    char c = 0;
    return ::read(from_child_[0], &c, 1) == 1 ? c : '\0';
  }
  void Go() { EXPECT_EQ(::write(to_child_[1], "g", 1), 1); }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

 private:
  pid_t pid_ = -1;
  int to_child_[2] = {-1, -1};
  int from_child_[2] = {-1, -1};
};

}  // namespace skelder::testing
