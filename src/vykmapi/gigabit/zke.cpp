// The ZKE management processor: its window, its states, and the management enable state.

#include "vykmapi/gigabit/zke.h"

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

constexpr std::uint32_t kModeRun = 1u << 0;
constexpr std::uint32_t kModeHalt = 1u << 1;
constexpr std::uint32_t kModeHaltExtra = 1u << 13;
constexpr std::uint32_t kReadRetries = 10;
constexpr std::uint32_t kLockAttempts = 1000;
constexpr std::uint32_t kGrantRelease = 0x2000;
constexpr std::uint32_t kGrantReleaseAll = 0xFFFF;
constexpr std::uint32_t kLocks = 8;
constexpr std::uint32_t kEventLock = 4;
constexpr std::uint32_t kEventAttempts = 10;
constexpr std::uint32_t kEventShutdown = 1;
constexpr std::uint32_t kEventReset = 2;
// RunZKE's answer when the management enable word cannot be read.
constexpr std::uint32_t kEnableWordUnreadable = 1;

void SleepMs(std::uint64_t ms) { skelder::platform::SleepMicroseconds(ms * 1000); }

bool EarlyZkeChip(const AdapterRecord* rec) { return IsThornlea(rec) != 0 || IsTellburyA(rec) != 0 || IsTellburyB(rec) != 0; }

// One register command on the window; its ioctl result.
int WindowCommand(AdapterRecord* rec, std::uint32_t command, std::uint32_t reg, std::uint32_t* value) {
  std::uint8_t block[kPrivateBlockSize] = {};
  SetBlockWord(block, kPrivArg, reg);
  SetBlockWord(block, kPrivValue, command == PLOR_VMWARE_CIM_CMD_REG_WRITE ? *value : 0);
  SetBlockWord(block, kPrivSelector, PLOR_VMWARE_REG_ACCESS_ZKE_REG);
  const int rc = ESXi_Ioctl(rec->service_name, command, block);
  if (rc >= 0 && command == PLOR_VMWARE_CIM_CMD_REG_READ) *value = BlockWord(block, kPrivValue);
  return rc;
}

// Writes `value` to a grant register, up to 1,000 times until it takes.
bool ReleaseGrant(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  for (std::uint32_t attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (WriteZKE(rec, reg, value) == VYKMAPI_OK) return true;
  }
  return false;
}

}  // namespace

int ReadPelrBAR1(AdapterRecord* rec, std::uint32_t reg, void* buf, std::uint32_t len) {
  MapiDebugPrint(kLogInfo, "Will issue ioctl to retrieve data for ESXi system\n");
  auto* out = static_cast<std::uint8_t*>(buf);
  for (std::uint32_t i = 0; i < len / 4; ++i) {
    std::uint32_t value = 0;
    if (WindowCommand(rec, PLOR_VMWARE_CIM_CMD_REG_READ, reg + 4 * i, &value) < 0) {
      MapiDebugPrint(kLogError, "ReadPelrBAR1() ioctl() %s PLOR_VMWARE_REG_ACCESS_ZKE_REG failed! %d ", rec->service_name,
                     errno);
      return 0;
    }
    std::memcpy(out + 4 * i, &value, sizeof value);
  }
  return 1;
}

int WritePelrBAR1(AdapterRecord* rec, std::uint32_t reg, const void* buf, std::uint32_t len) {
  const auto* in = static_cast<const std::uint8_t*>(buf);
  for (std::uint32_t i = 0; i < len / 4; ++i) {
    std::uint32_t value = 0;
    std::memcpy(&value, in + 4 * i, sizeof value);
    const std::uint32_t at = reg + 4 * i;
    MapiDebugPrint(kLogInfo, "WritePelrBAR1() %s reg_id = 0x%x, pData = 0x%x\n", rec->service_name, at, value);
    MapiDebugPrint(kLogDetail, "WritePelrBAR1: reg_offset = 0x%x, reg_value = 0x%x before issuing ioctl...\n", at, value);
    if (WindowCommand(rec, PLOR_VMWARE_CIM_CMD_REG_WRITE, at, &value) < 0) {
      MapiDebugPrint(kLogError, "WritePelrBAR1() ioctl() %s PLOR_VMWARE_CIM_CMD_REG_WRITE failed! %d ", rec->service_name,
                     errno);
      return 0;
    }
  }
  return 1;
}

std::uint32_t ReadZKE(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  const std::uint32_t attempts = reg >= kZkeSignature ? 1 : kReadRetries;
  *value = 0;
  for (std::uint32_t attempt = 0; attempt < attempts; ++attempt) {
    if (ReadPelrBAR1(rec, reg, value, 4) == 0) {
      MapiDebugPrint(kLogError, "ReadZKE() ReadPelrRegBAR1() failed\r\n");
      return VYKMAPI_INTERNAL_DATA_ERROR;
    }
    if (*value != 0 || reg >= kZkeSignature) break;
    MapiDebugPrint(kLogError, "ReadZKE() read 0x%08X getting 0, retry\r\n", reg);
  }
  return VYKMAPI_OK;
}

std::uint32_t WriteZKE(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  if (WritePelrBAR1(rec, reg, &value, 4) == 0) {
    MapiDebugPrint(kLogError, "WriteZKE() WritePelrRegBAR1() failed\r\n");
    return VYKMAPI_INTERNAL_DATA_ERROR;
  }
  return VYKMAPI_OK;
}

int IsZKERunning(AdapterRecord* rec) {
  std::uint32_t mode = 0;
  if (std::uint32_t s = ReadZKE(rec, kZkeMode, &mode)) {
    MapiDebugPrint(kLogError, "IsZKERunning() ReadZKE() failed %u\r\n", s);
    return 0;
  }
  if ((mode & kModeHalt) != 0) {
    MapiDebugPrint(kLogError, "IsZKERunning() ZKE halted (0x%08X)\r\n", mode);
    return 0;
  }
  if (EarlyZkeChip(rec)) {
    MapiDebugPrint(kLogError, "IsZKERunning() Kwai ZKE running\r\n");
    return 1;
  }
  std::uint32_t signature = 0;
  if (ReadZKE(rec, kZkeSignature, &signature) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "IsZKERunning() ReadZKE() failed\r\n");
    return 0;
  }
  if (signature != kZkeSignatureValue) {
    MapiDebugPrint(kLogError, "IsZKERunning() no ZKE signature\r\n");
    return 0;
  }
  std::uint32_t status = 0;
  if (ReadZKE(rec, kZkeStatus, &status) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "IsZKERunning() ReadZKE() failed\r\n");
    return 0;
  }
  if ((status & 0xF0000100) == 0x100) return 1;
  MapiDebugPrint(kLogError, "IsZKERunning() ZKE FW status 0x%08X\r\n", status);
  return 0;
}

int IsZKEHalted(AdapterRecord* rec) {
  std::uint32_t mode = 0;
  if (std::uint32_t s = ReadZKE(rec, kZkeMode, &mode)) {
    MapiDebugPrint(kLogError, "IsZKEHalted() ReadZKE() failed %u\r\n", s);
    return 0;
  }
  if ((mode & kModeHalt) != 0) {
    MapiDebugPrint(kLogError, "IsZKEHalted() ZKE halted (0x%08X)\r\n", mode);
    return 1;
  }
  std::uint32_t status = 0;
  if (ReadZKE(rec, kZkeStatus, &status) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "IsZKEHalted() ReadZKE() failed\r\n");
    return 0;
  }
  if (status < 0x10000000) return 0;
  MapiDebugPrint(kLogError, "IsZKEHalted() ZKE FW status 0x%08X\r\n", status);
  return 1;
}

std::uint32_t AcquireZkeLock(AdapterRecord*, std::uint32_t) { return 0; }

std::uint32_t ReleaseZkeLock(AdapterRecord* rec, std::uint32_t lock) {
  const std::uint32_t base = IsKwanChip(rec) != 0 ? kZkeGrantBaseKwan : kZkeGrantBase;
  if (!ReleaseGrant(rec, base + 4 * lock, kGrantRelease)) MapiDebugPrint(kLogDiag, "Unable to release mutex on %u\r\n", lock);
  return VYKMAPI_OK;
}

std::uint32_t ReleaseAllZkeLocks(AdapterRecord* rec) {
  for (std::uint32_t n = 0; n < kLocks; ++n) {
    const std::uint32_t reg = kZkeGrantBase + 4 * n;
    if (!ReleaseGrant(rec, reg, kGrantReleaseAll)) MapiDebugPrint(kLogDiag, "Unable to release mutex on %u\r\n", reg);
  }
  return VYKMAPI_OK;
}

std::uint32_t HaltZKE(AdapterRecord* rec) {
  std::uint32_t mode = 0;
  if (std::uint32_t s = ReadZKE(rec, kZkeMode, &mode)) {
    MapiDebugPrint(kLogError, "HaltZKE() ReadZKE() failed %u\r\n", s);
    return s;
  }
  if (std::uint32_t s = WriteZKE(rec, kZkeMode, mode | kModeHalt)) {
    MapiDebugPrint(kLogError, "HaltZKE() WriteZKE() failed %u\r\n", s);
    return s;
  }
  if (EarlyZkeChip(rec)) return ReleaseAllZkeLocks(rec);
  if (std::uint32_t s = WriteZKE(rec, kZkeMode, mode | kModeHalt | kModeHaltExtra)) {
    MapiDebugPrint(kLogError, "HaltZKE() WriteZKE() failed %u\r\n", s);
    return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t RunZKE(AdapterRecord* rec) {
  std::uint32_t mode = 0;
  if (std::uint32_t s = ReadZKE(rec, kZkeMode, &mode)) {
    MapiDebugPrint(kLogError, "RunZKE() ReadZKE() failed %u\r\n", s);
    return s;
  }
  mode &= ~kModeHalt;
  for (std::uint32_t value : {mode, mode | kModeRun}) {
    if (std::uint32_t s = WriteZKE(rec, kZkeMode, value)) {
      MapiDebugPrint(kLogError, "RunZKE() WriteZKE() failed %u\r\n", s);
      return s;
    }
  }
  std::uint32_t enabled = 0;
  if (RuvoMemRd(rec, kMgmtEnableWord, &enabled) == 0) {
    MapiDebugPrint(kLogError, "RunZKE() RuvoMemRd() failed");
    SleepMs(3000);
    return kEnableWordUnreadable;
  }
  if ((enabled & 0x80) == 0) {
    SleepMs(300);
    MapiDebugPrint(kLogError, "RunZKE() Mgmt FW disabled\r\n");
    return VYKMAPI_OK;
  }
  for (int poll = 0; poll < 150; ++poll) {
    if (IsZKERunning(rec) != 0) return VYKMAPI_OK;
    SleepMs(200);
  }
  MapiDebugPrint(kLogError, "RunZKE() run ZKE timeout\r\n");
  return VYKMAPI_MGMT_CPU_TIMEOUT;
}

std::uint32_t SendZkeEvent(AdapterRecord* rec, std::uint32_t type, std::uint32_t arg1, std::uint32_t arg2, const void*,
                           std::uint32_t) {
  const std::uint32_t event = 0x80000012 | (type & 0xFF) << 8 | (arg1 & 0xFF) << 16 | (arg2 & 0xFF) << 24;
  MapiDebugPrint(kLogDetail, "SendZkeEvent() event 0x%08X\r\n", event);
  for (std::uint32_t attempt = 0; attempt < kEventAttempts; ++attempt) {
    if (IsZKERunning(rec) == 0) {
      MapiDebugPrint(kLogInfo, "SendZkeEvent() mgmt FW not running\r\n");
    } else if (AcquireZkeLock(rec, kEventLock) == 0) {
      MapiDebugPrint(kLogInfo, "SendZkeEvent() unable to obtain mutex\r\n");
    }
    SleepMs(250);
  }
  return VYKMAPI_MGMT_CPU_TIMEOUT;
}

std::uint32_t ShutdownZKE(AdapterRecord* rec) {
  if (rec->function_id != 0) return VYKMAPI_OK;
  if (IsZKEChip(rec) != 0 && IsZKERunning(rec) != 0) {
    const std::uint32_t sent = SendZkeEvent(rec, kEventShutdown, 0, 0, nullptr, 0);
    MapiDebugPrint(kLogError, "ShutdownZKE: Send a SHUTDOWN event, uRet = 0x%x\r\n", sent);
    if (sent == VYKMAPI_OK) {
      int poll = 0;
      for (; poll < 150; ++poll) {
        if (IsZKEHalted(rec) != 0) {
          MapiDebugPrint(kLogError, "ShutdownZKE: uIdx = %d, bZkeEvent = 0x%x\r\n", poll, 1);
          return VYKMAPI_OK;
        }
        SleepMs(20);
      }
      MapiDebugPrint(kLogError, "ShutdownZKE: uIdx = %d, bZkeEvent = 0x%x\r\n", poll, 1);
    }
  }
  const std::uint32_t s = HaltZKE(rec);
  MapiDebugPrint(kLogError, "ShutdownZKE: Call HaltZKE(), uRet = 0x%x\r\n", s);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "ShutdownZKE() HaltZKE() failed %u\r\n", s);
  return s;
}

std::uint32_t ResetZKE(AdapterRecord* rec) {
  if (rec->function_id != 0) return VYKMAPI_OK;
  if (IsZKEChip(rec) != 0 && IsZKERunning(rec) != 0) {
    if (SendZkeEvent(rec, kEventReset, 0, 0, nullptr, 0) == VYKMAPI_OK) return VYKMAPI_OK;
    MapiDebugPrint(kLogError, "ResetZKE() reset ZKE timeout\r\n");
  }
  if (std::uint32_t s = HaltZKE(rec)) {
    MapiDebugPrint(kLogError, "ResetZKE() HaltZKE() failed\r\n");
    return s;
  }
  if (std::uint32_t s = RunZKE(rec)) {
    MapiDebugPrint(kLogError, "ResetZKE() RunZKE() failed\r\n");
    return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t CommitMgmtEnableState(AdapterRecord* rec, std::uint32_t enable, std::uint8_t* nvram) {
  if (std::uint32_t s = IdentifyKwabPort(rec)) {
    MapiDebugPrint(kLogDiag, "CommitMgmtEnableState() IdentifyKwabPort() failed %u\r\n", s);
    return s;
  }
  const std::uint32_t port = rec->function_id;
  const auto set_bit = [enable](std::uint8_t* byte) {
    *byte = static_cast<std::uint8_t>(enable != 0 ? (*byte | 0x80) : (*byte & 0x7F));
  };
  if (port < 2) {
    set_bit(nvram + PortConfigOffset(port) + 3);
    kwab::SealCrc32(nvram + kBlock0, kBlockData);
    MapiDebugPrint(kLogInfo, "write manufact...\r\n");
    if (std::uint32_t s = RuvoWriteEeprom(rec, kBlock0, nvram + kBlock0, kBlockSize)) {
      MapiDebugPrint(kLogError, "CommitMgmtEnableState() RuvoWriteEeprom() failed %u\r\n", s);
      return s;
    }
  } else if (port < 4) {
    std::uint8_t block[kBlockSize] = {};
    if (std::uint32_t s = ReadManufactB(rec, block)) return s;
    set_bit(block + kBlockConfig[port & 1] + 3);
    if (std::uint32_t s = WriteManufactB(rec, block)) return s;
  } else {
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (IsZKEChip(rec) == 0) {
    if (std::uint32_t s = RuvodiagSuspendDrv(rec)) {
      MapiDebugPrint(kLogInfo, "CommitMgmtEnableState() RuvodiagSuspendDrv() failed. %u\r\n", s);
      return VYKMAPI_REBOOT_REQUIRED;
    }
    if (std::uint32_t s = RuvodiagResumeDriver(rec)) {
      MapiDebugPrint(kLogInfo, "CommitMgmtEnableState() RuvodiagResumeDriver() failed. %u\r\n", s);
      return VYKMAPI_REBOOT_REQUIRED;
    }
    return VYKMAPI_OK;
  }
  if ((IsZKERunning(rec) != 0) != (enable != 0)) {
    if (std::uint32_t s = ResetZKE(rec)) {
      MapiDebugPrint(kLogError, "CommitMgmtEnableState() ResetZKE() failed. %u\r\n", s);
      return s;
    }
  }
  MapiDebugPrint(kLogError, "CommitMgmtEnableState() return VYKMAPI_OK\r\n");
  return VYKMAPI_OK;
}
