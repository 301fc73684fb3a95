#pragma once
// Writes files below a folder standing for a host's root, making folders as needed; remembers
// every file and folder it made (for the build's record of its layout) and the first failure.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace skelder::sim {

class HostWriter {
 public:
  // Messages name the host folder `shown` (where the files will lie) instead of `root`.
  explicit HostWriter(std::string root, std::string shown = "")
      : root_(std::move(root)), shown_(shown.empty() ? root_ : std::move(shown)) {}

  // `path` is a host path ("/sys/bus/pci/devices/...").
  void File(std::string_view path, std::string_view text, mode_t mode = 0644);
  void Bytes(std::string_view path, std::span<const std::uint8_t> bytes, mode_t mode = 0644);
  void Folder(std::string_view path);
  // Records a failure of the caller's own.
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  const std::string& root() const { return root_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The host paths written, and the folders made (each file's folders included).
  const std::set<std::string>& files() const { return files_; }
  const std::set<std::string>& folders() const { return folders_; }

 private:
  bool MakeParents(const std::string& path);
  void Failed(const std::string& host_path);

  std::string root_;
  std::string shown_;
  std::string error_;
  std::set<std::string> files_;
  std::set<std::string> folders_;
};

}  // namespace skelder::sim
