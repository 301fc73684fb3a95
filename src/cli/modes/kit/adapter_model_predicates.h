#pragma once
// The adapter-model predicates: which board an adapter is, told from the four PCI ids of its
// information record and the rows of the adapter-model data set. A table predicate scans its
// table from the first row up to the end row; a row matches when its four ids are the
// adapter's, and the predicate answers true at the first matching row whose flags pass its
// test. They keep no state and never fail.

#include <cstdint>
#include <span>
#include <string>

#include "objects/adapter/dv_physical_adapter.h"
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

// Row tests of the members: every bit of All and, when AnyOf is not 0, one of its bits.
template <std::uint64_t All, std::uint64_t AnyOf = 0>
bool RowHasFlags(const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo&) {
  return (row.flags & All) == All && (AnyOf == 0 || (row.flags & AnyOf) != 0);
}
// A 10G row of the Varden class, or of any class when the adapter carries the Varden subsystem
// vendor id.
bool VardenHoxxRow(const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo& adapter);

// The scan over a table of TovoBoardEntry rows (16-bit ids, end mark 0xFFFF in `device_id`): one
// bit of the row's own flags; with `altDeviceToo` the row's second device id matches as well.
bool AnyMatchingTovoBoard(std::span<const product::TovoBoardEntry> table, const objects::DvPhyAdapterInfo& adapter,
                          std::uint16_t flag, bool altDeviceToo);

// Brand class and chip line (main table).
bool IsTovoAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoHoxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoLkaAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoWkbAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoLkpAdapter(const objects::DvPhyAdapterInfo& adapter);
// The boards on which iBFT boot, NIC partitioning and the current family's iSCSI boot
// configuration are refused (true: refused).
bool IsIbftBootUnsupported(const objects::DvPhyAdapterInfo& adapter);
inline bool IsIbftBootExcluded(const objects::DvPhyAdapterInfo& adapter) { return IsIbftBootUnsupported(adapter); }
bool IsVardenAdapter(const objects::DvPhyAdapterInfo& adapter);
// A 10G row of the Varden class, or any 10G row when the adapter carries the Varden subsystem
// vendor id.
bool IsVardenHoxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsVardenNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsVardenWkbAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsVardenLkaAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsVardenLkpAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsWkbAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsLkaAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsLkpAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsGenericAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsGenericNuxxAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsGenericWkbAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsGenericLkaAdapter(const objects::DvPhyAdapterInfo& adapter);
bool IsGenericLkpAdapter(const objects::DvPhyAdapterInfo& adapter);
// The board lists (presence).
bool IsLkaBoard(const objects::DvPhyAdapterInfo& adapter);
bool IsLkaSubsetBoard(const objects::DvPhyAdapterInfo& adapter);
bool IsUlmHoxxBoard(const objects::DvPhyAdapterInfo& adapter);
bool HasOneGigPorts(const objects::DvPhyAdapterInfo& adapter);
// A function (by its number, or a list position), or a port by its number, on one of the
// one-gigabit third and fourth ports of such a board: the number modulo the adapter's port
// count is 2 or 3 (never without ports).
bool OnOneGigPort(const objects::DvPhyAdapterInfo& adapter, std::uint32_t function);
bool IsTkmoSupported(const objects::DvPhyAdapterInfo& adapter);
bool IsPortModeSupported(const objects::DvPhyAdapterInfo& adapter);
bool IsWkbLkpBoard(const objects::DvPhyAdapterInfo& adapter);
bool IsOneGbpsUnsupported(const objects::DvPhyAdapterInfo& adapter);

// The Tovo board table: single-function mode allowed (by the device id alone, or by either
// device id of the board), and the table's other bits.
bool IsTovoSfModeAllowedExact(const objects::DvPhyAdapterInfo& adapter);
bool IsTovoSfModeAllowed(const objects::DvPhyAdapterInfo& adapter);
bool HasTovoBoardFlag8(const objects::DvPhyAdapterInfo& adapter);
bool HasTovoBoardFlag32(const objects::DvPhyAdapterInfo& adapter);
bool HasTovoBoardFlag64(const objects::DvPhyAdapterInfo& adapter);

// The port-configuration label of the board ("2x40", "4x10", ...); empty for other boards.
std::string GetPortConfigName(const objects::DvPhyAdapterInfo& adapter);

// The Tovar Plover board in any of its four device ids.
bool IsTovoPlover(const objects::DvPhyAdapterInfo& adapter);

// A Tovo board managed by the Fsgt product (OEM mode 6 or 7), which the configuration modes leave
// to it.
bool IsTovoFsgtMode(const objects::DvPhyAdapterInfo& adapter);

// The current-family board that runs no multi-function mode (either of its subsystem ids).
bool IsNoMultiFunctionBoard(const objects::DvPhyAdapterInfo& adapter);

}  // namespace skelder::cli
