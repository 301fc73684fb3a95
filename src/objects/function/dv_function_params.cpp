// The advanced parameters of the function's NIC handle: read as descriptors, and written after
// the requests passed CheckParams against fresh descriptors, then the NIC restarted.

#include <algorithm>

#include "objects/base/adapter_fields.h"
#include "objects/function/dv_function_imp.h"
#include "objects/base/library_entries.h"
#include "runtime/trace.h"

namespace skelder::objects {

DvResult DvFunctionImp::GetPlorNicParams(PlorNicParamList& params) {
  if (!IsPelorin()) return kDvNotSupported;
  return BuildPlorNicParams(m_uHdl, params);
}

DvResult DvFunctionImp::SetPlorNicParams(PlorNicParamList& requests, std::uint8_t noRestart,
                                         std::uint8_t ignoreUnknown) {
  if (!IsPelorin()) {
    TraceLevel(kTraceDebug, "DvFunctionImp::SetPlorNicParams()failed because m_AdaptEx is not Pelorin\r\n");
    return kDvFailed;
  }
  PlorNicParamList current;
  if (const DvResult built = BuildPlorNicParams(m_uHdl, current); built != kDvOk) return built;
  if (!CheckParams(current, requests, ignoreUnknown != 0)) {
    TraceLevel(kTraceDebug, "DvFunctionImp::SetPlorNicParams()CheckParams() failed.\r\n");
    return kDvInvalidParameter;
  }
  for (const PlorNicParam& request : requests) {
    const bool known = std::any_of(current.begin(), current.end(),
                                   [&](const PlorNicParam& d) { return d.ParamName == request.ParamName; });
    if (ignoreUnknown != 0 && !known) continue;
    const std::string value = PlorNicParamValueText(request);
    TraceLevel(kTraceInformation, "DvFunctionImp::SetPlorNicParams(): ParamName = %s, ParameValue = %s\r\n",
               request.ParamName.c_str(), value.c_str());
    const std::uint32_t status =
        Nic().SetPlorNicParam2(m_uHdl, request.ParamName.c_str(), value.empty() ? nullptr : value.c_str());
    if (status != VYKMAPI_OK) {
      TraceLevel(kTraceDebug, "DvFunctionImp::SetPlorNicParams(): VykmapiSetPlorNicParam2() failed with error = %u\r\n",
                 status);
      return kDvInvalidParameter;
    }
  }
  if (noRestart != 0) return kDvOk;
  if ((m_PlorAdaptEx->supported_flag & kIscsiBootDevice) != 0) return kDvRebootNeeded;
  const std::uint32_t restart = Nic().EnableDevice(m_uHdl, 2);
  if (restart == VYKMAPI_REBOOT_REQUIRED) return kDvRebootNeeded;
  return restart == VYKMAPI_OK ? kDvOk : kDvRestartDriverFailed;
}

}  // namespace skelder::objects
