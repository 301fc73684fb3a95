#pragma once
// The staged file of one configuration command, as the staging and apply commands of every
// configuration mode use it (nparCfg, defCfg, sriov, qinq, the FCoE and iSCSI boot modes):
//
//   staging:  StagedFile file(path);              read once, lookups answer from it
//             EnsureCreated(file, keys, live);    none there: its creation from the live record
//                                                 waits to be written with the changes
//             ... check every option, collect the ChangeSet; a refusal: return file.Refuse(s)
//             file.Commit(changes);                one replacement: the new file, or the old one
//             Overlay(file, keys, live);           read back over the live record and show it
//   apply:    ApplyStagedFile(file, keys, live, {validate, write, show})
//
// A command writes the file at most once (FileOps::WriteKeyValueFile or UpdateKeyValuesInFile,
// a temporary beside it renamed over it), so a process killed at any moment leaves the old or the
// new file. The path comes from the identifier the resolver matched (AdapterStagedFilePath,
// PortStagedFilePath), so two spellings of one identifier name one file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cli/file_ops.h"

namespace skelder::cli::kit {

// Keys and their texts in byte order: the lines of a new file, or the changes of a command.
using ChangeSet = KeyValues;

// The most of a staged value that is read: the readers take values into 512-byte buffers.
inline constexpr std::size_t kStagedValueLimit = 511;

// The field each key's value is read into: kStagedValueLimit characters, or the whole of its line
// (kMaxStagedLine) for a key the mode names (a VLAN pool text, which a line holds up to 1,000
// characters of). A line longer than the reader takes, or a value longer than its field, would be
// read cut: a file that holds one is refused whole, and no command writes one.
class ValueFields {
 public:
  // A key (in any case) whose value fills its line.
  using LineKey = bool (*)(std::string_view key);
  constexpr ValueFields() = default;
  constexpr explicit ValueFields(LineKey lineKey) : mLineKey(lineKey) {}

  // The most characters of the key's value that are read whole.
  std::size_t Of(std::string_view key) const;
  // The line "key=value" is one the file gives back whole (FileOps::HoldsLine) and its value
  // fits its field.
  bool Holds(const std::string& key, const std::string& value) const;
  // Every value of the entries fits its field.
  bool Fit(const ChangeSet& entries) const;

 private:
  LineKey mLineKey = nullptr;
};

// Lines of a staged file, as they stand or as a command would leave them, looked up by the
// reader's rule (read_key_value).
class StagedLines {
 public:
  StagedLines() = default;
  // The lines are indexed once here: a lookup costs no walk over the file. Lines that the reader
  // would not take whole (the content past kMaxKeyValueFileBytes, a line past kMaxStagedLine
  // characters, a value past its field) make the whole content unread: Whole() is false and no
  // key has a value.
  explicit StagedLines(std::string content, const ValueFields& fields = {});

  const std::string& Content() const { return mContent; }
  // Every line and value is read whole.
  bool Whole() const { return mWhole; }
  // The key's value (the first line whose key matches, ignoring case; the value up to white
  // space or "#"): present only when a line holds the key.
  std::optional<std::string> Value(const std::string& key) const;

 private:
  std::string mContent;
  bool mWhole = true;
  // The first value of each key (the key in lower case): its offset and length in mContent, so
  // a copy of the lines keeps a valid index.
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> mFirst;
};

class StagedFile {
 public:
  // `path` is a staged host path (MakeStagedFilePath); the file is read once, here, its values
  // into `fields`. A planted object at the path (a link, a folder, a file of another user)
  // counts as no file.
  explicit StagedFile(std::string path, const ValueFields& fields = {});

  const std::string& Path() const { return mPath; }
  const ValueFields& Fields() const { return mFields; }
  // A file stands at the path (or its creation is pending).
  bool Present() const { return mPresent || mCreating; }
  // The file standing at the path is longer than its readers take, or holds a line or a value
  // they would not take whole (a hand-edited line of 1,022 characters and more, a value past its
  // field): it is refused whole (no value is read from it, Commit and Refuse answer 19 and write
  // nothing), so a line or value cut short is never taken for a setting.
  bool Refused() const { return mRefused; }
  bool Creating() const { return mCreating; }

  // The file is to be created holding these lines; until Commit, lookups answer from them.
  void Create(ChangeSet entries);

  // The key's value by the reader's rule (read_key_value: the first line whose key matches,
  // ignoring case; the value up to white space or "#"): present only when a line holds the key.
  std::optional<std::string> Value(const std::string& key) const { return mLines.Value(key); }
  // The lines as read, or as they will be written (a pending creation).
  const StagedLines& Lines() const { return mLines; }
  // The lines as Commit(changes) would leave them, to check a command's result whole before
  // anything is written; nothing when the writer would refuse a change (Commit answers 19).
  std::optional<StagedLines> Preview(const ChangeSet& changes) const;

  // Writes the pending creation with the changes, or the changes over the file, in one
  // replacement; nothing to write writes nothing. 0, or 19 with the file as it was (a failed
  // creation leaves no file, a refused file is not written, nor is a value past its field).
  std::uint32_t Commit(const ChangeSet& changes = {});
  // A refused command: its pending creation is written alone (the file is created before any
  // option is checked), then `status` is answered, or 19 when that write failed.
  std::uint32_t Refuse(std::uint32_t status);
  // Removes the file: 0, or 19.
  std::uint32_t Remove();

 private:
  std::string mPath;
  ValueFields mFields;
  StagedLines mLines;  // the file's lines as read, or as they will be written
  ChangeSet mCreated;
  bool mPresent = false;
  bool mRefused = false;
  bool mCreating = false;
};

}  // namespace skelder::cli::kit
