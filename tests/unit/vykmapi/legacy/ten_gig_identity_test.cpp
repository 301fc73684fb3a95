// The 10G family's identification: generations, path, port and four-port mode, the port swap
// strap, the port words and the external PHY bit, the second region, and the register failures.

#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "sim/state.h"
#include "ten_gig_fixture.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

class TenGigIdentityTest : public TenGigChipTest {};

AdapterRecord RecordOf(std::uint32_t chip, std::uint32_t nic_type = kNicTenGig) {
  AdapterRecord rec{};
  rec.info.nic_type = nic_type;
  rec.chip_rev_id = chip << 16 | 0x10;
  return rec;
}

TEST(TenGigGenerations, ByChipNumberOnlyFor10GRecords) {
  struct Case {
    std::uint32_t chip;
    int jva, jvah, jvb, jvc;
  } cases[] = {
      {0x164E, 1, 0, 0, 0}, {0x1650, 0, 1, 0, 0}, {0x1651, 0, 1, 0, 0}, {0x1662, 0, 0, 1, 0}, {0x1663, 0, 0, 1, 0},
      {0x1664, 0, 0, 1, 0}, {0x1665, 0, 0, 1, 0}, {0x168A, 0, 0, 0, 1}, {0x16AC, 0, 0, 0, 1}, {0x1639, 0, 0, 0, 0},
      // Numbers beside and between the family's: none of its generations.
      {0x164D, 0, 0, 0, 0}, {0x164F, 0, 0, 0, 0}, {0x1666, 0, 0, 0, 0}, {0x1690, 0, 0, 0, 0}, {0x16A7, 0, 0, 0, 0},
      {0x16A8, 0, 0, 0, 1}, {0x16AD, 0, 0, 0, 0}, {0xFFFF, 0, 0, 0, 0}, {0x0000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    AdapterRecord rec = RecordOf(c.chip);
    EXPECT_EQ(IsJva(&rec), c.jva) << std::hex << c.chip;
    EXPECT_EQ(IsJvah(&rec), c.jvah) << std::hex << c.chip;
    EXPECT_EQ(IsJvax(&rec), c.jva | c.jvah) << std::hex << c.chip;
    EXPECT_EQ(IsJvb(&rec), c.jvb) << std::hex << c.chip;
    EXPECT_EQ(IsJvc(&rec), c.jvc) << std::hex << c.chip;
    AdapterRecord other = RecordOf(c.chip, kNicGigabit);
    EXPECT_EQ(IsJva(&other) + IsJvah(&other) + IsJvb(&other) + IsJvc(&other), 0) << "nic_type 4";
  }
}

TEST(TenGigGenerations, SecondPhyAndSpeedConfigurablePorts) {
  struct Case {
    std::uint32_t chip, hw_cfg, phy, phy2;
    int ext_phy2, speed_cfg;
  } cases[] = {
      {0x168A, 1u << 25, 0, 0x0000, 0, 1},  // Jvc with the configurable-speed bit
      {0x1662, 1u << 25, 0, 0x00FF, 0, 0},  // ... which Jvb does not read
      {0x1662, 0, 0x0903, 0xFF00, 0, 1},    // PHY types 0x900, 0xA00, 0xF00
      {0x1662, 0, 0x0A00, 0x0102, 1, 1},
      {0x164E, 0, 0x0F11, 0x0000, 0, 1},
      {0x1662, 0, 0x0800, 0x1F00, 1, 0},
  };
  for (const Case& c : cases) {
    AdapterRecord rec = RecordOf(c.chip);
    rec.port_hw_cfg_word = c.hw_cfg;
    rec.ext_phy_config = c.phy;
    rec.ext_phy2_config = c.phy2;
    EXPECT_EQ(HasTzraExtPhy2(&rec), c.ext_phy2) << std::hex << c.phy2;
    EXPECT_EQ(IsTzraSpeedCfgPort(&rec), c.speed_cfg) << std::hex << c.chip << " " << c.phy;
  }
  AdapterRecord gigabit = RecordOf(0x168A, kNicGigabit);
  gigabit.ext_phy2_config = 0x0100;
  gigabit.ext_phy_config = 0x0900;
  EXPECT_EQ(HasTzraExtPhy2(&gigabit) + IsTzraSpeedCfgPort(&gigabit), 0);
}

TEST_F(TenGigIdentityTest, TwoPortFunctionsSitOnTheirPathsWithTheirPortWords) {
  TenGigDescription two = TwoPort();
  // Port block q = 0 of each path: hardware configuration, second PHY, PHY.
  two.extra = R"("paths": [{"words": )" + Words({{0x190, 0x02000001}, {0x19C, 0x0203}, {0x1B4, 0x0A04}}) +
              R"(}, {"words": )" + Words({{0x190, 0x11}, {0x19C, 0xFF00}, {0x1B4, 0x0000}}) + "}],";
  StartTenGig({two});
  struct Want {
    int fn;
    std::uint32_t pf, path, port, hw, phy, phy2;
    bool ext_phy;
  } want[] = {{0, 0, 0, 0, 0x02000001, 0x0A04, 0x0203, true}, {1, 0, 1, 1, 0x11, 0x0000, 0xFF00, false}};
  for (const Want& w : want) {
    AdapterRecord rec = Copy(Interface(two, w.fn));
    rec.supported_flag = w.ext_phy ? 0 : 0x1000;
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.pf_id, w.pf);
    EXPECT_EQ(rec.path_id, w.path);
    EXPECT_EQ(rec.uMaxPhyPorts, 2u);
    EXPECT_EQ(rec.function_id, w.port);
    EXPECT_EQ(rec.port_hw_cfg_word, w.hw);
    EXPECT_EQ(rec.ext_phy_config, w.phy);
    EXPECT_EQ(rec.ext_phy2_config, w.phy2);
    EXPECT_EQ((rec.supported_flag & 0x1000) != 0, w.ext_phy);
    EXPECT_EQ(DEVTzra_get_path_num(&rec), w.path);
    std::uint32_t port = 9;
    ASSERT_EQ(DEVTzra_get_port_num(&rec, &port), 0);
    EXPECT_EQ(port, 0u) << "one port block per path in two-port mode";
  }
  EXPECT_TRUE(sim::Journal().UnlistedRegisters().empty());
}

// The adapter details carry each port's hardware configuration word as their chip-layer word,
// where the commands see a port with SFP media (bit 25).
TEST_F(TenGigIdentityTest, TheAdapterDetailsCarryThePortHardwareWord) {
  TenGigDescription two = TwoPort();
  two.extra = R"("paths": [{"words": )" + Words({{0x190, 0x02000001}}) + R"(}, {"words": )" + Words({{0x190, 0x11}}) +
              "}],";
  StartTenGig({two});
  for (const auto& [fn, hw] : {std::pair{0, 0x02000001u}, std::pair{1, 0x11u}}) {
    const AdapterRecord* rec = Find(Interface(two, fn).c_str());
    ASSERT_NE(rec, nullptr);
    VYK_PLOR_ADAPTER_INFO_EX info{};
    info.version = kPlorInfoVersion;
    ASSERT_EQ(VykmapiGetPLORNicInfoEx(rec->handle, &info), VYKMAPI_OK);
    EXPECT_EQ(info.chip_word, hw) << fn;
  }
}

TEST_F(TenGigIdentityTest, FourPortModeNumbersThePortsAcrossBothPaths) {
  TenGigDescription four = FourPort();
  // Port block q = 1 of path 0 holds port 2's words.
  four.extra += R"("paths": [{"words": )" + Words({{0x190 + 400, 0x22}, {0x1B4 + 400, 0x0100}}) + "}],";
  StartTenGig({four});
  for (int fn = 0; fn < 4; ++fn) {
    AdapterRecord rec = Copy(Interface(four, fn));
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.uMaxPhyPorts, 4u);
    EXPECT_EQ(rec.function_id, static_cast<std::uint32_t>(fn)) << "2 x (pf_id & 1) + path_id";
    EXPECT_EQ(rec.port_hw_cfg_word, fn == 2 ? 0x22u : 0u);
    EXPECT_EQ((rec.supported_flag & 0x1000) != 0, fn == 2) << "PHY type 0x100";
    std::uint32_t is4 = 0;
    ASSERT_EQ(DEVTzra_is_4port(&rec, &is4), 0);
    EXPECT_EQ(is4, 1u);
  }
  // The port block index within the path: 1 for functions 2, 3, 6 and 7.
  AdapterRecord rec = Copy(Interface(four, 0));
  for (std::uint32_t fn = 0; fn < 8; ++fn) {
    rec.function_no = fn;
    std::uint32_t port = 9;
    ASSERT_EQ(DEVTzra_get_port_num(&rec, &port), 0);
    EXPECT_EQ(port, (fn & 2) != 0 ? 1u : 0u) << fn;
  }
  // A valid override of the mode register wins.
  Poke(Interface(four, 0), 0xA720, 0x1);
  rec = Copy(Interface(four, 3));
  ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.uMaxPhyPorts, 2u);
  EXPECT_EQ(rec.function_id, 1u);
  Poke(Interface(four, 0), 0xA720, 0x3);
  ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.uMaxPhyPorts, 4u);
}

TEST_F(TenGigIdentityTest, ThePortSwapStrapByGeneration) {
  struct Case {
    const char* device;
    std::uint32_t pf[2], path[2], port[2];
  } cases[] = {
      {"0x164e", {1, 0}, {0, 0}, {1, 0}},  // Jva: pf_id flipped
      {"0x1650", {1, 0}, {0, 0}, {1, 0}},  // Jvah
      {"0x1662", {0, 0}, {1, 0}, {1, 0}},  // Jvb: path_id flipped
      {"0x168a", {0, 0}, {0, 1}, {0, 1}},  // Jvc: the strap is not read
  };
  for (const Case& c : cases) {
    TenGigDescription two = TwoPort();
    two.device = c.device;
    two.extra = R"("registers": {"0xa4fc": 8},)";
    StartTenGig({two});
    for (int fn = 0; fn < 2; ++fn) {
      AdapterRecord rec = Copy(Interface(two, fn));
      ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK) << c.device;
      EXPECT_EQ(rec.pf_id, c.pf[fn]) << c.device << " " << fn;
      EXPECT_EQ(rec.path_id, c.path[fn]) << c.device << " " << fn;
      EXPECT_EQ(rec.function_id, c.port[fn]) << c.device << " " << fn;
    }
    const bool read = std::string(c.device) != "0x168a";
    bool spio = false;
    for (const sim::NodeEntry& e : Requests("private.3")) spio = spio || e.offset == 0xA4FC;
    EXPECT_EQ(spio, read) << c.device;
  }
}

TEST_F(TenGigIdentityTest, ExternalPhyTypesSetOrClearTheBit) {
  StartTenGig({TwoPort()});
  struct Case {
    std::uint32_t phy;
    bool set;
  } cases[] = {{0x0000, false}, {0x0100, true}, {0x0905, true}, {0x1000, true},
               {0x1100, false}, {0xFD00, false}, {0xFF00, false}};
  AdapterRecord rec = Copy("vmnic20");
  for (const Case& c : cases) {
    PokeShmem("vmnic20", 0, 0x1B4, c.phy);
    rec.supported_flag = c.set ? 0x4 : 0x1004;
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    EXPECT_EQ(rec.supported_flag, c.set ? 0x1004u : 0x4u) << std::hex << c.phy;
  }
}

TEST_F(TenGigIdentityTest, AFailedRegisterReadAnswers98) {
  struct Case {
    const char* address;
    bool identity_written;  // pf_id and path_id written before the failure
  } cases[] = {{"0x450000", false}, {"0xa720", true}, {"0xa2b4", true}, {"0x1081b4", true}};  // path 1's PHY word
  for (const Case& c : cases) {
    StartTenGig({TwoPort()}, std::string(R"({"on": "vmnic21", "request": "private.3", "address": ")") + c.address +
                                 R"(", "errno": "EIO"})");
    AdapterRecord rec = Copy("vmnic21");
    rec.path_id = 7;
    rec.ext_phy_config = 0x55;
    EXPECT_EQ(IdentifyTzraPort(&rec), VYKMAPI_READ_REGISTER_FAILED) << c.address;
    EXPECT_EQ(rec.path_id, c.identity_written ? 1u : 7u) << c.address;
    EXPECT_EQ(rec.ext_phy_config, 0x55u) << "left as it was";
  }
}

TEST_F(TenGigIdentityTest, TheSecondRegionOfThePath) {
  TenGigDescription two = TwoPort();
  two.extra = R"("paths": [{"region2": "0x180000"}, {"region2": "0x188000"}],)";
  TenGigDescription jva = TwoPort();
  jva.name = "tza";
  jva.device = "0x164e";
  jva.bus = 76;
  jva.first_interface = 30;
  StartTenGig({two, jva}, R"({"on": "vmnic31", "request": "private.3", "address": "0xa460", "errno": "EIO"})");
  std::uint32_t base = 9;
  for (int fn = 0; fn < 2; ++fn) {
    AdapterRecord rec = Copy(Interface(two, fn));
    ASSERT_EQ(IdentifyTzraPort(&rec), VYKMAPI_OK);
    ASSERT_EQ(GetShmemBase2(&rec, &base), VYKMAPI_OK);
    EXPECT_EQ(base, fn == 0 ? 0x180000u : 0x188000u);
  }
  AdapterRecord rec = Copy("vmnic30");
  EXPECT_EQ(GetShmemBase2(&rec, &base), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(base, 0u);
  // A Jvb record made by hand on the failing function.
  rec = Copy("vmnic31");
  rec.chip_rev_id = 0x16620000;
  rec.path_id = 0;
  EXPECT_EQ(GetShmemBase2(&rec, &base), VYKMAPI_READ_REGISTER_FAILED);
}

TEST_F(TenGigIdentityTest, TheMultiFunctionWordOfTheFunction) {
  char fault[96];
  std::snprintf(fault, sizeof fault, R"({"on": "vmnic21", "request": "private.3", "address": "0x%x", "errno": "EIO"})",
                Shmem(1) + FunctionEntry(kMfTableOffset, 1));
  StartTenGig({TwoPort()}, fault);
  PokeShmem("vmnic20", 0, FunctionEntry(kMfTableOffset, 0) + 20, 0x1234);
  std::uint32_t out = 7;
  AdapterRecord rec = Copy("vmnic20");
  get_mf_mode(&rec, &out);
  EXPECT_EQ(out, 0x1234u);
  rec = Copy("vmnic21");  // its entry's first word cannot be read
  out = 7;
  get_mf_mode(&rec, &out);
  EXPECT_EQ(out, 7u);
}

// The link-status reader's identification takes what an earlier one of the function read in the
// same scan (answered without a request) in place of the reads; the strap word is read live
// every time and the fields come out as a whole identification gives them.
TEST_F(TenGigIdentityTest, TheLinkStatusReadersIdentificationKeepsOnlyWhatHolds) {
  enum class Step { kSameScan, kStrapChanged, kForget, kNewScan, kNoScan, kFieldsWritten, kOtherFunction };
  struct Case {
    const char* what;
    Step step;
    bool reads_identity;  // the checked call reads the identity register from the device
  } cases[] = {
      {"the same scan", Step::kSameScan, false},
      {"the strap changed on the chip", Step::kStrapChanged, false},
      {"after a request that may change a device", Step::kForget, true},
      {"a new scan", Step::kNewScan, true},
      {"without a scan", Step::kNoScan, true},
      {"fields written since", Step::kFieldsWritten, false},
      {"another function's record carrying this one's", Step::kOtherFunction, true},
  };
  TenGigDescription two = TwoPort();  // Jvb: the strap is read
  two.extra = R"("paths": [{"words": )" + Words({{0x190, 0x02000001}, {0x19C, 0x0203}, {0x1B4, 0x0A04}}) +
              R"(}, {"words": )" + Words({{0x190, 0x11}, {0x19C, 0xFF00}, {0x1B4, 0x0000}}) + "}],";
  TenGigDescription four = FourPort();  // Jvc: no strap
  four.extra += R"("paths": [{"words": )" + Words({{0x190 + 400, 0x22}, {0x1B4 + 400, 0x0100}}) + "}],";
  TenGigDescription jva = TwoPort();  // one path: the strap swaps the functions' port blocks
  jva.name = "tza";
  jva.device = "0x164e";
  jva.extra = R"("paths": [{"words": )" +
              Words({{0x190, 0x31}, {0x1B4, 0x0A00}, {0x190 + 400, 0x02000032}, {0x19C + 400, 0x0102}}) + "}],";
  for (const TenGigDescription* d : {&two, &four, &jva}) {
    const bool strap = d != &four;
    for (const Case& c : cases) {
      if (c.step == Step::kStrapChanged && !strap) continue;
      SCOPED_TRACE(std::string(c.what) + " on " + d->name);
      StartTenGig({*d});
      const int fn = d == &four ? 2 : 0;
      std::optional<VykmapiHostScan> scan;
      if (c.step != Step::kNoScan) scan.emplace();
      AdapterRecord rec = Copy(Interface(*d, fn));
      std::uint32_t base = 0;
      // The first call reads the device, the second is answered by what the scan keeps.
      for (int i = 0; i < 2; ++i) ASSERT_EQ(IdentifyTzraPortForLinkStatus(&rec, &base), VYKMAPI_OK);
      switch (c.step) {
        case Step::kSameScan:
        case Step::kNoScan: break;
        case Step::kStrapChanged:
          ASSERT_TRUE(sim::StateStore(root_).Set(d->name, "register.0xa4fc", 8));
          break;
        case Step::kForget: ForgetDeviceSnapshot(); break;
        case Step::kNewScan: scan.reset(); scan.emplace(); break;
        case Step::kFieldsWritten:
          rec.pf_id = rec.path_id = rec.function_id = 7;
          rec.uMaxPhyPorts = 9;
          rec.port_hw_cfg_word = rec.ext_phy_config = rec.ext_phy2_config = 0x5A5A;
          rec.supported_flag ^= 0x1000;
          break;
        case Step::kOtherFunction: {
          const TzraKeptPort kept = rec.tzra_port;
          rec = Copy(Interface(*d, 1));
          rec.tzra_port = kept;
          break;
        }
      }
      const std::uint32_t flags = rec.supported_flag;
      sim::Journal().Clear();
      base = 0;
      ASSERT_EQ(IdentifyTzraPortForLinkStatus(&rec, &base), VYKMAPI_OK);
      std::multiset<std::uint32_t> asked;
      for (const sim::NodeEntry& e : Requests("private.3")) asked.insert(e.offset);
      EXPECT_EQ(asked.count(0x450000) != 0, c.reads_identity);
      EXPECT_EQ(asked.count(0xA4FC), strap ? 1u : 0u) << "the strap read live, once";
      if (!c.reads_identity) {
        // The one-path chip's swapped function reads the other port block, not read in the scan yet.
        const bool other_block = d == &jva && c.step == Step::kStrapChanged;
        EXPECT_EQ(asked.size(), asked.count(0xA4FC) + (other_block ? 3 : 0)) << "nothing but the strap";
        if (other_block) {
          EXPECT_EQ(asked.count(Shmem(0) + 0x190 + 400), 1u);
        }
      }
      // As a whole identification of a copy gives them.
      AdapterRecord whole = Copy(rec.service_name);
      whole.supported_flag = flags;
      std::uint32_t whole_base = 0;
      ASSERT_EQ(IdentifyTzraPort(&whole, &whole_base), VYKMAPI_OK);
      EXPECT_EQ(base, whole_base);
      EXPECT_EQ(rec.pf_id, whole.pf_id);
      EXPECT_EQ(rec.path_id, whole.path_id);
      EXPECT_EQ(rec.uMaxPhyPorts, whole.uMaxPhyPorts);
      EXPECT_EQ(rec.function_id, whole.function_id);
      EXPECT_EQ(rec.port_hw_cfg_word, whole.port_hw_cfg_word);
      EXPECT_EQ(rec.ext_phy_config, whole.ext_phy_config);
      EXPECT_EQ(rec.ext_phy2_config, whole.ext_phy2_config);
      EXPECT_EQ(rec.supported_flag, whole.supported_flag);
      if (c.step == Step::kStrapChanged) {
        EXPECT_EQ(d == &jva ? rec.pf_id : rec.path_id, 1u) << "swapped";
        if (d == &jva) {
          EXPECT_EQ(rec.port_hw_cfg_word, 0x02000032u) << "the other port block";
        }
      }
    }
  }
}

}  // namespace
}  // namespace skelder::testing
