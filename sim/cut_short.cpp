#include "sim/cut_short.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace skelder::sim {

using platform::LastingWrite;

CutShort::CutShort(const CutShortDescription& description, std::string root)
    : description_(description), root_(std::move(root) + "/"), list_path_(description.list ? root_ + kListFile : "") {}

std::optional<LastingWrite> CutShort::KindNamed(std::string_view name) {
  for (LastingWrite kind :
       {LastingWrite::kFileReplace, LastingWrite::kImage, LastingWrite::kState, LastingWrite::kAppend}) {
    if (platform::LastingWriteName(kind) == name) return kind;
  }
  return std::nullopt;
}

void CutShort::WillWrite(LastingWrite kind, std::string_view what) {
  const std::uint32_t n = seen_[static_cast<std::size_t>(kind)].fetch_add(1) + 1;
  if (!list_path_.empty()) {
    // The list is this test aid's own file, appended in one write per line.
    std::string line(platform::LastingWriteName(kind));
    line += ' ';
    // Files of the host by their path below it.
    line += what.substr(0, root_.size()) == root_ ? what.substr(root_.size()) : what;
    line += '\n';
    const int fd = ::open(list_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  }
  if (description_.write == kind && n == description_.nth) {
    ::kill(::getpid(), SIGKILL);
    ::pause();
  }
}

}  // namespace skelder::sim
