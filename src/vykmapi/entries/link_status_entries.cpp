// The link-status entries: one adapter with its IP data, or several without.

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/handle_index.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/entries/link_status.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/statistics_entries.h"
#include "vykmapi/vykmapi.h"

std::uint32_t VykmapiRetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiRetrieveLinkStatusEx()");
  if (st == nullptr) return VYKMAPI_INVALID_PARAMETER;
  // Within a command's scan the function, its port and its NIC each ask for the link status: it
  // is read once and every part of the answer tells that reading (with the log off; see
  // ReplayEntryAnswer).
  const bool keep = MapiLogMask() == 0;
  const std::uint64_t chain = AdapterChainChanges();
  // The kept answer is looked up with the record as the caller passed it (read before it is filled).
  if (keep && ReplayEntryAnswer(KeptEntry::kLinkStatus, handle, chain, st, st, sizeof *st)) return VYKMAPI_OK;
  const VYK_LINK_STATUS asked = *st;
  const std::uint64_t before = DeviceSnapshotGeneration();
  const std::uint32_t s = RetrieveLinkStatusEx(handle, st, 1);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiRetrieveLinkStatusEx() RetrieveLinkStatusEx() failed %u\r\n", s);
    return s;
  }
  if (st->version != 0) st->status = 0;
  if (keep && AdapterChainChanges() == chain) {
    RecordEntryAnswer(KeptEntry::kLinkStatus, handle, chain, &asked, st, sizeof *st, before);
  }
  return VYKMAPI_OK;
}

std::uint32_t VykmapiRetrieveMultiLinkStatus(VYK_LINK_STATUS** records, std::uint32_t count) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiRetrieveMultiLinkStatus()");
  {
    LibraryLock lock;
    if (CheckLibraryInitialized() != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiRetrieveMultiLinkStatus() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
      return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
    }
  }
  if (records == nullptr) return VYKMAPI_INVALID_PARAMETER;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (records[i] == nullptr) return VYKMAPI_INVALID_PARAMETER;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t s = RetrieveLinkStatusEx(records[i]->handle, records[i], 0);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "VykmapiRetrieveMultiLinkStatus() GetLinkStatusNoIP() failed %u(%u)\r\n", s, i);
      records[i]->status = s;
    }
  }
  const std::uint32_t s = GetAllIPInfo(records, count);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiRetrieveMultiLinkStatus() GetAllIPInfo() failed 0x%x\r\n", s);
    return s;
  }
  return VYKMAPI_OK;
}
