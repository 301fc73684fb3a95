#pragma once
// PCI Vital Product Data in the two forms the NVRAM tool keeps it in:
// - the fixed VPD block: 128 bytes of VPD resource data, parsed into and built from vpd_info;
// - the VPD image: a 32-bit revision word, VPD resource data of a declared size S and (in NVRAM)
//   a trailing word, built from the keyword list vpd_image_info.
// Both follow the PCI VPD resource format: an ID string (tag 0x82, 16-bit little-endian length,
// text), a read-only area VPD-R (tag 0x90, 16-bit length) of keyword records (two characters, a
// length byte, the data), an "RV" record whose first data byte is a checksum, and the end tag
// 0x78.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/byte_reader.h"

namespace skelder::fwtool::nvm {

inline constexpr std::uint8_t kVpdIdTag = 0x82;
inline constexpr std::uint8_t kVpdReadOnlyTag = 0x90;
inline constexpr std::uint8_t kVpdEndTag = 0x78;
inline constexpr std::size_t kVpdBlockSize = 128;
inline constexpr std::size_t kVpdBuildBufferSize = 256;
inline constexpr std::size_t kVpdRecordHeaderSize = 3;

// One parsed fixed VPD block; text fields are NUL-terminated.
struct vpd_info {
  char product_name[49];  // the ID string, at most 48 bytes with the NUL vpd_build stores
  char pn[17];
  char ec[11];
  char sn[17];
  char mn[5];
  char ya[17];
  char v0[17];
  char v1[17];
  std::uint8_t yb[128];
  std::uint8_t yb_length;
};

// One keyword of a VPD image: data is text followed by a NUL for every keyword but YB.
struct vpd_tag_entry {
  char tag[3];
  std::uint8_t length;
  std::uint8_t data[251];
};

inline constexpr std::size_t kVpdImageMaxEntries = 20;
inline constexpr std::size_t kVpdImageMaxProductName = 81;
inline constexpr std::size_t kVpdEntryMaxData = 251;

// The keyword list of one VPD image (the VPD-R keywords other than "RV", in order).
struct vpd_image_info {
  char product_name[82];
  std::uint16_t product_name_length;
  std::uint32_t entry_count;
  vpd_tag_entry entries[kVpdImageMaxEntries];
};

// Default-field mask bits of vpd_set_default_fields.
inline constexpr std::uint32_t kVpdDefaultProductName = 0x01;
inline constexpr std::uint32_t kVpdDefaultPn = 0x02;
inline constexpr std::uint32_t kVpdDefaultEc = 0x04;
inline constexpr std::uint32_t kVpdDefaultSn = 0x08;
inline constexpr std::uint32_t kVpdDefaultMn = 0x10;
inline constexpr std::uint32_t kVpdDefaultYa = 0x20;
inline constexpr std::uint32_t kVpdClearV0 = 0x40;
inline constexpr std::uint32_t kVpdClearV1 = 0x80;
// Applied after a damaged block was parsed: PN, EC, SN, MN and an empty V0.
inline constexpr std::uint32_t kVpdParseErrorDefaults = 0x5E;
// The VPD reset: the same and the product name.
inline constexpr std::uint32_t kVpdResetDefaults = 0x5F;

// What a family changes in the fixed block's parser and builder: its defaults, a text for a
// damaged read-only area (null: none) and whether every non-zero YB length is written.
struct VpdBlockRules {
  void (*set_defaults)(vpd_info* info, std::uint32_t mask);
  const char* region_failed_text;
  bool yb_whenever_set;
};
void vpd_parse_with_rules(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report,
                          const VpdBlockRules& rules);
int vpd_build_with_rules(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer,
                         const VpdBlockRules& rules);

// Parses a fixed block; `block` is the buffer handed in (its first 128 bytes are the block; no
// byte past the buffer is read). out is always filled, possibly with empty fields or defaults.
// With report non-zero a missing ID tag is reported.
void vpd_parse(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report);

// Takes the keyword record at the cursor when it carries keyword c1 c2: copies at most `max`
// data bytes into dest (a longer record is reported and cut), moves the cursor past the whole
// record and answers 0. Otherwise, or when the record does not fit the cursor's bytes, -1 and
// the cursor stays.
int vpd_take_keyword(vpd_info* info, runtime::ByteReader& cursor, char c1, char c2, std::uint8_t max,
                     std::uint8_t* dest);

// Builds the fixed block into a 256-byte buffer (bytes 128 to 255 zero): 0. Non-zero, and the
// buffer untouched, when the ID string and the records do not fit before offset 127.
int vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer);

// Sets the fields of the mask's bits to their defaults.
void vpd_set_default_fields(vpd_info* info, std::uint32_t mask);

// Upper-cases the name in place; 0 when it is a VPD field name, non-zero otherwise.
int vpd_check_field_name(char* name);

// The smallest VPD size S the image builders accept for the record.
std::uint32_t vpd_calc_size(const vpd_image_info* info);

// A VPD image of S + 4 bytes for the record, declared size S and revision word; empty on
// failure. The two differ only in what they report.
std::vector<std::uint8_t> vpd_build_table(const vpd_image_info* info, std::uint32_t size, std::uint32_t revision);
std::vector<std::uint8_t> vpd_create_image(const vpd_image_info* info, std::uint32_t size, std::uint32_t revision);
// Tests: the image builders' allocation fails from now on (true) or works again (false).
void FailVpdImageAllocationForTesting(bool fail);

}  // namespace skelder::fwtool::nvm
