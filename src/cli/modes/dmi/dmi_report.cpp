// The diagnostics report: after the media information block, for an SFP module with digital
// diagnostics, a table of the calibrated readings and thresholds with each column's state.
#include <cmath>

#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_display_text.h"
#include "runtime/trace.h"

namespace skelder::cli::sfp {

namespace {

// Bit 6, the "Digital diag monitoring" row of SfpDiagMonitoringTable.
constexpr std::uint32_t kDiagnosticsImplemented = 0x40;  // A0h byte 92

// A count of the measurand's raw unit (1 to 4) in its display unit.
float OffsetInDisplayUnit(std::uint32_t measurand, float count) {
  // The factors must match the conversions used for the readings: 1/256 degree, 100 microvolts, 2
  // microamperes and 0.1 microwatt per count.
  switch (measurand) {
    case 1:
      return count * 0.00390625f;
    case 2:
      return count * 100.0f * 0.000001f;
    case 3:
      return (count + count) * 0.001f;
    default:
      return count * 0.1f * 0.001f;
  }
}

// The SFF-8472 received-power polynomial over the cell's count of 0.1 microwatt, in milliwatt;
// the stored value when every coefficient is 0.
float CalibratedRxPower(float stored) {
  const float* r = rxPowerArray;
  // Without this return, a module with no coefficients would show 0 mW for every reading and
  // threshold.
  if (r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f && r[3] == 0.0f && r[4] == 0.0f) return stored;
  // The stored value is the count times 0.0001; the count is a 16-bit field value.
  const auto p = static_cast<float>(std::lround(static_cast<double>(stored) * 10000.0));
  // The coefficients apply to counts, not milliwatts. With r[1] = 1 and the others 0, a stored 0.5
  // mW becomes p = 5000, the power stays 5000 counts, and the next line turns it back into 0.5.
  const float power = r[4] * p * p * p * p + r[3] * p * p * p + r[2] * p * p + r[1] * p + r[0];
  return power * 0.1f * 0.001f;
}

// Measurand 1 to 5, a stored cell.
float Calibrated(std::uint32_t measurand, float stored) {
  if (measurand == 5) return CalibratedRxPower(stored);
  const float slope = slopeArray[measurand - 1];
  if (slope == 0.0f) return stored;
  // The stored cell is already in display units. Scaling is linear, so multiplying it by the slope
  // and adding the scaled offset equals calibrating the raw count first: 3.3 V with slope 1 and
  // offset -100 gives 3.3 - 0.01 = 3.29 V.
  return stored * slope + OffsetInDisplayUnit(measurand, offsetArray[measurand - 1]);
}

}  // namespace

int GetSFPTableBitValue(const std::uint8_t* buffer, std::uint16_t length, const char* label, std::uint32_t mask) {
  if (buffer == nullptr) return 0;
  const SFP_INDEX_FIELD* row = FindSFPIndexField(buffer, static_cast<std::int16_t>(length), label);
  // The end row marks a failed lookup, and its offset must not be used to index the buffer.
  if (row->Offset == kSfpEndOffset || row->DataTable == nullptr) return 0;
  TraceLevel(kTraceDetail, "GetSFPTableBitValue: Table Field Offset=0x%x", row->Offset);
  TraceLevel(kTraceDetail, "GetSFPTableBitValue: Table Field Name=%s", row->Name);
  const std::uint32_t bits = buffer[row->Offset] & mask;
  TraceLevel(kTraceDetail, "GetSFPTableBitValue: bit value=0x%x", bits);
  return bits != 0 ? 1 : 0;
}

float GetDMIDisplayValue(std::uint32_t row, std::uint32_t measurand) {
  if (measurand < 1 || measurand > 5 || row == 1 || row > 5) return 0.0f;
  // Rows follow the printed table, where row 1 is the status line and has no number. Row 0 reads
  // column 0, and rows 2 to 5 read columns 1 to 4.
  return Calibrated(measurand, valueArray[measurand - 1][row == 0 ? 0 : row - 1]);
}

const char* GetDMIStatus(std::uint32_t row, std::uint32_t measurand, const char* text) {
  if (measurand > 5) return "Fault";
  if (measurand == 0) return text;
  if (row != 1) return "Normal";
  // Reading and limits go through the same calibration, so they are compared on one scale.
  const float* cells = valueArray[measurand - 1];
  const float value = Calibrated(measurand, cells[0]);
  const float highAlarm = Calibrated(measurand, cells[1]);
  const float highWarning = Calibrated(measurand, cells[2]);
  const float lowWarning = Calibrated(measurand, cells[3]);
  const float lowAlarm = Calibrated(measurand, cells[4]);
  // Limits are inclusive, and alarms are tested first because a value beyond an alarm is normally
  // beyond the warning too. With a high warning of 70 and a high alarm of 75, a reading of 70 is
  // "Warning" and 75 is "Fault".
  if (value >= highAlarm || value <= lowAlarm) return "Fault";
  if (value >= highWarning || value <= lowWarning) return "Warning";
  return "Normal";
}

// Prints from the arrays as they stand, so CalculateDMIData must have run for this same buffer.
void DisplayDetailsDMIData(const std::uint8_t* buffer, std::uint16_t length, std::uint8_t flag) {
  if (buffer == nullptr) return;
  DisplayMediaInfo(buffer, length, flag);
  // The media block above is shown for both families; the values table needs an SFP module with
  // the diagnostics bit set.
  if (IsQsfpFamily(buffer) || GetSFPTableBitValue(buffer, length, "Diag Monitoring Type:", kDiagnosticsImplemented) == 0) {
    return;
  }
  AppendDisplayTextF("\n%28s%10s%12s%12s%12s\n", "Temperature", "Voltage", "Tx Bias", "Tx Power", "Rx Power");
  AppendDisplayTextF("\n%24s%12s%12s%12s%12s\n", "(C)", "(V)", "(mA)", "(mW)", "(mW)");
  AppendDisplayTextF("\n%28s%10s%12s%12s%12s\n", "--------------", "-------", "-------", "--------", "--------");
  // One line for one row of GetDMIDisplayValue. The power columns have four decimals because one
  // count is 0.0001 mW.
  const auto values = [](const char* label, std::uint32_t row) {
    AppendDisplayTextF("\n%14s%10.2f%13.2f%12.2f%12.4f%12.4f\n", label, static_cast<double>(GetDMIDisplayValue(row, 1)),
                       static_cast<double>(GetDMIDisplayValue(row, 2)), static_cast<double>(GetDMIDisplayValue(row, 3)),
                       static_cast<double>(GetDMIDisplayValue(row, 4)), static_cast<double>(GetDMIDisplayValue(row, 5)));
  };
  values("Value ", 0);
  // The status is row 1, which the number lines skip, so it is printed apart between the readings
  // and the limits.
  AppendDisplayTextF("\n%14s%10s%13s%12s%12s%12s\n", "Status ", GetDMIStatus(1, 1, ""), GetDMIStatus(1, 2, ""),
                     GetDMIStatus(1, 3, ""), GetDMIStatus(1, 4, ""), GetDMIStatus(1, 5, ""));
  values("High Alarm ", 2);
  values("High Warning ", 3);
  values("Low Warning ", 4);
  values("Low Alarm ", 5);
}

}  // namespace skelder::cli::sfp
