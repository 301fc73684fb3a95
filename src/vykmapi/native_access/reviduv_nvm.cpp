// Current-family driver ("reviduv"): NVM reads in 4,096-byte pieces and the secure upgrade
// commands, all on the NVM access callback.

#include <cstring>
#include <memory>
#include <new>

#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kKind = kNativeKindCurrent;
constexpr std::uint32_t kReadPiece = 4096;

// One NVM read request: done only with driver status 0 and response "done".
std::uint32_t ReadPiece(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* staging) {
  std::memset(staging, 0, length);
  NativeNvmBlock b{};
  b.command = kNvmRead;
  b.offset = offset;
  b.length = length;
  b.buffer = native_address(staging);
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackNvm, &call, &b); s != kNativeOk) return s;
  if (call != VMK_OK || b.status != 0 || b.response != kNvmResponseDone) return kNativeNvmReadFailed;
  return kNativeOk;
}

// Which response codes complete an upgrade command.
enum class Done { kAnyButBusy, kDoneOrAccepted, kDoneOnly };

// One upgrade command. A call that fails, or a driver status other than 0, fails the command;
// otherwise the response code decides: 0x200000 is reported as 257.
std::uint32_t Upgrade(const char* name, NativeNvmBlock& b, Done done) {
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackNvm, &call, &b); s != kNativeOk) return s;
  if (call != VMK_OK || b.status != 0) return kNativeUpgradeFailed;
  if (b.response == kNvmResponseBusy) return kNativeUpgradeBusy;
  bool ok = done == Done::kAnyButBusy || b.response == kNvmResponseDone ||
            (done == Done::kDoneOrAccepted && b.response == kNvmResponseAccepted);
  return ok ? kNativeOk : kNativeUpgradeFailed;
}

std::uint32_t Begin(const char* name, std::uint32_t kind, std::uint32_t size) {
  NativeNvmBlock b{};
  b.command = kNvmUpgradeBegin;
  b.length = size;
  b.kind = kind;
  return Upgrade(name, b, Done::kAnyButBusy);
}

NativeNvmBlock WriteBlock(std::uint32_t command, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
  NativeNvmBlock b{};
  b.command = command;
  b.offset = offset;
  b.length = length;
  b.length2 = length;
  b.buffer = native_address(data);
  return b;
}

}  // namespace

std::uint32_t reviduv_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer) {
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  if (length == 0) return kNativeOk;
  if (buffer == nullptr) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> staging(new (std::nothrow) std::uint8_t[kReadPiece]);
  if (!staging) return kNativeNoMemory;
  std::uint32_t whole = length / kReadPiece;
  for (std::uint32_t i = 0; i < whole; ++i) {
    std::uint32_t s = ReadPiece(name, offset + i * kReadPiece, kReadPiece, staging.get());
    if (s != kNativeOk) return s;
    std::memcpy(buffer + i * kReadPiece, staging.get(), kReadPiece);
  }
  std::uint32_t rest = length & (kReadPiece - 1);
  if (rest != 0) {
    std::uint32_t done = whole * kReadPiece;
    std::uint32_t s = ReadPiece(name, offset + done, rest, staging.get());
    if (s != kNativeOk) return s;
    std::memcpy(buffer + done, staging.get(), rest);
  }
  return kNativeOk;
}

std::uint32_t reviduv_nvm_upgrade_begin(const char* name, std::uint32_t kind) { return Begin(name, kind, 0); }

std::uint32_t reviduv_nvm_upgrade_begin_with_size(const char* name, std::uint32_t kind, std::uint32_t size) {
  return Begin(name, kind, size);
}

std::uint32_t reviduv_nvm_upgrade_write(const char* name, std::uint32_t command, std::uint32_t offset,
                                        const std::uint8_t* data, std::uint32_t length) {
  if (data == nullptr && length != 0) return kNativeInvalid;
  NativeNvmBlock b = WriteBlock(command, offset, data, length);
  return Upgrade(name, b, command == kNvmWriteData ? Done::kDoneOrAccepted : Done::kDoneOnly);
}

std::uint32_t reviduv_nvm_write_data(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                     std::uint32_t length) {
  return reviduv_nvm_upgrade_write(name, kNvmWriteData, offset, data, length);
}

std::uint32_t reviduv_nvm_write_phy_data(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                         std::uint32_t length) {
  return reviduv_nvm_upgrade_write(name, kNvmWritePhyData, offset, data, length);
}
