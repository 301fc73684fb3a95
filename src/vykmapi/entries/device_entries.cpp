// Entries on one function that need no diagnostic mode: the socket request, the service name
// and the handle of a name, the PCI identity, enabling and disabling the NIC, and the
// interface's IPv4 settings.

#include <strings.h>

#include <cerrno>
#include <cstring>

#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/earlier/boot_predicates.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kIpTextSize = 256;

// The enable and disable commands of one action, in order.
struct Action {
  std::uint32_t commands[2];
  std::size_t count;
};

bool ActionOf(std::uint32_t action, Action* out) {
  switch (action) {
    case 0: *out = {{PLOR_VMWARE_CIM_CMD_DISABLE_NIC}, 1}; return true;
    case 1: *out = {{PLOR_VMWARE_CIM_CMD_ENABLE_NIC}, 1}; return true;
    case 2: *out = {{PLOR_VMWARE_CIM_CMD_DISABLE_NIC, PLOR_VMWARE_CIM_CMD_ENABLE_NIC}, 2}; return true;
    default: return false;
  }
}

// The boot-device guard of the record's family: 0 when the state may change.
std::uint32_t BootGuard(const AdapterRecord& rec) {
  switch (rec.info.nic_type) {
    case kNicLegacyGigabit:
    case kNicGigabit:
    case kNicTenGig:
      if (IsBootDev(rec.handle) != 0) {
        MapiDebugPrint(kLogError, "VykmapiEnableDevice() can not change status on boot devices (%s)\r\n", rec.info.title);
        return VYKMAPI_BOOT_DEVICE;
      }
      if (IsISCSIBootDevNDIS(rec.handle) != 0) {
        MapiDebugPrint(kLogError, "VykmapiEnableDevice() can not change status on iSCSI boot NDIS devices (%s)\r\n",
                       rec.info.title);
        return VYKMAPI_STORAGE_BOOT_DEVICE;
      }
      return VYKMAPI_OK;
    case kNicIscsiChild:
      if (IsISCSIBootDevHBA(rec.handle) != 0) {
        MapiDebugPrint(kLogError, "VykmapiEnableDevice() can not change status on iSCSI boot HBA devices (%s)\r\n",
                       rec.info.title);
        return VYKMAPI_STORAGE_BOOT_DEVICE;
      }
      return VYKMAPI_FEATURE_NOT_AVAILABLE;
    case kNicFcoeChild:
      if (IsFcoeBootDevHBA(rec.handle) != 0) {
        MapiDebugPrint(kLogError, "VykmapiEnableDevice() can not change status on FCoE boot HBA devices (%s)\r\n",
                       rec.info.title);
        return VYKMAPI_STORAGE_BOOT_DEVICE;
      }
      return VYKMAPI_FEATURE_NOT_AVAILABLE;
    default: return VYKMAPI_OK;
  }
}

}  // namespace

std::uint32_t VykmapiDoNicIOCTL(std::uint32_t handle, std::uint32_t request, void* ifr, std::uint32_t, std::uint32_t,
                                std::uint32_t, std::uint32_t* error) {
  if (error == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiDoNicIOCTL(): error word is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  *error = 0;
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiDoNicIOCTL", handle, {&pelmapi.phy_list}, &copy, &live,
                                    ": invalid adapter handle")) {
    return s;
  }
  int err = 0;
  const std::uint32_t status = DoNicIOCTL(live, request, ifr, &err);
  *error = static_cast<std::uint32_t>(err);
  return status;
}

std::uint32_t VykmapiGetServiceName(std::uint32_t handle, char* name, std::uint32_t size) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiGetServiceName", handle,
                                    {&pelmapi.phy_list, &pelmapi.second_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list},
                                    &copy, &live, ": invalid adapter handle")) {
    return s;
  }
  // The live record: an FCoE child's name is brought up to date in it.
  return GetNicServiceName(live, name, size);
}

std::uint32_t VykmapiGetHandleByServiceName(const char* name, std::uint32_t* handle) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetHandleByServiceName()");
  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiGetHandleByServiceName() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  if (name == nullptr || name[0] == '\0') {
    MapiDebugPrint(kLogError, "VykmapiGetHandleByServiceName(): service name buffer is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (handle == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetHandleByServiceName(): handle buffer is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  *handle = 0;
  const AdapterRecord* match = nullptr;
  for (AdapterList* list : {&pelmapi.phy_list, &pelmapi.second_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
    for (const AdapterRecord* r = list->head; r != nullptr && match == nullptr; r = r->next) {
      if (::strcasecmp(r->service_name, name) == 0) match = r;
    }
    if (match != nullptr) break;
  }
  if (match != nullptr && match->handle != 0) {
    *handle = match->handle;
    MapiDebugPrint(kLogInfo, "VykmapiGetHandleByServiceName() return VYKMAPI_OK");
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "VykmapiGetHandleByServiceName() return VYKMAPI_NIC_NOT_FOUND");
  return VYKMAPI_NIC_NOT_FOUND;
}

std::uint32_t VykmapiGetNicPciInfo(std::uint32_t handle, VYK_NIC_PCI_INFO* info) {
  if (info == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetNicPciInfo(): record is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiGetNicPciInfo", handle, {&pelmapi.phy_list}, &copy, &live,
                                    ": invalid adapter handle")) {
    return s;
  }
  if (info->version != 1 && info->version != 2) {
    MapiDebugPrint(kLogError, "VykmapiGetNicPciInfo(): unsupported version");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  info->vendor_id = static_cast<std::uint16_t>(copy.vendor_id);
  info->device_id = static_cast<std::uint16_t>(copy.device_id);
  info->subsys_vendor_id = static_cast<std::uint16_t>(copy.subsys_vendor_id);
  info->subsys_id = static_cast<std::uint16_t>(copy.subsys_id);
  std::memcpy(info->vendor_name, copy.pci_vendor.Bytes(), sizeof info->vendor_name);
  if (info->version == 2) {
    const std::uint32_t words[8] = {copy.revision,       copy.pci_bus,      copy.pci_device,    copy.function_no,
                                    copy.location_word5, copy.mem_base_low, copy.mem_base_high, copy.irq_line};
    std::memcpy(info->location, words, sizeof words);
  }
  return VYKMAPI_OK;
}

std::uint32_t VykmapiEnableDevice(std::uint32_t handle, std::uint32_t action) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiEnableDevice", handle,
                                    {&pelmapi.phy_list, &pelmapi.fcoe_list, &pelmapi.iscsi_list}, &copy, &live,
                                    ": invalid adapter handle")) {
    return s;
  }
  if (IsSupportedDriver(&copy) == 0) {
    MapiDebugPrint(kLogError, "VykmapiEnableDevice() return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  if (std::uint32_t s = BootGuard(copy)) return s;
  Action plan{};
  if (!ActionOf(action, &plan)) {
    MapiDebugPrint(kLogError, "VykmapiEnableDevice() invalid parameter");
    return VYKMAPI_INVALID_PARAMETER;
  }
  for (std::size_t i = 0; i < plan.count; ++i) {
    std::uint8_t block[kPrivateBlockSize] = {};
    if (ESXi_Ioctl(copy.service_name, plan.commands[i], block) < 0) {
      const bool disable = plan.commands[i] == PLOR_VMWARE_CIM_CMD_DISABLE_NIC;
      MapiDebugPrint(kLogError, "VykmapiEnableDevice() ioctl() %s %s failed! %d ", copy.service_name,
                     disable ? "PLOR_VMWARE_CIM_CMD_DISABLE_NIC" : "PLOR_VMWARE_CIM_CMD_ENABLE_NIC", errno);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
  }
  MapiDebugPrint(kLogInfo, "VykmapiEnableDevice() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetIpAddrInfo(std::uint32_t handle, std::int32_t type, char* buffer, std::uint32_t* length) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiGetIpAddrInfo", handle, {&pelmapi.phy_list, &pelmapi.second_list}, &copy,
                                    &live, " invalid adapter handle\r\n")) {
    return s;
  }
  if (length == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetIpAddrInfo(): NULL pointer\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (buffer == nullptr) {
    *length = kIpTextSize;
    MapiDebugPrint(kLogInfo, "VykmapiGetIpAddrInfo() required %u bytes\r\n", kIpTextSize);
    return VYKMAPI_OK;
  }
  char address[kIpTextSize] = {};
  char mask[kIpTextSize] = {};
  char gateway[kIpTextSize] = {};
  const char* text = nullptr;
  switch (type) {
    case 0:
    case 1:
      GetIfIpAndMask(copy.service_name, address, mask);
      text = type == 0 ? address : mask;
      break;
    case 2:
      GetIfGateway(copy.service_name, gateway);
      text = gateway;
      break;
    default:
      MapiDebugPrint(kLogError, "VykmapiGetIpAddrInfo(): invalid type\r\n");
      return VYKMAPI_INVALID_PARAMETER;
  }
  const auto text_length = static_cast<std::uint32_t>(strnlen(text, kIpTextSize - 1));
  if (*length < text_length + 1) {
    MapiDebugPrint(kLogError, "VykmapiGetIpAddrInfo() required %u bytes\r\n", text_length + 1);
    *length = text_length + 1;
    return VYKMAPI_BUFSHORT;
  }
  std::memcpy(buffer, text, text_length);
  buffer[text_length] = '\0';
  *length = text_length;
  return VYKMAPI_OK;
}
