#pragma once
// The ZKE management processor of some legacy gigabit chips (IsZKEChip): its register window
// (BAR 1, the drivers' register commands with selector 2), whether its firmware runs, halting,
// starting and resetting it, events, and the management enable state in the NVRAM blocks.
// Only port 0 (function_id 0) of an adapter shuts the processor down or resets it.
//
// This library never obtains a ZKE lock (AcquireZkeLock is an operation without effect), so no
// event is ever posted: SendZkeEvent answers 232 after its ten attempts.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Window registers.
inline constexpr std::uint32_t kZkeMode = 0x0000;          // bit 0 run, bit 1 halt (+ bit 13)
inline constexpr std::uint32_t kZkeEventPosted = 0x000C;
inline constexpr std::uint32_t kZkeSignature = 0x4000;     // "ZKE!"
inline constexpr std::uint32_t kZkeStatus = 0x400C;        // ready: & 0xF0000100 == 0x100
inline constexpr std::uint32_t kZkeEventStatus = 0x4300;
inline constexpr std::uint32_t kZkeGrantBase = 0x8420;     // lock n at + 4n; Kwan 0x004C + 4n
inline constexpr std::uint32_t kZkeGrantBaseKwan = 0x004C;
inline constexpr std::uint32_t kZkeSignatureValue = 0x5A4B4521;
// On-chip memory word whose bit 7 says the management firmware is enabled.
inline constexpr std::uint32_t kMgmtEnableWord = 0x0B58;

// `len` bytes as consecutive window registers: 1 success, 0 failure. The buffer holds len / 4
// words (any alignment).
int ReadPelrBAR1(AdapterRecord* rec, std::uint32_t reg, void* buf, std::uint32_t len);
int WritePelrBAR1(AdapterRecord* rec, std::uint32_t reg, const void* buf, std::uint32_t len);
// One register: 0, or 8 when the window cannot be reached. Registers below 0x4000 that read 0
// are read up to ten times.
std::uint32_t ReadZKE(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
std::uint32_t WriteZKE(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);

int IsZKERunning(AdapterRecord* rec);
int IsZKEHalted(AdapterRecord* rec);

std::uint32_t AcquireZkeLock(AdapterRecord* rec, std::uint32_t lock);
std::uint32_t ReleaseZkeLock(AdapterRecord* rec, std::uint32_t lock);
std::uint32_t ReleaseAllZkeLocks(AdapterRecord* rec);

std::uint32_t HaltZKE(AdapterRecord* rec);
std::uint32_t RunZKE(AdapterRecord* rec);
std::uint32_t ShutdownZKE(AdapterRecord* rec);
std::uint32_t ResetZKE(AdapterRecord* rec);
// Event word 0x80000012 | type << 8 | arg1 << 16 | arg2 << 24 (one byte each).
std::uint32_t SendZkeEvent(AdapterRecord* rec, std::uint32_t type, std::uint32_t arg1, std::uint32_t arg2,
                           const void* data, std::uint32_t data_len);

// Sets or clears the management enable bit of the function's port in the NVRAM blocks (ports 0
// and 1 in the caller's copy of NVRAM 0x00-0xFF, whose block 0 is written back with its CRC),
// then restarts the driver (no ZKE; 201 when that fails) or resets the processor when its
// running state differs from `enable`.
std::uint32_t CommitMgmtEnableState(AdapterRecord* rec, std::uint32_t enable, std::uint8_t* nvram);
