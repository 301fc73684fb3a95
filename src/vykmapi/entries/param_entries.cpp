#include "vykmapi/entries/param_entries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

// A run of terminated strings closed by one more zero, written by the length protocol: a string
// is copied only while the running total with it still fits the buffer.
class TextRun {
 public:
  TextRun(char* buffer, std::uint32_t size) : buffer_(buffer), size_(buffer != nullptr ? size : 0) {}

  void Add(std::string_view text) {
    const std::uint64_t next = total_ + text.size() + 1;
    if (buffer_ != nullptr && next <= size_) {
      std::memcpy(buffer_ + total_, text.data(), text.size());
      buffer_[total_ + text.size()] = '\0';
    }
    total_ = next;
  }
  void Add(std::uint32_t number) { Add(std::to_string(static_cast<std::int32_t>(number))); }

  // Adds the closing zero; true when everything fit (or no buffer was given).
  bool Close() {
    if (buffer_ != nullptr && total_ + 1 <= size_) buffer_[total_] = '\0';
    ++total_;
    return buffer_ == nullptr || total_ <= size_;
  }
  std::uint32_t total() const { return static_cast<std::uint32_t>(total_); }

 private:
  char* buffer_;
  std::uint64_t size_;
  std::uint64_t total_ = 0;
};

std::uint32_t WriteRows(const NIC_PARAM_ENUM* rows, std::size_t n, char* buffer, std::uint32_t* len,
                        const char* routine) {
  TextRun run(buffer, *len);
  for (std::size_t i = 0; i < n && !IsEnumEnd(rows[i]); ++i) {
    run.Add(rows[i].value);
    run.Add(rows[i].text);
  }
  const bool fit = run.Close();
  const std::uint32_t given = *len;
  *len = run.total();
  if (!fit) {
    MapiDebugPrint(kLogError, "%s() return VYKMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n", routine, given,
                   run.total());
    return VYKMAPI_BUFSHORT;
  }
  return VYKMAPI_OK;
}

// The (value, text) pairs an enumeration buffer holds, read within `size` bytes.
std::vector<std::pair<std::string, std::string>> EnumPairs(const char* buffer, std::uint32_t size) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::uint32_t pos = 0;
  auto next = [&](std::string* out) {
    const void* end = std::memchr(buffer + pos, '\0', size - pos);
    if (end == nullptr) return false;
    *out = std::string(buffer + pos, static_cast<const char*>(end));
    pos = static_cast<std::uint32_t>(static_cast<const char*>(end) - buffer) + 1;
    return !out->empty();
  };
  std::string value, text;
  while (pos < size && next(&value) && pos < size && next(&text)) pairs.emplace_back(value, text);
  return pairs;
}

// The Default text of SpeedDuplex and FlowControl from the enumeration just written.
std::string DeviceDefault(const NIC_PARAM_DESC* desc, const char* pParamEnum, std::uint32_t enum_size,
                          bool length_only) {
  const std::string fallback = std::to_string(static_cast<std::int32_t>(desc->default_value));
  const bool speed = std::strcmp(desc->key, "SpeedDuplex") == 0;
  if (speed && length_only) return "12";
  if (pParamEnum == nullptr) return fallback;
  const auto pairs = EnumPairs(pParamEnum, enum_size);
  if (speed) {
    if (pairs.empty()) return fallback;
    std::uint32_t best = 0;
    for (const auto& [value, text] : pairs) {
      for (const NIC_PARAM_ENUM* row = kSpeedDuplexNames; !IsEnumEnd(*row); ++row) {
        if (text == row->text && row->value > best) best = row->value;
      }
      if (best >= 6) break;
    }
    return std::to_string(best);
  }
  for (const auto& [value, text] : pairs) {
    if (text == "Autoneg Tx/Rx Enable" || text == "Forced Tx/Rx Enable") return value;
  }
  return "";
}

bool UsesDeviceDefault(const NIC_PARAM_DESC* desc) {
  return std::strcmp(desc->key, "SpeedDuplex") == 0 || std::strcmp(desc->key, "FlowControl") == 0;
}

// The Max text: the device's ring maximum for the ring sizes (empty when it cannot be read).
std::string MaxText(AdapterRecord* rec, const NIC_PARAM_DESC* desc) {
  const bool rx = std::strcmp(desc->key, "ReceiveBuffer") == 0;
  const bool tx = std::strcmp(desc->key, "TransmitBuffer") == 0;
  if (!rx && !tx) return std::to_string(static_cast<std::int32_t>(desc->max));
  ethtool_ringparam ring{};
  if (EthtoolGetRingBufferInfo(rec, &ring) < 0) return "";
  return std::to_string(static_cast<std::int32_t>(rx ? ring.rx_max_pending : ring.tx_max_pending));
}

bool HasParameters(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicLegacyGigabit:
    case kNicGigabit:
    case kNicTenGig:
    case kNicCurrent: return true;
    default: return false;
  }
}

// The adapter's parameter list; 36 (logged with `entry`) when it has none.
std::uint32_t ParamSetOf(const AdapterRecord* rec, const char* entry, const NIC_PARAM_DESC* const** list) {
  std::uint32_t key = 0;
  if (!ChipKeyOf(rec, &key)) {
    MapiDebugPrint(kLogError, "%s() not supported NIC card\r\n", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  *list = FindParamSet(key);
  if (*list == nullptr) {
    MapiDebugPrint(kLogError, "%s: Unsupported NIC\r\n", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetNicParamEnumInfo(const NIC_PARAM_ENUM* table, char* pParamEnum, std::uint32_t* pParamEnumLen) {
  return WriteRows(table, SIZE_MAX, pParamEnum, pParamEnumLen, "GetNicParamEnumInfo");
}

std::uint32_t GetSpeedDuplexEnumFromEthtool(AdapterRecord* rec, char* pParamEnum, std::uint32_t* pParamEnumLen) {
  ethtool_cmd settings{};
  if (EthtoolGetSettingsInfo(rec, &settings) < 0) return VYKMAPI_INTERNAL_DATA_ERROR;
  const std::uint32_t supported = settings.supported & 0x107F;
  const bool gigabit_rows = rec->info.nic_type == kNicGigabit || rec->info.nic_type == kNicTenGig;
  struct Bit {
    std::uint32_t mask;
    std::size_t row;  // in kSpeedDuplexNames
    bool gigabit;
  };
  static constexpr Bit kBits[] = {{0x1, 0, false},  {0x2, 1, false},  {0x4, 2, false},  {0x8, 3, false},
                                  {0x10, 4, true},  {0x20, 5, true},  {0x40, 6, false}, {0x1000, 7, false}};
  std::vector<NIC_PARAM_ENUM> rows;
  for (const Bit& b : kBits) {
    if ((supported & b.mask) != 0 && (!b.gigabit || gigabit_rows)) rows.push_back(kSpeedDuplexNames[b.row]);
  }
  return WriteRows(rows.data(), rows.size(), pParamEnum, pParamEnumLen, "GetNicParamEnumInfo");
}

std::uint32_t GetFlowControlEnumFromEthtool(AdapterRecord* rec, char* pParamEnum, std::uint32_t* pParamEnumLen) {
  bool autoneg = false;
  if (rec->native_kind == kNativeTenGig) {
    std::uint32_t support = 0;
    if (vyk_native_get_autoneg_support(rec->service_name, &support) != kNativeOk) return VYKMAPI_INTERNAL_DATA_ERROR;
    autoneg = support != 0;
  } else {
    ethtool_cmd settings{};
    if (EthtoolGetSettingsInfo(rec, &settings) < 0) return VYKMAPI_INTERNAL_DATA_ERROR;
    autoneg = (settings.supported & SUPPORTED_Autoneg) != 0;
  }
  return GetNicParamEnumInfo(autoneg ? kFlowControlRows : kFlowControlRows + 4, pParamEnum, pParamEnumLen);
}

std::uint32_t GetNicParamEnumInfoFromEthtool(AdapterRecord* rec, const NIC_PARAM_DESC* desc, char* pParamEnum,
                                             std::uint32_t* pParamEnumLen) {
  if (std::strcmp(desc->key, "SpeedDuplex") == 0) return GetSpeedDuplexEnumFromEthtool(rec, pParamEnum, pParamEnumLen);
  if (std::strcmp(desc->key, "FlowControl") == 0) return GetFlowControlEnumFromEthtool(rec, pParamEnum, pParamEnumLen);
  if (std::strcmp(desc->key, "RoCE") == 0) return GetRoCeStatusEnumFromSysfs(rec, pParamEnum, pParamEnumLen);
  if (std::strcmp(desc->key, "RoCECurrMTU") == 0) return GetRoCEMtuEnumFromSysfs(rec, pParamEnum, pParamEnumLen);
  return VYKMAPI_OK;
}

std::uint32_t GetNicParamInfo(AdapterRecord* rec, const NIC_PARAM_DESC* desc, char* pParamInfo,
                              std::uint32_t* pParamInfoLen, char* pParamEnum, std::uint32_t* pParamEnumLen) {
  if (pParamInfoLen == nullptr || pParamEnumLen == nullptr) return VYKMAPI_INVALID_PARAMETER;
  std::uint32_t status = VYKMAPI_OK;
  const std::uint32_t enum_size = *pParamEnumLen;
  TextRun run(pParamInfo, *pParamInfoLen);
  if ((desc->valid & kParamDesc) != 0) {
    run.Add("ParamDesc");
    run.Add(desc->desc);
  }
  if ((desc->valid & kParamType) != 0) {
    run.Add("Type");
    run.Add(desc->type);
    if (std::strcmp(desc->type, "enum") == 0) {
      status = desc->enum_table != nullptr ? GetNicParamEnumInfo(desc->enum_table, pParamEnum, pParamEnumLen)
                                           : GetNicParamEnumInfoFromEthtool(rec, desc, pParamEnum, pParamEnumLen);
    } else {
      *pParamEnumLen = 0;
    }
  }
  if ((desc->valid & kParamDefault) != 0) {
    run.Add("Default");
    if (UsesDeviceDefault(desc)) {
      run.Add(DeviceDefault(desc, pParamEnum, std::min(enum_size, *pParamEnumLen), pParamInfo == nullptr));
    } else {
      run.Add(desc->default_value);
    }
  }
  if ((desc->valid & kParamOptional) != 0) {
    run.Add("Optional");
    run.Add(desc->optional);
  }
  if ((desc->valid & kParamMin) != 0) {
    run.Add("Min");
    run.Add(desc->min);
  }
  if ((desc->valid & kParamMax) != 0) {
    run.Add("Max");
    run.Add(MaxText(rec, desc));
  }
  if ((desc->valid & kParamStep) != 0) {
    run.Add("Step");
    run.Add(desc->step);
  }
  if ((desc->valid & kParamBase) != 0) {
    run.Add("Base");
    run.Add(desc->base);
  }
  const bool fit = run.Close();
  const std::uint32_t given = *pParamInfoLen;
  *pParamInfoLen = run.total();
  if (!fit) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo() return VYKMAPI_BUFSHORT, *pParamInfoLen(%u) req(%u)\r\n",
                   given, run.total());
    return VYKMAPI_BUFSHORT;
  }
  return status;
}

std::uint32_t VykmapiGetPlorNicParamList(std::uint32_t handle, char* buffer, std::uint32_t* pLen) {
  static constexpr const char* kEntry = "VykmapiGetPlorNicParamList";
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  if (std::uint32_t s = EntryLookup(kEntry, handle, {&pelmapi.phy_list}, &copy, &rec); s != VYKMAPI_OK) return s;
  std::uint32_t up = 0;
  GetIfconfigInfo(rec->service_name, &up);
  rec->info.driver_loaded = up;
  if (up == 0 && IsDeviceInD0(rec) == 0) {
    MapiDebugPrint(kLogError, "driver is not up\n");
    return VYKMAPI_DEVICE_NOT_UP;
  }
  std::uint32_t key = 0;
  if (!ChipKeyOf(rec, &key)) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamList() not supported NIC card\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (pLen == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamList(): pLen == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  const NIC_PARAM_DESC* const* list = FindParamSet(key);
  if (list == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamList: Unsupported NIC\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  TextRun run(buffer, *pLen);
  for (const NIC_PARAM_DESC* const* d = list; *d != nullptr; ++d) {
    if (std::strcmp((*d)->key, "WakeUpCapability") == 0) {
      std::uint32_t magic = 0;
      if (NicSupportedWolMagic(rec, &magic) >= 0 && magic == 0) continue;
    }
    run.Add((*d)->key);
  }
  const bool fit = run.Close();
  const std::uint32_t given = *pLen;
  *pLen = run.total();
  if (!fit) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamList() return VYKMAPI_BUFSHORT, input(%u) req(%u)\r\n", given,
                   run.total());
    return VYKMAPI_BUFSHORT;
  }
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetPlorNicParamInfo(std::uint32_t handle, const char* pParam, char* pCurVal,
                                         std::uint32_t* pCurValLen, char* pParamInfo, std::uint32_t* pParamInfoLen,
                                         char* pParamEnum, std::uint32_t* pParamEnumLen) {
  static constexpr const char* kEntry = "VykmapiGetPlorNicParamInfo";
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  if (std::uint32_t s = EntryLookup(kEntry, handle, {&pelmapi.phy_list}, &copy, &rec); s != VYKMAPI_OK) return s;
  if (!HasParameters(rec)) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo(): not supported NIC card\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (pParam == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo(): pParam == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (pParam[0] == '\0') {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo(): pParam is empty\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (pCurValLen == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo(): pCurValLen == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  const NIC_PARAM_DESC* const* list = nullptr;
  if (std::uint32_t s = ParamSetOf(rec, kEntry, &list); s != VYKMAPI_OK) return s;
  const NIC_PARAM_DESC* desc = FindParamDesc(list, pParam);
  if (desc == nullptr && pParamInfoLen != nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo(): %s is not a parameter of this adapter\r\n", pParam);
    return VYKMAPI_INVALID_PARAMETER;
  }

  std::uint32_t status = VYKMAPI_OK;
  std::uint32_t len = *pCurValLen;
  const int rc = GetCurrentVal(rec, pParam, pCurVal, &len);
  if (rc == -2) {
    MapiDebugPrint(kLogError, "VykmapiGetPlorNicParamInfo() return VYKMAPI_BUFSHORT, *pCurValLen(%u) req(%u)\r\n",
                   *pCurValLen, len);
    *pCurValLen = len;
    status = VYKMAPI_BUFSHORT;
  } else if (rc < 0) {
    MapiDebugPrint(kLogError, "NO CURRENT VALUE RETURNED\n");
    return VYKMAPI_READCONFIG;
  } else if (pCurVal == nullptr) {
    *pCurValLen = len;
  }
  if (pParamInfoLen == nullptr) return status;
  return GetNicParamInfo(rec, desc, pParamInfo, pParamInfoLen, pParamEnum, pParamEnumLen);
}

std::uint32_t VykmapiSetPlorNicParam2(std::uint32_t handle, const char* pParam, const char* pNewVal) {
  static constexpr const char* kEntry = "VykmapiSetPlorNicParam2";
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  if (std::uint32_t s = EntryLookup(kEntry, handle, {&pelmapi.phy_list}, &copy, &rec); s != VYKMAPI_OK) return s;
  if (!HasParameters(rec)) {
    MapiDebugPrint(kLogError, "VykmapiSetPlorNicParam2() not supported NIC card\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (pParam == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiSetPlorNicParam2(): pParam == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (pParam[0] == '\0') {
    MapiDebugPrint(kLogError, "VykmapiSetPlorNicParam2(): pParam is empty\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (pNewVal == nullptr) return VYKMAPI_OK;
  const int rc = SetCurrentVal(rec, pParam, pNewVal);
  if (rc != 0) MapiDebugPrint(kLogError, "FAILED TO SET NEW VALUE, iRet = 0x%x\n", static_cast<unsigned>(rc));
  return static_cast<std::uint32_t>(rc);
}
