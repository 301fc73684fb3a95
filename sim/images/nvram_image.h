#pragma once
// NVRAM images of the earlier adapter families for tests and host descriptions: the byte-level
// helpers every layout shares (big-endian words, the region CRC) and the image of the second
// gigabit family (driver "pwf2"). An image goes into a host description as the image object
// ImageJson gives, e.g. "gigabit": {"nvram": <ImageJson(image)>}.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace skelder::sim::images {

using Bytes = std::vector<std::uint8_t>;

// Big-endian 32-bit words, as the earlier families' NVRAM holds them.
void PutBe32(Bytes& image, std::size_t offset, std::uint32_t value);
std::uint32_t GetBe32(std::span<const std::uint8_t> image, std::size_t offset);
// The standard CRC-32 of `bytes` (reflected, 0xEDB88320, from all ones, inverted).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
// The CRC of bytes [first, end) stored little-endian at `end`.
void SealRegion(Bytes& image, std::size_t first, std::size_t end);
// The description's image object for these bytes: {"size": N, "fill": 0, "patches": [...]}.
std::string ImageJson(std::span<const std::uint8_t> bytes);

// The second gigabit family's NVRAM layout.
namespace kwad {

inline constexpr std::uint8_t kMagic[4] = {0x66, 0x99, 0x55, 0xAA};
inline constexpr std::size_t kBootCodeWord = 0x008;  // non-zero: boot code present
inline constexpr std::size_t kBootstrapEnd = 0x010;  // CRC of 0x000-0x00F at 0x010
inline constexpr std::size_t kDirectory = 0x014;     // 16 entries of 12 bytes
inline constexpr std::size_t kDirectoryEntries = 16;
inline constexpr std::size_t kDirectoryEnd = 0x0FC;  // CRC of 0x014-0x0FB at 0x0FC
inline constexpr std::size_t kManufacturing = 0x100;
inline constexpr std::size_t kManufacturingEnd = 0x1FC;
inline constexpr std::size_t kFeature = 0x200;
inline constexpr std::size_t kFeatureEnd = 0x2FC;
inline constexpr std::size_t kVpd = 0x300;
inline constexpr std::size_t kVpdSize = 0x100;
inline constexpr std::size_t kMinimumSize = 0x400;

// Manufacturing-block fields (8 bytes each, a MAC address in bytes 2 to 7).
inline constexpr std::size_t kMac[2] = {0x134, 0x188};
inline constexpr std::size_t kIscsiMac[2] = {0x15C, 0x1B0};
inline constexpr std::size_t kBackupMac = 0x164;
// Boot-agent block of each port (116 bytes) in the feature block.
inline constexpr std::size_t kPortBlock[2] = {0x214, 0x288};
inline constexpr std::size_t kPortBlockSize = 116;

// Image types (the directory attribute AND 0xF0000001).
enum ImageType : std::uint32_t {
  kBc2 = 0x00000000,
  kZot = 0x10000000,
  kL2Rxp = 0x20000000,
  kTvw = 0x30000000,
  kNcsiCmn = 0x40000000,
  kNcsiXlib = 0x50000000,
  kIpmiCfg = 0x70000000,
  kIpmiInit = 0x80000000,
  kIpmiServ = 0x90000000,
  kIsbCprg = 0xB0000000,
  kIsbCfg = 0xC0000000,  // iSCSI configuration, port 0
  kIscsiB = 0xD0000000,
  kIsbCfg2 = 0xE0000000,  // iSCSI configuration, port 1
  kWyc = 0x40000001,
};

using Mac = std::array<std::uint8_t, 6>;

// Builds an image: magic, boot code word, directory, blocks and VPD, every CRC computed by
// Build(). Unset bytes are 0.
class Builder {
 public:
  explicit Builder(std::size_t size = 0x2000);

  Builder& BootCode(std::uint32_t word);
  // An image of `type` at `nvram_offset` with its directory entry in `slot` (the next free one
  // when negative); `sram` is the entry's SRAM start.
  Builder& Image(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data, int slot = -1,
                 std::uint32_t sram = 0);
  // A directory entry as given (attribute whole): empty or odd entries.
  Builder& Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset);
  Builder& PortMac(int port, const Mac& mac);
  Builder& IscsiMac(int port, const Mac& mac);
  Builder& BackupMac(const std::array<std::uint8_t, 8>& bytes);
  // Word `index` (0, 1, 2, ...: byte offset 4 x index) of a port's boot-agent block.
  Builder& PortWord(int port, std::size_t index, std::uint32_t value);
  Builder& Vpd(std::span<const std::uint8_t> bytes);
  Builder& Put(std::size_t offset, std::span<const std::uint8_t> bytes);

  // The image with its four region CRCs.
  images::Bytes Build() const;

 private:
  images::Bytes image_;
  std::size_t next_slot_ = 0;
};

// Recomputes the bootstrap, directory, manufacturing and feature CRCs in place.
void Seal(images::Bytes& image);
// The directory attribute of an image of `type` and `length` bytes.
constexpr std::uint32_t Attribute(std::uint32_t type, std::uint32_t length) { return type | (length & 0x00FFFFFC); }

}  // namespace kwad
}  // namespace skelder::sim::images
