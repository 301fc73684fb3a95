#pragma once
// The earlier families' NVRAM, register, memory and PHY access that the raw-access entries
// call. Where the access is plain it is done here; the rest answers as the earlier chips' layer
// would for a chip it does not serve, with a log line, until that layer is written.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// NVRAM bytes: the 10G family's native driver through its NVM read and write (the native
// status); other drivers 36 for now (the ethtool EEPROM transport is not written yet).
std::uint32_t RuvoReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length);
std::uint32_t RuvoWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length);

// External PHY firmware download of a 10G function: 36 for now.
std::uint32_t WriteTzraPhyFw(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length);

// Indirect register access: ReadPelrReg / WritePelrReg for an ethtool-capable driver; the
// legacy driver's own path is not written (0). 1 success, 0 failure.
int RuvoRegRd(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
int RuvoRegWr(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value);
// Indirect memory access of the legacy driver: not written (0).
int RuvoMemRd(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
int RuvoMemWr(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value);

// MII register access: the MII requests on the driver node for an ethtool-capable driver,
// RuvoPhyRd / RuvoPhyWr for the legacy family; 1 or 0; 36 for any other adapter.
std::uint32_t ReadPhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
std::uint32_t WritePhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);

// ReadPelrReg / WritePelrReg for an ethtool-capable driver (1 success, 0 failure), else 0.
int ReadPelrRegIfSupported(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
int WritePelrRegIfSupported(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value);
