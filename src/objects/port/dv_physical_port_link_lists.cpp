// The link-settings value lists a port fills at refresh from its first function's speed
// capabilities and chip variant; the Tovar Plover board has lists of its own.

#include "objects/port/dv_physical_port_imp.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

using ValueList = DvPhysicalPortImp::ValueList;

void Add(ValueList& list, std::uint32_t value, const char* name) {
  list.values.push_back(value);
  list.names.emplace_back(name);
}

void Clear(ValueList& list) {
  list.values.clear();
  list.names.clear();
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

bool DvPhysicalPortImp::IsTovoPloverBoard(const VYK_ADAPTER_INFO& r) {
  return r.vendor_id == product::kMakerVendorId && product::Contains(product::kPloverDeviceIds, r.device_id) &&
         r.subsys_vendor_id == product::kTovarSubsystemVendorId && r.subsys_id == product::kPloverSubsystemId;
}

void DvPhysicalPortImp::initLinkSettingsParams() {
  for (ValueList* list : {&mNvmSpeed, &mFecForceMode, &mFecAnMode, &mDcbxMode}) Clear(*list);
  const std::uint32_t variant = mAdapterInfos.empty() ? 0 : mAdapterInfos.front()->flags;
  const bool wkb = variant == kFlagWkb;
  const std::uint32_t mask = m_nSpeedCapMask;

  Add(mNvmSpeed, 0xFFFFFFFF, "Unknown");
  Add(mNvmSpeed, 0, "AutoNeg");
  if (wkb) {
    Add(mFecAnMode, 0, "Disabled");
    Add(mFecAnMode, 1, "Enabled");
  } else {
    Add(mFecAnMode, 0, "None");
  }
  TraceLevel(kTraceDetail, "initLinkSettingsParams: m_nSpeedCapMask = %d \n ", static_cast<int>(mask));
  auto speed = [&](std::uint32_t bit, std::uint32_t value, const char* name) {
    if ((mask & bit) == 0) return false;
    Add(mNvmSpeed, value, name);
    TraceLevel(kTraceDetail, "initLinkSettingsParams: add %s m_nSpeedCapMask = %d \n ", name, static_cast<int>(mask));
    return true;
  };
  if (speed(0x2, 2, "10G") && !wkb) Add(mFecAnMode, 1, "10G_Firecode");
  speed(0x4, 3, "20G");
  if (speed(0x8, 4, "25G") && !wkb) {
    Add(mFecAnMode, 2, "25G_Firecode");
    if ((mask & 0x2) != 0) Add(mFecAnMode, 3, "10G_And_25G_Firecode");
    Add(mFecAnMode, 4, "25G_RS");
    Add(mFecAnMode, 5, "25G_Firecode_and_RS");
  }
  speed(0x10, 5, "40G");
  speed(0x20, 6, "50G");
  speed(0x40, 7, "100G");
  if (!wkb) Add(mFecAnMode, 6, "ALL");
  Add(mFecForceMode, 0, "None");
  Add(mFecForceMode, 7, "Auto");
  AddDcbxModes(mDcbxMode, variant);
}

void DvPhysicalPortImp::initLinkSettingsParamsForTovoPlover() {
  for (ValueList* list : {&mNvmSpeed, &mFecForceMode, &mFecAnMode, &mDcbxMode}) Clear(*list);
  Add(mNvmSpeed, 14, "All_AN");
  Add(mNvmSpeed, 8, "25G_AN");
  Add(mNvmSpeed, 6, "20G/10G_AN");
  AddDcbxModes(mDcbxMode, mAdapterInfos.empty() ? 0 : mAdapterInfos.front()->flags);
}

}  // namespace skelder::objects
