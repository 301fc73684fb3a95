// iSCSI session statistics from the host's iSCSI tool.

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/statistics_entries.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kFlagClearBuffer = 0x4;
constexpr std::uint32_t kFlagLengthUnknown = 0x2;
constexpr std::uint32_t kFlagCountersUnknown = 0x8;

// The six counters in record order.
constexpr const char* kCounters[] = {"txdata_octets", "rxdata_octets", "scsicmd_pdus",
                                     "scsirsp_pdus",  "digest_err",    "timeout_err"};

}  // namespace

std::uint32_t GetLnxSessionStats(std::uint64_t session_id, const char* counter, std::uint64_t* out) {
  char command[1024];
  std::snprintf(command, sizeof command, "iscsiadm -m session -r %llu -s | grep -i %s 2>&1",
                static_cast<unsigned long long>(session_id), counter);
  char output[1024] = {};
  const std::uint32_t rc = RunSystemCommand(command, output, sizeof output);
  // 0: the command failed; 235: nothing was run, so nothing was written either.
  if (rc == 0 || rc == VYKMAPI_NOT_FOUND) {
    MapiDebugPrint(kLogError, "GetLnxSessionStats() Failed to execute the cmd: %s\r\n", command);
    return VYKMAPI_INVALID_PARAMETER;
  }
  output[sizeof output - 1] = '\0';
  if (std::strncmp(output, "iscsiadm:", 9) == 0) {
    MapiDebugPrint(kLogError, "GetLnxSessionStats() Failed to execute the cmd: %s\r\nError: %s\r\n", command, output);
    return VYKMAPI_INVALID_PARAMETER;
  }
  *out = static_cast<std::uint64_t>(std::strtoll(output, nullptr, 10));
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetISCSISessionStatistics(ISCSI_SESSION_STATS** stats, std::uint32_t count) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetISCSISessionStatistics()");
  {
    LibraryLock lock;
    if (CheckLibraryInitialized() != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiGetISCSISessionStatistics() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
      return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
    }
  }
  if (stats == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetISCSISessionStatistics() ppStats == NULL\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (count == 0) {
    MapiDebugPrint(kLogInfo, "VykmapiGetISCSISessionStatistics() no bufferprovided\r\n");
    return VYKMAPI_OK;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    ISCSI_SESSION_STATS* s = stats[i];
    if (s == nullptr) {
      MapiDebugPrint(kLogError, "VykmapiGetISCSISessionStatistics() ppStats[%u] == NULL\r\n", i);
      return VYKMAPI_INVALID_PARAMETER;
    }
    if (s->version != 1) {
      MapiDebugPrint(kLogError, "VykmapiGetISCSISessionStatistics() version not supported [uIdx]%u\r\n", i);
      s->status = VYKMAPI_UNSUPPORTED_VERSION;
      continue;
    }
    s->status = 0;
    if ((s->flags & kFlagClearBuffer) != 0 && s->buffer != nullptr && s->buffer_length != 0) {
      std::memset(s->buffer, 0, s->buffer_length);
    }
    if ((s->flags & kFlagLengthUnknown) != 0) s->buffer_length = 0xFFFFFFFF;
    if ((s->flags & kFlagCountersUnknown) != 0) {
      for (std::uint64_t* w : {&s->txdata_octets, &s->rxdata_octets, &s->scsicmd_pdus, &s->scsirsp_pdus,
                               &s->digest_err, &s->timeout_err, &s->counters_read}) {
        *w = ~0ULL;
      }
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    ISCSI_SESSION_STATS* s = stats[i];
    std::uint64_t* words[] = {&s->txdata_octets, &s->rxdata_octets, &s->scsicmd_pdus,
                              &s->scsirsp_pdus,  &s->digest_err,    &s->timeout_err};
    for (std::size_t c = 0; c < std::size(kCounters); ++c) {
      const std::uint32_t rc = GetLnxSessionStats(s->session_id, kCounters[c], words[c]);
      if (rc != VYKMAPI_OK) {
        MapiDebugPrint(kLogError, "VykmapiGetISCSISessionStatistics() GetISCSISessionStatistics() failed %u\r\n", rc);
        return rc;
      }
    }
    s->counters_read = ~0ULL;
  }
  return VYKMAPI_OK;
}
