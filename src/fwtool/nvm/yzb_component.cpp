#include <cstring>

#include "fwtool/nvm/yzb_package.h"
#include "runtime/byte_order.h"

namespace skelder::fwtool::nvm {

namespace {

using runtime::Le32;

}  // namespace

const std::array<YzbComponentTagInfo, 14> YzbComponentTagTable = {{
    {kTagZot, "ZOT", "upgrade -F -zot "},
    {kTagMfw, "MFW", "upgrade -F -mfw "},
    {kTagL2t, "L2T", "upgrade -F -l2t "},
    {kTagWyc, "WYC", "upgrade -F -wyc "},
    {kTagIboot, "IBOOT", "upgrade -F -ib_ipv4n6 "},
    {kTagFboot, "FBOOT", "upgrade -F -feb "},
    {kTagPhy, "PHY", "phy -upg "},
    {kTagInitHw, "INIT_HW", "upgrade -F -init_hw "},
    {kTagMeta, "META", ""},
    {kTagNvmCfg, "NVM_CFG", "update_cfg -F "},
    {kTagPk, "PK", "upgrade -F -pk "},
    {kTagPldm, "PLDM", "upgrade -F -pldm "},
    {kTagPhyAq, "PHYAQ", "upgrade -F -phy_aq "},
    {0, "", ""},
}};

YzbComponentTagInfo FindComponentTagInfo(std::uint32_t tag) {
  for (const YzbComponentTagInfo& row : YzbComponentTagTable) {
    if (row.tag == tag) return row;
  }
  return YzbComponentTagTable.back();
}

YzbComponent::YzbComponent(std::span<const std::uint8_t> package, std::size_t entry_offset) {
  Load(package, entry_offset);
}

void YzbComponent::Load(std::span<const std::uint8_t> package, std::size_t entry_offset) {
  if (package.size() <= kYzbHeaderSize || entry_offset > package.size() ||
      package.size() - entry_offset < kYzbEntrySize) {
    return;
  }
  std::memcpy(entry_.data(), package.data() + entry_offset, kYzbEntrySize);
  Validate(package);
}

bool YzbComponent::Validate(std::span<const std::uint8_t> package) {
  valid_ = HasKnownTag() && CheckEntry(package);
  return valid_;
}

bool YzbComponent::HasKnownTag() const { return FindComponentTagInfo(GetTag()).image_name[0] != '\0'; }

bool YzbComponent::CheckEntry(std::span<const std::uint8_t> package) const {
  const std::uint64_t end = static_cast<std::uint64_t>(GetOffset()) + GetLength();
  return end <= package.size();
}

std::uint32_t YzbComponent::GetTag() const { return Le32(entry_.data() + yzb::kEntryTag); }
std::uint32_t YzbComponent::GetOffset() const { return Le32(entry_.data() + yzb::kEntryOffset); }
std::uint32_t YzbComponent::GetLength() const { return Le32(entry_.data() + yzb::kEntryLength); }

std::span<const std::uint8_t> YzbComponent::Data(std::span<const std::uint8_t> package) const {
  if (!valid_ || !CheckEntry(package)) return {};
  return package.subspan(GetOffset(), GetLength());
}

}  // namespace skelder::fwtool::nvm
