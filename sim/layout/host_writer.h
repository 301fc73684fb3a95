#pragma once
// Writes files below a host folder, making folders as needed; remembers the first failure.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace skelder::sim {

class HostWriter {
 public:
  explicit HostWriter(std::string root) : root_(std::move(root)) {}

  // `path` is a host path ("/sys/bus/pci/devices/...").
  void File(std::string_view path, std::string_view text);
  void Bytes(std::string_view path, std::span<const std::uint8_t> bytes);
  void Folder(std::string_view path);
  // Removes a file if it exists.
  void Remove(std::string_view path);
  // Records a failure of the caller's own.
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  const std::string& root() const { return root_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool MakeParents(const std::string& full);
  void Failed(const std::string& full);

  std::string root_;
  std::string error_;
  std::unordered_set<std::string> made_;  // folders known to exist
};

}  // namespace skelder::sim
