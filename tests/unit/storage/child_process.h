#pragma once
// A second (third, ...) process that loads and frees the library on command, for the tests of
// what several processes share. The parent never loads the library itself: a forked child would
// inherit its mapping of the shared file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace skelder::testing {

class Child {
 public:
  // Commands the child answers: load, free; `load` and `free` are the library's exported
  // functions, `setup` runs first in the child.
  Child(std::function<std::uint32_t()> load, std::function<std::uint32_t()> free, std::function<void()> setup = nullptr) {
    ::signal(SIGPIPE, SIG_IGN);
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(::pipe(to_child), 0);
    EXPECT_EQ(::pipe(from_child), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      if (setup) setup();
      for (;;) {
        char command = 0;
        if (::read(to_child[0], &command, 1) != 1) ::_exit(0);
        std::uint32_t result = 0;
        if (command == 'L') result = load();
        if (command == 'F') result = free();
        if (command == 'Q') ::_exit(0);
        if (::write(from_child[1], &result, sizeof result) != sizeof result) ::_exit(1);
      }
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    out_ = to_child[1];
    in_ = from_child[0];
  }
  ~Child() {
    if (pid_ > 0) {
      Send('Q');
      Reap();
    }
    ::close(out_);
    ::close(in_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  std::uint32_t Load() { return Call('L'); }
  std::uint32_t Free() { return Call('F'); }
  // Starts a command without waiting for its answer; Answer() collects it.
  void Start(char command) { Send(command); }
  std::uint32_t Answer() {
    std::uint32_t result = 0xDEADBEEF;
    EXPECT_EQ(::read(in_, &result, sizeof result), static_cast<ssize_t>(sizeof result));
    return result;
  }

  void Kill() {
    ::kill(pid_, SIGKILL);
    Reap();
  }
  pid_t pid() const { return pid_; }

 private:
  std::uint32_t Call(char command) {
    Send(command);
    return Answer();
  }
  void Send(char command) { EXPECT_EQ(::write(out_, &command, 1), 1); }
  void Reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
};

// Polls `condition` every millisecond for at most two seconds.
inline bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

}  // namespace skelder::testing
