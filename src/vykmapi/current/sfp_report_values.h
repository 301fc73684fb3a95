#pragma once
// A port's transceiver module as the OEM report shows it: identification texts, and for an SFP
// module with digital diagnostics its readings and thresholds; for a QSFP module the lane words
// of receive power and of transmit bias and power.

#include <cstddef>
#include <cstdint>

#include "vykmapi/current/sfp_data.h"

inline constexpr std::size_t kSfpReportTextSize = 256;

// Field 1 vendor, 2 part number, 3 serial number, 4 revision, 5 date code (0 unused).
struct SfpReportTexts {
  char field[6][kSfpReportTextSize];
};

// For quantity q (0 temperature, 1 supply voltage, 2 bias current, 3 transmit power, 4 receive
// power): field 6q the reading, 6q+2 the high alarm, 6q+3 the high warning, 6q+4 the low alarm,
// 6q+5 the low warning (6q+1 unused).
struct SfpReportDiagnostics {
  char field[30][kSfpReportTextSize];
};

// Lanes 0 to 3: receive power in the high 16 bits; lanes 4 to 7: transmit bias in the high and
// transmit power in the low 16 bits of lane i - 4.
inline constexpr std::size_t kSfpLaneWords = 8;

// True for the QSFP identifiers (0x0C, 0x0D, 0x11, 0x12).
bool IsQsfpIdentifier(std::uint8_t identifier);

// Fills the texts, the diagnostics (left empty unless the module is an SFP with digital
// diagnostics) and the lane words from the module's pages; answers 1.
int decode_sfp_report_values(SfpReportTexts* texts, SfpReportDiagnostics* diagnostics,
                             std::uint32_t lanes[kSfpLaneWords], DECODED_SFP_DATA module);
