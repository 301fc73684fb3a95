#pragma once
// The 10G family's firmware information and extended VPD, read from the NVRAM's bootstrap,
// directories and images (ten_gig_nvm.h).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Fills the record by its version (1 to 11; else 54, after the NVRAM checks): 0; 58 for a bad
// magic, CRC, extended directory or driver information; the status of a read or version text.
std::uint32_t GetTzraFwInfo(AdapterRecord* rec, TZRA_FW_INFO* info);
// The extended VPD image (its version word first) in two calls: a null buffer asks its length
// into *len; else *len is the buffer's capacity and becomes the length (3 when too short, *len
// unchanged). The lookup's status (length 0) when there is no VPD image.
std::uint32_t GetTzraExtVpd(AdapterRecord* rec, std::uint32_t* buf, std::uint32_t* len);
// Replaces the extended VPD image; an NVRAM without one answers the lookup's status.
std::uint32_t SetTzraExtVpd(AdapterRecord* rec, const std::uint32_t* buf, std::uint32_t len);
// Reads the iSCSI session listing, which this system never produces: 5.
std::uint32_t GetISCSIRuntimeIP();
