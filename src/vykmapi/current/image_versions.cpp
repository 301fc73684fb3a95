#include "vykmapi/current/image_versions.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "runtime/byte_order.h"
#include "runtime/formats/efi_decompress.h"
#include "vykmapi/base/byte_view.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kNvmMagic = 0x669955AA;

// Option ROM images: the ROM header and the PCI data structure it points at.
constexpr std::uint32_t kRomHeaderBytes = 0x1C;
constexpr std::uint32_t kPciDataBytes = 0x1C;
constexpr std::uint32_t kMaxRomImages = 9;
constexpr std::uint32_t kRomBlock = 512;
constexpr std::uint16_t kRomSignature = 0xAA55;
constexpr std::uint32_t kEfiSignature = 0x0EF1;
// The most bytes a UEFI driver is read or decompressed into.
constexpr std::uint32_t kMaxEfiImage = 4u << 20;

enum Slot { kLegacy, kPci30Clp, kPci30, kFcode, kEfiX86, kEfiIpf, kEfiEbc, kEfiX64, kEfiArm64, kSlots };
constexpr const char* kSlotNames[kSlots] = {"legacy ZOT", "PCI30_CLP ZOT", "PCI30 ZOT", "FCODE",    "EFI x86",
                                            "EFI IPF",    "EFI EBC",       "EFI x64",   "EFI arm64"};
struct MachineSlot {
  std::uint16_t machine;
  Slot slot;
};
constexpr MachineSlot kMachines[] = {
    {0x14C, kEfiX86}, {0x200, kEfiIpf}, {0xEBC, kEfiEbc}, {0x8664, kEfiX64}, {0xAA64, kEfiArm64}};

using skelder::runtime::Le16;
using skelder::runtime::Le32;

// A word of the NVM's NVM_CFG1 image at byte `at`: false when there is none or it cannot be read.
bool Cfg1ImageWord(AdapterRecord* rec, std::uint32_t at, std::uint32_t* value) {
  std::uint32_t offset = 0, length = 0;
  if (nvm_find_image(rec->service_name, kNvmCfg1Type, &offset, &length) != 0) return false;
  std::uint8_t word[4] = {};
  if (read_image_bytes(rec, offset, at, sizeof word, word) != 0) return false;
  *value = Le32(word);
  return true;
}

// The image version of a PE image, (major << 16) + minor: false when the bytes are no PE image
// (the header offset is followed only inside them).
bool PeImageVersion(ByteView image, std::uint32_t* version) {
  if (image.U16(0) != 0x5A4D) return false;
  const std::uint32_t pe = image.U32(0x3C);
  if (!image.Has(pe, 0x48) || image.U32(pe) != 0x00004550) return false;
  const std::uint16_t magic = image.U16(pe + 0x18);
  if (magic != 0x10B && magic != 0x20B) return false;
  *version = (std::uint32_t{image.U16(pe + 0x44)} << 16) + image.U16(pe + 0x46);
  return true;
}

// The UEFI driver of the ROM image at `start` read (and decompressed) for its PE version: false
// (logged) when the text is to stay empty.
bool EfiDriverVersion(AdapterRecord* rec, std::uint32_t start, const std::uint8_t* rom, std::uint32_t image_length,
                      std::uint64_t rom_end, std::uint32_t* version) {
  if (Le16(rom) != kRomSignature || Le32(rom + 4) != kEfiSignature) {
    MapiDebugPrint(kLogError, "invalid EFI image\r\n");
    return false;
  }
  const std::uint16_t compression = Le16(rom + 0x0C);
  const std::uint64_t efi_at = std::uint64_t{start} + Le16(rom + 0x16);
  const std::uint64_t available = rom_end > efi_at ? rom_end - efi_at : 0;
  const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>({image_length, available, kMaxEfiImage}));
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length + 1]);
  if (!bytes) {
    MapiDebugPrint(kLogError, "Can't allocate memory!\n");
    return false;
  }
  if (length == 0 || read_image_bytes(rec, static_cast<std::uint32_t>(efi_at), 0, length, bytes.get()) != 0) {
    MapiDebugPrint(kLogError, "invalid EFI image\r\n");
    return false;
  }
  ByteView image(bytes.get(), length);
  std::unique_ptr<std::uint8_t[]> plain;
  if (compression != 0) {
    std::uint32_t plain_size = 0, scratch_size = 0;
    if (EfiGetInfo(bytes.get(), length, &plain_size, &scratch_size) != 0 || plain_size > kMaxEfiImage) {
      MapiDebugPrint(kLogError, "Failed to uncompress EFI!\n");
      return false;
    }
    plain.reset(new (std::nothrow) std::uint8_t[plain_size + 1]);
    std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[scratch_size]);
    if (!plain || !scratch) {
      MapiDebugPrint(kLogError, "Can't allocate memory!\n");
      return false;
    }
    if (EfiDecompress(bytes.get(), length, plain.get(), plain_size, scratch.get(), scratch_size) != 0) {
      MapiDebugPrint(kLogError, "Failed to uncompress EFI!\n");
      return false;
    }
    image = ByteView(plain.get(), plain_size);
  }
  std::uint32_t found = 0;
  if (!PeImageVersion(image, &found)) {
    MapiDebugPrint(kLogError, "invalid EFI image\r\n");
    return false;
  }
  *version = found;
  if (found != 0) {
    const std::uint32_t s = UpdateEFIVersion(rec, found);
    if (s != VYKMAPI_OK && s != VYKMAPI_REBOOT_REQUIRED) {
      MapiDebugPrint(kLogError, "UpdateEFIVersion failed %u\n", s);
      return false;
    }
  }
  return true;
}

// Walks the option ROM's images into the slots: false when the text is to stay empty.
bool WalkOptionRom(AdapterRecord* rec, std::uint32_t offset, std::uint32_t length, std::uint32_t slots[kSlots]) {
  const std::uint64_t rom_end = std::uint64_t{offset} + length;
  std::uint64_t start = offset;
  for (std::uint32_t i = 0; i < kMaxRomImages; ++i) {
    std::uint8_t rom[kRomHeaderBytes] = {};
    std::uint8_t pci[kPciDataBytes] = {};
    if (start > 0xFFFFFFFFu || read_image_bytes(rec, static_cast<std::uint32_t>(start), 0, sizeof rom, rom) != 0) {
      return false;
    }
    const std::uint32_t pci_at = rom[0x18];
    if (read_image_bytes(rec, static_cast<std::uint32_t>(start), pci_at, sizeof pci, pci) != 0) return false;
    const std::uint8_t code_type = pci[0x14];
    const bool last = (pci[0x15] & 0x80) != 0;
    const std::uint32_t image_length = std::uint32_t{Le16(pci + 0x10)} * kRomBlock;
    const std::uint16_t code_revision = Le16(pci + 0x12);
    const std::uint8_t revision = pci[0x0C];
    switch (code_type) {
      case 0:
        if (revision == 0) {
          slots[kLegacy] = code_revision;
        } else if (revision == 3) {
          slots[Le16(pci + 0x1A) != 0 ? kPci30Clp : kPci30] = code_revision;
        } else {
          MapiDebugPrint(kLogError, "invalid ZOT type\r\n");
        }
        break;
      case 1: slots[kFcode] = code_revision; break;
      case 3: {
        std::uint32_t version = 0;
        if (!Cfg1ImageWord(rec, kCfgEfiVersion, &version) || version == 0) {
          if (!EfiDriverVersion(rec, static_cast<std::uint32_t>(start), rom, image_length, rom_end, &version)) {
            return false;
          }
        }
        if (version == 0) version = code_revision;
        const std::uint16_t machine = Le16(rom + 0x0A);
        const MachineSlot* m = std::find_if(std::begin(kMachines), std::end(kMachines),
                                            [&](const MachineSlot& s) { return s.machine == machine; });
        if (m == std::end(kMachines)) {
          MapiDebugPrint(kLogError, "invalid EFI type\r\n");
        } else {
          slots[m->slot] = version;
        }
        break;
      }
      default: break;
    }
    if (last) break;
    start += image_length;
  }
  return true;
}

void OptionRomText(AdapterRecord* rec, std::uint32_t offset, std::uint32_t length, char* out, std::uint32_t size) {
  std::uint32_t slots[kSlots] = {};
  if (!WalkOptionRom(rec, offset, length, slots)) return;
  std::string text;
  for (int s = 0; s < kSlots; ++s) {
    const std::uint32_t v = slots[s];
    if (v == 0) continue;
    char piece[70];
    if (v > 0xFFFF) {
      std::snprintf(piece, sizeof piece, "%s %u.%u.%u.%u", kSlotNames[s], (v >> 16) & 15, (v >> 12) & 15, (v >> 8) & 15,
                    v & 255);
    } else {
      std::snprintf(piece, sizeof piece, "%s %u.%u.%u", kSlotNames[s], v >> 12, (v >> 8) & 15, v & 255);
    }
    if (!text.empty()) text += ";";
    text += piece;
  }
  FormatText(out, size, "%s", text.c_str());  // cut to the field
}

// Sixteen characters of four words, each byte-swapped.
void SwappedWordsText(AdapterRecord* rec, std::uint32_t offset, std::uint32_t at, char* out, std::uint32_t size) {
  std::uint8_t bytes[16] = {};
  if (read_image_bytes(rec, offset, at, sizeof bytes, bytes) != 0) return;
  char text[17] = {};
  for (int k = 0; k < 4; ++k) {
    for (int b = 0; b < 4; ++b) text[4 * k + b] = static_cast<char>(bytes[4 * k + 3 - b]);
  }
  FormatText(out, size, "%s", text);
}

void InitHwText(AdapterRecord* rec, std::uint32_t offset, char* out, std::uint32_t size) {
  std::uint8_t word[4] = {};
  if (read_image_bytes(rec, offset, 0, sizeof word, word) != 0) return;
  const std::uint64_t at = std::uint64_t{Le32(word)} + 4;
  if (std::uint64_t{offset} + at + 4 > 0xFFFFFFFFu) return;
  if (read_image_bytes(rec, offset, static_cast<std::uint32_t>(at), sizeof word, word) != 0) return;
  FormatText(out, size, "%u.%u.%u.%u", word[0], word[1], word[2], word[3]);
}

}  // namespace

std::uint32_t ValidateNvmMagicValue(AdapterRecord* rec) {
  std::uint8_t word[4] = {};
  const std::uint32_t s = secure_nvm_read(rec->service_name, 0, sizeof word, word, 1);
  if (s != 0 || Le32(word) != kNvmMagic) {
    MapiDebugPrint(kLogError, "ValidateNvmMagicValue() NVM magic 0x%X read %u\r\n", Le32(word), s);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  return VYKMAPI_OK;
}

void GetImageVersionText(AdapterRecord* rec, std::uint32_t type, std::uint32_t offset, std::uint32_t length, char* out,
                         std::uint32_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  switch (type) {
    case kOptionRomType: OptionRomText(rec, offset, length, out, size); break;
    case 6:
    case 16: SwappedWordsText(rec, offset, 0, out, size); break;
    case 17:
    case kWycType: SwappedWordsText(rec, offset, 16, out, size); break;
    case kInitHwType: InitHwText(rec, offset, out, size); break;
    default: break;
  }
}

std::uint32_t UpdateEFIVersion(AdapterRecord* rec, std::uint32_t version) {
  if (std::uint32_t s = IdentifyForWrite(rec, "UpdateEFIVersion"); s != 0) return s;
  struct Target {
    std::uint32_t type;
    const char* option;
  };
  // The default configuration first: the readers take the version from NVM_CFG1 alone, so a
  // store cut short between the two leaves the version as it was to them.
  constexpr Target kTargets[] = {{kDefaultCfgType, "-def_cfg"}, {kNvmCfg1Type, "-cfg"}};
  std::unique_ptr<std::uint8_t[]> cfg(new (std::nothrow) std::uint8_t[kNvmCfg1Size]);
  if (!cfg) return VYKMAPI_MEMALLOC;
  for (const Target& t : kTargets) {
    std::uint32_t offset = 0, length = 0;
    if (std::uint32_t s = nvm_find_image(rec->service_name, t.type, &offset, &length); s != 0) {
      MapiDebugPrint(kLogError, "UpdateEFIVersion() nvm_find_image(%u) failed %u\r\n", t.type, s);
      return s;
    }
    if (std::uint32_t s = secure_nvm_read(rec->service_name, offset, kNvmCfg1Size, cfg.get(), 1); s != 0) {
      MapiDebugPrint(kLogError, "UpdateEFIVersion() secure_nvm_read(%u) failed %u\r\n", t.type, s);
      return s;
    }
    SetCfg1Word(cfg.get(), kCfgEfiVersion, version);
    if (std::uint32_t s = nvm_store_cfg(rec->service_name, t.option, cfg.get(), kNvmCfg1Size); s != 0) {
      MapiDebugPrint(kLogError, "UpdateEFIVersion() nvm_store_cfg(%s) failed %u\r\n", t.option, s);
      return s;
    }
  }
  return VYKMAPI_REBOOT_REQUIRED;
}

std::uint32_t jvd_get_ext_phy_fw_version(AdapterRecord* rec, char* text, std::uint32_t size) {
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) return s;
  std::uint32_t pub = 0;
  if (std::uint32_t s = reg_read(rec, kMcpPublicRegister, &pub); s != 0) return s;
  if (pub == 0) {
    MapiDebugPrint(kLogError, "jvd_get_ext_phy_fw_version() pub_sec_addr is ZERO\n");
    return VYKMAPI_MEMALLOC;
  }
  const std::uint32_t port = rec->function_no % rec->uMaxPhyPorts;
  std::uint32_t cfg = 0, word = 0;
  if (std::uint32_t s = get_nvm_cfg_addr(rec, &cfg); s != 0) return s;
  if (std::uint32_t s = reg_read(rec, cfg + 8 + kPortExtPhy.offset + PortArea(port), &word); s != 0) return s;
  if (word == 0) return VYKMAPI_OK;
  std::uint32_t v = 0;
  if (std::uint32_t s = read_public_port_word(rec, port, 12, &v); s != 0) return s;
  FormatText(text, size, "%u.%u.%u\n", v >> 16, (v >> 8) & 255, v & 255);
  return VYKMAPI_OK;
}
