// The one change of a link-settings set, made to the parameter list in memory.


#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/port_diag/link_settings_params.h"
#include "cli/modes/port_diag/physical_port_link_settings_cmds_processor.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using objects::PlorNicParam;
using objects::PlorNicParamList;

constexpr const char* kOwner = "PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams";
constexpr const char* kVantixTyped = "Vantix";
constexpr const char* kVantix = "VantiX";
constexpr std::uint32_t kKrMedia = 10;

// The first descriptor of exactly that name; the Vantix mode's name matches in any case (the
// object model spells it "Vantix").
PlorNicParam* FindParam(PlorNicParamList& params, const std::string& name) {
  for (std::size_t i = 0; i < link_settings::DescriptorCount(params); ++i) {
    const std::string& have = params[i].ParamName;
    if (name == kVantix ? objects::CompareNoCase(have, kVantix) == 0 : have == name) return &params[i];
  }
  return nullptr;
}

std::uint32_t NotAllowed(const std::string& name, const std::string& value) {
  TraceLevel(1, "%s: param name %s value %s not allowed", kOwner, name.c_str(), value.c_str());
  return kCmdInvalidParam;
}

std::uint32_t Stored(const std::string& name, std::uint32_t value) {
  TraceLevel(1, "%s: Param=%s, Value=%d", kOwner, name.c_str(), static_cast<int>(value));
  return kCmdSuccess;
}

// A switch typed as one of two words.
std::uint32_t UpdateSwitch(PlorNicParam& p, const std::string& name, const std::string& value, const char* on,
                        const char* off) {
  if (value == on) {
    p.IntCurrentValue = 1;
  } else if (value == off) {
    p.IntCurrentValue = 0;
  } else {
    return NotAllowed(name, value);
  }
  return Stored(name, p.IntCurrentValue);
}

std::uint32_t UpdateInteger(PlorNicParamList& params, PlorNicParam& p, const std::string& name, const std::string& value) {
  if (name == kVantix) {
    if (const std::uint32_t s = UpdateSwitch(p, name, value, "Vantix", "Advanced_Link_Settings"); s != kCmdSuccess) return s;
    if (p.IntCurrentValue == 1) {
      if (PlorNicParam* nvm = FindParam(params, "NVM")) {
        TraceLevel(1, "%s: setting %s to AutoNeg", kOwner, "NVM");
        nvm->EnumCurrentValue = 0;
      }
    }
  } else if (name == "FECOverride") {
    if (const std::uint32_t s = UpdateSwitch(p, name, value, "Enabled", "Disabled"); s != kCmdSuccess) return s;
  } else if (name == "RoCE") {
    std::uint32_t n = 0;
    const std::uint32_t step = p.Step == 0 ? 1 : p.Step;
    if (!kit::ReadDecimalWord(value, n) || n < p.Min || n > p.Max || (n - p.Min) % step != 0) {
      TraceLevel(1, "%s: param name %s value %s not allowed", kOwner, name.c_str(), value.c_str());
      return kCmdInvalidParam;
    }
    p.IntCurrentValue = n;
    Stored(name, n);
  }
  TraceLevel(1, "%s: Exiting", kOwner);
  return kCmdSuccess;
}

std::uint32_t UpdateEnumeration(PlorNicParamList& params, PlorNicParam& p, const std::string& name,
                             const std::string& value, const objects::DvPhyPortInfo& portInfo) {
  if (name == "NVM") {
    if (value == "Unknown") return NotAllowed(name, value);
    if (value == "10G" || portInfo.media_type == kKrMedia) {
      if (PlorNicParam* fec = FindParam(params, "FECForceMode")) {
        TraceLevel(1, "%s: setting %s to None", kOwner, "FECForceMode");
        fec->EnumCurrentValue = 0;
      }
    }
  }
  for (std::size_t k = 0; k < link_settings::ValueCount(p); ++k) {
    if (link_settings::Underscored(p.EnumNames[k]) != value) continue;
    p.EnumCurrentValue = p.EnumValues[k];
    TraceLevel(1, "%s: found valid param name %s with value %s", kOwner, name.c_str(), value.c_str());
    TraceLevel(1, "%s: Param=%s, EnumValue=%d", kOwner, name.c_str(), static_cast<int>(p.EnumCurrentValue));
    TraceLevel(1, "%s: Exiting", kOwner);
    return kCmdSuccess;
  }
  TraceLevel(1, "%s: param name %s value %s not found", kOwner, name.c_str(), value.c_str());
  return kCmdInvalidParam;
}

}  // namespace

std::uint32_t PhysicalPortLinkSettingsCmdsProcessor::UpdateLinkSettingParams(
    const std::vector<std::string>& words, const objects::DvPhyAdapterInfo& adapterInfo,
    const objects::DvPhyPortInfo& portInfo, objects::PlorNicParamList& params) {
  TraceLevel(1, "%s: Entered", kOwner);
  if (words.size() < 3) {
    TraceLevel(4, "%s: Invalid number of arguments", kOwner);
    return kCmdInvalidParam;
  }
  std::string name = words[1];
  const std::string& value = words[2];
  if (name == kVantixTyped) name = kVantix;
  PlorNicParam* p = FindParam(params, name);
  if (p == nullptr) {
    TraceLevel(1, "%s: param name %s NOT found", kOwner, name.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: found valid param name %s", kOwner, name.c_str());
  if (name == kVantix && IsTovoPlover(adapterInfo)) {
    TraceLevel(1, "%s: read-only parameter for this adapter", kOwner);
    return kCmdReadOnly;
  }
  switch (p->Type) {
    case objects::kPlorNicParamNumeric: return UpdateInteger(params, *p, name, value);
    case objects::kPlorNicParamEnum: return UpdateEnumeration(params, *p, name, value, portInfo);
    default:
      TraceLevel(1, "%s: Unknown param type %d", kOwner, static_cast<int>(p->Type));
      return kCmdInvalidParam;
  }
}

}  // namespace skelder::cli
