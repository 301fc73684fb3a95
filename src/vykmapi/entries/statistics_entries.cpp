// The basic, extended, 64-bit and version-3 statistics entries.

#include "vykmapi/entries/statistics_entries.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/stats_readers.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kMaxInfoFile = 64 * 1024;
constexpr std::size_t kMaxInfoLine = 1039;

// Byte offsets of the extended record.
constexpr std::size_t kBasicReadAt = 872;
constexpr std::size_t kFecAt = 1192;        // mode, corrected, uncorrected
constexpr std::size_t kLinkDataAt = 1416;   // 19 words
constexpr std::size_t kLaneBitsAt = 1592;
// Link-data words and the link-data block slots they take; the other words stay all ones.
constexpr std::uint32_t kLinkWordSlots[19] = {0, 1, 0xFF, 3, 4, 5, 6, 7, 9, 10, 11, 0xFF, 0xFF, 0xFF, 0xFF, 16, 17, 18, 19};
constexpr std::uint32_t kLaneSlot = 22;

// The fifteen named fields of the basic record, by the names of the statistics file.
constexpr const char* kInfoNames[] = {"Tx_Bytes",          "Rx_Bytes",           "Tx_Packets",
                                      "Rx_Packets",        "Rx_Align_Errors",    "Rx_CRC_Errors",
                                      "Tx_Single_Coll_Ok", "Tx_Multi_Coll_Ok",   "Tx_Deferred_Ok",
                                      "Tx_Abort_Late_Coll", "Tx_Abort_Excess_Coll", "Tx_MAC_Errors",
                                      "Rx_MAC_Errors",     "Tx_Carrier_Errors",  "Rx_Long_Length_Errors"};

void StoreInfoLine(std::string line, VYK_PLOR_STATISTICS* st) {
  if (line.size() > kMaxInfoLine) line.resize(kMaxInfoLine);
  char* save = nullptr;
  char* name = strtok_r(line.data(), "\t", &save);
  char* value = name != nullptr ? strtok_r(nullptr, "\t", &save) : nullptr;
  if (value == nullptr) return;
  for (std::size_t i = 0; i < std::size(kInfoNames); ++i) {
    if (strcasecmp(name, kInfoNames[i]) == 0) {
      SetStatsWord(st, 8 * (i + 1), std::strtoull(value, nullptr, 0));
      return;
    }
  }
}

bool IsNativeTenGig(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicTenGig && rec->native_kind == kNativeTenGig;
}

std::uint32_t CurrentFamilyExtended(AdapterRecord* rec, VYK_PLOR_STATISTICS_EX* st) {
  const std::uint32_t status = GetNUXXAdditionalStats(rec, st);
  MapiDebugPrint(kLogInfo, status != 0 ? "GetNUXXAdditionalStats() Failed\n" : "GetNUXXAdditionalStats() Populated\n");
  if (st->version >= 4) {
    std::uint32_t fec[3] = {};
    if (get_fec_data(rec, &fec[0], &fec[1], &fec[2]) != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "get_fec_data Failed\n");
    } else {
      for (int i = 0; i < 3; ++i) SetStatsWord(st, kFecAt + 8 * i, fec[i]);
    }
  }
  if (st->version >= 5) {
    const bool lanes = st->version >= 7 && (rec->flags & kFlagLkp) != 0;
    for (std::size_t i = 0; i < std::size(kLinkWordSlots); ++i) SetStatsWord(st, kLinkDataAt + 8 * i, kStatUnavailable);
    if (lanes) SetStatsWord(st, kLaneBitsAt, kStatUnavailable);
    LinkDataBlock link{};
    if (get_link_data(rec, &link) != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "get_link_data Failed\n");
    } else {
      for (std::size_t i = 0; i < std::size(kLinkWordSlots); ++i) {
        if (kLinkWordSlots[i] != 0xFF) SetStatsWord(st, kLinkDataAt + 8 * i, link.slot[kLinkWordSlots[i]]);
      }
      if (lanes) SetStatsWord(st, kLaneBitsAt, link.slot[kLaneSlot]);
    }
  }
  if (st->version >= 6 && GetNUXXRDMAStats(rec, st) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "GetNUXXRDMAStats() Failed\n");
  }
  return status;
}

}  // namespace

std::uint32_t ReadNicInfoStatistics(const AdapterRecord* rec, VYK_PLOR_STATISTICS* st) {
  char path[kServiceNameSize + 32];
  std::snprintf(path, sizeof path, "/proc/net/nicinfo/%s.info", rec->service_name);
  std::string text;
  if (!skelder::platform::ReadHostFile(skelder::platform::HostPath(path), kMaxInfoFile, &text)) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatistics() fopen() %s failed! %d, %s", path, errno,
                   std::strerror(errno));
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (st->version != 1) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatistics(): unsupported version");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    StoreInfoLine(text.substr(pos, end - pos), st);
    pos = end + 1;
  }
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetPLORNicStatistics(std::uint32_t handle, VYK_PLOR_STATISTICS* st) {
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  const std::uint32_t s = EntryLookup("VykmapiGetPLORNicStatistics", handle, {&pelmapi.phy_list}, &copy, &rec);
  if (s != VYKMAPI_OK) return s;
  if (st == nullptr) return VYKMAPI_INVALID_PARAMETER;
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatistics(): miniport driver is not installed");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (IsSupportedDriver(rec) == 0) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatistics(): return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  if (IsEthtoolDriver(rec) != 0) return EthtoolGetStats(rec, st) != 0 ? VYKMAPI_OK : VYKMAPI_NOT_SUPPORTED_NIC;
  return ReadNicInfoStatistics(rec, st);
}

std::uint32_t VykmapiGetPLORNicStatisticsEx(std::uint32_t handle, VYK_PLOR_STATISTICS_EX* st) {
  static constexpr const char* kEntry = "VykmapiGetPLORNicStatisticsEx";
  if (st == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatisticsEx() pPlorStatisticsEx == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  if (std::uint32_t s = EntryLookup(kEntry, handle, {&pelmapi.phy_list}, &copy, &rec); s != VYKMAPI_OK) return s;
  if ((rec->flags & kFlagDriverNotInstalled) != 0) return VYKMAPI_DRIVER_NOT_INSTALLED;
  const std::uint32_t type = rec->info.nic_type;
  const bool known = type == kNicLegacyGigabit || type == kNicGigabit || type == kNicTenGig || type == kNicCurrent;
  if (!known || (type == kNicLegacyGigabit && IsKwaaDevice(rec) != 0)) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatisticsEx() not supported NIC card\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (st->version == 0 || st->version > 7) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicStatisticsEx() unsupported VYK_PLOR_STATISTICS_EX version %u\r\n",
                   static_cast<unsigned>(st->version));
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (type == kNicCurrent || IsNativeTenGig(rec)) {
    if (st->version <= 2) return VYKMAPI_OK;
    if (type == kNicCurrent) return CurrentFamilyExtended(rec, st);
    return GetNUXXAdditionalStats(rec, st);
  }
  st->basic.version = 2;
  const std::uint32_t s = VykmapiGetPLORNicStatistics(handle, &st->basic);
  if (s != VYKMAPI_OK) return s;
  SetStatsWord(st, kBasicReadAt, kStatUnavailable);
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetNicStatistics64Ex(std::uint32_t handle, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth) {
  static constexpr const char* kEntry = "VykmapiGetNicStatistics64Ex";
  MapiDebugPrint(kLogInfo, "%s() pGenStatistics = %p, pEthStatistics = %p\r\n", kEntry, static_cast<void*>(gen),
                 static_cast<void*>(eth));
  if (gen == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatistics64Ex() pGenStatistics == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (eth == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatistics64Ex() pEthStatistics == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  const std::uint32_t s = EntryLookup(kEntry, handle, {&pelmapi.phy_list, &pelmapi.second_list}, &copy, &rec);
  if (s != VYKMAPI_OK) return s;
  if (IsNativeTenGig(rec)) return GetNative64Stats(rec, gen, eth);
  if (EthtoolGetNicStatistics64(rec, gen, eth) == 0) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatistics64Ex(): Ethtool did not get statistics successfully\r\n");
  }
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetNicStatisticsV3(std::uint32_t handle, VYK_GEN_STATISTICS* gen, VYK_ETH_STATISTICS* eth) {
  if (gen == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatisticsV3() pGenStatistics == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (eth == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatisticsV3() pEthStatistics == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* rec = nullptr;
  const std::uint32_t s =
      EntryLookup("VykmapiGetNicStatisticsV3", handle, {&pelmapi.phy_list, &pelmapi.second_list}, &copy, &rec);
  if (s != VYKMAPI_OK) return s;
  if (gen->version != 1) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatisticsV3() unsupported version, pGenStatistics->version %lu\r\n",
                   static_cast<unsigned long>(gen->version));
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (EthtoolGetNicStatisticsV3(rec, gen, nullptr) == 0) return VYKMAPI_NOT_SUPPORTED_NIC;
  if (eth->version != 1) {
    MapiDebugPrint(kLogError, "VykmapiGetNicStatisticsV3() unsupported version, pEthStatistics->version %lu\r\n",
                   static_cast<unsigned long>(eth->version));
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (EthtoolGetNicStatisticsV3(rec, nullptr, eth) == 0) return VYKMAPI_NOT_SUPPORTED_NIC;
  return VYKMAPI_OK;
}
