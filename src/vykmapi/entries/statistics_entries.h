#pragma once
// What the statistics entries (vykmapi.h) read besides the drivers' counters.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// The driver's statistics file "/proc/net/nicinfo/<service name>.info": "name<TAB>value" lines,
// names ignoring case, values in any C base. 0, 36 when the file cannot be read, 54 for a record
// version other than 1.
std::uint32_t ReadNicInfoStatistics(const AdapterRecord* rec, VYK_PLOR_STATISTICS* st);

// One counter of an iSCSI session from the host's iSCSI tool: 0, or 5 when it cannot be read.
std::uint32_t GetLnxSessionStats(std::uint64_t session_id, const char* counter, std::uint64_t* out);
