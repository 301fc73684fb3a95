// A device change record (the library folder's change.DDDD-BB-DD) with any content: a text is
// taken only whole and within the record's bounds, and what is taken is written back to the same
// text and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "vykmapi/core/change_record.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<ChangeRecord> record = DecodeChangeRecord(text, &why);
  if (!record) {
    Check(!why.empty(), "a refusal says why");
    return 0;
  }
  Check(record->stores.size() <= kChangeRecordMaxStores, "the stores are bounded");
  for (const ChangeStore& s : record->stores) {
    Check(s.target.numbers.size() <= kChangeTargetMaxNumbers, "a target's numbers are bounded");
    Check(s.target.kind.size() <= kChangeNameMaxLength && s.target.family.size() <= kChangeNameMaxLength,
          "a target's names are bounded");
  }
  Check(record->mac.size() == 12, "the MAC is twelve digits");
  Check(EncodeChangeRecord(*record) == text, "a record taken is the text it was read from");
  Check(DecodeChangeRecord(EncodeChangeRecord(*record)) == record, "the text written reads back");
  Check(ChipOfChangeRecordName(ChangeRecordName(record->chip)) == record->chip, "the chip's name gives the chip");
  return 0;
}
