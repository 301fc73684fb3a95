#include "vykmapi/native_access/native_call_reads.h"

#include <cstring>

#include "vykmapi/native_access/native_wire.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

// The partition bandwidth's sub-command that reads (5 sets it).
constexpr std::uint32_t kBandwidthRead = 4;

// The driver commands of callback 16 that only read.
bool IsReadCommand(std::uint32_t command) {
  switch (command) {
    case kCmdPciConfigRead:
    case kCmdRegisterRead:
    case kCmdDcbxSize:
    case kCmdDcbxData:
    case kCmdWolRead:
    case kCmdPauseRead:
    case kCmdTsoRead:
    case kCmdRingRead:
    case kCmdRdmaInfo:
    case kCmdVantixInfo:
    case kCmdLinkSpeed:
    case kCmdFecRead:
    case kCmdExtStats:
    case kCmdOptionLength:
    case kCmdOptionRead: return true;
    default: return false;
  }
}

}  // namespace

bool NativeCallOnlyReads(std::uint32_t kind, std::uint64_t callback, const void* p1) {
  std::uint32_t first = 0;
  if (p1 != nullptr) std::memcpy(&first, p1, sizeof first);
  switch (callback) {
    case kNativeCallbackCommand: return IsReadCommand(first);
    case kNativeCallbackDeviceInfo:
    case kNativeCallbackAdapterInfo:  // the 10G family's link information
    case kNativeCallbackStats: return true;
    // The 10G family's PHY register access: operation 0 reads, 1 writes.
    case kNativeCallbackAdapterInfoNew: return kind == kNativeKindCurrent || first == 0;
    case kNativeCallbackBandwidth: return first == kBandwidthRead;
    case kNativeCallbackNvm: return first == kNvmRead;
    case kNativeCallbackTransceiver: return first == kTransceiverRead;
    default: return false;
  }
}
