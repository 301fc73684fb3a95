// The success answer of the link-settings commands: a fixed selection of the parameters in a
// fixed order, as far as the port's Vantix capability and the current modes let them apply.

#include <cstdio>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/port_diag/link_settings_params.h"
#include "cli/modes/port_diag/physical_port_link_settings_cmds_processor.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using objects::PlorNicParam;
using objects::PlorNicParamList;

constexpr const char* kOwner = "PhysicalPortLinkSettingsCmdsProcessor::DisplayLinkSettings";
constexpr std::uint32_t kKrMedia = 10;
constexpr std::uint32_t kForced10G = 2;

bool Named(const PlorNicParam& p, const char* name) { return objects::CompareNoCase(p.ParamName, name) == 0; }

const PlorNicParam* First(const PlorNicParamList& params, const char* name) {
  for (std::size_t i = 0; i < link_settings::DescriptorCount(params); ++i) {
    if (Named(params[i], name)) return &params[i];
  }
  return nullptr;
}

std::string Signed(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

kit::FieldList Entry(const std::string& name, const std::string& description, std::string supported,
                     std::string current) {
  return {kit::StringField("Name", name), kit::StringField("Description", description),
          kit::StringField("Supported Values", std::move(supported)), kit::StringField("Current Value", std::move(current))};
}

kit::FieldList IntegerEntry(const PlorNicParam& p) {
  char range[96];
  std::snprintf(range, sizeof range, "Min:%d to Max:%d with Step:%d", static_cast<int>(p.Min), static_cast<int>(p.Max),
                static_cast<int>(p.Step));
  return Entry(p.ParamName, p.ParamDesc, range, Signed(p.IntCurrentValue));
}

kit::FieldList EnumerationEntry(const PlorNicParam& p) {
  std::string supported;
  for (std::size_t k = 0; k < link_settings::ValueCount(p); ++k) {
    if (k != 0) supported += ",";
    supported += link_settings::Underscored(p.EnumNames[k]);
  }
  const std::size_t at = link_settings::CurrentValuePosition(p);
  return Entry(p.ParamName, p.ParamDesc, supported,
               at == link_settings::kMaxEntries ? std::string() : link_settings::Underscored(p.EnumNames[at]));
}

kit::FieldList SwitchEntry(const PlorNicParam& p) {
  return Entry(p.ParamName, p.ParamDesc, "Enabled,Disabled", p.IntCurrentValue != 0 ? "Enabled" : "Disabled");
}

// The Vantix descriptor: the first switched on, else the last of the name.
const PlorNicParam* VantixDescriptor(const PlorNicParamList& params, bool& on) {
  const PlorNicParam* found = nullptr;
  on = false;
  for (std::size_t i = 0; i < link_settings::DescriptorCount(params); ++i) {
    if (!Named(params[i], "VantiX")) continue;
    found = &params[i];
    if (params[i].IntCurrentValue != 0) {
      on = true;
      break;
    }
  }
  return found;
}

// The NVM descriptor: the first whose current value is the one named "AutoNeg", else the last.
const PlorNicParam* NvmDescriptor(const PlorNicParamList& params, bool& autoNeg) {
  const PlorNicParam* found = nullptr;
  autoNeg = false;
  for (std::size_t i = 0; i < link_settings::DescriptorCount(params); ++i) {
    if (!Named(params[i], "NVM")) continue;
    found = &params[i];
    const std::size_t at = link_settings::CurrentValuePosition(params[i]);
    if (at != link_settings::kMaxEntries && objects::CompareNoCase(params[i].EnumNames[at], "AutoNeg") == 0) {
      autoNeg = true;
      break;
    }
  }
  return found;
}

std::vector<kit::FieldList> Entries(const objects::DvPhyPortInfo& portInfo, const PlorNicParamList& params) {
  std::vector<kit::FieldList> entries;
  if (const PlorNicParam* roce = First(params, "RoCE")) entries.push_back(IntegerEntry(*roce));
  if (const PlorNicParam* dcbx = First(params, "DCBXMode")) entries.push_back(EnumerationEntry(*dcbx));
  if (portInfo.vantix_capability == 0) return entries;

  bool vantixOn = false;
  bool autoNeg = false;
  const PlorNicParam* vantix = VantixDescriptor(params, vantixOn);
  const PlorNicParam* nvm = NvmDescriptor(params, autoNeg);
  if (vantix != nullptr) {
    const bool vantixMode = vantixOn && autoNeg;
    entries.push_back(Entry("Vantix", "Vantix(TM) Mode", "Vantix,Advanced_Link_Settings",
                            vantixMode ? "Vantix" : "Advanced_Link_Settings"));
    if (vantixMode) {
      if (const PlorNicParam* fecOverride = First(params, "FECOverride")) entries.push_back(SwitchEntry(*fecOverride));
      return entries;
    }
  }
  if (nvm != nullptr) {
    entries.push_back(EnumerationEntry(*nvm));
    if (autoNeg) {
      entries.back()[3].text = "AutoNeg";
      return entries;
    }
  }
  const PlorNicParam* fecForce = First(params, "FECForceMode");
  if (fecForce != nullptr && !autoNeg && (nvm == nullptr || nvm->EnumCurrentValue != kForced10G) &&
      portInfo.media_type != kKrMedia) {
    entries.push_back(EnumerationEntry(*fecForce));
  }
  return entries;
}

}  // namespace

void PhysicalPortLinkSettingsCmdsProcessor::DisplayLinkSettings(Serializer& out, const objects::DvPhyPortInfo& portInfo,
                                                                const objects::PlorNicParamList& params,
                                                                std::uint32_t outputMode, bool withRebootField,
                                                                bool rebootRequired) {
  TraceLevel(1, "%s: Entered", kOwner);
  TraceLevel(1, "%s: param_size=%d", kOwner, static_cast<int>(params.size()));
  const std::vector<kit::FieldList> entries = Entries(portInfo, params);
  out.BeginOutput(outputMode);
  out.BeginStructure("LinkSettings");
  out.WriteStringField("Message", "Success");
  if (withRebootField) kit::WriteFields(out, {kit::BoolField("Reboot Required", rebootRequired)}, kOwner);
  out.BeginField("LinkSettingsInfo");
  out.BeginList(kListStructure);
  for (const kit::FieldList& entry : entries) kit::WriteStructure(out, "LinkSettingsList", entry, kOwner);
  out.EndList();
  out.EndField();
  out.EndStructure();
  out.EndOutput();
  TraceLevel(1, "%s: Exiting", kOwner);
}

}  // namespace skelder::cli
