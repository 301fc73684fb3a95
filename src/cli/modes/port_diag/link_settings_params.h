#pragma once
// How the link-settings commands read the parameter list: at most 255 descriptors and 255 values
// of an enumeration count, and a value is indexed only where both of its lists reach.

#include <algorithm>
#include <cstddef>
#include <string>

#include "objects/base/plor_nic_param.h"

namespace skelder::cli::link_settings {

inline constexpr std::size_t kMaxEntries = 255;

inline std::size_t DescriptorCount(const objects::PlorNicParamList& params) {
  return std::min(params.size(), kMaxEntries);
}
inline std::size_t ValueCount(const objects::PlorNicParam& p) {
  return std::min({p.EnumValues.size(), p.EnumNames.size(), kMaxEntries});
}

// The position of the first value whose number is the current one; kMaxEntries when none.
inline std::size_t CurrentValuePosition(const objects::PlorNicParam& p) {
  for (std::size_t k = 0; k < ValueCount(p); ++k) {
    if (p.EnumValues[k] == p.EnumCurrentValue) return k;
  }
  return kMaxEntries;
}

// A value name as typed and shown: every blank an underscore.
inline std::string Underscored(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

}  // namespace skelder::cli::link_settings
