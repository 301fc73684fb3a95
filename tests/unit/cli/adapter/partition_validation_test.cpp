// The two partition checks, one table of records per family: each row runs without `adjust` (the
// status of the first broken rule) and with it (0, and the record as corrected). Boards are rows
// of the shipped adapter-model data set, chosen by the predicates the checks ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter/model_boards.h"
#include "cli/cmd_status.h"
#include "cli/modes/config_mode/adapter_mode_cmds_processor.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using objects::DvPhyAdapterInfo;

// Bits of a partition's flags, shared by both families: kOn | kEth is 3, kOn | kFcoe is 9. The
// storage rules look at kIscsi and kFcoe even where kOn is missing, so some rows leave it out on
// purpose.
constexpr std::uint8_t kOn = 0x01, kEth = 0x02, kIscsi = 0x04, kFcoe = 0x08;
// Capability bits have the same values as the protocol flags but live in a field of their own. A
// function may have iSCSI set in its flags without being capable of it, and one row depends on
// exactly that.
constexpr std::uint32_t kCapEth = 2, kCapIscsi = 4, kCapFcoe = 8;

using testing::Board;

// Rejects each brand and chip line that has a predicate of its own, so that a row written for the
// general 10G rules cannot land on a board with special ones. Family and port count are not tested
// here; the callers hand them to Board.
bool PlainTenGig(const DvPhyAdapterInfo& a) {
  return a.vendor_id == product::kPelorinVendorId && a.subsystem_vendor_id == product::kPelorinVendorId &&
         !IsUlmHoxxBoard(a) && !HasOneGigPorts(a) && !IsTovoAdapter(a) && !IsVardenAdapter(a) &&
         !IsWkbAdapter(a) && !IsLkaAdapter(a) && !IsLkpAdapter(a);
}
// Function f lies on port f % ports. The port count is a parameter because two values reach edge
// cases: with 0 no port rule applies, and with 5 function 4 lies on port 4, which the port rules
// do not examine although the rules for single functions still do.
DvPhyAdapterInfo TenGig(std::uint32_t ports = 2) { return Board(PlainTenGig, 5, ports); }
// With four ports, functions 2, 3, 6 and 7 lie on the one-gigabit ports 2 and 3. The rows expect 6
// and 7 to be skipped whatever they hold, while 2 and 3, the first functions of those ports, are
// still checked. Lka boards are left to OneGigCurrent.
DvPhyAdapterInfo OneGigTenGig() {
  return Board([](const DvPhyAdapterInfo& a) { return HasOneGigPorts(a) && !IsLkaAdapter(a); }, 5, 4);
}
DvPhyAdapterInfo UlmTenGig() { return Board(IsUlmHoxxBoard, 5, 2); }

// Current-family boards of one chip line and brand, with or without Tkmo.
DvPhyAdapterInfo Current(bool (*line)(const DvPhyAdapterInfo&), bool tkmo, std::uint32_t ports = 2) {
  // The comparison with `tkmo` is exact in both directions. If false merely meant "don't care",
  // Lka() could pick a Tkmo board, and the strict storage rows would then pass where they must be
  // refused.
  return Board(
      [&](const DvPhyAdapterInfo& a) {
        return line(a) && IsGenericNuxxAdapter(a) && IsTkmoSupported(a) == tkmo && !HasOneGigPorts(a);
      },
      6, ports);
}
DvPhyAdapterInfo Lka() { return Current(IsLkaAdapter, false); }
// One-gigabit boards are excluded so that no function drops out of the checks because of its port.
DvPhyAdapterInfo VardenCurrent() {
  return Board([](const DvPhyAdapterInfo& a) { return IsVardenNuxxAdapter(a) && !HasOneGigPorts(a); }, 6, 2);
}
// A Varden Wkb board: its limit is per port, so sixteen default allocations fit.
DvPhyAdapterInfo VardenWkb() {
  // Mode defaults can hand out 16 per function. Sixteen of those make 256, above the adapter-wide
  // limits of 192 and 240 that the Lka and Lkp rows pin down, but two ports carry 8 * 16 = 128
  // each, exactly the Wkb limit per port.
  return Board([](const DvPhyAdapterInfo& a) { return IsVardenNuxxAdapter(a) && IsWkbAdapter(a) && !IsTkmoSupported(a); },
               6, 2);
}
// The counterpart of OneGigTenGig in the current family. Sixteen functions over four ports put 2,
// 3, 6, 7, 10, 11, 14 and 15 on the slow ports; the rows expect the last six to be skipped and 2
// and 3 to count.
DvPhyAdapterInfo OneGigCurrent() {
  return Board([](const DvPhyAdapterInfo& a) { return HasOneGigPorts(a) && IsLkaAdapter(a); }, 6, 4);
}
DvPhyAdapterInfo TovoCurrent() {
  return Board([](const DvPhyAdapterInfo& a) { return IsTovoNuxxAdapter(a) && !HasOneGigPorts(a); }, 6, 2);
}

// ------------------------------------------------------------------------------------------------
// 10G family

struct TenGigFn {
  // Used directly as the subscript into func_cfg, without a range check, so it must stay within 0
  // to 7. A repeated index overwrites the earlier entry.
  std::uint32_t index;
  std::uint8_t flags;
  std::uint8_t minBw = 0;
  std::uint16_t maxBw = 0;
  // Wide enough for a sum to wrap: 0xFFFFFFC0 + 0x41 is 1 in 32 bits, which would look like a tiny
  // allocation. The row with these two values expects kCmdTooManyPf.
  std::uint32_t pf = 0;
};
// Functions that are not listed stay all zero, and so disabled and without weight, maximum or
// allocation. `flags` is the mode word: 1 for multi-function mode, 4 in the Tkmo row.
NIC_PART_CFG TenGigRecord(std::initializer_list<TenGigFn> fns, std::uint32_t flags = 1) {
  NIC_PART_CFG cfg{};
  cfg.version = 5;
  cfg.flags = flags;
  // Needed by the allocation rows: on a record without SR-IOV support every allocation is cleared,
  // and no limit could then be exceeded.
  cfg.sriov_supported = 1;
  for (const TenGigFn& f : fns) {
    cfg.func_cfg[f.index].flags = f.flags;
    cfg.func_cfg[f.index].min_bw = f.minBw;
    cfg.func_cfg[f.index].max_bw = f.maxBw;
    cfg.func_cfg[f.index].pf_allocation = f.pf;
  }
  return cfg;
}

// One row of the 10G table. The same record goes through the check twice, and `status` belongs to
// the run without adjust alone, since the other run has to answer 0 in every row.
struct TenGigCase {
  const char* name;
  DvPhyAdapterInfo board;
  NIC_PART_CFG record;
  std::uint32_t status;  // without adjust
  // The record after the check with adjust (which answers 0); null: as it was given.
  std::function<void(const NIC_PART_CFG& given, const NIC_PART_CFG& adjusted)> adjusted;
};

// Takes the given record just to fit the type of TenGigCase::adjusted. It looks at all eight
// functions because a wrong sum on one port resets the weights of the whole record, not merely
// those of that port.
void ExpectMinBwAllZero(const NIC_PART_CFG&, const NIC_PART_CFG& out) {
  for (const NIC_PART_FUNC_CFG& f : out.func_cfg) EXPECT_EQ(f.min_bw, 0);
}

// Most limits appear as a pair or a triple of rows around the boundary, such as port sums of 99,
// 100 and 101 or allocations of 64 and 65. When a limit changes, move both sides of it together.
std::vector<TenGigCase> TenGigCases() {
  // The weights are valid (50 + 50), but the allocations make 80, above the limit of 64. The row
  // still expects success without adjust, so allocations have to be dropped for missing SR-IOV
  // support before they are added up.
  NIC_PART_CFG noSriov = TenGigRecord({{0, kOn | kEth, 50, 100, 40}, {2, kOn | kEth, 50, 100, 40}});
  noSriov.sriov_supported = 0;
  noSriov.sriov_enabled = 1;
  // iSCSI and FCoE on one function would normally answer kCmdTooManyStorageFunctions. The row
  // expects success, which holds only if the barred FCoE is removed before the storage protocols
  // are counted.
  NIC_PART_CFG preventFcoe = TenGigRecord({{0, kOn | kIscsi | kFcoe, 0, 0, 0}});
  preventFcoe.prevent_fcoe = 1;
  return {
      {"NoBandwidth", TenGig(), TenGigRecord({}), kCmdSuccess, nullptr},
      {"PortSum100", TenGig(), TenGigRecord({{0, kOn | kEth, 60, 100, 0}, {2, kOn | kEth, 40, 100, 0}}), kCmdSuccess,
       nullptr},
      {"PortSum99", TenGig(), TenGigRecord({{0, kOn | kEth, 60, 100, 0}, {2, kOn | kEth, 39, 100, 0}}),
       kCmdBandwidthError, ExpectMinBwAllZero},
      {"PortSum101", TenGig(), TenGigRecord({{0, kOn | kEth, 61, 100, 0}, {2, kOn | kEth, 40, 100, 0}}),
       kCmdBandwidthError, ExpectMinBwAllZero},
      {"PortSum90OnPort0", TenGig(), TenGigRecord({{0, kOn | kEth, 60, 100, 0}, {2, kOn | kEth, 30, 100, 0}}),
       kCmdBandwidthError, ExpectMinBwAllZero},
      {"OddFunctionsArePort1", TenGig(), TenGigRecord({{1, kOn | kEth, 60, 100, 0}, {3, kOn | kEth, 30, 100, 0}}),
       kCmdBandwidthError, ExpectMinBwAllZero},
      {"MinEqualsMax", TenGig(), TenGigRecord({{0, kOn | kEth, 100, 100, 0}}), kCmdSuccess, nullptr},
      {"MinAboveMaxWithPortSum100", TenGig(),
       TenGigRecord({{0, kOn | kEth, 60, 59, 0}, {2, kOn | kEth, 40, 100, 0}}), kCmdValueTooLarge,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         // 0 for the function, and then the port's sum of 40 sets every weight to 0.
         ExpectMinBwAllZero(out, out);
       }},
      {"BothStorageOnFunctions2And3", TenGig(),
       TenGigRecord({{2, kOn | kIscsi | kFcoe, 0, 0, 0}, {3, kOn | kIscsi | kFcoe, 0, 0, 0}}),
       kCmdTooManyStorageFunctions,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         // Which protocol survives depends on the port: function 2 is on even port 0 and keeps
         // FCoE, function 3 is on odd port 1 and keeps iSCSI.
         EXPECT_EQ(out.func_cfg[2].flags, kOn | kFcoe);
         EXPECT_EQ(out.func_cfg[3].flags, kOn | kIscsi);
       }},
      {"TwoIscsiOnAPort", TenGig(), TenGigRecord({{0, kOn | kIscsi, 0, 0, 0}, {2, kOn | kIscsi, 0, 0, 0}}),
       kCmdSuccess, nullptr},
      {"IscsiAndFcoeOnAPort", TenGig(), TenGigRecord({{0, kOn | kIscsi, 0, 0, 0}, {2, kOn | kFcoe, 0, 0, 0}}),
       kCmdSuccess, nullptr},
      {"TwoFcoeOnAPort", TenGig(), TenGigRecord({{0, kOn | kFcoe, 0, 0, 0}, {2, kOn | kFcoe, 0, 0, 0}}),
       kCmdTooManyStorageFunctions, nullptr},
      {"ThreeStorageOnAPort", TenGig(),
       TenGigRecord({{0, kOn | kIscsi, 0, 0, 0}, {2, kOn | kIscsi, 0, 0, 0}, {4, kOn | kFcoe, 0, 0, 0}}),
       kCmdTooManyStorageFunctions, nullptr},
      {"Allocation64", TenGig(), TenGigRecord({{0, kOn | kEth, 0, 0, 32}, {2, kOn | kEth, 0, 0, 32}}), kCmdSuccess,
       nullptr},
      {"Allocation65", TenGig(), TenGigRecord({{0, kOn | kEth, 0, 0, 32}, {2, kOn | kEth, 0, 0, 33}}), kCmdTooManyPf,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         // The reset covers all eight functions, not just the two that were listed with 32 and 33.
         // Eight times 8 is 64, so the corrected record is exactly at the limit and passes.
         for (const NIC_PART_FUNC_CFG& f : out.func_cfg) EXPECT_EQ(f.pf_allocation, 8u);
       }},
      {"AllocationThatWrapsIn32Bits", TenGig(),
       TenGigRecord({{0, kOn | kEth, 0, 0, 0xFFFFFFC0u}, {2, kOn | kEth, 0, 0, 0x41}}), kCmdTooManyPf,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) { EXPECT_EQ(out.func_cfg[0].pf_allocation, 8u); }},
      {"StorageFunctionsAllocateNothing", TenGig(),
       TenGigRecord({{0, kOn | kIscsi, 0, 0, 64}, {2, kOn | kEth, 0, 0, 64}}), kCmdSuccess,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         // The iSCSI function loses its 64 before the sum is taken. Otherwise 64 + 64 = 128 would
         // be refused; as it is, function 2 keeps its own 64, which just fits.
         EXPECT_EQ(out.func_cfg[0].pf_allocation, 0u);
         EXPECT_EQ(out.func_cfg[2].pf_allocation, 64u);
       }},
      {"SriovUnsupportedClearsAllocations", TenGig(), noSriov, kCmdSuccess,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         EXPECT_EQ(out.sriov_enabled, 0u);
         for (const NIC_PART_FUNC_CFG& f : out.func_cfg) EXPECT_EQ(f.pf_allocation, 0u);
       }},
      {"PreventedFcoeIsCleared", TenGig(), preventFcoe, kCmdSuccess,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) { EXPECT_EQ(out.func_cfg[0].flags, kOn | kIscsi); }},
      {"SlowPortFunctionsAreSkipped", OneGigTenGig(), TenGigRecord({{6, kIscsi | kFcoe, 200, 0, 99}, {7, kFcoe, 1, 0, 0}}),
       kCmdSuccess, nullptr},
      {"FunctionsTwoAndThreeOfASlowPortBoardCount", OneGigTenGig(), TenGigRecord({{2, kIscsi | kFcoe, 0, 0, 0}}),
       kCmdTooManyStorageFunctions, nullptr},
      {"NoPortsNoPortRules", TenGig(0), TenGigRecord({{0, kOn | kEth, 30, 100, 99}, {2, kOn | kFcoe, 0, 0, 0}, {4, kFcoe}}),
       kCmdSuccess, nullptr},
      {"NoPortsStillFunctionRules", TenGig(0), TenGigRecord({{0, kOn | kEth, 30, 29, 0}}), kCmdValueTooLarge,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) { EXPECT_EQ(out.func_cfg[0].min_bw, 0); }},
      {"FivePortsExaminePorts0To3", TenGig(5), TenGigRecord({{4, kOn | kEth, 30, 100, 99}, {0, kOn | kEth, 100, 100, 0}}),
       kCmdSuccess, nullptr},
      {"FivePortsPort3Examined", TenGig(5), TenGigRecord({{3, kOn | kEth, 30, 100, 0}}), kCmdBandwidthError,
       ExpectMinBwAllZero},
      {"FivePortsFunctionRulesOnPort4", TenGig(5), TenGigRecord({{4, kOn | kIscsi | kFcoe, 0, 0, 0}}),
       kCmdTooManyStorageFunctions,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) { EXPECT_EQ(out.func_cfg[4].flags, kOn | kFcoe); }},
      {"UlmTkmoGivesEachPortsFirstFunctionFcoe", UlmTenGig(),
       TenGigRecord({{2, kOn | kFcoe, 0, 0, 0}, {4, kOn | kFcoe, 0, 0, 0}}, 4), kCmdTooManyStorageFunctions,
       [](const NIC_PART_CFG&, const NIC_PART_CFG& out) {
         // Functions 0 and 1 were given with no flags at all. In this mode the correction enables
         // the first function of each port and moves FCoE there, away from functions 2 and 4.
         EXPECT_EQ(out.func_cfg[0].flags, kOn | kFcoe);
         EXPECT_EQ(out.func_cfg[1].flags, kOn | kFcoe);
         // Tests the FCoE bit alone, because functions 2 and 4 may keep their enabled bit.
         for (int i = 2; i < 8; ++i) EXPECT_EQ(out.func_cfg[i].flags & kFcoe, 0) << i;
       }},
      {"UlmMultiFunctionKeepsItsFcoe", UlmTenGig(), TenGigRecord({{2, kOn | kFcoe, 0, 0, 0}}), kCmdSuccess, nullptr},
  };
}

// Runs each 10G row twice. The check takes the record by reference and may write to it, so each
// run starts from its own copy of the row.
TEST(PartitionValidationTest, TenGigRecordsWithAndWithoutAdjust) {
  for (const TenGigCase& c : TenGigCases()) {
    SCOPED_TRACE(c.name);
    NIC_PART_CFG checked = c.record;
    EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNPar(c.board, checked, false), c.status);
    NIC_PART_CFG adjusted = c.record;
    EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNPar(c.board, adjusted, true), kCmdSuccess);
    // A refused row without a function, such as TwoFcoeOnAPort, has just its two statuses checked;
    // the corrected record is compared where a function is given or the record passes.
    if (c.adjusted) {
      c.adjusted(c.record, adjusted);
    } else if (c.status == kCmdSuccess) {
      // Compares the two runs with each other rather than with the given record: for a record that
      // passes, `adjust` must make no difference, byte for byte.
      EXPECT_EQ(std::memcmp(&adjusted, &checked, sizeof adjusted), 0) << "a passing record changed differently";
    }
  }
}

// Breaks several rules at once, to show that correcting one does not leave another broken. Port 0
// sums to 50 + 40 + 0 = 90, function 2 has a weight of 40 over a maximum of 30, and functions 2
// and 4 allocate 80. Port 1 is valid with its 100.
TEST(PartitionValidationTest, AnAdjustedTenGigRecordPassesTheCheck) {
  // Both storage protocols, a port sum of 90, an allocation of 80 and a weight above its maximum.
  NIC_PART_CFG cfg = TenGigRecord({{0, kOn | kIscsi | kFcoe, 50, 100, 0},
                                   {2, kOn | kEth, 40, 30, 40},
                                   {4, kOn | kEth, 0, 100, 40},
                                   {1, kOn | kEth, 100, 100, 0}});
  EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNPar(TenGig(), cfg, true), kCmdSuccess);
  // Must run on the same record, after the correcting call: it answers 0 only if that call left no
  // rule broken.
  EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNPar(TenGig(), cfg, false), kCmdSuccess);
  EXPECT_EQ(cfg.func_cfg[0].flags, kOn | kFcoe);
}

// ------------------------------------------------------------------------------------------------
// Current family

struct CurrentFn {
  // Subscript into the sixteen entries of `func`, used without a range check.
  std::uint32_t index;
  std::uint8_t flags;
  std::uint8_t minBw = 0;
  std::uint16_t maxBw = 0;
  std::uint32_t pf = 0;
  // Has to match what CurrentRecord gives unlisted functions, so that listing a function without
  // this value does not change what it can carry.
  std::uint32_t cap = kCapEth | kCapIscsi | kCapFcoe;
};
// Builds a current-family record. `mode` is 1 for multi-function, 0 for single-function and 4 for
// Tkmo mode; the strict storage rows give the same functions in modes 1 and 0 and expect different
// answers.
NUXX_NIC_PART_CFG CurrentRecord(std::initializer_list<CurrentFn> fns, std::uint32_t mode = 1) {
  NUXX_NIC_PART_CFG cfg{};
  cfg.version = 8;
  cfg.mode_flags = mode;
  cfg.device_caps = 0x1F;
  // Goes before the listed functions, whose own capabilities then replace these. Left at zero,
  // unlisted functions would count as unable to carry storage, and iSCSI or FCoE set without the
  // capability is dropped.
  for (NUXX_FUNC_PART_CFG& f : cfg.func) f.capabilities = kCapEth | kCapIscsi | kCapFcoe;
  for (const CurrentFn& f : fns) {
    cfg.func[f.index].flags = f.flags;
    cfg.func[f.index].min_bw = f.minBw;
    cfg.func[f.index].max_bw = f.maxBw;
    cfg.func[f.index].pf_allocation = f.pf;
    cfg.func[f.index].capabilities = f.cap;
  }
  return cfg;
}
// Works on its own copy and returns it. It also replaces the 0x1F that CurrentRecord put into
// device_caps, since the single-function rows depend on it: the same Tovo port flags are corrected
// with 0x7 but left alone with 0x1.
NUXX_NIC_PART_CFG WithPorts(NUXX_NIC_PART_CFG cfg, std::uint32_t ports0, std::uint32_t ports1, std::uint32_t caps) {
  cfg.port[0].port_flags = ports0;
  cfg.port[1].port_flags = ports1;
  cfg.device_caps = caps;
  return cfg;
}

// Like TenGigCase, but `adjusted` receives the corrected record alone; its expectations are
// written as fixed values.
struct CurrentCase {
  const char* name;
  DvPhyAdapterInfo board;
  NUXX_NIC_PART_CFG record;
  std::uint32_t status;
  std::function<void(const NUXX_NIC_PART_CFG& adjusted)> adjusted;
  // The rows leave this and applyModeDefaults false. The tests after the table pass true
  // themselves, because their results depend on the combination of the two.
  bool epMode = false;
  bool applyModeDefaults = false;
};

void ExpectAllMinBwZero(const NUXX_NIC_PART_CFG& out) {
  for (const NUXX_FUNC_PART_CFG& f : out.func) EXPECT_EQ(f.min_bw, 0);
}
// Every function without storage protocols at the family's default allocation.
void ExpectDefaultAllocations(const NUXX_NIC_PART_CFG& out) {
  // The defaults add up to 8 * 16 + 8 * 8 = 192, exactly the Lka limit for the adapter and below
  // the 240 of Lkp. On a two-port Wkb board each port gets 4 * 16 + 4 * 8 = 96 of its 128. Raising
  // either default would make the corrected Lka record fail again.
  for (int k = 0; k < 16; ++k) {
    if ((out.func[k].flags & (kIscsi | kFcoe)) == 0) {
      EXPECT_EQ(out.func[k].pf_allocation, k < 8 ? 16u : 8u) << k;
    }
  }
}

std::vector<CurrentCase> CurrentCases() {
  // The chip lines differ in how allocations are limited: Wkb counts 128 per port, Lka 192 and Lkp
  // 240 over the whole adapter. In WkbPort128 function 1 therefore holds 128 beside the 64 + 64 of
  // functions 0 and 2, as it is on the other port.
  const DvPhyAdapterInfo wkb = Current(IsWkbAdapter, false);
  const DvPhyAdapterInfo lkp = Current(IsLkpAdapter, false);
  // An Lka board like the one from Lka(), differing in Tkmo support. This lets the same two
  // functions be refused on one and accepted on the other.
  const DvPhyAdapterInfo tkmo = Current(IsLkaAdapter, true);
  // Together with fcoeOnly this puts one storage protocol on each of two functions of port 0.
  // Neither can carry the other's protocol, so a correction cannot swap them and has to take one
  // away.
  const CurrentFn iscsiOnly{0, kOn | kIscsi, 0, 0, 7, kCapEth | kCapIscsi};
  const CurrentFn fcoeOnly{2, kOn | kFcoe, 0, 0, 7, kCapEth | kCapFcoe};
  return {
      {"NoBandwidth", Lka(), CurrentRecord({}), kCmdSuccess, nullptr},
      {"PortSum100", Lka(), CurrentRecord({{0, kOn | kEth, 25, 100}, {2, kOn | kEth, 75, 100}}), kCmdSuccess, nullptr},
      {"PortSum99", Lka(), CurrentRecord({{0, kOn | kEth, 25, 100}, {2, kOn | kEth, 74, 100}}), kCmdBandwidthError,
       ExpectAllMinBwZero},
      {"PortSum101", Lka(), CurrentRecord({{1, kOn | kEth, 25, 100}, {3, kOn | kEth, 76, 100}}), kCmdBandwidthError,
       ExpectAllMinBwZero},
      {"MinEqualsMax", Lka(), CurrentRecord({{0, kOn | kEth, 100, 100}}), kCmdSuccess, nullptr},
      {"MinAboveMax", Lka(), CurrentRecord({{0, kOn | kEth, 100, 99}}), kCmdValueTooLarge,
       [](const NUXX_NIC_PART_CFG& out) { EXPECT_EQ(out.func[0].min_bw, 0); }},
      {"IscsiWithoutCapabilityIsDropped", Lka(),
       CurrentRecord({{0, kOn | kIscsi | kFcoe, 0, 0, 5, kCapEth | kCapFcoe}, {2, kOn | kIscsi, 0, 0, 5, kCapEth}}),
       kCmdSuccess,
       [](const NUXX_NIC_PART_CFG& out) {
         // iSCSI goes because the function lacks the capability, and it goes before the storage
         // protocols are counted; otherwise iSCSI with FCoE would be refused. The remaining FCoE
         // still makes this a storage function, so its allocation of 5 becomes 0.
         EXPECT_EQ(out.func[0].flags, kOn | kFcoe);
         EXPECT_EQ(out.func[0].pf_allocation, 0u);
         EXPECT_EQ(out.func[2].flags, kOn);
         // With iSCSI dropped, function 2 has no storage left and is treated as an ordinary
         // function, which keeps its 5.
         EXPECT_EQ(out.func[2].pf_allocation, 5u);
       }},
      {"BothStorageOnAFunction", tkmo, CurrentRecord({{4, kOn | kIscsi | kFcoe}, {5, kIscsi | kFcoe}}),
       kCmdTooManyStorageFunctions,
       [](const NUXX_NIC_PART_CFG& out) {
         EXPECT_EQ(out.func[4].flags, kOn | kFcoe);
         // Function 5 was given without the enabled bit; choosing a protocol for it also enables
         // it.
         EXPECT_EQ(out.func[5].flags, kOn | kIscsi);
       }},
      {"StrictPortIscsiAndFcoe", Lka(), CurrentRecord({iscsiOnly, fcoeOnly}), kCmdTooManyStorageFunctions,
       [](const NUXX_NIC_PART_CFG& out) {
         // Port 0 is even: its first FCoE-capable function (2) keeps FCoE, its first
         // iSCSI-capable one (0) gives up iSCSI.
         EXPECT_EQ(out.func[0].flags, kOn);
         // The 7 was cleared while the function still carried iSCSI, and losing iSCSI afterwards
         // does not bring an allocation back.
         EXPECT_EQ(out.func[0].pf_allocation, 0u);
         EXPECT_EQ(out.func[2].flags, kOn | kFcoe);
       }},
      {"StrictOddPortKeepsIscsi", Lka(),
       CurrentRecord({{1, kOn | kIscsi, 0, 0, 0, kCapEth | kCapIscsi}, {3, kOn | kFcoe, 0, 0, 0, kCapEth | kCapFcoe}}),
       kCmdTooManyStorageFunctions,
       [](const NUXX_NIC_PART_CFG& out) {
         // The mirror image on port 1: an odd port keeps iSCSI, so function 3 gives up FCoE.
         EXPECT_EQ(out.func[1].flags, kOn | kIscsi);
         EXPECT_EQ(out.func[3].flags, kOn);
       }},
      {"StrictBoardInSingleFunctionMode", Lka(), CurrentRecord({iscsiOnly, fcoeOnly}, 0), kCmdSuccess, nullptr},
      {"TkmoBoardIsNotStrict", tkmo, CurrentRecord({iscsiOnly, fcoeOnly}), kCmdSuccess, nullptr},
      {"ThreeStorageOnAPort", tkmo,
       CurrentRecord({{0, kOn | kIscsi}, {2, kOn | kIscsi}, {4, kOn | kFcoe}}), kCmdTooManyStorageFunctions, nullptr},
      {"WkbPort128", wkb, CurrentRecord({{0, kOn | kEth, 0, 0, 64}, {2, kOn | kEth, 0, 0, 64}, {1, kOn, 0, 0, 128}}),
       kCmdSuccess, nullptr},
      {"WkbPort129", wkb, CurrentRecord({{0, kOn | kEth, 0, 0, 64}, {2, kOn | kEth, 0, 0, 65}}), kCmdTooManyPf,
       ExpectDefaultAllocations},
      {"LkaAdapter192", Lka(), CurrentRecord({{0, kOn | kEth, 0, 0, 96}, {1, kOn | kEth, 0, 0, 96}}), kCmdSuccess,
       nullptr},
      {"LkaAdapter193", Lka(), CurrentRecord({{0, kOn | kEth, 0, 0, 96}, {1, kOn | kEth, 0, 0, 97}}), kCmdTooManyPf,
       ExpectDefaultAllocations},
      {"LkpAdapter240", lkp, CurrentRecord({{0, kOn | kEth, 0, 0, 120}, {3, kOn | kEth, 0, 0, 120}}), kCmdSuccess,
       nullptr},
      {"LkpAdapter241", lkp, CurrentRecord({{0, kOn | kEth, 0, 0, 120}, {3, kOn | kEth, 0, 0, 121}}), kCmdTooManyPf,
       ExpectDefaultAllocations},
      {"SlowPortFunctionsAreSkipped", OneGigCurrent(),
       CurrentRecord({{6, kIscsi | kFcoe, 200}, {7, kIscsi | kFcoe, 200}, {10, kIscsi | kFcoe, 200},
                      {11, kIscsi | kFcoe, 200}, {14, kIscsi | kFcoe, 200}, {15, kIscsi | kFcoe, 200}}),
       kCmdSuccess, nullptr},
      {"FunctionsTwoAndThreeOfASlowPortBoardCount", OneGigCurrent(), CurrentRecord({{3, kIscsi | kFcoe}}),
       kCmdTooManyStorageFunctions, nullptr},
      {"NoPortsNoPortRules", Board([](const DvPhyAdapterInfo& a) { return IsLkaAdapter(a); }, 6, 0),
       CurrentRecord({{0, kOn | kEth, 30, 100, 250}, {1, kOn | kIscsi}, {3, kOn | kFcoe}}), kCmdSuccess, nullptr},
      {"FivePortsExaminePorts0To3", Current(IsLkaAdapter, false, 5), CurrentRecord({{4, kOn | kEth, 30, 100, 250}, {0, kOn | kEth, 100, 100}}),
       kCmdSuccess, nullptr},
      {"VardenSingleFunctionDropsDefaultStorage", VardenCurrent(),
       WithPorts(CurrentRecord({}, 0), 0x1 | 0x2 | 0x4 | 0x8, 0x2, 0x1F), kCmdSuccess,
       [](const NUXX_NIC_PART_CFG& out) {
         // Of 0xF the bits 0x2 and 0x4 are cleared and 0x1 and 0x8 stay. Port 1 held just 0x2 and
         // ends up with 0.
         EXPECT_EQ(out.port[0].port_flags, 0x9u);
         EXPECT_EQ(out.port[1].port_flags, 0x0u);
       }},
      {"TovoSingleFunctionDefaultsOnePerPort", TovoCurrent(),
       WithPorts(CurrentRecord({}, 0), 0x1 | 0x2 | 0x4, 0x1 | 0x2 | 0x4, 0x7), kCmdSuccess,
       [](const NUXX_NIC_PART_CFG& out) {
         // Both ports start at 0x7, with 0x2 and 0x4 both set, and one of the two has to go: 0x7
         // without 0x4 is 0x3, and 0x7 without 0x2 is 0x5.
         EXPECT_EQ(out.port[0].port_flags, 0x3u);  // an even port keeps FCoE
         EXPECT_EQ(out.port[1].port_flags, 0x5u);  // an odd port iSCSI
       }},
      {"TovoDefaultsOnlyWhatTheAdapterOffers", TovoCurrent(),
       WithPorts(CurrentRecord({}, 0), 0x1 | 0x2 | 0x4, 0x1 | 0x2 | 0x4, 0x1), kCmdSuccess,
       [](const NUXX_NIC_PART_CFG& out) {
         EXPECT_EQ(out.port[0].port_flags, 0x7u);
         EXPECT_EQ(out.port[1].port_flags, 0x7u);
       }},
      {"TkmoDefaults", tkmo,
       CurrentRecord({{0, kOn | kIscsi, 0, 0, 0}, {1, kOn | kFcoe, 0, 0, 3}, {2, kOn | kEth, 0, 0, 3}, {9, 0}}, 4),
       kCmdSuccess,
       [](const NUXX_NIC_PART_CFG& out) {
         // iSCSI is replaced by Ethernet first, and as function 0 then has no storage and an
         // allocation of 0, it receives the default of 16. Here the order works the other way
         // round from the strict-port row, where the allocation stays 0.
         EXPECT_EQ(out.func[0].flags, kOn | kEth);
         EXPECT_EQ(out.func[0].pf_allocation, 16u);
         EXPECT_EQ(out.func[1].flags, kOn | kFcoe);
         EXPECT_EQ(out.func[1].pf_allocation, 0u);
         // A default fills in an allocation of 0 and does not overwrite one already set, so the 3
         // stays.
         EXPECT_EQ(out.func[2].pf_allocation, 3u);
         // Function 9 was given with no flags: it gets Ethernet but is not enabled, and as a
         // function above 7 it takes 8 instead of 16.
         EXPECT_EQ(out.func[9].flags, kEth);
         EXPECT_EQ(out.func[9].pf_allocation, 8u);
       }},
  };
}

// The same two runs as for the 10G table, with the EP mode and mode-default switches passed
// through from the row.
TEST(PartitionValidationTest, CurrentRecordsWithAndWithoutAdjust) {
  for (const CurrentCase& c : CurrentCases()) {
    SCOPED_TRACE(c.name);
    const DvPhyAdapterInfo& board = c.board;
    NUXX_NIC_PART_CFG checked = c.record;
    EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNParNuxx(board, checked, c.epMode, c.applyModeDefaults, false),
              c.status);
    NUXX_NIC_PART_CFG adjusted = c.record;
    EXPECT_EQ(AdapterModeCmdsProcessor::ValidateNParNuxx(board, adjusted, c.epMode, c.applyModeDefaults, true),
              kCmdSuccess);
    if (c.adjusted) {
      c.adjusted(adjusted);
    } else if (c.status == kCmdSuccess) {
      EXPECT_EQ(std::memcmp(&adjusted, &checked, sizeof adjusted), 0) << "a passing record changed differently";
    }
  }
}

TEST(PartitionValidationTest, ModeDefaultsOnAVardenBoardFollowTheEpMode) {
  const DvPhyAdapterInfo varden = VardenWkb();
  for (const bool ep : {false, true}) {
    SCOPED_TRACE(ep ? "EP mode" : "no EP mode");
    // Functions 9 and 12 start enabled so that the run outside EP mode has something to switch
    // off. Function 0 is listed with no flags and Ethernet as its single capability, for the
    // allocation test below.
    NUXX_NIC_PART_CFG cfg = CurrentRecord({{9, kOn | kEth}, {12, kOn | kEth}, {0, 0, 0, 0, 0, kCapEth}});
    ASSERT_EQ(AdapterModeCmdsProcessor::ValidateNParNuxx(varden, cfg, ep, true, true), kCmdSuccess);
    for (int k = 0; k < 16; ++k) {
      // Functions 0 to 7 are enabled with Ethernet in both runs. Functions 8 to 15 follow the EP
      // mode: all on with it, all off without it, including 9 and 12.
      EXPECT_EQ(cfg.func[k].flags, (k < 8 || ep) ? kOn | kEth : 0) << k;
    }
    // A storage-capable function without storage gets an allocation; one that can carry only
    // Ethernet keeps none.
    EXPECT_EQ(cfg.func[0].pf_allocation, 0u);
    EXPECT_EQ(cfg.func[1].pf_allocation, 16u);
  }
}

// Passes the EP mode as true on a board that is not picked for being Varden: function 10 stays off
// all the same, and functions 9 and 3 stay enabled.
TEST(PartitionValidationTest, ModeDefaultsLeaveOtherBoardsEnabledAsTheyAre) {
  NUXX_NIC_PART_CFG cfg = CurrentRecord({{9, kOn | kEth}, {3, kOn | kIscsi}});
  ASSERT_EQ(AdapterModeCmdsProcessor::ValidateNParNuxx(Current(IsWkbAdapter, false), cfg, true, true, true),
            kCmdSuccess);
  EXPECT_EQ(cfg.func[9].flags, kOn | kEth);
  // Mode defaults give 16 here even to a function above 7, unlike the 8 it gets when an exceeded
  // limit resets the allocations.
  EXPECT_EQ(cfg.func[9].pf_allocation, 16u);
  EXPECT_EQ(cfg.func[3].pf_allocation, 0u);
  EXPECT_EQ(cfg.func[10].flags, 0);
}

// Function 9 is enabled on a Varden board outside EP mode, the case that mode defaults switch off.
// With them off as well, the check accepts the record and leaves both the flags and the allocation
// of 0 alone.
TEST(PartitionValidationTest, WithoutModeDefaultsAllocationsStay) {
  NUXX_NIC_PART_CFG cfg = CurrentRecord({{9, kOn | kEth}});
  ASSERT_EQ(AdapterModeCmdsProcessor::ValidateNParNuxx(VardenCurrent(), cfg, false, false, false), kCmdSuccess);
  EXPECT_EQ(cfg.func[9].flags, kOn | kEth);
  EXPECT_EQ(cfg.func[9].pf_allocation, 0u);
}

}  // namespace
}  // namespace skelder::cli
