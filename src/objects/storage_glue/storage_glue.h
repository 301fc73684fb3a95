#pragma once
// The management library's two adapter records built for storage ports that only the query
// libraries know: an FCoE port of the FCoE query library or an iSCSI port of the iSCSI query
// library, read through a handle the host refresh opened.
//
// Each answers 1 when the record was filled (zeroed whole, its version word included, then
// filled from the port records) and 0 when a query failed, the record then left as the caller
// passed it. Texts are cut to the record's fields and always terminated.

#include <cstdint>

#include "objects/base/library_entries.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

int util_TAMSIN_GetAdapterInfoEx(std::uint32_t fcoeHandle, VYK_ADAPTER_INFO* record);
int util_ORLAN_GetAdapterInfoEx(std::uint32_t iscsiHandle, VYK_ADAPTER_INFO* record);
int util_TAMSIN_GetPlorAdapterInfo(std::uint32_t fcoeHandle, VYK_PLOR_ADAPTER_INFO_EX* details);
int util_ORLAN_GetPlorAdapterInfo(std::uint32_t iscsiHandle, VYK_PLOR_ADAPTER_INFO_EX* details);

// The record builders and details builders above, by the library of the port.
using StorageRecordGlue = int (*)(std::uint32_t, VYK_ADAPTER_INFO*);
using StorageDetailsGlue = int (*)(std::uint32_t, VYK_PLOR_ADAPTER_INFO_EX*);

// The adapter record `glue` builds for a storage port (a zeroed record of the highest version;
// the call's result not tested), when it is of the current family; false otherwise.
bool CurrentFamilyRecordOf(StorageRecordGlue glue, std::uint32_t handle, VYK_ADAPTER_INFO& record);

// The query-library entries the glue calls (a table of the library_entries.h kind, so a test can
// stand in for a port record no simulated driver reports).
struct StorageGlueEntries {
  decltype(&TAMSIN_GetFcoeInfo) GetFcoeInfo;
  decltype(&TAMSIN_GetVNPortInfo) GetVNPortInfo;
  decltype(&ORLAN_GetPhyPortInfo) GetPhyPortInfo;
};
template <>
StorageGlueEntries LibraryEntries<StorageGlueEntries>();

// Where a storage port's speed value leads (value 0 and everything unknown give all zeros).
struct StorageSpeed {
  std::uint32_t code;
  std::uint32_t kbps;
  std::uint32_t mbps;
};
// The adapter records know the 25 Gb/s value; the adapter details do not.
enum class StorageSpeedTable { kAdapterRecord, kAdapterDetails };
StorageSpeed StorageSpeedOf(std::uint64_t portSpeed, StorageSpeedTable table);

}  // namespace skelder::objects
