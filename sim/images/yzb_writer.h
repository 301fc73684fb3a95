#pragma once
// Firmware bundles (YZB packages) for tests (their option-ROM components: option_rom.h): the package
// format written from its layout (header "ZUNT", 32-byte entries, the device list, the component
// data, the word sum balanced to 0), independently of the tool's reader.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/images/nvram_image.h"

namespace skelder::sim::images::yzb {

using Bytes = std::vector<std::uint8_t>;

// Component tags, little-endian in the entry.
inline constexpr std::uint32_t kZot = 0x746F7A00;
inline constexpr std::uint32_t kMfw = 0x3177666D;
inline constexpr std::uint32_t kL2t = 0x74326C00;
inline constexpr std::uint32_t kWyc = 0x63797700;
inline constexpr std::uint32_t kIboot = 0x62690000;
inline constexpr std::uint32_t kFboot = 0x62656600;
inline constexpr std::uint32_t kPhy = 0x79687000;
inline constexpr std::uint32_t kInitHw = 0x74697768;
inline constexpr std::uint32_t kMeta = 0x6174656D;
inline constexpr std::uint32_t kNvmCfg = 0x6766636E;
inline constexpr std::uint32_t kPldm = 0x4D444C5D;

struct DeviceIds {
  std::uint16_t vendor = 0;
  std::uint16_t device = 0;
  std::uint16_t subsystem_vendor = 0;
  std::uint16_t subsystem = 0;
};

class Writer {
 public:
  Writer& FormatVersion(std::uint16_t version);
  Writer& Version(std::uint8_t major, std::uint8_t minor, std::uint8_t build);
  Writer& Date(std::uint8_t first, std::uint8_t second, std::uint16_t year);
  Writer& ContentFlag(std::uint8_t flag);
  // The next entry (index = the number of entries before it).
  Writer& Component(std::uint32_t tag, Bytes data);
  // A device-list record; mask bit i selects entry i (bits 32-47 go to the record's high word).
  Writer& Device(const DeviceIds& ids, std::uint64_t mask);

  // Header, entries, device list, then each component's data on a 4-byte boundary; the table
  // length is the sum of the first three and the word at offset 8 balances the word sum.
  Bytes Build() const;

 private:
  struct Entry {
    std::uint32_t tag;
    Bytes data;
  };
  struct Record {
    DeviceIds ids;
    std::uint64_t mask;
  };
  std::uint16_t format_ = 1;
  std::uint8_t version_[3] = {1, 0, 0};
  std::uint8_t date_[2] = {1, 1};
  std::uint16_t year_ = 2024;
  std::uint8_t content_ = 1;
  std::vector<Entry> entries_;
  std::vector<Record> records_;
};

// Sets the u16 at `offset` so that the file's 16-bit words sum to 0.
void Balance(Bytes& bytes, std::size_t offset);

}  // namespace skelder::sim::images::yzb
