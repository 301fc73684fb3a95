// The field listing: every row of the module's index table, shown by its field type. Labels
// stand right-aligned in 21 columns followed by ": " (flag labels in 22 columns); continuation
// lines of a hex dump are indented by 23 spaces, those of a flag list by 22.
#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_display_text.h"

namespace skelder::cli::sfp {

namespace {

void AppendFlags(const SFP_INDEX_FIELD* row, std::uint8_t byte) {
  AppendDisplayTextF("%22s", row->Name);
  for (const SFP_DATA_CODE* code = row->DataTable; code != nullptr && code->Value != kSfpCodeEnd; ++code) {
    if (code != row->DataTable) AppendDisplayTextF("\n%22s", "");
    AppendDisplayTextF("-%s: 0x%x", code->Text, (byte & code->Value) != 0 ? 1 : 0);
  }
  AppendDisplayText("\n");
}

// The text of the first code row whose value equals the byte; empty when none.
const char* ExactCodeText(const SFP_DATA_CODE* table, std::uint8_t byte) {
  for (const SFP_DATA_CODE* code = table; code != nullptr && code->Value != kSfpCodeEnd; ++code) {
    if (code->Value == byte) return code->Text;
  }
  return "";
}

}  // namespace

void DisplaySFPIndexRow(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer) {
  if (row == nullptr || buffer == nullptr) return;
  if (row->FieldType == SFP_FIELD_HEADING) {
    AppendDisplayTextF("%s\n", row->Name);
    return;
  }
  if (row->FieldType == SFP_FIELD_SKIP) return;
  if (row->FieldType < SFP_FIELD_BITS || row->FieldType > SFP_FIELD_ASCII || row->Offset == kSfpHeadingOffset) {
    AppendDisplayText("Incorrect Data Type\n");
    return;
  }
  const std::uint8_t* field = buffer + row->Offset;
  if (row->FieldType == SFP_FIELD_FLAGS) {
    AppendFlags(row, field[0]);
    return;
  }
  AppendDisplayTextF("%21s: ", row->Name);
  char text[kSfpTextSize];
  switch (row->FieldType) {
    case SFP_FIELD_BITS:
      if (row->DataTable != nullptr && field[0] != 0) {
        AppendDisplayText(GetBitDataCodeTable(row, buffer, row->DataTable, text, 1));
      }
      break;
    case SFP_FIELD_CODE:
      AppendDisplayText(ExactCodeText(row->DataTable, field[0]));
      break;
    case SFP_FIELD_U32:
      AppendDisplayTextF("0x%02x%02x%02x%02x", field[0], field[1], field[2], field[3]);
      break;
    case SFP_FIELD_U16:
      AppendDisplayTextF("0x%02x%02x", field[0], field[1]);
      break;
    case SFP_FIELD_HEX:
      GetSFPFieldHexValue(row, buffer, 1);
      break;
    case SFP_FIELD_ASCII:
      AppendDisplayTextF("%s ", GetSFPFieldAscii(row, buffer, text));
      break;
    default:
      break;
  }
  AppendDisplayText("\n");
}

void DisplaySFPIndexTable(const std::uint8_t* buffer, std::uint16_t /*length*/) {
  if (buffer == nullptr) return;
  for (const SFP_INDEX_FIELD* row = IndexTableOf(buffer); row->Offset != kSfpEndOffset; ++row) {
    DisplaySFPIndexRow(row, buffer);
  }
}

}  // namespace skelder::cli::sfp
