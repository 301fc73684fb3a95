/*
 * Formats a refusal into one line and hands it to a callback that can be swapped atomically at run
 * time.
 */
#include "platform/shared_objects_detail.h"

#include <atomic>

#include "platform/shared_objects.h"

namespace skelder::platform {
namespace {

std::atomic<RefusalReporter> gReporter{nullptr};
// Per thread, so a reporter busy on one thread does not silence refusals on another.
thread_local bool tReporting = false;

}  // namespace

RefusalReporter SetRefusalReporter(RefusalReporter reporter) { return gReporter.exchange(reporter); }

void ReportRefusal(const char* routine, const std::string& what, const std::string& reason, const char* outcome) {
  RefusalReporter reporter = gReporter.load();
  if (reporter == nullptr || tReporting) return;
  tReporting = true;
  const std::string line = std::string(routine) + ": " + what + ": " + reason + " (" + outcome + ")";
  reporter(line.c_str());
  tReporting = false;
}

}  // namespace skelder::platform
