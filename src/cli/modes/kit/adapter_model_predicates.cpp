/*
 * Decides which board an adapter is by comparing the four PCI ids of its information record with
 * the rows of fixed product tables. The model predicates go through one scan that takes a table
 * and a row test, so most of them differ only in those two arguments. The Tovo board table has
 * rows of another type and its own scan, where a second device id may match as well. A few
 * predicates at the end use no flag test: they compare ids with constants, read the OEM mode or
 * return a row's name. Nothing is cached, so each call scans again from the first row.
 */
#include "cli/modes/kit/adapter_model_predicates.h"

#include <algorithm>
#include <iterator>

#include "cli/modes/kit/port_record_fields.h"
#include "platform/product_data.h"

namespace skelder::cli {

bool AnyMatchingModelRow(std::span<const product::AdapterModelEntry> table, const objects::DvPhyAdapterInfo& adapter,
                         ModelRowTest test) {
  for (const product::AdapterModelEntry& row : table) {
    // The end row is recognised by its device id alone and before any comparison, so rows behind
    // it are never reached. A table without an end row is still bounded by its span.
    if (row.device_id == product::kModelTableEnd) break;
    // The ids are compared before the test runs, so a test may take for granted that the row
    // describes this adapter. A board listed twice passes if either row passes.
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
  // A matching row has to carry the adapter's own subsystem vendor id, so this early answer also
  // spares the scan for boards of other vendors.
  if (adapter.subsystem_vendor_id != product::kFixedOemSubsystemVendorId) return false;
  return AnyMatchingModelRow(table, adapter, [](const product::AdapterModelEntry& row, const objects::DvPhyAdapterInfo&) {
    // The class bit and the family bits are tested apart: one family bit is enough, but a family
    // bit without the class bit does not pass.
    return (row.flags & product::kClassOther) != 0 && (row.flags & product::kCurrentFamilyBits) != 0;
  });
}

bool IsSubvendorOemNuxxAdapter(const objects::DvPhyAdapterInfo& adapter) {
  return IsSubvendorOemNuxxAdapter(adapter, product::AdapterModelTable);
}

namespace {

using objects::DvPhyAdapterInfo;
using product::AdapterModelEntry;

bool Main(const DvPhyAdapterInfo& a, ModelRowTest test) { return AnyMatchingModelRow(product::AdapterModelTable, a, test); }

// Accepts whatever flags the row has, which turns the scan into a plain membership check for the
// board lists.
bool AnyRow(const AdapterModelEntry&, const DvPhyAdapterInfo&) { return true; }
bool Listed(std::span<const AdapterModelEntry> table, const DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(table, a, &AnyRow);
}

bool Tovo(const DvPhyAdapterInfo& a, std::uint16_t flag, bool altDeviceToo) {
  return AnyMatchingTovoBoard(product::TovoBoardTable, a, flag, altDeviceToo);
}

}  // namespace

// The family bit is needed in both cases. A row without the Varden class bit still passes when the
// adapter's subsystem vendor id is Varden's, which is why this test reads the adapter and cannot
// be a RowHasFlags instance.
bool VardenHoxxRow(const AdapterModelEntry& row, const DvPhyAdapterInfo& adapter) {
  return (row.flags & product::kFamilyHoxx) != 0 &&
         ((row.flags & product::kClassVarden) != 0 ||
          adapter.subsystem_vendor_id == product::kVardenSubsystemVendorId);
}

bool AnyMatchingTovoBoard(std::span<const product::TovoBoardEntry> table, const DvPhyAdapterInfo& adapter,
                          std::uint16_t flag, bool altDeviceToo) {
  for (const product::TovoBoardEntry& row : table) {
    if (row.device_id == product::kTovoBoardTableEnd) break;
    // The second device id stands in for the first only; the other three ids must match in either
    // case. The end mark is looked for in the first device id, so a row cannot be ended through
    // its second one.
    const bool device = row.device_id == adapter.device_id || (altDeviceToo && row.alt_device_id == adapter.device_id);
    if (device && row.vendor_id == adapter.vendor_id && row.subsystem_vendor_id == adapter.subsystem_vendor_id &&
        row.subsystem_id == adapter.subsystem_id && (row.flags & flag) != 0) {
      return true;
    }
  }
  return false;
}

using namespace product;

// Flags joined with | in the first template argument must all be set, while the second argument
// asks for at least one of its bits. Joining kCurrentFamilyBits into the first argument would
// therefore demand every family bit at once.
bool IsTovoAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo>); }
bool IsTovoHoxxAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo | kFamilyHoxx>); }
bool IsTovoNuxxAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo, kCurrentFamilyBits>); }
bool IsTovoLkaAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo | kFamilyLka>); }
bool IsTovoWkbAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo | kFamilyWkb>); }
bool IsTovoLkpAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassTovo | kFamilyLkp>); }
// Being listed in this table is not enough: the row must also carry kClassOther, unlike the board
// lists below, which ignore flags.
bool IsIbftBootUnsupported(const DvPhyAdapterInfo& a) {
  return AnyMatchingModelRow(NoIbftBootBoardTable, a, &RowHasFlags<kClassOther>);
}
bool IsVardenAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassVarden>); }
bool IsVardenHoxxAdapter(const DvPhyAdapterInfo& a) { return Main(a, &VardenHoxxRow); }
bool IsVardenNuxxAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassVarden, kCurrentFamilyBits>); }
bool IsVardenWkbAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassVarden | kFamilyWkb>); }
bool IsVardenLkaAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassVarden | kFamilyLka>); }
bool IsVardenLkpAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassVarden | kFamilyLkp>); }
bool IsWkbAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kFamilyWkb>); }
bool IsLkaAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kFamilyLka>); }
bool IsLkpAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kFamilyLkp>); }
bool IsGenericAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassOther>); }
bool IsGenericNuxxAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassOther, kCurrentFamilyBits>); }
bool IsGenericWkbAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassOther | kFamilyWkb>); }
bool IsGenericLkaAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassOther | kFamilyLka>); }
bool IsGenericLkpAdapter(const DvPhyAdapterInfo& a) { return Main(a, &RowHasFlags<kClassOther | kFamilyLkp>); }

bool IsLkaBoard(const DvPhyAdapterInfo& a) { return Listed(LkaBoardTable, a); }
bool IsLkaSubsetBoard(const DvPhyAdapterInfo& a) { return Listed(LkaBoardSubsetTable, a); }
bool IsUlmHoxxBoard(const DvPhyAdapterInfo& a) { return Listed(UlmHoxxBoardTable, a); }
bool HasOneGigPorts(const DvPhyAdapterInfo& a) { return Listed(OneGigPortBoardTable, a); }

bool OnOneGigPort(const DvPhyAdapterInfo& a, std::uint32_t function) {
  // The zero check comes first because the modulo would otherwise divide by zero. With 4 ports,
  // function 6 gives 6 % 4 = 2 and is true, function 5 gives 1 and is false; with 1 or 2 ports the
  // remainder never reaches 2.
  const std::uint32_t ports = a.max_phy_ports;
  return ports != 0 && HasOneGigPorts(a) && (function % ports == 2 || function % ports == 3);
}
bool IsTkmoSupported(const DvPhyAdapterInfo& a) { return Listed(TkmoBoardTable, a); }
bool IsPortModeSupported(const DvPhyAdapterInfo& a) { return Listed(PortModeBoardTable, a); }
bool IsWkbLkpBoard(const DvPhyAdapterInfo& a) { return Listed(WkbLkpBoardTable, a); }
bool IsOneGbpsUnsupported(const DvPhyAdapterInfo& a) { return Listed(NoOneGbpsBoardTable, a); }

bool IsTovoSfModeAllowedExact(const DvPhyAdapterInfo& a) { return Tovo(a, kTovoBoardSfModeAllowed, false); }
bool IsTovoSfModeAllowed(const DvPhyAdapterInfo& a) { return Tovo(a, kTovoBoardSfModeAllowed, true); }
bool HasTovoBoardFlag8(const DvPhyAdapterInfo& a) { return Tovo(a, kTovoBoardFlag8, false); }
bool HasTovoBoardFlag32(const DvPhyAdapterInfo& a) { return Tovo(a, kTovoBoardFlag32, false); }
bool HasTovoBoardFlag64(const DvPhyAdapterInfo& a) { return Tovo(a, kTovoBoardFlag64, false); }

// Repeats the id comparison because the caller needs the row's text and not a yes or no. The first
// matching row decides, and an adapter with no row gets an empty string.
std::string GetPortConfigName(const DvPhyAdapterInfo& a) {
  for (const AdapterModelEntry& row : PortConfigNameTable) {
    if (row.device_id == kModelTableEnd) break;
    if (row.vendor_id == a.vendor_id && row.device_id == a.device_id && row.subsystem_vendor_id == a.subsystem_vendor_id &&
        row.subsystem_id == a.subsystem_id) {
      return row.model_name.c_str();
    }
  }
  return "";
}

bool IsTovoPlover(const DvPhyAdapterInfo& a) {
  return a.vendor_id == kMakerVendorId && a.subsystem_vendor_id == kTovarSubsystemVendorId &&
         a.subsystem_id == kPloverSubsystemId &&
         std::find(std::begin(kPloverDeviceIds), std::end(kPloverDeviceIds), a.device_id) != std::end(kPloverDeviceIds);
}

// The OEM mode counts only on a Tovo board; the same mode number on another brand's board answers
// false.
bool IsTovoFsgtMode(const DvPhyAdapterInfo& a) {
  const std::uint32_t oemMode = port::OemMode(a);
  return IsTovoAdapter(a) && (oemMode == 6 || oemMode == 7);
}

// Both vendor ids must be the maker's own, so a board with the same device id under another
// subsystem vendor id is not caught.
bool IsNoMultiFunctionBoard(const DvPhyAdapterInfo& a) {
  return a.vendor_id == kMakerVendorId && a.subsystem_vendor_id == kMakerVendorId &&
         a.device_id == kNoMultiFunctionDeviceId &&
         std::find(std::begin(kNoMultiFunctionSubsystemIds), std::end(kNoMultiFunctionSubsystemIds), a.subsystem_id) !=
             std::end(kNoMultiFunctionSubsystemIds);
}

}  // namespace skelder::cli
