#pragma once
// The image manager's image tables, one per family: each row names an image kind, the upgrade
// switch that programs it (empty: none), the processor that runs it (10G only) and its type in
// the family's NVM directory. Rows are searched in table order; the first match wins.

#include <cstdint>
#include <span>
#include <string_view>

namespace skelder::fwtool::nvm {

struct ImageRow {
  const char* name;
  const char* option;
  std::uint32_t processor;
  std::uint32_t type;
};

// The rows of a family (nic type 5 the 10G family, 6 the current family); empty for others.
std::span<const ImageRow> ImageTable(std::uint32_t nic_type);

// The index of the first row whose switch is exactly `option`, of whose name contains `text`,
// or of that type; -1 when none.
int FindImageByOption(std::uint32_t nic_type, std::string_view option);
int FindImageByName(std::uint32_t nic_type, std::string_view text);
int FindImageByType(std::uint32_t nic_type, std::uint32_t type);

// The row at an index of the family's table; null outside it.
const ImageRow* ImageAt(std::uint32_t nic_type, int index);

// 10G images whose type has either of the two low bits set live in the extended directory.
constexpr bool InExtendedDirectory(std::uint32_t type) { return (type & 3u) != 0; }

}  // namespace skelder::fwtool::nvm
