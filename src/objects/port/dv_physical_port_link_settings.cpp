// The port's advanced link settings, kept as NVM configuration options of the adapter: read
// under the adapter's diagnostic lock into one descriptor per parameter, and the changed ones
// written back in one call. The Tovar Plover board has an option set and parameters of its own.

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "objects/port/dv_physical_port_imp.h"
#include "objects/base/library_entries.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kOptionRecordVersion = 1;
constexpr std::uint32_t kUnknownSpeed = 0xFFFFFFFF;
constexpr std::uint32_t kWkbFecDisabledBit = 0x10;  // in option 34
constexpr std::uint32_t kOptionWkbFec = 34;
constexpr std::uint32_t kMediaKr = 10;
constexpr std::size_t kOptionCount = 8;

template <class T>
std::unique_ptr<T[]> Records(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

PlorNicParam EnumDescriptor(const char* name, const char* description, const DvPhysicalPortImp::ValueList& list,
                            std::uint32_t current, std::uint32_t defaultValue) {
  PlorNicParam p;
  p.ParamName = name;
  p.ParamDesc = description;
  p.Type = kPlorNicParamEnum;
  p.Step = 0;
  p.Base = 0;
  p.EnumValues = list.values;
  p.EnumNames.assign(list.names.begin(), list.names.end());
  p.EnumCurrentValue = current;
  p.EnumDefaultValue = defaultValue;
  return p;
}

PlorNicParam IntDescriptor(const char* name, const char* description, std::uint32_t max, std::uint32_t current) {
  PlorNicParam p;
  p.ParamName = name;
  p.ParamDesc = description;
  p.Type = kPlorNicParamNumeric;
  p.Min = 0;
  p.Max = max;
  p.Step = 1;
  p.Base = 10;
  p.IntCurrentValue = current;
  return p;
}

void AppendEnum(PlorNicParamList& params, VykEnumParamList& enums, PlorNicParam p) {
  enums.push_back(EnumParamOf(p));
  params.push_back(std::move(p));
}

// The option numbers a changed parameter is written to, in record order; none for a name that
// is not a link setting of the board.
std::vector<std::uint32_t> OptionsOf(const std::string& name, bool plover, bool wkb) {
  if (name == "DCBXMode") return {26};
  if (name == "FECOverride") return {272};
  if (name == "RoCE") return {20};
  if (name == "Vantix") return {239};
  if (name == "NVM") return plover ? std::vector<std::uint32_t>{27, 28, 29, 31} : std::vector<std::uint32_t>{29, 31};
  if (plover) return {};
  if (name == "FECAnMode") return {wkb ? kOptionWkbFec : 212};
  if (name == "FECForceMode") return {145};
  return {};
}

// The low 32 bits of an option's value: the first `size` bytes of its data, little-endian, at
// most 8 of them.
std::uint32_t OptionValue(const NvmCfgOption& option) {
  std::uint64_t value = 0;
  const std::uint32_t size = option.size < 8 ? option.size : 8;
  for (std::uint32_t i = size; i > 0; --i) value = (value << 8) | option.data[i - 1];
  return static_cast<std::uint32_t>(value);
}

bool SizeFits(const NvmCfgOptionLength& length) { return length.size <= sizeof(NvmCfgOption{}.data); }

}  // namespace

bool DvPhysicalPortImp::HasLinkRecords() const {
  return !muHdls.empty() && !mAdapterInfos.empty() && !mAdapterDetails.empty();
}

bool DvPhysicalPortImp::IsWkbPort() const { return mAdapterInfos.front()->flags == kFlagWkb; }

DvResult DvPhysicalPortImp::LockAndMeasure(const char* caller, NvmCfgOptionLength* lengths, std::size_t count) const {
  const NicEntries& nic = Nic();
  const std::uint32_t handle = muHdls.front();
  std::uint32_t status = nic.InitDiag(handle);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiInitDiag failed, uRet %d\r\n", caller,
               static_cast<int>(status));
    return kDvFailed;
  }
  status = nic.GetNvmCFGOptionsLength(handle, static_cast<std::uint32_t>(count), lengths);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptionsLength failed, uRet %d\r\n", caller,
               static_cast<int>(status));
    nic.UnInitDiag(handle);
    return kDvFailed;
  }
  for (std::size_t i = 0; i < count; ++i) {
    TraceLevel(kTraceInformation, "DvPhysicalPortImp::(%s) NvmCfgLen[%d].option_id=%d, NvmCfgLen[%d].size=%d.\r\n",
               caller, static_cast<int>(i), static_cast<int>(lengths[i].option_id), static_cast<int>(i),
               static_cast<int>(lengths[i].size));
    if (!SizeFits(lengths[i])) {
      TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) option %d size %u exceeds the option data.\r\n", caller,
                 static_cast<int>(lengths[i].option_id), lengths[i].size);
      nic.UnInitDiag(handle);
      return kDvFailed;
    }
  }
  return kDvOk;
}

DvResult DvPhysicalPortImp::ReadLinkOptions(const char* reader, const std::uint32_t* ids,
                                            std::map<std::uint32_t, std::uint32_t>& values) const {
  if (!HasLinkRecords()) return kDvFailed;
  const NicEntries& nic = Nic();
  auto lengths = Records<NvmCfgOptionLength>(kOptionCount);
  if (!lengths) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) NvmCfgLen mem alloc failed.\r\n", reader);
    return kDvMemAllocFailed;
  }
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    lengths[i].version = kOptionRecordVersion;
    lengths[i].option_id = ids[i];
  }
  const std::uint32_t handle = muHdls.front();
  if (LockAndMeasure(reader, lengths.get(), kOptionCount) != kDvOk) return kDvFailed;
  std::uint32_t status = VYKMAPI_OK;
  auto options = Records<NvmCfgOption>(kOptionCount);
  if (!options) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) NvmCfg mem alloc failed.\r\n", reader);
    nic.UnInitDiag(handle);
    return kDvMemAllocFailed;
  }
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    options[i].version = kOptionRecordVersion;
    options[i].option_id = ids[i];
    options[i].size = lengths[i].size;
    options[i].entity = m_info.port_number;
  }
  status = nic.GetNvmCFGOptions(handle, kOptionCount, options.get());
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptions failed, uRet %d\r\n", reader,
               static_cast<int>(status));
    nic.UnInitDiag(handle);
    return kDvFailed;
  }
  nic.UnInitDiag(handle);
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptions successful\r\n", reader);
  values.clear();
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    options[i].size = lengths[i].size;  // the size the length query gave, whatever the read left
    values[ids[i]] = OptionValue(options[i]);
  }
  return kDvOk;
}

void DvPhysicalPortImp::RebuildFecForceModes(std::uint32_t speed) {
  ValueList modes;
  auto add = [&modes](std::uint32_t value, const char* name) {
    modes.values.push_back(value);
    modes.names.emplace_back(name);
  };
  add(0, "None");
  add(7, "Auto");
  const std::uint32_t variant = mAdapterInfos.front()->flags;
  if (speed == 7) {
    add(2, "RS");
  } else if (speed == 2 && m_info.media_type != kMediaKr) {
    // 10G without KR: no forced FEC.
  } else {
    add(1, "Firecode");
    if (speed != 2 && (variant == kFlagLka || variant == kFlagLkp)) add(2, "RS");
  }
  mFecForceMode = KeepValueList(modes);
}

DvResult DvPhysicalPortImp::GetLinkSettingsParams(PlorNicParamList& params, VykEnumParamList& enums,
                                                  bool /*readAll*/) {
  const char* reader = "GetLinkSettingsParams";
  if (!HasLinkRecords()) return kDvFailed;
  const bool wkb = IsWkbPort();
  const std::uint32_t ids[kOptionCount] = {31, 29, 145, wkb ? kOptionWkbFec : 212u, 239, 20, 272, 26};
  std::map<std::uint32_t, std::uint32_t> opt;
  const DvResult result = ReadLinkOptions(reader, ids, opt);
  if (result != kDvOk) return result;

  const std::uint32_t speed = opt[31] == opt[29] ? opt[29] : kUnknownSpeed;
  AppendEnum(params, enums, EnumDescriptor("NVM", "NVM Speed", NvmSpeeds(), speed, 0));
  RebuildFecForceModes(speed);
  AppendEnum(params, enums, EnumDescriptor("FECForceMode", "FEC Force Mode", FecForceModes(), opt[145], 0));
  const std::uint32_t fecAn = wkb ? ((opt[kOptionWkbFec] & kWkbFecDisabledBit) == 0 ? 1 : 0) : opt[212];
  AppendEnum(params, enums, EnumDescriptor("FECAnMode", "FEC An Mode", FecAnModes(), fecAn, 0));
  params.push_back(IntDescriptor("Vantix", "Vantix Mode", 1, opt[239]));
  AppendEnum(params, enums, EnumDescriptor("DCBXMode", "DCBXMode", DcbxModes(), opt[26], 0));
  params.push_back(IntDescriptor("RoCE", "RoCE Priority", 7, opt[20]));
  params.push_back(IntDescriptor("FECOverride", "FEC Override", 1, opt[272]));
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetLinkSettingsParamsForTovoPlover(PlorNicParamList& params, VykEnumParamList& enums,
                                                               bool /*readAll*/) {
  const char* reader = "GetLinkSettingsParamsForTovoPlover";
  const std::uint32_t ids[kOptionCount] = {27, 28, 29, 31, 239, 272, 26, 20};
  std::map<std::uint32_t, std::uint32_t> opt;
  const DvResult result = ReadLinkOptions(reader, ids, opt);
  if (result != kDvOk) return result;

  std::uint32_t speed = 14;
  if (opt[27] == opt[28] && opt[29] == 0 && opt[31] == 0 && (opt[27] == 6 || opt[27] == 8)) speed = opt[27];
  AppendEnum(params, enums, EnumDescriptor("NVM", "NVM Speed", NvmSpeeds(), speed, 14));
  if (m_info.vantix_capability != 0) params.push_back(IntDescriptor("Vantix", "Vantix Mode", 1, opt[239]));
  params.push_back(IntDescriptor("FECOverride", "FEC Override", 1, opt[272]));
  AppendEnum(params, enums, EnumDescriptor("DCBXMode", "DCBXMode", DcbxModes(), opt[26], 0));
  params.push_back(IntDescriptor("RoCE", "RoCE Priority", 7, opt[20]));
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetLinkSettingsAdvancedParams(PlorNicParamList& params, VykEnumParamList& enums,
                                                          bool readAll) {
  if (!HasLinkRecords()) return kDvFailed;
  if (m_uNicType != kNicCurrent) {
    TraceLevel(kTraceDebug,
               "DvPhysicalPortImp::GetLinkSettingsAdvancedParams()failed because m_AdaptEx is not Jvd. It is type %d\r\n",
               static_cast<int>(m_uNicType));
    return kDvBadFirstParams;
  }
  params.clear();
  enums.clear();
  const DvResult result = IsTovoPloverBoard(*mAdapterInfos.front())
                              ? GetLinkSettingsParamsForTovoPlover(params, enums, readAll)
                              : GetLinkSettingsParams(params, enums, readAll);
  for (const PlorNicParam& p : params) {
    TraceLevel(kTraceDetail, "DvPhysicalPortImp::GetLinkSettingsAdvancedParams() %s = %u\r\n", p.ParamName.c_str(),
               p.Type == kPlorNicParamEnum ? p.EnumCurrentValue : p.IntCurrentValue);
  }
  return result;
}

DvResult DvPhysicalPortImp::SetLinkSettingsAdvancedParams(PlorNicParamList& requested, bool /*flag1*/,
                                                          bool ignoreUnknown) {
  if (!HasLinkRecords()) return kDvFailed;
  if (IsTovoPloverBoard(*mAdapterInfos.front())) return SetLinkSettingsParamsForTovoPlover(requested, ignoreUnknown);
  if (m_uNicType != kNicCurrent) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s)failed because AdaptEx is not Pelorin\r\n",
               "SetLinkSettingsAdvancedParams");
    return kDvFailed;
  }
  return WriteLinkSettings("SetLinkSettingsAdvancedParams", requested, ignoreUnknown, false);
}

DvResult DvPhysicalPortImp::SetLinkSettingsParamsForTovoPlover(PlorNicParamList& requested, bool ignoreUnknown) {
  if (m_uNicType != kNicCurrent) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) failed because AdaptEx is not Ostava\r\n",
               "SetLinkSettingsParamsForTovoPlover");
    return kDvFailed;
  }
  return WriteLinkSettings("SetLinkSettingsParamsForTovoPlover", requested, ignoreUnknown, true);
}

DvResult DvPhysicalPortImp::WriteLinkSettings(const char* writer, PlorNicParamList& requested, bool ignoreUnknown,
                                              bool plover) {
  PlorNicParamList current;
  VykEnumParamList currentEnums;
  const DvResult read = plover ? GetLinkSettingsParamsForTovoPlover(current, currentEnums, true)
                               : GetLinkSettingsParams(current, currentEnums, true);
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::(%s) GetLinkSettingsParams return = %d.\r\n", writer,
             static_cast<int>(read));
  if (read != kDvOk) return read;
  if (!CheckParams(current, requested, ignoreUnknown)) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) CheckParams() failed.\r\n", writer);
    return kDvInvalidParameter;
  }

  std::map<std::string, std::string> changed;  // ordered by name, byte order
  for (const PlorNicParam& want : requested) {
    for (const PlorNicParam& have : current) {
      if (want.ParamName != have.ParamName) continue;
      const std::string wanted = PlorNicParamValueText(want);
      if (wanted != PlorNicParamValueText(have)) changed[want.ParamName] = wanted;
    }
  }
  if (changed.empty()) return kDvOk;
  // "Unknown" only reports link speed options that disagree; it is not a speed to store.
  const auto speed = changed.find("NVM");
  if (speed != changed.end() && std::strtoul(speed->second.c_str(), nullptr, 10) == kUnknownSpeed) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) the NVM speed Unknown cannot be written.\r\n", writer);
    return kDvInvalidParameter;
  }

  const bool wkb = IsWkbPort();
  struct Planned {
    std::uint32_t option;
    std::uint32_t value;
    bool wkbFec;
  };
  std::vector<Planned> plan;
  for (const auto& [name, text] : changed) {
    const auto value = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    const std::vector<std::uint32_t> options = OptionsOf(name, plover, wkb);
    for (std::size_t i = 0; i < options.size(); ++i) {
      // The Plover board's speed mask goes to 27 and 28; 29 and 31 keep the link speed AutoNeg.
      const bool maskOnly = plover && name == "NVM" && i >= 2;
      plan.push_back({options[i], maskOnly ? 0u : value, !plover && wkb && name == "FECAnMode"});
    }
  }
  const std::size_t count = plan.size();
  auto lengths = Records<NvmCfgOptionLength>(count);
  if (!lengths) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) NvmCfgLen mem alloc failed.\r\n", writer);
    return kDvMemAllocFailed;
  }
  auto options = Records<NvmCfgOption>(count);
  if (!options) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) NvmCfg mem alloc failed.\r\n", writer);
    return kDvMemAllocFailed;
  }
  for (std::size_t i = 0; i < count; ++i) {
    lengths[i].version = kOptionRecordVersion;
    lengths[i].option_id = plan[i].option;
    options[i].version = kOptionRecordVersion;
    options[i].option_id = plan[i].option;
    options[i].entity = m_info.port_number;
  }

  const NicEntries& nic = Nic();
  const std::uint32_t handle = muHdls.front();
  if (LockAndMeasure(writer, lengths.get(), count) != kDvOk) return kDvFailed;
  std::uint32_t status = VYKMAPI_OK;
  for (std::size_t i = 0; i < count; ++i) {
    NvmCfgOption& o = options[i];
    o.size = lengths[i].size;
    if (plan[i].wkbFec) {
      // Only bit 4 of option 34 is the FEC setting: read it and keep every other bit.
      NvmCfgOption word{};
      word.version = kOptionRecordVersion;
      word.option_id = kOptionWkbFec;
      word.size = o.size;
      word.entity = m_info.port_number;
      status = nic.GetNvmCFGOptions(handle, 1, &word);
      if (status != VYKMAPI_OK) {
        TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptions failed for Wkb, uRet %d\r\n", writer,
                   static_cast<int>(status));
        nic.UnInitDiag(handle);
        return kDvFailed;
      }
      std::memcpy(o.data, word.data, o.size);
      if (o.size > 0) {
        if (plan[i].value == 0) {
          o.data[0] = static_cast<std::uint8_t>(o.data[0] | kWkbFecDisabledBit);
        } else {
          o.data[0] = static_cast<std::uint8_t>(o.data[0] & ~kWkbFecDisabledBit);
        }
      }
      continue;
    }
    // The 32-bit value, zero-extended to the option's size.
    for (std::uint32_t b = 0; b < o.size && b < 4; ++b) o.data[b] = static_cast<std::uint8_t>(plan[i].value >> (8 * b));
  }
  status = nic.SetNvmCFGOptions(handle, static_cast<std::uint32_t>(count), options.get());
  nic.UnInitDiag(handle);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptions failed, uRet %d\r\n", writer,
               static_cast<int>(status));
    return kDvFailed;
  }
  TraceLevel(kTraceDebug, "DvPhysicalPortImp::(%s) VykmapiGetNvmCFGOptions Successful.\r\n", writer);
  return kDvOk;
}

}  // namespace skelder::objects
