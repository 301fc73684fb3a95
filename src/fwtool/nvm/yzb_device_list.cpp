#include <cstring>

#include "fwtool/nvm/yzb_package.h"
#include "runtime/byte_order.h"

namespace skelder::fwtool::nvm {

namespace {

using runtime::Le16;

}  // namespace

std::uint16_t YzbDeviceRecord::vendor() const { return Le16(bytes.data() + yzb::kRecordVendor); }
std::uint16_t YzbDeviceRecord::device() const { return Le16(bytes.data() + yzb::kRecordDevice); }
std::uint16_t YzbDeviceRecord::subsystem_vendor() const { return Le16(bytes.data() + yzb::kRecordSubsystemVendor); }
std::uint16_t YzbDeviceRecord::subsystem() const { return Le16(bytes.data() + yzb::kRecordSubsystem); }
std::uint32_t YzbDeviceRecord::mask_low() const {
  return runtime::Le32(bytes.data() + yzb::kRecordMaskLow);
}
std::uint16_t YzbDeviceRecord::mask_high() const { return Le16(bytes.data() + yzb::kRecordMaskHigh); }

YzbDeviceList::~YzbDeviceList() {
  records_.clear();
  size_ = 0;
}

bool YzbDeviceList::Parse(std::span<const std::uint8_t> list, std::uint16_t vid, std::uint16_t did,
                          std::uint16_t svid, std::uint16_t ssid) {
  if (list.size() < kYzbDeviceListHeadSize) return false;
  const std::size_t count = Le16(list.data());
  if ((list.size() - kYzbDeviceListHeadSize) / kYzbDeviceRecordSize < count) return false;
  std::memcpy(head_.data(), list.data(), kYzbDeviceListHeadSize);
  records_.clear();
  records_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    YzbDeviceRecord record;
    std::memcpy(record.bytes.data(), list.data() + kYzbDeviceListHeadSize + kYzbDeviceRecordSize * i,
                kYzbDeviceRecordSize);
    records_.push_back(record);
    if (record.vendor() == vid && record.device() == did && record.subsystem_vendor() == svid &&
        record.subsystem() == ssid) {
      matched_ = static_cast<std::uint32_t>(i);
    }
  }
  size_ = static_cast<std::uint32_t>(kYzbDeviceListHeadSize + kYzbDeviceRecordSize * count);
  return true;
}

std::uint32_t YzbDeviceList::GetCount() const { return Le16(head_.data()); }

std::uint64_t YzbDeviceList::GetMatchedMask(std::uint16_t format_version) const {
  if (!HasMatch()) return 0;
  const YzbDeviceRecord& record = records_[matched_];
  std::uint64_t mask = record.mask_low();
  if (format_version == kYzbWideMaskFormatVersion) mask |= static_cast<std::uint64_t>(record.mask_high()) << 32;
  return mask;
}

std::uint32_t YzbDeviceList::GetMatchedMask32() const {
  return HasMatch() ? records_[matched_].mask_low() : kNoMatch;
}

bool YzbDeviceList::Contains(std::uint16_t vid, std::uint16_t did, std::uint16_t svid, std::uint16_t ssid) const {
  for (const YzbDeviceRecord& r : records_) {
    if (r.vendor() == vid && r.device() == did && r.subsystem_vendor() == svid && r.subsystem() == ssid) return true;
  }
  return false;
}

}  // namespace skelder::fwtool::nvm
