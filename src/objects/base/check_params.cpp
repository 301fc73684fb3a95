// CheckParams and the value texts of advanced parameter setters.

#include <algorithm>
#include <cstdio>

#include "objects/base/plor_nic_param.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

const PlorNicParam* FindDescriptor(const PlorNicParamList& descriptors, const std::string& name) {
  for (const PlorNicParam& d : descriptors) {
    if (d.ParamName == name) return &d;
  }
  return nullptr;
}

// True when the request's value fits the descriptor of its type; traces why not.
bool ValueFits(const PlorNicParam& d, PlorNicParam& request) {
  const char* name = d.ParamName.c_str();
  switch (d.Type) {
    case kPlorNicParamNumeric: {
      const std::uint32_t v = request.IntCurrentValue;
      if (v > d.Max || v < d.Min) {
        TraceLevel(kTraceDebug, "CheckParams() IntParamName = %s, Out of min-max range\r\n", name);
        return false;
      }
      if (d.Step > 1 && (v - d.Min) % d.Step != 0) {
        TraceLevel(kTraceDebug, "CheckParams() IntParamName = %s, Out of Step\r\n", name);
        return false;
      }
      request.Base = d.Base;
      return true;
    }
    case kPlorNicParamEnum: {
      const auto& values = d.EnumValues;
      if (std::find(values.begin(), values.end(), request.EnumCurrentValue) == values.end()) {
        TraceLevel(kTraceDebug, "CheckParams() EnumParamName = %s, Invalid Value\r\n", name);
        return false;
      }
      return true;
    }
    case kPlorNicParamString:
      // Both sides as signed 32-bit numbers; there is no lower limit.
      if (static_cast<std::int32_t>(request.StringCurrentValue.size()) > static_cast<std::int32_t>(d.MaxLength)) {
        TraceLevel(kTraceDebug, "CheckParams() StringParamName = %s, String Length out of range\r\n", name);
        return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

bool CheckParams(const PlorNicParamList& descriptors, PlorNicParamList& requests, bool ignoreUnknown) {
  if (requests.empty()) return !ignoreUnknown;
  std::size_t known = 0;
  for (PlorNicParam& request : requests) {
    const PlorNicParam* d = FindDescriptor(descriptors, request.ParamName);
    if (d == nullptr) {
      if (ignoreUnknown) continue;
      TraceLevel(kTraceDebug, "CheckParams() Missing Param\r\n");
      return false;
    }
    if (request.Type != d->Type) {
      TraceLevel(kTraceDebug, "CheckParams() ParamName = %s, Type mismatch\r\n", d->ParamName.c_str());
      return false;
    }
    if (!ValueFits(*d, request)) return false;
    ++known;
  }
  return !ignoreUnknown || known > 0;
}

std::string PlorNicParamValueText(const PlorNicParam& param) {
  char text[16];
  switch (param.Type) {
    case kPlorNicParamNumeric:
      std::snprintf(text, sizeof text, param.Base == 16 ? "0x%x" : "%u", param.IntCurrentValue);
      return text;
    case kPlorNicParamEnum:
      std::snprintf(text, sizeof text, "%u", param.EnumCurrentValue);
      return text;
    default:
      return param.StringCurrentValue;
  }
}

}  // namespace skelder::objects
