#pragma once
// Advanced parameters: named driver or adapter settings that a user reads as a list and changes
// by name. One record, PlorNicParam, serves as the descriptor of a current parameter and as a
// requested change; CheckParams validates requests against descriptors before any setter
// writes; the descriptor builder reads the descriptors of a NIC from the management library.
//
// The management library describes a parameter with three texts, each a run of terminated
// strings closed by one more zero: the current value; key/value pairs of its information
// ("ParamDesc", "Type", "Default", "Optional", "Min", "Max", "Step", "Base", "LimitText",
// "UpperCase", "control"); value/name pairs of its enumeration.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/base/dv_types.h"

namespace skelder::objects {

enum PlorNicParamType : std::uint32_t {
  kPlorNicParamNumeric = 0,
  kPlorNicParamEnum = 1,
  kPlorNicParamString = 2,
};

// A descriptor (what the adapter offers) or a request (what a caller wants); the request uses
// ParamName, Type and the current value of its type, and CheckParams copies Base into it.
struct PlorNicParam {
  std::string ParamName;
  std::string ParamDesc;
  std::uint32_t Type = kPlorNicParamNumeric;
  std::uint32_t Min = 0;
  std::uint32_t Max = 0;
  std::uint32_t Step = 1;
  std::uint64_t Base = 10;  // 16: the value is shown and written in hexadecimal
  std::uint32_t IntCurrentValue = 0;
  std::uint32_t IntDefaultValue = 0;
  std::vector<std::uint32_t> EnumValues;
  std::vector<std::string> EnumNames;  // same order as EnumValues
  std::uint32_t EnumCurrentValue = 0;
  std::uint32_t EnumDefaultValue = 0;
  std::uint32_t MaxLength = 0;
  std::string StringCurrentValue;
  std::string StringDefaultValue;
};

using PlorNicParamList = std::vector<PlorNicParam>;

// True when every request is acceptable against the descriptors (matched by exact name, the
// first descriptor of the name counts); each failure is traced with the reason. Known numeric
// requests get the descriptor's Base. An empty request list passes unless ignoreUnknown is set;
// with ignoreUnknown, requests no descriptor names are skipped but at least one must be known.
bool CheckParams(const PlorNicParamList& descriptors, PlorNicParamList& requests, bool ignoreUnknown);

// The value text a setter writes for a parameter: numeric "0x%x" of IntCurrentValue when Base
// is 16, else "%u"; enumeration "%u" of EnumCurrentValue; text its StringCurrentValue.
std::string PlorNicParamValueText(const PlorNicParam& param);

// One parameter's texts as the library returned them (each view holds the bytes the library
// was given room for; a text ends at its first zero or at the end of the view).
struct PlorNicParamTexts {
  std::string_view current;
  std::string_view information;
  std::string_view enumeration;
};

// Builds the descriptor of the parameter `key` from its texts; false when the information has
// no "Type" or an enumeration's list is empty. `out` is written only on success.
bool MakePlorNicParam(const std::string& key, const PlorNicParamTexts& texts, PlorNicParam& out);

// The descriptors of the NIC with this management-library handle, in the library's order,
// appended to `out`: 0; 75 the parameter list cannot be read; 55 no memory for the list; 1 a
// parameter's texts cannot be read or do not describe it (the descriptors before it stay).
DvResult BuildPlorNicParams(std::uint32_t handle, PlorNicParamList& out);

// Texts longer than this, by the library's word, are refused.
inline constexpr std::uint32_t kMaxPlorNicParamText = 64 * 1024;

}  // namespace skelder::objects
