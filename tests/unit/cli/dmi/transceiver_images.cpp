#include "transceiver_images.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/product_data.h"
#include "sim/bytes.h"

namespace skelder::testing::transceivers {

ModuleBuilder& ModuleBuilder::Byte(std::size_t offset, std::uint8_t value) {
  mImage.memory.at(offset) = value;
  return *this;
}

ModuleBuilder& ModuleBuilder::Bytes(std::size_t offset, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) Byte(offset++, v);
  return *this;
}

ModuleBuilder& ModuleBuilder::Be16(std::size_t offset, std::uint16_t value) {
  return Bytes(offset, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

ModuleBuilder& ModuleBuilder::Be32(std::size_t offset, std::uint32_t value) {
  Be16(offset, static_cast<std::uint16_t>(value >> 16));
  return Be16(offset + 2, static_cast<std::uint16_t>(value));
}

ModuleBuilder& ModuleBuilder::Float(std::size_t offset, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return Be32(offset, bits);
}

ModuleBuilder& ModuleBuilder::Text(std::size_t offset, std::size_t size, std::string_view text) {
  for (std::size_t i = 0; i < size; ++i) Byte(offset + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
  return *this;
}

ModuleBuilder& ModuleBuilder::Status(std::uint32_t status) {
  mImage.status = status;
  return *this;
}

namespace {

std::uint8_t Sum(const ModuleImage& image, std::size_t first, std::size_t last) {
  unsigned sum = 0;
  for (std::size_t i = first; i <= last; ++i) sum += image.memory[i];
  return static_cast<std::uint8_t>(sum);
}

}  // namespace

ModuleBuilder& ModuleBuilder::SfpCheckCodes() {
  Byte(63, Sum(mImage, 0, 62));
  Byte(95, Sum(mImage, 64, 94));
  return Byte(256 + 95, Sum(mImage, 256, 256 + 94));
}

ModuleBuilder& ModuleBuilder::QsfpCheckCodes() {
  Byte(191, Sum(mImage, 128, 190));
  return Byte(223, Sum(mImage, 192, 222));
}

namespace {

constexpr std::size_t kA2 = 256;

// Identification of a 10GBASE-SR SFP (page A0h), diagnostics byte 92 as given.
ModuleBuilder ShortReachSfp(std::uint8_t diagnostics) {
  ModuleBuilder b;
  b.Byte(0, 0x03)            // SFP/SFP+/SFP28
      .Byte(1, 0x04)         // defined by serial ID only
      .Byte(2, 0x07)         // LC
      .Byte(3, 0x10)         // 10GBASE-SR
      .Byte(11, 0x06)        // 64B66B
      .Byte(12, 103)         // 10.3 Gbit/s
      .Byte(16, 8)           // 80 m of 50 um
      .Byte(17, 3)           // 30 m of 62.5 um
      .Byte(19, 30)          // 300 m of OM3
      .Text(20, 16, "TARNWELL OPTICS")
      .Bytes(37, {0x00, 0x0E, 0x1E})
      .Text(40, 16, "TW-SFP10G-SR")
      .Text(56, 4, "A1")
      .Be16(60, 850)         // nm
      .Byte(65, 0x1A)        // Signal Loss, TX_FAULT, TX_DISABLE
      .Text(68, 16, "TW10SR2304150001")
      .Text(84, 8, "230415")
      .Byte(92, diagnostics)
      .Byte(93, 0xF0)        // alarm/warning flags, soft TX_DISABLE, TX_FAULT, RX_LOS
      .Byte(94, 0x01);
  return b;
}

// Page A2h thresholds (high alarm, low alarm, high warning, low warning of each quantity) and
// readings.
void Diagnostics(ModuleBuilder& b, std::uint16_t temperature, std::uint16_t bias, std::uint16_t txPower,
                 std::uint16_t rxPower) {
  const std::uint16_t thresholds[] = {
      0x4B80, 0xFB00, 0x4600, 0x0000,  // 75.5, -5.0, 70.0, 0.0 C
      36000,  30000,  35000,  31000,   // 3.6, 3.0, 3.5, 3.1 V
      50000,  1000,   45000,  2000,    // 100, 2, 90, 4 mA
      10000,  1000,   8000,   1500,    // 1.0, 0.1, 0.8, 0.15 mW
      10000,  100,    8000,   200,     // 1.0, 0.01, 0.8, 0.02 mW
  };
  for (std::size_t i = 0; i < std::size(thresholds); ++i) b.Be16(kA2 + 2 * i, thresholds[i]);
  b.Be16(kA2 + 96, temperature).Be16(kA2 + 98, 33000).Be16(kA2 + 100, bias).Be16(kA2 + 102, txPower);
  b.Be16(kA2 + 104, rxPower);
}

}  // namespace

ModuleImage SfpInternallyCalibrated() {
  ModuleBuilder b = ShortReachSfp(0x68);
  Diagnostics(b, 0x1980, 8000, 5000, 150);
  return b.SfpCheckCodes().Build();
}

ModuleImage SfpExternallyCalibrated() {
  ModuleBuilder b = ShortReachSfp(0x58);
  Diagnostics(b, 0x1880, 8000, 5000, 4000);
  b.Be32(kA2 + 56, 0x7FC00000)  // Rx_PWR(4): a NaN
      .Float(kA2 + 68, 1.0f)    // Rx_PWR(1)
      .Be16(kA2 + 76, 0x0180)   // Tx_I slope 1.5
      .Be16(kA2 + 78, 0xFFFE)   // Tx_I offset -2
      .Be16(kA2 + 80, 0x0100)   // Tx_PWR slope 1.0
      .Be16(kA2 + 82, 100)      // Tx_PWR offset
      .Be16(kA2 + 84, 0x0100)   // T slope 1.0
      .Be16(kA2 + 86, 256)      // T offset: 1 C
      .Be16(kA2 + 88, 0x0100);  // V slope 1.0
  return b.SfpCheckCodes().Build();
}

ModuleImage SfpWithoutDiagnostics() {
  ModuleBuilder b = ShortReachSfp(0x00);
  b.Byte(3, 0x20)  // 10GBASE-LR
      .Bytes(14, {10, 100})
      .Bytes(16, {0, 0, 0, 0})
      .Text(40, 16, "TW-SFP10G-LR")
      .Be16(60, 1310)
      .Text(68, 16, "TW10LR2304150002")
      .Byte(93, 0x00)
      .Byte(94, 0x00);
  return b.SfpCheckCodes().Build();
}

ModuleImage Sfp25G() {
  ModuleBuilder b = ShortReachSfp(0x68);
  b.Byte(3, 0x00).Byte(12, 0xFF).Byte(36, 0x02).Byte(66, 103).Text(40, 16, "TW-SFP25G-SR");
  b.Text(68, 16, "TW25SR2304150003");
  Diagnostics(b, 0x1980, 8000, 5000, 150);
  return b.SfpCheckCodes().Build();
}

ModuleImage SfpInRange() {
  ModuleBuilder b = ShortReachSfp(0x68);
  b.Text(68, 16, "TW10SR2309220006").Text(84, 8, "230922");
  Diagnostics(b, 0x2380, 8000, 5000, 4000);
  return b.SfpCheckCodes().Build();
}

namespace {

// Lower page 00h and upper page 00h of a QSFP module with the identifier given.
ModuleBuilder QsfpModule(std::uint8_t identifier) {
  ModuleBuilder b;
  b.Byte(0, identifier)
      .Byte(1, 0x07)                 // revision compliance
      .Be16(22, 0x1A00)              // temperature 26 C
      .Be16(26, 33000)               // supply 3.3 V
      .Byte(128, identifier)
      .Byte(130, 0x0C)               // MPO 1x12
      .Byte(139, 0x05)               // 64B66B
      .Byte(143, 50)                 // 100 m of OM3
      .Byte(144, 15)                 // 15 m of OM2
      .Text(148, 16, "TARNWELL OPTICS")
      .Bytes(165, {0x00, 0x0E, 0x1E})
      .Text(184, 2, "A0")
      .Be16(186, 17000)              // 850 nm in 0.05 nm
      .Byte(194, 0x03)               // Tx squelch
      .Byte(195, 0x18)               // TX_FAULT, TX_DISABLE
      .Text(212, 8, "230415")
      .Byte(220, 0x0C)               // Tx and Rx power measurement
      .Byte(221, 0x10);              // initialization complete flag
  return b;
}

}  // namespace

ModuleImage QsfpPlus() {
  ModuleBuilder b = QsfpModule(0x0D);
  b.Byte(129, 0x10)  // CLEI code, power class 1
      .Byte(131, 0x04)  // 40GBASE-SR4
      .Byte(140, 103)
      .Text(168, 16, "TW-QSFP40G-SR4")
      .Text(196, 16, "TW40SR2304150004");
  return b.QsfpCheckCodes().Build();
}

ModuleImage Qsfp28() {
  ModuleBuilder b = QsfpModule(0x11);
  b.Byte(129, 0xCC)  // CDR in Rx and Tx, power class 4
      .Byte(131, 0x80)  // extended compliance
      .Byte(140, 0xFF)
      .Byte(192, 0x02)  // 100GBASE-SR4
      .Byte(222, 103)
      .Text(168, 16, "TW-QSFP100G-SR4")
      .Text(196, 16, "TW100SR230415005");
  return b.QsfpCheckCodes().Build();
}

ModuleImage MakerSignedSfp() {
  ModuleBuilder b(SfpInternallyCalibrated());
  b.Text(20, 16, "KOLVAN").Text(96, 6, product::kMakerModuleSignature);
  return b.SfpCheckCodes().Build();
}

ModuleImage EmptyCage() { return ModuleImage{}; }

ModuleImage OddVendorNameSfp() {
  ModuleBuilder b(SfpWithoutDiagnostics());
  b.Text(20, 16, "A%s<&\"\xFF 100% Opt");
  return b.SfpCheckCodes().Build();
}

ModuleImage MixedStatusSfp() { return ModuleBuilder(SfpInternallyCalibrated()).Status(kStatusMixed).Build(); }

std::span<const NamedImage> AllImages() {
  static constexpr NamedImage kImages[] = {
      {"sfp_internal", SfpInternallyCalibrated}, {"sfp_external", SfpExternallyCalibrated},
      {"sfp_no_ddm", SfpWithoutDiagnostics},     {"sfp_25g", Sfp25G},
      {"sfp_in_range", SfpInRange},              {"qsfp_plus", QsfpPlus},
      {"qsfp28", Qsfp28},
      {"sfp_maker", MakerSignedSfp},             {"empty", EmptyCage},
      {"sfp_odd_vendor", OddVendorNameSfp},      {"sfp_status_mixed", MixedStatusSfp},
  };
  return kImages;
}

ModuleImage ImageNamed(std::string_view name) {
  for (const NamedImage& image : AllImages()) {
    if (name == image.name) return image.make();
  }
  return EmptyCage();
}

ModuleImage WithSerial(const ModuleImage& image, std::string_view serial, std::string_view date) {
  ModuleBuilder b(image);
  if (image.memory[0] == 0x03) return b.Text(68, 16, serial).Text(84, 8, date).SfpCheckCodes().Build();
  return b.Text(196, 16, serial).Text(212, 8, date).QsfpCheckCodes().Build();
}

std::string TransceiverDescription(const ModuleImage& image, unsigned port) {
  const auto flag = [&](int byte) { return ((image.status >> (8 * byte)) & 0xFF) != 0; };
  nlohmann::ordered_json entry = {
      {"port", port},
      {"a0", sim::HexText(image.PageA0())},
      {"a2", sim::HexText(image.PageA2())},
      {"inserted", flag(0)},
      {"tx_disabled", flag(1)},
      {"tx_reset", flag(2)},
      {"rx_loss", flag(3)},
  };
  return entry.dump();
}

}  // namespace skelder::testing::transceivers
