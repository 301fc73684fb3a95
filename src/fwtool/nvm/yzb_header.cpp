#include <cstdio>
#include <cstring>

#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/yzb_package.h"

namespace skelder::fwtool::nvm {

YzbPackageHeader::YzbPackageHeader(const YzbPackageFile* file) : file_(file) {
  std::memcpy(expected_magic_.data(), kYzbMagic, sizeof kYzbMagic);
  if (file_ != nullptr && file_->loaded && file_->size > kYzbHeaderSize) Load();
}

bool YzbPackageHeader::Load() {
  std::memcpy(header_.data(), file_->bytes.data(), kYzbHeaderSize);
  return Validate();
}

bool YzbPackageHeader::Validate() {
  if (!CheckMagic() || !CheckFormatVersion() || !CheckChecksum()) return false;
  valid_ = true;
  status_ = 0;
  return true;
}

bool YzbPackageHeader::CheckMagic() {
  if (std::memcmp(header_.data(), expected_magic_.data(), expected_magic_.size()) == 0) return true;
  status_ = kYzbInvalid;
  return false;
}

bool YzbPackageHeader::CheckFormatVersion() {
  if (GetFormatVersion() >= minimum_format_version_) return true;
  status_ = kYzbInvalid;
  return false;
}

bool YzbPackageHeader::CheckChecksum() {
  if (word_sum16_is_zero(file_->span())) return true;
  status_ = kYzbChecksumError;
  return false;
}

std::uint16_t YzbPackageHeader::U16(std::size_t offset) const {
  return static_cast<std::uint16_t>(header_[offset] | header_[offset + 1] << 8);
}

std::uint32_t YzbPackageHeader::GetFormatVersion() const { return U16(yzb::kFormatVersion); }
std::uint32_t YzbPackageHeader::GetTableLength() const { return U16(yzb::kTableLength); }
std::uint32_t YzbPackageHeader::GetComponentCount() const { return U16(yzb::kComponentCount); }
std::uint32_t YzbPackageHeader::GetContentFlag() const { return header_[yzb::kContentFlag]; }
std::uint32_t YzbPackageHeader::GetMajorVersion() const { return header_[yzb::kVersionMajor]; }
std::uint32_t YzbPackageHeader::GetMinorVersion() const { return header_[yzb::kVersionMinor]; }
std::uint32_t YzbPackageHeader::GetBuildVersion() const { return header_[yzb::kVersionBuild]; }

std::uint32_t YzbPackageHeader::GetVersion() const {
  return GetMajorVersion() << 16 | GetMinorVersion() << 8 | GetBuildVersion();
}

char* YzbPackageHeader::GetVersionString(char* buf, int len) const {
  if (buf != nullptr && len > 5) {
    std::snprintf(buf, static_cast<std::size_t>(len), "%d.%d.%d", static_cast<int>(GetMajorVersion()),
                  static_cast<int>(GetMinorVersion()), static_cast<int>(GetBuildVersion()));
  }
  return buf;
}

char* YzbPackageHeader::GetDateString(char* buf, int len) const {
  if (buf != nullptr && len > 5) {
    std::snprintf(buf, static_cast<std::size_t>(len), "%02d/%02d/%04d", header_[yzb::kDateFirst],
                  header_[yzb::kDateSecond], U16(yzb::kYear));
  }
  return buf;
}

int YzbPackageHeader::FormatDateLocal() const {
  char scratch[32];
  GetDateString(scratch, sizeof scratch);
  return 0;
}

std::uint32_t YzbPackageHeader::GetDate() const {
  const std::uint32_t year = U16(yzb::kYear);
  return static_cast<std::uint32_t>(header_[yzb::kDateFirst]) << 24 |
         static_cast<std::uint32_t>(header_[yzb::kDateSecond]) << 16 | (year & 0xFF) << 8 | year >> 8;
}

}  // namespace skelder::fwtool::nvm
