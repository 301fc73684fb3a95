// 10G-family driver ("DORV"): NVM reads and writes in 1,024-byte pieces, partition bandwidth,
// DCBX data, self test, external PHY registers, LED, offload, ring, pause and Wake-on-LAN
// commands.

#include <cstring>
#include <memory>
#include <new>

#include "platform/clock.h"
#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kKind = kNativeKindTenGig;
constexpr std::uint32_t kPiece = 1024;
constexpr std::uint64_t kPiecePauseMicros = 1000;
constexpr std::uint32_t kWolMagic = 0x20;
// Bytes 24 to 47 of a Wake-on-LAN answer: supported modes at +24, enabled modes at +28.
constexpr std::size_t kWolBytes = 24;
// Bytes 24 to 35 of a pause answer.
constexpr std::size_t kPauseBytes = 12;

NativeCommandBlock Block(std::uint32_t command) {
  NativeCommandBlock b{};
  b.command = command;
  return b;
}

std::uint32_t Send(const char* name, NativeCommandBlock& b, int* call) {
  return native_call(kKind, name, kNativeCallbackCommand, call, &b);
}

// A read: a failed call gives 13, a non-zero driver status is returned as it is.
std::uint32_t Query(const char* name, NativeCommandBlock& b) {
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return kNativeCallFailed;
  return b.status;
}

// One NVM piece through callback 23: a failed call or a driver status other than 0 fails it.
bool NvmPiece(const char* name, std::uint32_t command, std::uint32_t offset, std::uint32_t length, std::uint8_t* data) {
  NativeNvmBlock b{};
  b.command = command;
  b.offset = offset;
  b.length = length;
  b.buffer = native_address(data);
  int call = 0;
  return native_call(kKind, name, kNativeCallbackNvm, &call, &b) == kNativeOk && call == VMK_OK && b.status == 0;
}

std::uint32_t Phy(const char* name, std::uint32_t operation, DorvPhyRecord& record) {
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackPhy, &call, &operation, &record); s != kNativeOk) {
    return s;
  }
  if (call != VMK_OK) return kNativeCallFailed;
  return record.status != 0 ? kNativeRefused : kNativeOk;
}

std::uint32_t Bandwidth(const char* name, std::uint32_t sub, DorvBandwidthRecord& record) {
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackBandwidth, &call, &sub, &record); s != kNativeOk) {
    return s;
  }
  return static_cast<std::uint32_t>(call);
}

}  // namespace

std::uint32_t dorv_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer) {
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  if (length == 0) return kNativeOk;
  if (buffer == nullptr) return kNativeInvalid;
  std::uint8_t staging[kPiece];
  std::uint32_t whole = length / kPiece;
  for (std::uint32_t i = 0; i < whole; ++i) {
    std::memset(staging, 0, sizeof staging);
    if (!NvmPiece(name, kNvmRead, offset + i * kPiece, kPiece, staging)) return kNativeNvmReadFailed;
    std::memcpy(buffer + i * kPiece, staging, kPiece);
    skelder::platform::SleepMicroseconds(kPiecePauseMicros);
  }
  std::uint32_t rest = length & (kPiece - 1);
  if (rest == 0) return kNativeOk;
  if (length % 4 != 0) return kNativeNvmReadFailed;
  std::unique_ptr<std::uint8_t[]> tail(new (std::nothrow) std::uint8_t[rest]());
  if (!tail) return kNativeNoMemory;
  std::uint32_t done = whole * kPiece;
  if (!NvmPiece(name, kNvmRead, offset + done, rest, tail.get())) return kNativeNvmReadFailed;
  std::memcpy(buffer + done, tail.get(), rest);
  return kNativeOk;
}

std::uint32_t dorv_nvm_write(const char* name, std::uint32_t offset, std::uint32_t length, const std::uint8_t* data) {
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  if (data == nullptr && length != 0) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> staging(new (std::nothrow) std::uint8_t[kPiece]);
  if (!staging) return kNativeNoMemory;
  for (std::uint32_t done = 0; done < length;) {
    std::uint32_t piece = length - done < kPiece ? length - done : kPiece;
    std::memset(staging.get(), 0, kPiece);
    std::memcpy(staging.get(), data + done, piece);
    if (!NvmPiece(name, kNvmWrite, offset + done, piece, staging.get())) return kNativeUpgradeFailed;
    done += piece;
    skelder::platform::SleepMicroseconds(kPiecePauseMicros);
  }
  return kNativeOk;
}

std::uint32_t dorv_get_npar_bw(const char* name, NativeBandwidth* bandwidth) {
  if (bandwidth == nullptr) return kNativeInvalid;
  DorvBandwidthRecord record{};
  record.bandwidth = bandwidth->maximum;
  std::uint32_t s = Bandwidth(name, 4, record);
  if (s == kNativeOk) bandwidth->maximum = record.bandwidth;
  return s;
}

std::uint32_t dorv_set_npar_bw(const char* name, const NativeBandwidth* bandwidth) {
  if (bandwidth == nullptr) return kNativeInvalid;
  DorvBandwidthRecord record{};
  record.bandwidth = bandwidth->maximum;
  return Bandwidth(name, 5, record);
}

std::uint32_t dorv_get_dcbx_data(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                                 std::uint32_t* read) {
  if (buffer == nullptr || read == nullptr) return kNativeInvalid;
  std::uint8_t staging[kNativeDcbxBufferSize] = {};
  NativeCommandBlock b = Block(kCmdDcbxData);
  b.offset = offset;
  b.length = kNativeDcbxBufferSize;
  b.buffer = native_address(staging);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK || b.status != 0) return kNativeDriverError;
  std::uint32_t copied = length < kNativeDcbxBufferSize ? length : kNativeDcbxBufferSize;
  std::memcpy(buffer, staging, copied);
  *read = copied;
  return kNativeOk;
}

std::uint32_t dorv_self_test(const char* name, std::uint32_t test) {
  NativeCommandBlock b = Block(kCmdSelfTest);
  b.length = 4;
  std::memcpy(b.data, &test, sizeof test);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return kNativeInvalid;
  return b.status != 0 ? kNativeSelfTestFailed : kNativeOk;
}

std::uint32_t dorv_phy_read(const char* name, std::uint32_t address, std::uint16_t reg, std::uint32_t* value) {
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  if (value == nullptr) return kNativeInvalid;
  DorvPhyRecord record{};
  record.address = address;
  record.reg = reg;
  std::uint32_t s = Phy(name, 0, record);
  if (s == kNativeOk) *value = record.value_read;
  return s;
}

std::uint32_t dorv_phy_write(const char* name, std::uint32_t address, std::uint16_t reg, std::uint16_t value,
                             std::uint32_t extra) {
  DorvPhyRecord record{};
  record.address = address;
  record.reg = reg;
  record.extra = static_cast<std::uint16_t>(extra);
  record.value_write = value;
  return Phy(name, 1, record);
}

std::uint32_t dorv_led_blink(const char* name, std::uint32_t duration) {
  NativeCommandBlock b = Block(kCmdLedBlink);
  b.length = 4;
  std::memcpy(b.data, &duration, sizeof duration);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  return b.status;
}

std::uint32_t dorv_get_tso(const char* name, std::uint32_t flags[3]) {
  if (flags == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdTsoRead);
  std::uint32_t s = Query(name, b);
  if (s == kNativeOk) {
    for (int i = 0; i < 3; ++i) flags[i] = b.data[i];
  }
  return s;
}

std::uint32_t dorv_set_tso(const char* name, const std::uint32_t flags[3]) {
  if (flags == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdTsoWrite);
  for (int i = 0; i < 3; ++i) b.data[i] = static_cast<std::uint8_t>(flags[i]);
  return Query(name, b);
}

std::uint32_t dorv_get_ring_param(const char* name, std::uint32_t rings[8]) {
  if (rings == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdRingRead);
  std::uint32_t s = Query(name, b);
  if (s == kNativeOk) std::memcpy(rings, b.data, 8 * sizeof(std::uint32_t));
  return s;
}

std::uint32_t dorv_set_ring_param(const char* name, const std::uint32_t rings[8]) {
  if (rings == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdRingWrite);
  std::memcpy(b.data, rings, 8 * sizeof(std::uint32_t));
  return Query(name, b);
}

std::uint32_t dorv_get_pause_param(const char* name, std::uint32_t pause[3]) {
  if (pause == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdPauseRead);
  std::uint32_t s = Query(name, b);
  if (s == kNativeOk) {
    for (int i = 0; i < 3; ++i) pause[i] = b.data[i];
  }
  return s;
}

std::uint32_t dorv_set_pause_param(const char* name, const std::uint32_t pause[3]) {
  if (pause == nullptr) return kNativeNullOutput;
  NativeCommandBlock current = Block(kCmdPauseRead);
  if (std::uint32_t s = Query(name, current); s != kNativeOk) return s;
  NativeCommandBlock b = Block(kCmdPauseWrite);
  std::memcpy(b.data, current.data, kPauseBytes);
  for (int i = 0; i < 3; ++i) b.data[i] = static_cast<std::uint8_t>(pause[i]);
  return Query(name, b);
}

std::uint32_t dorv_get_wol_settings(const char* name, std::uint64_t* settings) {
  if (settings == nullptr) return kNativeNullOutput;
  NativeCommandBlock b = Block(kCmdWolRead);
  std::uint32_t s = Query(name, b);
  if (s == kNativeOk) std::memcpy(settings, b.data, sizeof *settings);
  return s;
}

std::uint32_t dorv_get_wol(const char* name, std::uint32_t* enabled) {
  if (enabled == nullptr) return kNativeNullOutput;
  *enabled = 0;
  NativeCommandBlock b = Block(kCmdWolRead);
  std::uint32_t s = Query(name, b);
  if (s != kNativeOk) return s;
  std::uint32_t supported = 0, active = 0;
  std::memcpy(&supported, b.data, sizeof supported);
  std::memcpy(&active, b.data + 4, sizeof active);
  if (supported != 0 && (active & kWolMagic) != 0) *enabled = 1;
  return kNativeOk;
}

std::uint32_t dorv_set_wol(const char* name, const std::uint32_t* enable) {
  if (enable == nullptr) return kNativeNullOutput;
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  if (*enable > 1) return kNativeInvalid;
  NativeCommandBlock current = Block(kCmdWolRead);
  if (std::uint32_t s = Query(name, current); s != kNativeOk) return s;
  std::uint32_t active = 0;
  std::memcpy(&active, current.data + 4, sizeof active);
  active = *enable != 0 ? active | kWolMagic : active & ~kWolMagic;
  NativeCommandBlock b = Block(kCmdWolWrite);
  std::memcpy(b.data, current.data, kWolBytes);
  std::memcpy(b.data + 4, &active, sizeof active);
  return Query(name, b);
}
