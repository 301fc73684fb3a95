#include <cstdio>

#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "objects/utility/lun_inquiry.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {

DvISCSILunImp::DvISCSILunImp(DvISCSILun* lun, const char* targetName, const std::list<DvSessionPair>& sessions,
                             DvHctl address)
    : DvPlorObjImp(lun, kDvISCSILunObject), mAddress(address) {
  MethodTrace trace("DvISCSILunImp::DvISCSILunImp()");
  mInfo.lunNumber = static_cast<std::uint32_t>(address.lun);
  mInfo.sessions = sessions;
  if (DvUtility::GetDeviceName(address, mGenericDevice, true) != 1) {
    TraceLevel(kTraceDebug,
               "GetDeviceName() call in DvISCSILunImp::ConstructorFailed to get the device name for %d:%d:%d:%lld",
               static_cast<int>(address.host), static_cast<int>(address.channel), static_cast<int>(address.target),
               static_cast<long long>(address.lun));
    mGenericDevice.clear();
  }
  char id[512];
  std::snprintf(id, sizeof id, "%s_%u", targetName == nullptr ? "" : targetName, mInfo.lunNumber);
  SetId(id);
}

DvISCSILunImp::~DvISCSILunImp() { MethodTrace trace("DvISCSILunImp::~DvISCSILunImp()"); }

DvResult DvISCSILunImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvISCSILunImp::refresh()");
  return PopulateInfo();
}

std::uint32_t DvISCSILunImp::PopulateInfo() {
  mInfo.valid = 0;
  mInfo.capacity = ~0ull;
  if (mGenericDevice.empty()) {
    TraceLevel(kTraceDebug, "Could not find device name in DvISCSILunImp::PopulateInfo()\r\n");
    return kDvFailed;
  }
  const char* device = mGenericDevice.c_str();
  LunInquiry inquiry;
  if (!InquireLun(device, "DvISCSILunImp::PopulateInfo()", inquiry)) return kDvFailed;
  mInfo.vendor = inquiry.vendor;
  mInfo.product = inquiry.product;
  mInfo.revision = inquiry.revision;
  mInfo.deviceType = inquiry.deviceType;
  if (inquiry.deviceType == 0) {
    std::uint64_t capacity = 0;
    mInfo.capacity = DvUtility::GetReadCapacity(device, capacity) == 0 ? capacity : ~0ull;
  } else {
    mInfo.capacity = 0;
  }
  std::string block;
  if (DvUtility::GetDeviceName(mAddress, block, false) != 1) block.clear();
  mInfo.blockDevice = block;
  mInfo.valid = 1;
  return kDvOk;
}

std::uint32_t DvISCSILunImp::GetISCSILunInfo(DvISCSILunInfo& info) {
  info = mInfo;
  return kDvOk;
}

void DvISCSILunImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvISCSILunImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
}

DvISCSILun::DvISCSILun(const char* targetName, const std::list<DvSessionPair>& sessions, DvHctl address)
    : DvPlorObj(new DvISCSILunImp(this, targetName, sessions, address)) {}

std::uint32_t DvISCSILun::GetISCSILunInfo(DvISCSILunInfo& info) {
  return Forward<DvISCSILunImp>("DvISCSILun::GetISCSILunInfo", &DvISCSILunImp::GetISCSILunInfo, info);
}

}  // namespace skelder::objects
