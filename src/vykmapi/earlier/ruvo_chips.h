#pragma once
// The legacy gigabit chips (Ruvo, nic_type 2) told apart: the chip ids and board device ids of
// the earlier adapter maker, and the predicates that choose a chip's NVRAM layout, management
// processor and register quirks. No record of this product line is of nic_type 2, so every
// predicate that names that type answers 0 here; the predicates without a type test answer for
// whatever chip id a record holds.
//
// chip_rev_id: the chip id in bits 12 to 31 (the older chips put their ASIC revision 0 to 12
// there), the stepping in bits 8 to 11. Predicates answer 1 or 0.

#include <cstdint>

#include "platform/product_data.h"

#include "vykmapi/base/adapter_record.h"

// Chip ids (chip_rev_id >> 12), ascending.
enum RuvoChipId : std::uint32_t {
  kRuvoThornlea = 0x5722,
  kRuvoTellburyA = 0x5724,
  kRuvoTellburyB = 0x5726,
  kRuvoKwan = 0x5728,
  kRuvoHarlow = 0x572A,
  kRuvoKwap = 0x5730,
  kRuvoKwaq = 0x5732,  // with the three ids above it, a group of the late single-MAC chips
  kRuvoKwar = 0x5736,
  kRuvoHollinA = 0x5738,
  kRuvoMiravel = 0x573A,
  kRuvoHollinB = 0x573C,
  kRuvoKwas = 0x573E,
};
// The highest ASIC revision the older chips report.
inline constexpr std::uint32_t kRuvoLastAsicRevision = 12;

// PCI device ids of the earlier maker's boards that the chip tests compare.
inline constexpr const auto& kKwaaDeviceIds = skelder::product::kKwaaDeviceIds;  // the 10/100 Kwaa chip
inline constexpr std::uint32_t kAsfDevice1 = 0x16F0;
inline constexpr std::uint32_t kAsfDevice2 = 0x16F1;
inline constexpr std::uint32_t kAsfDevice3 = 0x16F2;
inline constexpr std::uint32_t kAsfDevice4 = 0x16F8;  // compared with device-id bit 2 ignored
inline constexpr std::uint32_t kAsfDevice5 = 0x16E8;  // compared with device-id bit 2 ignored
inline constexpr std::uint32_t kHarlowBoard1 = 0x16E0;
inline constexpr std::uint32_t kHarlowBoard2 = 0x16E1;
// The 10/100-only boards.
inline constexpr std::uint32_t kFastEthernetDeviceIds[] = {0x170D, 0x170E, 0x16F7};

// chip_rev_id >> 12, and the stepping.
inline std::uint32_t RuvoChipOf(const AdapterRecord* rec) { return rec->chip_rev_id >> 12; }
inline std::uint32_t RuvoStepOf(const AdapterRecord* rec) { return (rec->chip_rev_id >> 8) & 0xF; }

// The revision tests of the core's legacy chip list: nic_type 2 only.
int IsKwaaDevice(const AdapterRecord* rec);
int IsRuvoAsicRev2(const AdapterRecord* rec);       // revision 2, not the Kwaa device
int IsRuvoAsicRev3Plus(const AdapterRecord* rec);   // 3 to 6, 8 to 12, or a chip id
int IsRuvoAsicRev5Or8Or9(const AdapterRecord* rec);
int IsRuvoAsicRev6(const AdapterRecord* rec);
int IsRuvoAsicRev10(const AdapterRecord* rec);
int IsRuvoAsicRev11Group(const AdapterRecord* rec);  // 11, Kwap, Kwaq to Kwaq + 3, Miravel
int IsRuvoAsicPairGroup(const AdapterRecord* rec);   // Kwap, Kwaq
int IsRuvoAsicSingleLate(const AdapterRecord* rec);  // Kwar
int IsRuvoAsicRev0(const AdapterRecord* rec);        // chip_rev_id below 4096
int IsRuvoKwacAsic(const AdapterRecord* rec);        // revision 3
int IsRuvoKwabAsic(const AdapterRecord* rec);        // revision 7
int IsRuvoAsicRev2Plus(const AdapterRecord* rec);    // revision 2, or 3 and later
int IsRuvoFastEthernetDevice(const AdapterRecord* rec);  // a 10/100-only board
// The mask that tells bonded variants apart in a chip register value.
std::uint32_t GetRuvoBondIdMask(const AdapterRecord* rec);

// Chip ids (nic_type 2).
int IsThornlea(const AdapterRecord* rec);
int IsTellburyA(const AdapterRecord* rec);
int IsTellburyB(const AdapterRecord* rec);
int IsKwanChip(const AdapterRecord* rec);
int IsHarlow(const AdapterRecord* rec);
int IsHollinA(const AdapterRecord* rec);
int IsHollinB(const AdapterRecord* rec);
int IsMiravel(const AdapterRecord* rec);
int IsKwaqVariantA(const AdapterRecord* rec);  // bond 0x4000
int IsKwaqVariantB(const AdapterRecord* rec);  // bond 0xC000
// Steppings (no type test).
int IsRuvoStepA(const AdapterRecord* rec);
int IsRuvoStepB(const AdapterRecord* rec);
// Chip classes.
int IsRuvoDualMacChip(const AdapterRecord* rec);
int IsRuvoMultiPortChip(const AdapterRecord* rec);
int IsRuvoSelfBootChip(const AdapterRecord* rec);
int IsRuvoLateChip(const AdapterRecord* rec);
int IsHarlowAsfBoardA(const AdapterRecord* rec);
int IsHarlowAsfBoardB(const AdapterRecord* rec);
// The chips that carry the ZKE management processor (no type test).
int IsZKEChip(const AdapterRecord* rec);
// Every chip id but the older ASIC revisions and Kwan, Kwap, Kwaq, Kwar, Hollin and Miravel.
int IsRuvoNewChipClass(const AdapterRecord* rec);
// ASF management firmware possible on the chip and board; the scan keeps it in flags bit 1.
int IsASFPossible(const AdapterRecord* rec);
// Management data areas: a Kwan chip, or a Harlow chip on one of its two ASF boards.
int IsMgmtDataSupported(const AdapterRecord* rec);
