// The adapter's port mode as one advanced parameter: NVM option 38 of the port-mode boards,
// read and written through the firmware tool, one tool command per access.

#include <cstdlib>
#include <cstring>

#include "fwtool/front_end.h"
#include "objects/adapter/dv_physical_adapter_imp.h"
#include "objects/function/function_entries.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kPortModeOption = 38;

}  // namespace

DvResult DvPhysicalAdapterImp::GetPortModeAdvancedParams(PlorNicParamList& params, VykEnumParamList& enums) {
  if (mAdapterInfos.empty() || mAdapterDetails.empty()) return kDvFailed;
  fwtool::SelectedNic.adapter = *mAdapterInfos.front();
  fwtool::SelectedNic.details = *mAdapterDetails.front();
  if (muNicType != kNicCurrent || !IsPortModeSupported()) {
    TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::GetPortModeAdvancedParams() Unsupported adapter\r\n");
    return kDvFailed;
  }
  std::uint32_t value = 0;
  const std::uint32_t result = Tool().GetNvmCfgOptionByNumber(kPortModeOption, &value);
  if (result != 0) {
    TraceLevel(kTraceInformation,
               "DvPhysicalAdapterImp::GetPortModeAdvancedParams() GetNvmByOptionNumber %d nReturnValue = %d.\r\n",
               static_cast<int>(kPortModeOption), static_cast<int>(result));
    return kDvFailed;
  }
  PlorNicParam p;
  p.ParamName = "PortMode";
  p.ParamDesc = "Port Mode";
  p.Type = kPlorNicParamEnum;
  p.Step = 0;
  p.Base = 0;
  p.EnumValues = mPortModeValues;
  p.EnumNames = mPortModeNames;
  p.EnumCurrentValue = value;
  p.EnumDefaultValue = mPortModeValues.empty() ? 0 : mPortModeValues.front();
  enums.push_back(EnumParamOf(p));
  params.push_back(std::move(p));
  TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::GetPortModeAdvancedParams() params %zu, enums %zu.\r\n",
             params.size(), enums.size());
  return kDvOk;
}

DvResult DvPhysicalAdapterImp::SetPortModeAdvancedParams(PlorNicParamList& requested, bool /*flag1*/,
                                                         bool ignoreUnknown) {
  if (muNicType != kNicCurrent || !IsPortModeSupported()) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::SetPortModeAdvancedParams() unsupported adapter");
    return kDvFailed;
  }
  PlorNicParamList current;
  VykEnumParamList currentEnums;
  const DvResult read = GetPortModeAdvancedParams(current, currentEnums);
  if (read != kDvOk) {
    TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::SetPortModeAdvancedParams() GetPortModeParams return = %d.\r\n",
               static_cast<int>(read));
    return read;
  }
  if (!CheckParams(current, requested, ignoreUnknown)) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::SetPortModeAdvancedParams()CheckParams() failed.\r\n");
    return kDvInvalidParameter;
  }
  for (const PlorNicParam& want : requested) {
    for (const PlorNicParam& have : current) {
      if (want.ParamName != have.ParamName) continue;
      const std::string text = PlorNicParamValueText(want);
      if (text == PlorNicParamValueText(have)) continue;
      if (SetPortModeByName(want.ParamName.c_str(), text.c_str()) == 0) {
        TraceLevel(kTraceDebug,
                   "DvPhysicalAdapterImp::SetPortModeAdvancedParams: FAILED SetNvmByOptionNumber for ParamName = %s, "
                   "ParameValue = %s for hash = %u \r\n",
                   want.ParamName.c_str(), text.c_str(), GetObjHandle());
        return kDvFailed;
      }
      TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::SetPortModeAdvancedParams) SetNvmByOptionNumber completed \r\n");
    }
  }
  return kDvOk;
}

}  // namespace skelder::objects
