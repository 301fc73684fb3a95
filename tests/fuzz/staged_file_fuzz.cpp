// A staged file of any content, read by the staging kit: a file the reader would take cut (a
// line or value past what it takes whole) is refused whole, any other one's lookup over the
// content read once answers every key as the file reader does, laying the file over a record through the kit's
// converters never fails, and a typed word a converter accepts stages a text that reads back to
// the same field.
//
// Input: key NUL typed word NUL file content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/staging.h"
#include "fuzz_input.h"
#include "objects/utility/key_value_file.h"

namespace {

using skelder::fuzz::Check;
namespace kit = skelder::cli::kit;

constexpr const char* kFile = "/tmp/fuzz_staged_file";

struct Record {
  std::uint8_t flags = 3;
  std::uint8_t flow = 0;
  std::uint16_t maxBw = 100;
  std::uint32_t word = 0;
  std::uint8_t wwn[8] = {};
};

const kit::DecimalConverter kNumber({.readBits = 8, .limit = 100});
const kit::DecimalConverter kSigned({.shift = 4, .width = 12, .signedText = true});
const kit::SwitchConverter kSwitch(0x3);
constexpr kit::WordValue kWords[] = {{0, "Auto"}, {1, "Tx"}, {2, "Rx"}, {3, "Rx/Tx"}};
const kit::WordConverter kWord({.mask = 0x7, .words = kWords, .otherText = "Disabled"});

kit::KeyTable<Record> Keys() {
  return {
      {"Flags", &kSwitch, [](Record& r) { return kit::FieldBytes(r.flags); }},
      {"Flow", &kWord, [](Record& r) { return kit::FieldBytes(r.flow); }},
      {"Max_BW", &kNumber, [](Record& r) { return kit::FieldBytes(r.maxBw); }},
      {"Word", &kSigned, [](Record& r) { return kit::FieldBytes(r.word); }},
      {"Wwn", &kit::kWwnText, [](Record& r) { return std::span<std::uint8_t>(r.wwn); }},
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string key = pieces.Next();
  const std::string word = pieces.Next();
  const std::string content = pieces.Rest();
  skelder::fuzz::WriteHostFile(kFile, content);

  const kit::StagedFile file(kFile);
  if (file.Refused()) {
    // Only a file the reader would take cut is refused: past its bound, with a line of more than
    // 1,022 characters, or with a value of more than 511; and nothing of it is read.
    bool cut = content.size() > skelder::objects::kMaxKeyValueFileBytes;
    for (std::size_t start = 0; !cut && start < content.size();) {
      std::size_t end = content.find('\n', start);
      if (end == std::string::npos) end = content.size();
      cut = end - start > skelder::cli::kMaxStagedLine;
      start = end + 1;
    }
    skelder::objects::ForEachKeyValueLine(content, '=', [&cut](std::string_view, std::string_view value) {
      cut = cut || value.size() > kit::kStagedValueLimit;
      return !cut;
    });
    Check(cut, "a refused file is one the reader would take cut");
    Check(!file.Value(key).has_value(), "a refused file gives no value");
    return 0;
  }
  char value[kit::kStagedValueLimit + 1];
  const int found = skelder::objects::read_key_value(kFile, key.c_str(), value, sizeof value, '=');
  const auto looked = file.Value(key);
  Check(looked.has_value() == (found == 1), "the lookup finds what the reader finds");
  if (looked) Check(*looked == value, "the lookup gives the reader's value");

  static const kit::KeyTable<Record> keys = Keys();
  Record record;
  kit::Overlay(file, keys, record);
  for (const auto& row : keys) {
    const auto text = kit::TypedText(*row.converter, word, row.field(record));
    if (!text) continue;
    Record copy = record;
    Check(row.converter->Read(*text, row.field(copy)), "a staged text reads back");
    Record typed = record;
    Check(row.converter->Parse(word, row.field(typed)), "a staged word parses");
    Check(row.converter->Text(row.field(copy)) == *text, "a staged text reads back as itself");
  }
  return 0;
}
