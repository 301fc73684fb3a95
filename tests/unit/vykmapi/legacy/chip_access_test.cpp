// The earlier families' chip access: PCI configuration reads and the power state, register and
// memory access by driver, the PHY, the legacy chip predicates and the NVRAM classification.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "legacy_fixture.h"
#include "platform/clock.h"
#include "sim/backend/descriptors.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_bond.h"
#include "vykmapi/earlier/ruvo_chips.h"

namespace skelder::testing {
namespace {

// Runs the chip access routines on records of simulated interfaces and checks both what they
// return and which driver requests the journal holds afterwards. Most tests start a host, take a
// copy of a record with Copy or LegacyRecord, change fields such as the type, chip id or driver
// name to reach a branch, and call one routine. The journal is shared by all requests, so a test
// clears it right before a call whose requests it counts. Faults given at the start make chosen
// requests fail. The capability walk alone needs no host and works on bytes built by Config.
class ChipAccessTest : public LegacyTest {};

// A configuration space whose capability list is given as (offset, id, next) triples.
std::vector<std::uint8_t> Config(std::uint8_t pointer, std::initializer_list<std::array<std::uint8_t, 3>> caps,
                                 std::uint8_t pm_state = 0) {
  std::vector<std::uint8_t> c(kPciConfigCopySize, 0);
  c[0x34] = pointer;
  for (const auto& [at, id, next] : caps) {
    c[at] = id;
    c[at + 1u] = next;
    // The power state sits four bytes into the power management capability (id 1). A capability at
    // 0xFC would put it at 0x100, one past the 256-byte copy, so it is left out there.
    if (id == 1 && at + 4u < c.size()) c[at + 4u] = pm_state;
  }
  return c;
}

// PciConfigInD0 answers 1 only when the walk reaches a power management capability whose state is
// 0. A missing capability, another state and a list without an end all give 0.
TEST(PowerStateTest, TheCapabilityWalk) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> config;
    int d0;
  } cases[] = {
      {"power management first", Config(0x40, {{0x40, 1, 0x50}, {0x50, 0x10, 0}}), 1},
      {"power management after PCI Express", Config(0x40, {{0x40, 0x10, 0x60}, {0x60, 1, 0}}), 1},
      {"in D3", Config(0x40, {{0x40, 1, 0}}, 3), 0},
      {"in D1", Config(0x40, {{0x40, 1, 0}}, 1), 0},
      {"no capabilities", Config(0, {}), 0},
      {"no power management", Config(0x40, {{0x40, 0x10, 0x48}, {0x48, 0x05, 0}}), 0},
      {"a list that loops", Config(0x40, {{0x40, 0x10, 0x48}, {0x48, 0x05, 0x40}}), 0},
      {"a list that points at itself", Config(0x40, {{0x40, 0x10, 0x40}}), 0},
      {"power management past the copy", Config(0x40, {{0x40, 0x10, 0xFC}, {0xFC, 1, 0}}), 0},
  };
  // For "power management after PCI Express" the walk goes from 0x34 to 0x40, finds id 0x10,
  // follows next to 0x60, finds id 1 with state 0 and answers 1. The two looping lists never reach
  // id 1 or a next of 0, so the walk needs a bound of its own to return.
  for (const Case& c : cases) EXPECT_EQ(PciConfigInD0(c.config.data(), c.config.size()), c.d0) << c.name;
  // The 48th capability is still read; one more is not.
  std::vector<std::uint8_t> chain(kPciConfigCopySize, 0);
  chain[0x34] = 0x38;
  // Fifty capabilities, four bytes apart, fill the space from 0x38 to the end: the last is at 0x38
  // + 4 * 49 = 0xFC, where the next pointer becomes 0. Id 0x09 is any id but 1, so the walk passes
  // over it.
  for (unsigned i = 0; i < 50; ++i) {
    const unsigned at = 0x38 + 4 * i;
    chain[at] = 0x09;
    chain[at + 1] = static_cast<std::uint8_t>(at + 4 < 0x100 ? at + 4 : 0);
  }
  // The index counts from 0: 47 is the 48th capability, at 0xF4, and 48 the 49th, at 0xF8. Both
  // have their state byte inside the copy, so only the number of steps can make the answers
  // differ.
  for (unsigned last : {47u, 48u}) {
    std::vector<std::uint8_t> c = chain;
    c[0x38 + 4 * last] = 1;
    c[0x38 + 4 * last + 1] = 0;
    // This byte is also the id of the following capability and still holds 0x09, whose low two
    // bits would read as state D1. Without clearing it the 48th capability would give 0 as well.
    c[0x38 + 4 * last + 4] = 0;
    EXPECT_EQ(PciConfigInD0(c.data(), c.size()), last < 48 ? 1 : 0) << "capability " << last + 1;
  }
}

// The record's type chooses the request: private.3 for the gigabit function, private.7 for the 10G
// one, none for the current family.
TEST_F(ChipAccessTest, PowerStateAndConfigurationReadsByType) {
  StartLegacy();
  AdapterRecord gigabit = Copy("vmnic1");
  EXPECT_EQ(IsDeviceInD0(&gigabit), 1);
  std::vector<sim::NodeEntry> reads = Requests("private.3");
  // The whole configuration space is copied in words of four bytes: 64 requests at offsets 0 to
  // 252 make 256 bytes.
  ASSERT_EQ(reads.size(), 64u);
  // The same private.3 request also reads chip registers, with selector 0; a wrong selector would
  // return a register in place of configuration data.
  EXPECT_EQ(reads[0].sub, 1u) << "the configuration selector";
  EXPECT_EQ(reads[63].offset, 252u);
  EXPECT_TRUE(Requests("private.7").empty());

  sim::Journal().Clear();
  AdapterRecord ten_gig = Copy("vmnic0");
  EXPECT_EQ(IsDeviceInD0(&ten_gig), 1);
  EXPECT_EQ(Requests("private.7").size(), 64u);
  EXPECT_TRUE(Requests("private.3").empty());

  sim::Journal().Clear();
  AdapterRecord legacy = LegacyRecord("vmnic1");
  std::uint32_t value = 0;
  // A single configuration word costs a single request, unlike the power state, which copies the
  // whole space. Word 0 has the vendor id in its low half and the device id in its high half.
  ASSERT_EQ(ReadPelrCfgReg(&legacy, 0, &value), 1);
  EXPECT_EQ(value, 0x16391d7au);
  EXPECT_EQ(Requests("private.3").size(), 1u);

  sim::Journal().Clear();
  AdapterRecord current = Copy("vmnic3");
  // This 0 comes without asking the device, so it does not tell that the function is in a low
  // power state.
  EXPECT_EQ(IsDeviceInD0(&current), 0);
  EXPECT_TRUE(sim::Journal().NodeEntries().empty());
  EXPECT_TRUE(sim::Journal().Entries().empty());
}

TEST_F(ChipAccessTest, AFailedConfigurationReadIsNotD0) {
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic1", "request": "private.3", "address": "0x28", "errno": "EIO"})");
  AdapterRecord rec = Copy("vmnic1");
  sim::Journal().Clear();
  EXPECT_EQ(IsDeviceInD0(&rec), 0);
  // Words 0x00 to 0x28 are eleven requests (0x28 / 4 + 1); the eleventh fails and the remaining 53
  // are not sent.
  EXPECT_EQ(Requests("private.3").size(), 11u) << "the first failure ends the copy";
}

TEST_F(ChipAccessTest, RegistersAndMemoryByDriver) {
  StartLegacy(KwadImage().Build(), "", R"(, "registers": {"0xb58": "0x80"})");
  AdapterRecord rec = Copy("vmnic1");
  std::uint32_t value = 0;
  ASSERT_EQ(RuvoMemRd(&rec, 0xB58, &value), 1);
  EXPECT_EQ(value, 0x80u);
  const std::vector<sim::NodeEntry> reads = Requests("private.3");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].offset, 0xB58u) << "the memory address as register offset";
  EXPECT_EQ(reads[0].sub, 0u);
  // With this driver, memory and register access reach the same place: the value written through
  // RuvoMemWr is read back through RuvoRegRd.
  ASSERT_EQ(RuvoMemWr(&rec, 0xB58, 0x81), 1);
  ASSERT_EQ(RuvoRegRd(&rec, 0xB58, &value), 1);
  EXPECT_EQ(value, 0x81u);
  EXPECT_EQ(ReadPelrRegIfSupported(&rec, 0xB58, &value), 1);

  // The legacy driver's requests; this interface's driver does not answer them.
  AdapterRecord legacy = LegacyRecord("vmnic1");
  SocketCloser closer{&legacy};
  sim::Journal().Clear();
  // These routines return 1 for success and 0 for failure, not a status. The check on the journal
  // below shows that a refused legacy request does not fall back to private.3 or private.4.
  EXPECT_EQ(RuvoRegRd(&legacy, 0xB58, &value), 0);
  EXPECT_EQ(RuvoMemWr(&legacy, 0xB58, 1), 0);
  EXPECT_EQ(ReadPelrRegIfSupported(&legacy, 0xB58, &value), 0);
  EXPECT_EQ(WritePelrRegIfSupported(&legacy, 0xB58, 1), 0);
  EXPECT_TRUE(Requests("private.3").empty() && Requests("private.4").empty());
}

TEST_F(ChipAccessTest, LocalControlPausesOnlyAfterAWrite) {
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic5", "request": "private.4", "address": "0x6808", "errno": "EIO"})");
  platform::FakeClock clock;
  // The fake clock makes the pause measurable to the microsecond, where real time would add the
  // run time of the call.
  platform::SetClock(&clock);
  AdapterRecord ok = Copy("vmnic1");
  std::int64_t before = clock.NowMicroseconds();
  EXPECT_EQ(util_write_LocalCtrl(&ok, 0x1000), VYKMAPI_OK);
  EXPECT_EQ(clock.NowMicroseconds() - before, 50);
  AdapterRecord failing = Copy("vmnic5");
  before = clock.NowMicroseconds();
  // The pause follows a successful write only: a failed one returns its status with the clock
  // where it was.
  EXPECT_EQ(util_write_LocalCtrl(&failing, 0x1000), VYKMAPI_WRITE_REGISTER_FAILED);
  EXPECT_EQ(clock.NowMicroseconds(), before);
  // The clock is a local object, so the global pointer must be reset before the test returns. The
  // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  platform::SetClock(nullptr);
}

TEST_F(ChipAccessTest, ThePhy) {
  StartLegacy();
  AdapterRecord rec = Copy("vmnic1");
  rec.phy_addr = 0;
  rec.phy_id = 0;
  // GetPhyAddr fills the id as well as the address. Worked out, 0x0143 << 10 gives 0x00050C00, the
  // top six bits of 0xBC70 give 0xBC000000 and its low ten bits 0x70, together 0xBC050C70.
  ASSERT_EQ(GetPhyAddr(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.phy_addr, 3u);
  // Registers 2 and 3 of the simulated PHY: 0x0143 and 0xBC70.
  EXPECT_EQ(rec.phy_id, ((0x0143u << 10) & 0x03FFFC00u) | ((0xBC70u & 0xFC00u) << 16) | (0xBC70u & 0x03FFu));
  std::vector<sim::NodeEntry> regs = Requests("mii.SIOCGMIIREG");
  ASSERT_EQ(regs.size(), 2u);
  EXPECT_EQ(regs[0].offset, 2u);
  EXPECT_EQ(regs[1].offset, 3u);
  EXPECT_EQ(regs[0].sub, 3u) << "the PHY address the driver gave";

  // ReadPhyReg and WritePhyReg return 1 for success, but a nonzero status such as
  // VYKMAPI_NOT_SUPPORTED_NIC when refused. Callers must compare with 1; a test for nonzero would
  // take a refusal for success.
  ASSERT_EQ(WritePhyReg(&rec, 9, 0x12345678), 1u);
  std::uint32_t value = 0;
  ASSERT_EQ(ReadPhyReg(&rec, 9, &value), 1u);
  EXPECT_EQ(value, 0x5678u) << "the low 16 bits";

  AdapterRecord current = Copy("vmnic3");
  current.info.nic_type = kNicCurrent;
  current.phy_id = 0x1234;
  sim::Journal().Clear();
  // For the current family the call succeeds without a request and clears the id, so the 0x1234
  // set before must not survive.
  EXPECT_EQ(GetPhyId(&current), VYKMAPI_OK);
  EXPECT_EQ(current.phy_id, 0u);
  EXPECT_TRUE(Requests("mii.SIOCGMIIREG").empty());

  AdapterRecord other = Copy("vmnic1");
  other.info.nic_type = kNicUnsupported;
  std::snprintf(other.driver_name, sizeof other.driver_name, "ruvd");  // 3.10: no ethtool requests
  other.drv_major = 3;
  other.drv_minor = 10;
  EXPECT_EQ(ReadPhyReg(&other, 2, &value), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(WritePhyReg(&other, 2, 0), VYKMAPI_NOT_SUPPORTED_NIC);
}

// The driver's PHY address is asked once per routine; every register read still logs it.
TEST_F(ChipAccessTest, ThePhyAddressIsAskedOncePerRoutine) {
  LogAt("1");
  StartLegacy();
  // Counts how often a line occurs in the log text, with the search starting again one character
  // after each match.
  const auto count = [](const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  };
  struct Case {
    const char* routine;
    // Each entry returns 0 for success; the lambda around ReadPhyReg turns its 1 into 0 so that
    // one check fits all three.
    std::uint32_t (*run)(AdapterRecord*);
    std::size_t register_reads;
  } cases[] = {
      {"GetPhyAddr", GetPhyAddr, 2},
      {"GetPhyId", GetPhyId, 2},
      {"ReadPhyReg", [](AdapterRecord* r) { std::uint32_t v = 0; return ReadPhyReg(r, 1, &v) == 1 ? 0u : 1u; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    AdapterRecord rec = Copy("vmnic1");
    rec.phy_addr = 0;
    sim::Journal().Clear();
    // The log keeps growing over the cases, so the lines of one run are the difference between the
    // counts after and before it.
    const std::size_t logged = count(Log(), "EthtoolPhyRd: phy_addr = 0x3\n");
    EXPECT_EQ(c.run(&rec), 0u);
    EXPECT_EQ(rec.phy_addr, 3u);
    // GetPhyAddr, for example, sends one address request and two register reads, yet logs the
    // address twice, once for each read.
    EXPECT_EQ(Requests("mii.SIOCGMIIPHY").size(), 1u);
    const std::vector<sim::NodeEntry> regs = Requests("mii.SIOCGMIIREG");
    ASSERT_EQ(regs.size(), c.register_reads);
    for (const sim::NodeEntry& r : regs) EXPECT_EQ(r.sub, 3u) << "at the address the driver gave";
    EXPECT_EQ(count(Log(), "EthtoolPhyRd: phy_addr = 0x3\n") - logged, c.register_reads);
  }
}

TEST_F(ChipAccessTest, PhyFailures) {
  struct Case {
    const char* fault;
    std::uint32_t address_status;
    std::uint32_t id_status;
  } cases[] = {
      {R"({"on": "vmnic1", "request": "mii.SIOCGMIIPHY", "errno": "EIO"})", VYKMAPI_DRIVER_COMMUNICATE_ERROR,
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {R"({"on": "vmnic1", "request": "mii.SIOCGMIIREG", "address": "3", "errno": "EIO"})",
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, VYKMAPI_DRIVER_COMMUNICATE_ERROR},
  };
  for (const Case& c : cases) {
    StartLegacy(KwadImage().Build(), c.fault);
    AdapterRecord rec = Copy("vmnic1");
    EXPECT_EQ(GetPhyAddr(&rec), c.address_status) << c.fault;
    // A leftover id would look like a valid one, so GetPhyId must clear it on failure too. The
    // 0x55 makes sure that the 0 below was written by the call.
    rec.phy_id = 0x55;
    EXPECT_EQ(GetPhyId(&rec), c.id_status) << c.fault;
    EXPECT_EQ(rec.phy_id, 0u) << c.fault;
    // Ends this run of the library, so that the next case starts it again with its own fault.
    VykmapiUninitialize();
  }
}

// The PHY's and the EEPROM's requests go through the interface's driver node, which a host scan
// keeps: a node that opened once serves the rest; one that does not open fails every request
// with the status it gives without the scan; nothing stays open after.
TEST_F(ChipAccessTest, ThePhyAndEepromRequestsTakeTheNodeAScanKeeps) {
  struct Routine {
    const char* what;
    // Run on a record of vmnic0; its last status. Each runs after a first open of the node: the
    // PHY address after its interface state request, the second EEPROM read after the first.
    std::uint32_t (*run)(AdapterRecord*);
  } routines[] = {
      {"the PHY address and id", GetPhyAddr},
      {"two EEPROM reads",
       [](AdapterRecord* r) {
         std::uint8_t head[16] = {};
         // The status of this first read is dropped on purpose: it is there to use up the first
         // open, and the second read's status tells whether the node was still at hand.
         EthtoolGetEeprom(r, 0, head, sizeof head);
         return EthtoolGetEeprom(r, 0, head, sizeof head);
       }},
  };
  struct Case {
    const char* what;
    const char* open_fault;
    // With "skip": 1 the first open succeeds and later ones fail. Without a scan the second
    // request opens the node again and gets the error; within a scan it uses the node already open
    // and succeeds. If no open succeeds, there is no node to keep and both ways fail alike.
    std::uint32_t status[2];  // without a scan, within one
  } cases[] = {
      {"opens once, then fails", R"("skip": 1, )", {VYKMAPI_DRIVER_COMMUNICATE_ERROR, VYKMAPI_OK}},
      {"never opens", "", {VYKMAPI_DRIVER_COMMUNICATE_ERROR, VYKMAPI_DRIVER_COMMUNICATE_ERROR}},
  };
  for (const Routine& routine : routines) {
    for (const Case& c : cases) {
      for (const bool scan : {false, true}) {
        SCOPED_TRACE(std::string(routine.what) + ", " + c.what + (scan ? ", within a scan" : ""));
        // A fresh host for each run, so that the fault counts from its first open.
        UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}},
                                R"("10g": {"nvram": {"size": 1024, "fill": 90}},)"),
                    std::string(R"({"on": "vmnic0", "request": "open", )") + c.open_fault + R"("errno": "EACCES"})");
        const std::size_t descriptors = sim::OpenSimDescriptors();
        // The record is filled by hand, which sends no request, so the first open the fault counts
        // is not spent on looking the record up.
        AdapterRecord rec{};
        std::snprintf(rec.service_name, sizeof rec.service_name, "vmnic0");
        std::snprintf(rec.driver_name, sizeof rec.driver_name, "pwf2x");
        rec.info.nic_type = kNicTenGig;
        // 0 is a valid descriptor number, so a zeroed record would not say that nothing is open.
        rec.fd = -1;
        {
          // The optional holds the scan just for the runs that want one. It ends with this block,
          // before the checks below that no node is kept and the number of open descriptors is
          // back to where it was.
          std::optional<VykmapiHostScan> held;
          if (scan) held.emplace();
          EXPECT_EQ(routine.run(&rec), c.status[scan ? 1 : 0]);
          EXPECT_LE(KeptDriverNodesForTesting(), 1u);
        }
        EXPECT_EQ(KeptDriverNodesForTesting(), 0u);
        EXPECT_EQ(sim::OpenSimDescriptors(), descriptors) << "nothing stays open";
      }
    }
  }
}

// The records keep the type the library gave them, unlike those made by Chip below. IsNvramPresent
// is the exception and answers 1 for them.
TEST_F(ChipAccessTest, TheLegacyPredicatesAnswer0ForTheLineFamilies) {
  StartLegacy();
  for (const char* name : {"vmnic1", "vmnic0", "vmnic2"}) {
    AdapterRecord rec = Copy(name);
    const int answers[] = {IsThornlea(&rec),     IsTellburyA(&rec),       IsTellburyB(&rec),      IsKwanChip(&rec),
                           IsHarlow(&rec),       IsHollinA(&rec),         IsHollinB(&rec),        IsMiravel(&rec),
                           IsKwaqVariantA(&rec), IsKwaqVariantB(&rec),    IsKwak(&rec),           IsKwakClass(&rec),
                           IsRuvoDualMacChip(&rec), IsRuvoMultiPortChip(&rec), IsRuvoSelfBootChip(&rec),
                           IsRuvoLateChip(&rec), IsHarlowAsfBoardA(&rec), IsHarlowAsfBoardB(&rec),
                           IsRuvoPageSizeChip(&rec), IsZKEChip(&rec),     IsASFPossible(&rec),   IsKwaaDevice(&rec),
                           IsMgmtDataSupported(&rec)};
    for (int a : answers) EXPECT_EQ(a, 0) << name;
    EXPECT_EQ(IsNvramPresent(&rec), 1) << name;
  }
}

// A legacy record of the supported gigabit driver with the given chip id and device id.
AdapterRecord Chip(AdapterRecord rec, std::uint32_t chip, std::uint32_t device_id, std::uint32_t step = 0) {
  rec.info.nic_type = kNicLegacyGigabit;
  // The chip number starts at bit 12 and the step at bit 8: chip 5 with step 1 gives 0x5100.
  rec.chip_rev_id = (chip << 12) | (step << 8);
  rec.device_id = device_id;
  return rec;
}

TEST_F(ChipAccessTest, AsfByChipAndBoard) {
  StartLegacy();
  const AdapterRecord base = Copy("vmnic1");
  struct Case {
    std::uint32_t chip;
    std::uint32_t device;
    int asf;
  } cases[] = {
      {5, 0x1000, 1},         {7, 0x1000, 0},           {12, 0x1000, 0},           {kRuvoKwan, 0x1000, 1},
      {kRuvoKwap, kAsfDevice1, 1}, {kRuvoKwap, kAsfDevice1 | 4, 0}, {kRuvoKwaq, kAsfDevice4 | 4, 1},
      {kRuvoMiravel, kAsfDevice1, 0}, {kRuvoMiravel, kAsfDevice3, 1}, {kRuvoMiravel, kAsfDevice5 | 4, 1},
      {kRuvoHollinB, kAsfDevice4, 1}, {kRuvoHollinA, kAsfDevice4, 0}, {kRuvoHollinA, kAsfDevice5 | 4, 1},
      {kRuvoKwar, kAsfDevice1, 0},    {5, kKwaaDeviceIds[1], 0},
  };
  // Chip and board decide together: kAsfDevice4 answers 1 on kRuvoHollinB but 0 on kRuvoHollinA.
  // Bit 2 of the device id counts too: kRuvoKwap accepts kAsfDevice1 but not kAsfDevice1 | 4. A
  // device from kKwaaDeviceIds turns the 1 of chip 5 into 0.
  for (const Case& c : cases) {
    AdapterRecord rec = Chip(base, c.chip, c.device);
    EXPECT_EQ(IsASFPossible(&rec), c.asf) << std::hex << c.chip << " " << c.device;
  }
  AdapterRecord harlow = Chip(base, kRuvoHarlow, kHarlowBoard1);
  // On this Harlow board the bond id decides: the same chip and device answer 1 with the top bit
  // set and 0 with a bond id of 0.
  harlow.bond_id = 0x80000000;
  EXPECT_EQ(IsASFPossible(&harlow), 1);
  EXPECT_EQ(IsMgmtDataSupported(&harlow), 1);
  EXPECT_EQ(IsZKEChip(&harlow), 1);
  harlow.bond_id = 0;
  EXPECT_EQ(IsASFPossible(&harlow), 0);
  EXPECT_EQ(IsMgmtDataSupported(&harlow), 0);
  AdapterRecord kwan = Chip(base, kRuvoKwan, 0x1000);
  EXPECT_EQ(IsMgmtDataSupported(&kwan), 1);
  AdapterRecord other_maker = Chip(base, kRuvoKwan, 0x1000);
  // The same chip and device answered 1 in the table above, so the vendor id alone turns the
  // answer to 0.
  other_maker.vendor_id = 0x8086;
  EXPECT_EQ(IsASFPossible(&other_maker), 0);
}

TEST_F(ChipAccessTest, FlashOrEepromFromTheStrapRegister) {
  StartLegacy();
  const AdapterRecord base = Copy("vmnic1");
  struct Case {
    const char* name;
    std::uint32_t chip;
    std::uint32_t step;
    // Value of the strap register at 0x7014. In these cases bit 1 adds 1 to the encoding, bit 0
    // adds 2, bit 24 adds 4 and bit 25 adds 8: 0x02000001 is 8 + 2 = 10, and 0x03000003 is 15.
    std::uint32_t reg;
    std::uint32_t flash;
    std::uint32_t remembered;
  } cases[] = {
      {"Harlow B flash", kRuvoHarlow, 1, 0x0, 1, kNvramIsBufferedFlash},
      {"Harlow B EEPROM", kRuvoHarlow, 1, 0x02000002 | 0x01000000 | 0x1, 0, kNvramIsEeprom},  // encoding 15
      {"Thornlea flash", kRuvoThornlea, 0, 0x1, 1, kNvramIsFlash},                             // encoding 2
      {"Thornlea EEPROM", kRuvoThornlea, 0, 0x02000001, 0, kNvramIsEeprom},                    // encoding 10
      {"Thornlea unknown", kRuvoThornlea, 0, 0x2, 0, 0},                                       // encoding 1
      {"another chip, bit 0 set", 3, 0, 0x1, 1, kNvramIsFlash},
      {"another chip, bit 0 clear", 3, 0, 0x2, 0, kNvramIsEeprom},
  };
  for (const Case& c : cases) {
    AdapterRecord rec = Chip(base, c.chip, 0x1000, c.step);
    ASSERT_EQ(RuvoRegWr(&rec, 0x7014, c.reg), 1);
    sim::Journal().Clear();
    EXPECT_EQ(IsFlashNVRM(&rec), c.flash) << c.name;
    EXPECT_EQ(rec.eeprom_type, c.remembered) << c.name;
    EXPECT_EQ(IsFlashNVRM(&rec), c.flash) << c.name;
    // The first call stores the kind in eeprom_type and the second is answered from there if the
    // flash or EEPROM bit is set. The unknown Thornlea encoding stores 0, so both calls read the
    // register, two requests in all.
    const bool read_again = (c.remembered & (kNvramIsFlash | kNvramIsEeprom)) == 0;
    EXPECT_EQ(Requests("private.3").size(), read_again ? 2u : 1u) << c.name;
  }
  // Chips answered without the register.
  for (std::uint32_t chip : {0u, 7u, 12u, static_cast<std::uint32_t>(kRuvoKwan), 9u}) {
    AdapterRecord rec = Chip(base, chip, 0x1000);
    sim::Journal().Clear();
    // For these chips the number alone gives the answer: flash for kRuvoKwan and 9, not flash for
    // 0, 7 and 12.
    EXPECT_EQ(IsFlashNVRM(&rec), chip == kRuvoKwan || chip == 9 ? 1u : 0u) << chip;
    EXPECT_TRUE(Requests("private.3").empty()) << chip;
  }
  // Buffered flash and page size of a Harlow chip; the NVRAM presence test of a Miravel board.
  AdapterRecord harlow = Chip(base, kRuvoHarlow, 0x1000);
  ASSERT_EQ(RuvoRegWr(&harlow, 0x7014, 0x20000000 | 0x01000000), 1);  // encoding 4, page code 2
  EXPECT_EQ(Nvram_AT_BufferedFlash(&harlow), 1);
  EXPECT_EQ(nvram_BufferedFlashPageSize(&harlow), 1024u);
  AdapterRecord miravel = Chip(base, kRuvoMiravel, 0x1000);
  ASSERT_EQ(RuvoRegWr(&miravel, 0x7014, 0), 1);
  EXPECT_EQ(IsNvramPresent(&miravel), 0) << "OTP";
  // The same record answers differently after the register changes, so the presence test does not
  // remember its earlier answer.
  ASSERT_EQ(RuvoRegWr(&miravel, 0x7014, 0x00400000), 1);  // encoding 16: a flash part
  EXPECT_EQ(IsNvramPresent(&miravel), 1);
  // The low nine bits are the offset and the rest the page: 0x3FF is page 1, offset 0x1FF. Pages
  // hold 264 bytes, so page 1 starts at 264 and the result is 264 + 511 = 775.
  EXPECT_EQ(BufferedFlashAddress(0x3FF), 0x1FFu + 264u);
}

}  // namespace
}  // namespace skelder::testing
