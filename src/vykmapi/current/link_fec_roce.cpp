/*
 * Answers the RoCE, MTU and FEC parameters from the persistent file and the native driver, and
 * gathers FEC counters and link state from registers and the public area. The three current-value
 * readers share CurrentValue and differ only in key and driver query; the two list readers share
 * ValueList. A parameter value is a position in a table of driver values, so the order of those
 * tables is part of the interface. The FEC and link readers first identify the port, whose number
 * then picks the registers and public words they read.
 */
#include "vykmapi/current/link_fec_roce.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "vykmapi/base/byte_text.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/vykmapi.h"

namespace {

// Driver FEC modes of the parameter values 0 to 4.
constexpr std::uint32_t kFecModes[] = {1, 2, 4, 8, 16};
// RoCE MTUs of the parameter values 0 to 5.
constexpr std::uint32_t kRoceMtus[] = {0, 256, 512, 1024, 2048, 4096};

// Turns a driver value into its parameter value, the position in the table. A value not listed
// gives 0, the same as the first entry: MTU 1024 gives 3, MTU 1500 gives 0.
std::uint32_t IndexOf(const std::uint32_t* table, std::size_t n, std::uint32_t v) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i] == v) return static_cast<std::uint32_t>(i);
  }
  return 0;
}

// Asks the driver; *code is the parameter value, 0 after a failed call. The call's status.
using DriverQuery = std::uint32_t (*)(AdapterRecord* rec, std::uint32_t* code);

// The code is 1 only when the call succeeds and valid is exactly 1. An answer that is not valid
// still returns the call's own status, so code 0 alone does not mean failure.
std::uint32_t RoceState(AdapterRecord* rec, std::uint32_t* code) {
  NativeRdmaInfo info{};
  const std::uint32_t s = vyk_native_rdma_info(rec->service_name, &info);
  *code = s == kNativeOk && info.valid == 1 ? 1 : 0;
  return s;
}

std::uint32_t RoceMtu(AdapterRecord* rec, std::uint32_t* code) {
  NativeRdmaInfo info{};
  const std::uint32_t s = vyk_native_rdma_info(rec->service_name, &info);
  *code = s == kNativeOk && info.valid == 1 ? IndexOf(kRoceMtus, std::size(kRoceMtus), info.value) : 0;
  return s;
}

std::uint32_t FecMode(AdapterRecord* rec, std::uint32_t* code) {
  std::uint32_t mode = 0;
  const std::uint32_t s = vyk_native_get_fec_mode(rec->service_name, &mode);
  *code = s == kNativeOk ? IndexOf(kFecModes, std::size(kFecModes), mode) : 0;
  return s;
}

// The driver is asked only when the persistent lookup returns 1; its answer is then recorded under
// the key for later lookups. The value buffer may be null, the length may not.
int CurrentValue(AdapterRecord* rec, const char* key, const char* routine, DriverQuery query, char* value,
                 std::uint32_t* len) {
  if (rec->info.nic_type != kNicCurrent) return VYKMAPI_NOT_SUPPORTED_NIC;
  if (len == nullptr) return -1;
  if (value != nullptr) value[0] = '\0';
  char text[kAdvValueSize] = {};
  int result = 0;
  const int found = LookupAdvKeyInPersistentFile(rec, key, text);
  if (found == 1) {
    std::uint32_t code = 0;
    // The status is kept rather than returned at once, so that the text "0" of a failed query
    // still reaches the caller along with it.
    result = static_cast<int>(query(rec, &code));
    std::snprintf(text, sizeof text, "%u", code);
    // A failed save is only logged, because the value in hand can be returned without it.
    if (SetAdvKeyInPersistentFile(rec, key, text) != 0) {
      MapiDebugPrint(kLogError, "%s: failed to save key and value into persistent file\n", routine);
    }
  } else if (found != 0) {
    MapiDebugPrint(kLogError, "Error encountered when trying to get value of %s from persistent file\n", key);
    text[0] = '\0';
    result = found;
  }
  MapiDebugPrint(kLogInfo, "%s: requiredLen = %d, *pCurValLen = %d\n", routine, static_cast<int>(std::strlen(text) + 1),
                 static_cast<int>(*len));
  // A -2 from the copy outranks an earlier status; any other result of the copy gives way to the
  // one kept above.
  return CopyValueText(text, value, len) == -2 ? -2 : result;
}

// One pair of value text and display text, then the closing zero.
std::uint32_t ValueList(const char* routine, const char* code, const char* shown, char* list, std::uint32_t* len) {
  // Both lengths include their terminator: "1" and "Enabled" give 2 and 8, so 11 bytes are
  // required with the closing zero.
  const std::size_t a = std::strlen(code) + 1;
  const std::size_t b = std::strlen(shown) + 1;
  const std::uint32_t required = static_cast<std::uint32_t>(a + b + 1);
  const std::uint32_t given = *len;
  *len = required;
  // The needed length has been stored by now, so a null list is a plain size query and succeeds.
  if (list == nullptr) return VYKMAPI_OK;
  // A short buffer gets only whole strings: with 5 bytes given, "1" is copied and "Enabled" is
  // left out.
  if (a <= given) std::memcpy(list, code, a);
  if (a + b <= given) std::memcpy(list + a, shown, b);
  if (required <= given) {
    list[a + b] = '\0';
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "%s return VYKMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n", routine, given, required);
  return VYKMAPI_BUFSHORT;
}

}  // namespace

int GetRoCECurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "RoCE", "GetRoCECurVal", RoceState, value, len);
}

int GetRoCECurMtuVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "RoCECurrMTU", "GetRoCECurMtuVal", RoceMtu, value, len);
}

int GetFECCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return CurrentValue(rec, "FECMode", "GetFECCurVal", FecMode, value, len);
}

int SetFECModeCurVal(AdapterRecord* rec, const char* new_value) {
  // strtoul turns text without digits into 0, which names a mode, so the text has to pass this
  // check first.
  if (IsNumericString(new_value) == 0) return VYKMAPI_WRITE_CONFIG_FAILED;
  // The whole number must be one of the modes: a value whose low byte alone names one is refused.
  const unsigned long n = std::strtoul(new_value, nullptr, 10);
  // The number indexes the table in the driver call below: 3 sends mode 8, while 5 and up stop
  // here, as does an overflowing text, which strtoul turns into its largest value.
  if (n >= std::size(kFecModes)) return VYKMAPI_WRITE_CONFIG_FAILED;
  // Recording comes first: when the key cannot be set or the file cannot be saved, the driver is
  // not called.
  if (SetAdvKeyInPersistentFile(rec, "FECMode", new_value) != 0 || SaveAdvParamFile(rec) != 0) {
    MapiDebugPrint(kLogError, "Failed to update %s to %s in persistent file\n", "FECMode", new_value);
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  MapiDebugPrint(kLogInfo, "Update %s to %s in persistent file successfully\n", "FECMode", new_value);
  // Nothing applies a stored FEC mode later, so a mode the driver did not take is its failure.
  return vyk_native_set_fec_mode(rec->service_name, kFecModes[n]);
}

// Asks the driver directly, without the persistent file, and lists only the present state, not
// both choices.
std::uint32_t GetRoCeStatusEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len) {
  NativeRdmaInfo info{};
  if (vyk_native_rdma_info(rec->service_name, &info) != kNativeOk) return VYKMAPI_INTERNAL_DATA_ERROR;
  const bool on = info.valid == 1;
  return ValueList("GetRoCeStatusEnumFromSysfs", on ? "1" : "0", on ? "Enabled" : "Disabled", list, len);
}

std::uint32_t GetRoCEMtuEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len) {
  NativeRdmaInfo info{};
  if (vyk_native_rdma_info(rec->service_name, &info) != kNativeOk) return VYKMAPI_INTERNAL_DATA_ERROR;
  // The index stays inside the table because IndexOf falls back to 0. MTU 2048 gives the pair "4"
  // and "2048"; an answer that is not valid gives "0" and "0".
  const std::uint32_t i = info.valid == 1 ? IndexOf(kRoceMtus, std::size(kRoceMtus), info.value) : 0;
  const std::string code = std::to_string(i);
  const std::string shown = std::to_string(kRoceMtus[i]);
  return ValueList("GetRoCEMtuEnumFromSysfs", code.c_str(), shown.c_str(), list, len);
}

namespace {

constexpr std::uint32_t kLinkStatusOffset = 4;
constexpr std::uint32_t kLinkFlapOffset = 0x214;
constexpr std::uint32_t kLinkChangesOffset = 0x218;
constexpr std::uint32_t kTransceiverOffset = 0x598;
constexpr std::uint32_t kFecFireCode = 1u << 27;
constexpr std::uint32_t kFecReedSolomon = 1u << 28;
// Fills the partner slots of the link data when the autonegotiation bit is clear, so that "not
// applicable" differs from "no bits set".
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

struct Identified {
  // Zero-filled, and null when memory runs out; IdentifyPort turns that into a status before the
  // buffer is used.
  std::unique_ptr<std::uint8_t[]> cfg{new (std::nothrow) std::uint8_t[kNvmCfg1Size]()};
  std::uint32_t port = 0;
};

// Identification and the port of the record's function.
std::uint32_t IdentifyPort(AdapterRecord* rec, Identified* id) {
  if (!id->cfg) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = IdentifyNUXXPort(rec, id->cfg.get()); s != 0) return s;
  // Functions are dealt round the ports: with 4 ports, function 6 is on port 2. A port count of 0
  // gives port 0 instead of a division by zero.
  id->port = rec->uMaxPhyPorts == 0 ? 0 : rec->function_no % rec->uMaxPhyPorts;
  return VYKMAPI_OK;
}

// The sum of consecutive registers; a failed read adds nothing.
std::uint32_t RegisterSum(AdapterRecord* rec, std::uint32_t first, std::uint32_t count) {
  // The sum is 32 bits wide and wraps when the registers together exceed that.
  std::uint32_t sum = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint32_t v = 0;
    if (reg_read(rec, first + 4 * k, &v) == 0) sum += v;
  }
  return sum;
}

struct LkaFecCounters {
  std::uint32_t mode;
  const char* name[2];
  std::uint32_t address[2][4];  // corrected, uncorrected by port
};
// get_fec_data looks a row up by mode; mode 0 matches none, so its counters stay 0. The inner
// index is the port, 0 to 3.
constexpr LkaFecCounters kLkaFecCounters[] = {
    {kFecFireCode,
     {"NWM_REG_FC_FEC_CERR_COUNT", "NWM_REG_FC_FEC_NCERR_COUNT"},
     {{0x8000A8, 0x8000B8, 0x8000C0, 0x8000C4}, {0x8000C8, 0x8000D8, 0x8000E0, 0x8000E4}}},
    {kFecReedSolomon,
     {"NWM_REG_RS_FEC_CCW_COUNT", "NWM_REG_RS_FEC_NCCW_COUNT"},
     {{0x801408, 0x801808, 0x801C08, 0x802008}, {0x801410, 0x801810, 0x801C10, 0x802010}}},
};

// The chip mode from the NVM's port mode byte.
std::uint64_t ChipMode(std::uint32_t port_mode) {
  constexpr std::uint8_t kModes[] = {0, 1, 2, 3, 5, 6, 14, 14, 14, 14, 14, 12, 10, 13, 9, 11};
  // A port mode past the table gets 14, the same as modes 6 to 10; port mode 4 gives 5.
  return port_mode < std::size(kModes) ? kModes[port_mode] : 14;
}

// The port mode byte of the NVM's NVM_CFG1; false when it cannot be read.
bool ReadPortMode(AdapterRecord* rec, std::uint32_t* mode) {
  std::uint32_t offset = 0, length = 0;
  std::uint8_t word[4] = {};
  // The length test makes sure that the four bytes at the field's offset lie inside the image
  // before they are read.
  if (nvm_find_image(rec->service_name, kNvmCfg1Type, &offset, &length) != 0 || length < kCfgPortMode.offset + 4) {
    MapiDebugPrint(kLogError, "vykmapi_get_chip_code_internal nvm_find_image() failed\r\n");
    return false;
  }
  if (std::uint32_t s = secure_nvm_read(rec->service_name, offset + kCfgPortMode.offset, 4, word, 1); s != 0) {
    MapiDebugPrint(kLogError, "get_link_data() vykmapi_get_chip_code_internal() failed(%u)\n", s);
    return false;
  }
  *mode = word[0];
  return true;
}

// The results rise with the speed while the codes do not: 25 Gb/s has code 8 but gives 7, between
// 20 Gb/s at 6 and 40 Gb/s at 8. A code past the table gives 0.
std::uint64_t SpeedSlot(std::uint32_t code) {
  // By the status word's speed code: 1 and 2 1 Gb/s, 3 10, 4 20, 5 40, 6 50, 7 100, 8 25.
  constexpr std::uint8_t kSpeeds[] = {0, 3, 3, 5, 6, 8, 9, 10, 7};
  return code < std::size(kSpeeds) ? kSpeeds[code] : 0;
}

// Repacks scattered status bits into a dense mask. Bits 9 and 10 share one result bit, and bit 16
// falls between 12 and 13: bits 10 and 13 together give 1 + 16 = 17.
std::uint64_t PartnerSpeeds(std::uint32_t s) {
  struct Bit {
    std::uint32_t status;
    std::uint64_t slot;
  };
  constexpr Bit kBits[] = {{1u << 9, 1}, {1u << 10, 1}, {1u << 11, 2}, {1u << 12, 4},
                           {1u << 16, 8}, {1u << 13, 16}, {1u << 14, 32}, {1u << 15, 64}};
  std::uint64_t v = 0;
  for (const Bit& b : kBits) {
    if ((s & b.status) != 0) v |= b.slot;
  }
  return v;
}

// Without link the answer is 0 whatever the other bits say. With link, bit 8 outranks the two
// direction bits: bits 0 and 22 give 1, and adding bit 8 gives 4.
std::uint64_t FlowControlSlot(std::uint32_t s) {
  if ((s & 1) == 0) return 0;
  if ((s & (1u << 8)) != 0) return 4;
  const bool tx = (s & (1u << 21)) != 0, rx = (s & (1u << 22)) != 0;
  if (tx && rx) return 3;
  if (rx) return 1;
  if (tx) return 2;
  return 0;
}

// Bit 6 outranks bit 7, and both outrank bit 5, so the tests must keep this order: bits 5 and 6
// together give 2, bit 5 alone gives 1.
std::uint64_t AutonegSlot(std::uint32_t s) {
  if ((s & (1u << 6)) != 0) return 2;
  if ((s & (1u << 7)) != 0) return 3;
  if ((s & (1u << 5)) != 0) return 1;
  return 0;
}

}  // namespace

std::uint32_t get_fec_data(AdapterRecord* rec, std::uint32_t* fec_mode, std::uint32_t* corrected,
                           std::uint32_t* uncorrected) {
  Identified id;
  if (std::uint32_t s = IdentifyPort(rec, &id); s != 0) return s;
  std::uint32_t status = 0;
  if (std::uint32_t s = read_public_port_word(rec, id.port, kLinkStatusOffset, &status); s != 0) return s;
  // Bit 29 is kept in the mask so that it spoils both comparisons: bits 27 and 29 together give
  // mode 0, as do bits 27 and 28.
  const std::uint32_t bits = status & (kFecFireCode | kFecReedSolomon | (1u << 29));
  const std::uint32_t mode = bits == kFecFireCode || bits == kFecReedSolomon ? bits : 0;
  *fec_mode = mode;
  if ((rec->flags & kFlagLkp) != 0) {
    // For port 1 the base is 0x900200, so the corrected counts are summed from 0x9312BC and the
    // uncorrected ones from 0x9312CC, four registers each.
    const std::uint32_t base = 0x900000 + 0x200 * id.port;
    *corrected = RegisterSum(rec, base + 0x310BC, 4);
    *uncorrected = RegisterSum(rec, base + 0x310CC, 4);
    return VYKMAPI_OK;
  }
  if ((rec->flags & kFlagLka) == 0) return VYKMAPI_OK;
  *corrected = 0;
  *uncorrected = 0;
  // The address table has four columns; a higher port would index past them and so reports zero
  // counts.
  if (id.port > 3) return VYKMAPI_OK;
  for (const LkaFecCounters& c : kLkaFecCounters) {
    if (c.mode != mode) continue;
    std::uint32_t* out[2] = {corrected, uncorrected};
    for (int k = 0; k < 2; ++k) {
      if (std::uint32_t s = reg_read(rec, c.address[k][id.port], out[k]); s != 0) {
        MapiDebugPrint(kLogError, "get_fec_data() reg_read %s_%u failed\n", c.name[k], id.port);
        return s;
      }
    }
  }
  return VYKMAPI_OK;
}

std::uint32_t get_master_lane_for_port(const AdapterRecord* rec, std::uint32_t port, std::uint32_t* lane,
                                       const std::uint8_t* nvm_cfg1) {
  // The lane map has one nibble per port: 0x3210 gives lane 2 for port 2.
  if ((rec->flags & kFlagWkb) != 0) {
    // Without a per-port selector the first lane map serves.
    *lane = port < 4 ? (Cfg1Word(nvm_cfg1, 48) >> (4 * port)) & 0xF : 1;
    return VYKMAPI_OK;
  }
  const std::uint32_t map = Cfg1Word(nvm_cfg1, 120);
  // Lane l keeps its port number in bits 10 + 2l and 11 + 2l, so lane 3 uses bits 16 and 17.
  for (std::uint32_t l = 0; l < 4; ++l) {
    if (((map >> (10 + 2 * l)) & 3) == port) *lane = l;
  }
  return VYKMAPI_OK;
}

// The public words are all read before the slots that depend on them are filled, so a failed read
// returns with at most slot 0 written.
std::uint32_t get_link_data(AdapterRecord* rec, LinkDataBlock* out) {
  Identified id;
  if (std::uint32_t s = IdentifyPort(rec, &id); s != 0) {
    MapiDebugPrint(kLogError, "get_link_data() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  const std::uint32_t p = id.port;
  std::uint32_t port_mode = 0;
  if (ReadPortMode(rec, &port_mode)) out->slot[0] = ChipMode(port_mode);
  // The lookup leaves the lane alone when no lane maps to the port, so it has to start at a usable
  // value.
  std::uint32_t lane = 0;
  get_master_lane_for_port(rec, p, &lane, id.cfg.get());
  // The code below picks these words by position, so an entry added or moved here changes which
  // word each slot is taken from.
  struct Word {
    std::uint32_t offset;
    std::uint32_t value;
  } words[] = {{kLinkStatusOffset, 0}, {kTransceiverOffset, 0}, {kLinkChangesOffset, 0}, {kLinkFlapOffset, 0}};
  for (Word& w : words) {
    if (std::uint32_t s = read_public_port_word(rec, p, w.offset, &w.value); s != 0) {
      MapiDebugPrint(kLogError, "get_link_data() read_public_port_word(0x%X) failed(%u)\r\n", w.offset, s);
      return s;
    }
  }
  const std::uint32_t s = words[0].value;
  const bool up = (s & 1) != 0;
  const bool autoneg = (s & (1u << 5)) != 0;
  const std::uint32_t module = (words[1].value >> 8) & 0xFF;
  out->slot[1] = up ? 1 : 0;
  out->slot[3] = (s >> 24) & 3;
  out->slot[4] = (s >> 23) & 1;
  out->slot[5] = up ? SpeedSlot((s >> 1) & 0xF) : 0;
  // Codes outside the two ranges are reported as 0xFF: 34 stays 34, 40 becomes 0xFF.
  out->slot[6] = (module >= 1 && module <= 34) || (module >= 48 && module <= 85) ? module : 0xFF;
  out->slot[7] = FlowControlSlot(s);
  out->slot[9] = AutonegSlot(s);
  out->slot[10] = autoneg ? PartnerSpeeds(s) : kAllOnes;
  // Bits 18 and 19 are passed on in place, not shifted down.
  out->slot[11] = autoneg ? s & 0xC0000 : kAllOnes;
  out->slot[16] = words[2].value;
  // One word feeds two slots: 0x0502 gives 5 in slot 17 and 2 in slot 18.
  out->slot[17] = (words[3].value >> 8) & 0xFF;
  out->slot[18] = words[3].value & 0xFF;
  out->slot[19] = s;
  if ((rec->flags & kFlagLkp) != 0) {
    std::uint32_t v = 0;
    // Autonegotiation selects the register and each lane is 0x8000 further on: lane 2 with
    // autonegotiation reads 0x1A30020. The read's status does not affect the result of the call.
    reg_read(rec, lane * 0x8000 + (autoneg ? 0x1A20020 : 0x1A200C0), &v);
    out->slot[22] = v & 0xF;
  }
  return VYKMAPI_OK;
}
