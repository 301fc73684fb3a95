#pragma once
// LLDP and DCBX of a port through its driver: the LLDP data (private command 9 of the 10G node
// driver), the DCBX state (private command 10, the native 10G driver's DCBX buffer, or the
// current family's DCBX buffer), the administrative settings stored in the adapter's
// "dcbxParam" file, and their commit to the driver (private command 11).
//
// Records are the caller's (LLDP_PARAMS, DCBX_PARAMS in vykmapi.h); a routine writes only the
// fields of the record's version.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The driver's DCBX answer: 1,128 bytes in the driver's byte order.
inline constexpr std::size_t kDcbxAnswerSize = 1128;
// The current family's DCBX buffer: the fields read from it lie in its first 576 bytes.
inline constexpr std::size_t kCurrentDcbxBufferMin = 576;
// The commit request: the sub-version, the settings and the four application entries packed.
inline constexpr std::size_t kDcbxCommitSize = 268;

// The bytes of a DCBX_PARAMS of `version`: 2,256 for version 1 (and for 0), 2,284 for 2 and 3,
// 2,288 for 4 and above.
std::size_t DcbxParamsSize(std::uint32_t version);

// Command 9: 28 when the request fails, 54 for a record version other than 2; 0.
std::uint32_t GetLldpParams(AdapterRecord* rec, LLDP_PARAMS* params);
// The DCBX state by the record's driver. The 10G paths refuse versions 0 and above 4 with 54
// after the read; the current family's fills a record of any version (its buffer shorter than
// 576 bytes: 22). 28 a failing request; the native layer's status; 0. A failure leaves the
// record as it was, except `dcbx_source`, cleared first for a version above 3.
std::uint32_t GetDcbxParams(AdapterRecord* rec, DCBX_PARAMS* params);
// GetDcbxParams into a record of its own of the caller's version; hands back the
// administrative settings it read and, for version 4, `dcbx_source`. 54 for versions 0 and
// above 4; GetDcbxParams's status.
std::uint32_t GetDcbxCfgParams(AdapterRecord* rec, DCBX_PARAMS* params);
// `cfg`: u32 version (1 to 4, else 54) and the 388-byte administrative settings. Stores the
// settings in the adapter's "dcbxParam" file; nothing reaches the driver. 0, or 16 when the file
// cannot be written (the old file stays).
std::uint32_t SetDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg);
// Sends the caller's settings (version 1 to 4, else 54) with command 11 in its 268-byte form;
// 0, or 28 when the command fails.
std::uint32_t CommitDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg);
