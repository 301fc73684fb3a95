/*
 * Turns the two memory pages of a transceiver into one structured answer, either decoded or as
 * hex. Both paths join the pages into one buffer and refuse it when it holds only zeros, before
 * any output begins. The decoded path then fills the shared diagnostics arrays, lets the decoder
 * append its text to a report block and writes that text as one value. The status flags close both
 * kinds of answer. Failures go through a separate function that writes a complete answer of its
 * own.
 */
#include "cli/modes/dmi/dmi_display.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_display_text.h"
#include "runtime/trace.h"

namespace skelder::cli {

namespace {

constexpr const char* kStructure = "DMIInformation";
constexpr const char* kListStructureName = "DMIInfoList";
constexpr const char* kMessageField = "Message";
constexpr const char* kListField = "Dmi Info";

using DecodeBuffer = std::array<std::uint8_t, sfp::kSfpDecodeBufferSize>;

// The array starts uninitialised; the two 256-byte copies fill it. Page A2h must start at 256,
// where the index table and the calculation expect it.
DecodeBuffer BuildDecodeBuffer(const DmiModuleData& module) {
  DecodeBuffer buffer;
  std::copy(module.pageA0.begin(), module.pageA0.end(), buffer.begin());
  std::copy(module.pageA2.begin(), module.pageA2.end(), buffer.begin() + 256);
  return buffer;
}

bool AllZero(const DecodeBuffer& buffer) {
  return std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; });
}

// A status byte reads true from 1 to 254; 255 is a failed query.
bool StatusFlag(std::uint32_t status, int byte) {
  // For 0x00FF0001, byte 0 is 1 and reads true, byte 2 is 255 and reads false like the zero bytes
  // 1 and 3. A failed query therefore looks the same as a clear flag.
  const std::uint32_t value = (status >> (8 * byte)) & 0xFF;
  return value != 0 && value != 0xFF;
}

// Leaves the output, the outer structure, the field, the list and the inner structure open.
// EndAnswer must follow on every path, so a refusal has to be decided before this call.
void BeginAnswer(Serializer& out, std::uint32_t mode) {
  out.BeginOutput(mode);
  out.BeginStructure(kStructure);
  out.WriteStringField(kMessageField, "Success");
  out.BeginField(kListField);
  out.BeginList(kListStructure);
  out.BeginStructure(kListStructureName);
}

// Writes the flags into the still open inner structure, then closes the levels in the reverse
// order of BeginAnswer.
void EndAnswer(Serializer& out, std::uint32_t status, const char* operation) {
  out.WriteBoolField("Sfp Inserted", StatusFlag(status, 0));
  out.WriteBoolField("Sfp Txdisable", StatusFlag(status, 1));
  out.WriteBoolField("Sfp Txreset", StatusFlag(status, 2));
  out.WriteBoolField("Sfp Rxlos", StatusFlag(status, 3));
  out.EndStructure();
  out.EndList();
  out.EndField();
  out.EndStructure();
  out.EndOutput();
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Exiting", operation);
}

std::string HexDump(std::span<const std::uint8_t, 256> page) {
  std::string text;
  // Each byte takes two digits and a space, so 256 bytes need 768 characters; the last space stays
  // in the text.
  text.reserve(3 * page.size());
  std::string piece;
  for (std::uint8_t byte : page) {
    StringFormat(piece, "%02hhX ", byte);
    text += piece;
  }
  return text;
}

// The refusal of a module memory of zero bytes only; false when there is memory to show.
bool RefusedEmpty(Serializer& out, std::uint32_t mode, const DecodeBuffer& buffer, const char* operation) {
  // A single nonzero byte in either page is enough to go on, so a module without page A2h data is
  // still shown.
  if (!AllZero(buffer)) return false;
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Got all 0's data", operation);
  DisplayDmiError(out, kCmdNotSupported, mode);
  return true;
}

}  // namespace

const StatusTextTable& DmiStatusTexts() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const StatusTextTable table = {
      {kCmdInvalidParam, "Failed, Invalid parameter"},
      {kCmdNotSupported, "Failed, Data not available"},
      {kCmdReadError, "Failed, SFP DMI data read failed"},
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdFeatureNotSupported, "Failed, Feature not supported for adapter"},
      {kCmdNoMemory, "Failed, Memory allocation Error"},
  };
  return table;
}

void DisplayDmiError(Serializer& out, std::uint32_t code, std::uint32_t mode) {
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Entered", "DisplayError");
  const char* message = DmiStatusTexts().Text(code);
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: %s=%s", "DisplayError", kMessageField, message);
  // Writes the whole failure answer, so it must not be called between BeginAnswer and EndAnswer.
  WriteFailureAnswer(out, mode, kStructure, message, kListField);
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Exiting", "DisplayError");
}

std::uint32_t DisplayDMIInfo(Serializer& out, std::uint32_t mode, const DmiModuleData& module) {
  constexpr const char* kOperation = "DisplayDMIInfo";
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Entered", kOperation);
  const DecodeBuffer buffer = BuildDecodeBuffer(module);
  if (RefusedEmpty(out, mode, buffer, kOperation)) return kCmdNotSupported;
  // The block is taken before the answer begins, so a refusal is the one answer written.
  sfp::SfpDisplayTextBlock report;
  // The display functions below take no output argument; their text is collected in this block,
  // which must therefore exist before they run and until the text is written.
  if (!report.Installed()) {
    TraceLevel(kTraceDebug, "PhysicalPortDMICmdsProcessor::%s: no memory for the report", kOperation);
    DisplayDmiError(out, kCmdNoMemory, mode);
    return kCmdNoMemory;
  }
  BeginAnswer(out, mode);
  out.BeginField("Dmi Data");
  // Must come before the display call, which prints from the arrays this fills.
  sfp::CalculateDMIData(buffer.data(), sfp::kSfpDecodeBufferSize);
  sfp::DisplayDetailsDMIData(buffer.data(), sfp::kSfpDecodeBufferSize, 1);
  sfp::DisplaySFPIndexTable(buffer.data(), sfp::kSfpDecodeBufferSize);
  // The report is the value, never a format: module texts keep their percent signs.
  const char* text = report.Text();
  // The length is taken from the text itself, since the report's size varies with the module.
  out.WriteFormattedValue(static_cast<std::uint32_t>(std::strlen(text)), "%s", text);
  out.EndField();
  EndAnswer(out, module.moduleStatus, kOperation);
  return kCmdSuccess;
}

// Needs neither the report block nor the calculation, so unlike DisplayDMIInfo it has no
// out-of-memory answer.
std::uint32_t DisplayRawDMIInfo(Serializer& out, std::uint32_t mode, const DmiModuleData& module) {
  constexpr const char* kOperation = "DisplayRawDMIInfo";
  TraceLevel(kTraceInformation, "PhysicalPortDMICmdsProcessor::%s: Entered", kOperation);
  const DecodeBuffer buffer = BuildDecodeBuffer(module);
  if (RefusedEmpty(out, mode, buffer, kOperation)) return kCmdNotSupported;
  BeginAnswer(out, mode);
  // The dumps are made from the module's own pages; the joined buffer serves only the test for
  // zeros.
  out.WriteStringField("Dmi A0Data In Hex", HexDump(module.pageA0));
  out.WriteStringField("Dmi A2Data In Hex", HexDump(module.pageA2));
  EndAnswer(out, module.moduleStatus, kOperation);
  return kCmdSuccess;
}

}  // namespace skelder::cli
