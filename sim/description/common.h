#pragma once
// Records shared by the family and storage parts of the host description.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace skelder::sim {

class ObjectReader;

// The largest image or host file a description may ask for.
inline constexpr std::uint32_t kMaxImageSize = 64u << 20;

// Sparse 32-bit register words by address; an address not listed reads as `fallback`.
struct RegisterMap {
  std::unordered_map<std::uint32_t, std::uint32_t> words;
};

// A byte image the simulated host keeps in its state folder (NVRAM, flash, transceiver pages).
// `skelder-simhost build` writes it from `file` (a path inside the host folder, relative to it)
// or as `size` bytes of `fill`, then applies `patches`. Sizes and patch ends are at most
// kMaxImageSize.
struct ImageDescription {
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
void ParseImage(ObjectReader& parent, const char* key, ImageDescription* image);
// "patches": [{"offset": 16, "bytes": "00ff"}], appended to *patches.
void ParsePatches(ObjectReader& parent, std::vector<ImageDescription::Patch>* patches);
// The same keys of an object that holds them among others.
void ParseImageKeys(ObjectReader& r, ImageDescription* image);
// A path inside the host folder: relative, without "." or ".." or empty parts.
std::string ReadFolderPath(ObjectReader& r, const char* key);

// A file of the host folder that the description names (an image's "file"), with the path of its
// key for messages.
struct NamedFile {
  std::string key_path;
  std::string file;
};
// While one is alive on this thread, every image file the description names is listed in it.
class NamedFileList {
 public:
  explicit NamedFileList(std::vector<NamedFile>* into);
  ~NamedFileList();
  NamedFileList(const NamedFileList&) = delete;
  NamedFileList& operator=(const NamedFileList&) = delete;

 private:
  std::vector<NamedFile>* previous_;
};

}  // namespace skelder::sim
