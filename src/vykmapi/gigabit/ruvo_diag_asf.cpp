// The legacy chips' ASF test: the SMBus block's reset, its poll time-out, the ASF event bits and
// its timers.

#include "platform/clock.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/gigabit/ruvo_diag_data.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

using namespace ruvo_reg;

namespace {

constexpr std::uint32_t kAsfReset = 1u << 0;
constexpr std::uint32_t kTimestampEnable = 2;
constexpr std::uint32_t kWatchdogBit = 1u << 2;
constexpr std::uint32_t kHeartbeatBit = 1u << 3;
constexpr std::uint32_t kPollTimeout = 1u << 4;
constexpr std::uint32_t kPollLegacyBit = 1u << 5;
constexpr std::uint32_t kRetransmissionBit = 1u << 6;
constexpr std::uint32_t kClearTimeout = 0x12;

void SleepMs(std::uint64_t ms) { skelder::platform::SleepMicroseconds(ms * 1000); }

std::uint32_t Failed(const char* text, std::uint32_t status) {
  if (text != nullptr) MapiDebugPrint(kLogDiag, "%s", text);
  return status;
}

std::uint32_t Read(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value, const char* failed) {
  return RuvoRegRd(rec, reg, value) != 0 ? VYKMAPI_OK : Failed(failed, VYKMAPI_READ_REGISTER_FAILED);
}
std::uint32_t Write(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value, const char* failed) {
  return RuvoRegWr(rec, reg, value) != 0 ? VYKMAPI_OK : Failed(failed, VYKMAPI_WRITE_REGISTER_FAILED);
}

constexpr const char* kControlReadFailed = "RuvoDiagTestASF() read SMBUS_CTRL_REG failed";

// Up to 3,000 reads of the control register, 1 ms apart, until (value & bit) == want: true
// when it came; a failed read in *status.
bool AwaitControl(AdapterRecord* rec, std::uint32_t bit, bool want, std::uint32_t* status) {
  for (int attempt = 0; attempt < 3000; ++attempt) {
    std::uint32_t control = 0;
    if ((*status = Read(rec, kSmbusControl, &control, kControlReadFailed)) != VYKMAPI_OK) return false;
    if (((control & bit) != 0) == want) return true;
    SleepMs(1);
  }
  return false;
}

// The SMBus registers that a reset leaves 0, with their texts.
struct ResetRegister {
  std::uint32_t reg;
  const char* read_failed;  // null: a failed read is not logged
  const char* not_zero;
};
constexpr ResetRegister kResetRegisters[] = {
    {kSmbusControl, kControlReadFailed, "RuvoDiagTestASF() SMBUS_CTRL_REG is not 0"},
    {kSmbusIn, "RuvoDiagTestASF() read SMBUS_IN_REG failed", "RuvoDiagTestASF() SMBUS_IN_REG is not 0"},
    {kSmbusOut, "RuvoDiagTestASF() read SMBUS_OUT_REG failed", "RuvoDiagTestASF() SMBUS_OUT_REG is not 0"},
    {kSmbusWatchdog, "RuvoDiagTestASF() read SMBUS_WATCHDOG_TIMER_REG failed",
     "RuvoDiagTestASF() SMBUS_WATCHDOG_TIMER_REG is not 0"},
    {kSmbusHeartbeat, "RuvoDiagTestASF() read SMBUS_POLL_HEARTBEAT_TIMER_REG failed",
     "RuvoDiagTestASF() SMBUS_POLL_HEARTBEAT_TIMER_REG is not 0"},
    {kSmbusPollAsf, "RuvoDiagTestASF() read SMBUS_POLL_ASF_TIMER_REG failed",
     "RuvoDiagTestASF() SMBUS_POLL_ASF_TIMER_REG is not 0"},
    {kSmbusPollLegacy, nullptr, "RuvoDiagTestASF() SMBUS_POLL_LEGACY_TIMER_REG is not 0"},
    {kSmbusRetransmission, "RuvoDiagTestASF() read SMBUS_RETRANSMISSION_TIMER_REG failed",
     "RuvoDiagTestASF() SMBUS_RETRANSMISSION_TIMER_REG is not 0"},
    {kSmbusTimestamp, "RuvoDiagTestASF() read SMBUS_TIMESTAMP_COUNTER_REG failed",
     "RuvoDiagTestASF() SMBUS_TIMESTAMP_COUNTER_REG is not 0"},
};

// The event bits that must be clear: the receive CPU's, and on the older chips the transmit
// CPU's. `clear` writes 0 to each register before it is read.
std::uint32_t CheckEventBits(AdapterRecord* rec, bool clear) {
  const bool newer = IsRuvoAsicRev3Plus(rec) != 0;
  if (clear) {
    if (std::uint32_t s = Write(rec, kRxCpuEvent, 0, "RuvoDiagTestASF() write GRC_RXCPU_EVENT_REG failed")) return s;
  }
  std::uint32_t rx = 0;
  if (std::uint32_t s = Read(rec, kRxCpuEvent, &rx, "RuvoDiagTestASF() read GRC_RXCPU_EVENT_REG failed")) return s;
  if (newer) {
    if ((rx & 0x15AB) != 0) return Failed("RuvoDiagTestASF() BKwac_ASF_EVENT_BITS are not cleared", VYKMAPI_ASF_RX_CPU_EVENT_FAILED);
    return VYKMAPI_OK;
  }
  if ((rx & 0x150AB) != 0) return Failed("RuvoDiagTestASF() RX_EVENT_BITS are not cleared", VYKMAPI_ASF_RX_CPU_EVENT_FAILED);
  if (clear) {
    if (std::uint32_t s = Write(rec, kTxCpuEvent, 0, "RuvoDiagTestASF() write GRC_TXCPU_EVENT_REG failed")) return s;
  }
  std::uint32_t tx = 0;
  if (std::uint32_t s = Read(rec, kTxCpuEvent, &tx, "RuvoDiagTestASF() read GRC_TXCPU_EVENT_REG failed")) return s;
  if ((tx & 0x50AE) != 0) return Failed("RuvoDiagTestASF() TX_EVENT_BITS are not cleared", VYKMAPI_ASF_TX_CPU_EVENT_FAILED);
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t RuvoDiagTestAsfEvent(AdapterRecord* rec, std::uint32_t selector, std::uint32_t bit) {
  const std::uint32_t reg = (selector & 8) != 0 ? kRxCpuEvent : kTxCpuEvent;
  std::uint32_t value = 0;
  if (RuvoRegRd(rec, reg, &value) == 0) {
    MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() read %u failed", reg);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if ((value & (1u << bit)) != 0) {
    MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() event %u bit %u is not cleared", selector, bit);
    return VYKMAPI_ASF_ATTN_LOC_CLEAR_FAILED;
  }
  if (std::uint32_t s = Write(rec, kSmbusControl, selector << 8, "RuvoDiagTestASF() write SMBUS_CTRL_REG failed")) return s;
  if (RuvoRegRd(rec, reg, &value) == 0) {
    MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() read %u failed", reg);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if ((value & (1u << bit)) != 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() event %u bit %u is not set", selector, bit);
  return VYKMAPI_ASF_ATTN_LOC_CLEAR_FAILED;
}

std::uint32_t RuvoDiagTestASF(AdapterRecord* rec) {
  if (!IsRuvoDriverSuspended(rec)) {
    MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() the driver is not suspended\r\n");
    return VYKMAPI_DRIVER_NOT_SUSPENDED;
  }
  std::uint32_t control = 0;
  std::uint32_t s = Read(rec, kSmbusControl, &control, kControlReadFailed);
  if (s != VYKMAPI_OK) return s;
  if ((s = Write(rec, kSmbusControl, control | kAsfReset, "RuvoDiagTestASF() write SMBUS_CTRL_REG failed")) != 0) return s;
  if (!AwaitControl(rec, kAsfReset, false, &s)) {
    return s != VYKMAPI_OK ? s : Failed("RuvoDiagTestASF() SMBUS_CTRL_ASF_RST is not cleared", VYKMAPI_ASF_RESET_FAILED);
  }
  for (const ResetRegister& r : kResetRegisters) {
    std::uint32_t value = 0;
    if ((s = Read(rec, r.reg, &value, r.read_failed)) != VYKMAPI_OK) return s;
    if (value != 0) return Failed(r.not_zero, VYKMAPI_ASF_RESET_FAILED);
  }
  if ((s = CheckEventBits(rec, true)) != VYKMAPI_OK) return s;

  if ((s = Write(rec, kSmbusPollAsf, 1, "RuvoDiagTestASF() write SMBUS_POLL_ASF_TIMER_REG failed")) != 0) return s;
  if (!AwaitControl(rec, kPollTimeout, true, &s)) {
    return s != VYKMAPI_OK ? s : Failed("RuvoDiagTestASF() wait for SMBUS_CTRL_PA_TO failed", VYKMAPI_ASF_ATTN_LOC_FAILED);
  }
  if ((s = CheckEventBits(rec, false)) != VYKMAPI_OK) return s;
  const std::uint32_t first = IsRuvoAsicRev3Plus(rec) != 0 ? 8 : 1;
  for (std::uint32_t selector = first; selector <= 15; ++selector) {
    if ((s = RuvoDiagTestAsfEvent(rec, selector, kAsfEventBit[selector])) != VYKMAPI_OK) return s;
  }

  struct Start {
    std::uint32_t reg;
    std::uint32_t value;
    const char* failed;
  };
  constexpr Start kStarts[] = {
      {kSmbusControl, kTimestampEnable, "RuvoDiagTestASF() write SMBUS_CTRL_REG with SMBUS_CTRL_TSC_EN failed"},
      {kSmbusWatchdog, 1, "RuvoDiagTestASF() write SMBUS_WATCHDOG_TIMER_REG with 1 failed"},
      {kSmbusHeartbeat, 1, "RuvoDiagTestASF() write SMBUS_POLL_HEARTBEAT_TIMER_REG with 1 failed"},
      {kSmbusRetransmission, 1, "RuvoDiagTestASF() write SMBUS_RETRANSMISSION_TIMER_REG with 1 failed"},
      {kSmbusPollLegacy, 1, "RuvoDiagTestASF() write SMBUS_POLL_LEGACY_TIMER_REG with 1 failed"},
      {kSmbusPollAsf, 1, "RuvoDiagTestASF() write SMBUS_POLL_ASF_TIMER_REG with 1 failed"},
  };
  for (const Start& start : kStarts) {
    if ((s = Write(rec, start.reg, start.value, start.failed)) != VYKMAPI_OK) return s;
  }
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (AwaitControl(rec, kPollTimeout, true, &s)) break;
    if (s != VYKMAPI_OK) return s;
    MapiDebugPrint(kLogDiag, "RuvoDiagTestASF() wait for SMBUS_CTRL_PA_TO failed");
    if ((s = Write(rec, kSmbusControl, kClearTimeout, "RuvoDiagTestASF() write SMBUS_CTRL_REG clear timeout bit failed")) !=
        VYKMAPI_OK) {
      return s;
    }
    if ((s = Write(rec, kSmbusPollAsf, 1, "RuvoDiagTestASF() write SMBUS_POLL_ASF_TIMER_REG with 1 failed")) != 0) return s;
  }

  SleepMs(1000);
  if ((s = Read(rec, kSmbusControl, &control, kControlReadFailed)) != VYKMAPI_OK) return s;
  if ((s = Write(rec, kSmbusControl, 0, "RuvoDiagTestASF() write SMBUS_CTRL_REG with 0 failed")) != VYKMAPI_OK) return s;
  struct Timer {
    std::uint32_t bit;
    const char* missing;
    std::uint32_t status;
  };
  constexpr Timer kTimers[] = {
      {kHeartbeatBit, "RuvoDiagTestASF() no HeartBeat timer", VYKMAPI_ASF_HEARTBEAT_TIMER_FAILED},
      {kPollLegacyBit, "RuvoDiagTestASF() no poll legacy timer", VYKMAPI_ASF_LEGACY_POLL_TIMER_FAILED},
      {kRetransmissionBit, "RuvoDiagTestASF() no retransmission timer", VYKMAPI_ASF_RETRANSMIT_TIMER_FAILED},
      {kWatchdogBit, "RuvoDiagTestASF() no watchdog timer", VYKMAPI_ASF_WATCHDOG_TIMER_FAILED},
  };
  for (const Timer& t : kTimers) {
    if ((control & t.bit) == 0) return Failed(t.missing, t.status);
  }
  if ((s = Read(rec, kSmbusControl, &control, kControlReadFailed)) != VYKMAPI_OK) return s;
  return control != 0 ? VYKMAPI_OK : Failed("RuvoDiagTestASF() no timestamp", VYKMAPI_ASF_TIMESTAMP_COUNTER_FAILED);
}
