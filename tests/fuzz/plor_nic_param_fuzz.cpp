// Advanced parameter descriptors from the management library's texts: the first two bytes give
// the lengths of the current value and of the enumeration texts, the information text follows
// them, then the two others.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "objects/base/plor_nic_param.h"

using namespace skelder::objects;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t currentLength = std::min<std::size_t>(data[0], all.size());
  const std::size_t enumLength = std::min<std::size_t>(data[1], all.size() - currentLength);
  const std::size_t infoLength = all.size() - currentLength - enumLength;
  PlorNicParamTexts texts{all.substr(infoLength, currentLength), all.substr(0, infoLength),
                          all.substr(infoLength + currentLength)};
  PlorNicParam d;
  if (!MakePlorNicParam("Key", texts, d)) return 0;
  skelder::fuzz::Check(d.ParamName == "Key", "descriptor named by its key");
  skelder::fuzz::Check(d.Base == 10 || d.Base == 16, "base 10 or 16");
  skelder::fuzz::Check(d.Step >= 1, "step at least 1");
  skelder::fuzz::Check(d.EnumValues.size() == d.EnumNames.size(), "a name per value");
  skelder::fuzz::Check(d.Type != kPlorNicParamEnum || !d.EnumValues.empty(), "enumerations list values");
  PlorNicParamList requests = {d};
  CheckParams({d}, requests, false);
  PlorNicParamValueText(requests[0]);
  return 0;
}
