#pragma once
// The catalogue of advanced NIC parameters: static descriptors, enumeration tables and the
// parameter set of each chip family, chosen by the adapter's chip key.

#include <cstdint>
#include <span>

#include "vykmapi/base/adapter_record.h"

// Bits of NIC_PARAM_DESC::valid, in the order the information text gives them.
enum ParamAttribute : std::uint32_t {
  kParamDesc = 1,
  kParamType = 2,
  kParamDefault = 4,
  kParamOptional = 8,
  kParamMin = 16,
  kParamMax = 32,
  kParamStep = 64,
  kParamBase = 128,
};
inline constexpr std::uint32_t kEnumAttributes = kParamDesc | kParamType | kParamDefault;  // 7
inline constexpr std::uint32_t kIntAttributes = 247;  // all but Optional

// One row of an enumeration; a table ends at the row whose text is "Invalid".
struct NIC_PARAM_ENUM {
  std::uint32_t value;
  const char* text;
};

struct NIC_PARAM_DESC {
  std::uint32_t valid;
  const char* key;
  const char* desc;
  const char* type;  // "enum" or "int"
  std::uint32_t default_value;
  std::uint32_t optional;
  std::uint32_t min;
  std::uint32_t max;
  std::uint32_t step;
  std::uint32_t base;
  const NIC_PARAM_ENUM* enum_table;  // null: the enumeration is asked from the device
};

// The parameters of one family in output order, ended by null; the set table ends with a row
// whose list is null.
struct NIC_PARAM_SET {
  std::uint32_t chip_key;
  const NIC_PARAM_DESC* const* list;
};
extern const std::span<const NIC_PARAM_SET> kNicParamSets;

// The speed/duplex names and codes, ended by {0xFFFFFFFF, "Invalid"}.
extern const NIC_PARAM_ENUM kSpeedDuplexNames[];
// The flow control rows: the first four auto-negotiate, the last four are forced.
extern const NIC_PARAM_ENUM kFlowControlRows[];

// The chip key of the record; false for a nic_type without parameters.
bool ChipKeyOf(const AdapterRecord* rec, std::uint32_t* key);
// The parameter list of a chip key; null when no set has the key.
const NIC_PARAM_DESC* const* FindParamSet(std::uint32_t chip_key);
// The first descriptor of the list with exactly this key; null when none.
const NIC_PARAM_DESC* FindParamDesc(const NIC_PARAM_DESC* const* list, const char* key);
// True for the end row of a table.
bool IsEnumEnd(const NIC_PARAM_ENUM& row);
