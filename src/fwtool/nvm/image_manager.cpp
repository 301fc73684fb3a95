#include "fwtool/nvm/image_manager.h"

#include <cstring>
#include <string>

#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/image_version.h"
#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"
#include "platform/tzra_nvram_layout.h"
#include "runtime/crc32_table.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool::nvm {

namespace tzra = product::tzra;

namespace {

// The largest stored image a directory entry can describe.
constexpr std::uint32_t kMaxStored = tzra::kLengthMask;
// Bytes of an old image read for its version text.
constexpr std::uint32_t kVersionBytes = 64 * 1024;

std::uint32_t NicType() { return g_current_tool_context != nullptr ? g_current_tool_context->nic_type : 0; }
std::uint32_t ChipId() { return g_current_tool_context != nullptr ? g_current_tool_context->chip_id : 0; }

// The image with its CRC word behind it.
std::vector<std::uint8_t> StoredForm(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> stored(image.begin(), image.end());
  const std::size_t length = (stored.size() + 3) & ~std::size_t{3};
  stored.resize(length + 4, 0);
  runtime::SealCrc32(stored.data(), length);
  return stored;
}

std::string OldVersion(const DirectoryEntry& e, const ImageRow& row) {
  std::vector<std::uint8_t> bytes(std::min(e.length(), kVersionBytes));
  if (common_nvm_read(e.start, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0) != 0) return "";
  return ImageVersionText(row.type, row.name, bytes);
}

// Writes the stored image at the offset and reads it back.
std::uint32_t Program(const std::vector<std::uint8_t>& stored, std::uint32_t offset) {
  const auto size = static_cast<std::uint32_t>(stored.size());
  if (common_nvm_write(offset, stored.data(), size, 0) != 0) return kToolNvramProgramError;
  std::vector<std::uint8_t> back(stored.size());
  if (common_nvm_read(offset, back.data(), size, 0) != 0 || back != stored) {
    UpgPrintf("The image written at 0x%08X does not read back.\n", offset);
    return kToolNvramProgramError;
  }
  return kToolOk;
}

// The batch of a bundle: the directories as they will be written, those in use, and the regions
// of the images programmed so far.
struct Batch {
  bool read = false;  // `staged` and `in_use` hold the directories
  TenGigDirectories staged;
  TenGigDirectories in_use;
  bool extended_changed = false;
  std::vector<NvramRegion> programmed;
};
Batch* g_batch = nullptr;

// Every image and block the directories in use list, and what the batch programmed: room that a
// batched image may not take.
std::vector<NvramRegion> BatchRegions(const Batch& b) {
  std::vector<NvramRegion> regions = b.programmed;
  const TenGigDirectories& d = b.in_use;
  for (const DirectoryEntry& e : d.primary) {
    if (!e.empty()) regions.push_back({e.start, e.length()});
  }
  for (std::size_t i = 0; d.has_extended && i < d.extended_count; ++i) {
    if (!d.extended[i].empty()) regions.push_back({d.extended[i].start, d.extended[i].length()});
  }
  return regions;
}

// A free primary slot (0 to 14; entry 15 is kept for the extended directory).
bool FreePrimarySlot(const TenGigDirectories& d, std::size_t* slot) {
  for (std::size_t i = 0; i < tzra::kExtendedSlot; ++i) {
    if (d.primary[i].empty()) {
      *slot = i;
      return true;
    }
  }
  return false;
}

// Enters the programmed image into the directories: its slot in the primary directory, or the
// extended directory (made when there is none: its block goes to free room first, then primary
// entry 15 points at it).
// In a batch the entry changes only in the staged directories.
std::uint32_t SwitchEntry(TenGigDirectories& d, const EntryPlace* existing, const DirectoryEntry& entry,
                          bool extended) {
  if (!extended) {
    std::size_t slot = 0;
    if (existing != nullptr) {
      slot = existing->index;
    } else if (!FreePrimarySlot(d, &slot)) {
      return kToolDirectoryFull;  // checked before anything was written
    }
    d.primary[slot] = entry;
    if (g_batch != nullptr) return kToolOk;
    return WritePrimaryDirectory(d) == kToolOk ? kToolOk : kToolDirectoryUpdateError;
  }
  if (existing != nullptr) {
    DirectoryEntry& old = d.extended[existing->index];
    d.extended_total = d.extended_total - old.length() + entry.length();
    old = entry;
  } else {
    d.extended[d.extended_count++] = entry;
    d.extended_total += entry.length();
  }
  if (g_batch != nullptr) {
    g_batch->extended_changed = true;
    return kToolOk;
  }
  if (d.has_extended) {
    return WriteExtendedDirectory(d, d.primary[tzra::kExtendedSlot].start) == kToolOk ? kToolOk
                                                                                         : kToolDirectoryUpdateError;
  }
  const NvramRegion image{entry.start, entry.length()};
  std::uint32_t block = 0;
  if (std::uint32_t s = FindRoom(d, ChipId(), kExtendedBlock, &block, {&image, 1})) return s;
  if (WriteExtendedDirectory(d, block) != kToolOk) return kToolDirectoryUpdateError;
  d.primary[tzra::kExtendedSlot] = {0, tzra::kExtendedAttribute, block};
  return WritePrimaryDirectory(d) == kToolOk ? kToolOk : kToolDirectoryUpdateError;
}

}  // namespace

std::uint32_t UpgradeImage(std::span<const std::uint8_t> image, int index, bool compare_versions, bool quiet,
                           bool query_only) {
  const ImageRow* row = NicType() == kNicTenGig ? ImageAt(kNicTenGig, index) : nullptr;
  if (row == nullptr) {
    UpgPrintf("No image kind %d for this adapter.\n", index);
    return kToolParameterError;
  }
  if (image.empty()) {
    UpgPrintf("The %s image is empty.\n", row->name);
    return kToolFileSizeError;
  }
  if (image.size() > kMaxStored - 8) {
    UpgPrintf("The %s image of %zu bytes is too large.\n", row->name, image.size());
    return kToolFileTooBig;
  }
  TenGigDirectories read;
  if (g_batch == nullptr || !g_batch->read) {
    if (std::uint32_t s = ReadTenGigDirectories(&read)) return s;
    if (g_batch != nullptr) {
      g_batch->staged = g_batch->in_use = read;
      g_batch->read = true;
    }
  }
  TenGigDirectories& d = g_batch != nullptr ? g_batch->staged : read;
  const bool extended = InExtendedDirectory(row->type);
  EntryPlace place;
  const bool exists = d.Find(row->type, &place) && place.extended == extended;
  std::size_t slot = 0;
  if (!exists && !extended && !FreePrimarySlot(d, &slot)) {
    UpgPrintf("No free directory entry for the %s image.\n", row->name);
    return kToolDirectoryFull;
  }
  if (!exists && extended) {
    const DirectoryEntry& e15 = d.primary[tzra::kExtendedSlot];
    if (!d.has_extended && !e15.empty()) {
      UpgPrintf("Directory entry 15 holds another image; no extended directory can be made.\n");
      return kToolDirectoryFull;
    }
    if (d.extended_count >= tzra::kExtendedEntries) {
      UpgPrintf("The extended directory is full.\n");
      return kToolDirectoryFull;
    }
  }

  const std::vector<std::uint8_t> stored = StoredForm(image);
  const std::string version = ImageVersionText(row->type, row->name, stored);
  if (exists) {
    const std::string old = OldVersion(d.At(place), *row);
    if (compare_versions) {
      if (old == version) {
        UpgPrintf("The %s image is already at version %s.\n", row->name, version.c_str());
        return kToolWrongImageVersion;
      }
      UpgPrintf("Upgrading %s image: from ver %s to ver %s\n", row->name, old.c_str(), version.c_str());
    } else if (!quiet) {
      UpgPrintf("Forced upgrading %s image: from ver %s to ver %s\n", row->name, old.c_str(), version.c_str());
    }
  } else {
    UpgPrintf("Upgrading %s image: to version %s\n", row->name, version.c_str());
  }
  if (query_only) return kToolOk;

  std::uint32_t offset = 0;
  const std::vector<NvramRegion> also_used = g_batch != nullptr ? BatchRegions(*g_batch) : std::vector<NvramRegion>{};
  if (std::uint32_t s = FindRoom(d, ChipId(), static_cast<std::uint32_t>(stored.size()), &offset, also_used)) return s;
  if (std::uint32_t s = Program(stored, offset)) return s;
  if (g_batch != nullptr) g_batch->programmed.push_back({offset, static_cast<std::uint32_t>(stored.size())});
  const std::uint32_t sram = exists ? d.At(place).sram : tzra::SramStart(row->processor);
  const DirectoryEntry entry{sram, tzra::Attribute(row->type, static_cast<std::uint32_t>(stored.size()), row->processor),
                             offset};
  return SwitchEntry(d, exists ? &place : nullptr, entry, extended);
}

ImageBatch::ImageBatch() { g_batch = new Batch; }

ImageBatch::~ImageBatch() {
  delete g_batch;
  g_batch = nullptr;
}

std::uint32_t ImageBatch::Commit() {
  Batch& b = *g_batch;
  if (b.programmed.empty()) return kToolOk;
  TenGigDirectories& d = b.staged;
  if (b.extended_changed) {
    // The changed extended directory goes to room of its own; primary entry 15 takes it with
    // the other entries in the one write below.
    std::uint32_t block = 0;
    if (std::uint32_t s = FindRoom(d, ChipId(), kExtendedBlock, &block, BatchRegions(b))) return s;
    if (WriteExtendedDirectory(d, block) != kToolOk) return kToolDirectoryUpdateError;
    d.primary[tzra::kExtendedSlot] = {0, tzra::kExtendedAttribute, block};
    d.has_extended = true;
  }
  if (WritePrimaryDirectory(d) != kToolOk) return kToolDirectoryUpdateError;
  b = Batch{};
  return kToolOk;
}

std::uint32_t ReadStoredImage(std::uint32_t type, std::vector<std::uint8_t>* stored) {
  TenGigDirectories d;
  if (std::uint32_t s = ReadTenGigDirectories(&d)) return s;
  EntryPlace place;
  if (!d.Find(type, &place)) return kToolNoDirectory;
  const DirectoryEntry& e = d.At(place);
  stored->assign(e.length(), 0);
  return common_nvm_read(e.start, stored->data(), e.length(), 0) == 0 ? kToolOk : kToolNvramReadError;
}

int common_nvm_upgrade_image(const std::uint8_t* image, std::uint32_t count, std::uint32_t index,
                             std::int32_t compare_versions, std::int32_t quiet, std::int32_t /*mfw*/,
                             std::uint8_t query_only) {
  if (image == nullptr) return -1;
  const std::uint32_t s = UpgradeImage({image, count}, static_cast<int>(index), compare_versions != 0, quiet != 0,
                                       query_only != 0);
  return s == kToolOk ? 0 : -1;
}

int common_nvm_read_ext_dir_image(const char* name, std::uint32_t* offset, std::uint32_t* length,
                                  std::uint32_t* index) {
  if (name == nullptr) return -1;
  const int row_index = FindImageByName(NicType(), name);
  const ImageRow* row = ImageAt(NicType(), row_index);
  if (row == nullptr || NicType() != kNicTenGig) return -1;
  TenGigDirectories d;
  if (ReadTenGigDirectories(&d) != kToolOk || !d.has_extended) return -1;
  for (std::size_t i = 0; i < d.extended_count; ++i) {
    const DirectoryEntry& e = d.extended[i];
    if (e.empty() || e.type() != row->type) continue;
    if (offset != nullptr) *offset = e.start;
    if (length != nullptr) *length = e.length();
    if (index != nullptr) *index = static_cast<std::uint32_t>(row_index);
    return 0;
  }
  return -1;
}

int common_nvm_read_ext_vpd() {
  const ImageRow* row = ImageAt(NicType(), FindImageByName(NicType(), "VPD"));
  if (row == nullptr || NicType() != kNicTenGig) return -1;
  TenGigDirectories d;
  if (ReadTenGigDirectories(&d) != kToolOk || !d.has_extended) return -1;
  for (std::size_t i = 0; i < d.extended_count; ++i) {
    if (d.extended[i].empty() || d.extended[i].type() != row->type) continue;
    d.extended_total -= std::min(d.extended_total, d.extended[i].length());
    d.extended[i] = d.extended[d.extended_count - 1];
    d.extended[--d.extended_count] = DirectoryEntry{};
    if (d.extended_count == 0) {
      d.primary[tzra::kExtendedSlot] = DirectoryEntry{};
      return WritePrimaryDirectory(d) == kToolOk ? 0 : -1;
    }
    return WriteExtendedDirectory(d, d.primary[tzra::kExtendedSlot].start) == kToolOk ? 0 : -1;
  }
  return -1;
}

void osal_vpd_parse(vpd_info* info, std::span<const std::uint8_t> block, std::uint32_t report) {
  vpd_parse(info, block, static_cast<std::uint8_t>(report & 0xFF));
}

int osal_vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer) {
  return vpd_build(info, buffer);
}

void osal_vpd_set_default_fields(vpd_info* info, std::uint32_t mask) { vpd_set_default_fields(info, mask); }

}  // namespace skelder::fwtool::nvm
