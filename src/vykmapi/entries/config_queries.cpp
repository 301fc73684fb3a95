// Configuration entries with a shape of their own: the multi-function mode, the configuration
// method, the decoded transceiver data and the OEM information report.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/base/adapter_list.h"
#include "vykmapi/current/nvm_config.h"
#include "vykmapi/current/oem_report.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

std::uint32_t VykmapiGetSRIOVVFVC(std::uint32_t handle, std::uint32_t* record, std::uint32_t* mode) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetSRIOVVFVC()");
  if (record == nullptr || mode == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetSRIOVVFVC() return VYKMAPI_INVALID_PARAMETER");
    return VYKMAPI_INVALID_PARAMETER;
  }
  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiGetSRIOVVFVC() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  AdapterRecord copy;
  AdapterRecord* rec = FindAdapterByHandle(handle, pelmapi.phy_list.head, &copy);
  if (rec == nullptr && record[0] > 8) {
    rec = FindAdapterByHandle(handle, pelmapi.iscsi_list.head, &copy);
    if (rec == nullptr) rec = FindAdapterByHandle(handle, pelmapi.fcoe_list.head, &copy);
  }
  if (rec == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPhyNic(): invald adapter handle");
    return VYKMAPI_INVALID_HANDLE;
  }
  get_mf_mode(rec, mode);
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetConfigMethod(std::uint32_t handle) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  return EntryLookup("VykmapiGetConfigMethod", handle, {&pelmapi.phy_list}, &copy, &live,
                     " invald adapter handle\r\n");
}

std::uint32_t VykmapiGetDecodedSFPData(std::uint32_t handle, DECODED_SFP_DATA* data) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiGetDecodedSFPData", handle, {&pelmapi.phy_list, &pelmapi.second_list},
                                    &copy, &live, ": invalid adapter handle\r\n")) {
    return s;
  }
  if (copy.info.nic_type != kNicCurrent) {
    MapiDebugPrint(kLogError, "VykmapiGetDecodedSFPData() return VYKMAPI_NOT_SUPPORTED_NIC\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return JVD_SFP_Decode_Cmd(live, data);
}

std::uint32_t VykmapiGetOEMRequestedInfo(std::uint32_t handle, const char* path) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetOEMRequestedInfo()");
  if (path == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetOEMRequestedInfo() return VYKMAPI_INVALID_PARAMETER\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  std::uint32_t count = 0;
  {
    LibraryLock lock;
    if (std::uint32_t s = LookupLocked("VykmapiGetOEMRequestedInfo", handle, {&pelmapi.phy_list}, &copy, &live,
                                       ": invalid adapter handle")) {
      return s;
    }
    for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
      if (r->info.nic_type == kNicCurrent) ++count;
    }
  }
  MapiDebugPrint(kLogInfo, "Nuxx func  count %u %s\n", count, copy.service_name);
  // The report is made in memory; it replaces the file (an earlier report of this user, or none;
  // never anything reached through a link) only when it is complete.
  const std::string file = skelder::platform::HostPath(path);
  if (const int fd = skelder::platform::OpenTrustedFile(file, O_RDONLY); fd >= 0) {
    ::close(fd);
  } else if (errno != ENOENT) {
    MapiDebugPrint(kLogError, "VykmapiGetOEMRequestedInfo() cannot open the report file\r\n");
    return VYKMAPI_FILE_OPEN_FAILED;
  }
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* memory = ::open_memstream(&text, &size);
  if (memory == nullptr) return VYKMAPI_MEMALLOC;
  const std::uint32_t status = create_json_response(memory, count, copy.service_name);
  const bool closed = std::fclose(memory) == 0;
  const std::string report = text != nullptr ? std::string(text, size) : std::string();
  std::free(text);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiGetOEMRequestedInfo() create_json_response() failed %u\r\n", status);
    return status;
  }
  if (!closed) return VYKMAPI_MEMALLOC;
  if (!skelder::platform::ReplaceTrustedFile(file, report)) {
    MapiDebugPrint(kLogError, "VykmapiGetOEMRequestedInfo() cannot write the report file\r\n");
    return VYKMAPI_FILE_OPEN_FAILED;
  }
  return VYKMAPI_OK;
}
