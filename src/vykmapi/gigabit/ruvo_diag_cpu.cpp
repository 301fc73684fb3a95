// The legacy chips' on-chip CPU test: the test program is loaded into the CPU's window, started,
// and reports through the hardware breakpoint register (0xAA in bits 16 to 23, an error code in
// bits 0 to 15).

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/gigabit/ruvo_diag_data.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

using namespace ruvo_reg;

namespace {

constexpr std::uint32_t kBreakpointArm = 0xBEEF0;
constexpr std::uint32_t kRegisterWindow = 0x30000;  // receive CPU; transmit CPU at + 0x4000
constexpr std::uint32_t kTxWindow = 0x34000;
constexpr std::uint32_t kMemoryWindow = 0x10000;

void SleepMs(std::uint64_t ms) { skelder::platform::SleepMicroseconds(ms * 1000); }

std::uint32_t Failed(const char* text, std::uint32_t status) {
  MapiDebugPrint(kLogDiag, "%s", text);
  return status;
}

std::uint32_t ImageWord(const CpuTestImage& image, std::size_t at) {
  if (at + 4 > image.bytes.size()) return 0;
  const std::uint8_t* p = image.bytes.data() + at;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The three sections (text, read-only data, data) of an image.
struct Section {
  std::uint32_t offset;
  std::uint32_t load;
  std::uint32_t length;
};

std::vector<std::uint32_t> SectionWords(const CpuTestImage& image, const Section& s) {
  std::vector<std::uint32_t> words;
  for (std::uint32_t i = 0; i < s.length / 4; ++i) words.push_back(ImageWord(image, s.offset + 4 * i));
  return words;
}

// Loads the sections with `write` at `base` plus the low half of each load address.
bool LoadSections(AdapterRecord* rec, const CpuTestImage& image, std::uint32_t base,
                  int (*write)(AdapterRecord*, const std::uint32_t*, std::uint32_t, std::uint32_t)) {
  for (std::size_t s = 0; s < 3; ++s) {
    const Section section{ImageWord(image, 16 + 12 * s), ImageWord(image, 20 + 12 * s), ImageWord(image, 24 + 12 * s)};
    if (std::uint64_t{section.offset} + section.length > image.bytes.size()) return false;
    const std::vector<std::uint32_t> words = SectionWords(image, section);
    if (write(rec, words.data(), base + (section.load & 0xFFFF), static_cast<std::uint32_t>(words.size())) == 0) {
      return false;
    }
  }
  return true;
}

// The test program's report in a breakpoint register: up to 100 reads, 1 ms apart (the receive
// CPU's program counter is logged between them). 0 passed, 28 a failed read, else `failed`.
std::uint32_t AwaitReport(AdapterRecord* rec, std::uint32_t breakpoint, std::uint32_t pc, const char* read_failed,
                          std::uint32_t failed) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint32_t report = 0;
    if (RuvoRegRd(rec, breakpoint, &report) == 0) return Failed(read_failed, VYKMAPI_DRIVER_COMMUNICATE_ERROR);
    if ((report & 0xFF0000) == kCpuReport) return (report & 0xFFFF) == 0 ? VYKMAPI_OK : failed;
    if (pc != 0) {
      std::uint32_t at = 0;
      if (RuvoRegRd(rec, pc, &at) == 0) {
        return Failed("RuvodiagTestCPU() Ruvo_RX_CPU_PC failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
      }
      MapiDebugPrint(kLogDiag, "RuvodiagTestCPU() RXCPU PC 0x%08X\r\n", at);
    }
    SleepMs(1);
  }
  return failed;
}

// Register writes of the test; each failure its text and 28.
struct Step {
  std::uint32_t reg;
  std::uint32_t value;
  const char* failed;
};
std::uint32_t Run(AdapterRecord* rec, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    if (RuvoRegWr(rec, s.reg, s.value) == 0) return Failed(s.failed, VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  return VYKMAPI_OK;
}

void ResetCPURx(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "ResetCPURx() Resetting RX-CPU/CPUA\r\n");
  std::uint32_t clock = 0;
  RuvoRegRd(rec, kPciClockControl, &clock);
  if ((clock & 0x400) != 0) {
    MapiDebugPrint(kLogDiag, "ResetCPURx() Ruvo_PCI_CLKCTRL_RXCPU_CLK_DISABLE\r\n");
    return;
  }
  RuvoRegWr(rec, kRxCpuMode, 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    RuvoRegWr(rec, kRxCpuState, 0xFFFFFFFF);
    RuvoRegWr(rec, kRxCpuMode, kCpuHalt);
    std::uint32_t state = 0;
    RuvoRegRd(rec, kRxCpuState, &state);
    if ((state & kCpuHalted) != 0) {
      RuvoWriteReg7020(rec, 0xF0);
      return;
    }
  }
}

// The CPU test from the loaded image on; `saved` is memory word 0x0C00 as it was.
std::uint32_t RunTest(AdapterRecord* rec, const CpuTestImage& image, bool* restore) {
  if (std::uint32_t s = StopCPU(rec)) {
    *restore = false;
    return s;
  }
  if (IsRuvoAsicRev0(rec) != 0) {
    std::uint32_t mode = 0;
    if (RuvoRegRd(rec, kMacMode, &mode) == 0) {
      *restore = false;
      return Failed("RuvodiagTestCPU() MAC_CTRL_REG_MODE failed", VYKMAPI_READ_REGISTER_FAILED);
    }
    if (RuvoRegWr(rec, kMacMode, mode & ~((1u << 11) | (1u << 14))) == 0) {
      *restore = false;
      return Failed("RuvodiagTestCPU() RuvoRegWr() MAC_CTRL_REG_MODE failed", VYKMAPI_WRITE_REGISTER_FAILED);
    }
  }
  const std::uint32_t start = ImageWord(image, 12);
  const bool newer = IsRuvoAsicRev3Plus(rec) != 0;
  if (IsRuvoAsicRev5Or8Or9(rec) != 0) {
    std::uint32_t arbiter = 0;
    if (RuvoRegRd(rec, kMemArbiterMode, &arbiter) == 0) {
      *restore = false;
      return Failed("RuvodiagTestCPU() MEMARBITER_MODE failed", VYKMAPI_READ_REGISTER_FAILED);
    }
    if (RuvoRegWr(rec, kMemArbiterMode, arbiter | (1u << 28)) == 0) {
      *restore = false;
      return Failed("RuvodiagTestCPU() RuvoRegWr() MEMARBITER_MODE failed", VYKMAPI_WRITE_REGISTER_FAILED);
    }
    LoadSections(rec, image, kRegisterWindow, WriteCpuMemBlk);
  } else if (newer) {
    if (!LoadSections(rec, image, kMemoryWindow, WriteCpuMemBlkKwac)) {
      return Failed("RuvodiagTestCPU() WriteCpuMemBlkKwac() failed", VYKMAPI_CPU_TEST_FAILED);
    }
  } else {
    if (!LoadSections(rec, image, kRegisterWindow, WriteCpuMemBlk) ||
        !LoadSections(rec, image, kTxWindow, WriteCpuMemBlk)) {
      return Failed("RuvodiagTestCPU() WriteCpuMemBlk() failed", VYKMAPI_CPU_TEST_FAILED);
    }
    if (std::uint32_t s = Run(rec, {{kTxCpuPc, start, "RuvodiagTestCPU() RuvoRegWr() Ruvo_TX_CPU_PC failed"}})) {
      *restore = false;
      return s;
    }
    SleepMs(50);
    if (std::uint32_t s =
            Run(rec, {{kTxCpuBreakpoint, kBreakpointArm, "RuvodiagTestCPU() RuvoRegWr() Ruvo_TX_CPU_HARDWARE_BP failed"}})) {
      *restore = false;
      return s;
    }
  }
  if (IsRuvoKwacAsic(rec) != 0) ResetCPURx(rec);
  if (std::uint32_t s = Run(rec, {{kRxCpuPc, start, "RuvodiagTestCPU() RuvoRegWr() Ruvo_RX_CPU_PC failed"}})) {
    *restore = false;
    return s;
  }
  SleepMs(50);
  if (std::uint32_t s =
          Run(rec, {{kRxCpuBreakpoint, kBreakpointArm, "RuvodiagTestCPU() RuvoRegWr() Ruvo_RX_CPU_HARDWARE_BP failed"},
                    {kRxCpuState, 0xFFFFFFFF, "RuvodiagTestCPU() RuvoRegWr() Ruvo_RX_CPU_STATE failed"},
                    {kRxCpuMode, 0, "RuvodiagTestCPU() RuvoRegWr() Ruvo_RX_CPU_MODE failed"}})) {
    *restore = false;
    return s;
  }
  const std::uint32_t rx = AwaitReport(rec, kRxCpuBreakpoint, kRxCpuPc,
                                       "RuvodiagTestCPU() Ruvo_RX_CPU_HARDWARE_BP failed", VYKMAPI_RX_CPU_TEST_FAILED);
  if (rx != VYKMAPI_OK) return rx;
  if (newer) return VYKMAPI_OK;
  if (std::uint32_t s = Run(rec, {{kTxCpuState, 0xFFFFFFFF, "RuvodiagTestCPU() RuvoRegWr() Ruvo_TX_CPU_STATE failed"},
                                  {kTxCpuMode, 0, "RuvodiagTestCPU() RuvoRegWr() Ruvo_TX_CPU_MODE failed"}})) {
    *restore = false;
    return s;
  }
  return AwaitReport(rec, kTxCpuBreakpoint, 0, "RuvodiagTestCPU() Ruvo_TX_CPU_HARDWARE_BP failed",
                     VYKMAPI_TX_CPU_TEST_FAILED);
}

}  // namespace

int WriteCpuMemBlk(AdapterRecord* rec, const std::uint32_t* words, std::uint32_t base, std::uint32_t count) {
  for (std::uint32_t k = 0; k < count; ++k) {
    if (RuvoRegWr(rec, base + 4 * k, words[k]) == 0) {
      MapiDebugPrint(kLogDiag, "WriteCpuMemBlk() RuvoRegWr() failed");
      return 0;
    }
  }
  return 1;
}

int WriteCpuMemBlkKwac(AdapterRecord* rec, const std::uint32_t* words, std::uint32_t base, std::uint32_t count) {
  for (std::uint32_t k = 0; k < count; ++k) {
    if (RuvoMemWr(rec, base + 4 * k, words[k]) == 0) {
      MapiDebugPrint(kLogDiag, "WriteCpuMemBlkKwac() RuvoMemWr() failed");
      return 0;
    }
  }
  return 1;
}

std::uint32_t RuvodiagTestCPU(AdapterRecord* rec) {
  MapiDebugPrint(kLogError, "### RuvodiagTestCPU");
  if (IsRuvoKwacAsic(rec) != 0) MapiDebugPrint(kLogDiag, "RuvodiagTestCPU() real Kwac NIC\r\n");
  const CpuTestImage image = CpuTestImageFor(rec);
  if (image.log_line != nullptr) MapiDebugPrint(kLogDiag, "%s", image.log_line);
  if (ImageWord(image, 0) != kCpuImageMagic) return Failed("Invalid CPU code", VYKMAPI_CPU_TEST_FAILED);
  if (!IsRuvoDriverSuspended(rec)) {
    MapiDebugPrint(kLogDiag, "RuvodiagTestCPU() the driver is not suspended\r\n");
    return VYKMAPI_DRIVER_NOT_SUSPENDED;
  }
  MapiDebugPrint(kLogError, "Begin cpu test");
  std::uint32_t saved = 0;
  if (RuvoMemRd(rec, kFirmwareWord, &saved) == 0) {
    return Failed("RuvodiagTestCPU() RuvoMemRd() failed", VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  }
  bool restore = true;
  const std::uint32_t status = RunTest(rec, image, &restore);
  const bool passed = status == VYKMAPI_OK;
  if (!restore && !passed) return status;
  if (RuvoMemWr(rec, kFirmwareWord, saved) == 0) {
    MapiDebugPrint(kLogDiag, "RuvodiagTestCPU() RuvoMemWr() failed");
    if (passed) return VYKMAPI_TX_CPU_TEST_FAILED;
  }
  if (!passed) return status;
  SleepMs(250);
  return VYKMAPI_OK;
}
