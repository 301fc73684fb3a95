// The advanced parameters' request rules and their listing.
#include <cstdio>

#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using objects::PlorNicParam;

constexpr const char* kOwner = "NdisAdvParamsCmdsProcessor::UpdateNicParams";

std::string Blankless(std::string text) {
  ReplaceChar(text, ' ', '_');
  return text;
}

std::string Unsigned(std::uint32_t value) { return std::to_string(value); }

// A 32-bit unsigned decimal number written with digits only.
bool ReadInteger(const std::string& text, std::uint32_t& value) { return kit::ReadDecimalWord(text, value); }

bool IntegerFits(const PlorNicParam& p, std::uint32_t v) {
  const std::uint32_t step = p.Step == 0 ? 1 : p.Step;
  return v >= p.Min && v <= p.Max && (v - p.Min) % step == 0;
}

// The position of the value among the enumeration's values; -1 when it is not there.
long EnumPosition(const PlorNicParam& p, std::uint32_t value) {
  for (std::size_t k = 0; k < p.EnumValues.size(); ++k) {
    if (p.EnumValues[k] == value) return static_cast<long>(k);
  }
  return -1;
}

std::string EnumName(const PlorNicParam& p, std::uint32_t value) {
  const long k = EnumPosition(p, value);
  if (k < 0 || static_cast<std::size_t>(k) >= p.EnumNames.size()) return "";
  return Blankless(p.EnumNames[static_cast<std::size_t>(k)]);
}

std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "and";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::uint32_t UpdateNicParams(const std::vector<std::string>& words, objects::PlorNicParamList& params) {
  TraceLevel(1, "%s: Entered", kOwner);
  if (words.size() < 3) {
    TraceLevel(1, "%s: parameter name or value missing", kOwner);
    return kCmdParamError;
  }
  const std::string& name = words[1];
  const std::string& value = words[2];
  PlorNicParam* param = nullptr;
  for (PlorNicParam& p : params) {
    if (p.ParamName == name) {
      param = &p;
      break;
    }
  }
  if (param == nullptr) {
    TraceLevel(1, "%s: param name %s NOT found", kOwner, name.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: found valid param name %s", kOwner, name.c_str());
  switch (param->Type) {
    case objects::kPlorNicParamEnum: {
      bool matched = false;
      for (std::size_t k = 0; k < param->EnumNames.size() && k < param->EnumValues.size(); ++k) {
        if (objects::CompareNoCase(value, Blankless(param->EnumNames[k]).c_str()) == 0) {
          param->EnumCurrentValue = param->EnumValues[k];
          matched = true;
          break;
        }
      }
      if (!matched) {
        TraceLevel(1, "%s: param name %s value %s not found", kOwner, name.c_str(), value.c_str());
        return kCmdInvalidParam;
      }
      break;
    }
    case objects::kPlorNicParamString:
      if (value.size() > param->MaxLength) {
        TraceLevel(1, "%s: Too big string with length %zu", kOwner, value.size());
        return kCmdParamError;
      }
      param->StringCurrentValue = value;
      break;
    case objects::kPlorNicParamNumeric: {
      std::uint32_t v = 0;
      if (!ReadInteger(value, v)) {
        TraceLevel(1, "%s: not a 32-bit decimal number %s", kOwner, value.c_str());
        return kCmdParamError;
      }
      if (!IntegerFits(*param, v)) {
        TraceLevel(1, "%s: Invalid parameter %u", kOwner, v);
        return kCmdInvalidParam;
      }
      param->IntCurrentValue = v;
      break;
    }
    default:
      TraceLevel(1, "%s: Unknown param type %u", kOwner, param->Type);
      return kCmdInvalidParam;
  }
  for (PlorNicParam& p : params) {
    switch (p.Type) {
      case objects::kPlorNicParamNumeric:
        if (!IntegerFits(p, p.IntCurrentValue)) p.IntCurrentValue = p.IntDefaultValue;
        break;
      case objects::kPlorNicParamEnum:
        if (EnumPosition(p, p.EnumCurrentValue) < 0) {
          p.EnumCurrentValue = p.EnumDefaultValue;
          TraceLevel(1, "%s: Modified param name %s with default enum value %u", kOwner, p.ParamName.c_str(),
                     p.EnumDefaultValue);
        }
        break;
      case objects::kPlorNicParamString:
        break;
      default:
        TraceLevel(1, "%s: Unknown param type %u", kOwner, p.Type);
        return kCmdInvalidParam;
    }
  }
  TraceLevel(1, "%s: Exiting", kOwner);
  return kCmdSuccess;
}

std::vector<kit::FieldList> NdisAdvParamsItems(const objects::PlorNicParamList& params) {
  std::vector<kit::FieldList> items;
  for (const PlorNicParam& p : params) {
    std::string type = "Unknown";
    std::string supported;
    std::string byDefault;
    std::string current;
    std::string maxLength = "NA";
    switch (p.Type) {
      case objects::kPlorNicParamNumeric: {
        char range[96];
        std::snprintf(range, sizeof range, "Min:%u to Max:%u with Step:%u", p.Min, p.Max, p.Step);
        type = "Integer";
        supported = range;
        byDefault = Unsigned(p.IntDefaultValue);
        current = Unsigned(p.IntCurrentValue);
        break;
      }
      case objects::kPlorNicParamEnum:
        type = "String-Enum";
        for (std::size_t k = 0; k < p.EnumNames.size(); ++k) {
          if (k != 0) supported += ',';
          supported += Blankless(p.EnumNames[k]);
        }
        byDefault = EnumName(p, p.EnumDefaultValue);
        current = EnumPosition(p, p.EnumCurrentValue) < 0 ? byDefault : EnumName(p, p.EnumCurrentValue);
        break;
      case objects::kPlorNicParamString:
        type = "String";
        byDefault = p.StringDefaultValue;
        current = p.StringCurrentValue;
        maxLength = Unsigned(p.MaxLength);
        break;
      default:
        break;
    }
    items.push_back({
        kit::StringField("Name", p.ParamName),
        kit::StringField("Description", WithoutAmpersands(p.ParamDesc)),
        kit::StringField("Param Type", type),
        kit::StringField("Supported Values", supported),
        kit::StringField("Default Value", byDefault),
        kit::StringField("Current Value", current),
        kit::StringField("String Max Length", maxLength),
    });
  }
  return items;
}

}  // namespace skelder::cli
