#pragma once
// The adapter-model predicates: which board an adapter is, told from the four PCI ids of its
// information record and the rows of the adapter-model data set. A table predicate scans its
// table from the first row up to the end row; a row matches when its four ids are the
// adapter's, and the predicate answers true at the first matching row whose flags pass its
// test. They keep no state and never fail.

#include <cstdint>
#include <span>

#include "objects/dv_physical_adapter.h"
#include "platform/adapter_models.h"

namespace skelder::cli {

using ModelRowTest = bool (*)(const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo& adapter);

// True at the first row of `table` (before its end row) whose ids are the adapter's and that
// passes `test`; a matching row that fails it does not end the scan.
bool AnyMatchingModelRow(std::span<const product::AdapterModelEntry> table, const objects::DvPhyAdapterInfo& adapter,
                         ModelRowTest test);

// A current-family board of another brand (class bit 32) sold under the fixed OEM's subsystem
// vendor id; false at once for every other subsystem vendor id.
bool IsSubvendorOemNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsSubvendorOemNuxxAdapter(const objects::DvPhyAdapterInfo& adapter,
                               std::span<const product::AdapterModelEntry> table);

}  // namespace skelder::cli
