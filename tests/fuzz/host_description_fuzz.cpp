// The simulated host's description (sim/host.json) with any text: it is taken with a host or
// refused with a message that names the file, never both and never neither; the quick reading
// of a description's JSON makes what the full parser makes, or fails as it fails; a taken host
// comes back whole from its parsed form, and any bytes read as a parsed form are taken or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "sim/description/document.h"
#include "sim/description/parsed_form.h"
#include "sim/loader.h"

using skelder::fuzz::Check;
using skelder::sim::Document;

namespace {

void CheckQuickReading(const std::string& text) {
  Document quick;
  Document full;
  std::string quick_error = "none";
  std::string full_error = "none";
  try {
    quick = skelder::sim::ParseDocument(text);
  } catch (const Document::exception& e) {
    quick_error = e.what();
  }
  try {
    full = Document::parse(text);
  } catch (const Document::exception& e) {
    full_error = e.what();
  }
  Check(quick_error == full_error, "the quick reading fails as the full parse fails");
  Check(skelder::sim::SameDocument(quick, full), "the quick reading makes the full parse's document");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = skelder::fuzz::Text(data, size);
  CheckQuickReading(text);
  const skelder::sim::LoadResult result =
      skelder::sim::ParseHost(text, "host.json", skelder::fuzz::PrivateHostRoot());
  if (result.host != nullptr) {
    Check(result.error.empty(), "a taken description has no message");
    const std::string form = skelder::sim::ParsedForm(*result.host, text);
    const auto back = skelder::sim::HostFromParsedForm(form, text, result.host->root);
    Check(back != nullptr && skelder::sim::ParsedForm(*back, text) == form, "a host comes back from its form");
  } else {
    Check(result.error.rfind("host.json: ", 0) == 0, "a refusal names the file");
  }
  // The bytes as the fields of a form of the empty text (after its header).
  constexpr std::size_t kHeader = 32;
  const std::string header = skelder::sim::ParsedForm(skelder::sim::Host{}, "").substr(0, kHeader);
  skelder::sim::HostFromParsedForm(header + skelder::fuzz::Text(data, size), "", "/h");
  return 0;
}
