/*
 * Turns the adapter identifier a user typed into the first matching port of the host's adapters,
 * and forms the same identifier back from a port. The resolver parses the word first, then opens
 * the host and walks its ports until domain, bus and device all agree. Staged file names are built
 * from the port found, so they depend on a successful resolve.
 */
#include "cli/modes/kit/adapter_resolver.h"

#include <cstdio>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/file_ops.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterCmdsProcessor::GetPhyPortFromAdapterString";
constexpr kit::WalkQuery kResolverWalk = {kit::kNicWalkKinds, true, kOwner};

// Decimal digits from `at` within 32 bits; false (nothing stored) for none or a larger number.
bool ReadNumber(const std::string& text, std::size_t& at, std::uint32_t& value) {
  std::uint64_t number = 0;
  if (!kit::ReadDecimalDigits(text, at, 0xFFFFFFFFu, number)) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

// Only a wrong keyword is refused. "Adapter_1" is accepted with domain 1 and leaves bus and device
// at 0xFFFFFFFF, so such a word normally ends as adapter not found and not as an invalid
// parameter.
bool ParseAdapterIdentifier(const std::string& text, AdapterLocation& location) {
  const std::string keyword = kit::KeywordPart(text);
  if (!kit::SameIdentifier(keyword, "Adapter")) return false;
  std::uint32_t* numbers[] = {&location.domain, &location.bus, &location.device};
  std::size_t at = keyword.size();
  for (std::uint32_t* number : numbers) {
    if (at >= text.size() || text[at] != '_') break;
    ++at;
    if (!ReadNumber(text, at, *number)) break;
  }
  return true;
}

std::string AdapterIdentifier(const objects::DvPhyPortInfo& port) {
  // The longest result is 8 characters of prefix, three numbers of 10 digits, two underscores and
  // the terminator, 41 bytes in all.
  char text[48];
  std::snprintf(text, sizeof text, "Adapter_%u_%u_%u", port.domain_number, port.bus_number, port.device_number);
  return text;
}

std::uint32_t AdapterStagedFilePath(const std::string& prefix, const AdapterPort& found, std::string& path) {
  return MakeStagedFilePath(prefix, AdapterIdentifier(found.step.portInfo), path);
}

std::uint32_t AdapterResolver::GetPhyPortFromAdapterString(const std::vector<std::string>& args, AdapterPort& found) {
  TraceLevel(1, "%s: Entered", kOwner);
  std::string typed;
  if (!args.empty()) {
    // Help is checked before parsing, since a help word would otherwise be refused as an invalid
    // identifier.
    if (IsHelpWord(args[0]) != 0) {
      TraceLevel(1, "%s: Invoking Help", kOwner);
      return kCmdHelpRequested;
    }
    typed = args[0];
  }
  AdapterLocation wanted;
  if (!ParseAdapterIdentifier(typed, wanted)) {
    TraceLevel(4, "%s: Invalid Adapter identifier %s", kOwner, typed.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: Adapter Identifier=%s", kOwner, typed.c_str());
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", kOwner);
    return kCmdHostNotFound;
  }
  const bool matched = kit::WalkPorts(*host, kResolverWalk, found.step, [&](kit::WalkStep& at) {
    TraceLevel(1, "%s: Got Phy Port info for Instance=%u", kOwner, at.portIndex);
    const objects::DvPhyPortInfo& port = at.portInfo;
    if (port.domain_number != wanted.domain || port.bus_number != wanted.bus || port.device_number != wanted.device) {
      return kit::WalkNext::kNext;
    }
    TraceLevel(1, "%s: Got valid Phy Port Instance=%u", kOwner, at.portIndex);
    return kit::WalkNext::kStop;
  });
  if (!matched) {
    TraceLevel(1, "%s: No valid adapter found", kOwner);
    return kCmdAdapterNotFound;
  }
  // Set only after a match, so a caller must not use the count after a failure. The mask keeps the
  // low byte: 256 ports would read as 0.
  found.portCount = static_cast<std::uint8_t>(found.step.adapter->GetPhyPortsCount() & 0xFF);
  return kCmdSuccess;
}

}  // namespace skelder::cli
