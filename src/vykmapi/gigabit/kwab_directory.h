#pragma once
// Writing images into the legacy gigabit NVRAM through its directory: finding or allocating the
// entry of an image type, finding free space (first fit, else moving the images together),
// creating the extended directory, erasing entries, and keeping the directory checksum, the
// block-0 CRC and the extended-directory CRC right after every change.
//
// The working copy of the directory (DirCopy) holds the 8 primary entries and then the 16
// extended ones; index 0 to 7 selects a primary entry, 0x80 + n extended entry n. The space
// routines number the images of the copy 0 to 23 (8 + n for extended entry n).

#include <cstdint>

#include "platform/kwab_nvram_layout.h"
#include "vykmapi/base/adapter_record.h"

struct DirCopy {
  std::uint8_t bytes[skelder::product::kwab::kDirectorySize + skelder::product::kwab::kExtendedSize];
};

// Writes `length` bytes (raised to a multiple of 4, the rest padded with 0xFF) as the image of
// `type`, reusing the type's entry; 0 or a status (239 no free entry, 240 NVRAM size 0, 241 no
// room, 247 no extended directory).
std::uint32_t DirWrite(AdapterRecord* rec, std::uint32_t type, const void* data, std::uint32_t length,
                       std::uint32_t sram, std::uint32_t mode, std::uint32_t flag);
// The entry for `type` in *index: 0 a free entry (or the type's own, erased, when `erase`), 238
// the type's entry exists and `erase` is 0, 239 no free entry.
std::uint32_t DirFindEntry(AdapterRecord* rec, DirCopy* dir, std::uint32_t type, std::uint32_t* index,
                           std::uint32_t erase);
std::uint32_t DirErase(AdapterRecord* rec, std::uint32_t type, DirCopy* dir);
// Free NVRAM for `length` bytes in *offset, the boot code counted as an image when `with_boot`.
std::uint32_t DirFindNvramSpace(AdapterRecord* rec, DirCopy* dir, std::uint32_t* offset, std::uint32_t length,
                                std::uint32_t with_boot);
// Moves the images down to close the gaps until `needed` bytes are free at *free_offset (or, with
// `compact_all`, for as many passes as images); every CRC is brought up to date once an image
// has moved, also when the routine fails afterwards.
std::uint32_t DirRemoveAllProgramGap(AdapterRecord* rec, DirCopy* dir, std::uint32_t* boot_start,
                                     std::uint32_t boot_len, std::uint32_t* free_offset, std::uint32_t needed,
                                     std::uint32_t compact_all, std::uint32_t has_ext);
std::uint32_t DirCreateExtdir(AdapterRecord* rec, DirCopy* dir, std::uint32_t* index);
std::uint32_t DirUpdateChecksum(AdapterRecord* rec);
std::uint32_t DirExtUpdateChecksum(AdapterRecord* rec);

// The extended VPD image, rewritten through DirWrite (the entry must exist).
std::uint32_t SetKwabExtVpd(AdapterRecord* rec, const void* buffer, std::uint32_t length);
