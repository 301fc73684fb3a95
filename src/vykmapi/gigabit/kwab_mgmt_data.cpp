// What the legacy gigabit NVRAM holds beside the boot code: the permanent MAC address by
// layout, the management-firmware entries (ASF and ZKE), and the extended VPD.

#include <cstdio>
#include <cstring>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/perm_mac.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

using kwab::Be32;

void StoreMac(AdapterRecord* rec, const std::uint8_t* mac) {
  std::snprintf(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

std::uint32_t MacFromNvram(AdapterRecord* rec) {
  if (IsHwSelfBootImage(rec) != 0) {
    std::uint32_t words[9] = {};
    if (std::uint32_t s = HW_SB_LoadNvram(rec, words, 9)) {
      MapiDebugPrint(kLogError, "GetRuvdPermMacAddr() HW_SB_LoadNvram() failed %u\r\n", s);
      return s;
    }
    std::uint8_t mac[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
      const std::uint32_t k = kHwMac + i;
      mac[i] = static_cast<std::uint8_t>(words[k / 4] >> (24 - 8 * (k % 4)));
    }
    StoreMac(rec, mac);
    return VYKMAPI_OK;
  }
  if (IsSwSelfBootImage(rec) != 0) {
    std::uint8_t head[8] = {};
    if (std::uint32_t s = kwab::Read(rec, 0, head, sizeof head, "GetRuvdPermMacAddr")) return s;
    StoreMac(rec, head + 2);
    MapiDebugPrint(kLogInfo, "GetRuvdPermMacAddr() return() VYKMAPI_OK\r\n");
    return VYKMAPI_OK;
  }
  std::uint8_t nvram[512] = {};
  if (std::uint32_t s = kwab::Read(rec, 0, nvram, sizeof nvram, "GetRuvdPermMacAddr")) return s;
  if (std::memcmp(nvram, kMagic, sizeof kMagic) != 0) {
    MapiDebugPrint(kLogError, "GetRuvdPermMacAddr() bad bootstrap magic value.");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  const std::uint32_t swap = Be32(nvram + kPortSwap) & 1;
  MapiDebugPrint(kLogInfo, "GetRuvoPermMacAddr: portSwap for %s is %u:", rec->service_name, swap);
  bool port1 = false;
  if (IsRuvoDualMacChip(rec) != 0) port1 = (rec->function_no == 1 && swap == 0) || (rec->function_no == 0 && swap != 0);
  StoreMac(rec, nvram + kPortMac[port1 ? 1 : 0]);
  MapiDebugPrint(kLogInfo, "GetRuvdPermMacAddr() return() VYKMAPI_OK");
  return VYKMAPI_OK;
}

// The directory index and byte length of a management entry of `type`; `name` for the logs.
std::uint32_t EntryLength(const char* routine, const char* name, AdapterRecord* rec, std::uint32_t type,
                          std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index) {
  if (std::uint32_t s = GetNvramAsfReady(rec, nvram, 0)) {
    MapiDebugPrint(kLogError, "%s() GetNvramAsfReady() failed %u\r\n", routine, s);
    return s;
  }
  *index = DirFindInNvram(rec, type, nvram);
  MapiDebugPrint(kLogError, "%s() %s dir index %d\r\n", routine, name, *index);
  if (*index < 0) {
    MapiDebugPrint(kLogError, "%s() can not find %s.\r\n", routine, name);
    *len = 0;
    return VYKMAPI_OK;
  }
  const std::uint32_t attribute = Be32(nvram + kDirectory + kEntrySize * static_cast<std::uint32_t>(*index) + 4);
  *len = EntryBytes(attribute);
  MapiDebugPrint(kLogError, "%s() %s code_len 0x%08X\r\n", routine, name, attribute);
  return VYKMAPI_OK;
}

// A primary entry's NVRAM start and byte length.
void PrimaryEntry(const std::uint8_t* nvram, std::int32_t index, std::uint32_t* start, std::uint32_t* len,
                  std::uint32_t* sram) {
  const std::uint8_t* e = nvram + kDirectory + kEntrySize * static_cast<std::uint32_t>(index);
  *sram = Be32(e);
  *len = EntryBytes(Be32(e + 4));
  *start = Be32(e + 8);
}

}  // namespace

std::uint32_t GetRuvdPermMacAddr(AdapterRecord* rec) {
  if (IsSupportedRuvoAsic(rec) == 0) {
    MapiDebugPrint(kLogError, "GetRuvdPermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  MapiDebugPrint(kLogInfo, "Enter GetRuvdPermMacAddr()");
  if (EthtoolGetPermAddr(rec) == VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "GetRuvdPermMacAddr(): exit after EthtoolGetPermAddr()");
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogInfo, "GetRuvdPermMacAddr(): Will get MAC address from NVRAM");
  return MacFromNvram(rec);
}

std::uint32_t GetMgmtDataLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index) {
  return EntryLength("GetMgmtDataLen", "ZKEDATA", rec, kTypeZkeData, len, nvram, index);
}

std::uint32_t GetMgmtWebDataLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index) {
  return EntryLength("GetMgmtWebDataLen", "ZKEWEBDATA", rec, kTypeZkeWebData, len, nvram, index);
}

std::uint32_t GetMgmtCfgLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index,
                            std::uint32_t* is_zke) {
  *len = 0;
  if (std::uint32_t s = GetNvramAsfReady(rec, nvram, 0)) {
    MapiDebugPrint(kLogError, "GetMgmtCfgLen() GetNvramAsfReady() failed %u\r\n", s);
    return s;
  }
  const bool zke = IsZKEChip(rec) != 0;
  const char* name = zke ? "ZKECFG" : "ASFCFG";
  *is_zke = zke ? 1 : 0;
  *index = DirFindInNvram(rec, zke ? kTypeZkeCfg : kTypeAsfCfg, nvram);
  MapiDebugPrint(kLogError, "GetMgmtCfgLen() %s dir index %d\r\n", name, *index);
  if (*index < 0) {
    MapiDebugPrint(kLogError, zke ? "GetMgmtCfgLen() no ZKE_CFG\r\n" : "GetMgmtCfgLen() no ASF_CFG\r\n");
    return VYKMAPI_NOT_FOUND;
  }
  const std::uint32_t attribute = Be32(nvram + kDirectory + kEntrySize * static_cast<std::uint32_t>(*index) + 4);
  MapiDebugPrint(kLogError, "GetMgmtCfgLen() %s code_len 0x%08X\r\n", name, attribute);
  *len = EntryBytes(attribute);
  return VYKMAPI_OK;
}

std::uint32_t GetMgmtCfg(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t buf_len) {
  std::uint8_t nvram[kAsfReadyShort] = {};
  std::uint32_t len = 0;
  std::int32_t index = -1;
  std::uint32_t is_zke = 0;
  if (std::uint32_t s = GetMgmtCfgLen(rec, &len, nvram, &index, &is_zke)) {
    MapiDebugPrint(kLogError, "GetMgmtCfg() GetMgmtCfgLen() failed %u\r\n", s);
    return s;
  }
  if (len > buf_len) {
    MapiDebugPrint(kLogError, "GetMgmtCfg() uBufLen %u, require %u\r\n", buf_len, len);
    return VYKMAPI_BUFSHORT;
  }
  MapiDebugPrint(kLogError, "GetMgmtCfg() reading ASF CFG ...\r\n");
  return kwab::Read(rec, MgmtDirectoryEntryBase(nvram, index), buf, len, "GetMgmtCfg");
}

std::uint32_t MgmtDirectoryEntryBase(const std::uint8_t* nvram, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kDirectoryEntries)) return 0;
  return Be32(nvram + kDirectory + kEntrySize * static_cast<std::uint32_t>(index) + 8);
}

std::uint32_t GetAsfInfo(AdapterRecord* rec, std::uint8_t* nvram, std::uint8_t* asf_tables, std::uint32_t tables_size,
                         char* version, std::uint32_t* cfg_start, std::uint32_t* cfg_len) {
  std::memset(version, 0, kAsfVersionTextSize);
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, nvram, kHeadSize)) {
    MapiDebugPrint(kLogError, "GetAsfInfo() RuvoReadEeprom() failed %u", s);
    return s;
  }
  const char* fault = nullptr;
  if (std::memcmp(nvram, kMagic, sizeof kMagic) != 0) {
    fault = "GetAsfInfo(): bad bootstrap magic value.";
  } else if (!kwab::IsCrc32Sealed(nvram, kBootstrapSize)) {
    fault = "GetAsfInfo(): bad bootstrap checksum.";
  } else if (!kwab::IsCrc32Sealed(nvram + kBlock0, kBlockData)) {
    fault = "GetAsfInfo(): bad manufact checksum.";
  }
  if (fault != nullptr) {
    MapiDebugPrint(kLogError, "%s", fault);
    MapiDebugPrint(kLogError, "GetAsfInfo(): return VYKMAPI_EEPROM_CORRUPTED");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (IsRuvoAsicRev3Plus(rec) == 0 && !kwab::BootCodeAtLeast26(nvram[kBootCodeMajor], nvram[kBootCodeMinor])) {
    MapiDebugPrint(kLogError, "GetAsfInfo() unsupported firmware version %u.%u", nvram[kBootCodeMajor],
                   nvram[kBootCodeMinor]);
    MapiDebugPrint(kLogError, "GetAsfInfo() return VYKMAPI_ASF_NOT_CONFIGURED");
    return VYKMAPI_ASF_NOT_CONFIGURED;
  }
  const std::int32_t cfg = DirFindInNvram(rec, kTypeAsfCfg, nvram);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCFG dir index %d\r\n", cfg);
  if (cfg < 0) {
    MapiDebugPrint(kLogError, "GetAsfInfo() can not find ASFCFG.");
    MapiDebugPrint(kLogError, "GetAsfInfo() return VYKMAPI_ASF_NOT_CONFIGURED");
    return VYKMAPI_ASF_NOT_CONFIGURED;
  }
  std::uint32_t start = 0;
  std::uint32_t len = 0;
  std::uint32_t sram = 0;
  PrimaryEntry(nvram, cfg, &start, &len, &sram);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCFG code_start_addr 0x%08X\r\n", start);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCFG code_len 0x%08X\r\n", len / 4);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCFG code_len (bytes)0x%08X\r\n", len);
  if (len > tables_size) {
    MapiDebugPrint(kLogError, "GetAsfInfo() ASF tables of %u bytes, room for %u\r\n", len, tables_size);
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = RuvoReadEeprom(rec, start, asf_tables, len)) {
    MapiDebugPrint(kLogError, "GetAsfInfo() RuvoReadEeprom() failed reading ASF tables %u", s);
    return s;
  }
  *cfg_start = start;
  *cfg_len = len;
  const std::int32_t cpu = DirFindInNvram(rec, kTypeAsfCpuA, nvram);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCPUA dir index %d\r\n", cpu);
  if (cpu < 0) {
    MapiDebugPrint(kLogError, "GetAsfInfo() can not find ASFCPUA.");
    MapiDebugPrint(kLogError, "GetAsfInfo() can not find ASF CPUA code image");
    return VYKMAPI_ASF_NOT_CONFIGURED;
  }
  PrimaryEntry(nvram, cpu, &start, &len, &sram);
  MapiDebugPrint(kLogError, "GetAsfInfo() ASFCPUA code_start_addr 0x%08X\r\n", start);
  std::uint8_t head[12] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, start, head, sizeof head)) {
    MapiDebugPrint(kLogError, "GetAsfInfo() can not read ASFCPUA.");
    MapiDebugPrint(kLogError, "GetAsfInfo() RuvoReadEeprom() failed %u", s);
    return s;
  }
  const std::uint32_t w0 = Be32(head);
  const std::uint32_t w1 = Be32(head + 4);
  const std::uint32_t w2 = Be32(head + 8);
  MapiDebugPrint(kLogError, "GetAsfInfo() 0x%08X 0x%08X 0x%08X\r\n", w0, w1, w2);
  MapiDebugPrint(kLogError, "GetAsfInfo() uVal3 0x%08X\r\n", w2);
  std::uint32_t offset = 0;
  if (IsRuvoAsicRev3Plus(rec) != 0) {
    MapiDebugPrint(kLogError, "GetAsfInfo() sram_start_addr 0x%08X\r\n", sram);
    offset = w2 - sram;
  } else if (w0 == 0x0E000003 && w1 == 0) {
    offset = w2 & 0xFFFF;
  }
  if (offset == 0) return VYKMAPI_OK;
  const std::uint32_t at = start + offset;
  MapiDebugPrint(kLogError, "GetAsfInfo() reading ASFCPUA version string at 0x%08X\r\n", at);
  if (std::uint32_t s = RuvoReadEeprom(rec, at, version, kAsfVersionTextSize)) {
    MapiDebugPrint(kLogError, "GetAsfInfo() can not read ASFCPUA version string.\r\n");
    MapiDebugPrint(kLogError, "GetAsfInfo() RuvoReadEeprom() failed %u\r\n", s);
    std::memset(version, 0, kAsfVersionTextSize);
    return s;
  }
  version[kAsfVersionTextSize - 1] = '\0';
  MapiDebugPrint(kLogError, "GetAsfInfo() ASF firmware %s\r\n", version);
  return VYKMAPI_OK;
}

std::uint32_t GetKwabExtVpd(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t* len) {
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() return VYKMAPI_DRIVER_NOT_INSTALLED\r\n");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (IsLegacyBootCode(rec) == 0) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() non legacy NVRAM, does not support extended VPD\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  std::uint8_t nvram[kHeadSize] = {};
  if (std::uint32_t s = GetNvramAsfReady(rec, nvram, 1)) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() GetNvramAsfReady() failed %u\r\n", s);
    return s;
  }
  const std::int32_t index = DirFindInNvram(rec, kTypeExtendedVpd, nvram);
  MapiDebugPrint(kLogError, "GetKwabExtVpd() extended VPD dir index %d\r\n", index);
  if (index < 0) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() can not find extended VPD.\r\n");
    return VYKMAPI_NOT_FOUND;
  }
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t sram = 0;
  PrimaryEntry(nvram, index, &start, &length, &sram);
  MapiDebugPrint(kLogError, "GetKwabExtVpd() extended VPD offset 0x%08X, length %u\r\n", start, length);
  if (buf == nullptr) {
    *len = length;
    return VYKMAPI_OK;
  }
  if (*len < length) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() buffer length %u, extended VPD length %u\r\n", *len, length);
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = RuvoReadEeprom(rec, start, buf, length)) {
    MapiDebugPrint(kLogError, "GetKwabExtVpd() RuvoReadEeprom() failed%u\r\n", s);
    return s;
  }
  *len = length;
  return VYKMAPI_OK;
}
