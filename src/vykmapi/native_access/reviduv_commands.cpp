// Current-family driver ("reviduv"): the driver commands of callback 16 beyond the reads (self
// test, DCBX, LED, RDMA, Vantix, link speed, FEC, extended statistics, NVM options), partition
// bandwidth (callback 17) and transceiver access (callback 25).

#include <cstring>
#include <memory>
#include <new>

#include "vykmapi/native_access/native_connection.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kKind = kNativeKindCurrent;
constexpr std::uint32_t kFecBufferSize = 12;
constexpr std::uint32_t kExtStatsBufferSize = 280;
static_assert(kExtStatsBufferSize / sizeof(std::uint64_t) == kNativeExtStatsCapacity);

// Sends a command block. The lookup status, or 0 with *call set.
std::uint32_t Send(const char* name, NativeCommandBlock& b, int* call) {
  return native_call(kKind, name, kNativeCallbackCommand, call, &b);
}

// The common mapping: a failed call gives its own result, a non-zero driver status 5.
std::uint32_t Plain(const char* name, NativeCommandBlock& b) {
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  return b.status != 0 ? kNativeRefused : kNativeOk;
}

std::uint32_t DataWord(const NativeCommandBlock& b, std::size_t at = 0) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data + at, sizeof v);
  return v;
}

NativeCommandBlock Block(std::uint32_t command) {
  NativeCommandBlock b{};
  b.command = command;
  return b;
}

// An option command (35 to 37) with its request out of line.
std::uint32_t Option(const char* name, std::uint32_t command, NativeOptionRequest& request, bool status3_as_is) {
  NativeCommandBlock b = Block(command);
  b.buffer = native_address(&request);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  if (b.status == 0) return kNativeOk;
  return status3_as_is && b.status == kNativeNotOffered ? kNativeNotOffered : kNativeRefused;
}

}  // namespace

std::uint32_t reviduv_self_test(const char* name, std::uint32_t test) {
  NativeCommandBlock b = Block(kCmdSelfTest);
  b.length = 4;
  std::memcpy(b.data, &test, sizeof test);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK) return kNativeInvalid;
  return b.status != 0 ? kNativeSelfTestFailed : kNativeOk;
}

std::uint32_t reviduv_get_dcbx_size(const char* name, std::uint32_t* size) {
  if (size == nullptr) return kNativeInvalid;
  NativeCommandBlock b = Block(kCmdDcbxSize);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK || b.status != 0 || b.length != 4) return kNativeDcbxSizeFailed;
  *size = DataWord(b);
  return kNativeOk;
}

std::uint32_t reviduv_get_dcbx_data(const char* name, std::uint32_t offset, std::uint32_t length,
                                    std::uint8_t* buffer, std::uint32_t* read) {
  if (buffer == nullptr || read == nullptr) return kNativeInvalid;
  std::uint32_t asked = length < kNativeDcbxBufferSize ? length : kNativeDcbxBufferSize;
  std::uint8_t staging[kNativeDcbxBufferSize] = {};
  NativeCommandBlock b = Block(kCmdDcbxData);
  b.offset = offset;
  b.length = asked;
  b.buffer = native_address(staging);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call != VMK_OK || b.status != 0) return kNativeDriverError;
  std::uint32_t delivered = b.length < asked ? b.length : asked;
  std::memcpy(buffer, staging, delivered);
  *read = delivered;
  return kNativeOk;
}

std::uint32_t reviduv_led_blink(const char* name, std::uint32_t duration) {
  NativeCommandBlock b = Block(kCmdLedBlink);
  b.length = 4;
  std::memcpy(b.data, &duration, sizeof duration);
  return Plain(name, b);
}

std::uint32_t reviduv_rdma_info(const char* name, NativeRdmaInfo* info) {
  if (info == nullptr) return kNativeInvalid;
  info->valid = 0;
  NativeCommandBlock b = Block(kCmdRdmaInfo);
  int call = 0;
  if (std::uint32_t s = Send(name, b, &call); s != kNativeOk) return s;
  if (call == VMK_OK && b.status == 0) {
    info->valid = 1;
    info->value = DataWord(b);
    std::size_t n = strnlen(reinterpret_cast<const char*>(b.data + 4), sizeof info->text - 1);
    std::memcpy(info->text, b.data + 4, n);
    info->text[n] = '\0';
  }
  return kNativeOk;
}

std::uint32_t reviduv_vantix_info(const char* name, std::uint8_t* answer) {
  if (answer == nullptr) return kNativeInvalid;
  NativeCommandBlock b = Block(kCmdVantixInfo);
  std::uint32_t s = Plain(name, b);
  if (s == kNativeOk) *answer = b.data[0];
  return s;
}

std::uint32_t reviduv_link_speed_command(const char* name, std::uint32_t* speed) {
  if (speed == nullptr) return kNativeInvalid;
  NativeCommandBlock b = Block(kCmdLinkSpeed);
  std::uint32_t s = Plain(name, b);
  if (s == kNativeOk) *speed = DataWord(b);
  return s;
}

std::uint32_t reviduv_get_fec_mode(const char* name, std::uint32_t* mode) {
  if (mode == nullptr) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> answer(new (std::nothrow) std::uint8_t[kFecBufferSize]());
  if (!answer) return kNativeNoMemory;
  NativeCommandBlock b = Block(kCmdFecRead);
  b.buffer = native_address(answer.get());
  std::uint32_t s = Plain(name, b);
  if (s == kNativeOk) std::memcpy(mode, answer.get(), sizeof *mode);
  return s;
}

std::uint32_t reviduv_set_fec_mode(const char* name, std::uint32_t mode) {
  NativeCommandBlock b = Block(kCmdFecWrite);
  std::memcpy(b.data, &mode, sizeof mode);
  return Plain(name, b);
}

std::uint32_t reviduv_get_ext_stats(const char* name, std::uint64_t* counters, std::uint32_t count) {
  if (counters == nullptr || count > kNativeExtStatsCapacity) return kNativeInvalid;
  std::unique_ptr<std::uint8_t[]> answer(new (std::nothrow) std::uint8_t[kExtStatsBufferSize]());
  if (!answer) return kNativeNoMemory;
  NativeCommandBlock b = Block(kCmdExtStats);
  b.buffer = native_address(answer.get());
  std::uint32_t s = Plain(name, b);
  if (s == kNativeOk) std::memcpy(counters, answer.get(), count * sizeof(std::uint64_t));
  return s;
}

std::uint32_t reviduv_get_nvm_cfg_length(const char* name, std::uint16_t option, std::uint32_t* length) {
  if (length == nullptr) return kNativeInvalid;
  NativeOptionRequest request{};
  request.option = option;
  std::uint32_t s = Option(name, kCmdOptionLength, request, false);
  if (s == kNativeOk) *length = request.offset;
  return s;
}

std::uint32_t vyk_lkp_get_nvm_cfg_option_internal(const char* name, std::uint16_t option, std::uint16_t flags,
                                                  std::uint8_t entity, std::uint32_t offset, std::uint32_t* value) {
  if (value == nullptr) return kNativeInvalid;
  NativeOptionRequest request{};
  request.option = option;
  request.entity = entity;
  request.flags = flags;
  request.offset = offset;
  std::uint32_t s = Option(name, kCmdOptionRead, request, false);
  if (s == kNativeOk) *value = request.value;
  return s;
}

std::uint32_t vyk_lkp_set_nvm_cfg_option_internal(const char* name, std::uint16_t option, std::uint16_t flags,
                                                  std::uint8_t entity, std::uint32_t value, std::uint32_t offset) {
  NativeOptionRequest request{};
  request.option = option;
  request.entity = entity;
  request.flags = flags;
  request.value = value;
  request.offset = offset;
  return Option(name, kCmdOptionWrite, request, true);
}

std::uint32_t vyk_lkp_native_set_nvm_cfg_default(const char* name) {
  NativeOptionRequest request{};
  request.flags = kNativeOptionRestoreDefaults;
  return Option(name, kCmdOptionWrite, request, true);
}

std::uint32_t reviduv_get_npar_bw(const char* name, NativeBandwidth* bandwidth) {
  if (bandwidth == nullptr) return kNativeInvalid;
  std::uint32_t sub = 4;
  ReviduvBandwidthRecord record{};
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackBandwidth, &call, &sub, &record); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  if (record.status != 0) return record.status;
  bandwidth->minimum = record.minimum;
  bandwidth->maximum = record.maximum;
  return kNativeOk;
}

std::uint32_t reviduv_set_npar_bw(const char* name, const NativeBandwidth* bandwidth) {
  if (bandwidth == nullptr) return kNativeInvalid;
  std::uint32_t sub = 5;
  ReviduvBandwidthRecord record{};
  record.minimum = bandwidth->minimum;
  record.maximum = bandwidth->maximum;
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackBandwidth, &call, &sub, &record); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  return record.status;
}

std::uint32_t reviduv_get_sfp_data(const char* name, std::uint64_t address_and_port, std::uint64_t offset_and_length,
                                   std::uint8_t* buffer) {
  if (buffer == nullptr) return kNativeNullOutput;
  NativeTransceiverBlock b{};
  b.command = kTransceiverRead;
  // The driver writes three characters per byte of one 256-byte page into the caller's
  // 1,024-byte buffer: a read is kept inside the page, so its text always fits.
  b.offset = static_cast<std::uint32_t>(offset_and_length);
  const std::uint32_t length = static_cast<std::uint32_t>(offset_and_length >> 32);
  const std::uint32_t room = b.offset < kTransceiverPageBytes ? kTransceiverPageBytes - b.offset : 0;
  b.length = length < room ? length : room;
  b.address = static_cast<std::uint32_t>(address_and_port >> 32);
  b.port = static_cast<std::uint32_t>(address_and_port);
  b.buffer = native_address(buffer);
  int call = 0;
  if (std::uint32_t s = native_call(kKind, name, kNativeCallbackTransceiver, &call, &b); s != kNativeOk) return s;
  if (call != VMK_OK) return static_cast<std::uint32_t>(call);
  return b.status != 0 ? kNativeDriverError : kNativeOk;
}

std::uint32_t reviduv_get_sfp_status(const char* name, std::uint32_t port, NativeModuleStatus* status) {
  if (status == nullptr) return kNativeNullOutput;
  std::uint64_t id = 0;
  if (std::uint32_t s = vyk_native_find_instance(kKind, name, &id); s != kNativeOk) return s;
  constexpr std::uint32_t kKinds[4] = {1, 2, 4, 5};  // inserted, transmitter disabled, reset, receive loss
  for (int i = 0; i < 4; ++i) {
    std::uint8_t cell[8] = {};
    NativeTransceiverBlock b{};
    b.command = kTransceiverRead;
    b.port = port;
    b.kind = kKinds[i];
    b.buffer = native_address(cell);
    int call = 0;
    std::uint32_t result = native_call(kKind, name, kNativeCallbackTransceiver, &call, &b);
    if (result == kNativeOk && call != VMK_OK) result = static_cast<std::uint32_t>(call);
    if (result == kNativeOk && b.status != 0) result = kNativeDriverError;
    status->status[i] = result;
    status->value[i] = result == kNativeOk ? cell[0] : 0xFF;
  }
  return kNativeOk;
}
