// The sriov mode: its status texts, the three configuration answers and the failure answer, the
// staged file (new files, the option checks, the read-back limits, the VF limits), and the
// commands over a device tree in memory (the PFs read, written and shown in single-function
// mode, the gates).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "cli/modes/sriov/sriov_texts.h"
#include "adapter/partition_boards.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"
#include "test_host.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using testing::Adapter;
using testing::ConsoleCapture;
using testing::FieldValues;
using Strings = std::vector<std::string>;
using Self = AdapterSRIOVCmdsProcessor;

// Boards of each kind the rules tell apart.
objects::DvPhyAdapterInfo TenGig(std::uint32_t ports = 2) { return Adapter(5, ports, 0x1D7A, 0x0201, 0x168A, 0x1D7A); }
objects::DvPhyAdapterInfo TenGigOneGigPorts(std::uint32_t ports = 4) {
  return Adapter(5, ports, 0x1B9D, 0x4100, 0x168A, 0x1D7A);
}
objects::DvPhyAdapterInfo Lka() { return Adapter(6, 2, 0x1C5B, 0x0101, 0x8070); }
objects::DvPhyAdapterInfo Wkb() { return Adapter(6, 2, 0x1C5B, 0x0111, 0x1634); }
objects::DvPhyAdapterInfo Lkp() { return Adapter(6, 2, 0x1C5B, 0x0121, 0x8170); }
objects::DvPhyAdapterInfo Varden() { return Adapter(6, 4, 0x1B9D, 0x0430, 0x8070); }
objects::DvPhyAdapterInfo WkbTkmo(std::uint32_t oemMode) {
  objects::DvPhyAdapterInfo info = Adapter(6, 2, 0x1C5B, 0x11EA, 0x1643);
  info.adapter_word_d = oemMode;
  return info;
}
// A current-family board of none of the three lines.
objects::DvPhyAdapterInfo OtherCurrent() { return Adapter(6, 2, 0x1C5B, 0x7777, 0x8070); }

TEST(SriovTextsTest, StatusTexts) {
  struct Row {
    std::uint32_t status;
    const char* text;
  } rows[] = {
      {0, "Failed, Unknown"},
      {4, "Failed, PF-Number not provided"},
      {5, "Failed, Unknown"},
      {6, "Failed, Invalid parameter"},
      {8, "Failed, Feature not supported for this adapter"},
      {12, "Failed, Unknown"},
      {14, "Failed, Host not found"},
      {16, "Failed, VFs not supported on storage function"},
      {17, "Failed, VFs greater than max VFs per port"},
      {19, "Failed, File Error"},
      {20, "Failed, Cfg Update Error"},
      {21, "Failed, Adapter not found"},
      {22, "Failed, Function Not Found"},
      {35, "Failed, SRIOV not supported in MF mode"},
      {36, "Failed, SRIOV failed"},
      {40, "Failed, Feature supported using Fsgt config"},
      {47, "Failed, VF setting is read-only"},
      {48, "Failed, Unknown"},
  };
  for (const Row& row : rows) EXPECT_STREQ(SriovStatusTexts().Text(row.status), row.text) << row.status;
}

class SriovAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_PfVfCountMap.clear(); }
  void TearDown() override { g_PfVfCountMap.clear(); }
  template <class Show>
  std::string Text(Show show) {
    ConsoleCapture console;
    show();
    return console.Take();
  }
  Self mode_{nullptr, "sriov", "-s", "", 0, 0};
};

TEST_F(SriovAnswerTest, FailureAnswer) {
  std::string text = Text([&] { Self::DisplayError(mode_, kCmdHelpRequested, kOutputText, false, false); });
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"});
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"NA"});
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Unknown"});
  EXPECT_TRUE(FieldValues(text, "Reboot Required").empty());
  // The list's name, then the closing stars at once.
  EXPECT_NE(text.find("Message: Failed, Unknown\nSriov Config: ****"), std::string::npos) << text;
  // set's failure: "Reboot Required" false between "SRIOV" and "Message".
  text = Text([&] { Self::DisplayError(mode_, kCmdFileError, kOutputXml, true, false); });
  const auto sriov = text.find("<field name=\"SRIOV\">");
  const auto reboot = text.find("<field name=\"Reboot Required\">\n<bool>false</bool>");
  const auto message = text.find("<string>Failed, File Error</string>");
  EXPECT_LT(sriov, reboot);
  EXPECT_LT(reboot, message);
  EXPECT_NE(text.find("<field name=\"Sriov Config\">\n<list type=\"structure\">\n</list>"), std::string::npos) << text;
}

TEST_F(SriovAnswerTest, SingleFunctionListsTheMapLeavingOutOneGigPositions) {
  // An empty map: an empty list, every other field written.
  std::string text = Text([&] { Self::DisplaySRIOVInSF(mode_, 0, TenGig(), kOutputText, false, false); });
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Single-Function"});
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Disabled"});
  EXPECT_TRUE(FieldValues(text, "Pf Number").empty());
  // Positions 2 and 3 of a board with one-gigabit ports are left out, whatever the PF numbers.
  g_PfVfCountMap = {{0, 8}, {1, 0}, {5, 16}, {6, 24}, {9, 32}};
  text = Text([&] { Self::DisplaySRIOVInSF(mode_, 3, TenGigOneGigPorts(), kOutputText, true, true); });
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});
  EXPECT_EQ(FieldValues(text, "Pf Number"), (Strings{"0", "1", "9"}));
  EXPECT_EQ(FieldValues(text, "VFs Per PF"), (Strings{"8", "0", "32"}));
  // The same board reporting no ports: nothing divides, nothing is left out.
  text = Text([&] { Self::DisplaySRIOVInSF(mode_, 1, TenGigOneGigPorts(0), kOutputText, false, false); });
  EXPECT_EQ(FieldValues(text, "Pf Number").size(), 5u);
}

TEST_F(SriovAnswerTest, TenGigPartitions) {
  NIC_PART_CFG cfg{};
  cfg.flags = 1;
  cfg.sriov_supported = 1;
  cfg.sriov_enabled = 1;
  for (std::uint32_t f = 0; f < 8; ++f) cfg.func_cfg[f].pf_allocation = 8 * f;
  std::string text = Text([&] { Self::DisplaySRIOVCfgForHoxxInMF(mode_, TenGig(), kOutputText, false, false, cfg); });
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Multi-Function"});
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Pf Number"), (Strings{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(FieldValues(text, "VFs Per PF")[7], "56");
  text = Text([&] { Self::DisplaySRIOVCfgForHoxxInMF(mode_, TenGigOneGigPorts(), kOutputText, false, false, cfg); });
  EXPECT_EQ(FieldValues(text, "Pf Number"), (Strings{"0", "1", "4", "5"}));
  // Without SR-IOV support: "NA" and no list entries, whatever the record holds.
  cfg.sriov_supported = 0;
  text = Text([&] { Self::DisplaySRIOVCfgForHoxxInMF(mode_, TenGig(), kOutputText, false, false, cfg); });
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"NA"});
  EXPECT_TRUE(FieldValues(text, "Pf Number").empty());
}

TEST_F(SriovAnswerTest, CurrentFamilyModesAndVardenPfs) {
  struct Case {
    std::uint32_t flags;
    const char* mode;
  } cases[] = {{1, "Multi-Function"}, {5, "Multi-Function"}, {4, "Tkmo"}, {2, "Unknown"}, {8, "Unknown"}};
  NUXX_NIC_PART_CFG cfg{};
  for (std::uint32_t f = 0; f < 16; ++f) cfg.func[f].pf_allocation = f;
  for (const Case& c : cases) {
    cfg.mode_flags = c.flags;
    const std::string text =
        Text([&] { Self::DisplaySRIOVCfgForNuxxInMF(mode_, Lka(), kOutputText, false, false, cfg); });
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{c.mode}) << c.flags;
    EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Disabled"}) << c.flags;
    EXPECT_EQ(FieldValues(text, "Pf Number").size(), 16u) << c.flags;
  }
  // A Varden board: PFs 8 to 15 only with an enabled Ethernet function among them.
  cfg.mode_flags = 1;
  cfg.sriov_enabled = 1;
  cfg.func[12].flags = 0x1;  // enabled, no Ethernet
  std::string text = Text([&] { Self::DisplaySRIOVCfgForNuxxInMF(mode_, Varden(), kOutputText, false, false, cfg); });
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Pf Number").size(), 8u);
  cfg.func[13].flags = 0x3;
  text = Text([&] { Self::DisplaySRIOVCfgForNuxxInMF(mode_, Varden(), kOutputText, false, false, cfg); });
  EXPECT_EQ(FieldValues(text, "Pf Number").size(), 16u);
}

// The staged file of a test: its lines as written, read back by the kit.
class SriovStagedFileTest : public runtime::testing::HostRootTest {
 protected:
  static constexpr const char* kPath = "/tmp/SriovCfg_Adapter_0_7_0";
  void SetUp() override {
    HostRootTest::SetUp();
    g_PfVfCountMap.clear();
  }
  void TearDown() override {
    g_PfVfCountMap.clear();
    HostRootTest::TearDown();
  }
  void Write(const std::string& content) {
    std::ofstream(Host(kPath), std::ios::binary) << content;
    std::filesystem::permissions(Host(kPath), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  std::string Created(const objects::DvPhyAdapterInfo& info, const NParRecord& record,
                      std::uint32_t sfEnabled = 0) {
    kit::StagedFile file(kPath);
    EXPECT_EQ(Self::CreateSriovCfgFile(file, info, record, sfEnabled), kCmdSuccess);
    EXPECT_EQ(file.Commit(), kCmdSuccess);
    return runtime::testing::ReadFile(Host(kPath));
  }
  // The changes a setfile's words collect against the staged file at the path.
  std::uint32_t Update(const Strings& options, const objects::DvPhyAdapterInfo& info,
                       const NParRecord& record, kit::ChangeSet& changes) {
    Strings words{"Adapter_0_7_0"};
    words.insert(words.end(), options.begin(), options.end());
    const kit::StagedFile file(kPath);
    return Self::UpdateSriovCfgFile(words, info, record, file, changes);
  }
  static NParRecord Partitioned() {
    NParRecord record;
    record.hoxx.flags = 1;
    record.hoxx.sriov_supported = 1;
    record.nuxx.mode_flags = 1;
    return record;
  }
};

TEST_F(SriovStagedFileTest, NewFilesInTheByteOrderOfTheKeys) {
  NParRecord record = Partitioned();
  record.hoxx.sriov_enabled = 1;
  record.hoxx.func_cfg[1].pf_allocation = 8;
  EXPECT_EQ(Created(TenGig(), record),
            "Mode=Multi-Function\nPF_0_VFs=0\nPF_1_VFs=8\nPF_2_VFs=0\nPF_3_VFs=0\nPF_4_VFs=0\nPF_5_VFs=0\n"
            "PF_6_VFs=0\nPF_7_VFs=0\nSRIOV=Enabled\n");
  std::filesystem::remove(Host(kPath));
  record.hoxx.sriov_supported = 0;
  EXPECT_NE(Created(TenGig(), record).find("\nSRIOV=NA\n"), std::string::npos);
  std::filesystem::remove(Host(kPath));
  record.nuxx.func[12].pf_allocation = 24;
  EXPECT_EQ(Created(Lka(), record),
            "Mode=Multi-Function\nPF_0_VFs=0\nPF_10_VFs=0\nPF_11_VFs=0\nPF_12_VFs=24\nPF_13_VFs=0\nPF_14_VFs=0\n"
            "PF_15_VFs=0\nPF_1_VFs=0\nPF_2_VFs=0\nPF_3_VFs=0\nPF_4_VFs=0\nPF_5_VFs=0\nPF_6_VFs=0\nPF_7_VFs=0\n"
            "PF_8_VFs=0\nPF_9_VFs=0\nSRIOV=Disabled\n");
  std::filesystem::remove(Host(kPath));
  // Single-function mode: one line per PF the command read.
  g_PfVfCountMap = {{0, 16}, {3, 8}};
  EXPECT_EQ(Created(TenGig(4), NParRecord{}, 1), "Mode=Single-Function\nPF_0_VFs=16\nPF_3_VFs=8\nSRIOV=Enabled\n");
  // Another family has no file.
  kit::StagedFile file("/tmp/SriovCfg_Adapter_0_8_0");
  EXPECT_EQ(Self::CreateSriovCfgFile(file, Adapter(4, 1, 0x1D7A, 0x0301, 0x1639), record, 0), kCmdAdapterNotFound);
  EXPECT_FALSE(file.Present());
}

TEST_F(SriovStagedFileTest, OptionsAreCheckedBeforeAnythingIsStaged) {
  NParRecord record = Partitioned();
  record.hoxx.func_cfg[3].flags = 0x5;  // iSCSI
  record.nuxx.func[5].flags = 0x9;      // FCoE
  NParRecord single;          // flags 0
  struct Case {
    Strings options;
    objects::DvPhyAdapterInfo info;
    const NParRecord* record;
    std::uint32_t status;
  } cases[] = {
      {{"-v", "8"}, TenGig(), &record, kCmdParamError},
      {{"-v", "8", "-o", "Enabled"}, TenGig(), &record, kCmdParamError},
      {{"-n", "8", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "256", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},  // never PF 0
      {{"-n", "4294967296", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "+1", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "one", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "2", "-v", "8"}, TenGig(), &single, kCmdInvalidParam},  // below the port count in SF
      {{"-n", "16", "-v", "8"}, Wkb(), &record, kCmdInvalidParam},
      {{"-n", "2", "-v", "8"}, TenGigOneGigPorts(), &record, kCmdFeatureNotSupported},
      {{"-n", "7", "-v", "8"}, TenGigOneGigPorts(), &record, kCmdFeatureNotSupported},
      {{"-n", "3", "-v", "8"}, TenGig(), &record, kCmdTooManyStorageFunctions},
      {{"-n", "5", "-v", "0"}, Wkb(), &record, kCmdTooManyStorageFunctions},
      {{"-n", "0", "-v", "12"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "0", "-v", "8x"}, TenGig(), &record, kCmdInvalidParam},
      {{"-n", "0", "-v", "4294967304"}, TenGig(), &record, kCmdInvalidParam},  // never 8
      {{"-n", "0", "-v", "72"}, TenGig(), &record, kCmdTooManyPf},
      {{"-o", "yes"}, TenGig(), &record, kCmdInvalidParam},
      {{"-o", "yes", "-n", "0", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      // Read-only VF counts.
      {{"-v", "8"}, Lka(), &single, kCmdReadOnly},
      {{"-n", "0", "-v", "8"}, Lka(), &record, kCmdReadOnly},
      {{"-n", "0", "-v", "8"}, Lkp(), &record, kCmdReadOnly},
      {{"-n", "0", "-v", "8"}, Varden(), &record, kCmdReadOnly},
      {{"-n", "0", "-v", "8"}, WkbTkmo(4), &record, kCmdReadOnly},
      {{"-n", "0", "-v", "8"}, Wkb(), &single, kCmdReadOnly},
      {{"-n", "255", "-v", "8"}, TenGig(), &record, kCmdInvalidParam},
      // Accepted.
      {{"-n", "0", "-v", "8"}, WkbTkmo(0), &record, kCmdSuccess},
      {{"-n", "1", "-v", "64"}, TenGig(), &single, kCmdSuccess},
      {{"-n", "15", "-v", "200"}, OtherCurrent(), &record, kCmdSuccess},  // no limit
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& w : c.options) what += w + " ";
    kit::ChangeSet changes{{"stale", "1"}};
    EXPECT_EQ(Update(c.options, c.info, *c.record, changes), c.status) << what;
    if (c.status != kCmdSuccess) {
      EXPECT_TRUE(changes.empty()) << what;
    }
  }
}

TEST_F(SriovStagedFileTest, ChangesSpellTheirWords) {
  const NParRecord record = Partitioned();
  kit::ChangeSet changes;
  EXPECT_EQ(Update({"--sriov", "DISABLED", "--number-of-vfs", "016", "--PF-NUMBER", "1"}, TenGig(), record, changes),
            kCmdSuccess);
  EXPECT_EQ(changes, (kit::ChangeSet{{"PF_1_VFs", "16"}, {"SRIOV", "Disabled"}}));
  // An empty word stages the empty value; no options stage nothing; an option given last is
  // absent (the PF number here: 4).
  EXPECT_EQ(Update({"-o", ""}, TenGig(), record, changes), kCmdSuccess);
  EXPECT_EQ(changes, (kit::ChangeSet{{"SRIOV", ""}}));
  EXPECT_EQ(Update({}, TenGig(), record, changes), kCmdSuccess);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Update({"-o", "enabled", "-v", "8", "-n"}, TenGig(), record, changes), kCmdParamError);
  // Without words there is no identifier.
  const kit::StagedFile file(kPath);
  EXPECT_EQ(Self::UpdateSriovCfgFile({}, TenGig(), record, file, changes), kCmdInvalidParam);
}

TEST_F(SriovStagedFileTest, VfLimitsAddTheOtherPfsOfThePort) {
  // Two 10G ports: PFs 0, 2, 4 and 6 share port 0; the odd ones do not count for it.
  Write("PF_0_VFs=32\nPF_2_VFs=16\nPF_4_VFs=8\nPF_1_VFs=64\nPF_3_VFs=abc\nPF_6_VFs=64\n");
  const kit::StagedFile file(kPath);
  struct Case {
    objects::DvPhyAdapterInfo info;
    std::uint32_t pf;
    std::uint32_t count;
    bool single;
    std::uint32_t status;
  } cases[] = {
      {TenGig(), 6, 8, false, kCmdSuccess},      // 32 + 16 + 8 + 8: its own 64 is replaced
      {TenGig(), 6, 16, false, kCmdTooManyPf},   // 72
      {TenGig(), 0, 40, false, kCmdTooManyPf},   // 16 + 8 + 64 + 40
      {TenGig(), 1, 64, false, kCmdSuccess},     // "abc" counts 0
      {TenGig(), 0, 64, true, kCmdSuccess},      // single-function: the count alone
      {TenGig(), 0, 72, true, kCmdTooManyPf},
      {Lka(), 0, 240, true, kCmdSuccess},        // no limit of its own in single-function mode
      {TenGig(0), 6, 64, false, kCmdSuccess},    // no ports: no PF on its port
      {Wkb(), 6, 72, false, kCmdSuccess},        // 56 + 72 on port 0
      {Wkb(), 6, 80, false, kCmdTooManyPf},
      {Wkb(), 3, 64, false, kCmdSuccess},        // port 1: PF 1's 64 + 64
      {Wkb(), 3, 72, false, kCmdTooManyPf},
      {OtherCurrent(), 1, 1000, false, kCmdSuccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Self::ValidateVFCount(file, c.info, c.pf, c.count, c.single), c.status)
        << c.info.device_id << " PF " << c.pf << " count " << c.count;
  }
}

TEST_F(SriovStagedFileTest, ReadBackKeepsEachFamilysLimits) {
  Write("# a hand-edited file\nmode=Single-Function\npf_0_vfs=64\nPF_1_VFs=72\nPF_2_VFs=192 # a remark\n"
        "PF_3_VFs=200\nPF_4_VFs=240\nPF_5_VFs=4294967304\nSRIOV=NA\n");
  const kit::StagedFile file(kPath);
  NParRecord record = Partitioned();
  for (std::uint32_t f = 0; f < 8; ++f) record.hoxx.func_cfg[f].pf_allocation = 99;
  record.hoxx.sriov_enabled = 1;
  std::uint32_t sfEnabled = 7;
  ASSERT_EQ(Self::ReadSriovCfgFile(file, TenGig(), record, sfEnabled), kCmdSuccess);
  EXPECT_EQ(record.hoxx.sriov_enabled, 1u);  // "NA" leaves it
  const std::uint32_t tenGig[8] = {64, 99, 99, 99, 99, 8, 99, 99};  // 72 and more ignored; 2^32 + 8 is 8
  for (std::uint32_t f = 0; f < 8; ++f) EXPECT_EQ(record.hoxx.func_cfg[f].pf_allocation, tenGig[f]) << f;

  struct Case {
    objects::DvPhyAdapterInfo info;
    std::uint32_t expected[6];
  } cases[] = {
      {Wkb(), {64, 72, 99, 99, 99, 8}},
      {Lka(), {64, 72, 192, 99, 99, 8}},
      {Lkp(), {64, 72, 192, 200, 240, 8}},
      {OtherCurrent(), {99, 99, 99, 99, 99, 99}},  // never taken
  };
  for (const Case& c : cases) {
    for (auto& fn : record.nuxx.func) fn.pf_allocation = 99;
    ASSERT_EQ(Self::ReadSriovCfgFile(file, c.info, record, sfEnabled), kCmdSuccess);
    for (std::uint32_t f = 0; f < 6; ++f) EXPECT_EQ(record.nuxx.func[f].pf_allocation, c.expected[f]) << f;
  }
  EXPECT_EQ(sfEnabled, 7u);  // the partitioned reads never touch the single-function switch

  // Single-function mode: the switch and the PFs below the port count, into the map.
  Write("SRIOV=disabled\nPF_0_VFs=16\nPF_1_VFs=72\nPF_2_VFs=8\n");
  const kit::StagedFile single(kPath);
  NParRecord sf;
  g_PfVfCountMap = {{1, 32}};
  ASSERT_EQ(Self::ReadSriovCfgFile(single, TenGig(), sf, sfEnabled), kCmdSuccess);
  EXPECT_EQ(sfEnabled, 0u);
  EXPECT_EQ(g_PfVfCountMap, (PfVfCountMap{{0, 16}, {1, 32}}));
  // A missing file reads as one without keys.
  std::filesystem::remove(Host(kPath));
  const kit::StagedFile none(kPath);
  sfEnabled = 1;
  ASSERT_EQ(Self::ReadSriovCfgFile(none, TenGig(), sf, sfEnabled), kCmdSuccess);
  EXPECT_EQ(sfEnabled, 1u);
  EXPECT_EQ(Self::ReadSriovCfgFile(none, Adapter(4, 1, 0x1D7A, 0x0301, 0x1639), sf, sfEnabled), kCmdAdapterNotFound);
}

// The commands over a tree in memory, with the staged files below a host root of their own.
class SriovCommandTest : public SriovStagedFileTest {
 protected:
  void SetUp() override {
    SriovStagedFileTest::SetUp();
    kit::SetHostForTesting(&host_);
  }
  void TearDown() override {
    kit::SetHostForTesting(nullptr);
    SriovStagedFileTest::TearDown();
  }
  std::string Run(kit::CommandBody body, const Strings& words, std::uint32_t* status) {
    ConsoleCapture console;
    Strings args = words;
    *status = body(mode_, args, kOutputText);
    return console.Take();
  }
  // A 10G adapter in single-function mode at bus `bus`, one NIC function a port.
  testing::FakeAdapter& SingleFunctionAdapter(std::uint32_t bus, std::uint32_t ports) {
    testing::FakeAdapter& a = host_.Add(5, ports);
    a.info = TenGig(ports);
    for (std::uint32_t p = 0; p < ports; ++p) {
      testing::FakeFunction& f = a.Port(0, bus).Nic(p);
      f.sriovEnabled = 1;
      f.sriovVfs = 8 * (p + 1);
    }
    return a;
  }
  testing::FakeFunction& Function(testing::FakeAdapter& a, std::size_t port, std::size_t index = 0) {
    return *a.ports[port]->functions[index];
  }
  testing::FakeHost host_;
  Self mode_{nullptr, "sriov", "-s", "", 0, 0};
};

TEST_F(SriovCommandTest, SingleFunctionReadsFromTheMatchedPortOn) {
  testing::FakeAdapter& a = SingleFunctionAdapter(7, 3);
  // The first port's function has no information: the port matches nothing and is not read.
  Function(a, 0).infoResult = 1;
  Function(a, 2).sriovEnabled = 0;
  std::uint32_t status = 99;
  std::string text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Pf Number"), (Strings{"1", "2"}));
  EXPECT_EQ(FieldValues(text, "VFs Per PF"), (Strings{"16", "24"}));
  EXPECT_EQ(FieldValues(text, "SRIOV"), Strings{"Disabled"});  // as read last
  EXPECT_EQ(Function(a, 0).sriovReads, 0);

  // A second adapter in the same process answers as a run of its own: nothing of the first.
  SingleFunctionAdapter(8, 1);
  text = Run(&Self::CmdGetCommon, {"adapter_0_8_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Pf Number"), Strings{"0"});

  // A later port's PF that cannot be read: 36 and no configuration.
  Function(a, 2).sriovReadResult = 36;
  text = Run(&Self::CmdGetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdRefusedBySriov);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, SRIOV failed"});
  EXPECT_TRUE(FieldValues(text, "Pf Number").empty());
}

TEST_F(SriovCommandTest, SetWritesThePfsInOrderAndKeepsTheFileOnAFailure) {
  testing::FakeAdapter& a = SingleFunctionAdapter(7, 3);
  Write("SRIOV=Disabled\nPF_0_VFs=32\nPF_1_VFs=24\nPF_2_VFs=72\n");
  Function(a, 1).sriovWriteResult = 5;
  std::uint32_t status = 99;
  std::string text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdCfgUpdateError);
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"false"});
  EXPECT_EQ(Function(a, 0).sriovVfs, 32u);
  EXPECT_EQ(Function(a, 0).sriovEnabled, 0u);
  EXPECT_EQ(Function(a, 2).sriovWrites, 0);
  EXPECT_TRUE(runtime::testing::FileExists(Host(kPath)));

  // Written whole (201 is success), the hand-edited 72 skipped: the PF keeps its count.
  Function(a, 1).sriovWriteResult = 0;
  text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});
  EXPECT_EQ(FieldValues(text, "VFs Per PF"), (Strings{"32", "24", "24"}));
  EXPECT_EQ(Function(a, 2).sriovVfs, 24u);
  EXPECT_EQ(Function(a, 2).sriovWrites, 1);
  EXPECT_FALSE(runtime::testing::FileExists(Host(kPath)));

  // No file: 19, nothing written.
  text = Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}, &status);
  EXPECT_EQ(status, kCmdFileError);
  EXPECT_EQ(Function(a, 0).sriovWrites, 2);
}

TEST_F(SriovCommandTest, SelectionGates) {
  host_.Add(4, 1).Port(0, 1).Nic(0);
  testing::FakeAdapter& fsgt = host_.Add(5, 2);
  fsgt.info = Adapter(5, 2, 0x1E3C, 0x2200, 0x168A, 0x1D7A);  // a Tovo 10G board
  fsgt.info.adapter_word_d = 6;
  fsgt.Port(0, 2).Nic(0).tenGigParts.flags = 1;
  testing::FakeAdapter& oneGig = host_.Add(5, 4);
  oneGig.info = TenGigOneGigPorts();
  oneGig.Port(0, 3).Nic(2).tenGigParts.flags = 1;  // the matched PF sits on the third port
  testing::FakeAdapter& unreadable = host_.Add(6, 2);
  unreadable.info = Lka();
  unreadable.Port(0, 4).Nic(0).partsResult = 1;
  testing::FakeAdapter& noPorts = host_.Add(5, 0);
  noPorts.info = TenGigOneGigPorts(0);
  noPorts.Port(0, 5).Nic(2).tenGigParts.flags = 1;
  struct Case {
    kit::CommandBody body;
    const char* word;
    std::uint32_t status;
  } cases[] = {
      {&Self::CmdGetCommon, "Adapter_0_1_0", kCmdAdapterNotFound},  // the second gigabit family
      {&Self::CmdGetCommon, "Adapter_0_2_0", kCmdFsgtManaged},
      {&Self::CmdSetFileCommon, "Adapter_0_2_0", kCmdFsgtManaged},
      {&Self::CmdGetCommon, "Adapter_0_3_0", kCmdFeatureNotSupported},
      {&Self::CmdSetCommon, "Adapter_0_3_0", kCmdFeatureNotSupported},
      {&Self::CmdGetCommon, "Adapter_0_4_0", kCmdFunctionNotFound},
      {&Self::CmdGetCommon, "Adapter_0_5_0", kCmdSuccess},           // no ports: nothing divides
      {&Self::CmdSetFileCommon, "Adapter_0_5_0", kCmdAdapterNotFound},  // its record counts no ports
      {&Self::CmdGetCommon, "Adapter_0_5", kCmdAdapterNotFound},
      {&Self::CmdGetCommon, "Port_0_5_0_0", kCmdInvalidParam},
      {&Self::CmdGetCommon, "-h", kCmdHelpRequested},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Run(c.body, {c.word}, &status);
    EXPECT_EQ(status, c.status) << c.word;
    if (c.status == kCmdHelpRequested) {
      EXPECT_EQ(text, "") << c.word;
    }
  }
  // No word at all: the invalid identifier.
  std::uint32_t status = 99;
  Run(&Self::CmdGetCommon, {}, &status);
  EXPECT_EQ(status, kCmdInvalidParam);
  EXPECT_FALSE(runtime::testing::FileExists(Host("/tmp/SriovCfg_Adapter_0_2_0")));
}

}  // namespace
}  // namespace skelder::cli
