// The transceiver memory decoder on any module memory: the decoded and the raw answers in XML
// (well formed, checked by libxml2's parser) and text, the report kept inside its block, and
// the field lookups by any name, offset and kind.
//
// Input: the 512-byte decode buffer (page A0h, page A2h; a shorter input is padded with zero
// bytes), the 4-byte module status word, then a field name NUL a hexadecimal text NUL two bytes
// of offset and one byte of kind.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/dmi_display.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_display_text.h"
#include "cli/modes/dmi/sfp_tables.h"
#include "fuzz_input.h"

using skelder::fuzz::Check;
namespace cli = skelder::cli;
namespace sfp = skelder::cli::sfp;

namespace {

void Quiet(void*, const char*, ...) {}

using Display = std::uint32_t (*)(cli::Serializer&, std::uint32_t, const cli::DmiModuleData&);

// The answer of one display operation in `mode`, and its status.
std::string Answer(Display display, std::uint32_t mode, const cli::DmiModuleData& module, std::uint32_t& status) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&buffer, &length);
  Check(out != nullptr, "open_memstream");
  cli::SetConsoleStream(out);
  {
    cli::Serializer s;
    status = display(s, mode, module);
  }
  cli::SetConsoleStream(nullptr);
  std::fclose(out);
  std::string answer(buffer, length);
  std::free(buffer);
  return answer;
}

bool WellFormed(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xmlSetGenericErrorFunc(nullptr, Quiet);
  std::uint8_t memory[sfp::kSfpDecodeBufferSize] = {};
  const std::size_t pages = size < sizeof memory ? size : sizeof memory;
  if (pages > 0) std::memcpy(memory, data, pages);
  std::uint32_t status = 0;
  const std::size_t statusBytes = size - pages < 4 ? size - pages : 4;
  if (statusBytes > 0) std::memcpy(&status, data + pages, statusBytes);
  const cli::DmiModuleData module{std::span<const std::uint8_t, 256>(memory, 256),
                                  std::span<const std::uint8_t, 256>(memory + 256, 256), status};

  bool allZero = true;
  for (std::uint8_t b : memory) allZero = allZero && b == 0;
  const std::uint32_t expected = allZero ? cli::kCmdNotSupported : cli::kCmdSuccess;
  for (Display display : {&cli::DisplayDMIInfo, &cli::DisplayRawDMIInfo}) {
    std::uint32_t answered = 0;
    const std::string xml = Answer(display, cli::kOutputXml, module, answered);
    Check(answered == expected, "the answer's status");
    Check(WellFormed(xml), "the XML answer is well formed");
    Answer(display, cli::kOutputText, module, answered);
    Check(answered == expected, "the text answer's status");
    Check(sfp::g_sfp_display_text == nullptr, "no report outlives its answer");
  }

  {
    // The whole report stays well inside its block, so nothing of it is cut.
    sfp::SfpDisplayTextBlock block;
    Check(block.Installed(), "the report block");
    sfp::CalculateDMIData(memory, sfp::kSfpDecodeBufferSize);
    sfp::DisplayDetailsDMIData(memory, sfp::kSfpDecodeBufferSize, 1);
    sfp::DisplaySFPIndexTable(memory, sfp::kSfpDecodeBufferSize);
    Check(std::strlen(block.Text()) < sfp::kSfpDisplayTextSize / 2, "the report's size");

    skelder::fuzz::Pieces rest(data + pages + statusBytes, size - pages - statusBytes);
    const std::string name = rest.Next();
    const std::string hex = rest.Next();
    const std::string tail = rest.Rest();
    const auto byte = [&](std::size_t i) { return i < tail.size() ? static_cast<std::uint8_t>(tail[i]) : 0; };
    const sfp::SFP_INDEX_FIELD* row = sfp::FindSFPIndexField(memory, static_cast<std::int16_t>(byte(0) << 8 | byte(1)),
                                                        name.c_str());
    Check(row != nullptr, "a row is always found");
    char text[sfp::kSfpTextSize] = {};
    sfp::GetSFPFieldHexValue(row, memory, 0);
    sfp::GetSFPFieldHexValue(row, memory, 1);
    Check(sfp::GetBitDataCodeTable(row, memory, row->DataTable, text, 1) == text, "bit lookup");
    Check(std::memchr(text, 0, sizeof text) != nullptr, "bit lookups are terminated");
    Check(sfp::GetValueDataCodeTable(row, memory, sfp::ExtComplianceTable, text, 0) == text, "value lookup");
    sfp::GetByteTableDataCode(row, memory, sfp::IdentifierTable, text);
    sfp::GetByteTableDataCodeCopy(row, memory, sfp::ConnectorTable);
    const auto offset = static_cast<std::int16_t>(byte(0) << 8 | byte(1));
    sfp::GetSFPFieldText(memory, sfp::kSfpDecodeBufferSize, row->DataTable, static_cast<std::uint16_t>(92 + byte(2) % 10),
                         offset, text);
    Check(std::memchr(text, 0, sizeof text) != nullptr, "field texts are terminated");
    sfp::GetSFPFieldByteHex(row, memory, 0, offset, text, static_cast<int>(byte(2)) % 8);
    sfp::HexTextToValue(hex.c_str());
    sfp::HexStrToInt(hex.c_str());
    sfp::TextToMilliwatts(hex.c_str());
    Check(sfp::GetSFPFieldAscii(row, memory, text) == text, "field text");
    Check(sfp::g_sfp_display_text == block.Text(), "the block stays installed");
  }
  Check(sfp::g_sfp_display_text == nullptr, "the block is removed");
  return 0;
}
