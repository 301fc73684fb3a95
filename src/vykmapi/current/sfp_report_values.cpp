// Transceiver values after SFF-8472: temperatures are signed 16-bit words in 1/256 degree,
// supply voltage in 100 uV, bias in 2 uA, optical power in 0.1 uW. An externally calibrated
// module (A0h byte 92 bit 4) gives slopes (unsigned 8.8 fixed point) and signed offsets in raw
// units for temperature, voltage, bias and transmit power, and five single-precision
// coefficients of a polynomial in the raw reading for receive power; every reading and
// threshold is calibrated with them before it is scaled. Other modules report their readings
// as they are.

#include "vykmapi/current/sfp_report_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/transceiver_values.h"
#include "runtime/byte_order.h"
#include "vykmapi/current/sfp_field_tables.h"
#include "vykmapi/current/sfp_fixed_point.h"
#include "vykmapi/base/mapi_log.h"

namespace {

constexpr std::size_t kPage = 256;
constexpr std::uint8_t kDiagImplemented = 0x40;
constexpr std::uint8_t kExternallyCalibrated = 0x10;

// One quantity of the diagnostics page: where its reading, thresholds and calibration lie.
struct Quantity {
  std::uint16_t reading;
  std::uint16_t high_alarm, low_alarm, high_warning, low_warning;
  bool signed_words;
  double scale;  // raw units to the shown unit
  std::uint16_t slope, offset;  // calibration constants; slope 0: the receive-power polynomial
  const char* unit;
};

constexpr Quantity kQuantities[] = {
    {96, 0, 2, 4, 6, true, 1.0 / 256, 84, 86, "C"},
    {98, 8, 10, 12, 14, false, 0.0001, 88, 90, "V"},
    {100, 16, 18, 20, 22, false, 0.002, 76, 78, "mA"},
    {102, 24, 26, 28, 30, false, 0.0001, 80, 82, "mW"},
    {104, 32, 34, 36, 38, false, 0.0001, 0, 0, "mW"},
};

// Receive-power coefficients Rx_PWR(4) down to Rx_PWR(0).
constexpr std::uint16_t kRxPowerCoefficients[] = {56, 60, 64, 68, 72};

std::uint16_t Word(const std::uint8_t* page, std::size_t offset) { return skelder::runtime::Be16(page + offset); }

// An IEEE 754 single-precision number, most significant byte first; infinities and NaNs
// become the largest finite number of their sign.
double Coefficient(const std::uint8_t* page, std::size_t offset) {
  return skelder::product::TransceiverCoefficient(skelder::runtime::Be32(page + offset));
}

class Calibration {
 public:
  explicit Calibration(const std::uint8_t* a2, bool external) : a2_(a2), external_(external) {
    for (std::size_t i = 0; i < 5; ++i) rx_[4 - i] = Coefficient(a2, kRxPowerCoefficients[i]);
  }

  // The figure of a raw word of quantity `q`, in its unit.
  double Figure(const Quantity& q, std::uint16_t word) const {
    const double raw = q.signed_words ? static_cast<double>(static_cast<std::int16_t>(word)) : word;
    return Calibrated(q, raw) * q.scale;
  }

 private:
  double Calibrated(const Quantity& q, double raw) const {
    if (!external_) return raw;
    if (q.slope == 0) {
      // Rx_PWR(0) + Rx_PWR(1) x + ... + Rx_PWR(4) x^4; a module that gives no coefficients
      // reports its reading.
      bool any = false;
      for (double c : rx_) any = any || c != 0;
      if (!any) return raw;
      double sum = 0;
      for (std::size_t i = 5; i-- > 0;) sum = sum * raw + rx_[i];
      return sum;
    }
    const double slope = sfp_fixed_point_to_float(a2_[q.slope] | a2_[q.slope + 1] << 8);
    if (slope == 0) return raw;
    return slope * raw + static_cast<std::int16_t>(Word(a2_, q.offset));
  }

  const std::uint8_t* a2_;
  bool external_;
  double rx_[5];  // Rx_PWR(0) to Rx_PWR(4)
};

void FillDiagnostics(const std::uint8_t* a0, const std::uint8_t* a2, SfpReportDiagnostics* out) {
  const Calibration calibration(a2, (a0[92] & kExternallyCalibrated) != 0);
  for (std::size_t q = 0; q < 5; ++q) {
    const Quantity& quantity = kQuantities[q];
    const std::pair<std::size_t, std::uint16_t> figures[] = {{0, quantity.reading},
                                                             {2, quantity.high_alarm},
                                                             {3, quantity.high_warning},
                                                             {4, quantity.low_alarm},
                                                             {5, quantity.low_warning}};
    for (const auto& [slot, offset] : figures) {
      const double value = calibration.Figure(quantity, Word(a2, offset));
      std::snprintf(out->field[6 * q + slot], kSfpReportTextSize, "%f %s", value, quantity.unit);
    }
  }
}

void FillTexts(const std::uint8_t* buffer, bool qsfp, SfpReportTexts* out) {
  static constexpr std::uint16_t kSfpOffsets[] = {20, 40, 68, 56, 84};
  static constexpr std::uint16_t kQsfpOffsets[] = {148, 168, 196, 184, 212};
  const std::span<const SfpFieldRow> table = qsfp ? QsfpFieldTable() : SfpFieldTable();
  for (std::size_t i = 0; i < 5; ++i) {
    SfpAsciiField(table, buffer, 2 * kPage, qsfp ? kQsfpOffsets[i] : kSfpOffsets[i], out->field[i + 1],
                  kSfpReportTextSize);
  }
}

void FillLanes(const std::uint8_t* a0, std::uint32_t lanes[kSfpLaneWords]) {
  std::uint32_t rx[4] = {}, bias[4] = {}, power[4] = {};
  for (std::size_t i = 0; i < kSfpLaneWords; ++i) lanes[i] = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    rx[i] = Word(a0, 34 + 2 * i);
    bias[i] = Word(a0, 42 + 2 * i);
    power[i] = Word(a0, 50 + 2 * i);
    if ((a0[220] & 0x08) != 0) lanes[i] = rx[i] << 16;
    if ((a0[220] & 0x04) != 0) lanes[4 + i] = bias[i] << 16 | power[i];
  }
  MapiDebugPrint(kLogInfo, "Rx Power(2Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", rx[0], rx[1], rx[2], rx[3]);
  MapiDebugPrint(kLogInfo, "RxPowerRsvd (4Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", lanes[0], lanes[1], lanes[2], lanes[3]);
  MapiDebugPrint(kLogInfo, "Tx Bias  (2Bytes)\t:-> 0x%X 0x%X 0x%X 0x%X\n", bias[0], bias[1], bias[2], bias[3]);
  MapiDebugPrint(kLogInfo, "Tx Power (2Bytes) \t:-> 0x%X 0x%X 0x%X 0x%X\n", power[0], power[1], power[2], power[3]);
  MapiDebugPrint(kLogInfo, "TxBiasTxPower Final \t:-> 0x%X 0x%X 0x%X 0x%X\n", lanes[4], lanes[5], lanes[6], lanes[7]);
}

}  // namespace

bool IsQsfpIdentifier(std::uint8_t identifier) { return skelder::product::IsQsfpFamilyIdentifier(identifier); }

int decode_sfp_report_values(SfpReportTexts* texts, SfpReportDiagnostics* diagnostics,
                             std::uint32_t lanes[kSfpLaneWords], DECODED_SFP_DATA module) {
  std::uint8_t buffer[2 * kPage];
  std::memcpy(buffer, module.a0, kPage);
  std::memcpy(buffer + kPage, module.a2, kPage);
  const std::uint8_t* a0 = buffer;
  const std::uint8_t* a2 = buffer + kPage;
  const bool qsfp = IsQsfpIdentifier(a0[0]);
  std::memset(diagnostics, 0, sizeof *diagnostics);
  FillTexts(buffer, qsfp, texts);
  const SfpFieldRow* monitoring = FindSfpFieldByLabel(SfpFieldTable(), kPage, "Diag Monitoring Type:");
  if (!qsfp && monitoring != nullptr && !monitoring->values.empty() && (a0[92] & kDiagImplemented) != 0) {
    FillDiagnostics(a0, a2, diagnostics);
  }
  FillLanes(a0, lanes);
  return 1;
}
