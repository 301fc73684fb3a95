#pragma once
// The self tests the library runs itself on a legacy gigabit chip (nic_type 2) under the
// legacy driver: driver suspend and resume, register, PHY register, memory, interrupt,
// loopback, CPU, LED, NVRAM and ASF tests. Each returns a status (0 passed). The register, PHY,
// internal memory, CPU, LED and ASF tests need the driver suspended (64 otherwise). All waits
// are sleeps of the platform clock.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

std::uint32_t RuvodiagSuspendDrv(AdapterRecord* rec);
std::uint32_t RuvodiagResumeDriver(AdapterRecord* rec);
std::uint32_t RuvodiagTestRegisters(AdapterRecord* rec);
std::uint32_t RuvodiagTestMii(AdapterRecord* rec);
std::uint32_t RuvodiagTestIntMemory(AdapterRecord* rec);
std::uint32_t RuvodiagTestExtMemory(AdapterRecord* rec, std::uint32_t size);
std::uint32_t RuvodiagTestInterrupt(AdapterRecord* rec);
// kind 0 MAC, 1 PHY, 3 external loopback.
std::uint32_t RuvodiagTestLoopBack(AdapterRecord* rec, std::uint32_t kind);
std::uint32_t RuvodiagTestCPU(AdapterRecord* rec);
std::uint32_t RuvodiagTestLEDs(AdapterRecord* rec, std::uint32_t seconds);
std::uint32_t RuvodiagTestEEPROM(AdapterRecord* rec);
std::uint32_t RuvoDiagTestASF(AdapterRecord* rec);

// The steps they share.
bool WaitFirmwareLoaded(AdapterRecord* rec);
std::uint32_t StopCPU(AdapterRecord* rec);
std::uint32_t MemoryTest(AdapterRecord* rec, std::uint32_t start, std::uint32_t length);
int WriteCpuMemBlk(AdapterRecord* rec, const std::uint32_t* words, std::uint32_t base, std::uint32_t count);
int WriteCpuMemBlkKwac(AdapterRecord* rec, const std::uint32_t* words, std::uint32_t base, std::uint32_t count);
bool IsRuvoDriverSuspended(AdapterRecord* rec);
std::uint32_t RuvoDiagTestAsfEvent(AdapterRecord* rec, std::uint32_t selector, std::uint32_t bit);
// 1 when the test frame (broadcast, `source_mac`, tag "qavirnu") came back within 5 s.
int LoopbackTest(AdapterRecord* rec, const std::uint8_t source_mac[6]);

// Chip registers the tests use.
namespace ruvo_reg {
inline constexpr std::uint32_t kPciClockControl = 0x0074;
inline constexpr std::uint32_t kMacMode = 0x0400;
inline constexpr std::uint32_t kLedControl = 0x040C;
inline constexpr std::uint32_t kMemArbiterMode = 0x4000;
inline constexpr std::uint32_t kRxCpuMode = 0x5000;
inline constexpr std::uint32_t kRxCpuState = 0x5004;
inline constexpr std::uint32_t kRxCpuPc = 0x501C;
inline constexpr std::uint32_t kRxCpuBreakpoint = 0x5034;
inline constexpr std::uint32_t kTxCpuMode = 0x5400;
inline constexpr std::uint32_t kTxCpuState = 0x5404;
inline constexpr std::uint32_t kTxCpuPc = 0x541C;
inline constexpr std::uint32_t kTxCpuBreakpoint = 0x5434;
inline constexpr std::uint32_t kRxCpuEvent = 0x6810;
inline constexpr std::uint32_t kTxCpuEvent = 0x6820;
inline constexpr std::uint32_t kFastBootPc = 0x6894;
inline constexpr std::uint32_t kSmbusControl = 0x6C00;
inline constexpr std::uint32_t kSmbusIn = 0x6C04;
inline constexpr std::uint32_t kSmbusOut = 0x6C08;
inline constexpr std::uint32_t kSmbusWatchdog = 0x6C0C;
inline constexpr std::uint32_t kSmbusHeartbeat = 0x6C10;
inline constexpr std::uint32_t kSmbusPollAsf = 0x6C14;
inline constexpr std::uint32_t kSmbusPollLegacy = 0x6C18;
inline constexpr std::uint32_t kSmbusRetransmission = 0x6C1C;
inline constexpr std::uint32_t kSmbusTimestamp = 0x6C20;
// CPU mode and state bits, and the test program's report in the breakpoint register.
inline constexpr std::uint32_t kCpuHalt = 0x400;
inline constexpr std::uint32_t kCpuHalted = 0x400;
inline constexpr std::uint32_t kCpuReport = 0xAA0000;
// On-chip memory words.
inline constexpr std::uint32_t kAutonegWord = 0x05B0;
inline constexpr std::uint32_t kAsfEnableWord = 0x0B58;
inline constexpr std::uint32_t kFirmwareWord = 0x0C00;
}  // namespace ruvo_reg
