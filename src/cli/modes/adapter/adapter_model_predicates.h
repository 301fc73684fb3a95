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

// Table predicates of the main table: a matching row with the class and family bits named.
bool IsTovoAdapter(const objects::DvPhyAdapterInfo& adapter);        // Tovo class
bool IsTovoNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);    // Tovo class, a current-family line
bool IsVardenNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);  // Varden class, a current-family line
bool IsVardenLkpAdapter(const objects::DvPhyAdapterInfo& adapter);   // Varden class and the Lkp line
// A 10G-family row with the Varden class, or any 10G-family row under the Varden subsystem
// vendor id.
bool IsVardenHoxxAdapter(const objects::DvPhyAdapterInfo& adapter);

// Presence in a board list (flags not tested), and the iBFT list's class test.
bool IsUlmHoxxBoard(const objects::DvPhyAdapterInfo& adapter);
bool HasOneGigPorts(const objects::DvPhyAdapterInfo& adapter);
bool IsTkmoSupported(const objects::DvPhyAdapterInfo& adapter);
bool IsOneGbpsUnsupported(const objects::DvPhyAdapterInfo& adapter);
// A board on which the boot agent refuses the iBFT protocol (a row of its list with class bit 32).
bool IsIbftBootUnsupported(const objects::DvPhyAdapterInfo& adapter);
inline bool IsIbftBootExcluded(const objects::DvPhyAdapterInfo& adapter) { return IsIbftBootUnsupported(adapter); }

// The Tovar Plover board: the maker's vendor id, Tovar's subsystem vendor id, the Plover
// subsystem id and one of its four device ids (no table).
bool IsTovoPlover(const objects::DvPhyAdapterInfo& adapter);

}  // namespace skelder::cli
