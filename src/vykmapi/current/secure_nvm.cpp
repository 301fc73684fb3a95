#include "vykmapi/current/secure_nvm.h"

#include "vykmapi/mapi_log.h"
#include "vykmapi/native/native_family.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/not_built.h"

namespace {

constexpr std::uint32_t kBeginCommand = 0x10000;
constexpr std::uint32_t kWriteDataCommand = 0x20000;
constexpr std::uint32_t kVersionRefused = 29;

void LogKind(std::uint32_t kind) {
  if (kind == 1) MapiDebugPrint(kLogInfo, "Writing MFW \r\n");
  if (kind == 2) MapiDebugPrint(kLogInfo, "Writing Image \r\n");
}

}  // namespace

std::uint32_t secure_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                              std::uint32_t) {
  return vyk_native_nvm_read(name, offset, length, buffer);
}

std::uint32_t secure_nvm_upgrade_begin(const char* name, std::uint32_t kind) {
  LogKind(kind);
  const std::uint32_t status = reviduv_nvm_upgrade_begin(name, kind);
  MapiDebugPrint(kLogInfo, "secure_nvm_upgrade_begin cmd %u returns %u \r\n", kBeginCommand, status);
  return status;
}

std::uint32_t secure_nvm_upgrade_begin_ex(const char* name, SecureUpgradeRequest request) {
  if (request.version != 1) return kVersionRefused;
  std::uint32_t size = 0;
  LogKind(request.kind);
  if (request.kind == 3) {
    MapiDebugPrint(kLogInfo, "Writing YZB \r\n");
    MapiDebugPrint(kLogInfo, "1. YZB size is %u", request.size);
    size = (request.size & 3) != 0 ? (request.size & ~3u) + 4 : request.size;
    MapiDebugPrint(kLogInfo, "2. YZB size is %u", size);
  }
  const std::uint32_t status = reviduv_nvm_upgrade_begin_with_size(name, request.kind, size);
  MapiDebugPrint(kLogInfo, "secure_nvm_upgrade_begin cmd %u returns %u \r\n", kBeginCommand, status);
  return status;
}

std::uint32_t secure_nvm_write_data_internal(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                             std::uint32_t length) {
  const std::uint32_t status = reviduv_nvm_write_data(name, offset, data, length);
  MapiDebugPrint(kLogInfo, "secure_nvm_write_data_internal() cmd %u returns %u\n", kWriteDataCommand, status);
  return status;
}

std::uint32_t secure_nvm_write_data_internal_phy(std::uint32_t, const std::uint8_t*, std::uint32_t, AdapterRecord) {
  return NotBuilt("secure_nvm_write_data_internal_phy");
}
