// The version texts of the 10G images (common_nvm_fw_ver_string).

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vykmapi/base/byte_text.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/vykmapi.h"

namespace {

// Reads inside one image, from the NVRAM or from memory.
class ImageReader {
 public:
  ImageReader(AdapterRecord* rec, std::uint32_t image_offset, const std::uint32_t* image, std::uint32_t image_size)
      : rec_(rec), image_offset_(image_offset), image_(image), image_size_(image_size) {}

  // Raw bytes (count a multiple of 4) into words.
  std::uint32_t Raw(std::uint32_t offset, std::uint32_t* words, std::uint32_t count) const {
    std::uint32_t s = common_nvm_read_NVM_or_image(rec_, image_, image_size_, image_offset_, offset, words, 4 * count);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "common_nvm_fw_ver_string() common_nvm_read_NVM_or_image() return %lu\r\n",
                     static_cast<unsigned long>(s));
    }
    return s;
  }
  // One word, byte-reversed to its value.
  std::uint32_t Word(std::uint32_t offset, std::uint32_t* w) const {
    std::uint32_t s = Raw(offset, w, 1);
    if (s == VYKMAPI_OK) *w = ByteSwap32(*w);
    return s;
  }
  // Words, each byte-reversed, as bytes.
  std::uint32_t Swapped(std::uint32_t offset, std::uint32_t* words, std::uint32_t count) const {
    std::uint32_t s = Raw(offset, words, count);
    if (s == VYKMAPI_OK) ByteSwapDwords(words, count);
    return s;
  }

 private:
  AdapterRecord* rec_;
  std::uint32_t image_offset_;
  const std::uint32_t* image_;
  std::uint32_t image_size_;
};

constexpr std::uint32_t kTextBytes = kTzraVersionTextBytes;

// "v%d.%d.%d" of a code revision: bits 12-15, 8-11 and 0-7.
void Version3(char* out, std::size_t size, std::uint32_t r) {
  std::snprintf(out, size, "v%d.%d.%d", static_cast<int>(r >> 12), static_cast<int>((r >> 8) & 15),
                static_cast<int>(r & 0xFF));
}

// The text located by the image's second word (at most 49 characters of 52 bytes).
std::uint32_t PointedText(const ImageReader& r, char* text) {
  std::uint32_t p = 0;
  if (std::uint32_t s = r.Word(4, &p); s != VYKMAPI_OK) return s;
  std::uint32_t words[13] = {};
  if (std::uint32_t s = r.Swapped(p & 0xFFFC, words, 13); s != VYKMAPI_OK) return s;
  const char* from = reinterpret_cast<const char*>(words) + (p & 3);
  std::size_t n = 0;
  while (n < 49 && from[n] != '\0') ++n;
  std::memcpy(text, from, n);
  return VYKMAPI_OK;
}

// The boot agent: a chain of PCI expansion ROMs; each word holds the ROM's bytes in its own
// (little-endian) order once byte-reversed.
std::uint32_t BootAgentText(const ImageReader& r, char* text, TZRA_FW_INFO* info) {
  const std::uint32_t version = info != nullptr ? info->version : 0;
  if (version > 7) {
    std::uint32_t w = 0;
    if (std::uint32_t s = r.Word(8, &w); s != VYKMAPI_OK) return s;
    std::uint32_t words[2] = {};
    if (std::uint32_t s = r.Swapped(w & 0xFFFC, words, 2); s != VYKMAPI_OK) return s;
    std::uint16_t id = 0;
    std::memcpy(&id, reinterpret_cast<const std::uint8_t*>(words) + (w & 3), sizeof id);
    info->zot_rom_id = id;
  }
  std::uint32_t w = 0;
  if (std::uint32_t s = r.Word(0x18, &w); s != VYKMAPI_OK) return s;
  const std::uint32_t pcir = w & 0xFF;
  if (std::uint32_t s = r.Word(pcir + 0x10, &w); s != VYKMAPI_OK) return s;
  Version3(text, kTextBytes, w >> 16);
  if (version < 4) return VYKMAPI_OK;

  std::uint32_t rom = 0;
  for (int n = 0; n < 8; ++n) {
    std::uint32_t offset = 0, header = 0, code = 0, length = 0, structure = 0;
    if (std::uint32_t s = r.Word(rom + 0x18, &offset); s != VYKMAPI_OK) return s;
    const std::uint32_t at = rom + (offset & 0xFF);
    if (std::uint32_t s = r.Word(rom + 8, &header); s != VYKMAPI_OK) return s;
    if (std::uint32_t s = r.Word(at + 0x14, &code); s != VYKMAPI_OK) return s;
    if (std::uint32_t s = r.Word(at + 0x10, &length); s != VYKMAPI_OK) return s;
    if (std::uint32_t s = r.Word(at + 0x0C, &structure); s != VYKMAPI_OK) return s;
    const std::uint32_t revision = length >> 16;
    const int major = static_cast<int>(revision >> 12), minor = static_cast<int>((revision >> 8) & 15),
              build = static_cast<int>(revision & 0xFF);
    switch (code & 0xFF) {
      case 0:
        Version3(info->zot_ver, sizeof info->zot_ver, revision);
        if ((structure & 0xFF) == 3) {
          std::uint32_t clp = 0;
          if (std::uint32_t s = r.Word(at + 0x18, &clp); s != VYKMAPI_OK) return s;
          std::snprintf(info->zot_desc, sizeof info->zot_desc, "%s ZOT v%d.%d.%d", (clp >> 16) == 0 ? "PCI30" : "PCI30_CLP",
                        major, minor, build);
        } else if ((structure & 0xFF) == 0) {
          std::snprintf(info->zot_desc, sizeof info->zot_desc, "legacy ZOT v%d.%d.%d", major, minor, build);
        } else {
          MapiDebugPrint(kLogError, "common_nvm_fw_ver_string() invalid ZOT type 0x%08lX\r\n",
                         static_cast<unsigned long>(structure & 0xFF));
        }
        break;
      case 1: Version3(info->fcode_ver, sizeof info->fcode_ver, revision); break;
      case 3:
        switch (header >> 16) {
          case 0x014C: Version3(info->efi_ia32_ver, sizeof info->efi_ia32_ver, revision); break;
          case 0x0200: Version3(info->efi_ia64_ver, sizeof info->efi_ia64_ver, revision); break;
          case 0x0EBC: Version3(info->efi_ebc_ver, sizeof info->efi_ebc_ver, revision); break;
          case 0x8664: Version3(info->efi_x64_ver, sizeof info->efi_x64_ver, revision); break;
          default:
            MapiDebugPrint(kLogError, "common_nvm_fw_ver_string() invalid EFI type 0x%08lX\r\n",
                           static_cast<unsigned long>(header >> 16));
            break;
        }
        break;
      default: break;
    }
    if ((code & 0x8000) != 0) break;
    rom += (length & 0xFFFF) * 512;
  }
  return VYKMAPI_OK;
}

bool OneOf(std::uint32_t type, std::initializer_list<std::uint32_t> types) {
  for (std::uint32_t t : types) {
    if (t == type) return true;
  }
  return false;
}

}  // namespace

std::uint32_t common_nvm_fw_ver_string(AdapterRecord* rec, std::uint32_t image_offset, std::uint32_t type, char* text,
                                       TZRA_FW_INFO* info, const std::uint32_t* image, std::uint32_t image_size) {
  // The whole text is cleared: some forms copy bytes without a terminator.
  std::memset(text, 0, kTextBytes);
  const ImageReader r(rec, image_offset, image, image_size);
  std::uint32_t w = 0;
  std::uint32_t s = VYKMAPI_OK;
  if (OneOf(type, {0x70000000, 0x80000000, 0x90000000, 0xA0000000})) {
    std::uint32_t w1 = 0;
    if ((s = r.Word(0, &w)) != VYKMAPI_OK || (s = r.Word(4, &w1)) != VYKMAPI_OK) return s;
    const TzraImageRow* row = FindTzraImage(type);
    std::snprintf(text, kTextBytes, "%s %d.%d.%d%s", row != nullptr ? row->name : "", static_cast<int>(w & 0xFF),
                  static_cast<int>((w >> 8) & 0xFF), static_cast<int>(w >> 16), (w1 & 1) != 0 ? " opt" : "");
  } else if (type == 0xA0000003) {
    if ((s = r.Word(4, &w)) != VYKMAPI_OK) return s;
    std::snprintf(text, kTextBytes, "OCNVM %d.%d.%d", static_cast<int>(((w & 0xFF) << 8) | ((w >> 8) & 0xFF)),
                  static_cast<int>((w >> 16) & 0xFF), static_cast<int>(w >> 24));
  } else if (type == 0x90800003) {
    if ((s = r.Word(16, &w)) != VYKMAPI_OK) return s;
    std::snprintf(text, kTextBytes, "v%d.%d.%d", static_cast<int>(w & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                  static_cast<int>((w >> 16) & 0xFF));
  } else if (type == 0xA0000001) {
    if ((s = r.Word(0, &w)) != VYKMAPI_OK) return s;
    std::snprintf(text, kTextBytes, "VPD %d", static_cast<int>(w));
  } else if (type == 0x30000000) {
    if ((s = r.Word(0, &w)) != VYKMAPI_OK) return s;
    std::snprintf(text, kTextBytes, "Rev %d", static_cast<int>(w));
  } else if (OneOf(type, {0x10000001, 0x30000001, 0x50000000, 0x60000001, 0x70000001, 0x80000001, 0x90000001,
                          0xC0000000})) {
    if ((s = r.Word(0, &w)) != VYKMAPI_OK) return s;
    std::snprintf(text, kTextBytes, "v%d.%d", static_cast<int>(w >> 24), static_cast<int>((w >> 16) & 0xFF));
  } else if (OneOf(type, {0xB0000001, 0xC0000001, 0xE0000003, 0xF0000003, 0x00800003})) {
    std::snprintf(text, kTextBytes, "N/A");
  } else if (OneOf(type, {0x20000001, 0x40000001, 0xB0000000, 0xD0000000})) {
    if (type == 0xD0000000 && info != nullptr && info->version > 6) {
      if ((s = r.Word(12, &w)) != VYKMAPI_OK) return s;
      const std::uint32_t mode = w & 0xFFFF;
      info->iscsi_boot_ip_mode = mode == 0x86DD ? 2 : mode == 0xC0B0 ? 3 : 1;
    }
    return PointedText(r, text);
  } else if (type == 0x10000000) {
    return BootAgentText(r, text, info);
  } else {
    // NCSI_CMN: 16 bytes at 16; every other image 12 bytes there, as they are.
    const std::uint32_t count = type == 0x20000000 ? 4 : 3;
    std::uint32_t words[4] = {};
    if ((s = r.Raw(16, words, count)) != VYKMAPI_OK) return s;
    std::memcpy(text, words, 4 * count);
  }
  return VYKMAPI_OK;
}
