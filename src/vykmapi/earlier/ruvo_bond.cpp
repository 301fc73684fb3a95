#include "vykmapi/earlier/ruvo_bond.h"

#include <cstdint>

#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/vykmapi.h"

namespace {

bool Legacy(const AdapterRecord* rec) { return rec->info.nic_type == kNicLegacyGigabit; }

int Answer(bool yes) { return yes ? 1 : 0; }

}  // namespace

int IsKwak(AdapterRecord* rec) {
  if (!Legacy(rec)) return 0;
  std::uint32_t value = 0;
  if (RuvoRegRd(rec, 0x6804, &value) == 0) {
    MapiDebugPrint(kLogError, "IsKwak() RuvoRegRd() failed\r\n");
    return 0;
  }
  value &= GetRuvoBondIdMask(rec);
  return Answer(RuvoChipOf(rec) == kRuvoKwaq && (value & ~0xC000u) == 0x8000000);
}

int IsKwakClass(AdapterRecord* rec) {
  return Answer(IsKwaqVariantA(rec) != 0 || IsKwaqVariantB(rec) != 0 || IsKwak(rec) != 0);
}

int IsRuvoPageSizeChip(AdapterRecord* rec) {
  return Answer(IsKwakClass(rec) != 0 || IsRuvoAsicSingleLate(rec) != 0 || IsMiravel(rec) != 0);
}

void HandleChipBondId(AdapterRecord* rec) {
  if (IsSupportedDriver(rec) == 0 || !Legacy(rec)) return;
  std::uint32_t bond = 0;
  if (IsHarlow(rec) != 0) {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    if (RuvoRegRd(rec, 0x3638, &a) == 0 || RuvoRegRd(rec, 0x363C, &b) == 0) {
      MapiDebugPrint(kLogError, "HandleChipBondId(): RuvoRegRd() failed\r\n");
      return;
    }
    bond = (a & 0xE0000000) | (b & 0x20000);
  } else if (IsHollinA(rec) != 0 || IsHollinB(rec) != 0) {
    if (RuvoRegRd(rec, 0x6888, &bond) == 0) {
      MapiDebugPrint(kLogError, "HandleChipBondId(): failed to read Bond ID register\r\n");
      return;
    }
  } else if (RuvoRegRd(rec, 0x6804, &bond) == 0) {
    MapiDebugPrint(kLogError, "HandleChipBondId() GRC_MISC_CONFIG failed\r\n");
    return;
  }
  rec->bond_id = bond & GetRuvoBondIdMask(rec);
  if (RuvoChipOf(rec) != 5) {
    rec->chip_rev_id = GetChipRevId(rec);
  } else if (rec->bond_id == 0 || rec->bond_id == 0x8000) {
    rec->chip_rev_id = (rec->chip_rev_id & ~0xF000u) | 0x6000;
  }
}
