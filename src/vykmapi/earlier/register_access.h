#pragma once
// Device register, on-chip memory and PCI configuration access of the earlier families, by the
// record's driver: the drivers' private register command for the ethtool-capable drivers (the
// native device-register calls for the 10G family's native driver), the legacy driver's private
// request otherwise. Accessors answer 1 on success and 0 on failure; the layer below logs why.
//
//   driver                         register / memory          PCI configuration
//   native 10G driver              native register calls      private command 7, selector 1
//   pwf2, pwf2x, ruvd above 3.36   private command 3 / 4      command 3 selector 1 (nic_type 5: 7)
//   gallnic, older ruvd            legacy 8 / 9, 10 / 11      command 3 selector 1

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// A 32-bit device register.
int RuvoRegRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
int RuvoRegWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);
// One 32-bit word of on-chip memory (an ethtool-capable driver takes the address as register).
int RuvoMemRd(AdapterRecord* rec, std::uint32_t addr, std::uint32_t* value);
int RuvoMemWr(AdapterRecord* rec, std::uint32_t addr, std::uint32_t value);
// The private register command only: 0 without any request when the driver is not
// ethtool-capable.
int ReadPelrRegIfSupported(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
int WritePelrRegIfSupported(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);

// GRC local control (register 0x6808): 0, then a 50 microsecond pause; 99 when the write fails.
std::uint32_t util_write_LocalCtrl(AdapterRecord* rec, std::uint32_t value);
// Register 0x7020 on the legacy chips that have it; 1 without a write on every other chip.
int RuvoWriteReg7020(AdapterRecord* rec, std::uint32_t value);

// One PCI configuration dword through the driver node (command 7 for nic_type 5, else command 3
// with selector 1); *value is 0 first.
int ReadPelrCfgReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
