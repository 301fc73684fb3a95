/*
 * Loads an image file into a heap buffer owned by the object, and separately tells whether the
 * selected adapter's NVRAM directory lists an image type. The lookup builds a device context from
 * the selected adapter's records, makes it current for the reads, and then searches the directory
 * format of that NIC family.
 */
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "fwtool/tool_interp.h"
#include "fwtool/tool_words.h"
#include "platform/kwad_nvram_layout.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"

namespace skelder::fwtool {
namespace {

namespace kwad = product::kwad;

// The second gigabit family's directory: magic and CRC checked, then its sixteen entries.
bool GigabitDirectoryLists(std::uint32_t type) {
  std::uint8_t header[0x100];
  if (nvm::common_nvm_read(0, header, sizeof header, 0) != 0) return false;
  if (std::memcmp(header, kwad::kMagic, sizeof kwad::kMagic) != 0) return false;
  if (!runtime::IsCrc32Sealed(header + kwad::kDirectory, kwad::kDirectoryEnd - kwad::kDirectory)) return false;
  for (std::size_t i = 0; i < kwad::kDirectoryEntries; ++i) {
    // Each entry's second word is its attribute, so the pointer starts 4 bytes into the entry.
    const std::uint8_t* p = header + kwad::kDirectory + i * kwad::kDirectoryEntrySize + 4;
    const std::uint32_t attribute = runtime::Be32(p);
    // Type and length share the attribute word; an entry of zero length counts as absent even when
    // its type matches.
    if ((attribute & kwad::kLengthMask) != 0 && (attribute & kwad::kTypeMask) == type) return true;
  }
  return false;
}

}  // namespace

NvmImageFile::NvmImageFile(Tcl_Interp* interp, const char* path, std::uint32_t type, std::uint32_t flag)
    : interp_(interp), type_(type), flag_(flag) {
  if (path == nullptr || path[0] == '\0') return;
  std::vector<std::uint8_t> bytes;
  status_ = ReadToolFile(path, &bytes);
  if (status_ != kToolOk) return;
  // Allocated with malloc because the destructor releases it with free.
  data_ = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (data_ == nullptr) {
    status_ = kToolMallocError;
    return;
  }
  std::memcpy(data_, bytes.data(), bytes.size());
  size_ = static_cast<std::uint32_t>(bytes.size());
}

NvmImageFile::~NvmImageFile() { std::free(data_); }

bool NvmImageFile::IsTypeInNvram(std::uint32_t type) {
  const VYK_ADAPTER_INFO& info = SelectedNic.adapter;
  const std::uint32_t nic = info.block.nic_type;
  // Other families get false without any NVRAM read.
  if (nic != kNicGigabit && nic != kNicTenGig) return false;
  ToolContext context = DeviceToolContext(interp_, info.block.handle, info.device_id, nic, SelectedNic.details.nvram_size);
  // Declared after the context it points to, so it is destroyed first.
  CurrentToolContext current(&context);
  if (nic == kNicGigabit) return GigabitDirectoryLists(type);
  nvm::TenGigDirectories d;
  nvm::EntryPlace place;
  return nvm::ReadTenGigDirectories(&d) == kToolOk && d.Find(type, &place);
}

}  // namespace skelder::fwtool
