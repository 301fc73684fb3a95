// The diagnostics calculation (readings, thresholds and calibration constants of page A2h) and
// the report table with its calibration and Normal/Warning/Fault states.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "report_capture.h"

namespace skelder::cli::sfp {
namespace {

using skelder::testing::transceivers::ModuleBuilder;
using skelder::testing::transceivers::ModuleImage;
using testing::Buffer;
using testing::ReportOf;

// The decode buffer holds page A0h in its first 256 bytes and page A2h after it, so A2h byte 96 is
// at buffer offset 352.
constexpr std::size_t kA2 = 256;

// The results land in shared arrays and stay there until something overwrites them, so one case
// can see what an earlier one left.
void Calculate(const ModuleImage& image) { CalculateDMIData(Buffer(image), kSfpDecodeBufferSize); }

// Resets the arrays to a marker so a skipped calculation shows.
void FillArrays(float marker) {
  for (auto& row : valueArray)
    for (float& cell : row) cell = marker;
  for (float& v : slopeArray) v = marker;
  for (float& v : offsetArray) v = marker;
  for (float& v : rxPowerArray) v = marker;
}

// valueArray is indexed by quantity (temperature, voltage, bias, Tx power, Rx power) and then by
// cell: 0 the reading, 1 high alarm, 2 high warning, 3 low warning, 4 low alarm. The page stores
// the low alarm before the high warning, so A2h byte 2 goes to cell 4 and byte 4 to cell 2.
TEST(DmiCalculation, ConversionsOfEachQuantity) {
  struct Case {
    const char* what;
    std::size_t offset;  // two bytes at this buffer offset
    std::uint8_t msb, lsb;
    const float* cell;
    float expected;
  };
  // Words are big-endian counts. Temperature is signed, 1/256 C each: 0x1980 is 6528, so 25.5.
  // Voltage counts 0.0001 V: 0x80E8 is 33000, so 3.3. Bias counts 0.002 mA: 0x1F40 is 8000, so 16.
  // Power counts 0.0001 mW: 0x2710 is 10000, so 1. Slopes are divided by 256, while offsets stay
  // as signed counts.
  const Case cases[] = {
      {"temperature 25.5", kA2 + 96, 0x19, 0x80, &valueArray[0][0], 25.5f},
      {"temperature -0.5", kA2 + 96, 0xFF, 0x80, &valueArray[0][0], -0.5f},
      {"temperature -40", kA2 + 96, 0xD8, 0x00, &valueArray[0][0], -40.0f},
      {"temperature high alarm", kA2 + 0, 0x4B, 0x80, &valueArray[0][1], 75.5f},
      {"temperature low alarm", kA2 + 2, 0xFB, 0x00, &valueArray[0][4], -5.0f},
      {"temperature high warning", kA2 + 4, 0x46, 0x00, &valueArray[0][2], 70.0f},
      {"temperature low warning", kA2 + 6, 0xFF, 0x00, &valueArray[0][3], -1.0f},
      {"voltage 3.3", kA2 + 98, 0x80, 0xE8, &valueArray[1][0], 3.3f},
      {"voltage low warning", kA2 + 14, 0x80, 0xE8, &valueArray[1][3], 3.3f},
      {"bias 16 mA", kA2 + 100, 0x1F, 0x40, &valueArray[2][0], 16.0f},
      {"bias high alarm", kA2 + 16, 0x1F, 0x40, &valueArray[2][1], 16.0f},
      {"Tx power 1 mW", kA2 + 102, 0x27, 0x10, &valueArray[3][0], 1.0f},
      {"Tx power low alarm", kA2 + 26, 0x27, 0x10, &valueArray[3][4], 1.0f},
      {"Rx power 1 mW", kA2 + 104, 0x27, 0x10, &valueArray[4][0], 1.0f},
      {"Rx power high warning", kA2 + 36, 0x27, 0x10, &valueArray[4][2], 1.0f},
      {"temperature slope 1.0", kA2 + 84, 0x01, 0x00, &slopeArray[0], 1.0f},
      {"bias slope 1.5", kA2 + 76, 0x01, 0x80, &slopeArray[2], 1.5f},
      {"Tx power slope 0", kA2 + 80, 0x00, 0x00, &slopeArray[3], 0.0f},
      {"voltage offset -2", kA2 + 90, 0xFF, 0xFE, &offsetArray[1], -2.0f},
      {"temperature offset 256", kA2 + 86, 0x01, 0x00, &offsetArray[0], 256.0f},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a cell that is not written fails, even where the expected value is 0.
    FillArrays(99.0f);
    Calculate(ModuleBuilder().Byte(0, 0x03).Bytes(c.offset, {c.msb, c.lsb}).Build());
    EXPECT_FLOAT_EQ(*c.cell, c.expected) << c.what;
  }
}

// Coefficients are stored as IEEE floats. The infinity and NaN patterns here become the largest
// finite float with the sign of the pattern, so 0xFFC00000, a NaN with its sign bit set, gives
// -FLT_MAX.
TEST(DmiCalculation, ReceivePowerCoefficients) {
  const struct {
    std::uint32_t bits;
    float expected;
  } cases[] = {{0x3F800000, 1.0f}, {0x7F800000, FLT_MAX}, {0xFFC00000, -FLT_MAX}, {0x7FC00000, FLT_MAX},
               {0x00000000, 0.0f}, {0xC1200000, -10.0f}};
  for (const auto& c : cases) {
    // Rx_PWR(4) lies first (A2h 56), Rx_PWR(0) last (A2h 72).
    Calculate(ModuleBuilder().Byte(0, 0x03).Be32(kA2 + 56, c.bits).Be32(kA2 + 72, c.bits).Build());
    EXPECT_EQ(rxPowerArray[4], c.expected) << std::hex << c.bits;
    EXPECT_EQ(rxPowerArray[0], c.expected) << std::hex << c.bits;
    EXPECT_EQ(rxPowerArray[1], 0.0f);
    EXPECT_FALSE(std::isnan(FloatFromBits(c.bits)));
  }
}

TEST(DmiCalculation, ZeroPageGivesZeroEverywhere) {
  FillArrays(7.0f);
  Calculate(ModuleBuilder().Byte(0, 0x03).Build());
  for (const auto& row : valueArray)
    for (float cell : row) EXPECT_EQ(cell, 0.0f);
  for (float v : slopeArray) EXPECT_EQ(v, 0.0f);
  for (float v : offsetArray) EXPECT_EQ(v, 0.0f);
  for (float v : rxPowerArray) EXPECT_EQ(v, 0.0f);
}

// For the four skipped identifiers the arrays keep their old contents, here the marker 7. Array
// values therefore say nothing about a module of that kind.
TEST(DmiCalculation, OnlyTheQsfpFamilyIsSkipped) {
  const struct {
    std::uint8_t identifier;
    bool calculated;
  } cases[] = {{0x0C, false}, {0x0D, false}, {0x11, false}, {0x12, false},
               {0x00, true},  {0x03, true},  {0x0B, true},  {0x18, true}};
  for (const auto& c : cases) {
    FillArrays(7.0f);
    Calculate(ModuleBuilder().Byte(0, c.identifier).Build());
    EXPECT_EQ(valueArray[2][3], c.calculated ? 0.0f : 7.0f) << int{c.identifier};
    EXPECT_EQ(rxPowerArray[4], c.calculated ? 0.0f : 7.0f) << int{c.identifier};
  }
}

// Spaces and tabs are passed over, one foreign character makes the whole text 0, and of more than
// eight digits the last eight count: 123456789 gives 0x23456789.
TEST(DmiCalculation, HexTexts) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {{"", 0},           {"0a 1B", 0x0A1B},        {"12x4", 0},          {" ff\t", 0xFF},
               {"123456789", 0x23456789}, {"FFFFFFFF", 0xFFFFFFFF}, {"-1", 0}};
  for (const auto& c : cases) EXPECT_EQ(HexTextToValue(c.text), c.value) << c.text;
  EXPECT_EQ(HexTextToValue(nullptr), 0u);
  EXPECT_FLOAT_EQ(TextToVolts("80e8"), 3.3f);
  EXPECT_FLOAT_EQ(TextToMilliamps("1f40"), 16.0f);
  EXPECT_FLOAT_EQ(TextToMilliwatts("12710"), 1.0f);  // cut to 16 bits
}

// --- Report ---

// Sets the arrays directly: the cells of one measurand, and nothing calibrated.
void SetCells(int m, float value, float highAlarm, float highWarning, float lowWarning, float lowAlarm) {
  // Zero slopes and coefficients make the report show stored values unchanged. The fill has to
  // come first, since it also overwrites the row set below.
  FillArrays(0.0f);
  valueArray[m][0] = value;
  valueArray[m][1] = highAlarm;
  valueArray[m][2] = highWarning;
  valueArray[m][3] = lowWarning;
  valueArray[m][4] = lowAlarm;
}

// Each threshold belongs to the worse state: 75 and -5 are already Fault, 70 and 0 already
// Warning. NaN compares false with every threshold and so ends as Normal.
TEST(DmiReport, StatusAtEachBoundary) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {{80.0f, "Fault"},  {75.0f, "Fault"},   {74.9f, "Warning"}, {70.0f, "Warning"},
               {69.9f, "Normal"}, {25.0f, "Normal"},  {0.1f, "Normal"},   {0.0f, "Warning"},
               {-4.9f, "Warning"}, {-5.0f, "Fault"},  {-6.0f, "Fault"},   {NAN, "Normal"}};
  for (std::uint32_t m = 1; m <= 5; ++m) {
    for (const auto& c : cases) {
      SetCells(static_cast<int>(m) - 1, c.value, 75.0f, 70.0f, 0.0f, -5.0f);
      EXPECT_STREQ(GetDMIStatus(1, m, ""), c.expected) << "measurand " << m << " value " << c.value;
    }
  }
}

// Measurand 6, one past the last, gives Fault, while 0 returns the caller's text. A first argument
// of 0 or 2 gives the same Normal here.
TEST(DmiReport, StatusArguments) {
  SetCells(0, 25.0f, 75.0f, 70.0f, 0.0f, -5.0f);
  EXPECT_STREQ(GetDMIStatus(1, 6, ""), "Fault");
  EXPECT_STREQ(GetDMIStatus(1, 0, "given"), "given");
  EXPECT_STREQ(GetDMIStatus(0, 1, ""), "Normal");
  EXPECT_STREQ(GetDMIStatus(2, 1, ""), "Normal");
  EXPECT_EQ(GetDMIDisplayValue(0, 0), 0.0f);
  EXPECT_EQ(GetDMIDisplayValue(0, 6), 0.0f);
  EXPECT_EQ(GetDMIDisplayValue(6, 1), 0.0f);
  EXPECT_EQ(GetDMIDisplayValue(0, 1), 25.0f);
  // Display rows follow the printed table, where row 1 is the status; row 2 is therefore cell 1,
  // the high alarm, and row 5 is cell 4, the low alarm.
  EXPECT_EQ(GetDMIDisplayValue(2, 1), 75.0f);
  EXPECT_EQ(GetDMIDisplayValue(5, 1), -5.0f);
}

TEST(DmiReport, Calibration) {
  struct Case {
    const char* what;
    int m;  // 0-based
    float slope, offset;
    float rx[5];
    float stored, expected;
  };
  // Offsets are in counts of the quantity: 256 counts add 1 C, 1000 add 0.1 V, -2 take 0.004 mA
  // off. Receive power is a polynomial in counts: 0.015 mW is 150 counts, and with Rx_PWR(2) at 1
  // that is 150 squared, 22500 counts, so 2.25 mW. With all five coefficients zero the stored
  // value is shown.
  const Case cases[] = {
      {"slope 0 ignores the offset", 0, 0.0f, 16.0f, {}, 25.5f, 25.5f},
      {"temperature +256 counts", 0, 1.0f, 256.0f, {}, 25.5f, 26.5f},
      {"temperature slope 1.5", 0, 1.5f, 0.0f, {}, 10.0f, 15.0f},
      {"voltage offset", 1, 1.0f, 1000.0f, {}, 3.0f, 3.1f},
      {"bias offset -2 counts", 2, 1.0f, -2.0f, {}, 16.0f, 15.996f},
      {"Tx power offset 100 counts", 3, 1.0f, 100.0f, {}, 0.5f, 0.51f},
      {"Rx power uncalibrated", 4, 0.0f, 0.0f, {}, 0.015f, 0.015f},
      {"Rx_PWR(1) 1.0", 4, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 0.015f, 0.015f},
      {"Rx_PWR(0) 10.0", 4, 0.0f, 0.0f, {10.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.015f, 0.001f},
      {"Rx_PWR(2) 1.0", 4, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, 0.0150f, 2.25f},
  };
  for (const Case& c : cases) {
    SetCells(c.m, c.stored, c.stored, c.stored, c.stored, c.stored);
    if (c.m < 4) {
      slopeArray[c.m] = c.slope;
      offsetArray[c.m] = c.offset;
    }
    for (int k = 0; k < 5; ++k) rxPowerArray[k] = c.rx[k];
    // Row 1 is left out because it holds the status, not a number. All five cells were stored
    // alike, so every other row must show the same result.
    for (std::uint32_t row : {0u, 2u, 3u, 4u, 5u}) {
      EXPECT_NEAR(GetDMIDisplayValue(row, static_cast<std::uint32_t>(c.m) + 1), c.expected, 1e-5) << c.what;
    }
  }
}

TEST(DmiReport, ThresholdsAreCalibratedBeforeTheyAreCompared) {
  // Stored 72 C lies above the stored high warning 70, but the slope moves all cells alike.
  SetCells(0, 72.0f, 75.0f, 73.0f, 0.0f, -5.0f);
  EXPECT_STREQ(GetDMIStatus(1, 1, ""), "Normal");
  slopeArray[0] = 1.0f;
  offsetArray[0] = 512.0f;  // +2 C on every cell
  // The value is now 74 and the high warning 75. Comparing 74 with the stored 73 would give
  // Warning.
  EXPECT_STREQ(GetDMIStatus(1, 1, ""), "Normal");
  EXPECT_FLOAT_EQ(GetDMIDisplayValue(0, 1), 74.0f);
}

std::string Report(const ModuleImage& image) {
  return ReportOf([&] {
    // The calculation must run first, because the table is printed from the arrays it fills.
    CalculateDMIData(Buffer(image), kSfpDecodeBufferSize);
    DisplayDetailsDMIData(Buffer(image), kSfpDecodeBufferSize, 1);
  });
}

// Bit 0x40 of byte 92 decides: 0xBF sets every other bit and still gives no table. A QSFP
// identifier gives none even with the bit set (0x68 contains 0x40).
TEST(DmiReport, TableOnlyForSfpWithDiagnostics) {
  const struct {
    const char* what;
    ModuleImage image;
    bool table;
  } cases[] = {
      {"QSFP+ with byte 92 set", ModuleBuilder().Byte(0, 0x0D).Byte(92, 0x68).Build(), false},
      {"SFP without diagnostics", ModuleBuilder().Byte(0, 0x03).Byte(92, 0x00).Build(), false},
      {"SFP, other bits only", ModuleBuilder().Byte(0, 0x03).Byte(92, 0xBF).Build(), false},
      {"SFP with diagnostics", ModuleBuilder().Byte(0, 0x03).Byte(92, 0x40).Build(), true},
  };
  for (const auto& c : cases) {
    const std::string text = Report(c.image);
    EXPECT_NE(text.find("Media Information"), std::string::npos) << c.what;
    EXPECT_EQ(text.find("Temperature") != std::string::npos, c.table) << c.what;
  }
}

// A reading of 0 meets a high alarm of 0, and reaching the threshold is enough for Fault.
TEST(DmiReport, ZeroDiagnosticsPageShowsZeroesAndFaults) {
  const std::string text = Report(ModuleBuilder().Byte(0, 0x03).Byte(92, 0x68).Build());
  const std::string table =
      "\n                 Temperature   Voltage     Tx Bias    Tx Power    Rx Power\n"
      "\n                     (C)         (V)        (mA)        (mW)        (mW)\n"
      "\n              --------------   -------     -------    --------    --------\n"
      "\n        Value       0.00         0.00        0.00      0.0000      0.0000\n"
      "\n       Status      Fault        Fault       Fault       Fault       Fault\n"
      "\n   High Alarm       0.00         0.00        0.00      0.0000      0.0000\n"
      "\n High Warning       0.00         0.00        0.00      0.0000      0.0000\n"
      "\n  Low Warning       0.00         0.00        0.00      0.0000      0.0000\n"
      "\n    Low Alarm       0.00         0.00        0.00      0.0000      0.0000\n";
  // The separator is 80 dashes and a newline, 81 characters, so the table starts 81 after the last
  // one found.
  const std::size_t separator = text.rfind('-' + std::string(79, '-') + "\n");
  ASSERT_NE(separator, std::string::npos);
  EXPECT_EQ(text.substr(separator + 81), table);
}

TEST(DmiReport, CalibratedModuleTable) {
  // 10GBASE-SR, externally calibrated: T +1 C, Tx bias x1.5 - 2 counts, Tx power +100 counts,
  // Rx_PWR(4) a NaN pattern (so the largest float) and Rx_PWR(1) 1.0.
  const std::string text = Report(skelder::testing::transceivers::SfpExternallyCalibrated());
  // A bias of 16 mA gives 16 x 1.5 - 0.004 = 23.996, printed as 24.00. The huge fourth-power
  // coefficient overflows the receive power to inf.
  EXPECT_NE(text.find("\n        Value      25.50         3.30       24.00      0.5100         inf\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n   High Alarm      76.50         3.60      150.00      1.0100         inf\n"),
            std::string::npos)
      << text;
}

TEST(DmiReport, ModuleInsideEveryThreshold) {
  const std::string text = Report(skelder::testing::transceivers::SfpInRange());
  EXPECT_NE(text.find("\n        Value      35.50         3.30       16.00      0.5000      0.4000\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n       Status     Normal       Normal      Normal      Normal      Normal\n"),
            std::string::npos)
      << text;
}

TEST(DmiReport, PowerPrintedWithFourDecimals) {
  ModuleBuilder b;
  b.Byte(0, 0x03).Byte(92, 0x40).Be16(kA2 + 102, 10000);
  const std::string text = Report(b.Build());
  EXPECT_NE(text.find("\n        Value       0.00         0.00        0.00      1.0000      0.0000\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace skelder::cli::sfp
