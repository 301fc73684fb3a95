#pragma once
// Key tables: what a configuration mode keeps in its staged file, as data. A table is the list of
// a record's keys in the order the file is read back (which is not the file's order: new files
// hold their lines in the byte order of the keys). Each row names its key, the converter of its
// text and the bytes of its field in the record; a mode builds its table for the adapter at hand
// (its port and function counts decide which keys exist, its capabilities which converter a key
// gets).
//
//   KeyTable<NIC_PART_CFG> keys;
//   keys.push_back(KeyRow<NIC_PART_CFG>{"Part_Func_0_Cfg_Min_BW", &kBandwidth,
//       [](NIC_PART_CFG& r) { return FieldBytes(r.func_cfg[0].min_bw); }});
//
// Below them the two roads every mode's commands take: the staging road (StageChanges: the file
// created whole when missing, the command's changes checked and written once, read back) and the
// apply road (ApplyStagedFile). A mode supplies its table and hooks; its answers stay its own.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_change.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/kit/value_converters.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {

template <class Record>
struct KeyRow {
  std::string key;
  const ValueConverter* converter;
  std::function<std::span<std::uint8_t>(Record&)> field;
  bool readBack = true;  // false: written into a new file, never read back
};

// Rows in read order.
template <class Record>
using KeyTable = std::vector<KeyRow<Record>>;

// The row of a key (exact spelling); null when the table has none.
template <class Record>
const KeyRow<Record>* FindKey(const KeyTable<Record>& table, const std::string& key) {
  for (const KeyRow<Record>& row : table) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

// Every key of the table with the text of its field in the record: the lines of a new file. A
// live text the file cannot hold as it is (a blank, a tab, "#", a value past its field or a line
// past what the reader takes: a CHAP secret set by another tool) is left out, traced without its
// value: the reader keeps the live value for a missing key, so the port stays open to every
// command, the one that replaces the text included.
template <class Record>
ChangeSet CreatedEntries(const KeyTable<Record>& table, const Record& live, const ValueFields& fields = {}) {
  Record copy = live;
  ChangeSet entries;
  for (const KeyRow<Record>& row : table) {
    std::string text = row.converter->Text(row.field(copy));
    if (!fields.Holds(row.key, text)) {
      TraceLevel(4, "StagedFile: %s left out of the new file, its live value cannot be staged as it is",
                 row.key.c_str());
      continue;
    }
    entries[row.key] = std::move(text);
  }
  return entries;
}

// When no file stands at the path, its creation from the live record becomes pending (written
// with the command's changes, or alone by Refuse); a table without keys creates no file. True
// when it did.
template <class Record>
bool EnsureCreated(StagedFile& file, const KeyTable<Record>& table, const Record& live) {
  if (file.Present() || table.empty()) return false;
  file.Create(CreatedEntries(table, live, file.Fields()));
  return true;
}

// Lays the staged file over the record, row by row in read order: a key the file lacks, and a
// text its converter does not accept, leave the field as it is. Never fails. The lines may be
// those a command would leave (StagedFile::Preview), to see its result before anything is
// written.
template <class Record>
void Overlay(const StagedLines& lines, const KeyTable<Record>& table, Record& record) {
  for (const KeyRow<Record>& row : table) {
    if (!row.readBack) continue;
    const std::optional<std::string> text = lines.Value(row.key);
    if (!text) continue;
    row.converter->Read(*text, row.field(record));
  }
}
template <class Record>
void Overlay(const StagedFile& file, const KeyTable<Record>& table, Record& record) {
  Overlay(file.Lines(), table, record);
}

// A staged number by the files' lenient rule (StagedNumberOf), its low `bits` bits (at most 32);
// nothing when no line holds the key.
inline std::optional<std::uint32_t> StagedNumber(const StagedLines& lines, const std::string& key, unsigned bits) {
  const std::optional<std::string> text = lines.Value(key);
  if (!text) return std::nullopt;
  const std::uint64_t value = StagedNumberOf(*text);
  return static_cast<std::uint32_t>(bits >= 32 ? value : value & ((std::uint64_t{1} << bits) - 1));
}

// The text a typed word stages for the key's field in the record (nothing: refused); a key the
// table lacks refuses every word.
template <class Record>
std::optional<std::string> TypedTextFor(const KeyTable<Record>& table, const std::string& key, Record record,
                                        std::string_view word, EmptyWord empty = EmptyWord::kRefused) {
  const KeyRow<Record>* row = FindKey(table, key);
  if (row == nullptr) return std::nullopt;
  return TypedText(*row->converter, word, row->field(record), empty);
}

// What a staging command does on the staging road. Only `update` is required.
struct StagingHooks {
  // Traces under the mode's name ("Class::Body"; null: none): "<owner>: <path> file present" when
  // a file stands, "<owner>: <path> <created>" when its creation became pending (when `created`
  // is given), "<owner>: <previewRefused>" when the writer would refuse the changes, and
  // "<owner>: file ops failed" when the write fails (when `writeFailed`).
  const char* owner = nullptr;
  const char* created = nullptr;
  const char* previewRefused = nullptr;
  bool writeFailed = false;
  // Makes the file's creation from the live configuration pending (EnsureCreated) when none
  // stands: 0, or a failure (answered as it is, nothing written).
  std::function<std::uint32_t(StagedFile& file)> create;
  // The command's changes from its words over the file as it stands: 0, or the refusal.
  std::function<std::uint32_t(const StagedFile& file, ChangeSet& changes)> update;
  // Whether a refusal of `update` still writes the pending creation; null: every refusal does.
  std::function<bool(std::uint32_t refusal)> refusalCreates;
  // The preview check: the lines as the changes would leave them, checked whole before anything
  // is written (the changes may be amended): 0, or the refusal. Null: no preview.
  std::function<std::uint32_t(const StagedLines& preview, ChangeSet& changes)> check;
  // The written file read back over the live configuration for the answer: 0, or a failure
  // (the file stays written). Null: nothing.
  std::function<std::uint32_t(const StagedFile& file)> readBack;
};

// The staging road: a file its reader would not take whole is refused (19, nothing written); the
// file's creation made pending when none stands; the command's changes, a refusal writing only a
// pending creation; the preview check, a refusal again writing only the creation; the changes
// and the creation written in one replacement (19 when that fails, the file as it was); the
// file read back. 0, or the status the caller answers.
std::uint32_t StageChanges(StagedFile& file, const StagingHooks& hooks);

// The hooks of a mode whose staged file is its key table over the live record (both must outlive
// the road): the file created from the record, and the written file laid over it for the
// answer. The mode adds its update (and its traces and check).
template <class Record>
StagingHooks TableHooks(const KeyTable<Record>& table, Record& live) {
  StagingHooks hooks;
  hooks.create = [&table, &live](StagedFile& file) {
    EnsureCreated(file, table, live);
    return std::uint32_t{kCmdSuccess};
  };
  hooks.readBack = [&table, &live](const StagedFile& file) {
    Overlay(file, table, live);
    return std::uint32_t{kCmdSuccess};
  };
  return hooks;
}

// What `set` does with the record once the staged file lies over it.
template <class Record>
struct ApplyHooks {
  // The whole record checked before anything is written: 0, or the refusal. Null: no check.
  std::function<std::uint32_t(Record&)> validate;
  // Writes the record to the adapter: 0 with `reboot` telling whether the change waits for a
  // reboot, or the failure (20).
  std::function<std::uint32_t(Record&, bool& reboot)> write;
  // Shows the record as written, with "Reboot Required".
  std::function<void(const Record&, bool reboot)> show;
  // The adapter the write changes.
  AdapterPlace place;
};

// The apply road: the staged file must stand at the path and be read whole (else 19: none, or
// one longer than its reader takes or with a line or value it would take cut); it is
// laid over the live record, the record checked and written, the result shown, and then the file
// removed (a failed removal is only traced). Any failure answers its status with the file kept;
// the caller writes the failure answer. The write's stores are one device change of the adapter,
// which ends after the file is removed.
template <class Record>
std::uint32_t ApplyStagedFile(StagedFile& file, const KeyTable<Record>& table, Record& record,
                              const ApplyHooks<Record>& hooks) {
  if (!file.Present()) {
    TraceLevel(4, "%s file not present", file.Path().c_str());
    return kCmdFileError;
  }
  if (file.Refused()) return kCmdFileError;
  Overlay(file, table, record);
  if (hooks.validate) {
    if (const std::uint32_t status = hooks.validate(record); status != kCmdSuccess) return status;
  }
  VykmapiDeviceChange change;
  bool reboot = false;
  if (const std::uint32_t status = hooks.write(record, reboot); status != kCmdSuccess) return status;
  reboot = CommitChange(change, hooks.place, reboot);
  hooks.show(record, reboot);
  if (file.Remove() != kCmdSuccess) TraceLevel(4, "%s not removed", file.Path().c_str());
  return kCmdSuccess;
}

// A write answered by one of `accepted` succeeded; `rebootCode` among them means "after a
// reboot" (the library's 201). Any other answer is `failure`.
inline std::uint32_t WriteOutcome(std::uint32_t answer, std::initializer_list<std::uint32_t> accepted,
                                  std::uint32_t rebootCode, std::uint32_t failure, bool& reboot) {
  for (std::uint32_t code : accepted) {
    if (answer == code) {
      reboot = answer == rebootCode;
      return kCmdSuccess;
    }
  }
  return failure;
}

}  // namespace skelder::cli::kit
