#include "objects/utility/lun_inquiry.h"

#include "objects/utility/dv_utility.h"
#include "runtime/trace.h"

namespace skelder::objects {

bool InquireLun(const char* device, const char* where, LunInquiry& out) {
  struct Step {
    const char* name;
    int (*ask)(const char*, std::string&);
    std::string LunInquiry::*text;
  };
  static constexpr Step kSteps[] = {{"GetVendorID", DvUtility::GetVendorID, &LunInquiry::vendor},
                                    {"GetProductID", DvUtility::GetProductID, &LunInquiry::product},
                                    {"GetProductRevision", DvUtility::GetProductRevision, &LunInquiry::revision}};
  for (const Step& step : kSteps) {
    const std::string& text = out.*step.text;
    if (step.ask(device, out.*step.text) == 0) continue;
    if (!text.empty()) {
      TraceLevel(kTraceDebug, "%s() call in %s Failed. The error is: %s\r\n", step.name, where, text.c_str());
    } else {
      TraceLevel(kTraceDebug, "%s() call in %s Failed\r\n", step.name, where);
    }
    return false;
  }
  if (DvUtility::GetDeviceType(device, out.deviceType) != 0) {
    TraceLevel(kTraceDebug, "GetDeviceType() call in %s Failed\r\n", where);
    return false;
  }
  return true;
}

}  // namespace skelder::objects
