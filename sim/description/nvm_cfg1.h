#pragma once
// The current family's configuration image NVM_CFG1 (4,240 bytes, little-endian words) as the
// host description gives it: named fields of the whole image, of the four port areas (600 bytes
// apart from 568) and of the sixteen function areas (80 bytes apart from 2960), then raw words.
//
//   {"mf_mode": 3, "port_mode": 4, "capabilities": "0x1f", "sriov": true,
//    "ports": [{"port": 1, "speed_cap": "0x4c", "mfw_speed": 0, "fec_autoneg": 3}],
//    "functions": [{"function": 2, "personality": 2, "min_bw": 50, "mac": "00:0e:1e:a0:00:06"}],
//    "words": {"0x30": "0x3210"}}
//
// The names and their places are the rows of kNvmCfg1Fields in nvm_cfg1.cpp; add a row for a
// new field. A value wider than its field is refused.

#include <cstdint>
#include <vector>

namespace skelder::sim {

class ObjectReader;

inline constexpr std::uint32_t kNvmCfg1Size = 4240;
inline constexpr std::uint32_t kNvmCfg1PortBase = 568;
inline constexpr std::uint32_t kNvmCfg1PortStride = 600;
inline constexpr std::uint32_t kNvmCfg1FunctionBase = 2960;
inline constexpr std::uint32_t kNvmCfg1FunctionStride = 80;

struct NvmCfg1Content {
  bool present = false;
  // Bits to set, in description order: `width` bits from `shift` of the word at `offset`.
  struct Write {
    std::uint32_t offset = 0;
    std::uint8_t shift = 0;
    std::uint8_t width = 32;
    std::uint32_t value = 0;
  };
  std::vector<Write> writes;
};

// Reads an NVM_CFG1 object (the reader of the object itself; Finish is called).
void ParseNvmCfg1(ObjectReader& r, NvmCfg1Content* cfg);
// The image: zero bytes with the writes applied.
std::vector<std::uint8_t> NvmCfg1Bytes(const NvmCfg1Content& cfg);

// The NVM's form of a MAC address: the first two bytes in the upper word (the first in bits 8 to
// 15), the last four in the lower word (the third in bits 24 to 31).
std::uint32_t NvmMacUpper(const std::uint8_t mac[6]);
std::uint32_t NvmMacLower(const std::uint8_t mac[6]);

}  // namespace skelder::sim
