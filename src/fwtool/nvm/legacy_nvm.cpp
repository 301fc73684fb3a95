#include "fwtool/nvm/legacy_nvm.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "fwtool/nvm/legacy_vpd.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "fwtool/nvm/upg_printf.h"
#include "platform/kwad_nvram_layout.h"
#include "platform/product_data.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"

namespace skelder::fwtool::nvm {

bool g_nvm_other_function = false;

namespace {

namespace kwad = product::kwad;

constexpr std::uint32_t kBlockSize = 256;
constexpr std::uint32_t kHeadSize = 0x100 - kwad::kDirectory;  // 236 bytes at 0x14
constexpr std::uint32_t kSharedWord = 0x124;
constexpr std::uint32_t kL1EntryByte = 0x12F;
constexpr std::uint32_t kTextAt = 0xE8;
constexpr std::uint32_t kTextBytes = 20;
constexpr std::uint32_t kMacSkip = 2;  // the MAC lies in bytes 2 to 7 of its field

using Block = std::array<std::uint8_t, kBlockSize>;

using runtime::Be32;
using runtime::PutBe32;

std::uint8_t Bit(std::uint32_t word, int bit) { return static_cast<std::uint8_t>((word >> bit) & 1); }
std::uint32_t WithBit(std::uint32_t word, int bit, std::uint8_t value) {
  return (value & 1) != 0 ? word | (1u << bit) : word & ~(1u << bit);
}

bool ReadBytes(const ToolContext& c, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t count) {
  return c.read_block != nullptr && c.read_block(c.device_handle, offset, count, buffer, 0) == 0;
}
bool WriteBytes(const ToolContext& c, std::uint32_t offset, const std::uint8_t* buffer, std::uint32_t count) {
  return c.write_block != nullptr && c.write_block(c.device_handle, offset, count, buffer, 0) == 0;
}

bool GetVariable(const ToolContext& c, const char* name, int* value) {
  return c.get_device != nullptr && c.get_device(c.interp, name, value) == 0;
}

// The port whose blocks the record uses; false (with the flag cleared) when the other function
// is asked for on a single-port board.
bool SelectPort(const ToolContext& c, int board, int* port) {
  if (!nvm_is_dual_function_board(board)) {
    if (g_nvm_other_function) {
      UpgPrintf("This is a single port device or image file\n");
      g_nvm_other_function = false;
      return false;
    }
    *port = 0;
    return true;
  }
  int port0 = 1;
  if (!GetVariable(c, "PORT0", &port0)) port0 = 1;
  *port = port0 != 0 ? 0 : 1;
  if (g_nvm_other_function) *port ^= 1;
  return true;
}

void DecodeHwInfo(const Block& hw, int board, int port, nvm_cfg_info* info) {
  std::memcpy(info->mac, hw.data() + (kwad::kPortMac[port] - kwad::kManufacturing) + kMacSkip, sizeof info->mac);
  const std::uint32_t shared = Be32(hw.data() + (kSharedWord - kwad::kManufacturing));
  info->serdes_option = Bit(shared, 0);
  info->vaux_overdraw = Bit(shared, 2);
  info->shared_bit5 = Bit(shared, 5);
  info->gigabit_on_vaux = Bit(shared, 15);
  info->shared_bit18 = Bit(shared, 18);
  if (board == static_cast<int>(product::kKwaeDeviceId)) {
    info->l1_entry = hw[kL1EntryByte - kwad::kManufacturing] & 1;
  } else if (board == static_cast<int>(product::kKwafDeviceId) || board == static_cast<int>(product::kKwahDeviceId)) {
    info->l1_entry = Bit(shared, 20);
  }
}

void EncodeHwInfo(const nvm_cfg_info& info, int board, int port, Block& hw) {
  std::memcpy(hw.data() + (kwad::kPortMac[port] - kwad::kManufacturing) + kMacSkip, info.mac, sizeof info.mac);
  std::uint8_t* at = hw.data() + (kSharedWord - kwad::kManufacturing);
  std::uint32_t shared = Be32(at);
  shared = WithBit(shared, 0, info.serdes_option);
  shared = WithBit(shared, 2, info.vaux_overdraw);
  shared = WithBit(shared, 5, info.shared_bit5);
  shared = WithBit(shared, 15, info.gigabit_on_vaux);
  shared = WithBit(shared, 18, info.shared_bit18);
  if (board == static_cast<int>(product::kKwaeDeviceId)) {
    std::uint8_t& byte = hw[kL1EntryByte - kwad::kManufacturing];
    byte = static_cast<std::uint8_t>((byte & ~1) | (info.l1_entry & 1));
  } else if (board == static_cast<int>(product::kKwafDeviceId) || board == static_cast<int>(product::kKwahDeviceId)) {
    shared = WithBit(shared, 20, info.l1_entry);
  }
  PutBe32(at, shared);
}

void DecodePortBlock(const Block& feat, int port, nvm_cfg_info* info) {
  const std::uint8_t* block = feat.data() + (kwad::kPortBlock[port] - kwad::kFeature);
  const std::uint32_t w0 = Be32(block);
  const std::uint32_t w2 = Be32(block + 8);
  info->wol = Bit(w0, 24);
  info->boot_agent = Bit(w0, 25);
  info->mgmt = Bit(w0, 26);
  info->boot_protocol = static_cast<std::uint16_t>(Bit(w2, 0) | Bit(w2, 1) << 1 | Bit(w2, 22) << 2);
}

void EncodePortBlock(const nvm_cfg_info& info, int port, Block& feat) {
  std::uint8_t* block = feat.data() + (kwad::kPortBlock[port] - kwad::kFeature);
  std::uint32_t w0 = Be32(block);
  w0 = WithBit(w0, 24, info.wol);
  w0 = WithBit(w0, 25, info.boot_agent);
  w0 = WithBit(w0, 26, info.mgmt);
  PutBe32(block, w0);
  std::uint32_t w2 = Be32(block + 8);
  w2 = WithBit(w2, 0, static_cast<std::uint8_t>(info.boot_protocol));
  w2 = WithBit(w2, 1, static_cast<std::uint8_t>(info.boot_protocol >> 1));
  w2 = WithBit(w2, 22, static_cast<std::uint8_t>(info.boot_protocol >> 2));
  PutBe32(block + 8, w2);
}

// Re-reads a 256-byte block, lets `change` encode into it, renews its CRC and writes it back.
template <typename Change>
bool Rewrite(const ToolContext& c, std::uint32_t offset, Change change) {
  Block block{};
  if (!ReadBytes(c, offset, block.data(), kBlockSize)) return false;
  change(block);
  runtime::SealCrc32(block.data(), kBlockSize - 4);
  return WriteBytes(c, offset, block.data(), kBlockSize);
}

struct Directory {
  std::array<std::uint8_t, kHeadSize> bytes{};

  nvm_dir_entry Entry(std::size_t i) const {
    const std::uint8_t* e = bytes.data() + kwad::kDirectoryEntrySize * i;
    return {Be32(e), Be32(e + 4), Be32(e + 8)};
  }
  void SetEntry(std::size_t i, const nvm_dir_entry& entry) {
    std::uint8_t* e = bytes.data() + kwad::kDirectoryEntrySize * i;
    PutBe32(e, entry.sram_start);
    PutBe32(e + 4, entry.attribute);
    PutBe32(e + 8, entry.nvram_offset);
  }
};

bool Overlaps(std::uint64_t a, std::uint64_t a_length, std::uint64_t b, std::uint64_t b_length) {
  return a < b + b_length && b < a + a_length;
}

// The lowest word-aligned offset from kMinimumSize on where `length` bytes lie clear of every
// image the directory lists and of the boot code; false when none is left below `size`.
bool FindRoom(const Directory& d, std::uint32_t boot_start, std::uint32_t boot_length, std::uint32_t size,
              std::uint32_t length, std::uint32_t* offset) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> used;
  used.emplace_back(0, kwad::kMinimumSize);
  if (boot_length != 0) used.emplace_back(boot_start, boot_length);
  for (std::size_t i = 0; i < kwad::kDirectoryEntries; ++i) {
    const nvm_dir_entry e = d.Entry(i);
    const std::uint32_t l = e.attribute & kwad::kLengthMask;
    if (l != 0) used.emplace_back(e.nvram_offset, l);
  }
  std::sort(used.begin(), used.end());
  std::uint64_t candidate = kwad::kMinimumSize;
  for (const auto& [start, l] : used) {
    if (Overlaps(candidate, length, start, l)) candidate = (start + l + 3) & ~std::uint64_t{3};
  }
  if (candidate + length > size) return false;
  *offset = static_cast<std::uint32_t>(candidate);
  return true;
}

}  // namespace

bool nvm_board(const ToolContext& context, int* board) { return GetVariable(context, "BOARD", board); }

bool nvm_is_dual_function_board(int board) {
  return board == static_cast<int>(product::kKwafDeviceId) || board == static_cast<int>(product::kKwahDeviceId) ||
         board == static_cast<int>(product::kTzreDeviceId);
}

std::uint32_t nvm_find_dir_entry(std::uint32_t type, std::uint32_t* index, ToolContext context) {
  *index = 0;
  if (type > 0xEFFFFFFF) return kNvmNotFound;
  int dev = 0;
  if (!GetVariable(context, "DEV", &dev)) return kNvmNotFound;
  *index = kNvmNotFound;
  if (context.read_dword == nullptr) return kNvmNotFound;
  for (std::uint32_t i = 0; i < kwad::kDirectoryEntries; ++i) {
    std::uint32_t attribute = 0;
    const std::uint32_t at = static_cast<std::uint32_t>(kwad::kDirectory + kwad::kDirectoryEntrySize * i + 4);
    if (context.read_dword(context.device_handle, at, &attribute, 1) != 0) return kNvmNotFound;
    if ((attribute & kwad::kLengthMask) != 0 && (attribute & kwad::kTypeMask) == type) {
      *index = i;
      return 0;
    }
  }
  return kNvmNotFound;
}

int nvm_read_cfg_info(const ToolContext& context, nvm_cfg_info* info) {
  int dev = 0;
  int board = 0;
  if (info == nullptr || !GetVariable(context, "DEV", &dev) || !nvm_board(context, &board)) return 1;
  int port = 0;
  if (!SelectPort(context, board, &port)) return 1;
  Block hw{};
  Block feat{};
  Block vpd{};
  std::array<std::uint8_t, kHeadSize> head{};
  if (!ReadBytes(context, kwad::kManufacturing, hw.data(), kBlockSize) ||
      !ReadBytes(context, kwad::kFeature, feat.data(), kBlockSize) ||
      !ReadBytes(context, kwad::kVpd, vpd.data(), kBlockSize) ||
      !ReadBytes(context, kwad::kDirectory, head.data(), kHeadSize)) {
    return 1;
  }
  *info = nvm_cfg_info{};
  DecodeHwInfo(hw, board, port, info);
  DecodePortBlock(feat, port, info);
  std::memcpy(info->text, head.data() + (kTextAt - kwad::kDirectory), sizeof info->text - 1);
  nvm_vpd_parse(&info->vpd, vpd, 1);
  return 0;
}

int nvm_write_cfg_info(const nvm_cfg_info* info, std::uint32_t mask, ToolContext context) {
  int dev = 0;
  int board = 0;
  if (info == nullptr || !GetVariable(context, "DEV", &dev) || !nvm_board(context, &board)) return 1;
  int port = 0;
  if (!SelectPort(context, board, &port)) return 1;
  std::array<std::uint8_t, kVpdBuildBufferSize> built{};
  if ((mask & kCfgWriteVpd) != 0 && nvm_vpd_build(&info->vpd, built) != 0) {
    UpgPrintf("The VPD fields do not fit the VPD block; nothing written.\n");
    return 1;
  }
  if ((mask & kCfgWriteText) != 0) {
    std::array<std::uint8_t, kHeadSize> head{};
    if (!ReadBytes(context, kwad::kDirectory, head.data(), kHeadSize)) return 1;
    std::uint8_t* text = head.data() + (kTextAt - kwad::kDirectory);
    std::memset(text, 0, kTextBytes);
    std::memcpy(text, info->text, strnlen(info->text, sizeof info->text - 1));
    runtime::SealCrc32(head.data(), kHeadSize - 4);
    if (!WriteBytes(context, kwad::kDirectory, head.data(), kHeadSize)) return 1;
  }
  if ((mask & kCfgWriteHwInfo) != 0 &&
      !Rewrite(context, kwad::kManufacturing, [&](Block& b) { EncodeHwInfo(*info, board, port, b); })) {
    return 1;
  }
  if ((mask & kCfgWriteFeatInfo) != 0 &&
      !Rewrite(context, kwad::kFeature, [&](Block& b) { EncodePortBlock(*info, port, b); })) {
    return 1;
  }
  // The block's 128 bytes; the rest of the VPD area stays as it is.
  if ((mask & kCfgWriteVpd) != 0 && !WriteBytes(context, kwad::kVpd, built.data(), kVpdBlockSize)) return 1;
  return 0;
}

std::uint32_t nvm_find_image(Tcl_Interp*, std::uint32_t type, std::uint32_t* index) {
  ToolContext context;
  if (!GetCurrentToolContext(&context)) {
    *index = kNvmNotFound;
    return kNvmNotFound;
  }
  return nvm_find_dir_entry(type, index, context);
}

int nvm_read_dir_entry(Tcl_Interp*, std::uint32_t index, nvm_dir_entry* entry) {
  ToolContext context;
  if (entry == nullptr || index >= kwad::kDirectoryEntries || !GetCurrentToolContext(&context)) return 1;
  std::array<std::uint8_t, kwad::kDirectoryEntrySize> bytes{};
  if (!ReadBytes(context, static_cast<std::uint32_t>(kwad::kDirectory + kwad::kDirectoryEntrySize * index), bytes.data(),
                 kwad::kDirectoryEntrySize)) {
    return 1;
  }
  *entry = {Be32(bytes.data()), Be32(bytes.data() + 4), Be32(bytes.data() + 8)};
  return 0;
}

int nvm_read_image(Tcl_Interp*, std::uint8_t* buffer, std::uint32_t swap, std::uint32_t count, std::uint32_t offset,
                   std::uint32_t*) {
  ToolContext context;
  if (buffer == nullptr || !GetCurrentToolContext(&context) || context.read_block == nullptr) return 1;
  return context.read_block(context.device_handle, offset, count, buffer, static_cast<int>(swap & 0xFF)) == 0 ? 0 : 1;
}

int nvm_write_image(Tcl_Interp*, const std::uint8_t* buffer, std::uint32_t count, std::uint32_t type) {
  ToolContext context;
  if (buffer == nullptr || count == 0 || !GetCurrentToolContext(&context)) return -1;
  const std::uint32_t length = (count + 3) & ~3u;
  if (length > kwad::kLengthMask || context.nvram_size < kwad::kMinimumSize) {
    UpgPrintf("The image of %u bytes does not fit the NVRAM (%u bytes).\n", count, context.nvram_size);
    return -1;
  }
  std::array<std::uint8_t, kwad::kDirectory> boot{};
  Directory d;
  if (!ReadBytes(context, 0, boot.data(), kwad::kDirectory) ||
      !ReadBytes(context, kwad::kDirectory, d.bytes.data(), kHeadSize)) {
    return -1;
  }
  if (!std::equal(std::begin(kwad::kMagic), std::end(kwad::kMagic), boot.begin())) {
    UpgPrintf("The NVRAM has no valid signature.\n");
    return -1;
  }
  int slot = -1;
  int free_slot = -1;
  for (std::size_t i = 0; i < kwad::kDirectoryEntries; ++i) {
    const nvm_dir_entry e = d.Entry(i);
    if ((e.attribute & kwad::kLengthMask) == 0) {
      if (free_slot < 0) free_slot = static_cast<int>(i);
    } else if (slot < 0 && (e.attribute & kwad::kTypeMask) == type) {
      slot = static_cast<int>(i);
    }
  }
  if (slot < 0 && free_slot < 0) {
    UpgPrintf("The NVRAM directory is full.\n");
    return -1;
  }
  nvm_dir_entry entry = slot >= 0 ? d.Entry(static_cast<std::size_t>(slot)) : nvm_dir_entry{0, 0, 0};
  const std::uint32_t boot_words = Be32(boot.data() + kwad::kBootCodeWords);
  std::uint32_t offset = 0;
  if (!FindRoom(d, Be32(boot.data() + kwad::kBootCodeStart), boot_words * 4, context.nvram_size, length, &offset)) {
    if (slot < 0 || length > (entry.attribute & kwad::kLengthMask)) {
      UpgPrintf("No room is left in the NVRAM for an image of %u bytes.\n", length);
      return -1;
    }
    offset = entry.nvram_offset;
  }
  std::vector<std::uint8_t> image(buffer, buffer + count);
  image.resize(length, 0);
  if (context.write_block == nullptr ||
      context.write_block(context.device_handle, offset, length, image.data(), 1) != 0) {
    UpgPrintf("Programming the image at 0x%x failed.\n", offset);
    return -1;
  }
  entry.attribute = kwad::Attribute(type, length);
  entry.nvram_offset = offset;
  d.SetEntry(static_cast<std::size_t>(slot >= 0 ? slot : free_slot), entry);
  runtime::SealCrc32(d.bytes.data(), kHeadSize - 4);
  if (!WriteBytes(context, kwad::kDirectory, d.bytes.data(), kHeadSize)) {
    UpgPrintf("Updating the NVRAM directory failed.\n");
    return -1;
  }
  return 0;
}

int nvm_prompt_key(Tcl_Interp*, const char* prompt) {
  ToolContext context;
  if (!GetCurrentToolContext(&context)) return -1;
  UpgPrintf("%s", prompt != nullptr ? prompt : "");
  if (context.noop2 != nullptr) context.noop2();
  const int c = context.get_char != nullptr ? context.get_char() : -1;
  UpgPrintf("\n");
  return c;
}

int nvm_get_vpd_mn_v0(std::uint32_t handle, char* mn, char* v0) {
  ToolContext context;
  if (!GetCurrentToolContext(&context) || context.read_block == nullptr) return 1;
  Block block{};
  if (int s = context.read_block(handle, kwad::kVpd, kBlockSize, block.data(), 0)) return s;
  vpd_info info{};
  nvm_vpd_parse(&info, block, 0);
  if (mn != nullptr) std::memcpy(mn, info.mn, sizeof info.mn);
  if (v0 != nullptr) std::memcpy(v0, info.v0, sizeof info.v0);
  return 0;
}

void nvm_swap_dwords(void*, std::uint32_t) {}

}  // namespace skelder::fwtool::nvm
