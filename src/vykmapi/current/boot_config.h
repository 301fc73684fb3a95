#pragma once
// The current family's pre-boot configuration that the boot configuration entries call: the
// iSCSI and FCoE boot blocks (NVM images of their own) and the boot-agent settings, through the
// NVM images or, for the Lkp edition, through the driver's options. A storage-function reference
// (`prevent_fcoe`) must lie on the record's segment and bus (else 5); naming another function it
// makes the call about that function's boot protocol (and VLAN, when read) alone. Unknown boot
// protocol or link speed codes are refused with 5 before anything is written.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The whole block (image 29 or 31): a null buffer asks its length; 3 for a shorter buffer, 2
// without the image. A write takes the block without the image's last four bytes (else 5).
std::uint32_t GetNUXXIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetNUXXIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetNUXXFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetNUXXFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

// The Lkp edition's boot-agent settings through driver options (the retry count and strap type
// have none: a read leaves them, a write skips them). A write sends every option and answers the
// first failure.
std::uint32_t GetLKAPrimeZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetLKPZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
// The other editions' boot-agent settings in NVM_CFG1; a write answers 98 when the chip's
// configuration cannot be read and 8 for a newer NVM_CFG1 layout.
std::uint32_t GetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
