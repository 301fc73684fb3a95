#pragma once
// The addresses a 10G function owns: its permanent MAC, its iSCSI and FCoE MACs and the FCoE
// world-wide names, with the multi-function mode, its OEM sub-mode, the virtual NICs per port
// and the link speed the management firmware reports. GetTzraPermMacAddr fills them all.
//
// The 8-byte address form of the record's fields: the firmware's upper word (its low 16 bits
// the first two bytes) and lower word (the last four), each big-endian; a MAC lies in bytes 2
// to 7.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// From the multi-function configuration: the function entry (6 words) and its extended entry
// (10 words). 0.
std::uint32_t GetTzraIscsiMacAddr(AdapterRecord* rec, const std::uint32_t func_entry[6],
                                  const std::uint32_t ext_entry[10]);
std::uint32_t GetTzraFcoeMacAddr(AdapterRecord* rec, const std::uint32_t func_entry[6],
                                 const std::uint32_t ext_entry[10]);

// The storage addresses, the multi-function mode and the link speed from the shared memory,
// then the permanent MAC from the driver, the multi-function entry or the NVRAM, into
// `permanent_mac_addr`: 0; 28, 36, 58 or 98.
std::uint32_t GetTzraPermMacAddr(AdapterRecord* rec);
