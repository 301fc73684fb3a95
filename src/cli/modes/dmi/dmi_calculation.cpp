// The diagnostics calculation: page A2h's readings and thresholds in display units, and the
// external calibration constants as the module holds them (the report applies them).
#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "platform/transceiver_values.h"
#include "runtime/trace.h"

namespace skelder::cli::sfp {

// These four arrays are shared state: each calculation overwrites them and the report reads them
// later, so a module's report must be made before another module is calculated.
float valueArray[5][5] = {};
float slopeArray[4] = {};
float offsetArray[4] = {};
float rxPowerArray[5] = {};

namespace {

// Signed high byte plus unsigned 1/256 steps: 0x1980 is 25 + 128/256 = 25.5, and 0xFF80 is -1 +
// 0.5 = -0.5.
float Celsius(std::uint16_t word) {
  return static_cast<float>(static_cast<std::int8_t>(word >> 8)) + static_cast<float>(word & 0xFF) * 0.00390625f;
}
// One count is 100 microvolts: 33000 gives 3.3 V.
float Volts(std::uint16_t word) { return static_cast<float>(word) * 100.0f * 0.000001f; }
// One count is 2 microamperes, hence the doubling: 3000 gives 6 mA.
float Milliamps(std::uint16_t word) {
  const float count = static_cast<float>(word);
  return (count + count) * 0.001f;
}
// One count is 0.1 microwatt: 5000 gives 0.5 mW.
float Milliwatts(std::uint16_t word) { return static_cast<float>(word) * 0.1f * 0.001f; }

// A field of two (kind 98) or four (kind 97) bytes at `offset`, most significant byte first.
std::uint32_t FieldWord(const std::uint8_t* buffer, std::uint16_t length, std::uint16_t kind, std::int16_t offset) {
  char text[kSfpTextSize] = {};
  GetSFPFieldText(buffer, length, nullptr, kind, offset, text);
  return HexTextToValue(text);
}

// One quantity's labels, raw-to-display conversion and buffer offsets. The offsets count from the
// start of page A0h, so page A2h begins at 256.
struct Measurand {
  const char* name;
  const char* msbLabel;
  const char* lsbLabel;
  float (*convert)(std::uint16_t);
  std::int16_t highAlarm;  // then low alarm, high warning, low warning, two bytes each
  std::int16_t slope;      // then the offset; -1: not calibrated this way
  int calibration;         // index in slopeArray and offsetArray
};

// Row m fills valueArray[m]. The calibration index must equal the row number, because the report
// finds slope and offset by measurand - 1.
constexpr Measurand kMeasurands[5] = {
    {"Temp", "Temperature MSB", "Temperature LSB", Celsius, 256, 340, 0},
    {"Voltage (V)", "Vcc MSB", "Vcc LSB", Volts, 264, 344, 1},
    {"Bias (mA)", "TX Bias MSB", "TX Bias LSB", Milliamps, 272, 332, 2},
    {"Tx Power (mW)", "TX Power MSB", "TX Power LSB", Milliwatts, 280, 336, 3},
    {"Rx Power (mW)", "RX Power MSB", "RX Power LSB", Milliwatts, 288, -1, -1},
};

// Threshold cells in the order the module keeps them, and their places in valueArray.
constexpr struct {
  const char* name;
  // Column in valueArray. For temperature the low alarm is second in the module (offset 258) but
  // goes to column 4, after both warnings.
  int column;
} kThresholds[4] = {{"High Alarm", 1}, {"Low Alarm", 4}, {"High Warning", 2}, {"Low Warning", 3}};

}  // namespace

// The length is narrowed to a signed 16-bit number for the lookup, so it must not exceed 32767.
int GetSFPFieldValue(const std::uint8_t* buffer, std::uint16_t length, const char* label) {
  return GetSFPFieldHexValue(FindSFPIndexField(buffer, static_cast<std::int16_t>(length), label), buffer, 0);
}

float TextToVolts(const char* text) { return Volts(static_cast<std::uint16_t>(HexTextToValue(text))); }
float TextToMilliamps(const char* text) { return Milliamps(static_cast<std::uint16_t>(HexTextToValue(text))); }
float TextToMilliwatts(const char* text) { return Milliwatts(static_cast<std::uint16_t>(HexTextToValue(text))); }

float FloatFromBits(std::uint32_t bits) { return product::TransceiverCoefficient(bits); }

// The high byte is the whole part and the low byte counts 1/256: 0x0180 is 1.5.
float buildSlope(std::uint16_t raw) {
  return product::TransceiverSlope(static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw));
}

void CalculateDMIData(const std::uint8_t* buffer, std::uint16_t length) {
  // On this return the arrays still hold the previous module's numbers; the report skips QSFP
  // modules too and so does not show them.
  if (buffer == nullptr || IsQsfpFamily(buffer)) return;
  CalculateDetailsDMIData(buffer, length);
}

// Does not test the family itself. The fixed offsets are those of an SFP module's page A2h, so the
// buffer must hold both pages joined.
void CalculateDetailsDMIData(const std::uint8_t* buffer, std::uint16_t length) {
  if (buffer == nullptr) return;
  for (int m = 0; m < 5; ++m) {
    const Measurand& q = kMeasurands[m];
    // The reading is stored as two one-byte fields: 0x19 and 0x80 join to 0x1980.
    const auto reading = static_cast<std::uint16_t>((GetSFPFieldValue(buffer, length, q.msbLabel) << 8) |
                                                    GetSFPFieldValue(buffer, length, q.lsbLabel));
    valueArray[m][0] = q.convert(reading);
    TraceLevel(kTraceDetail, "%s Value: %.03f", q.name, static_cast<double>(valueArray[m][0]));
    for (int t = 0; t < 4; ++t) {
      const auto word = static_cast<std::uint16_t>(
          FieldWord(buffer, length, SFP_FIELD_U16, static_cast<std::int16_t>(q.highAlarm + 2 * t)));
      valueArray[m][kThresholds[t].column] = q.convert(word);
      TraceLevel(kTraceDetail, "%s %s: %.03f", q.name, kThresholds[t].name,
                 static_cast<double>(valueArray[m][kThresholds[t].column]));
    }
    // Rx power has no slope and offset pair; its index of -1 would fall outside the arrays. The
    // polynomial coefficients below serve it instead.
    if (q.calibration < 0) continue;
    slopeArray[q.calibration] = buildSlope(static_cast<std::uint16_t>(FieldWord(buffer, length, SFP_FIELD_U16, q.slope)));
    // The offset is signed, so 0xFFFE is -2. It stays a raw count here, and the report scales it
    // to the display unit.
    offsetArray[q.calibration] = static_cast<float>(static_cast<std::int16_t>(
        FieldWord(buffer, length, SFP_FIELD_U16, static_cast<std::int16_t>(q.slope + 2))));
    TraceLevel(kTraceDetail, "slopeArray[%d]=%f", q.calibration, static_cast<double>(slopeArray[q.calibration]));
    TraceLevel(kTraceDetail, "offsetArray[%d]=%f", q.calibration, static_cast<double>(offsetArray[q.calibration]));
  }
  for (int k = 0; k < 5; ++k) {  // Rx_PWR(4) lies first, at 312
    rxPowerArray[k] = FloatFromBits(FieldWord(buffer, length, SFP_FIELD_U32, static_cast<std::int16_t>(328 - 4 * k)));
    TraceLevel(kTraceDetail, "Rx_PWR(%d)=%f", k, static_cast<double>(rxPowerArray[k]));
  }
  TraceLevel(kTraceDetail, "CalculateDetailsDMIData done.");
}

}  // namespace skelder::cli::sfp
