#include "objects/function/dv_function_imp.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "objects/base/adapter_fields.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/utility/dv_utility.h"
#include "objects/function/function_entries.h"
#include "objects/storage_glue/storage_glue.h"
#include "platform/product_data.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kLinkStatusVersion = 4;
constexpr std::uint32_t kNoSpeed = 0xFFFFFFFF;

std::string ColonMac(const std::uint8_t* mac) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::string PlainMac(const std::uint8_t* mac) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// "bus:device:function" of a port record, with ":name" when a name is given.
template <class Port>
std::string PortId(const Port& port, const std::string* name) {
  char text[48];
  std::snprintf(text, sizeof text, "%lu:%lu:%lu", static_cast<unsigned long>(port.PciBusNum),
                static_cast<unsigned long>(port.PciDeviceNum), static_cast<unsigned long>(port.PciFunctionNum));
  std::string id = text;
  if (name != nullptr) id += ":" + *name;
  return id;
}

template <class Device>
DvResult HandOut(Device* device, DvObjPtr& out) {
  if (device == nullptr) return kDvObjectNotThere;
  out = device;
  return kDvOk;
}

}  // namespace

DvFunctionImp::DvFunctionImp(DvFunction* facade) : DvPlorObjImp(facade, kDvFunctionObject) {
  MethodTrace trace("DvFunctionImp::DvFunctionImp()");
}

DvFunctionImp::~DvFunctionImp() {
  MethodTrace trace("DvFunctionImp::~DvFunctionImp()");
  DestroyDevice(m_pNdisDevice);
  DestroyDevice(m_pISCSIDevice);
  DestroyDevice(m_pFCoEDevice);
}

template <class Device>
void DvFunctionImp::DestroyDevice(Device*& device) {
  delete device;
  device = nullptr;
}

bool DvFunctionImp::IsPelorin() const {
  const std::uint32_t type = NicType();
  return type == kNicGigabit || type == kNicTenGig || type == kNicCurrent;
}

DvResult DvFunctionImp::SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info,
                                       const VYK_PLOR_ADAPTER_INFO_EX* details) {
  if (info == nullptr) return kDvFailed;
  SharedRecord<VYK_ADAPTER_INFO> record;
  record.Set(*info);
  SharedRecord<VYK_PLOR_ADAPTER_INFO_EX> sharedDetails;
  if (details != nullptr) sharedDetails.Set(*details);
  return SetIdAndHandle(id, handle, record, details != nullptr ? &sharedDetails : nullptr);
}

DvResult DvFunctionImp::SetIdAndHandle(const std::string& id, std::uint32_t handle,
                                       const SharedRecord<VYK_ADAPTER_INFO>& info,
                                       const SharedRecord<VYK_PLOR_ADAPTER_INFO_EX>* details) {
  SetId(id);
  SetAllRefreshFlags();
  m_uHdl = handle;
  m_AdaptEx.Share(info);
  if (details != nullptr) m_PlorAdaptEx.Share(*details);
  return kDvOk;
}

DvResult DvFunctionImp::SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, TAMSIN_FCOE_INFO info) {
  SetId(id);
  SetAllRefreshFlags();
  m_hFcoePort = fcoeHandle;
  m_FcoePortInfo.Make() = info;
  VYK_ADAPTER_INFO record;
  if (CurrentFamilyRecordOf(util_TAMSIN_GetAdapterInfoEx, fcoeHandle, record)) m_AdaptEx.Set(record);
  return kDvOk;
}

DvResult DvFunctionImp::SetIdAndHandle(const std::string& id, std::uint32_t iscsiHandle, ORLAN_PHY_PORT_INFO info) {
  SetId(id);
  SetAllRefreshFlags();
  m_hIscsiPort = iscsiHandle;
  m_IscsiPortInfo.Make() = info;
  VYK_ADAPTER_INFO record;
  if (CurrentFamilyRecordOf(util_ORLAN_GetAdapterInfoEx, iscsiHandle, record)) m_AdaptEx.Set(record);
  return kDvOk;
}

DvResult DvFunctionImp::refresh(std::uint32_t flags) {
  MethodTrace trace("DvFunctionImp::refresh()");
  if (flags == kDvRefreshAll) ComputeTestFlags();

  if ((flags & kRefreshNdis) != 0) {
    DestroyDevice(m_pNdisDevice);
    std::string id;
    DvUtility::GetUniqueID(*m_AdaptEx, id, false);
    const bool storagePort = m_hIscsiPort != kNoHandle || m_hFcoePort != kNoHandle;
    if (!(NicType() == kNicCurrent && storagePort)) {
      m_pNdisDevice = new DvNdisDevice();
      m_pNdisDevice->SetParent(mpApiObj);
      m_pNdisDevice->SetIdAndHandle(id, m_uHdl, m_AdaptEx);
    }
  }

  // The storage devices the management library names by a child function, and the adapter
  // details the storage glue builds from the child's query handle. The details the port handed
  // over stay unless the glue filled a record.
  if ((flags & kRefreshIscsi) != 0) {
    DestroyDevice(m_pISCSIDevice);
    const std::uint32_t child = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, iscsi_handle));
    std::string id;
    if (IsPelorin() && child != 0 && DvUtility::GetUniqueID(child, id, true) == 0) {
      m_pISCSIDevice = new DvISCSIDevice();
      m_pISCSIDevice->SetParent(mpApiObj);
      m_pISCSIDevice->SetIdAndHandle(id, child, m_uHdl, ColonMac(IscsiMac(*m_PlorAdaptEx)));
    }
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    if (util_ORLAN_GetPlorAdapterInfo(child, &details) == 1 && NicType() == kNicCurrent) m_PlorAdaptEx.Set(details);
  }

  if ((flags & kRefreshFcoe) != 0) {
    DestroyDevice(m_pFCoEDevice);
    const std::uint32_t child = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, fcoe_handle));
    std::string id;
    const bool attempted = IsPelorin() && child != 0;
    const bool named = attempted && DvUtility::GetUniqueID(child, id, true) == 0;
    if (named) {
      m_pFCoEDevice = new DvFCoEDevice();
      m_pFCoEDevice->SetParent(mpApiObj);
      m_pFCoEDevice->SetIdAndHandle(id, child, m_uHdl, PlainMac(m_PlorAdaptEx->fcoe_mac));
    }
    if (attempted && !named && m_hFcoePort == kNoHandle) {
      TraceLevel(kTraceDebug, "DvFunctionImp::refresh(): the FCoE child %u has no name\r\n", child);
      return kDvFailed;
    }
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    if (util_TAMSIN_GetPlorAdapterInfo(child, &details) == 1 && NicType() == kNicCurrent) m_PlorAdaptEx.Set(details);
  }

  // The devices of the port records, made once and given their identity on every refresh.
  if (m_hFcoePort != kNoHandle) {
    const TAMSIN_FCOE_INFO& port = m_FcoePortInfo.Get();
    const std::string name = FieldText(port.FriendlyName);
    const std::string id = PortId(port, &name);
    if (m_pFCoEDevice == nullptr) {
      m_pFCoEDevice = new DvFCoEDevice();
      m_pFCoEDevice->SetParent(mpApiObj);
    }
    m_pFCoEDevice->SetIdAndHandle(id, m_hFcoePort, ColonMac(port.MAC), port);
  }
  if (m_hIscsiPort != kNoHandle) {
    const ORLAN_PHY_PORT_INFO& port = m_IscsiPortInfo.Get();
    const std::string id = PortId(port, nullptr);
    if (m_pISCSIDevice == nullptr) {
      m_pISCSIDevice = new DvISCSIDevice();
      m_pISCSIDevice->SetParent(mpApiObj);
    }
    m_pISCSIDevice->SetIdAndHandle(id, m_hIscsiPort, port, ColonMac(port.MAC));
  }
  return kDvOk;
}

DvResult DvFunctionImp::GetFunctionInfo(DvFunctionInfo& info) {
  info.bValid = 0;
  VYK_LINK_STATUS status{};
  status.version = kLinkStatusVersion;
  const std::uint32_t result = Fn().RetrieveLinkStatusEx(m_uHdl, &status);
  // Each field below is read alone from the kept records.
  if (result == VYKMAPI_OK) {
    TraceLevel(kTraceInformation,
               "VykmapiRetrieveLinkStatusEx() call in DvFunctionImp::GetFunctionInfo()succeeded m_uHdl = %lu\r\n",
               static_cast<unsigned long>(m_uHdl));
    info.bInterfaceUp = status.driver_loaded != 0;
    info.bLinkUp = status.link_up != 0 ? 1 : 0;
    info.uLinkSpeedKbps = info.bInterfaceUp && info.bLinkUp != 0 ? status.link_speed_kbps : kNoSpeed;
  } else {
    const auto linkSpeed = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, link_speed));
    TraceLevel(kTraceInformation, "m_AdaptEx.line_speed_Kbps = %u, m_uHdl = %u\r\n", linkSpeed, m_uHdl);
    info.uLinkSpeedKbps = linkSpeed;
    const bool up = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, link_state)) == kLinkUp;
    info.bLinkUp = up ? 1 : 0;
    info.bInterfaceUp = up;
    TraceLevel(kTraceDebug,
               "VykmapiRetrieveLinkStatusEx() call in DvFunctionImp::GetFunctionInfo()failed return code = %lu\r\n",
               static_cast<unsigned long>(result));
  }

  info.uFunction = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, location) + 3 * sizeof(std::uint32_t));
  info.sId = GetId();
  PciProductOf(m_AdaptEx, info.sDescription);
  TitleOf(m_AdaptEx, info.sTitle);
  DriverNameOf(m_AdaptEx, info.sDriverName);
  DriverVersionOf(m_AdaptEx, info.sDriverVersion);
  PermanentMacOf(m_AdaptEx, info.sPermanentMac);
  const auto detailsWord = [this](std::size_t offset) { return m_PlorAdaptEx.Field<std::uint32_t>(offset); };
  info.uPlorWord = detailsWord(offsetof(VYK_PLOR_ADAPTER_INFO_EX, chip_word));  // the port count word
  const std::uint32_t supported = detailsWord(offsetof(VYK_PLOR_ADAPTER_INFO_EX, supported_flag));
  info.uSupportedFlag = supported;
  DvUtility::GetDate(info.sDriverName.c_str(), info.sDriverDate);

  // The resource value and kind, the memory base and end.
  const ResourceWords resource = ResourceWordsOf(m_AdaptEx);
  const std::uint32_t resourceValue = resource[0];
  const std::uint32_t resourceKind = resource[1];
  const std::uint32_t memoryBase = resource[2];
  const std::uint32_t memoryEnd = resource[3];
  if (IsPelorin()) {
    bool fromDetails = false;
    if ((supported & kExtendedInfoPresent) != 0) {
      const std::uint32_t interruptKind = detailsWord(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_info));
      if (interruptKind == 0) {
        info.uResource1 = resourceValue;
        info.uResource2 = 0;
        fromDetails = true;
      } else if (interruptKind == 1) {
        info.uResource1 = 0;
        // The interrupt value: the low byte of the detail word.
        info.uResource2 = static_cast<std::uint8_t>(
            m_PlorAdaptEx.Field<std::uint16_t>(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_detail)));
        fromDetails = true;
      }
    }
    if (!fromDetails && resourceValue < 0xFFFFFFFF && resourceKind == kMemoryResource) {
      info.uResource1 = resourceValue;
      info.uResource2 = 0;
    }
    info.uMfMode = NicType() == kNicGigabit ? 0 : detailsWord(offsetof(VYK_PLOR_ADAPTER_INFO_EX, mf_mode));
  } else {
    info.uResource1 = 0;
    info.uResource2 = 0;
    info.uMfMode = 0;
  }

  if (memoryBase != 0 && resourceKind == kMemoryResource) {
    char range[48];
    if (memoryEnd != 0) {
      std::snprintf(range, sizeof range, "0x%8.8X  - 0x%8.8X", memoryBase, memoryEnd);
    } else {
      std::snprintf(range, sizeof range, "0x%8.8X", memoryBase);
    }
    info.sMemoryRange = range;
  }
  info.bValid = 1;
  return kDvOk;
}

DvResult DvFunctionImp::GetNdisDevice(DvObjPtr& device) { return HandOut(m_pNdisDevice, device); }
DvResult DvFunctionImp::GetISCSIDevice(DvObjPtr& device) { return HandOut(m_pISCSIDevice, device); }
DvResult DvFunctionImp::GetFCoEDevice(DvObjPtr& device) { return HandOut(m_pFCoEDevice, device); }

bool DvFunctionImp::IsChildDevice(const char* id) {
  if (id == nullptr) return false;
  const DvPlorObj* devices[] = {m_pNdisDevice, m_pFCoEDevice, m_pISCSIDevice};
  for (const DvPlorObj* device : devices) {
    if (device != nullptr && std::strcmp(device->GetId(), id) == 0) return true;
  }
  return false;
}

std::uint32_t DvFunctionImp::IsKwaa() const {
  return IsPelorin() && product::Contains(product::kKwaaDeviceIds, m_AdaptEx->device_id) ? 1 : 0;
}

void DvFunctionImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvFunctionImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  CCriticalSection& section = m_CS.Make();
  runtime::DumpMember(name, "m_CS", section);
  section.Dump(name.c_str());
}

}  // namespace skelder::objects
