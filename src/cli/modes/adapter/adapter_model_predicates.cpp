#include "cli/modes/adapter/adapter_model_predicates.h"

#include "platform/product_data.h"

namespace skelder::cli {

bool AnyMatchingModelRow(std::span<const product::AdapterModelEntry> table, const objects::DvPhyAdapterInfo& adapter,
                         ModelRowTest test) {
  for (const product::AdapterModelEntry& row : table) {
    if (row.device_id == product::kModelTableEnd) break;
    if (row.vendor_id == adapter.vendor_id && row.device_id == adapter.device_id &&
        row.subsystem_vendor_id == adapter.subsystem_vendor_id && row.subsystem_id == adapter.subsystem_id &&
        test(row, adapter)) {
      return true;
    }
  }
  return false;
}

bool IsSubvendorOemNuxxAdapter(const objects::DvPhyAdapterInfo& adapter,
                               std::span<const product::AdapterModelEntry> table) {
  if (adapter.subsystem_vendor_id != product::kFixedOemSubsystemVendorId) return false;
  return AnyMatchingModelRow(table, adapter, [](const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo&) {
    return (row.flags & product::kClassOther) != 0 && (row.flags & product::kCurrentFamilyBits) != 0;
  });
}

bool IsSubvendorOemNuxxAdapter(const objects::DvPhyAdapterInfo& adapter) {
  return IsSubvendorOemNuxxAdapter(adapter, product::AdapterModelTable);
}

namespace {

// The row tests: every bit of `all` and, when `any` is not 0, at least one of its bits.
template <std::uint64_t All, std::uint64_t Any = 0>
bool Flags(const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo&) {
  return (row.flags & All) == All && (Any == 0 || (row.flags & Any) != 0);
}
bool Present(const product::AdapterModelEntry&, const objects::DvPhyAdapterInfo&) { return true; }

}  // namespace

bool IsTovoAdapter(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::AdapterModelTable, a, &Flags<product::kClassTovo>);
}
bool IsTovoNuxxAdapter(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::AdapterModelTable, a, &Flags<product::kClassTovo, product::kCurrentFamilyBits>);
}
bool IsVardenNuxxAdapter(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::AdapterModelTable, a, &Flags<product::kClassVarden, product::kCurrentFamilyBits>);
}
bool IsVardenLkpAdapter(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::AdapterModelTable, a, &Flags<product::kClassVarden | product::kFamilyLkp>);
}
bool IsVardenHoxxAdapter(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::AdapterModelTable, a,
                             [](const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo& adapter) {
                               return (row.flags & product::kFamilyHoxx) != 0 &&
                                      ((row.flags & product::kClassVarden) != 0 ||
                                       adapter.subsystem_vendor_id == product::kVardenSubsystemVendorId);
                             });
}
bool IsUlmHoxxBoard(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::UlmHoxxBoardTable, a, &Present);
}
bool HasOneGigPorts(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::OneGigPortBoardTable, a, &Present);
}
bool IsTkmoSupported(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::TkmoBoardTable, a, &Present);
}
bool IsOneGbpsUnsupported(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::NoOneGbpsBoardTable, a, &Present);
}
bool IsIbftBootUnsupported(const objects::DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(product::NoIbftBootBoardTable, a, &Flags<product::kClassOther>);
}
bool IsTovoPlover(const objects::DvPhyAdapterInfo& a) {
  if (a.vendor_id != product::kMakerVendorId || a.subsystem_vendor_id != product::kTovarSubsystemVendorId ||
      a.subsystem_id != product::kPloverSubsystemId) {
    return false;
  }
  for (std::uint32_t device : product::kPloverDeviceIds) {
    if (a.device_id == device) return true;
  }
  return false;
}

}  // namespace skelder::cli
