#pragma once
// The words of the management library's two adapter records that the objects read by meaning
// but that the library keeps in its chip-layer slots, named once here; and the bounded text
// copies between the records' fixed character fields.
//
// VYK_ADAPTER_INFO: the first two chip-layer words of the information block (after the driver
// version text) are the link state word (0 up, 1 down, 2 unknown, as a storage port reports
// it) and the speed in Mbit/s; the four chip-layer words after the driver name are the third
// and fourth resource words (the resource value and its kind, 2 for a memory resource), the
// memory base and the memory end. The location words are the PCI revision, bus, device,
// function number and the word that follows it.
//
// VYK_PLOR_ADAPTER_INFO_EX: the extended-information word and its detail byte are the
// interrupt kind (0 line, 1 message interrupts) and the interrupt value; a storage port's
// details mark themselves present there. The PCI Express width code is the link word at 48 and
// the first of the two link words, the speed the second; the current-family word before the
// port count is the speed in Mbit/s; the word after the port count is passed through. The
// chip-layer address bytes hold the iSCSI MAC address.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "objects/base/shared_record.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// ---- VYK_ADAPTER_INFO ----

inline std::uint32_t& LinkStateWord(VYK_ADAPTER_INFO& r) { return r.block.chip_words[0]; }
inline std::uint32_t& SpeedMbps(VYK_ADAPTER_INFO& r) { return r.block.chip_words[1]; }
inline std::uint32_t& PciRevision(VYK_ADAPTER_INFO& r) { return r.location[0]; }
inline std::uint32_t& PciBus(VYK_ADAPTER_INFO& r) { return r.location[1]; }
inline std::uint32_t& PciDevice(VYK_ADAPTER_INFO& r) { return r.location[2]; }
inline std::uint32_t& PciFunction(VYK_ADAPTER_INFO& r) { return r.location[3]; }
inline std::uint32_t& LocationWord(VYK_ADAPTER_INFO& r) { return r.location[4]; }
inline std::uint32_t& ResourceValue(VYK_ADAPTER_INFO& r) { return r.chip_words[0]; }  // third resource word
inline std::uint32_t& ResourceKind(VYK_ADAPTER_INFO& r) { return r.chip_words[1]; }   // fourth resource word
inline std::uint32_t& MemoryBase(VYK_ADAPTER_INFO& r) { return r.chip_words[2]; }
inline std::uint32_t& MemoryEnd(VYK_ADAPTER_INFO& r) { return r.chip_words[3]; }

inline std::uint32_t LinkStateWord(const VYK_ADAPTER_INFO& r) { return r.block.chip_words[0]; }
inline std::uint32_t SpeedMbps(const VYK_ADAPTER_INFO& r) { return r.block.chip_words[1]; }
inline std::uint32_t PciRevision(const VYK_ADAPTER_INFO& r) { return r.location[0]; }
inline std::uint32_t PciBus(const VYK_ADAPTER_INFO& r) { return r.location[1]; }
inline std::uint32_t PciDevice(const VYK_ADAPTER_INFO& r) { return r.location[2]; }
inline std::uint32_t PciFunction(const VYK_ADAPTER_INFO& r) { return r.location[3]; }
inline std::uint32_t LocationWord(const VYK_ADAPTER_INFO& r) { return r.location[4]; }
inline std::uint32_t ResourceValue(const VYK_ADAPTER_INFO& r) { return r.chip_words[0]; }
inline std::uint32_t ResourceKind(const VYK_ADAPTER_INFO& r) { return r.chip_words[1]; }
inline std::uint32_t MemoryBase(const VYK_ADAPTER_INFO& r) { return r.chip_words[2]; }
inline std::uint32_t MemoryEnd(const VYK_ADAPTER_INFO& r) { return r.chip_words[3]; }

// Words of a kept record read often, each read alone.
inline std::uint32_t NicTypeOf(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  return r.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, block) + offsetof(AdapterInfoBlock, nic_type));
}
inline std::uint32_t ChipRevOf(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  return r.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, chip_rev));
}

// Texts of a kept record that the function and NIC descriptions read, each read alone into
// `out` (which keeps its room).
inline constexpr std::size_t kBlockOffset = offsetof(VYK_ADAPTER_INFO, block);
inline void TitleOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof AdapterInfoBlock::title>(kBlockOffset + offsetof(AdapterInfoBlock, title), out);
}
inline void PciProductOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof AdapterInfoBlock::pci_product>(kBlockOffset + offsetof(AdapterInfoBlock, pci_product), out);
}
inline void DriverVersionOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof AdapterInfoBlock::driver_version>(kBlockOffset + offsetof(AdapterInfoBlock, driver_version), out);
}
inline void CurrentMacOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof AdapterInfoBlock::current_mac_addr>(kBlockOffset + offsetof(AdapterInfoBlock, current_mac_addr),
                                                        out);
}
inline void PermanentMacOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof AdapterInfoBlock::permanent_mac_addr>(
      kBlockOffset + offsetof(AdapterInfoBlock, permanent_mac_addr), out);
}
inline void DriverNameOf(const SharedRecord<VYK_ADAPTER_INFO>& r, std::string& out) {
  r.TextInto<sizeof VYK_ADAPTER_INFO::driver_name>(offsetof(VYK_ADAPTER_INFO, driver_name), out);
}
// The four chip-layer words after the driver name: the resource value and kind, the memory base
// and end (read alone, in that order).
using ResourceWords = std::array<std::uint32_t, 4>;
inline ResourceWords ResourceWordsOf(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  return r.Field<ResourceWords>(offsetof(VYK_ADAPTER_INFO, chip_words));
}

// A record's place in PCI location order (bus, then device, then function number): places
// compare as the records' locations do.
using PciPlace = std::array<std::uint32_t, 3>;
inline PciPlace PciPlaceOf(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  return r.Field<PciPlace>(offsetof(VYK_ADAPTER_INFO, location) + sizeof(std::uint32_t));  // bus, device, function
}

// The resource kind of a memory resource.
inline constexpr std::uint32_t kMemoryResource = 2;

// The adapter and port descriptions' words. The record's mode word follows the duplex word; the
// three driver-data words (version 7) follow the function id; the eight Vantix state words are
// the Vantix capability word and the seven after it; the extra capability byte is the low byte
// of the version-15 word and the extended capability the version-16 speed capabilities.
inline std::uint32_t ModeWord(const VYK_ADAPTER_INFO& r) { return r.chip_rev_id; }
inline std::uint32_t& ModeWord(VYK_ADAPTER_INFO& r) { return r.chip_rev_id; }
inline std::uint32_t DriverDataWord(const VYK_ADAPTER_INFO& r, int n) { return r.chip_words_after_function_id[n]; }
// Vantix word n (0 the capability word, 1 to 8 the state words).
inline std::uint32_t VantixStateWord(const VYK_ADAPTER_INFO& r, int n) {
  std::uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&r) + offsetof(VYK_ADAPTER_INFO, vantix_capability) + 4 * n,
              sizeof word);
  return word;
}
inline void SetVantixStateWord(VYK_ADAPTER_INFO& r, int n, std::uint32_t word) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + offsetof(VYK_ADAPTER_INFO, vantix_capability) + 4 * n, &word,
              sizeof word);
}
inline std::uint8_t ExtraCapability(const VYK_ADAPTER_INFO& r) { return static_cast<std::uint8_t>(r.port_shutdown); }
inline std::uint64_t ExtendedCapability(const VYK_ADAPTER_INFO& r) { return r.speed_caps; }
static_assert(offsetof(VYK_ADAPTER_INFO, reserved1464) - offsetof(VYK_ADAPTER_INFO, vantix_capability) == 8 * 4);

// ---- VYK_PLOR_ADAPTER_INFO_EX ----

inline constexpr std::uint32_t kIscsiBootDevice = 1u << 3;  // supported_flag
inline constexpr std::uint32_t kTenGigBootBit = 1u << 12;   // supported_flag
inline constexpr std::uint32_t kExtendedInfoPresent = 1u << 31;  // supported_flag

inline std::uint32_t& InterruptKind(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_info; }
inline std::uint32_t InterruptKind(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_info; }
inline std::uint8_t InterruptValue(const VYK_PLOR_ADAPTER_INFO_EX& d) { return static_cast<std::uint8_t>(d.ext_detail); }
inline std::uint32_t& DetailsPresent(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_info; }
inline std::uint32_t DetailsPresentWord(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_info; }
inline std::uint32_t& BusWidth(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.pcie_link; }
inline std::uint32_t& PcieWidth(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.pcie_words[0]; }
inline std::uint32_t& PcieSpeed(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.pcie_words[1]; }
inline std::uint32_t& DetailsSpeedMbps(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.current_word; }
inline std::uint8_t* IscsiMac(VYK_PLOR_ADAPTER_INFO_EX& d) { return d.chip_address_bytes; }  // six bytes
inline const std::uint8_t* IscsiMac(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.chip_address_bytes; }
inline std::uint32_t PortCountWord(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.chip_word; }  // after uMaxPhyPorts

// The details' words the adapter and port descriptions pass through: the two version-13 words,
// then the two version-9 words. The word after the bus type; the extended-information word
// (where a storage port's details mark themselves present), its two bytes (the count the
// present mark qualifies) and its two words.
inline std::uint32_t DetailsPassWord(const VYK_PLOR_ADAPTER_INFO_EX& d, int n) {
  return n < 2 ? d.current_words[n] : d.chip_words[n - 2];
}
inline std::uint32_t BusInfo(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.bus_speed; }
inline std::uint32_t ExtendedInfoWord(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_info; }
inline std::uint8_t ExtendedByte(const VYK_PLOR_ADAPTER_INFO_EX& d, int n) {
  return static_cast<std::uint8_t>(d.ext_detail >> (8 * n));
}
inline std::uint32_t ExtendedWord(const VYK_PLOR_ADAPTER_INFO_EX& d, int n) {
  return static_cast<std::uint32_t>(d.ext_value >> (32 * n));
}
inline std::uint32_t DetailsCount(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.ext_detail; }
inline std::uint32_t PcieSpeed(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.pcie_words[1]; }
inline std::uint32_t BusWidth(const VYK_PLOR_ADAPTER_INFO_EX& d) { return d.pcie_link; }

// ---- Texts of fixed fields ----

// The text of a character field: up to its first zero, never beyond the field.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}
template <std::size_t N>
std::string FieldText(const std::uint8_t (&field)[N]) {
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, N));
}

// Copies the text of a source field (bytes up to its first zero or its end) into a character
// field, cut to `limit` characters and to what the field holds with its terminator; the rest of
// the field is zeroed.
template <std::size_t N>
void CopyText(char (&dst)[N], const std::uint8_t* src, std::size_t srcSize, std::size_t limit = N - 1) {
  std::size_t n = 0;
  const std::size_t most = limit < N - 1 ? limit : N - 1;
  while (n < srcSize && n < most && src[n] != 0) {
    dst[n] = static_cast<char>(src[n]);
    ++n;
  }
  for (std::size_t i = n; i < N; ++i) dst[i] = '\0';
}
template <std::size_t N, std::size_t M>
void CopyField(char (&dst)[N], const std::uint8_t (&src)[M], std::size_t limit = N - 1) {
  CopyText(dst, src, M, limit);
}
template <std::size_t N>
void CopyField(char (&dst)[N], const char* text) {
  std::size_t n = 0;
  while (text != nullptr && text[n] != '\0') ++n;
  CopyText(dst, reinterpret_cast<const std::uint8_t*>(text != nullptr ? text : ""), n);
}

}  // namespace skelder::objects
