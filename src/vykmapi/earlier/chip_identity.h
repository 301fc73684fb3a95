#pragma once
// The earlier-family routines that the core's scan, queries and diagnostics call. Where their
// behaviour is simple it is given here; routines that need the earlier chips' own registers or
// NVRAM layouts answer 36 (not supported for this chip) with a log line.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/gigabit/zke.h"

// A 10G record of the maker's vendor id whose subsystem id is one of the maker's own 10G boards
// (the subsystem vendor is not compared).
int IsKolvanTzraBoard(const AdapterRecord* rec);
// Port identification: the legacy family's IdentifyKwabPort and IsLOMDevice are in kwab_port.h,
// the 10G family's IdentifyTzraPort in ten_gig_identity.h.

// PCI Express link words: the current family's from the native function information (the
// speed code 1, 2, 3 as 25, 50, 80 hundreds of MT/s, else 0; the lane counts 1 to 32 as the
// width codes 3 to 9, another count as it is; a native failure changes nothing); the 10G
// family's from the chip (the speed, a lane count of 1 to 16 as its width code, another count
// leaving the width; then IdentifyTzraPort and the port's flag bits 6-8 of supported_flag from
// its shared-memory word, bits 4, 5 and 9 cleared): 0, 98 when a register cannot be read (the
// second gigabit family's: kwad.h).
std::uint32_t ReadVaxbVbdDrvInfo(AdapterRecord* rec);
void ReadNUXXVbdDrvInfo(AdapterRecord* rec);

// The legacy chips' diagnostics and driver suspend: ruvo_diag.h; the management processor's
// shutdown and reset: zke.h.
