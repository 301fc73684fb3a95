#pragma once
// The firmware bundle (YZB package, layout in yzb_format.h) read whole into memory: its header,
// its component entries, the tag table that names each component kind and the tool command
// that programs it, and the device list that says which components an adapter takes.
//
// Everything read from the file is checked against the file's size before it is used: an entry,
// the device list or component data that lies (partly) outside the file never leads to a read
// past the bytes; it makes the component invalid or the package's lengths not add up.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fwtool/nvm/yzb_format.h"

namespace skelder::fwtool::nvm {

// The loaded file.
struct YzbPackageFile {
  bool loaded = false;  // the file could be read
  std::uint32_t size = 0;
  std::vector<std::uint8_t> bytes;

  std::span<const std::uint8_t> span() const { return {bytes.data(), size}; }
};

// Reads the whole file (the path as typed, never a directory or device) into the record; a file
// that cannot be opened or read, or is larger than kYzbMaxFileSize, leaves it not loaded.
YzbPackageFile ReadYzbPackageFile(const std::string& path);

class YzbPackageHeader {
 public:
  // Loads and validates the header when the file is loaded and holds more than 32 bytes; the
  // file must outlive the header.
  explicit YzbPackageHeader(const YzbPackageFile* file);
  ~YzbPackageHeader() = default;

  bool Load();
  bool Validate();
  bool CheckMagic();
  bool CheckFormatVersion();
  bool CheckChecksum();

  bool IsValid() const { return valid_; }
  // 0 valid; 126 not loaded, wrong magic or format version; 164 a word sum that is not 0.
  std::uint32_t GetStatus() const { return status_; }

  static std::uint32_t GetHeaderSize() { return kYzbHeaderSize; }
  std::uint32_t GetFormatVersion() const;
  std::uint32_t GetTableLength() const;
  std::uint32_t GetComponentCount() const;
  std::uint32_t GetContentFlag() const;
  std::uint32_t GetMajorVersion() const;
  std::uint32_t GetMinorVersion() const;
  std::uint32_t GetBuildVersion() const;
  // major << 16 | minor << 8 | build.
  std::uint32_t GetVersion() const;
  // "%d.%d.%d" of the version, cut to len bytes with the terminator; buf unchanged when it is
  // null or len is 5 or less. Answers buf.
  char* GetVersionString(char* buf, int len) const;
  // "%02d/%02d/%04d" of the two date bytes and the year, under the same rule.
  char* GetDateString(char* buf, int len) const;
  // Formats the date text into a scratch area of its own; 0.
  int FormatDateLocal() const;
  // byte 18 << 24 | byte 19 << 16 | the year with its two bytes exchanged.
  std::uint32_t GetDate() const;

 private:
  std::uint16_t U16(std::size_t offset) const;

  std::array<std::uint8_t, kYzbHeaderSize> header_{};
  const YzbPackageFile* file_;
  bool valid_ = false;
  std::array<char, 4> expected_magic_;
  std::uint16_t minimum_format_version_ = kYzbMinimumFormatVersion;
  std::uint32_t status_ = kYzbInvalid;
};

// One row of the component tag table: the image name and the tool command line that programs an
// image of this kind (the package's file name is appended to it; empty: none).
struct YzbComponentTagInfo {
  std::uint32_t tag;
  const char* image_name;
  const char* command;
};

// The 13 tags and the final empty row.
extern const std::array<YzbComponentTagInfo, 14> YzbComponentTagTable;

// The first row carrying the tag; the empty last row when none does (tag 0 included).
YzbComponentTagInfo FindComponentTagInfo(std::uint32_t tag);

class YzbComponent {
 public:
  YzbComponent() = default;
  // The entry at `entry_offset` of the package bytes.
  YzbComponent(std::span<const std::uint8_t> package, std::size_t entry_offset);
  ~YzbComponent() = default;

  // Copies the entry when it lies inside the package bytes (which must hold more than 32) and
  // validates it; otherwise the component stays invalid.
  void Load(std::span<const std::uint8_t> package, std::size_t entry_offset);
  bool Validate(std::span<const std::uint8_t> package);
  // The tag table names the tag.
  bool HasKnownTag() const;
  // The component's data lies inside the package bytes.
  bool CheckEntry(std::span<const std::uint8_t> package) const;
  void Reset() { valid_ = false; }
  bool IsValid() const { return valid_; }
  void CopyFrom(const YzbComponent& other) { entry_ = other.entry_; }

  std::uint32_t GetTag() const;
  std::uint32_t GetOffset() const;
  std::uint32_t GetLength() const;
  // The component's bytes; empty for an invalid component.
  std::span<const std::uint8_t> Data(std::span<const std::uint8_t> package) const;

 private:
  std::array<std::uint8_t, kYzbEntrySize> entry_{};
  bool valid_ = false;
};

struct YzbDeviceRecord {
  std::array<std::uint8_t, kYzbDeviceRecordSize> bytes{};

  std::uint16_t vendor() const;
  std::uint16_t device() const;
  std::uint16_t subsystem_vendor() const;
  std::uint16_t subsystem() const;
  std::uint32_t mask_low() const;
  std::uint16_t mask_high() const;
};

class YzbDeviceList {
 public:
  YzbDeviceList() = default;
  ~YzbDeviceList();

  // Reads the head and its records from the bytes (the rest of the package from the list on);
  // the record whose four ids equal the arguments is the match (the last of several). False,
  // and the list unchanged, when the head or its records do not lie inside the bytes.
  bool Parse(std::span<const std::uint8_t> list, std::uint16_t vid, std::uint16_t did, std::uint16_t svid,
             std::uint16_t ssid);

  bool HasMatch() const { return matched_ != kNoMatch; }
  // 8 + 16 x c after a parse, 0 before.
  std::uint32_t GetSize() const { return size_; }
  std::uint32_t GetCount() const;
  // 0 when nothing matched; the matched record's mask, bits 32-47 only for format 3.
  std::uint64_t GetMatchedMask(std::uint16_t format_version) const;
  // The matched record's low mask; 0xFFFFFFFF when nothing matched.
  std::uint32_t GetMatchedMask32() const;
  bool Contains(std::uint16_t vid, std::uint16_t did, std::uint16_t svid, std::uint16_t ssid) const;

 private:
  static constexpr std::uint32_t kNoMatch = 0xFFFFFFFF;

  std::array<std::uint8_t, kYzbDeviceListHeadSize> head_{};
  std::vector<YzbDeviceRecord> records_;
  std::uint32_t size_ = 0;
  std::uint32_t matched_ = kNoMatch;
};

// The adapter a package is read for.
struct YzbAdapterIds {
  std::uint16_t vendor = 0;
  std::uint16_t device = 0;
  std::uint16_t subsystem_vendor = 0;
  std::uint16_t subsystem = 0;
};

// One component's version, as the version readers give it.
struct YzbComponentVersion {
  std::uint32_t tag;
  std::string image_name;
  std::string version;
};

// A package read whole into memory. It stays where it was made (the header refers to the file).
class YzbPackage {
 public:
  // Reads the file at `path` for the adapter (all ids 0: no adapter).
  explicit YzbPackage(const std::string& path, const YzbAdapterIds& ids = {});
  // The bytes as given (tests and fuzzing).
  explicit YzbPackage(std::vector<std::uint8_t> bytes, const YzbAdapterIds& ids = {});
  YzbPackage(const YzbPackage&) = delete;
  YzbPackage& operator=(const YzbPackage&) = delete;

  const YzbPackageFile& File() const { return file_; }
  const YzbPackageHeader& Header() const { return header_; }
  const YzbDeviceList& DeviceList() const { return device_list_; }
  // The valid components, keyed 1 << i by their entry index i.
  const std::map<std::uint64_t, YzbComponent>& Components() const { return components_; }
  std::span<const std::uint8_t> ComponentData(const YzbComponent& component) const {
    return component.Data(file_.span());
  }

  // Header 32, the entries 32 x n and the device list make up the header's table length, and
  // the device list lies inside the file.
  bool LengthsAddUp() const;
  // 0 when the package can be programmed into the adapter; 159 the file could not be read; the
  // header's 126 or 164; 127 lengths that do not add up; 3 no device-list record for the adapter.
  std::uint32_t Status() const;
  // The valid components of the adapter's record, in entry order (empty unless Status() is 0).
  std::vector<std::pair<std::uint64_t, const YzbComponent*>> MatchedComponents() const;
  // The version text of every valid component (family 6 the current chips, 5 the 10G chips).
  std::vector<YzbComponentVersion> ComponentVersions(std::uint32_t family) const;

 private:
  void Build(const YzbAdapterIds& ids);

  YzbPackageFile file_;
  YzbPackageHeader header_;
  std::map<std::uint64_t, YzbComponent> components_;
  YzbDeviceList device_list_;
  bool device_list_parsed_ = false;
  std::uint32_t header_length_ = kYzbHeaderSize;
  std::uint32_t entries_length_ = 0;
};

}  // namespace skelder::fwtool::nvm
