// The legacy chips' driver suspend and resume and their register, PHY register, memory,
// interrupt, LED and NVRAM tests.

#include "vykmapi/gigabit/ruvo_diag.h"

#include <algorithm>

#include "platform/clock.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag_data.h"
#include "vykmapi/vykmapi.h"

using namespace ruvo_reg;

namespace {

constexpr std::uint32_t kFibre = 4;
constexpr std::uint32_t kDriverSuspended = 5;
constexpr std::uint32_t kPhyControl = 0;
constexpr std::uint32_t kPhyReset = 0x8000;
constexpr std::uint32_t kPhyLoopbackOff = 0x0400;
constexpr std::uint32_t kPhyLed = 0x10;

void SleepMs(std::uint64_t ms) { skelder::platform::SleepMicroseconds(ms * 1000); }

std::uint32_t NotSuspended(const char* routine) {
  MapiDebugPrint(kLogDiag, "%s() the driver is not suspended\r\n", routine);
  return VYKMAPI_DRIVER_NOT_SUSPENDED;
}

std::uint32_t Failed(const char* text, std::uint32_t status) {
  MapiDebugPrint(kLogDiag, "%s", text);
  return status;
}

bool DriverInfo(AdapterRecord* rec, RUVO_DRV_INFO* info) { return GetGallnicDrvInfo(rec, info, sizeof *info) != 0; }

// Suspend (or resume) through the adapter's entry for an ethtool-capable driver, else the
// legacy driver's command; then the firmware must come up.
std::uint32_t DriverState(AdapterRecord* rec, bool suspend) {
  const char* routine = suspend ? "RuvodiagSuspendDrv" : "RuvodiagResumeDriver";
  if (IsEthtoolDriver(rec) != 0) {
    std::uint32_t handle = 0;
    const std::uint32_t found = VykmapiGetHandleByServiceName(rec->service_name, &handle);
    if (found != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "%s: VykmapiGetHandleByServiceName() failed! %u\n", routine, found);
      return found;
    }
    const std::uint32_t s = VykmapiEnableDevice(handle, suspend ? 0 : 1);
    MapiDebugPrint(kLogInfo, "%s: VykmapiEnableDevice() returned %u\n", routine, s);
    return s;
  }
  if (suspend ? SuspendGallnicDriver(rec) == 0 : ResumeGallnicDriver(rec) == 0) {
    return Failed(suspend ? "Unable to stop the driver." : "Unable to start the driver.",
                  suspend ? VYKMAPI_SUSPEND_DRIVER_FAILED : VYKMAPI_RESUME_DRIVER_FAILED);
  }
  MapiDebugPrint(kLogError, suspend ? "Driver suspended." : "Driver resumed.");
  if (WaitFirmwareLoaded(rec)) return VYKMAPI_OK;
  return Failed("Firmware is not loaded.", VYKMAPI_FIRMWARE_NOT_LOADED);
}

// Register or PHY register access of one table walk.
struct Access {
  int (*read)(AdapterRecord*, std::uint32_t, std::uint32_t*);
  int (*write)(AdapterRecord*, std::uint32_t, std::uint32_t);
  const char* read_failed;
  const char* write_failed;
  const char* prefix;  // "Register" or "MII register"
};

int PhyRead(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) { return RuvoPhyRd(rec, reg, value); }
int PhyWrite(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) { return RuvoPhyWr(rec, reg, value); }

constexpr Access kRegisterAccess{RuvoRegRd, RuvoRegWr, "RuvodiagTestRegisters() RuvoRegRd() failed",
                                 "RuvodiagTestRegisters() RuvoRegWr() failed", "Register"};
constexpr Access kPhyAccess{PhyRead, PhyWrite, "RuvodiagTestMii() RuvoPhyRd() failed",
                            "RuvodiagTestMii() RuvoPhyWr() failed", "MII register"};

// One row: 0, 28 on a failed access, `mismatch` when a bit behaved wrongly (the saved value is
// written back then).
std::uint32_t TestRow(AdapterRecord* rec, const Access& io, const RuvoRegTestEntry& row, std::uint32_t mismatch) {
  std::uint32_t saved = 0;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  const std::uint32_t ro = row.read_only;
  const std::uint32_t rw = row.read_write;
  const auto fail = [&](const char* text) { return Failed(text, VYKMAPI_DRIVER_COMMUNICATE_ERROR); };
  const auto differs = [&](const char* test, std::uint32_t expected, std::uint32_t actual) {
    MapiDebugPrint(kLogDiag, "%s test%s failed at 0x%x. Expecting %s value of 0x%x. The actual is 0x%x.", io.prefix, test,
                   row.reg, *test == '\0' ? "read-only" : "read-write", expected, actual);
    io.write(rec, row.reg, saved);
    return mismatch;
  };
  if (io.read(rec, row.reg, &saved) == 0) return fail(io.read_failed);
  if (io.write(rec, row.reg, 0) == 0) return fail(io.write_failed);
  if (io.read(rec, row.reg, &a) == 0) return fail(io.read_failed);
  if ((a & ro) != (saved & ro)) return differs("", saved & ro, a & ro);
  if ((a & rw) != 0) return differs(" 1", 0, a & rw);
  if (io.write(rec, row.reg, ro | rw) == 0) return fail(io.write_failed);
  if (io.read(rec, row.reg, &b) == 0) return fail(io.read_failed);
  if ((b & ro) != (a & ro)) return differs("", a & ro, b & ro);
  if ((b & rw) != rw) return differs(" 2", rw, b & rw);
  if (io.write(rec, row.reg, saved) == 0) return fail(io.write_failed);
  return VYKMAPI_OK;
}

// The halt of one on-chip CPU: state cleared, halt requested, until the state shows it.
struct CpuHalt {
  std::uint32_t mode;
  std::uint32_t state;
  const char* state_write_failed;
  const char* mode_write_failed;
  const char* state_read_failed;
};

bool Halt(AdapterRecord* rec, const CpuHalt& cpu, std::uint32_t* status) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (RuvoRegWr(rec, cpu.state, 0xFFFFFFFF) == 0) {
      *status = Failed(cpu.state_write_failed, VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      return false;
    }
    if (RuvoRegWr(rec, cpu.mode, kCpuHalt) == 0) {
      *status = Failed(cpu.mode_write_failed, VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      return false;
    }
    std::uint32_t state = 0;
    if (RuvoRegRd(rec, cpu.state, &state) == 0) {
      *status = Failed(cpu.state_read_failed, VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      return false;
    }
    if ((state & kCpuHalted) != 0) return true;
    SleepMs(1);
  }
  *status = VYKMAPI_OK;
  return false;
}

bool ClockDisabled(AdapterRecord* rec, std::uint32_t bit) {
  std::uint32_t clock = 0;
  return RuvoRegRd(rec, kPciClockControl, &clock) != 0 && (clock & bit) != 0;
}

std::uint32_t HaltCPUTx(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "HaltCPUTx() halting TX-CPU/CPUB\r\n");
  if (ClockDisabled(rec, 0x800)) {
    MapiDebugPrint(kLogDiag, "HaltCPUTx() Ruvo_PCI_CLKCTRL_TXCPU_CLK_DISABLE");
    return VYKMAPI_OK;
  }
  std::uint32_t status = VYKMAPI_OK;
  if (Halt(rec,
           {kTxCpuMode, kTxCpuState, "HaltCPUTx() RuvoRegWr() Ruvo_TX_CPU_STATE failed",
            "HaltCPUTx() RuvoRegWr() Ruvo_TX_CPU_MODE failed", "HaltCPUTx() Ruvo_TX_CPU_STATE failed"},
           &status)) {
    return VYKMAPI_OK;
  }
  return status != VYKMAPI_OK ? status : Failed("HaltCPUTx() Cannot halt TX CPU", VYKMAPI_UNABLE_TO_RESET_TX_CPU);
}

std::uint32_t HaltCPURx(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "HaltCPURx() halting RX-CPU/CPUA\r\n");
  if (ClockDisabled(rec, 0x400)) {
    MapiDebugPrint(kLogDiag, "HaltCPURx() Ruvo_PCI_CLKCTRL_RXCPU_CLK_DISABLE");
    RuvoWriteReg7020(rec, 0xF0);
    return VYKMAPI_OK;
  }
  if (IsRuvoAsicRev6(rec) != 0 || IsRuvoAsicRev10(rec) != 0 || IsRuvoAsicRev11Group(rec) != 0) {
    if (RuvoRegWr(rec, kFastBootPc, 0) == 0) {
      return Failed("HaltCPURx() RuvoRegWr() GRC_MISC_FASTBOOTPC failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
    }
  }
  std::uint32_t status = VYKMAPI_OK;
  if (Halt(rec,
           {kRxCpuMode, kRxCpuState, "HaltCPURx() RuvoRegWr() Ruvo_RX_CPU_STATE failed",
            "HaltCPURx() RuvoRegWr() Ruvo_RX_CPU_MODE failed", "HaltCPURx() Ruvo_RX_CPU_STATE failed"},
           &status)) {
    RuvoWriteReg7020(rec, 0xF0);
    return VYKMAPI_OK;
  }
  return status != VYKMAPI_OK ? status : Failed("HaltCPURx() Cannot halt RX CPU", VYKMAPI_UNABLE_TO_RESET_RX_CPU);
}

// The PHY of a copper chip of ASIC revision 2 and later takes part in the register test.
bool RegisterTestPhy(AdapterRecord* rec) { return IsCopperMedia(rec) != 0 && IsRuvoAsicRev2Plus(rec) != 0; }

}  // namespace

bool IsRuvoDriverSuspended(AdapterRecord* rec) {
  RUVO_DRV_INFO info{};
  return DriverInfo(rec, &info) && info.state == kDriverSuspended;
}

std::uint32_t RuvodiagSuspendDrv(AdapterRecord* rec) { return DriverState(rec, true); }
std::uint32_t RuvodiagResumeDriver(AdapterRecord* rec) { return DriverState(rec, false); }

bool WaitFirmwareLoaded(AdapterRecord* rec) {
  const auto unreadable = [] {
    MapiDebugPrint(kLogError, "WaitFirmwareLoaded() RuvoMemRd() failed");
    SleepMs(3000);
    return true;
  };
  std::uint32_t word = 0;
  if (RuvoMemRd(rec, kAsfEnableWord, &word) == 0) return unreadable();
  if ((word & 0x80) == 0) {
    SleepMs(500);
    MapiDebugPrint(kLogError, "WaitFirmwareLoaded() ASF disabled");
    return true;
  }
  MapiDebugPrint(kLogError, "WaitFirmwareLoaded() ASF enabled");
  for (int attempt = 0; attempt < 1500; ++attempt) {
    std::uint32_t up = 0;
    if (RuvoMemRd(rec, kFirmwareWord, &up) == 0) return unreadable();
    if (up != 0) {
      MapiDebugPrint(kLogError, "WaitFirmwareLoaded() ASF FW is up now!");
      return true;
    }
    SleepMs(1);
  }
  MapiDebugPrint(kLogError, "WaitFirmwareLoaded() wait ASF FW timeout");
  return false;
}

std::uint32_t StopCPU(AdapterRecord* rec) {
  RUVO_DRV_INFO info{};
  if (IsRuvoAsicRev2(rec) != 0 && DriverInfo(rec, &info) && info.media_word == kFibre) {
    int reads = 0;
    for (; reads < 30; ++reads) {
      std::uint32_t word = 0;
      if (RuvoMemRd(rec, kAutonegWord, &word) != 0 && (word & 0x80000000) == 0) break;
      SleepMs(1);
    }
    if (reads == 30) MapiDebugPrint(kLogDiag, "Warning: Autoneg process is still going on before halting CPU\r\n");
  }
  MapiDebugPrint(kLogError, "StopCPU() stopping CPU\r\n");
  if (IsRuvoAsicRev3Plus(rec) == 0) {
    if (std::uint32_t s = HaltCPUTx(rec)) return s;
  }
  return HaltCPURx(rec);
}

std::uint32_t MemoryTest(AdapterRecord* rec, std::uint32_t start, std::uint32_t length) {
  for (std::uint32_t pattern : MemoryTestPatterns()) {
    MapiDebugPrint(kLogInfo, "pattern %08x\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b", pattern);
    for (std::uint64_t i = 0; i == 0 || i < length; i += 4) {
      const std::uint32_t address = start + static_cast<std::uint32_t>(i);
      std::uint32_t saved = 0;
      RuvoMemRd(rec, address, &saved);
      if (RuvoMemWr(rec, address, pattern) == 0) {
        return Failed("MemoryTest() RuvoMemWr() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      }
      std::uint32_t value = 0;
      if (RuvoMemRd(rec, address, &value) == 0) {
        return Failed("MemoryTest() RuvoMemRd() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      }
      if (value != pattern) {
        MapiDebugPrint(kLogDiag, "SRAM data test failed at 0x%x. Expecting 0x%x, actual is 0x%x.", address, pattern,
                       value);
        return VYKMAPI_MEMORY_TEST_FAILED;
      }
      RuvoMemWr(rec, address, saved);
    }
  }
  MapiDebugPrint(kLogInfo, "                \b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b");
  return VYKMAPI_OK;
}

std::uint32_t RuvodiagTestRegisters(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "### RuvodiagTestRegisters");
  if (!IsRuvoDriverSuspended(rec)) return NotSuspended("RuvodiagTestRegisters");
  MapiDebugPrint(kLogError, "Begin reg test");
  const RegTestTable table = RegTestTableFor(rec);
  MapiDebugPrint(kLogDiag, "%s", table.log_line);
  const bool phy = RegisterTestPhy(rec);
  if (phy && RuvoPhyWr(rec, kPhyControl, kPhyLoopbackOff) == 0) {
    return Failed("RuvodiagTestRegisters() RuvoPhyWr() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  std::uint32_t status = StopCPU(rec);
  for (const RuvoRegTestEntry* row = table.rows; status == VYKMAPI_OK && row->reg != kRegTestEnd; ++row) {
    status = TestRow(rec, kRegisterAccess, *row, VYKMAPI_REGISTER_TEST_FAILED);
  }
  if (phy && RuvoPhyWr(rec, kPhyControl, kPhyReset) == 0) {
    status = Failed("RuvodiagTestRegisters() RuvoPhyWr() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  return status;
}

std::uint32_t RuvodiagTestMii(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "### RuvodiagTestMii");
  if (!IsRuvoDriverSuspended(rec)) return NotSuspended("RuvodiagTestMii");
  RUVO_DRV_INFO info{};
  if (!DriverInfo(rec, &info)) return Failed("RuvodiagTestMii() GetDrvInfo() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  if (info.media_word == kFibre) {
    return Failed("RuvodiagTestMii() MII test is not supported for fiber", VYKMAPI_NOT_SUPPORTED_NIC);
  }
  MapiDebugPrint(kLogError, "Begin mii reg test");
  SleepMs(1000);
  std::uint32_t status = StopCPU(rec);
  for (const RuvoRegTestEntry& row : MiiTestTable()) {
    if (status != VYKMAPI_OK) break;
    status = TestRow(rec, kPhyAccess, row, VYKMAPI_MII_REGISTER_TEST_FAILED);
  }
  if (RuvoPhyWr(rec, kPhyControl, kPhyReset) == 0) {
    status = Failed("RuvodiagTestMii() RuvoPhyWr() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  return status;
}

std::uint32_t RuvodiagTestIntMemory(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "### RuvodiagTestIntMemory");
  if (!IsRuvoDriverSuspended(rec)) return NotSuspended("RuvodiagTestIntMemory");
  MapiDebugPrint(kLogError, "Begin internal memory test");
  if (std::uint32_t s = StopCPU(rec)) return s;
  MemoryRange storage[8];
  for (const MemoryRange& range : InternalMemoryRanges(rec, storage)) {
    if (std::uint32_t s = MemoryTest(rec, range.start, range.length)) return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t RuvodiagTestExtMemory(AdapterRecord* rec, std::uint32_t size) {
  MapiDebugPrint(kLogError, "### RuvodiagTestExtMemory");
  MapiDebugPrint(kLogError, "Begin external memory test");
  constexpr std::uint32_t kBase = 0x20000;
  constexpr std::uint32_t kBlock = 0x1000;
  const std::uint32_t end = size != 0 ? kBase + size : 0x820000;
  if (end <= kBase) return VYKMAPI_OK;
  for (std::uint32_t block = kBase; block < end; block += kBlock) {
    if (std::uint32_t s = MemoryTest(rec, block, kBlock)) return s;
    if (block > UINT32_MAX - kBlock) break;
  }
  return VYKMAPI_OK;
}

std::uint32_t RuvodiagTestInterrupt(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "### RuvodiagTestInterrupt");
  MapiDebugPrint(kLogError, "Begin interrupt test");
  const std::uint32_t s = TestDrvInt(rec);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogDiag, "Interrupt test failed");
  return s;
}

std::uint32_t RuvodiagTestLEDs(AdapterRecord* rec, std::uint32_t seconds) {
  MapiDebugPrint(kLogError, "### RuvodiagTestLEDs");
  if (seconds == 0) return VYKMAPI_OK;
  if (!IsRuvoDriverSuspended(rec)) return NotSuspended("RuvodiagTestLEDs");
  RUVO_DRV_INFO info{};
  if (!DriverInfo(rec, &info)) return Failed("RuvodiagTestLEDs() GetDrvInfo() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  MapiDebugPrint(kLogError, "Begin led test");
  std::uint32_t led = 0;
  if (RuvoRegRd(rec, kLedControl, &led) == 0) {
    return Failed("RuvodiagTestLEDs() Ruvo_LED_CTRL failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  const bool phy = IsRuvoKwabAsic(rec) != 0 && info.media_word != kFibre;
  std::uint32_t phy_led = 0;
  if (phy && RuvoPhyRd(rec, kPhyLed, &phy_led) == 0) {
    return Failed("RuvodiagTestLEDs() RuvoPhyRd() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  const std::uint32_t steps = 2 * std::min<std::uint32_t>(seconds, 120);
  for (std::uint32_t i = 0; i < steps; ++i) {
    const bool on = i % 2 == 0;
    if (RuvoRegWr(rec, kLedControl, on ? 0x800 : 0x7F) == 0 ||
        (phy && RuvoPhyWr(rec, kPhyLed, phy_led | (on ? 0x08 : 0x10)) == 0)) {
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    SleepMs(500);
  }
  if (RuvoRegWr(rec, kLedControl, led) == 0 || (phy && RuvoPhyWr(rec, kPhyLed, phy_led) == 0)) {
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  return VYKMAPI_OK;
}

std::uint32_t RuvodiagTestEEPROM(AdapterRecord* rec) {
  using namespace skelder::product::kwab;
  MapiDebugPrint(kLogError, "### RuvodiagTestEEPROM");
  if (IsSwSelfBootImage(rec) != 0) return SelfbootChecksum(rec);
  if (IsRuvoAsicRev3Plus(rec) != 0) {
    if (IsRuvoDriverSuspended(rec)) {
      RuvodiagResumeDriver(rec);
      RuvodiagSuspendDrv(rec);
    } else {
      RuvodiagSuspendDrv(rec);
      RuvodiagResumeDriver(rec);
    }
  }
  std::uint8_t nvram[kHeadSize] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, nvram, sizeof nvram)) {
    MapiDebugPrint(kLogDiag, "RuvodiagTestEEPROM() RuvoReadEeprom() failed %u", s);
    return s;
  }
  if (kwab::Be32(nvram) != kMagicWord) return Failed("Invalid EEPROM magic value", VYKMAPI_EEPROM_CORRUPTED);
  if (!kwab::IsCrc32Sealed(nvram, kBootstrapSize)) return Failed("Bootstrap checksum failed", VYKMAPI_EEPROM_CORRUPTED);
  if (!kwab::IsCrc32Sealed(nvram + kBlock0, kBlockData)) {
    return Failed("manufacturer data checksum failed", VYKMAPI_EEPROM_CORRUPTED);
  }
  return VYKMAPI_OK;
}
