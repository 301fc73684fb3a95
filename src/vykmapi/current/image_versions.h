#pragma once
// The versions of a current-family adapter's firmware images as the firmware listing shows them:
// the option ROM's boot agents and UEFI drivers, the configuration utility, the init-hw image,
// the external PHY firmware; the NVM's magic word; the cache of the UEFI driver's version in
// NVM_CFG1 (so that a compressed driver is decompressed once).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// NVM image types read here.
inline constexpr std::uint32_t kOptionRomType = 5;
inline constexpr std::uint32_t kWycType = 20;
inline constexpr std::uint32_t kInitHwType = 25;
inline constexpr std::uint32_t kDefaultCfgType = 26;
inline constexpr std::uint32_t kPldmType = 38;
// Byte offsets of NVM_CFG1 words.
inline constexpr std::uint32_t kCfgMfgKitVersion = 108;
inline constexpr std::uint32_t kCfgMfgTime = 112;
inline constexpr std::uint32_t kCfgBundleVersion = 124;
inline constexpr std::uint32_t kCfgEfiVersion = 148;

// 0 when NVM bytes 0 to 3 hold 0x669955AA, else 58 (a failed read too).
std::uint32_t ValidateNvmMagicValue(AdapterRecord* rec);

// The version text of the image of `type` at NVM `offset`, `length` bytes long as the directory
// lists it, into `out` (`size` bytes, always terminated; empty when the type is not one of
// 5, 6, 16, 17, 20, 25 or anything fails):
// - 5 the option ROM's images in slot order, "legacy ZOT 1.2.3;EFI x64 8.0.0.37" (a UEFI
//   driver's version from the NVM_CFG1 cache, else from its PE header, decompressed when it is
//   compressed, and then cached), cut to the field;
// - 6, 16, 17, 20 sixteen characters of four byte-swapped words; 25 "%d.%d.%d.%d".
void GetImageVersionText(AdapterRecord* rec, std::uint32_t type, std::uint32_t offset, std::uint32_t length, char* out,
                         std::uint32_t size);

// Stores the UEFI driver's version in NVM_CFG1 and in the default NVM_CFG1 (image 26): 201
// (effective in the NVM at once), or the first failing step's status (98 when the chip cannot
// be read, 8 for an NVM_CFG1 layout newer than this library writes).
std::uint32_t UpdateEFIVersion(AdapterRecord* rec, std::uint32_t version);

// The port's external PHY firmware version "%d.%d.%d\n" into `text` (`size` bytes) when the
// port has an external PHY: 0 (nothing written without one), 1 without a public area, else the
// identification's or a read's status.
std::uint32_t jvd_get_ext_phy_fw_version(AdapterRecord* rec, char* text, std::uint32_t size);
