#pragma once
// What the scan, queries and diagnostics ask of the layer the earlier families share: the
// legacy chips' identity and NVRAM kind, register and PHY access, the power state, and the
// check for the maker's own 10G boards. Each family's own identification lives in the family:
// the legacy gigabit family's IdentifyKwabPort and IsLOMDevice in gigabit/kwab_port.h, the
// second gigabit family's in gigabit/kwad.h, the 10G family's IdentifyTzraPort and its PCI
// Express link words in ten_gig/ten_gig_identity.h, the current family's link words in
// current/family_info.h; the legacy chips' diagnostics and driver suspend in gigabit/ruvo_diag.h
// and the management processor's shutdown and reset in gigabit/zke.h.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"

// A 10G record of the maker's vendor id whose subsystem id is one of the maker's own 10G boards
// (the subsystem vendor is not compared).
int IsKolvanTzraBoard(const AdapterRecord* rec);
