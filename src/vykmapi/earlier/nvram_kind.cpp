#include "vykmapi/earlier/nvram_kind.h"

#include <initializer_list>

#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_bond.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kStrapRegister = 0x7014;
constexpr std::uint32_t kNvramStatusRegister = 0x7038;

// A set of strap encodings (0 to 63).
struct Range {
  std::uint8_t first;
  std::uint8_t last;
};
constexpr std::uint64_t Encodings(std::initializer_list<Range> ranges) {
  std::uint64_t mask = 0;
  for (const Range& r : ranges) {
    for (unsigned e = r.first; e <= r.last; ++e) mask |= std::uint64_t{1} << e;
  }
  return mask;
}
constexpr bool In(std::uint64_t set, std::uint32_t encoding) { return encoding < 64 && ((set >> encoding) & 1) != 0; }

using ChipTest = bool (*)(const AdapterRecord* rec);

bool HarlowStepB(const AdapterRecord* r) { return IsHarlow(r) != 0 && IsRuvoStepB(r) != 0; }
bool HarlowStepA(const AdapterRecord* r) { return IsHarlow(r) != 0 && IsRuvoStepA(r) != 0; }
bool Harlow(const AdapterRecord* r) { return IsHarlow(r) != 0; }
bool Thornlea(const AdapterRecord* r) { return IsThornlea(r) != 0; }
bool TellburyA(const AdapterRecord* r) { return IsTellburyA(r) != 0; }
bool TellburyB(const AdapterRecord* r) { return IsTellburyB(r) != 0; }
bool Kwan(const AdapterRecord* r) { return IsKwanChip(r) != 0; }
bool Hollin(const AdapterRecord* r) { return IsHollinA(r) != 0 || IsHollinB(r) != 0; }
bool Rev6(const AdapterRecord* r) { return IsRuvoAsicRev6(r) != 0; }
bool Rev10(const AdapterRecord* r) { return IsRuvoAsicRev10(r) != 0; }
bool Rev11Group(const AdapterRecord* r) { return IsRuvoAsicRev11Group(r) != 0; }
bool Rev11Miravel(const AdapterRecord* r) { return IsRuvoAsicRev11Group(r) != 0 && IsMiravel(r) != 0; }
bool Rev12(const AdapterRecord* r) { return r->info.nic_type == kNicLegacyGigabit && RuvoChipOf(r) == 12; }
bool Rev5Or8Or9(const AdapterRecord* r) { return IsRuvoAsicRev5Or8Or9(r) != 0; }

struct FlashRow {
  ChipTest chip;
  std::uint64_t flash;
  std::uint32_t flash_bit;
  std::uint64_t eeprom;
  const char* name;  // of the chip, in the message for an encoding in neither set
};

constexpr FlashRow kFlashRows[] = {
    {HarlowStepB, Encodings({{0, 1}, {4, 5}, {8, 8}, {12, 12}, {32, 43}, {45, 45}, {52, 62}}), kNvramIsBufferedFlash,
     Encodings({{13, 13}, {15, 15}}), "Harlow Bx"},
    {HarlowStepA, Encodings({{4, 5}, {8, 9}, {12, 13}, {32, 38}, {40, 43}, {52, 62}}), kNvramIsBufferedFlash,
     Encodings({{6, 7}}), "Harlow Ax"},
    {Thornlea, Encodings({{2, 3}, {6, 9}, {20, 30}}), kNvramIsFlash, Encodings({{10, 11}}),
     "Thornlea"},
    {TellburyA, Encodings({{2, 3}, {6, 9}, {20, 30}}), kNvramIsFlash, Encodings({{10, 11}}),
     "Tellbury"},
    {TellburyB, Encodings({{4, 15}, {36, 38}, {40, 43}, {52, 62}}), kNvramIsFlash, Encodings({{2, 3}}),
     "Tellbury"},
    {Hollin, Encodings({{16, 18}, {24, 26}, {28, 30}}), kNvramIsFlash, Encodings({{8, 8}, {12, 13}}),
     "Hollin"},
    {Rev6, Encodings({{2, 3}, {6, 6}, {10, 11}, {14, 14}, {16, 18}, {20, 22}, {24, 26}}), kNvramIsFlash,
     Encodings({{0, 0}, {8, 8}}), "Cobbold"},
    {Rev10, Encodings({{3, 3}, {6, 6}, {11, 11}, {14, 14}, {16, 18}, {24, 26}, {28, 30}}), kNvramIsFlash,
     Encodings({{8, 8}, {12, 12}, {61, 61}, {63, 63}}),
     "ASHGROVE"},
    {Rev11Group, Encodings({{2, 3}, {6, 6}, {11, 11}, {14, 14}, {16, 18}, {24, 26}, {28, 30}}), kNvramIsFlash,
     Encodings({{8, 8}, {12, 13}, {15, 15}}), "OPALINE"},
};

struct BufferedRow {
  ChipTest chip;
  std::uint64_t buffered;
};

constexpr BufferedRow kBufferedRows[] = {
    {Harlow, Encodings({{4, 5}, {36, 38}, {52, 55}, {60, 60}})},
    {TellburyB, Encodings({{4, 7}, {36, 38}, {52, 55}, {60, 60}})},
    {TellburyA, Encodings({{6, 7}, {20, 23}, {28, 28}})},
    {Thornlea, Encodings({{6, 7}, {20, 23}, {28, 28}})},
    {Kwan, Encodings({{4, 4}, {16, 17}, {36, 36}})},
    {Rev10, Encodings({{3, 3}, {11, 11}, {28, 30}})},
    {Hollin, Encodings({{16, 18}, {28, 30}})},
    {Rev11Miravel, Encodings({{3, 3}, {11, 11}, {16, 18}, {28, 30}})},
    {Rev11Group, Encodings({{3, 3}, {11, 11}, {28, 30}})},
    {Rev12, 0},
    {Rev5Or8Or9, Encodings({{11, 11}, {27, 27}, {43, 43}, {59, 59}})},  // low four bits 11
};

// The encodings of a Miravel board's NVRAM presence test.
constexpr std::uint64_t kPresenceFlash = Encodings({{16, 18}, {24, 26}, {28, 30}});

}  // namespace

std::uint32_t NvramStrapEncoding(std::uint32_t reg) {
  auto bit = [reg](unsigned n) { return (reg >> n) & 1u; };
  return bit(1) | (bit(0) << 1) | (bit(24) << 2) | (bit(25) << 3) | (bit(22) << 4) | (bit(23) << 5);
}

std::uint32_t IsFlashNVRM(AdapterRecord* rec) {
  if ((rec->eeprom_type & kNvramIsFlash) != 0) return 1;
  if ((rec->eeprom_type & kNvramIsEeprom) != 0) return 0;
  const std::uint32_t r = RuvoChipOf(rec);
  if (r == 7 || r == 0 || Rev12(rec)) {
    rec->eeprom_type |= kNvramIsEeprom;
    return 0;
  }
  if (IsKwanChip(rec) != 0 || IsRuvoAsicRev5Or8Or9(rec) != 0) {
    rec->eeprom_type |= kNvramIsFlash;
    return 1;
  }
  std::uint32_t reg = 0;
  if (RuvoRegRd(rec, kStrapRegister, &reg) == 0) {
    MapiDebugPrint(kLogError, "IsFlashNVRM() RuvoRegRd() failed\r\n");
    return 0;
  }
  const std::uint32_t enc = NvramStrapEncoding(reg);
  for (const FlashRow& row : kFlashRows) {
    if (!row.chip(rec)) continue;
    if (In(row.flash, enc)) {
      rec->eeprom_type |= row.flash_bit;
      return 1;
    }
    if (In(row.eeprom, enc)) {
      rec->eeprom_type |= kNvramIsEeprom;
      return 0;
    }
    MapiDebugPrint(kLogError, "IsFlashNVRM() Invalid %s nvram mode (0x7014=%x, Table Enc=%x)\n", row.name, reg, enc);
    return 0;
  }
  if ((reg & 1) != 0) {
    rec->eeprom_type |= kNvramIsFlash;
    return 1;
  }
  rec->eeprom_type |= kNvramIsEeprom;
  return 0;
}

int Nvram_AT_BufferedFlash(AdapterRecord* rec) {
  if ((rec->eeprom_type & (kNvramIsEeprom | kNvramNotBufferedFlash)) != 0) return 0;
  if ((rec->eeprom_type & kNvramIsBufferedFlash) != 0) return 1;
  if (RuvoChipOf(rec) == 7 || rec->chip_rev_id < 0x1000) {
    rec->eeprom_type |= kNvramNotBufferedFlash;
    return 0;
  }
  std::uint32_t reg = 0;
  if (RuvoRegRd(rec, kStrapRegister, &reg) == 0) {
    MapiDebugPrint(kLogDiag, "Nvram_AT_BufferedFlash() read NVRAM_CONFIG1_REG failed\r\n");
    return 0;
  }
  const std::uint32_t enc = NvramStrapEncoding(reg);
  for (const BufferedRow& row : kBufferedRows) {
    if (!row.chip(rec)) continue;
    if (In(row.buffered, enc)) {
      rec->eeprom_type |= kNvramIsBufferedFlash;
      return 1;
    }
    rec->eeprom_type |= kNvramNotBufferedFlash;
    return 0;
  }
  if ((reg & 0x80000000) != 0) rec->eeprom_type |= kNvramNotBufferedFlash;
  return 0;
}

std::uint32_t nvram_BufferedFlashPageSize(AdapterRecord* rec) {
  constexpr std::uint32_t kDefault = 264;
  const bool known = IsKwakClass(rec) != 0 || IsRuvoAsicSingleLate(rec) != 0 || IsMiravel(rec) != 0 ||
                     IsKwanChip(rec) != 0 || IsThornlea(rec) != 0 || IsTellburyA(rec) != 0 || IsTellburyB(rec) != 0 ||
                     IsHollinA(rec) != 0 || IsHollinB(rec) != 0 || IsHarlow(rec) != 0;
  if (!known) return kDefault;
  std::uint32_t reg = 0;
  if (RuvoRegRd(rec, kStrapRegister, &reg) == 0) {
    MapiDebugPrint(kLogError, "nvram_BufferedFlashPageSize() RuvoRegRd() failed\r\n");
    return kDefault;
  }
  const std::uint32_t code = (reg >> 28) & 7;
  return code <= 4 ? 256u << code : kDefault;
}

int IsNvramPresent(AdapterRecord* rec) {
  if (IsMiravel(rec) == 0) return 1;
  std::uint32_t reg = 0;
  if (RuvoRegRd(rec, kStrapRegister, &reg) == 0) {
    MapiDebugPrint(kLogDetail, "failed to get value in Reg. 0x7014\n");
    return 1;
  }
  MapiDebugPrint(kLogDetail, "value in Reg. 0x7014 = 0x%x\n", reg);
  const std::uint32_t enc = NvramStrapEncoding(reg);
  MapiDebugPrint(kLogDetail, "uType = 0x%x\n", enc);
  switch (enc) {
    case 0: MapiDebugPrint(kLogDetail, "OTP configuration\n"); return 0;
    case 8: MapiDebugPrint(kLogDetail, "Microchip EEPROM - small\n"); return 1;
    case 11: MapiDebugPrint(kLogDetail, "ATmel AT45DB011B legach strap\n"); return 1;
    case 13: MapiDebugPrint(kLogDetail, "EEPROM - large\n"); return 1;
    default: break;
  }
  if (!In(kPresenceFlash, enc)) {
    MapiDebugPrint(kLogDetail, "No NVRAM detected\n");
    return 1;
  }
  MapiDebugPrint(kLogDetail, "ST or ATMEL Flash chip\n");
  std::uint32_t status = 0;
  if (RuvoRegRd(rec, kNvramStatusRegister, &status) == 0) {
    MapiDebugPrint(kLogDetail, "RuvoRegRd() failed in reading 0x7038\r\n");
    return 1;
  }
  MapiDebugPrint(kLogDetail, "value in Reg. 0x7038 = 0x%x\n", status);
  MapiDebugPrint(kLogDetail, (status & 0x20) != 0 ? "bit5 of 0x7038 is set, NVRAM is populated\n"
                                                   : "bit5 of 0x7038 is not set, check if NVRAM is populated\n");
  return 1;
}
