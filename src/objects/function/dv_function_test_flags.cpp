// The diagnostic tests a function offers, computed from its records when it is refreshed
// whole, and the chip predicates beside them.

#include <bit>
#include <cstddef>

#include "objects/base/adapter_fields.h"
#include "objects/function/dv_function_imp.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

// The fields the tests read, each read alone.
std::uint32_t SupportedFlag(const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>& d) {
  return d.Field<std::uint32_t>(offsetof(VYK_PLOR_ADAPTER_INFO_EX, supported_flag));
}

std::uint32_t MfMode(const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>& d) {
  return d.Field<std::uint32_t>(offsetof(VYK_PLOR_ADAPTER_INFO_EX, mf_mode));
}

std::uint32_t MediaType(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  return r.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, media_type));
}

// The test bits (they carry no names of their own).
constexpr std::uint16_t kTest01 = 0x01;
constexpr std::uint16_t kTest02 = 0x02;
constexpr std::uint16_t kTest04 = 0x04;
constexpr std::uint16_t kTest08 = 0x08;
constexpr std::uint16_t kTest20 = 0x20;
constexpr std::uint16_t kTest40 = 0x40;
constexpr std::uint16_t kTest80 = 0x80;
constexpr std::uint16_t kTest100 = 0x100;

constexpr std::uint32_t kCopperMedia = 4;

std::uint32_t ChipNumber(std::uint32_t chipRev) { return chipRev >> 12; }

// The revision condition of the revision-test chip: any other chip meets it.
bool RevisionAllows(std::uint32_t chipRev) {
  if (ChipNumber(chipRev) != product::kRevisionTestChipNumber) return true;
  for (const product::ChipRevision& rev : product::kRevisionTestRevisions) {
    if ((chipRev & ~rev.ignored_bits) == (rev.chip_rev & ~rev.ignored_bits)) return true;
  }
  return false;
}

// The boot bit: the 10G family's, read only from details that carry a version.
bool BootBit(std::uint32_t nicType, const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>& d) {
  return nicType == kNicTenGig && d.Field<std::uint32_t>(offsetof(VYK_PLOR_ADAPTER_INFO_EX, version)) != 0 &&
         (SupportedFlag(d) & kTenGigBootBit) != 0;
}

}  // namespace

bool DvFunctionImp::IsIscsiBootDevice() const {
  return IsPelorin() && (SupportedFlag(m_PlorAdaptEx) & kIscsiBootDevice) != 0;
}

void DvFunctionImp::ComputeTestFlags() {
  m_uTestFlags = 0;
  m_uTestCount = 0;
  if (!IsPelorin()) return;
  std::uint16_t flags = 0;
  if (IsIscsiBootDevice()) {
    flags = kTest04 | kTest100;
  } else if (NicType() == kNicTenGig && MfMode(m_PlorAdaptEx) != 0) {
    flags = kTest20 | kTest04 | kTest100;
    if (TestFlagRule02()) flags |= kTest02;
  } else {
    flags = kTest01 | kTest08 | kTest20 | kTest04 | kTest100;
    if (TestFlagRule40()) flags |= kTest40;
    if (TestFlagRule80()) flags |= kTest80;
    if (TestFlagRule02()) flags |= kTest02;
  }
  m_uTestFlags = flags;
  m_uTestCount = static_cast<std::uint16_t>(std::popcount(flags));
}

bool DvFunctionImp::TestFlagRule40() const {
  if (IsIscsiBootDevice()) return false;
  const std::uint32_t chip = ChipNumber(GetChipRevId());
  return chip <= 7 || (chip >= 9 && chip <= 12) || product::Contains(product::kMemoryTestChipNumbers, chip);
}

bool DvFunctionImp::TestFlagRule80() const {
  if (IsIscsiBootDevice() || BootBit(NicType(), m_PlorAdaptEx) || !RevisionAllows(GetChipRevId())) return false;
  return !(NicType() == kNicGigabit && MediaType(m_AdaptEx) == kCopperMedia);
}

bool DvFunctionImp::TestFlagRule02() const {
  if (IsIscsiBootDevice() || BootBit(NicType(), m_PlorAdaptEx) || !RevisionAllows(GetChipRevId())) return false;
  return NicType() != kNicTenGig && NicType() != kNicCurrent && MediaType(m_AdaptEx) != kCopperMedia;
}

bool DvFunctionImp::IsMediaTestable() const {
  return NicType() == kNicGigabit && !IsIscsiBootDevice() && MediaType(m_AdaptEx) != kCopperMedia &&
         (m_PlorAdaptEx->media_type == 3 || m_PlorAdaptEx->media_type == 4);
}

bool DvFunctionImp::HasSupportedFlag10() const {
  return IsPelorin() && (SupportedFlag(m_PlorAdaptEx) & (1u << 10)) != 0;
}

bool DvFunctionImp::IsTestableChip() const {
  return !IsIscsiBootDevice() && IsKwaa() == 0 && ChipNumber(GetChipRevId()) != product::kUntestableChipNumber;
}

bool DvFunctionImp::IsTzraVariant() const { return NicType() == kNicTenGig && LocationWord(*m_AdaptEx) == 1; }

bool DvFunctionImp::IsTzraVariantA() const {
  return IsTzraVariant() && product::Contains(product::kTzraVariantADeviceIds, m_AdaptEx->device_id);
}

bool DvFunctionImp::IsTzraVariantB() const {
  return IsTzraVariant() && product::Contains(product::kTzraVariantBDeviceIds, m_AdaptEx->device_id);
}

bool DvFunctionImp::IsTzraChipOutsideSet() const {
  return NicType() == kNicTenGig && !product::Contains(product::kFirstTenGigChipIds, ChipNumber(GetChipRevId()));
}

}  // namespace skelder::objects
