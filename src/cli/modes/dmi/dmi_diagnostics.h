#pragma once
// Digital diagnostics of an SFP module: the five quantities of page A2h (temperature, supply
// voltage, Tx bias current, Tx power, Rx power), each with its four thresholds, and the module's
// external calibration constants; then the report table of calibrated values with their Normal,
// Warning or Fault state. Modules of the QSFP family are not calculated and get no table.
// All arithmetic is single precision.

#include <cstdint>

namespace skelder::cli::sfp {

// [m][j]: measurand m (0 temperature C, 1 voltage V, 2 bias mA, 3 Tx power mW, 4 Rx power mW);
// j 0 the reading, 1 high alarm, 2 high warning, 3 low warning, 4 low alarm; before calibration.
extern float valueArray[5][5];
extern float slopeArray[4];   // 0: not externally calibrated
extern float offsetArray[4];  // signed counts in the measurand's raw unit
extern float rxPowerArray[5]; // Rx_PWR(0) to Rx_PWR(4)

// --- Calculation ---

// Fills the arrays from the buffer, unless the module is of the QSFP family (then they keep what
// they held).
void CalculateDMIData(const std::uint8_t* buffer, std::uint16_t length);
void CalculateDetailsDMIData(const std::uint8_t* buffer, std::uint16_t length);
// The last byte of the field named `label` (0-255); 0 when there is no such field.
int GetSFPFieldValue(const std::uint8_t* buffer, std::uint16_t length, const char* label);
// A text of hexadecimal digits, cut to 16 bits, as volts, milliamperes or milliwatts.
float TextToVolts(const char* text);
float TextToMilliamps(const char* text);
float TextToMilliwatts(const char* text);
// The single-precision number of the bit pattern; an infinity or NaN pattern gives the largest
// finite number with the pattern's sign.
float FloatFromBits(std::uint32_t bits);
// An unsigned fixed-point slope with eight fraction bits.
float buildSlope(std::uint16_t raw);

// --- Report ---

// Appends the media information block and, for an SFP module with digital diagnostics (A0h byte
// 92 bit 6), the table of calibrated values.
void DisplayDetailsDMIData(const std::uint8_t* buffer, std::uint16_t length, std::uint8_t flag);
// 1 when the byte of the field named `label` shares a bit with mask; 0 without buffer, without
// such a field, or for a field without code table.
int GetSFPTableBitValue(const std::uint8_t* buffer, std::uint16_t length, const char* label, std::uint32_t mask);
// The calibrated value of one cell: row 0 Value, 2 High Alarm, 3 High Warning, 4 Low Warning,
// 5 Low Alarm; measurand 1 to 5. 0 for other rows and measurands.
float GetDMIDisplayValue(std::uint32_t row, std::uint32_t measurand);
// The state of one column (row 1): "Fault", "Warning" or "Normal". "Fault" for a measurand above
// 5, `text` for measurand 0, "Normal" for another row.
const char* GetDMIStatus(std::uint32_t row, std::uint32_t measurand, const char* text);

}  // namespace skelder::cli::sfp
