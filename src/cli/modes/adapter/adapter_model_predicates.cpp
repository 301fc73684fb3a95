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

}  // namespace skelder::cli
