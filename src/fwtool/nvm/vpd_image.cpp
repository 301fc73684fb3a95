// VPD images built from a keyword list.

#include <algorithm>
#include <cstring>
#include <new>

#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/nvm/vpd.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr std::size_t kRevisionWordSize = 4;
constexpr std::uint32_t kMaxRvLength = 255;

enum class Reports { kTable, kCreate };

bool gAllocationFails = false;

// Whether the record keeps within its own fields.
bool IsWellFormed(const vpd_image_info& info) {
  if (info.product_name_length > kVpdImageMaxProductName || info.entry_count > kVpdImageMaxEntries) return false;
  for (std::uint32_t i = 0; i < info.entry_count; ++i) {
    if (info.entries[i].length > kVpdEntryMaxData) return false;
  }
  return true;
}

std::uint32_t EntryBytes(const vpd_image_info& info) {
  std::uint32_t bytes = 0;
  const std::uint32_t count = std::min<std::uint32_t>(info.entry_count, kVpdImageMaxEntries);
  for (std::uint32_t i = 0; i < count; ++i) bytes += kVpdRecordHeaderSize + info.entries[i].length;
  return bytes;
}

std::vector<std::uint8_t> BuildImage(const vpd_image_info* info, std::uint32_t size, std::uint32_t revision, Reports reports) {
  if (info == nullptr || !IsWellFormed(*info)) {
    UpgPrintf("ERROR: VPD record out of its bounds\n");
    return {};
  }
  if (size < vpd_calc_size(info)) {
    if (reports == Reports::kTable) UpgPrintf("ERROR: vpd_table_size is too small !\n");
    return {};
  }
  const std::uint32_t n = info->product_name_length;
  const std::uint16_t readOnlyLength = static_cast<std::uint16_t>(size - n - 7);
  const std::uint32_t rvLength = static_cast<std::uint32_t>(readOnlyLength) - EntryBytes(*info) - kVpdRecordHeaderSize;
  if (size - n - 7 > 0xFFFF || rvLength > kMaxRvLength) {
    if (reports == Reports::kTable) {
      print_color_msg(
          "VPD file parsing error: remaining length at RV TAG exceeds 255\n"
          "Please reduce size in tag [REGION=VPD-R, <size>]\n",
          kColorMsgError);
    } else {
      print_color_msg("VPD file parsing error: remaining length at RV TAG exceeds 255\n", kColorMsgError);
    }
    return {};
  }

  std::vector<std::uint8_t> image;
  try {
    if (gAllocationFails) throw std::bad_alloc();
    image.assign(static_cast<std::size_t>(size) + kRevisionWordSize, 0);
  } catch (const std::bad_alloc&) {
    if (reports == Reports::kTable) UpgPrintf("ERROR: Failed to allocate memory for the VPD image!\n");
    return {};
  }
  std::memcpy(image.data(), &revision, kRevisionWordSize);
  std::size_t pos = kRevisionWordSize;
  image[pos++] = kVpdIdTag;
  image[pos++] = static_cast<std::uint8_t>(n);
  image[pos++] = static_cast<std::uint8_t>(n >> 8);
  std::memcpy(image.data() + pos, info->product_name, n);
  pos += n;
  image[pos++] = kVpdReadOnlyTag;
  image[pos++] = static_cast<std::uint8_t>(readOnlyLength);
  image[pos++] = static_cast<std::uint8_t>(readOnlyLength >> 8);
  for (std::uint32_t i = 0; i < info->entry_count; ++i) {
    const vpd_tag_entry& entry = info->entries[i];
    image[pos++] = static_cast<std::uint8_t>(entry.tag[0]);
    image[pos++] = static_cast<std::uint8_t>(entry.tag[1]);
    image[pos++] = entry.length;
    // YB is raw bytes; every other keyword is text, zeros after its end.
    const bool raw = entry.tag[0] == 'Y' && entry.tag[1] == 'B';
    const std::size_t copied = raw ? entry.length : strnlen(reinterpret_cast<const char*>(entry.data), entry.length);
    std::memcpy(image.data() + pos, entry.data, copied);
    pos += entry.length;
  }
  image[pos++] = 'R';
  image[pos++] = 'V';
  image[pos++] = static_cast<std::uint8_t>(rvLength);
  unsigned sum = 0;
  for (std::size_t i = kRevisionWordSize; i < pos; ++i) sum += image[i];
  image[pos] = static_cast<std::uint8_t>(-sum);
  image[pos + rvLength] = kVpdEndTag;
  return image;
}

}  // namespace

void FailVpdImageAllocationForTesting(bool fail) { gAllocationFails = fail; }

std::uint32_t vpd_calc_size(const vpd_image_info* info) {
  return static_cast<std::uint32_t>(info->product_name_length) + 6 + EntryBytes(*info) + 6;
}

std::vector<std::uint8_t> vpd_build_table(const vpd_image_info* info, std::uint32_t size, std::uint32_t revision) {
  return BuildImage(info, size, revision, Reports::kTable);
}

std::vector<std::uint8_t> vpd_create_image(const vpd_image_info* info, std::uint32_t size, std::uint32_t revision) {
  return BuildImage(info, size, revision, Reports::kCreate);
}

}  // namespace skelder::fwtool::nvm
