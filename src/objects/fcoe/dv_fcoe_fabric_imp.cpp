#include "objects/fcoe/dv_fcoe_fabric_imp.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "objects/base/child_dump.h"
#include "objects/base/child_lookup.h"
#include "objects/base/compare_no_case.h"
#include "objects/utility/lun_inquiry.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr const char* kRemotePortsDir = "/sys/class/fc_remote_ports";
constexpr const char* kFcHostDir = "/sys/class/fc_host";
constexpr std::size_t kStateText = 64;

// A world-wide name kept as a 64-bit word holds its eight bytes in their order.
std::uint64_t NameWord(const std::uint8_t bytes[8]) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// "%02X:...:%02X" of the name's eight bytes in the order they are kept.
std::string NameText(std::uint64_t word) {
  std::uint8_t b[8];
  std::memcpy(b, &word, sizeof b);
  char text[32];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                b[7]);
  return text;
}

bool IsOnline(const char* state) { return CompareNoCase(state, "Online") == 0; }

}  // namespace

// ---- Child lists ----

DvPlorObj* DvChildList::Find(const char* id) const {
  for (DvPlorObj* child : mChildren) {
    if (std::strcmp(child->GetId(), id != nullptr ? id : "") == 0) return child;
  }
  return nullptr;
}

// ---- VN port ----

DvVNPortImp::DvVNPortImp(DvVNPort* facade, std::string hostName, std::uint32_t value, const DvVNPortRecord& record,
                         std::list<std::string> remotePorts)
    : DvPlorObjImp(facade, kDvVNPortObject),
      mHostName(std::move(hostName)),
      mValue(value),
      mRecord(record),
      mRemotePorts(std::move(remotePorts)) {
  MethodTrace trace("DvVNPortImp::DvVNPortImp()");
  mRecord.valid = 1;
  SetId("Port " + NameText(NameWord(mRecord.portName)));
}

DvVNPortImp::~DvVNPortImp() {
  MethodTrace trace("DvVNPortImp::~DvVNPortImp()");
  m_TargetList.Clear();
}

DvResult DvVNPortImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvVNPortImp::refresh()");
  mEnumerated = true;
  m_TargetList.Clear();
  const DvResult result = EnumerateTargets();
  if (result != kDvOk) m_TargetList.Clear();
  return result;
}

DvResult DvVNPortImp::EnumerateTargets() {
  if (mRemotePorts.empty()) return kDvFailed;
  for (const std::string& name : mRemotePorts) {
    const std::string dir = std::string(kRemotePortsDir) + "/" + name;
    char state[kStateText];
    if (DvUtility::ReadAttr(dir.c_str(), "port_state", state, sizeof state) != 1) return kDvFailed;
    if (!IsOnline(state)) continue;
    std::uint32_t portId = 0;
    std::uint8_t portName[8];
    std::uint8_t nodeName[8];
    if (DvUtility::ReadAttrU32(dir.c_str(), "port_id", &portId) != 1 ||
        DvUtility::ReadAttrWwn(dir.c_str(), "port_name", portName) != 1 ||
        DvUtility::ReadAttrWwn(dir.c_str(), "node_name", nodeName) != 1) {
      return kDvFailed;
    }
    std::string device = dir + "/device";
    std::list<DvHctl> addresses;
    if (DvUtility::GetHctl(device, "target", addresses) != 0) continue;
    if (addresses.empty()) return kDvFailed;
    const std::uint32_t targetNumber = addresses.front().target;
    auto* target = new DvFCoETarget(mHostName, NameWord(mRecord.portName), portId, NameWord(portName),
                                    NameWord(nodeName), 3, 0xFFFFFFFF, targetNumber, std::move(addresses));
    target->SetParent(mpApiObj);
    m_TargetList.Add(target);
  }
  return kDvOk;
}

void DvVNPortImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvVNPortImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "m_TargetList", m_TargetList, std::string::npos);
}

DvResult DvVNPortImp::GetPortState(std::uint32_t& online) {
  const std::string dir = std::string(kFcHostDir) + "/" + mHostName;
  char state[kStateText];
  if (DvUtility::ReadAttr(dir.c_str(), "port_state", state, sizeof state) != 1) return kDvFailed;
  online = IsOnline(state) ? 1 : 0;
  return kDvOk;
}

DvResult DvVNPortImp::GetVNPortInfo(DvVNPortRecord& record) {
  record = mRecord;
  return kDvOk;
}

std::uint32_t DvVNPortImp::GetFCoETargetsCount(bool enumerate) {
  refresh(kDvRefreshAll);
  if (enumerate && !mEnumerated) EnumerateTargets();
  return static_cast<std::uint32_t>(m_TargetList.size());
}

DvResult DvVNPortImp::GetFCoETarget(std::uint16_t index, DvObjPtr& target, bool enumerate) {
  if (enumerate && !mEnumerated) refresh(kDvRefreshAll);
  return ChildAt(m_TargetList, index, target);
}

DvResult DvVNPortImp::GetFCoETarget(const char* id, DvObjPtr& target, bool enumerate) {
  if (enumerate && !mEnumerated) refresh(kDvRefreshAll);
  if (m_TargetList.empty()) return kDvFailed;
  if (DvPlorObj* found = m_TargetList.Find(id)) {
    target = found;
    return kDvOk;
  }
  for (std::size_t i = 0; i < m_TargetList.size(); ++i) {
    DvObjPtr lun;
    auto* candidate = static_cast<DvFCoETarget*>(m_TargetList[i]);
    if (candidate->GetFCoELun(id, lun) == kDvOk) {
      target = candidate;
      return kDvOk;
    }
  }
  return kDvFailed;
}

// ---- FCoE target ----

DvFCoETargetImp::DvFCoETargetImp(DvFCoETarget* facade, std::string hostName, std::uint64_t vnPortName,
                                 std::uint32_t portId, std::uint64_t portName, std::uint64_t nodeName,
                                 std::uint32_t firstValue, std::uint32_t secondValue, std::uint32_t targetNumber,
                                 std::list<DvHctl> addresses)
    : DvPlorObjImp(facade, kDvFCoETargetObject),
      mHostName(std::move(hostName)),
      mVNPortName(vnPortName),
      mPortName(portName),
      mNodeName(nodeName),
      mPortId(portId),
      mSecondValue(secondValue),
      mTargetNumber(targetNumber),
      mFirstValue(firstValue),
      mAddresses(std::move(addresses)) {
  MethodTrace trace("DvFCoETargetImp::DvFCoETargetImp()");
  SetId("Target " + mHostName + "_" + NameText(mPortName) + "_" + std::to_string(mSecondValue) + "_" +
        std::to_string(mTargetNumber));
  for (const DvHctl& address : mAddresses) {
    m_LunList.Add(new DvFCoELun(mHostName, mVNPortName, mPortName, address));
  }
}

DvFCoETargetImp::~DvFCoETargetImp() {
  MethodTrace trace("DvFCoETargetImp::~DvFCoETargetImp()");
  m_LunList.Clear();
}

void DvFCoETargetImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvFCoETargetImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "m_LunList", m_LunList, std::string::npos);
}

DvResult DvFCoETargetImp::GetFCoETargetInfo(DvFCoETargetInfo& info) {
  info = {mPortName, mNodeName, mPortId, mSecondValue, mTargetNumber, mFirstValue, mValid};
  return kDvOk;
}

std::uint32_t DvFCoETargetImp::GetFCoELunCount() { return static_cast<std::uint32_t>(m_LunList.size()); }

DvResult DvFCoETargetImp::GetFCoELun(std::uint16_t index, DvObjPtr& lun) {
  return ChildAt(m_LunList, index, lun);
}

DvResult DvFCoETargetImp::GetFCoELun(const char* id, DvObjPtr& lun) {
  DvPlorObj* found = m_LunList.Find(id);
  if (found == nullptr) return kDvFailed;
  lun = found;
  return kDvOk;
}

// ---- FCoE LUN ----

DvFCoELunImp::DvFCoELunImp(DvFCoELun* facade, std::string hostName, std::uint64_t vnPortName,
                           std::uint64_t targetPortName, DvHctl address)
    : DvPlorObjImp(facade, kDvFCoELunObject),
      mLun(address.lun),
      mHostName(std::move(hostName)),
      mVNPortName(vnPortName),
      mTargetPortName(targetPortName),
      mAddress(address) {
  MethodTrace trace("DvFCoELunImp::DvFCoELunImp()");
  mInfo.lunNumber = static_cast<std::uint32_t>(mLun);
  if (DvUtility::GetDeviceName(mAddress, mGenericName, true) != 1) {
    mGenericName.clear();
    TraceLevel(kTraceDebug,
               "GetDeviceName() call in DvFCoELunImp::Constructor Failed to get the device name for %d:%d:%d:%lld",
               static_cast<int>(mAddress.host), static_cast<int>(mAddress.channel), static_cast<int>(mAddress.target),
               static_cast<long long>(mAddress.lun));
  }
  SetId("LUN " + mHostName + "_" + NameText(mTargetPortName) + "_" + std::to_string(mInfo.lunNumber));
  PerformInquiry();
  PerformReadCapacity();
}

DvFCoELunImp::~DvFCoELunImp() { MethodTrace trace("DvFCoELunImp::~DvFCoELunImp()"); }

void DvFCoELunImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvFCoELunImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
}

DvResult DvFCoELunImp::PerformInquiry() {
  mInfo.valid = 0;
  if (mGenericName.empty()) {
    TraceLevel(kTraceDebug, "Could not find device name in DvFCoELunImp::PerformInquiry()\r\n");
    return kDvFailed;
  }
  const char* device = mGenericName.c_str();
  LunInquiry inquiry;
  if (!InquireLun(device, "DvFCoELunImp::PerformInquiry()", inquiry)) return kDvFailed;
  mInfo.deviceType = inquiry.deviceType;
  mInfo.vendor = inquiry.vendor;
  mInfo.product = inquiry.product;
  mInfo.revision = inquiry.revision;
  if (DvUtility::GetDeviceName(mAddress, mInfo.blockDevice, false) != 1) mInfo.blockDevice.clear();
  mInfo.valid = 1;
  return kDvOk;
}

DvResult DvFCoELunImp::PerformReadCapacity() {
  mInfo.capacity = ~std::uint64_t{0};
  if (mGenericName.empty()) {
    TraceLevel(kTraceDebug, "Could not find device name in DvFCoELunImp::PerformReadCapacity()\r\n");
    return kDvFailed;
  }
  if (mInfo.deviceType != 0) {
    mInfo.capacity = 0;
    return kDvOk;
  }
  std::uint64_t capacity = 0;
  if (DvUtility::GetReadCapacity(mGenericName.c_str(), capacity) != 0) {
    TraceLevel(kTraceDebug, "GetReadCapacity() call in DvFCoELunImp::PerformReadCapacity() Failed\r\n");
    return kDvFailed;
  }
  mInfo.capacity = capacity;
  return kDvOk;
}

DvResult DvFCoELunImp::GetFCoELunInfo(DvFCoELunInfo& info) {
  info = mInfo;
  return kDvOk;
}

}  // namespace skelder::objects
