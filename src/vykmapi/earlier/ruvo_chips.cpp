#include "vykmapi/earlier/ruvo_chips.h"

#include "platform/product_data.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

bool Legacy(const AdapterRecord* rec) { return rec->info.nic_type == kNicLegacyGigabit; }

bool ChipIs(const AdapterRecord* rec, std::uint32_t chip) { return Legacy(rec) && RuvoChipOf(rec) == chip; }

// The late chips by id, Thornlea to Hollin B.
bool LateChipId(std::uint32_t chip) {
  switch (chip) {
    case kRuvoThornlea:
    case kRuvoTellburyA:
    case kRuvoTellburyB:
    case kRuvoKwan:
    case kRuvoHarlow:
    case kRuvoKwap:
    case kRuvoKwaq:
    case kRuvoKwar:
    case kRuvoHollinA:
    case kRuvoMiravel:
    case kRuvoHollinB:
      return true;
    default:
      return false;
  }
}

// Device ids with bit 2 ignored.
bool SameBoardIgnoringBit2(std::uint32_t device_id, std::uint32_t board) { return (device_id & ~4u) == (board & ~4u); }

int Answer(bool yes) { return yes ? 1 : 0; }

}  // namespace

int IsKwaaDevice(const AdapterRecord* rec) {
  if (!Legacy(rec) || rec->vendor_id != skelder::product::kPelorinVendorId) return 0;
  for (std::uint32_t id : kKwaaDeviceIds) {
    if (rec->device_id == id) return 1;
  }
  return 0;
}

int IsRuvoAsicRev2(const AdapterRecord* rec) {
  return Answer(Legacy(rec) && IsKwaaDevice(rec) == 0 && RuvoChipOf(rec) == 2);
}

int IsRuvoAsicRev3Plus(const AdapterRecord* rec) {
  if (!Legacy(rec)) return 0;
  const std::uint32_t r = RuvoChipOf(rec);
  return Answer((r >= 3 && r <= 6) || (r >= 8 && r <= kRuvoLastAsicRevision) || LateChipId(r) || r == kRuvoKwas);
}

int IsRuvoAsicRev5Or8Or9(const AdapterRecord* rec) {
  const std::uint32_t r = RuvoChipOf(rec);
  return Answer(Legacy(rec) && (r == 5 || r == 8 || r == 9));
}

int IsRuvoAsicRev6(const AdapterRecord* rec) { return Answer(ChipIs(rec, 6)); }

int IsRuvoAsicRev10(const AdapterRecord* rec) { return Answer(ChipIs(rec, 10)); }

int IsRuvoAsicRev11Group(const AdapterRecord* rec) {
  if (!Legacy(rec)) return 0;
  const std::uint32_t r = RuvoChipOf(rec);
  return Answer(r == 11 || r == kRuvoKwap || (r >= kRuvoKwaq && r <= kRuvoKwaq + 3) || r == kRuvoMiravel);
}

int IsRuvoAsicPairGroup(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoKwap) || ChipIs(rec, kRuvoKwaq)); }

int IsRuvoAsicSingleLate(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoKwar)); }

int IsRuvoAsicRev0(const AdapterRecord* rec) { return Answer(Legacy(rec) && rec->chip_rev_id < 4096); }

int IsRuvoKwacAsic(const AdapterRecord* rec) { return Answer(ChipIs(rec, 3)); }

int IsRuvoKwabAsic(const AdapterRecord* rec) { return Answer(ChipIs(rec, 7)); }

int IsRuvoAsicRev2Plus(const AdapterRecord* rec) {
  return Answer(IsRuvoAsicRev2(rec) != 0 || IsRuvoAsicRev3Plus(rec) != 0);
}

int IsRuvoFastEthernetDevice(const AdapterRecord* rec) {
  if (!Legacy(rec)) return 0;
  for (std::uint32_t id : kFastEthernetDeviceIds) {
    if (rec->device_id == id) return 1;
  }
  return 0;
}

std::uint32_t GetRuvoBondIdMask(const AdapterRecord* rec) {
  switch (RuvoChipOf(rec)) {
    case kRuvoHarlow: return 0xFFFFFFFF;
    case 10: return 0xC8018000;
    case kRuvoKwan: return 0xD801E000;
    case kRuvoKwaq:
    case kRuvoKwar:
    case kRuvoMiravel: return 0x801E000;
    case kRuvoHollinA:
    case kRuvoHollinB:
    case kRuvoKwas: return 0xFFFF;
    default: return 0x1E000;
  }
}

int IsThornlea(const AdapterRecord* rec) {
  const bool yes = ChipIs(rec, kRuvoThornlea);
  MapiDebugPrint(kLogInfo, yes ? "IsThornlea: return TRUE\n" : "IsThornlea: return FALSE\n");
  return Answer(yes);
}

int IsTellburyA(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoTellburyA)); }

int IsTellburyB(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoTellburyB)); }

int IsKwanChip(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoKwan)); }

int IsHarlow(const AdapterRecord* rec) {
  const bool yes = ChipIs(rec, kRuvoHarlow);
  MapiDebugPrint(kLogInfo, yes ? "IsHarlow: return TRUE\n" : "IsHarlow: return FALSE\n");
  return Answer(yes);
}

int IsHollinA(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoHollinA)); }

int IsHollinB(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoHollinB)); }

int IsMiravel(const AdapterRecord* rec) {
  const int yes = Answer(ChipIs(rec, kRuvoMiravel));
  MapiDebugPrint(kLogDetail, "IsMiravel: return bRet = %d\n", yes);
  return yes;
}

int IsKwaqVariantA(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoKwaq) && rec->bond_id == 0x4000); }

int IsKwaqVariantB(const AdapterRecord* rec) { return Answer(ChipIs(rec, kRuvoKwaq) && rec->bond_id == 0xC000); }

int IsRuvoStepA(const AdapterRecord* rec) { return Answer(RuvoStepOf(rec) == 0); }

int IsRuvoStepB(const AdapterRecord* rec) { return Answer(RuvoStepOf(rec) == 1); }

int IsRuvoDualMacChip(const AdapterRecord* rec) {
  return Answer(IsRuvoAsicRev2(rec) != 0 || IsRuvoAsicRev5Or8Or9(rec) != 0 || IsThornlea(rec) != 0 ||
                IsTellburyB(rec) != 0);
}

int IsRuvoMultiPortChip(const AdapterRecord* rec) {
  return Answer(IsRuvoDualMacChip(rec) != 0 || IsTellburyA(rec) != 0);
}

int IsRuvoSelfBootChip(const AdapterRecord* rec) {
  return Answer(IsRuvoAsicRev11Group(rec) != 0 || IsHollinB(rec) != 0 || IsHollinA(rec) != 0 || IsThornlea(rec) != 0 ||
                IsTellburyA(rec) != 0 || IsTellburyB(rec) != 0 || IsHarlow(rec) != 0);
}

int IsRuvoLateChip(const AdapterRecord* rec) {
  return Answer(IsTellburyA(rec) != 0 || IsThornlea(rec) != 0 || IsTellburyB(rec) != 0 || IsHarlow(rec) != 0);
}

int IsHarlowAsfBoardA(const AdapterRecord* rec) {
  return Answer(IsHarlow(rec) != 0 && rec->bond_id == 0x80000000 && rec->device_id == kHarlowBoard1);
}

int IsHarlowAsfBoardB(const AdapterRecord* rec) {
  return Answer(IsHarlow(rec) != 0 && rec->bond_id == 0 && rec->device_id == kHarlowBoard2);
}

int IsZKEChip(const AdapterRecord* rec) {
  switch (RuvoChipOf(rec)) {
    case kRuvoThornlea:
    case kRuvoTellburyA:
    case kRuvoTellburyB:
    case kRuvoKwan:
    case kRuvoHarlow:
      return 1;
    default:
      return 0;
  }
}

int IsRuvoNewChipClass(const AdapterRecord* rec) {
  const std::uint32_t r = RuvoChipOf(rec);
  if (r <= kRuvoLastAsicRevision) return 0;
  switch (r) {
    case kRuvoKwan:
    case kRuvoKwap:
    case kRuvoKwaq:
    case kRuvoKwar:
    case kRuvoHollinA:
    case kRuvoMiravel:
    case kRuvoHollinB:
      return 0;
    default:
      return 1;
  }
}

int IsASFPossible(const AdapterRecord* rec) {
  if (!Legacy(rec) || rec->vendor_id != skelder::product::kPelorinVendorId) return 0;
  if (IsSupportedDriver(rec) == 0) {
    MapiDebugPrint(kLogError, "IsASFPossible() return VYKMAPI_NOT_SUPPORTED_DRV");
    return 0;
  }
  if (IsKwaaDevice(rec) != 0) return 0;
  const std::uint32_t d = rec->device_id;
  const bool dev3 = d == kAsfDevice3;
  const bool dev4 = SameBoardIgnoringBit2(d, kAsfDevice4);
  const bool dev5 = SameBoardIgnoringBit2(d, kAsfDevice5);
  const std::uint32_t r = RuvoChipOf(rec);
  if (r <= kRuvoLastAsicRevision) return Answer(r != 0 && r != 7 && r != 12);
  switch (r) {
    case kRuvoKwan: return 1;
    case kRuvoHarlow: return Answer(IsHarlowAsfBoardA(rec) != 0 || IsHarlowAsfBoardB(rec) != 0);
    case kRuvoKwap:
    case kRuvoKwaq: return Answer(d == kAsfDevice1 || d == kAsfDevice2 || dev3 || dev4 || dev5);
    case kRuvoMiravel: return Answer(dev3 || dev4 || dev5);
    case kRuvoHollinB: return Answer(dev4 || dev5);
    case kRuvoHollinA: return Answer(dev5);
    default: return 0;
  }
}

int IsMgmtDataSupported(const AdapterRecord* rec) {
  return Answer(IsKwanChip(rec) != 0 || (IsHarlow(rec) != 0 && (IsHarlowAsfBoardA(rec) != 0 || IsHarlowAsfBoardB(rec) != 0)));
}
