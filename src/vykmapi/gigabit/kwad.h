#pragma once
// The second gigabit family (Kwad chips, driver "pwf2", nic_type 4): its NVRAM layout read and
// written through the driver's EEPROM requests (firmware versions, MAC addresses, the iSCSI
// configuration image, the boot-agent settings), and the chip registers and firmware shared
// memory that give its PCI Express link and capability bits. Routines work on the caller's copy
// of the record and answer a status; the callers hold the diagnostic lock around NVRAM access.
//
// The NVRAM layout is in platform/kwad_nvram_layout.h. The version text of an image is the 12
// bytes at offset 16 of the image, copied unchanged into the 16-byte field (the rest zero); the
// boot code's is that of the image at the bootstrap's NVRAM start.

#include <cstddef>
#include <cstdint>

#include "platform/kwad_nvram_layout.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

namespace kwad {
using namespace skelder::product::kwad;
// The part of the NVRAM that BKwadRdTestNVRAM reads and checks.
inline constexpr std::size_t kCheckedSize = 0x300;
}  // namespace kwad

// The family's NVRAM: EthtoolGetEeprom, and EthtoolSetEeprom with the NVRAM write magic (a store of
// a device change, core/device_change.h: an NVRAM range of kKwadNvramFamily).
std::uint32_t BKwadReadEeprom(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t length);
std::uint32_t BKwadWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const std::uint8_t* buffer,
                               std::uint32_t length);
// function_id = function_no; 0. Port choices use function_id (0 port 0, any other port 1); the
// MAC readers use function_no (1 port 1, any other port 0).
std::uint32_t IdentifyKwadPort(AdapterRecord* rec);
// IdentifyKwadPort, then NVRAM 0x000-0x2FF into `image` (kwad::kCheckedSize bytes), checked:
// magic, bootstrap, directory, manufacturing and feature CRCs (58 when one is wrong).
std::uint32_t BKwadRdTestNVRAM(AdapterRecord* rec, std::uint8_t* image);

// The firmware versions (record versions 1 to 9, else 54; the NVRAM checked first, 58).
std::uint32_t GetKwadFwInfo(AdapterRecord* rec, KWAD_FW_INFO* info);

// The port's iSCSI configuration image (ISB_CFG for port 0, ISB_CFG2 for port 1): its NVRAM
// start and length (235 when there is none). Get: a null buffer gives the length; a shorter
// buffer 3 (length unchanged). Set: the length must be the image's (else 5); the bytes are
// written over the image as given, the directory and region CRCs untouched.
std::uint32_t GetKwadIscsiCfgOffsetLen(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* length);
std::uint32_t GetKwadIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetKwadIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

// The port's boot-agent settings (record versions 1 to 3, else 54); prevent_fcoe and
// prevent_iscsi are neither read nor written. A set rewrites the port block and the feature
// block's CRC.
std::uint32_t GetKwadZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetKwadZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);

// The firmware's shared-memory base: register 0x160004 + 4 x function_id when register 0x160000
// carries the signature 0x5353 in its upper half, else 0x167C00; 98 when a register read fails
// (the "pwf2" driver refuses register 0x160000).
std::uint32_t GetKwadShareMemBaseAddr(AdapterRecord* rec, std::uint32_t* base);
// PCI Express link words by chip (Kwae: x4 at 2.5 GT/s, others 0), supported_flag bits 30, 13
// and, when the shared memory can be found, 8..6; 0, or 98 when a register read fails.
std::uint32_t ReadKwadVbdDrvInfo(AdapterRecord* rec);
// supported_flag bits 30 and 13 and the port; the information record is not written. 0 or 98.
std::uint32_t VaxaGetPLORNicInfo(void* info, AdapterRecord* rec);
// The permanent address from the driver (from NVRAM when the driver cannot give it) and the
// iSCSI address from NVRAM: 0; 36 for another family; the read's status, 58 for a bad magic;
// 0 without reading anything when the interface is not loaded.
std::uint32_t GetPwf2PermMacAddr(AdapterRecord* rec);
