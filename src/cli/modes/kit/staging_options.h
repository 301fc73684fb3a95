#pragma once
// The options of a staging command as data. Each row names the option's long and short word,
// the staged key it sets and how the word typed after it becomes the key's text:
// - through a converter (the option's own: its limit may be tighter than the file's read-back
//   rule), which stages the field's text for an accepted word and refuses any other; an empty
//   word is refused too unless the row stages it as the empty value;
// - or as typed (no converter), for a value the file keeps as the user gave it.
// Either way a text the file could not give back whole (a blank, a tab, "#", a value longer than
// its field or a line longer than the reader takes) is the row's refusal, never a file error: its
// `formRefusal` when the row names one (a text option whose own refusal says "too long", where
// the word's length is within its limit but not its characters), else `refusal`.
// One runner looks every row up in table order among all the command's words (long or short
// word, any case, first occurrence; the value is the next word, whatever it is; an option that
// is the last word counts as absent) and collects the changes; the first refusal ends it with
// that row's status and nothing staged. Values are never traced.
//
//   const OptionTable<Block> options = {
//       {"--boot-lun", "-l", "BootTarget_0_BootLUN", &kLunOption},
//       {"--port-wwn", "-p", "BootTarget_0_PortWWN"},  // as typed
//   };
//   ChangeSet changes;
//   if (std::uint32_t s = CollectOptionChanges(words, options, keys, staged, changes, owner)) return file.Refuse(s);
//   file.Commit(changes);

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/staging.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {

struct OptionRow {
  const char* longName;
  const char* shortName;
  std::string key;
  const ValueConverter* converter = nullptr;  // null: staged as typed
  EmptyWord empty = EmptyWord::kRefused;
  std::uint32_t refusal = kCmdParamError;
  std::uint32_t formRefusal = 0;  // 0: `refusal`
};
using OptionTable = std::vector<OptionRow>;

// The word after the first of the option's words (either name, any case) among `words`; false
// when the option is absent or is the last word.
bool OptionWord(const std::vector<std::string>& words, const char* longName, const char* shortName,
                std::string& value);

// The text a row's converter stages for a typed word (the word itself for a row without one);
// nothing when the converter refuses it. A row with a converter reads the field of its key in the
// key table (over a copy of `record`).
template <class Record>
std::optional<std::string> ConvertedText(const OptionRow& row, const KeyTable<Record>& keys, const Record& record,
                                         const std::string& word) {
  if (row.converter == nullptr) return word;
  const KeyRow<Record>* key = FindKey(keys, row.key);
  if (key == nullptr) return std::nullopt;
  Record copy = record;
  return TypedText(*row.converter, word, key->field(copy), row.empty);
}

// The staged text of one row for a typed word; nothing when the row refuses it, or when the
// file could not give the text back whole (`fields`: the staged file's).
template <class Record>
std::optional<std::string> OptionText(const OptionRow& row, const KeyTable<Record>& keys, const Record& record,
                                      const std::string& word, const ValueFields& fields = {}) {
  std::optional<std::string> text = ConvertedText(row, keys, record, word);
  if (!text || !fields.Holds(row.key, *text)) return std::nullopt;
  return text;
}

// Every row's change, in table order, into `changes`: 0, or the status of the first row that
// refuses its word (traced with the option's name; `changes` then holds nothing of the command).
template <class Record>
std::uint32_t CollectOptionChanges(const std::vector<std::string>& words, const OptionTable& options,
                                   const KeyTable<Record>& keys, const Record& record, ChangeSet& changes,
                                   const char* owner, const ValueFields& fields = {}) {
  ChangeSet collected;
  for (const OptionRow& row : options) {
    std::string word;
    if (!OptionWord(words, row.longName, row.shortName, word)) continue;
    const std::optional<std::string> text = ConvertedText(row, keys, record, word);
    if (!text || !fields.Holds(row.key, *text)) {
      TraceLevel(4, "%s: the value of %s is refused", owner, row.longName);
      return text && row.formRefusal != 0 ? row.formRefusal : row.refusal;
    }
    TraceLevel(1, "%s: Key=%s staged", owner, row.key.c_str());
    collected[row.key] = *text;
  }
  for (auto& [key, value] : collected) changes[key] = std::move(value);
  return kCmdSuccess;
}

}  // namespace skelder::cli::kit
