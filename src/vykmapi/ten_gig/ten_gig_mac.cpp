#include "vykmapi/ten_gig/ten_gig_mac.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/device_words.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/perm_mac.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/ten_gig/kept_decoding.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kShmemAddr = 0xA2B4;
constexpr std::uint32_t kPortStride = 400;
constexpr std::uint32_t kMailbox = 0x664;  // + 16 p
constexpr std::uint32_t kDeviceInfo = 0x008;  // the device information block (1,080 bytes)
// Port-block words of the device information block (offsets from the shared-memory base).
constexpr std::uint32_t kIscsiMac = 0x04C;
constexpr std::uint32_t kFcoeMac = 0x0B0;
constexpr std::uint32_t kFcoeWwpn = 0x0B8;
constexpr std::uint32_t kFcoeWwnn = 0x0C0;
// The multi-function table: extended entries and the function entries' size.
constexpr std::uint32_t kFunctionEntries = 0x24;
constexpr std::uint32_t kFunctionEntryBytes = 24;
constexpr std::uint32_t kExtEntries = 0xE4;
constexpr std::uint32_t kExtEntryBytes = 40;
// The NVRAM read that holds the port MAC pairs of path 0 and of path 1.
constexpr std::uint32_t kNvramMacRead[2] = {1104, 3112};
constexpr std::uint32_t kLongestNvramMacRead = 3112;
static_assert(kNvramMacRead[0] <= kLongestNvramMacRead && kNvramMacRead[1] <= kLongestNvramMacRead);

// The line closing the multi-function detection's log lines: 93 '=' characters.
struct Rule {
  char text[94];
  constexpr Rule() : text{} {
    for (int i = 0; i < 93; ++i) text[i] = '=';
  }
};
constexpr Rule kRuleText;
constexpr const char* kRule = kRuleText.text;

// The two words' bytes, most significant first.
void PutPair(std::uint8_t out[8], std::uint32_t upper, std::uint32_t lower) {
  static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
  std::uint64_t pair = (std::uint64_t{upper} << 32) | lower;
  if constexpr (std::endian::native == std::endian::little) pair = __builtin_bswap64(pair);
  std::memcpy(out, &pair, sizeof pair);
}

void LogField(const char* routine, const char* field, const std::uint8_t* b) {
  MapiDebugPrint(kLogInfo, "%s: pAdapter->%s = %2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:\r\n", routine, field,
                 b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

std::uint32_t LinkSpeed(std::uint32_t status) {
  if ((status & 1) == 0) return 0;
  switch (status & 0x1E) {
    case 2: case 4: return 10;
    case 6: case 8: case 10: return 100;
    case 12: case 14: return 1000;
    case 16: case 18: return 2500;
    case 20: return 10000;
    case 22: return 20000;
    default: return 0;
  }
}

// One word of shared memory; logs the two read-error lines (level 2) when it cannot be read.
void ShmemWordFailed(std::uint32_t address, std::uint32_t byte_offset, const char* dots) {
  MapiDebugPrint(kLogDetail, "Error in reading register at 0x%x\n", address);
  MapiDebugPrint(kLogDetail, "uOffset = 0x%x, did not read all the data required%s\n", byte_offset, dots);
}

bool ShmemWord(AdapterRecord* rec, std::uint32_t address, std::uint32_t byte_offset, std::uint32_t* value,
               const char* dots) {
  if (ReadPelrReg(rec, address, value) != 0) return true;
  ShmemWordFailed(address, byte_offset, dots);
  return false;
}

std::uint32_t SharedMemoryFailed() {
  MapiDebugPrint(kLogError, "Failed to read Shared Memory information\n");
  return VYKMAPI_READ_REGISTER_FAILED;
}

std::uint32_t ReadBase(AdapterRecord* rec, std::uint32_t* base) {
  if (ReadSteadyPelrReg(rec, kShmemAddr, base) != 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "Error in reading MISC_REGISTERS_SHARED_MEM_ADDR\n");
  return SharedMemoryFailed();
}

void SetMfMode(AdapterRecord* rec, const TzraMfEntry& mf) {
  const std::uint32_t bits = mf.shared_feature & kTzraMfModeMask;
  MapiDebugPrint(kLogInfo, "uSharedFeatureConfig 0x%X\n", bits);
  const bool ovlan_unset = (mf.entry[3] & 0xFFFF) == 0xFFFF;
  const bool mac_unset = (mf.entry[1] & 0xFFFF) == 0xFFFF;
  switch (bits) {
    case 0x000:
    case 0x200:
      if (ovlan_unset) {
        MapiDebugPrint(kLogDetail, "Illegal configuration for switch dependent mode\n");
      } else {
        rec->mf_mode = 1;
        rec->oem_mode = 7;
      }
      break;
    case 0x100: MapiDebugPrint(kLogDetail, "The NIC is in Single-Function mode\n"); break;
    case 0x300:
      if (mac_unset) {
        MapiDebugPrint(kLogDetail, "Illegal configuration for switch independent mode\n");
      } else {
        rec->mf_mode = 2;
      }
      break;
    case 0x400:
      if (mf.niv_support && !mac_unset) {
        rec->mf_mode = 3;
      } else {
        MapiDebugPrint(kLogDetail, "Illegal configuration for NPAR-SD mode\n");
      }
      break;
    case 0x500:
      rec->mf_mode = 1;
      rec->oem_mode = 6;
      MapiDebugPrint(kLogInfo, "oem VYKMAPI_MFMODE_BD mf_mode VYKMAPI_MFMODE_NPAR_SD\n");
      break;
    case 0x600: rec->mf_mode = 4; break;
    default:  // 0x700
      rec->mf_mode = 2;
      rec->oem_mode = 8;
      break;
  }
}

// The virtual NICs per port: the visible entries among the four of the function's port.
bool CountVnicsPerPort(AdapterRecord* rec, std::uint32_t table) {
  std::uint32_t start = table + kFunctionEntries + (rec->function_id != 0 ? kFunctionEntryBytes : 0);
  MapiDebugPrint(kLogInfo, "get_vnics_per_port: uFuncMfConfigBaseInShmem = 0x%x at the beginning of func_mf_config[%d]\n",
                 start, static_cast<int>(rec->function_id));
  std::uint32_t highest = 0;
  KeptDeviceReads kept(rec, KeptBlock::kVnicEntries, start);
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t index = rec->function_id + 2 * k;
    const std::uint32_t at = start + 2 * kFunctionEntryBytes * k;
    std::uint32_t e[6] = {};
    for (std::uint32_t i = ReplayPelrRegs(rec, at, 6, e) ? 6 : 0; i < 6; ++i) {
      if (!ShmemWord(rec, at + 4 * i, 4 * i, &e[i], "...")) return false;
    }
    MapiDebugPrint(kLogDetail, "Function%d: config = 0x%x, mac_upper = 0x%x, mac_lower = 0x%x, jvahov_tag = 0x%x\n",
                   static_cast<int>(index), e[0], e[1], e[2], e[3]);
    const bool visible = (e[0] & 1) == 0 && (rec->mf_mode == 3 ? e[3] < 0x10000000 : (e[3] & 0xF000) == 0);
    if (visible) highest = index;
  }
  rec->highest_vnic_in_port = (highest >> 1) + 1;
  return true;
}

// The multi-function detection: mf_mode, oem_mode, the virtual NICs per port, and the function
// and extended entries for the storage addresses; whether every read of it succeeded.
bool DetectMultiFunction(AdapterRecord* rec, std::uint32_t base, std::uint32_t func_entry[6],
                         std::uint32_t ext_entry[10]) {
  MapiDebugPrint(kLogDetail,
                 "====================== Shared Memory Data for function_no = %d =============================\n",
                 static_cast<int>(rec->function_no));
  rec->mf_mode = 0;
  rec->oem_mode = 0;
  TzraMfEntry mf;
  const bool read = ReadTzraMfEntry(rec, &mf, &base);
  bool all_read = read && mf.all_read;
  std::memcpy(func_entry, mf.entry, sizeof mf.entry);
  if (read) {
    SetMfMode(rec, mf);
    if (rec->mf_mode != 0 && IsJvah(rec) == 0) {
      const std::uint32_t at = mf.table + kExtEntries + kExtEntryBytes * rec->function_no;
      MapiDebugPrint(kLogInfo, "get_mf_mode: uShmemBase = 0x%x at the beginning of func_ext_config[%d]\n", at,
                     static_cast<int>(rec->function_no));
      KeptDeviceReads kept(rec, KeptBlock::kExtendedEntry, at);
      for (std::uint32_t i = ReplayPelrRegs(rec, at, 10, ext_entry) ? 10 : 0; i < 10; ++i) {
        if (ReadPelrReg(rec, at + 4 * i, &ext_entry[i]) == 0) {
          MapiDebugPrint(kLogDetail, "Error in reading register at 0x%x\n", at + 4 * i);
          all_read = false;
          break;
        }
      }
    }
  }
  MapiDebugPrint(kLogInfo, "get_mf_mode: mf_mode = %d\n", static_cast<int>(rec->mf_mode));
  rec->highest_vnic_in_port = 1;
  if (rec->mf_mode != 0 && !CountVnicsPerPort(rec, mf.table)) all_read = false;
  MapiDebugPrint(kLogDetail, "get_vnics_per_port: function_no = %d, highest_vnic_in_port = 0x%x, function_per_port = %d\n",
                 static_cast<int>(rec->function_no), rec->highest_vnic_in_port,
                 static_cast<int>(rec->highest_vnic_in_port));
  MapiDebugPrint(kLogInfo, "GetTzraPermMacAddr: pAdapter->mf_mode = %d\n", static_cast<int>(rec->mf_mode));
  MapiDebugPrint(kLogDetail, "%s\n", kRule);
  return all_read;
}

// One shared-memory word for the device information block's accessor: 0, or 98 when it cannot
// be read (the reader logs which).
std::uint32_t DeviceInfoWord(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  return ReadPelrReg(rec, address, value) != 0 ? VYKMAPI_OK : VYKMAPI_READ_REGISTER_FAILED;
}

// Single-function mode: the storage addresses of port `port` from the device information block at
// `base`, each word read when the field asks for it (and kept for the chip while a host scan is
// open); a word that cannot be read is logged with its offset in the block.
std::uint32_t StorageAddressesFromDeviceInfo(AdapterRecord* rec, std::uint32_t base, std::uint32_t port) {
  if (port > 1) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: exit, invalid portNum = %d\n", static_cast<int>(port));
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const DeviceWords info(rec, KeptBlock::kDeviceInfo, &DeviceInfoWord);
  struct Field {
    std::uint32_t offset;
    std::uint8_t* field;
    const char* name;
  } fields[] = {{kIscsiMac, rec->iscsi_mac_addr, "iscsi_mac_addr"},
                {kFcoeMac, rec->fcoe_mac_addr, "fcoe_mac_addr"},
                {kFcoeWwpn, rec->fcoe_wwn_port_name, "fcoe_wwn_port_name"},
                {kFcoeWwnn, rec->fcoe_wwn_node_name, "fcoe_wwn_node_name"}};
  // Every word first: a failing one leaves the record's fields as they were.
  std::uint32_t words[std::size(fields)][2] = {};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    for (std::uint32_t k = 0; k < 2; ++k) {
      const std::uint32_t offset = fields[i].offset + kPortStride * port + 4 * k;
      if (info.Word(base + offset, &words[i][k]) != VYKMAPI_OK) {
        ShmemWordFailed(base + offset, offset - kDeviceInfo, ".....");
        return SharedMemoryFailed();
      }
    }
  }
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    PutPair(fields[i].field, words[i][0], words[i][1]);
    LogField("GetTzraPermMacAddr", fields[i].name, fields[i].field);
  }
  return VYKMAPI_OK;
}

void SetPermanentMac(AdapterRecord* rec, const std::uint8_t m[6]) {
  HexText(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, m, 6);
}

// The last resort: the port's MAC pair in the NVRAM (through the native NVM read for the native
// driver, whose functions have no driver node).
std::uint32_t PermanentMacFromNvram(AdapterRecord* rec, std::uint32_t path) {
  const std::uint32_t size = kNvramMacRead[path & 1];
  MapiDebugPrint(kLogInfo, "GetTzraPermMacAddr: uStartAddr = 0x%x, size = 0x%x\n", 0u, size);
  // The head on the stack, zeroed over the length read as before.
  std::array<std::uint8_t, kLongestNvramMacRead> head;
  std::memset(head.data(), 0, size);
  std::uint8_t* const nvram = head.data();
  std::uint32_t read = VYKMAPI_OK;
  {
    // The two paths' functions read heads of different lengths: each length is a run of its own.
    KeptDeviceReads kept(rec, KeptBlock::kNvramHead, size);
    read = BTzraReadEeprom(rec, 0, nvram, size);
  }
  if (std::uint32_t s = read; s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: EthtoolGetEeprom() return %lu, offset %lu\r\n",
                   static_cast<unsigned long>(s), 0ul);
    return s;
  }
  if (std::memcmp(nvram, tzra::kMagic, sizeof tzra::kMagic) != 0) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: invalid EEPROM magic value\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  MapiDebugPrint(kLogInfo, "GetTzraPermMacAddr: function_no = 0x%x, pU8[0-3] = 0x%x, 0x%x, 0x%x, 0x%x\n",
                 rec->function_no, nvram[0], nvram[1], nvram[2], nvram[3]);
  std::uint32_t port = 0;
  if (DEVTzra_get_port_num(rec, &port) != 0 || port > 1) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: exit, function number not supported\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const auto offset = static_cast<std::uint32_t>(tzra::kPortMac[path & 1] + tzra::kPortStride * port);
  MapiDebugPrint(kLogInfo,
                 "GetTzraPermMacAddr: uOffset for port_hw_config.mac_upper = 0x%x, function_no = %d, portNum = %d, "
                 "pathNum = %d\n",
                 offset, static_cast<int>(rec->function_no), static_cast<int>(port), static_cast<int>(path));
  const std::uint8_t* m = nvram + offset + 2;
  SetPermanentMac(rec, m);
  MapiDebugPrint(kLogInfo, "Read from NVRAM: permanent_mac_addr = %2.2X%2.2X%2.2X%2.2X%2.2X%2.2X\n", m[0], m[1], m[2],
                 m[3], m[4], m[5]);
  return VYKMAPI_OK;
}

// What an earlier call made of the function's kept blocks (its multi-function mode, virtual NICs
// per port, storage addresses: the record's fields it left) holds for this call when the log is
// off (with it on, every read and its lines are made), the call runs in the same host scan and
// snapshot generation, and the blocks the decoding starts from are still answered from memory for
// this function (so the snapshot keeps blocks in this scope, and no read of them failed for it
// since); the record's words it was read with and the fields it wrote are checked after.
bool IdentityHolds(AdapterRecord* rec, std::uint32_t port) {
  const TzraKeptIdentity& k = rec->tzra_identity;
  return KeptDecodingHolds(k.scan, k.generation, DeviceSnapshotGeneration()) && k.port == port;
}

bool KeptBlocksAnswer(AdapterRecord* rec, std::uint32_t base, std::uint32_t port, std::uint8_t mf_mode) {
  std::uint32_t v = 0;
  if (IsJva(rec) == 0) {
    KeptDeviceReads kept(rec, KeptBlock::kSharedFeature, base);
    if (!ReplayPelrRegs(rec, base + kTzraSharedFeature, 1, &v)) return false;
  }
  return mf_mode != 0 || ReplayKeptWord(rec, KeptBlock::kDeviceInfo, base + kIscsiMac + kPortStride * port, &v);
}

// The fingerprint of the record's words the decoding reads (chip revision, function number and
// id) and of the fields it writes: the multi-function and OEM modes and the virtual NICs per port
// (not on the one-path chip without multi-function detection), the iSCSI and FCoE MACs, and the
// FCoE names unless the Jvah multi-function entry leaves them.
std::uint64_t FieldsFingerprint(const AdapterRecord* rec) {
  KeptFingerprint f(0x243F6A8885A308D3ull);
  // The words the decoding depends on.
  f.Mix(rec->chip_rev_id, rec->function_no);
  f.Mix(rec->function_id, rec->mf_mode);
  if (IsJva(rec) == 0) f.Mix(rec->oem_mode, rec->highest_vnic_in_port);
  f.MixBytes(rec->iscsi_mac_addr);
  f.MixBytes(rec->fcoe_mac_addr);
  if (rec->mf_mode == 0 || IsJvah(rec) == 0) {
    f.MixBytes(rec->fcoe_wwn_port_name);
    f.MixBytes(rec->fcoe_wwn_node_name);
  }
  return f.value();
}

void KeepIdentity(AdapterRecord* rec, std::uint64_t generation, std::uint32_t port) {
  TzraKeptIdentity& k = rec->tzra_identity;
  k.scan = 0;
  const std::uint32_t scan = KeepingScan();
  if (scan == 0 || port > 1 || rec->mf_mode > 0xFF) return;
  k.generation = generation;
  k.fingerprint = FieldsFingerprint(rec);
  k.port = static_cast<std::uint8_t>(port);
  k.mf_mode = static_cast<std::uint8_t>(rec->mf_mode);
  k.scan = scan;
}

}  // namespace

std::uint32_t GetTzraIscsiMacAddr(AdapterRecord* rec, const std::uint32_t func_entry[6],
                                  const std::uint32_t ext_entry[10]) {
  if (IsJvah(rec) != 0 || rec->mf_mode == 4) {
    PutPair(rec->iscsi_mac_addr, func_entry[1], func_entry[2]);
  } else {
    PutPair(rec->iscsi_mac_addr, ext_entry[1], ext_entry[2]);
  }
  LogField("GetTzraIscsiMacAddr", "iscsi_mac_addr", rec->iscsi_mac_addr);
  return VYKMAPI_OK;
}

std::uint32_t GetTzraFcoeMacAddr(AdapterRecord* rec, const std::uint32_t func_entry[6],
                                 const std::uint32_t ext_entry[10]) {
  if (IsJvah(rec) != 0) {
    PutPair(rec->fcoe_mac_addr, func_entry[1], func_entry[2]);
  } else {
    PutPair(rec->fcoe_mac_addr, ext_entry[3], ext_entry[4]);
    PutPair(rec->fcoe_wwn_port_name, ext_entry[5], ext_entry[6]);
    PutPair(rec->fcoe_wwn_node_name, ext_entry[7], ext_entry[8]);
    LogField("GetTzraFcoeMacAddr", "fcoe_wwn_port_name", rec->fcoe_wwn_port_name);
    LogField("GetTzraFcoeMacAddr", "fcoe_wwn_node_name", rec->fcoe_wwn_node_name);
  }
  LogField("GetTzraFcoeMacAddr", "fcoe_mac_addr", rec->fcoe_mac_addr);
  return VYKMAPI_OK;
}

std::uint32_t GetTzraPermMacAddr(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  // Taken before any read: a decoding read while a request that may change a device was sent is
  // not kept.
  const std::uint64_t generation = DeviceSnapshotGeneration();
  rec->mf_mode = 0;
  const std::uint32_t path = DEVTzra_get_path_num(rec);
  std::uint32_t port = 0;
  if (DEVTzra_get_port_num(rec, &port) != 0) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: exit, failed to get portNum\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  // The base is read once: the multi-function entries and the device information block below are
  // read from it.
  std::uint32_t base = 0;
  if (std::uint32_t s = ReadBase(rec, &base); s != VYKMAPI_OK) return s;
  MapiDebugPrint(kLogInfo, "get_mf_mode: : device_id = 0x%x, uShmemBase = 0x%x\n", rec->device_id, base);
  // Of the port's mailbox only its first word, the link status, is used.
  std::uint32_t link = 0;
  if (!ShmemWord(rec, base + kMailbox + 16 * port, 0, &link, ".....")) return SharedMemoryFailed();
  rec->phy_link_speed_mbps = LinkSpeed(link);
  MapiDebugPrint(kLogInfo, "GetTzraPermMacAddr: phy_link_speed_mbps = %d\n", static_cast<int>(rec->phy_link_speed_mbps));

  std::uint32_t func_entry[6] = {};
  std::uint32_t ext_entry[10] = {};
  bool held = IdentityHolds(rec, port) && KeptBlocksAnswer(rec, base, port, rec->tzra_identity.mf_mode);
  if (held) {
    // The kept blocks answer as they did: decoding them again writes what the fields hold, unless
    // a field was written since.
    rec->mf_mode = rec->tzra_identity.mf_mode;
    held = FieldsFingerprint(rec) == rec->tzra_identity.fingerprint;
  }
  if (!held) {
    rec->mf_mode = 0;
    rec->tzra_identity.scan = 0;
    bool all_read = true;
    if (IsJva(rec) == 0) all_read = DetectMultiFunction(rec, base, func_entry, ext_entry);
    if (rec->mf_mode != 0) {
      GetTzraIscsiMacAddr(rec, func_entry, ext_entry);
      GetTzraFcoeMacAddr(rec, func_entry, ext_entry);
    } else if (std::uint32_t s = StorageAddressesFromDeviceInfo(rec, base, port); s != VYKMAPI_OK) {
      return s;
    }
    if (all_read) KeepIdentity(rec, generation, port);
  }

  if (EthtoolGetPermAddr(rec) == VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr: exit successfully\n");
    return VYKMAPI_OK;
  }
  if (held && rec->mf_mode != 0) {
    // The function entry's address words, from the kept entry.
    TzraMfEntry mf;
    ReadTzraMfEntry(rec, &mf, &base);
    std::memcpy(func_entry, mf.entry, sizeof mf.entry);
  }
  if (rec->mf_mode != 0) {
    const std::uint8_t m[6] = {static_cast<std::uint8_t>(func_entry[1] >> 8), static_cast<std::uint8_t>(func_entry[1]),
                               static_cast<std::uint8_t>(func_entry[2] >> 24),
                               static_cast<std::uint8_t>(func_entry[2] >> 16),
                               static_cast<std::uint8_t>(func_entry[2] >> 8), static_cast<std::uint8_t>(func_entry[2])};
    SetPermanentMac(rec, m);
    MapiDebugPrint(kLogDetail,
                   "Read from Shared Memory: function_no = %d, permanent_mac_addr = %2.2X%2.2X%2.2X%2.2X%2.2X%2.2X\n",
                   static_cast<int>(rec->function_no), m[0], m[1], m[2], m[3], m[4], m[5]);
    return VYKMAPI_OK;
  }
  return PermanentMacFromNvram(rec, path);
}
