#pragma once
// A current-family adapter's flash (the NVM the driver reads and the secure upgrade writes),
// laid out from a list of images: the "flash" object of the adapter's "current" object.
//
//   "flash": {"size": 1048576, "fill": 255,
//             "images": [{"type": 10, "cfg": {"mf_mode": 3, "port_mode": 4}},
//                        {"type": 5, "size": 8192, "fill": 0, "patches": [...]},
//                        {"type": 7, "file": "images/vpd.bin", "offset": "0x40000"}],
//             "directories": [{"sequence": 5}, {"sequence": 6, "crc": "0x12345678"}],
//             "patches": [{"offset": 0, "bytes": "00"}]}
//
// The flash starts with the magic word 0x669955AA ("magic" replaces it); the directory copies lie
// at 0x2000 and 0x3000, each {sequence, count, reserved, count entries of {type, offset,
// length, 0, 0}, CRC}; the images follow from 0x4000, each at the next 4 KiB boundary unless it
// names its "offset". An image is an NVM_CFG1 built from fields ("cfg", nvm_cfg1.h, 4,240
// bytes), an image built from its content (sim/images/current_images.h), or bytes of an image
// ("size", "fill", "file", "patches"):
//   "option_rom": [{"code_type": 0, "revision": 3, "clp": true, "code_revision": "0x1203",
//                   "blocks": 2}, {"code_type": 3, "machine": "0x8664", "pe_version": "0x50003",
//                   "compressed": true}]   boot agents, FCode, UEFI drivers; the last one is last
//   "vpd": {"name": "...", "keywords": [["PN", "..."], ["EC", "A0"]], "rv": true}
//   "version_text": "WYC 8.10.3"   sixteen characters in byte-swapped words (at 16 for images 17
//                                  and 20, else at 0)
//   "init_hw": "1.2.3.4", "pldm": "1.2.3.4"   the init-hw and PLDM images' versions
// Both copies list every image unless they say otherwise:
//   "sequence" (copy 0: 1, copy 1: 0), "count" (the count word; entries beyond the images are
//   zero and the CRC covers them), "crc" (the CRC word as given), "erased" (4 KiB of 0xFF),
//   "entries" ([{"type", "offset", "length"}] instead of the images).
// "patches" (flash offsets) apply last, so damaged forms are described as patches.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/description/common.h"
#include "sim/description/nvm_cfg1.h"

namespace skelder::sim {

struct FlashImage {
  std::uint32_t type = 0;
  std::optional<std::uint32_t> offset;
  NvmCfg1Content cfg;  // present: built from fields
  std::optional<std::vector<std::uint8_t>> built;  // built from a description of its content
  ImageDescription bytes;  // otherwise
};

struct FlashDirectoryEntry {
  std::uint32_t type = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct FlashDirectoryDescription {
  std::uint32_t sequence = 0;
  std::optional<std::uint32_t> count;
  std::optional<std::uint32_t> crc;
  bool erased = false;
  std::optional<std::vector<FlashDirectoryEntry>> entries;
};

struct FlashDescription {
  bool present = false;
  std::uint32_t size = 1u << 20;
  std::uint8_t fill = 0xFF;
  std::uint32_t magic = 0x669955AA;
  std::vector<FlashImage> images;
  FlashDirectoryDescription directories[2];
  std::vector<ImageDescription::Patch> patches;
};

// Reads "flash" of the family object when it is there.
void ParseFlash(ObjectReader& parent, FlashDescription* flash);

}  // namespace skelder::sim
