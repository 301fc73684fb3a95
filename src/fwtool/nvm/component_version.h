#pragma once
// Version texts of firmware bundle components, read from the component's own bytes: the boot
// agent's chain of PCI expansion-ROM images (x86, Open Firmware, EFI drivers, compressed or
// not), and the fixed version fields of the other component kinds.
//
// Every reader takes the component's bytes as a span and reads nothing past them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kVersionReadFailed = 2;

// The component families the version readers distinguish: the current chips read an EFI
// driver's version from its PE header.
inline constexpr std::uint32_t kFamilyTenGig = 5;
inline constexpr std::uint32_t kFamilyCurrent = 6;

// The nine option-ROM version slots.
inline constexpr std::size_t kOptionRomSlots = 9;
using OptionRomVersions = std::array<std::uint32_t, kOptionRomSlots>;
using OptionRomNames = std::array<const char*, kOptionRomSlots>;

// Copies length / 4 whole 32-bit words from data + offset to out: 0. 2 when data is empty or the
// words do not lie inside it (nothing copied).
std::uint32_t ReadBufferDwords(std::span<const std::uint8_t> data, std::uint32_t offset, void* out,
                               std::uint32_t length);

// The version of the EFI driver image at rom_offset (rom_length bytes, decompressed first when
// its header says so): (major image version << 16) + minor image version of its PE header. 0, or
// 2 with a trace for anything that is not such an image.
std::uint32_t GetEfiRomVersion(std::span<const std::uint8_t> data, std::uint32_t rom_offset, std::uint32_t rom_length,
                               std::uint32_t* version);

// Walks at most eight images of the ROM chain and fills the slots (a version of 0: empty). 0 when
// the walk ends normally, else the failing reader's status.
std::uint32_t GetOptionRomVersions(std::uint32_t family, std::span<const std::uint8_t> data,
                                   OptionRomVersions& versions, OptionRomNames& names);

// Writes the version text of a component of the tag into out (out_size bytes, always
// terminated); the kinds that append add to what out holds. A component too short for its
// version fields, or of a kind without a version, gives an empty text.
void GetComponentVersionString(std::uint32_t family, std::uint32_t tag, std::span<const std::uint8_t> data, char* out,
                               std::size_t out_size);

// A buffer that holds every version text.
inline constexpr std::size_t kComponentVersionTextSize = 256;

}  // namespace skelder::fwtool::nvm
