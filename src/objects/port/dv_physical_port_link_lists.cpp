// The link-settings value lists a port fills at refresh from its first function's speed
// capabilities and chip variant; the Tovar Plover board has lists of its own.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "objects/port/dv_physical_port_imp.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

using ValueList = DvPhysicalPortImp::ValueList;
using KeptValueList = DvPhysicalPortImp::KeptValueList;

void Add(ValueList& list, std::uint32_t value, const char* name) {
  list.values.push_back(value);
  list.names.emplace_back(name);
}

// The DCBX modes of the three chip variants; other records name "None" without a value.
void AddDcbxModes(ValueList& list, std::uint32_t variant) {
  if (variant == kFlagLka || variant == kFlagWkb || variant == kFlagLkp) {
    Add(list, 0, "Disabled");
    Add(list, 1, "IEEE");
    Add(list, 2, "CEE");
    Add(list, 3, "Dynamic");
  } else {
    list.names.emplace_back("None");
  }
}

}  // namespace

// The lists are few: they follow from a port's speed capabilities and chip variant only.
KeptValueList DvPhysicalPortImp::KeepValueList(const ValueList& list) {
  static std::mutex lock;
  static std::vector<KeptValueList> kept;
  const std::lock_guard<std::mutex> hold(lock);
  for (const KeptValueList& one : kept) {
    if (*one == list) return one;
  }
  return kept.emplace_back(std::make_shared<const ValueList>(list));
}

const ValueList& DvPhysicalPortImp::Listed(const KeptValueList& list) {
  static const ValueList empty;
  return list != nullptr ? *list : empty;
}

bool DvPhysicalPortImp::IsTovoPloverBoard(const VYK_ADAPTER_INFO& r) {
  return IsTovoPloverBoard(product::BoardIds{r.vendor_id, r.device_id, r.subsys_vendor_id, r.subsys_id});
}

bool DvPhysicalPortImp::IsTovoPloverBoard(const product::BoardIds& ids) {
  return ids.vendor_id == product::kMakerVendorId && product::Contains(product::kPloverDeviceIds, ids.device_id) &&
         ids.subsystem_vendor_id == product::kTovarSubsystemVendorId && ids.subsystem_id == product::kPloverSubsystemId;
}

void DvPhysicalPortImp::initLinkSettingsParams() {
  // The lists are made in room kept for the next port's, then kept once (KeepValueList).
  thread_local ValueList room[4];
  for (ValueList& list : room) {
    list.values.clear();
    list.names.clear();
  }
  ValueList& nvmSpeed = room[0];
  ValueList& fecForceMode = room[1];
  ValueList& fecAnMode = room[2];
  ValueList& dcbxMode = room[3];
  const std::uint32_t variant =
      mAdapterInfos.empty() ? 0 : mAdapterInfos.front().Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, flags));
  const bool wkb = variant == kFlagWkb;
  const std::uint32_t mask = m_nSpeedCapMask;

  Add(nvmSpeed, 0xFFFFFFFF, "Unknown");
  Add(nvmSpeed, 0, "AutoNeg");
  if (wkb) {
    Add(fecAnMode, 0, "Disabled");
    Add(fecAnMode, 1, "Enabled");
  } else {
    Add(fecAnMode, 0, "None");
  }
  TraceLevel(kTraceDetail, "initLinkSettingsParams: m_nSpeedCapMask = %d \n ", static_cast<int>(mask));
  auto speed = [&](std::uint32_t bit, std::uint32_t value, const char* name) {
    if ((mask & bit) == 0) return false;
    Add(nvmSpeed, value, name);
    TraceLevel(kTraceDetail, "initLinkSettingsParams: add %s m_nSpeedCapMask = %d \n ", name, static_cast<int>(mask));
    return true;
  };
  if (speed(0x2, 2, "10G") && !wkb) Add(fecAnMode, 1, "10G_Firecode");
  speed(0x4, 3, "20G");
  if (speed(0x8, 4, "25G") && !wkb) {
    Add(fecAnMode, 2, "25G_Firecode");
    if ((mask & 0x2) != 0) Add(fecAnMode, 3, "10G_And_25G_Firecode");
    Add(fecAnMode, 4, "25G_RS");
    Add(fecAnMode, 5, "25G_Firecode_and_RS");
  }
  speed(0x10, 5, "40G");
  speed(0x20, 6, "50G");
  speed(0x40, 7, "100G");
  if (!wkb) Add(fecAnMode, 6, "ALL");
  Add(fecForceMode, 0, "None");
  Add(fecForceMode, 7, "Auto");
  AddDcbxModes(dcbxMode, variant);
  mNvmSpeed = KeepValueList(nvmSpeed);
  mFecForceMode = KeepValueList(fecForceMode);
  mFecAnMode = KeepValueList(fecAnMode);
  mDcbxMode = KeepValueList(dcbxMode);
}

void DvPhysicalPortImp::initLinkSettingsParamsForTovoPlover() {
  ValueList nvmSpeed;
  ValueList dcbxMode;
  Add(nvmSpeed, 14, "All_AN");
  Add(nvmSpeed, 8, "25G_AN");
  Add(nvmSpeed, 6, "20G/10G_AN");
  AddDcbxModes(dcbxMode, mAdapterInfos.empty() ? 0 : mAdapterInfos.front()->flags);
  mNvmSpeed = KeepValueList(nvmSpeed);
  mFecForceMode = nullptr;
  mFecAnMode = nullptr;
  mDcbxMode = KeepValueList(dcbxMode);
}

}  // namespace skelder::objects
