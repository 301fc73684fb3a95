#pragma once
// A fault of the whole process: it ends (SIGKILL to itself) just before its n-th lasting write
// of one kind (platform/lasting_writes.h), as a power cut or a kill at that instant would, so
// that tests can check what every file holds afterwards. It can also list every lasting write,
// one line each ("<kind> <what>"), in sim/writes.list of the host folder, so that a test knows
// how many writes of each kind a command makes.
//
// Writes are counted per process and per module (the program and each query library count
// their own).

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lasting_writes.h"

namespace skelder::sim {

struct CutShortDescription {
  std::optional<platform::LastingWrite> write;  // the kind whose n-th write ends the process
  std::uint32_t nth = 0;
  bool list = false;
};

class CutShort {
 public:
  CutShort(const CutShortDescription& description, std::string root);

  // The kind named "replace", "image", "state" or "append"; none for another name.
  static std::optional<platform::LastingWrite> KindNamed(std::string_view name);
  // Where the list of writes goes, below the host folder.
  static constexpr const char* kListFile = "sim/writes.list";

  void WillWrite(platform::LastingWrite kind, std::string_view what);

 private:
  CutShortDescription description_;
  std::string root_;  // with its "/"
  std::string list_path_;
  std::array<std::atomic<std::uint32_t>, 4> seen_{};
};

}  // namespace skelder::sim
