// Descriptors from a parameter's texts: the information pairs, the enumeration pairs and the
// limits of the numeric type keywords.

#include <cstdlib>

#include "objects/base/compare_no_case.h"
#include "objects/base/plor_nic_param.h"
#include "objects/base/text_run.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

struct PlorNicParamEnumEntry {
  std::uint32_t uValue = 0;
  std::string sName;
};

// The parsed information of one parameter.
struct PlorNicParamInfo {
  std::string sName;
  std::string sCurrentValue;
  std::string sParamDesc;
  std::string sType;
  std::string sDefault;
  std::string sOptional;
  std::string sMin;
  std::string sMax;
  std::string sStep;
  std::uint8_t uBase = 10;
  std::uint32_t uLimitText = 0;
  std::string sUpperCase;
  std::uint32_t uEnumCount = 0;
  std::vector<PlorNicParamEnumEntry> enumEntries;
  std::string sControl;
};

std::uint32_t Decimal(const std::string& text) {
  return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

std::uint32_t InBase(const std::string& text, int base) {
  return static_cast<std::uint32_t>(std::strtol(text.c_str(), nullptr, base));
}

// True when the information names a type.
bool ParseParamInfo(std::string_view bytes, PlorNicParamInfo& info) {
  info.uBase = 10;
  TextRun walk(bytes);
  for (std::string key = walk.Next(); !key.empty(); key = walk.Next()) {
    std::string value = walk.Next();
    struct {
      const char* key;
      std::string* text;
    } const texts[] = {
        {"ParamDesc", &info.sParamDesc}, {"Type", &info.sType}, {"Default", &info.sDefault},
        {"Optional", &info.sOptional},   {"Min", &info.sMin},   {"Max", &info.sMax},
        {"Step", &info.sStep},           {"UpperCase", &info.sUpperCase}, {"control", &info.sControl},
    };
    bool stored = false;
    for (const auto& t : texts) {
      if (CompareNoCase(key, t.key) == 0) {
        *t.text = value;
        stored = true;
        break;
      }
    }
    if (stored) continue;
    if (CompareNoCase(key, "Base") == 0) {
      info.uBase = static_cast<std::uint8_t>(Decimal(value)) == 16 ? 16 : 10;
    } else if (CompareNoCase(key, "LimitText") == 0) {
      info.uLimitText = Decimal(value);
    }
  }
  return !info.sType.empty();
}

// False for a list without pairs.
bool ParseParamEnumList(std::string_view bytes, PlorNicParamInfo& info) {
  TextRun walk(bytes);
  std::vector<PlorNicParamEnumEntry> entries;
  for (std::string value = walk.Next(); !value.empty(); value = walk.Next()) {
    entries.push_back({Decimal(value), walk.Next()});
  }
  if (entries.empty()) return false;
  info.uEnumCount = static_cast<std::uint32_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    TraceLevel(kTraceDetail, "Enum[%d]: Name = %s, Value = %u\n", static_cast<int>(i), entries[i].sName.c_str(),
               entries[i].uValue);
  }
  info.enumEntries = std::move(entries);
  return true;
}

// The limits of a numeric type keyword without "Min" and "Max". "int" and "long" take every
// 32-bit value: the check compares unsigned numbers, so signed limits would refuse part of the
// range or all of it.
void DefaultLimits(const std::string& type, std::uint32_t& min, std::uint32_t& max) {
  min = 0;
  max = 0;
  if (CompareNoCase(type, "word") == 0) {
    max = 0xFFFF;
  } else if (CompareNoCase(type, "dword") == 0 || CompareNoCase(type, "int") == 0 ||
             CompareNoCase(type, "long") == 0) {
    max = 0xFFFFFFFF;
  }
}

}  // namespace

bool MakePlorNicParam(const std::string& key, const PlorNicParamTexts& texts, PlorNicParam& out) {
  PlorNicParamInfo info;
  info.sName = key;
  if (!texts.current.empty()) info.sCurrentValue = TextRun(texts.current).Next();
  if (texts.information.empty() || !ParseParamInfo(texts.information, info)) return false;

  PlorNicParam d;
  d.ParamName = info.sName;
  d.ParamDesc = info.sParamDesc;
  const std::string& value = info.sCurrentValue.empty() ? info.sDefault : info.sCurrentValue;
  if (CompareNoCase(info.sType, "enum") == 0) {
    if (!ParseParamEnumList(texts.enumeration, info)) return false;
    d.EnumCurrentValue = Decimal(value);
    d.EnumDefaultValue = Decimal(info.sDefault);
    for (const PlorNicParamEnumEntry& e : info.enumEntries) {
      d.EnumValues.push_back(e.uValue);
      d.EnumNames.push_back(e.sName);
    }
    d.Type = kPlorNicParamEnum;
  } else if (CompareNoCase(info.sType, "edit") == 0) {
    d.StringCurrentValue = value;
    d.StringDefaultValue = info.sDefault;
    d.MaxLength = info.uLimitText;
    d.Type = kPlorNicParamString;
  } else {
    DefaultLimits(info.sType, d.Min, d.Max);
    if (!info.sMin.empty()) d.Min = InBase(info.sMin, info.uBase);
    if (!info.sMax.empty()) d.Max = InBase(info.sMax, info.uBase);
    d.Step = 1;
    if (!info.sStep.empty() && InBase(info.sStep, info.uBase) != 0) d.Step = InBase(info.sStep, info.uBase);
    d.Base = info.uBase;
    d.IntCurrentValue = InBase(value, info.uBase);
    d.IntDefaultValue = InBase(info.sDefault, info.uBase);
    d.Type = kPlorNicParamNumeric;
  }
  out = std::move(d);
  return true;
}

}  // namespace skelder::objects
