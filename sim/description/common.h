#pragma once
// Records shared by the family and storage parts of the host description.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace skelder::sim {

class ObjectReader;

// Sparse 32-bit register words by address; an address not listed reads as `fallback`.
struct RegisterMap {
  std::unordered_map<std::uint32_t, std::uint32_t> words;
};

// A byte image the simulated host keeps in its state folder (NVRAM, flash, transceiver pages).
// `skelder-simhost build` writes it from `file` (relative to the host folder) or as `size` bytes
// of `fill`, then applies `patches` and, when a fault asks for it, the damage.
struct ImageSpec {
  bool present = false;
  std::uint32_t size = 0;
  std::uint8_t fill = 0xFF;
  std::string file;
  struct Patch {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Patch> patches;
};

// "registers": {"0x808": "0x16390000", ...}
void ParseRegisters(ObjectReader& parent, const char* key, RegisterMap* map);
// "<key>": {"size": 4096, "fill": 255, "file": "images/a.bin", "patches": [{"offset": 16, "bytes": "00ff"}]}
void ParseImage(ObjectReader& parent, const char* key, ImageSpec* image);
// "patches": [{"offset": 16, "bytes": "00ff"}], appended to *patches.
void ParsePatches(ObjectReader& parent, std::vector<ImageSpec::Patch>* patches);

}  // namespace skelder::sim
