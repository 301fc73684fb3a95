// The OEM report's transceiver values and its JSON strings: any two module pages decoded into
// texts, diagnostics and lane words, and any text written as a JSON string.
//
// Input: page A0h (256 bytes), page A2h (256 bytes), then a text; the text's first byte sets
// the line room of its string.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "vykmapi/current/json_lines.h"
#include "vykmapi/current/sfp_report_values.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DECODED_SFP_DATA module{};
  const std::size_t pages = size < 512 ? size : 512;
  if (pages > 0) std::memcpy(module.a0, data, pages < 256 ? pages : 256);
  if (pages > 256) std::memcpy(module.a2, data + 256, pages - 256);
  SfpReportTexts texts;
  SfpReportDiagnostics diagnostics;
  std::memset(&texts, 0, sizeof texts);
  std::uint32_t lanes[kSfpLaneWords];
  Check(decode_sfp_report_values(&texts, &diagnostics, lanes, module) == 1, "the decoder answers 1");
  for (const auto& field : texts.field) Check(memchr(field, 0, sizeof field) != nullptr, "texts are terminated");
  for (const auto& field : diagnostics.field) Check(memchr(field, 0, sizeof field) != nullptr, "figures are terminated");

  const std::string text = skelder::fuzz::Text(data + pages, size - pages);
  const std::size_t limit = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  const std::string escaped = JsonEscaped(text, limit);
  Check(escaped.size() <= limit, "the string keeps to its room");
  const nlohmann::json value = nlohmann::json::parse("\"" + escaped + "\"", nullptr, false);
  Check(value.is_string(), "the string is a valid JSON string");
  return 0;
}
