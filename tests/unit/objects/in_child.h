#pragma once
// Runs part of a test in a child process, as the program runs: the storage query libraries are
// the shared libraries, whose own platform layer reads SKELDER_HOST_ROOT at its first call. The
// test program never calls them itself, so each child starts them afresh on its own host (and
// with its own fault counts).

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

namespace skelder::testing {

// What `body` answered in a child whose host root is `root`; a child that did not end normally
// answers a text saying how it ended.
inline std::string InChild(const std::string& root, const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid < 0) return "no child";
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::setenv("SKELDER_HOST_ROOT", root.c_str(), 1);
    const std::string out = body();
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(pipeFds[1], out.data() + done, out.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out + "[child ended with status " + std::to_string(status) + "]";
  return out;
}

}  // namespace skelder::testing
