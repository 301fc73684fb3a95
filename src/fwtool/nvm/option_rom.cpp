// The boot agent's ROM chain: PCI expansion-ROM images, each a ROM header (0x55 0xAA, the PCI
// data structure's offset at 0x18, for EFI drivers the machine type at 0x0A, the compression
// type at 0x0C and the driver's offset at 0x16) and a PCI data structure ("PCIR": image length
// in 512-byte units at 0x10, code revision at 0x12, code type at 0x14, last-image bit 7 of 0x15,
// structure revision at 0x0C and, for revision 3, the CLP entry point at 0x1A).

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "fwtool/nvm/component_version.h"
#include "fwtool/nvm/upg_printf.h"
#include "runtime/formats/efi_decompress.h"

namespace skelder::fwtool::nvm {

namespace {

constexpr std::size_t kMaxRomImages = 8;

enum RomSlot : std::size_t {
  kLegacyZot = 0,
  kPci30ClpZot = 1,
  kPci30Zot = 2,
  kFcode = 3,
  kEfiX86 = 4,
  kEfiIpf = 5,
  kEfiEbc = 6,
  kEfiX64 = 7,
  kEfiArm64 = 8,
};

constexpr const char* kSlotNames[kOptionRomSlots] = {"legacy ZOT", "PCI30_CLP ZOT", "PCI30 ZOT", "FCODE",    "EFI x86",
                                                     "EFI IPF",    "EFI EBC",       "EFI x64",   "EFI arm64"};

struct EfiMachine {
  std::uint16_t type;
  RomSlot slot;
};
constexpr EfiMachine kEfiMachines[] = {
    {0x014C, kEfiX86}, {0x0200, kEfiIpf}, {0x0EBC, kEfiEbc}, {0x8664, kEfiX64}, {0xAA64, kEfiArm64}};

constexpr std::uint32_t kCodeX86 = 0;
constexpr std::uint32_t kCodeOpenFirmware = 1;
constexpr std::uint32_t kCodeEfi = 3;

constexpr std::uint32_t kRomSignature = 0xAA55;
constexpr std::uint32_t kEfiSignature = 0x0EF1;
constexpr std::uint32_t kMzSignature = 0x5A4D;
constexpr std::uint32_t kPeSignature = 0x00004550;

// The 32-bit word at the offset (little-endian), through ReadBufferDwords.
std::uint32_t Word(std::span<const std::uint8_t> data, std::uint64_t offset, std::uint32_t& out) {
  if (offset > 0xFFFFFFFFu) return kVersionReadFailed;
  std::uint8_t bytes[4];
  if (std::uint32_t s = ReadBufferDwords(data, static_cast<std::uint32_t>(offset), bytes, sizeof bytes)) return s;
  out = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return 0;
}

std::uint32_t InvalidEfiImage() {
  UpgPrintf("invalid EFI image\n");
  return kVersionReadFailed;
}

// The version in the PE header of the driver image.
std::uint32_t PeVersion(std::span<const std::uint8_t> image, std::uint32_t* version) {
  std::uint32_t w = 0;
  if (Word(image, 0, w) != 0 || (w & 0xFFFF) != kMzSignature) return InvalidEfiImage();
  std::uint32_t pe = 0;
  if (Word(image, 0x3C, pe) != 0) return InvalidEfiImage();
  if (Word(image, pe, w) != 0 || w != kPeSignature) return InvalidEfiImage();
  if (Word(image, std::uint64_t{pe} + 0x18, w) != 0 || ((w & 0xFFFF) != 0x10B && (w & 0xFFFF) != 0x20B)) {
    return InvalidEfiImage();
  }
  if (Word(image, std::uint64_t{pe} + 0x44, w) != 0) return InvalidEfiImage();
  *version = (w & 0xFFFF) << 16 | w >> 16;
  return 0;
}

// The most bytes a compressed driver is decompressed into (its header's size is outside input).
constexpr std::uint32_t kMaxDriverImage = 4u << 20;

// The version of a compressed driver image: decompressed into a buffer of its own first.
std::uint32_t DecompressedPeVersion(std::span<const std::uint8_t> source, std::uint32_t* version) {
  const auto source_size = static_cast<std::uint32_t>(std::min<std::size_t>(source.size(), 0xFFFFFFFFu));
  std::uint32_t size = 0, scratch_size = 0;
  if (EfiGetInfo(source.data(), source_size, &size, &scratch_size) != 0 || size > kMaxDriverImage) {
    UpgPrintf("Failed to uncompress EFI!\n");
    return kVersionReadFailed;
  }
  std::vector<std::uint8_t> image, scratch;
  try {
    image.resize(size);
    scratch.resize(scratch_size);
  } catch (const std::bad_alloc&) {
    UpgPrintf("Can't allocate memory!\n");
    return kVersionReadFailed;
  }
  if (EfiDecompress(source.data(), source_size, image.data(), size, scratch.data(), scratch_size) != 0) {
    UpgPrintf("Failed to uncompress EFI!\n");
    return kVersionReadFailed;
  }
  return PeVersion(image, version);
}

}  // namespace

std::uint32_t ReadBufferDwords(std::span<const std::uint8_t> data, std::uint32_t offset, void* out,
                               std::uint32_t length) {
  if (data.data() == nullptr) return kVersionReadFailed;
  const std::size_t bytes = length / 4 * 4;
  if (offset > data.size() || data.size() - offset < bytes) return kVersionReadFailed;
  if (bytes != 0) std::memcpy(out, data.data() + offset, bytes);
  return 0;
}

std::uint32_t GetEfiRomVersion(std::span<const std::uint8_t> data, std::uint32_t rom_offset, std::uint32_t rom_length,
                               std::uint32_t* version) {
  std::uint32_t w = 0;
  if (Word(data, rom_offset, w) != 0 || (w & 0xFFFF) != kRomSignature) return InvalidEfiImage();
  if (Word(data, std::uint64_t{rom_offset} + 4, w) != 0 || w != kEfiSignature) return InvalidEfiImage();
  std::uint32_t compression = 0;
  std::uint32_t header = 0;
  if (Word(data, std::uint64_t{rom_offset} + 0x0C, compression) != 0) return InvalidEfiImage();
  if (Word(data, std::uint64_t{rom_offset} + 0x14, header) != 0) return InvalidEfiImage();
  const std::uint64_t start = std::uint64_t{rom_offset} + (header >> 16);
  if (start > data.size()) return InvalidEfiImage();
  const std::span<const std::uint8_t> image = data.subspan(static_cast<std::size_t>(start));
  if ((compression & 0xFFFF) == 0) return PeVersion(image, version);
  return DecompressedPeVersion(image.first(std::min<std::size_t>(image.size(), rom_length)), version);
}

std::uint32_t GetOptionRomVersions(std::uint32_t family, std::span<const std::uint8_t> data,
                                   OptionRomVersions& versions, OptionRomNames& names) {
  std::uint64_t off = 0;
  std::uint32_t efi_version = 0;
  auto set = [&](std::size_t slot, std::uint32_t version, const char* name) {
    versions[slot] = version;
    names[slot] = name;
  };
  for (std::size_t image = 0; image < kMaxRomImages; ++image) {
    std::uint32_t pointer = 0;
    std::uint32_t machine = 0;
    if (std::uint32_t s = Word(data, off + 0x18, pointer)) return s;
    if (std::uint32_t s = Word(data, off + 0x0A, machine)) return s;
    const std::uint64_t pcir = off + (pointer & 0xFF);
    std::uint32_t code = 0;
    std::uint32_t length_revision = 0;
    std::uint32_t structure = 0;
    if (std::uint32_t s = Word(data, pcir + 0x14, code)) return s;
    if (std::uint32_t s = Word(data, pcir + 0x10, length_revision)) return s;
    if (std::uint32_t s = Word(data, pcir + 0x0C, structure)) return s;
    const std::uint32_t code_type = code & 0xFF;
    const bool last = (code >> 8 & 0x80) != 0;
    const std::uint32_t image_length = (length_revision & 0xFFFF) * 512;
    const std::uint32_t revision = length_revision >> 16;
    const std::uint32_t structure_revision = structure & 0xFF;
    std::uint32_t clp = 0;
    if (structure_revision == 3) {
      if (std::uint32_t s = Word(data, pcir + 0x1A, clp)) return s;
      clp &= 0xFFFF;
    }

    if (code_type == kCodeX86) {
      if (structure_revision == 0) {
        set(kLegacyZot, revision, kSlotNames[kLegacyZot]);
      } else if (structure_revision == 3) {
        const std::size_t slot = clp != 0 ? kPci30ClpZot : kPci30Zot;
        set(slot, revision, kSlotNames[slot]);
      } else {
        for (std::size_t slot : {kLegacyZot, kPci30ClpZot, kPci30Zot}) set(slot, 0, "ZOT");
      }
    } else if (code_type == kCodeOpenFirmware) {
      set(kFcode, revision, kSlotNames[kFcode]);
    } else if (code_type == kCodeEfi) {
      for (std::size_t slot = kEfiX86; slot <= kEfiArm64; ++slot) set(slot, 0, kSlotNames[slot]);
      if (family == kFamilyCurrent) {
        if (off > 0xFFFFFFFFu) return kVersionReadFailed;
        if (std::uint32_t s = GetEfiRomVersion(data, static_cast<std::uint32_t>(off), image_length, &efi_version)) {
          return s;
        }
      }
      if (efi_version == 0) efi_version = revision;
      bool known = false;
      for (const EfiMachine& m : kEfiMachines) {
        if (m.type != (machine & 0xFFFF)) continue;
        set(m.slot, efi_version, kSlotNames[m.slot]);
        known = true;
      }
      if (!known) UpgPrintf("invalid EFI type\n");
    }
    if (last) return 0;
    off += image_length;
  }
  return 0;
}

}  // namespace skelder::fwtool::nvm
