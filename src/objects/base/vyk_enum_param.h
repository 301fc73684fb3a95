#pragma once
// The enumeration list record that travels beside an advanced-parameter descriptor list: one
// record per enumeration parameter, with the same name, description, values and names as its
// descriptor. The command modes receive the list with the descriptors.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/base/plor_nic_param.h"
#include "runtime/str_append.h"

namespace skelder::objects {

struct VykEnumParam {
  char name[256] = {};
  char description[256] = {};
  std::uint32_t type = kPlorNicParamEnum;
  std::vector<std::uint32_t> values;
  std::vector<std::string> valueNames;  // same order as values
  std::uint32_t current = 0;
  std::uint32_t defaultValue = 0;
  std::uint32_t valueCount = 0;
};

using VykEnumParamList = std::vector<VykEnumParam>;

// The enumeration record of an enumeration descriptor (names cut to their fields).
inline VykEnumParam EnumParamOf(const PlorNicParam& p) {
  VykEnumParam e;
  runtime::StrAppend(e.name, sizeof e.name, p.ParamName.c_str());
  runtime::StrAppend(e.description, sizeof e.description, p.ParamDesc.c_str());
  e.values = p.EnumValues;
  e.valueNames = p.EnumNames;
  e.current = p.EnumCurrentValue;
  e.defaultValue = p.EnumDefaultValue;
  e.valueCount = static_cast<std::uint32_t>(p.EnumValues.size());
  return e;
}

}  // namespace skelder::objects
