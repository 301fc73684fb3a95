#pragma once
// Staged configuration files: text files under /tmp made of "key=value" lines, in which the set
// commands of the configuration modes record the values the user gave until an apply command
// writes them to the adapter and removes the file. Paths are host paths (below the host root).
//
// Staged files follow the shared-folder rule (platform/shared_objects.h): only a regular file of
// this user with one link that nobody else can write is read; anything else at the path was
// planted and counts as no file. Every write puts a whole new file (mode 0600) next to the old
// one and renames it over it, so a failure at any step, or a process killed at any moment,
// leaves the old file whole or the new one. Values are never traced (some are secrets).

#include <cstdint>
#include <map>
#include <string>

namespace skelder::cli {

// Keys and their values, in the byte order of the keys: the lines of a new file, or the changes
// of one command.
using KeyValues = std::map<std::string, std::string>;

// The longest line of a staged file, before its line end, that the reader takes whole: it reads
// 1,022 characters at a time.
inline constexpr std::size_t kMaxStagedLine = 1022;

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Sets the key's line to "key=value": every line whose key (by the reader's rule, ignoring
  // case) is this key is replaced where it stands; when there is none, the line is appended; a
  // missing (or planted) file is replaced by one holding that line. A key or value that the
  // reader would not give back as written (an empty key; a key holding a blank, tab, "=", CR or
  // LF, or starting with "#"; a value holding white space or "#"; a NUL byte), a line longer
  // than the reader takes whole, or a file longer than it reads, is refused. 0 or 19.
  static std::uint32_t UpdateKeyValueInFile(const std::string& file, const std::string& key,
                                            const std::string& value);
  // Every change as UpdateKeyValueInFile makes it, in the map's order, in one replacement of the
  // file: one refused key or value, or any failure, leaves the file as it was. No changes write
  // nothing. `written` (when given) receives the new content. 0 or 19.
  static std::uint32_t UpdateKeyValuesInFile(const std::string& file, const KeyValues& changes,
                                             std::string* written = nullptr);
  // A new file of one "key=value" line per entry, in the map's order, with the changes then made
  // as UpdateKeyValueInFile makes them, put in one replacement in place of whatever stands at the
  // path (a planted object counts as no file and keeps its bytes). A refused key or value, or any
  // failure, writes nothing: the old file stays, or there is none. 0 or 19.
  static std::uint32_t WriteKeyValueFile(const std::string& file, const KeyValues& entries,
                                         const KeyValues& changes = {}, std::string* written = nullptr);
  // A line "key=value" that the reader gives back whole, which the writers take: no key or
  // value they refuse (see UpdateKeyValueInFile), no line longer than the reader takes.
  static bool HoldsLine(const std::string& key, const std::string& value);
  // The lines of a staged file with every change made as UpdateKeyValuesInFile makes them, in
  // memory: false (the content as it was) when the writer would refuse a change or the result.
  static bool ContentWithChanges(std::string& content, const KeyValues& changes);
  // The one bounded reader of staged files: 0 with the whole file in `content`; ENOENT when no
  // staged file that the rule accepts stands at the path (a planted object counts as none);
  // EFBIG when the file is longer than its readers take (objects::kMaxKeyValueFileBytes), which
  // every command refuses whole (a file cut at the bound could stage a value cut short); another
  // error that kept an accepted file from being read. `content` is empty unless 0.
  static int ReadStagedFile(const std::string& file, std::string& content);
  // 1 when a staged file that the rule accepts is at the path, else 0 (a planted one is traced).
  static int IsFilePresent(const std::string& path);
  // 0, or 19 when the file cannot be removed. The temporaries that writers cut short left beside
  // it (ReplaceTrustedFile's) go first; the removal is a lasting write (platform/lasting_writes.h).
  static std::uint32_t RemoveFile(const std::string& path);
};

// The host path of the staged file "/tmp/<prefix>_<identifier>". The identifier must be a
// resolved object identifier: letters, digits, "_", "-", "." and ":" only. 0, or 6 (the path
// is left empty) for any other identifier.
std::uint32_t MakeStagedFilePath(const std::string& prefix, const std::string& identifier, std::string& path);

}  // namespace skelder::cli
