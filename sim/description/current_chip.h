#pragma once
// A current-family chip's memory as the driver's register reads see it: the "chip" object of
// the adapter's "current" object.
//
//   "chip": {"public": {"element_bytes": {"port": 600, "function": 64},
//                       "global": {"mfw_version": "0x08300000", "temperature": 41},
//                       "ports": [{"port": 1, "link_status": "0x11", "words": {"0x214": "0x0102"}}],
//                       "functions": [{"function": 2, "mac": "00:0e:1e:a0:00:06", "words": {"0x28": 1}}]},
//            "live_cfg1": {"mf_mode": 1, "port_mode": 2},
//            "phy_upgrade": {"in_progress_reads": 2, "result": 3},
//            "fec": [{"port": 1, "corrected": [1, 2, 3, 4], "uncorrected": [5, 0, 0, 1]}],
//            "lanes": [{"lane": 2, "autoneg": "0x3", "forced": "0x5"}]}
//
// The management firmware's public area: register 0x8C20 points at it (0 with "present": false),
// its descriptors at +12, +16, +20, +24 give the global, path, port and function sections, whose
// elements are `element_bytes` long (global 56, path 80, port 3208, function 120 by default;
// shorter elements are allowed). Without a word of its own, a port block's link status (word 1)
// comes from the port's link (up, speed code, auto-negotiation) and a function block's MAC
// (words 12 and 13) from the adapter's function of that number; the global block holds 1 path
// and the adapter's port count. "words" are keyed by byte offset in the block.
// The live NVM_CFG1 copy lies where register 0x8C80 points; it is `live_cfg1` when given, else
// the flash's NVM_CFG1 at the build, and changes only when the adapter is rebooted
// (`skelder-simhost reboot`). After an external-PHY upload the global word 10 reads 1 for
// `in_progress_reads` reads, then `result` (default 3, done).
// Named words: global "max_paths", "max_ports", "temperature" (word 5), "mfw_version",
// "running_bundle", "phy_upgrade_status" (word 10); port "link_status" (word 1),
// "ext_phy_version" (word 3), "link_flap" (0x214: byte 0 state, byte 1 count), "link_changes"
// (0x218), "transceiver" (0x598: byte 1 the module type); function "flags" (word 10).
// "fec": a port's FEC error counters. On the Lkp edition the four registers of each kind
// (0x900000 + 0x200 x port + 0x310BC on); on Lka element 0 is the FireCode counter and element 1
// the Reed-Solomon counter of the port. Absent elements read 0.
// "lanes": a lane's register at lane x 0x8000 + 0x1A20020 ("autoneg") and + 0x1A200C0 ("forced").


#include <cstdint>
#include <map>
#include <vector>

#include "sim/description/nvm_cfg1.h"

namespace skelder::sim {

struct PublicBlock {
  std::uint32_t index = 0;  // port or function number
  std::map<std::uint32_t, std::uint32_t> words;  // by byte offset
};

struct PublicAreaDescription {
  bool present = true;
  std::uint32_t first_word = 0;
  // Element sizes in bytes of the global, path, port and function sections.
  std::uint32_t global_bytes = 56;
  std::uint32_t path_bytes = 80;
  std::uint32_t port_bytes = 3208;
  std::uint32_t function_bytes = 120;
  std::map<std::uint32_t, std::uint32_t> global;  // by byte offset
  std::vector<PublicBlock> ports;
  std::vector<PublicBlock> functions;

  const PublicBlock* Port(std::uint32_t index) const;
  const PublicBlock* Function(std::uint32_t index) const;
};

struct PhyUpgradeDescription {
  std::uint32_t in_progress_reads = 0;
  std::uint32_t result = 3;
};

struct FecCounterDescription {
  std::uint32_t port = 0;
  std::uint32_t corrected[4] = {};
  std::uint32_t uncorrected[4] = {};
};

struct LaneDescription {
  std::uint32_t lane = 0;
  std::uint32_t autoneg = 0;
  std::uint32_t forced = 0;
};

struct ChipDescription {
  PublicAreaDescription public_area;
  NvmCfg1Content live_cfg1;  // absent: the flash's NVM_CFG1
  PhyUpgradeDescription phy_upgrade;
  std::vector<FecCounterDescription> fec;
  std::vector<LaneDescription> lanes;
};

void ParseChip(ObjectReader& parent, ChipDescription* chip);

}  // namespace skelder::sim
