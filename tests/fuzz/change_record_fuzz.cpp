// A device change record (the library folder's change.DDDD-BB-DD) with any content: a text is
// taken only as whole entries within the record's bounds (a tail cut in its writing left out),
// and what is taken is written back to the same entries and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "vykmapi/core/change_record.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DecodedChangeRecord d = ReadChangeRecord(text);
  Check(d.whole <= text.size(), "the whole entries lie in the text");
  if (!d.record) {
    Check(!d.why.empty(), "a refusal says why");
    return 0;
  }
  const ChangeRecord& record = *d.record;
  Check(record.stores.size() <= kChangeRecordMaxStores && record.plan.size() <= kChangeRecordMaxStores,
        "the stores are bounded");
  for (const auto* list : {&record.stores, &record.plan}) {
    for (const ChangeStore& s : *list) {
      Check(s.target.numbers.size() <= kChangeTargetMaxNumbers, "a target's numbers are bounded");
      Check(s.target.kind.size() <= kChangeNameMaxLength && s.target.family.size() <= kChangeNameMaxLength,
            "a target's names are bounded");
    }
  }
  Check(record.FirstOpen() <= record.stores.size() && record.EndOpen() <= record.stores.size() &&
            record.PlanMade() <= record.plan.size(),
        "the completion's entries lie within the stores and the plan");
  Check(record.mac.size() == 12, "the MAC is twelve digits");
  Check(EncodeChangeRecord(record) == text.substr(0, d.whole), "a record taken is the entries it was read from");
  Check(DecodeChangeRecord(EncodeChangeRecord(record)) == record, "the text written reads back");
  Check(ChipOfChangeRecordName(ChangeRecordName(record.chip)) == record.chip, "the chip's name gives the chip");
  return 0;
}
