#include "vykmapi/current/link_fec_roce.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vykmapi/ethtool_access.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/not_built.h"
#include "vykmapi/persistent_files.h"
#include "vykmapi/vykmapi.h"

namespace {

// Driver FEC modes of the parameter values 0 to 4.
constexpr std::uint32_t kFecModes[] = {1, 2, 4, 8, 16};
// RoCE MTUs of the parameter values 0 to 5.
constexpr std::uint32_t kRoceMtus[] = {0, 256, 512, 1024, 2048, 4096};

std::uint32_t IndexOf(const std::uint32_t* table, std::size_t n, std::uint32_t v) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i] == v) return static_cast<std::uint32_t>(i);
  }
  return 0;
}

// Asks the driver; *code is the parameter value, 0 after a failed call. The call's status.
using DriverQuery = std::uint32_t (*)(AdapterRecord* rec, std::uint32_t* code);

std::uint32_t RoceState(AdapterRecord* rec, std::uint32_t* code) {
  NativeRdmaInfo info{};
  const std::uint32_t s = vyk_native_rdma_info(rec->service_name, &info);
  *code = s == kNativeOk && info.valid == 1 ? 1 : 0;
  return s;
}

std::uint32_t RoceMtu(AdapterRecord* rec, std::uint32_t* code) {
  NativeRdmaInfo info{};
  const std::uint32_t s = vyk_native_rdma_info(rec->service_name, &info);
  *code = s == kNativeOk && info.valid == 1 ? IndexOf(kRoceMtus, std::size(kRoceMtus), info.value) : 0;
  return s;
}

std::uint32_t FecMode(AdapterRecord* rec, std::uint32_t* code) {
  std::uint32_t mode = 0;
  const std::uint32_t s = vyk_native_get_fec_mode(rec->service_name, &mode);
  *code = s == kNativeOk ? IndexOf(kFecModes, std::size(kFecModes), mode) : 0;
  return s;
}

int CurrentValue(AdapterRecord* rec, const char* key, const char* routine, DriverQuery query, char* value,
                 std::uint32_t* len) {
  if (rec->info.nic_type != kNicCurrent) return VYKMAPI_NOT_SUPPORTED_NIC;
  if (len == nullptr) return -1;
  if (value != nullptr) value[0] = '\0';
  char text[kAdvValueSize] = {};
  int result = 0;
  const int found = LookupAdvKeyInPersistentFile(rec, key, text);
  if (found == 1) {
    std::uint32_t code = 0;
    result = static_cast<int>(query(rec, &code));
    std::snprintf(text, sizeof text, "%u", code);
    if (SetAdvKeyInPersistentFile(rec, key, text) != 0) {
      MapiDebugPrint(kLogError, "%s: failed to save key and value into persistent file\n", routine);
    }
  } else if (found != 0) {
    MapiDebugPrint(kLogError, "Error encountered when trying to get value of %s from persistent file\n", key);
    text[0] = '\0';
    result = found;
  }
  MapiDebugPrint(kLogInfo, "%s: requiredLen = %d, *pCurValLen = %d\n", routine, static_cast<int>(std::strlen(text) + 1),
                 static_cast<int>(*len));
  return CopyValueText(text, value, len) == -2 ? -2 : result;
}

// One pair of value text and display text, then the closing zero.
std::uint32_t ValueList(const char* routine, const char* code, const char* shown, char* list, std::uint32_t* len) {
  const std::size_t a = std::strlen(code) + 1;
  const std::size_t b = std::strlen(shown) + 1;
  const std::uint32_t required = static_cast<std::uint32_t>(a + b + 1);
  const std::uint32_t given = *len;
  *len = required;
  if (list == nullptr) return VYKMAPI_OK;
  if (a <= given) std::memcpy(list, code, a);
  if (a + b <= given) std::memcpy(list + a, shown, b);
  if (required <= given) {
    list[a + b] = '\0';
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "%s return VYKMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n", routine, given, required);
  return VYKMAPI_BUFSHORT;
}

}  // namespace

int GetRoCECurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "RoCE", "GetRoCECurVal", RoceState, value, len);
}

int GetRoCECurMtuVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "RoCECurrMTU", "GetRoCECurMtuVal", RoceMtu, value, len);
}

int GetFECCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "FECMode", "GetFECCurVal", FecMode, value, len);
}

int SetFECModeCurVal(AdapterRecord* rec, const char* new_value) {
  if (IsNumericString(new_value) == 0) return VYKMAPI_WRITE_CONFIG_FAILED;
  const std::uint32_t n = static_cast<std::uint32_t>(std::strtoul(new_value, nullptr, 10)) & 0xFF;
  if (n >= std::size(kFecModes)) return VYKMAPI_WRITE_CONFIG_FAILED;
  if (SetAdvKeyInPersistentFile(rec, "FECMode", new_value) != 0) {
    MapiDebugPrint(kLogError, "Failed to update %s to %s in persistent file\n", "FECMode", new_value);
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  MapiDebugPrint(kLogInfo, "Update %s to %s in persistent file successfully\n", "FECMode", new_value);
  if (vyk_native_set_fec_mode(rec->service_name, kFecModes[n]) != kNativeOk) return VYKMAPI_REBOOT_REQUIRED;
  return VYKMAPI_OK;
}

std::uint32_t GetRoCeStatusEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len) {
  NativeRdmaInfo info{};
  if (vyk_native_rdma_info(rec->service_name, &info) != kNativeOk) return VYKMAPI_INTERNAL_DATA_ERROR;
  const bool on = info.valid == 1;
  return ValueList("GetRoCeStatusEnumFromSysfs", on ? "1" : "0", on ? "Enabled" : "Disabled", list, len);
}

std::uint32_t GetRoCEMtuEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len) {
  NativeRdmaInfo info{};
  if (vyk_native_rdma_info(rec->service_name, &info) != kNativeOk) return VYKMAPI_INTERNAL_DATA_ERROR;
  const std::uint32_t i = info.valid == 1 ? IndexOf(kRoceMtus, std::size(kRoceMtus), info.value) : 0;
  const std::string code = std::to_string(i);
  const std::string shown = std::to_string(kRoceMtus[i]);
  return ValueList("GetRoCEMtuEnumFromSysfs", code.c_str(), shown.c_str(), list, len);
}

std::uint32_t get_fec_data(AdapterRecord*, std::uint32_t*, std::uint32_t*, std::uint32_t*) { return NotBuilt("get_fec_data"); }

std::uint32_t get_link_data(AdapterRecord*, LinkDataBlock*) { return NotBuilt("get_link_data"); }
