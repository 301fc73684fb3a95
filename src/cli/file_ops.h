#pragma once
// Staged configuration files: text files under /tmp made of "key=value" lines, in which the set
// commands of the configuration modes record the values the user gave until an apply command
// writes them to the adapter and removes the file. Paths are host paths (below the host root).
//
// Every update writes a new file next to the old one and renames it over it, so a failure at any
// step leaves the old file whole. Files are never followed through a symbolic link, and new
// files are readable by their owner only.

#include <cstdint>
#include <string>

namespace skelder::cli {

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Sets the key's line to "key=value": every line whose key (by the reader's rule, ignoring
  // case) is this key is replaced where it stands; when there is none, the line is appended; a
  // missing file is created holding that line. A key that is empty, a key or value holding CR,
  // LF, NUL, "=" or "#", or a line longer than the reader takes whole, is refused. 0 or 19.
  static std::uint32_t UpdateKeyValueInFile(const std::string& file, const std::string& key,
                                            const std::string& value);
  // 1 when the path is a regular file (a symbolic link is not), else 0.
  static int IsFilePresent(const std::string& path);
  // 0, or 19 when the file cannot be removed.
  static std::uint32_t RemoveFile(const std::string& path);
};

// The host path of the staged file "/tmp/<prefix>_<identifier>". The identifier must be a
// resolved object identifier: letters, digits, "_", "-", "." and ":" only. 0, or 6 (the path
// is left empty) for any other identifier.
std::uint32_t MakeStagedFilePath(const std::string& prefix, const std::string& identifier, std::string& path);

// The rename the writer uses to put a new file in place (a test replaces it to make the
// rename fail). Answers the previous function.
using RenameFunction = int (*)(const char* from, const char* to);
RenameFunction SetRenameFunction(RenameFunction rename);

}  // namespace skelder::cli
