#pragma once
// Transceiver memory images for tests: a few field setters and the modules the transceiver data
// mode is tried with. An image is the 512-byte decode buffer (page A0h at 0, page A2h at 256)
// and the module status word. `TransceiverDescription` writes an image as an entry of a
// current-family adapter's "transceivers" list, for host descriptions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace skelder::testing::transceivers {

// Status words: one byte each from bit 0 on (inserted, transmitter disabled, transmitter reset,
// receiver loss of signal), 255 for a failed query.
inline constexpr std::uint32_t kStatusInserted = 0x00000001;
inline constexpr std::uint32_t kStatusMixed = 0x07FF0001;  // bytes 1, 0, 255 and 7

struct ModuleImage {
  std::array<std::uint8_t, 512> memory{};
  std::uint32_t status = kStatusInserted;

  std::span<const std::uint8_t, 256> PageA0() const { return std::span<const std::uint8_t, 256>(memory.data(), 256); }
  std::span<const std::uint8_t, 256> PageA2() const {
    return std::span<const std::uint8_t, 256>(memory.data() + 256, 256);
  }
};

// Field setters over buffer offsets (page A2h from 256 on); multi-byte values big-endian as the
// module keeps them.
class ModuleBuilder {
 public:
  ModuleBuilder() = default;
  explicit ModuleBuilder(const ModuleImage& from) : mImage(from) {}

  ModuleBuilder& Byte(std::size_t offset, std::uint8_t value);
  ModuleBuilder& Bytes(std::size_t offset, std::initializer_list<std::uint8_t> values);
  ModuleBuilder& Be16(std::size_t offset, std::uint16_t value);
  ModuleBuilder& Be32(std::size_t offset, std::uint32_t value);
  ModuleBuilder& Float(std::size_t offset, float value);  // IEEE single precision
  // `size` bytes: the text, then blanks (bytes beyond the text's end of a shorter field).
  ModuleBuilder& Text(std::size_t offset, std::size_t size, std::string_view text);
  ModuleBuilder& Status(std::uint32_t status);
  // The SFP check codes: CC_BASE (byte 63), CC_EXT (byte 95) and page A2h's (A2h byte 95).
  ModuleBuilder& SfpCheckCodes();
  // The QSFP upper page's check codes (bytes 191 and 223).
  ModuleBuilder& QsfpCheckCodes();

  ModuleImage Build() const { return mImage; }

 private:
  ModuleImage mImage;
};

// 10GBASE-SR SFP, digital diagnostics internally calibrated (A0h byte 92 0x68), calibration
// constants zero; readings 25.5 C, 3.3 V, 16 mA, 0.5 mW, Rx 0.015 mW (between its low alarm and
// low warning).
ModuleImage SfpInternallyCalibrated();
// 10GBASE-SR SFP externally calibrated (byte 92 0x58): slopes 1.0, 1.0, 1.5, 1.0 with offsets
// +1 C, 0, -2 counts, +100 counts; Rx_PWR(4) a NaN pattern, Rx_PWR(1) 1.0, the others 0.
ModuleImage SfpExternallyCalibrated();
// 10GBASE-LR SFP without digital diagnostics (byte 92 0); page A2h all zero.
ModuleImage SfpWithoutDiagnostics();
// 25G SFP: byte 3 0, byte 12 0xFF with byte 66 103, extended code 0x02 (25GBASE-SR); diagnostics
// as SfpInternallyCalibrated.
ModuleImage Sfp25G();
// 10GBASE-SR SFP internally calibrated whose readings lie inside every threshold: 35.5 C, 3.3 V,
// 16 mA, 0.5 mW, Rx 0.4 mW.
ModuleImage SfpInRange();
// QSFP+ (0x0D, 40GBASE-SR4, 103 in byte 140) and QSFP28 (0x11, byte 131 "Extended" with the
// extended code 0x02 in byte 192, 103 in byte 222), upper page 00h filled.
ModuleImage QsfpPlus();
ModuleImage Qsfp28();
// SfpInternallyCalibrated of the maker: its vendor-specific area begins with the signature.
ModuleImage MakerSignedSfp();
// An empty cage: all zero (status still "inserted").
ModuleImage EmptyCage();
// SfpWithoutDiagnostics whose vendor name holds '%' (also "%s"), '<', '&', '"' and a 0xFF byte.
ModuleImage OddVendorNameSfp();
// SfpInternallyCalibrated with the status bytes 1, 0, 255 and 7.
ModuleImage MixedStatusSfp();

struct NamedImage {
  const char* name;
  ModuleImage (*make)();
};
// Every image above by a short name ("sfp_internal", "sfp_external", "sfp_no_ddm", "sfp_25g",
// "sfp_in_range", "qsfp_plus", "qsfp28", "sfp_maker", "empty", "sfp_odd_vendor", "sfp_status_mixed").
std::span<const NamedImage> AllImages();
// The image of that name; EmptyCage when there is none.
ModuleImage ImageNamed(std::string_view name);

// The image with another vendor serial number and date code (SFP bytes 68 and 84, QSFP upper
// page bytes 196 and 212, by the identifier in byte 0), its check codes made again: a second
// module of the same model.
ModuleImage WithSerial(const ModuleImage& image, std::string_view serial, std::string_view date);

// {"port": port, "a0": hex, "a2": hex, "inserted": ..., "tx_disabled": ..., "tx_reset": ...,
// "rx_loss": ...}; a status byte reads true when it is not 0 (the simulated driver answers 0 or 1
// per query).
std::string TransceiverDescription(const ModuleImage& image, unsigned port);

}  // namespace skelder::testing::transceivers
