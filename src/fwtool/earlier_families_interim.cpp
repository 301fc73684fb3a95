// Stand-ins until the earlier families' tool support is built: each answers 60 ("unsupported
// feature") with a trace and reaches nothing of the adapter.

#include "fwtool/earlier_families.h"
#include "runtime/trace.h"

namespace skelder::fwtool {
namespace {

std::uint32_t NotBuilt(ToolCall& call, const char* what) {
  TraceLevel(kTraceDebug, "Tool command %s: %s is not built yet", call.words[0].c_str(), what);
  call.Result(std::string(what) + " is not supported");
  return kToolUnsupportedFeature;
}

}  // namespace

std::uint32_t UpgradeBundle(ToolCall& call, const std::string&, bool, bool) {
  return NotBuilt(call, "the firmware bundle upgrade");
}

std::uint32_t SetEarlierFamilyVpdField(ToolCall& call, const char*, const std::string&, bool) {
  return NotBuilt(call, "the VPD field write");
}

std::uint32_t UpgradeGigabitImage(ToolCall& call, const std::string&, const std::string&, bool, bool) {
  return NotBuilt(call, "the gigabit image upgrade");
}

}  // namespace skelder::fwtool
