#pragma once
// The change record of one adapter chip: what a device change (device_change.h) has stored on the
// chip so far, each store by its target with the content the target held before it and the
// content it was given, so that the next command can put the chip back as it was when the change
// began. It lies in the library folder, named by the chip's PCI location, and is read by the
// next process, so its text is outside input: bounded and checked whole (a check word over every
// byte before it) before any of it is used.
//
// The file: lines of words, each store followed by its two contents as raw bytes.
//   skelder device change 1
//   chip DDDD:BB:DD                    the PCI domain, bus and device, hexadecimal
//   ids VVVV DDDD SSSS SSSS            vendor, device, subsystem vendor and subsystem ids
//   mac XXXXXXXXXXXX                   the permanent MAC of the chip's first function
//   reboot 0|1                         1: a mark that a change on the chip waits for a reboot
//   store KIND FAMILY FUNCTION N...    the target: its kind, the family's name for its form,
//                                      the PCI function it went through, numbers (decimal)
//   before LENGTH|none                 then LENGTH bytes (none: the target held nothing)
//   after LENGTH                       then LENGTH bytes
//   ...
//   check XXXXXXXX                     the CRC-32 of every byte before this line
// Every line ends with "\n"; a content's bytes are followed by "\n".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The target of one store: `kind` says how it is read and stored again ("nvram", "image",
// "options"), `family` how the family keeps it (a name of letters and digits), `function` the PCI
// function the store went through, `numbers` where it lies (an offset, an image type, options).
struct ChangeTarget {
  std::string kind;
  std::string family;
  std::uint32_t function = 0;
  std::vector<std::uint64_t> numbers;
  bool operator==(const ChangeTarget&) const = default;
};

struct ChangeStore {
  ChangeTarget target;
  std::optional<std::vector<std::uint8_t>> before;  // none: the target held nothing
  std::vector<std::uint8_t> after;
  bool operator==(const ChangeStore&) const = default;
};

struct ChangeChip {
  std::uint32_t domain = 0;
  std::uint32_t bus = 0;
  std::uint32_t device = 0;
  bool operator==(const ChangeChip&) const = default;
  auto operator<=>(const ChangeChip&) const = default;
};

struct ChangeRecord {
  ChangeChip chip;
  std::uint32_t vendor_id = 0;
  std::uint32_t device_id = 0;
  std::uint32_t subsys_vendor_id = 0;
  std::uint32_t subsys_id = 0;
  std::string mac;  // twelve hexadecimal digits
  bool reboot = false;
  std::vector<ChangeStore> stores;
  bool operator==(const ChangeRecord&) const = default;
};

// Bounds of what a record may hold: its whole file (twice the largest flash with room to spare,
// as a firmware bundle's images are stored with the images they replace), the stores, the numbers
// of a target and the length of a kind's or family's name.
inline constexpr std::size_t kChangeRecordMaxBytes = std::size_t{80} << 20;
inline constexpr std::size_t kChangeRecordMaxStores = 4096;
inline constexpr std::size_t kChangeTargetMaxNumbers = 192;
inline constexpr std::size_t kChangeNameMaxLength = 16;

// The file's name for the chip: "change.DDDD-BB-DD" (hexadecimal), and the chip a name gives;
// none for a name of another form.
std::string ChangeRecordName(const ChangeChip& chip);
std::optional<ChangeChip> ChipOfChangeRecordName(std::string_view name);

// The text of a record. A target's names must be letters and digits of at most 16 characters
// and its numbers at most 192 (the writer's own; not checked here).
std::string EncodeChangeRecord(const ChangeRecord& record);
// The record a text holds, or none when it is not one whole record within the bounds above
// (*why, when given, says what is wrong).
std::optional<ChangeRecord> DecodeChangeRecord(std::string_view text, std::string* why = nullptr);
