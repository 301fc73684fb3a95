// The nparCfg staging commands over a device tree in memory: new staged files in their line
// order, the read-back rules of a hand-edited file, a failed creation, and the rules of the port
// and function updates that no simulated adapter reaches (no port count, empty value words,
// staged values that break a rule).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"
#include "cli/modes/npar_cfg/adapter_npar_staging.h"
#include "adapter/partition_boards.h"
#include "console_capture.h"
#include "platform/shared_objects.h"
#include "port/fake_port_tree.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using runtime::testing::ReadFile;
using Self = AdapterNParCfgCmdsProcessor;
using Words = std::vector<std::string>;

constexpr const char* kPath = "/tmp/NParCfg_Adapter_0_7_0";

using testing::Adapter;
// Boards of the data set: a 10G board, a Tovo 10G board, a 10G board whose ports 2 and 3 are
// one-gigabit ports, a current-family Lka board, a Tkmo board and a Varden board.
objects::DvPhyAdapterInfo TenGig(std::uint32_t ports) { return Adapter(5, ports, 0x1D7A, 0x0201, 0x168A, 0x1D7A); }
objects::DvPhyAdapterInfo TovoTenGig(std::uint32_t ports) { return Adapter(5, ports, 0x1E3C, 0x2200, 0x168A, 0x1D7A); }
objects::DvPhyAdapterInfo OneGigTenGig(std::uint32_t ports) { return Adapter(5, ports, 0x1B9D, 0x4100, 0x168A, 0x1D7A); }
objects::DvPhyAdapterInfo Current(std::uint32_t ports) { return Adapter(6, ports, 0x1C5B, 0x0101, 0x8070, 0x1C5B); }
objects::DvPhyAdapterInfo TkmoBoard(std::uint32_t ports) { return Adapter(6, ports, 0x1C5B, 0x118F, 0x8070, 0x1C5B); }
objects::DvPhyAdapterInfo Varden(std::uint32_t ports) { return Adapter(6, ports, 0x1B9D, 0x0430, 0x8070, 0x1C5B); }

template <class Entry>
void SetFunction(Entry& e, std::uint8_t flags, std::uint8_t minBw, std::uint16_t maxBw, std::uint32_t allocation) {
  e.flags = flags;
  e.min_bw = minBw;
  e.max_bw = maxBw;
  e.pf_allocation = allocation;
}

// A record in multi-function mode whose every field tells where it came from: function f has
// flags f, minimum 10 + f, maximum 40 + f and allocation 70 + f (function 1 all ones, staged as
// -1), port p flow control p + 1.
NParRecord Distinct() {
  NParRecord r;
  r.hoxx.flags = 1;
  r.nuxx.mode_flags = 1;
  for (std::uint8_t f = 0; f < 16; ++f) {
    const std::uint32_t allocation = f == 1 ? 0xFFFFFFFFu : 70u + f;
    if (f < 8) SetFunction(r.hoxx.func_cfg[f], f, std::uint8_t(10 + f), std::uint16_t(40 + f), allocation);
    SetFunction(r.nuxx.func[f], f, std::uint8_t(10 + f), std::uint16_t(40 + f), allocation);
  }
  for (std::uint8_t p = 0; p < 4; ++p) r.nuxx.port[p].flow_control = std::uint8_t(p + 1);
  r.hoxx.port_cfg[0].flow_control = 1;
  r.hoxx.port_cfg[1].flow_control = 2;
  r.hoxx.port_cfg_ext[0].flow_control = 3;
  r.hoxx.port_cfg_ext[1].flow_control = 4;
  return r;
}

// The lines of a new file for Distinct(), written out in the order the file keeps them: the mode
// word, the functions in the text order of their numbers, each function's flags, maximum,
// minimum and allocation, then the ports.
std::string ExpectedFile(const std::vector<int>& functions, int ports) {
  std::string text = "NIC_Part_Cfg_Flags=1\n";
  for (int f : functions) {
    const std::string at = "Part_Func_" + std::to_string(f) + "_Cfg_";
    text += at + "Flags=" + std::to_string(f) + "\n";
    text += at + "Max_BW=" + std::to_string(40 + f) + "\n";
    text += at + "Min_BW=" + std::to_string(10 + f) + "\n";
    text += at + "Pf_Allocation=" + (f == 1 ? std::string("-1") : std::to_string(70 + f)) + "\n";
  }
  for (int p = 0; p < ports; ++p) text += "Part_Port_" + std::to_string(p) + "_Cfg_Flow_Control=" + std::to_string(p + 1) + "\n";
  return text;
}

class NParStagingTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    kit::SetHostForTesting(&host_);
  }
  void TearDown() override {
    kit::SetHostForTesting(nullptr);
    platform::SetRenameForTesting(nullptr);
    HostRootTest::TearDown();
  }
  void Write(const std::string& content) {
    std::ofstream(Host(kPath), std::ios::binary) << content;
    std::filesystem::permissions(Host(kPath), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  std::string Content() const { return ReadFile(Host(kPath)); }
  // The adapter at bus 7 with one NIC function on its first port, reading `record`.
  testing::FakeFunction& Board(const objects::DvPhyAdapterInfo& info, const NParRecord& record) {
    testing::FakeAdapter& a = host_.Add(info.nic_type, info.max_phy_ports);
    a.info = info;
    testing::FakeFunction& f = a.Port(0, 7).Nic(0);
    f.tenGigParts = record.hoxx;
    f.currentParts = record.nuxx;
    return f;
  }
  std::uint32_t Run(std::uint32_t (*body)(kit::CommandMode&, Words&, std::uint32_t), Words words) {
    testing::ConsoleCapture console;
    const std::uint32_t status = body(mode_, words, kOutputText);
    answer_ = console.Take();
    return status;
  }

  testing::FakeHost host_;
  AdapterNParCfgCmdsProcessor mode_{nullptr, "nparCfg", "-s", "", 0, 0};
  std::string answer_;
};

TEST_F(NParStagingTest, NewFilesKeepTheirLineOrder) {
  struct Case {
    objects::DvPhyAdapterInfo info;
    std::vector<int> functions;
    int ports;
  } cases[] = {
      {TenGig(2), {0, 1, 2, 3, 4, 5, 6, 7}, 2},
      {TenGig(4), {0, 1, 2, 3, 4, 5, 6, 7}, 4},
      {Current(1), {0, 10, 12, 14, 2, 4, 6, 8}, 1},
      {Current(2), {0, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {Current(4), {0, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Host(kPath));
    kit::StagedFile file(kPath);
    Self::CreateNParCfgFile(file, c.info, Distinct());
    ASSERT_EQ(file.Commit(), kCmdSuccess);
    const std::string expected = ExpectedFile(c.functions, c.ports);
    EXPECT_EQ(Content(), expected) << c.info.nic_type << "/" << c.ports;
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 1 + c.ports + 4 * std::ssize(c.functions));
  }
}

TEST_F(NParStagingTest, AHandEditedFileIsReadByTheFilesRules) {
  Write("Part_Func_2_Cfg_Min_BW=150\nPart_Func_3_Cfg_Min_BW=100\nPart_Func_4_Cfg_Min_BW=356\n"
        "Part_Func_5_Cfg_Min_BW=abc\nPart_Func_6_Cfg_Max_BW=356\nPart_Func_7_Cfg_Max_BW=101\n"
        "Part_Port_0_Cfg_Flow_Control=\npart_port_1_cfg_flow_control=3\nPart_Port_2_Cfg_Flow_Control=258\n"
        "NIC_Part_Cfg_Flags=0\nPart_Func_0_Cfg_Pf_Allocation=-1\nPart_Func_1_Cfg_Flags=0x09\n"
        "Part_Func_9_Cfg_Flags=33\n");
  const kit::StagedFile file(kPath);
  NParRecord r = Distinct();
  Self::ReadNParCfgFile(file, TenGig(4), r);
  EXPECT_EQ(r.hoxx.flags, 1u);                  // the mode word is never read back
  EXPECT_EQ(r.hoxx.func_cfg[2].min_bw, 12);     // past 100: kept
  EXPECT_EQ(r.hoxx.func_cfg[3].min_bw, 100);
  EXPECT_EQ(r.hoxx.func_cfg[4].min_bw, 100);    // its low 8 bits
  EXPECT_EQ(r.hoxx.func_cfg[5].min_bw, 0);      // no digits: 0
  EXPECT_EQ(r.hoxx.func_cfg[6].max_bw, 100);
  EXPECT_EQ(r.hoxx.func_cfg[7].max_bw, 47);
  EXPECT_EQ(r.hoxx.port_cfg[0].flow_control, 0);  // an empty value: 0 (Auto)
  EXPECT_EQ(r.hoxx.port_cfg[1].flow_control, 3);  // a key in lower case
  EXPECT_EQ(r.hoxx.port_cfg_ext[0].flow_control, 2);  // port 2 after the functions, low 8 bits
  EXPECT_EQ(r.hoxx.port_cfg_ext[1].flow_control, 4);  // no line: kept
  EXPECT_EQ(r.hoxx.func_cfg[0].pf_allocation, 0xFFFFFFFFu);
  EXPECT_EQ(r.hoxx.func_cfg[1].flags, 0);       // strtoul reads the 0 of "0x09"

  // A one-port current-family adapter reads no odd function; functions above 7 are read.
  NParRecord current = Distinct();
  Self::ReadNParCfgFile(file, Current(1), current);
  EXPECT_EQ(current.nuxx.mode_flags, 1u);
  EXPECT_EQ(current.nuxx.func[1].flags, 1);
  EXPECT_EQ(current.nuxx.func[9].flags, 9);
  EXPECT_EQ(current.nuxx.func[4].min_bw, 100);
  EXPECT_EQ(current.nuxx.port[0].flow_control, 0);
  EXPECT_EQ(current.nuxx.port[1].flow_control, 2);  // the adapter's only port is 0
  Self::ReadNParCfgFile(file, Current(2), current);
  EXPECT_EQ(current.nuxx.func[9].flags, 33);

  // No file changes nothing.
  std::filesystem::remove(Host(kPath));
  NParRecord none = Distinct();
  Self::ReadNParCfgFile(kit::StagedFile(kPath), TenGig(2), none);
  EXPECT_EQ(none.hoxx.func_cfg[2].min_bw, 12);
}

// The new file waits for the command's one write; when that fails, no file and no temporary one
// are left, and the command answers 19.
TEST_F(NParStagingTest, AFailedCreationLeavesNoFile) {
  Board(Current(2), Distinct());
  platform::SetRenameForTesting([](int, const char*, int, const char*) {
    errno = EIO;
    return -1;
  });
  for (auto body : {&Self::CmdSetFuncCfgCommon, &Self::CmdSetPortCfgCommon}) {
    EXPECT_EQ(Run(body, {"Adapter_0_7_0", "0", "--max-bw", "50"}), kCmdFileError);
    EXPECT_NE(answer_.find("Message: Failed, File Error"), std::string::npos) << answer_;
    EXPECT_TRUE(std::filesystem::is_empty(Host("/tmp")));
    // A refused command writes the creation alone, which fails the same way.
    EXPECT_EQ(Run(body, {"Adapter_0_7_0"}), kCmdFileError);
    EXPECT_TRUE(std::filesystem::is_empty(Host("/tmp")));
  }
  platform::SetRenameForTesting(nullptr);
  EXPECT_EQ(Run(&Self::CmdSetFuncCfgCommon, {"Adapter_0_7_0", "0", "--max-bw", "50"}), kCmdSuccess);
  EXPECT_NE(Content().find("Part_Func_0_Cfg_Max_BW=50\n"), std::string::npos);
}

TEST_F(NParStagingTest, SingleFunctionModeStagesNothing) {
  NParRecord single = Distinct();
  single.nuxx.mode_flags = 0;
  Board(Current(2), single);
  EXPECT_EQ(Run(&Self::CmdSetFuncCfgCommon, {"Adapter_0_7_0", "0", "--max-bw", "50"}), kCmdSuccess);
  EXPECT_NE(answer_.find("Mode: Single Function"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(Host("/tmp")));
  Write("Part_Func_0_Cfg_Max_BW=60\n");
  EXPECT_EQ(Run(&Self::CmdSetCommon, {"Adapter_0_7_0"}), kCmdSuccess);
  EXPECT_EQ(Content(), "Part_Func_0_Cfg_Max_BW=60\n");
}

// setportcfg's change from the words alone.
TEST(NParPortCfgTest, TheWordsOfAFlowControlChange) {
  objects::DvPhyPortInfo port;
  objects::DvFunctionInfo copper;
  objects::DvFunctionInfo sfp;
  sfp.uPlorWord = 1u << 25;
  struct Case {
    objects::DvPhyAdapterInfo info;
    Words words;
    bool sfpMedia;
    std::uint32_t status;
    const char* staged;  // port 1's line, null: none
  } cases[] = {
      {TenGig(2), {"A", "1", "--flow-control", "rx/TX"}, false, kCmdSuccess, "3"},
      {TenGig(2), {"A", "1", "-F", "tx", "-f", "rx"}, false, kCmdSuccess, "1"},  // the first occurrence
      {TenGig(2), {"A", "1", "-f", "auto"}, false, kCmdSuccess, "0"},
      {TenGig(2), {"A", "1", "-f", "Auto"}, true, kCmdFeatureNotSupported, nullptr},
      {TenGig(2), {"A", "1", "-f", "Disabled"}, true, kCmdSuccess, "4"},
      {TenGig(2), {"A", "1", "-f", ""}, false, kCmdSuccess, nullptr},  // an empty word changes nothing
      {TenGig(2), {"A", "1", "-f", "on"}, false, kCmdInvalidParam, nullptr},
      {TenGig(2), {"A", "1", "-f"}, false, kCmdSuccess, nullptr},  // the option without a word
      {TenGig(2), {"A", "1"}, false, kCmdSuccess, nullptr},
      {TenGig(2), {"A"}, false, kCmdInvalidParam, nullptr},
      {TenGig(2), {"A", "2", "-f", "rx"}, false, kCmdInvalidParam, nullptr},
      {TenGig(4), {"A", "257", "-f", "rx"}, false, kCmdInvalidParam, nullptr},  // never port 1
      {TenGig(4), {"A", "1x", "-f", "rx"}, false, kCmdInvalidParam, nullptr},
      {TenGig(0), {"A", "0", "-f", "rx"}, false, kCmdInvalidParam, nullptr},
      {Current(2), {"A", "1", "-f", "rx"}, false, kCmdReadOnly, nullptr},
      {Current(2), {"A", "1", "-f", ""}, false, kCmdReadOnly, nullptr},
      {Current(2), {"A", "1", "-f", "Auto"}, true, kCmdReadOnly, nullptr},
      {Current(2), {"A", "1"}, false, kCmdSuccess, nullptr},
  };
  for (const Case& c : cases) {
    kit::ChangeSet changes;
    const std::uint32_t status =
        Self::UpdateNParPortCfgFile(c.words, c.info, port, c.sfpMedia ? sfp : copper, changes);
    std::string what;
    for (const std::string& w : c.words) what += w + " ";
    EXPECT_EQ(status, c.status) << what;
    if (c.staged != nullptr) {
      EXPECT_EQ(changes, (kit::ChangeSet{{"Part_Port_1_Cfg_Flow_Control", c.staged}})) << what;
    } else {
      EXPECT_TRUE(changes.empty()) << what;
    }
  }
}

// setfunccfg's changes over a staged record and file, for the rules no simulated adapter reaches.
class NParFuncCfgTest : public runtime::testing::HostRootTest {
 protected:
  // The file as a new one from `record` with `edits` (an empty value removes the line), laid over
  // the record, then the update of `words`.
  std::uint32_t Update(const objects::DvPhyAdapterInfo& info, NParRecord record, const Words& words,
                       const kit::ChangeSet& edits = {}) {
    kit::ChangeSet lines = info.nic_type == 5 ? kit::CreatedEntries(npar_staging::TenGigKeys(info), record.hoxx)
                                              : kit::CreatedEntries(npar_staging::CurrentKeys(info), record.nuxx);
    for (const auto& [key, value] : edits) {
      if (value.empty()) {
        lines.erase(key);
      } else {
        lines[key] = value;
      }
    }
    kit::StagedFile file(kPath);
    file.Create(lines);
    Self::ReadNParCfgFile(file, info, record);
    changes_ = {{"untouched", "by a refusal"}};
    const std::uint32_t status = Self::UpdateNParFuncCfgFile(words, info, record, file, changes_);
    if (status != kCmdSuccess) {
      EXPECT_EQ(changes_, (kit::ChangeSet{{"untouched", "by a refusal"}}));
      changes_.clear();
    } else {
      changes_.erase("untouched");
    }
    return status;
  }
  std::string Flags(int f) const {
    auto it = changes_.find("Part_Func_" + std::to_string(f) + "_Cfg_Flags");
    return it == changes_.end() ? "-" : it->second;
  }

  kit::ChangeSet changes_;
};

// Ethernet functions with the whole bandwidth on function 0 and 1, nothing else.
NParRecord Plain(std::uint8_t flags = 3) {
  NParRecord r;
  r.hoxx.flags = 1;
  r.nuxx.mode_flags = 1;
  for (int f = 0; f < 16; ++f) {
    const std::uint8_t minBw = f < 2 ? 100 : 0;
    if (f < 8) SetFunction(r.hoxx.func_cfg[f], flags, minBw, 100, 0);
    SetFunction(r.nuxx.func[f], flags, minBw, 100, 0);
    r.nuxx.func[f].capabilities = 0x1E;
  }
  return r;
}

TEST_F(NParFuncCfgTest, WithoutAPortCountNoPortRuleApplies) {
  // A board whose third and fourth ports are one-gigabit ones, reporting no ports: no function is
  // a second partition of such a port, none lies on one, and no two share a port.
  EXPECT_EQ(Update(OneGigTenGig(0), Plain(), {"A", "6", "--fcoe", "enabled"}), kCmdSuccess);
  EXPECT_EQ(Flags(6), "11");  // FCoE added to Ethernet
  EXPECT_EQ(Update(OneGigTenGig(0), Plain(), {"A", "2", "--max-bw", "50"}), kCmdSuccess);
  NParRecord two = Plain();
  two.hoxx.func_cfg[0].flags = 0x9;
  EXPECT_EQ(Update(OneGigTenGig(0), two, {"A", "2", "--fcoe", "enabled"}), kCmdSuccess);  // function 0: no port of its own
  EXPECT_EQ(Update(OneGigTenGig(0), Plain(), {"A", "0", "-e", "disabled"}), kCmdSuccess);
  EXPECT_EQ(Flags(0), "0");
  // The current family's one-storage-protocol test finds no function on the port.
  NParRecord fcoe = Plain();
  fcoe.nuxx.func[0].flags = 0x9;
  EXPECT_EQ(Update(Current(0), fcoe, {"A", "2", "--iscsi", "enabled"}), kCmdSuccess);
  EXPECT_EQ(Flags(2), "5");
  EXPECT_EQ(Update(Current(2), fcoe, {"A", "2", "--iscsi", "enabled"}), kCmdExclusivityBroken);
}

TEST_F(NParFuncCfgTest, ProtocolWords) {
  struct Case {
    objects::DvPhyAdapterInfo info;
    Words words;
    std::uint32_t status;
    const char* flags;  // function 2's staged flags; "-": not staged
  } cases[] = {
      // An empty word changes nothing; the flags are written back as they were.
      {TenGig(2), {"A", "2", "--fcoe", ""}, kCmdSuccess, "3"},
      {Current(2), {"A", "2", "-r", ""}, kCmdSuccess, "3"},
      // Any other word is refused once the option's own checks have passed.
      {TenGig(2), {"A", "2", "--iscsi", "yes"}, kCmdInvalidParam, "-"},
      {TenGig(2), {"A", "2", "--roce", "yes"}, kCmdFeatureNotSupported, "-"},  // RoCE: not on the 10G family
      {Current(2), {"A", "2", "-e", "Enable"}, kCmdInvalidParam, "-"},
      {Current(2), {"A", "2", "-p", ""}, kCmdFeatureNotSupported, "-"},  // iWARP: any word
      // The later options see the earlier ones' flags: FCoE, then iSCSI, then Ethernet.
      {Current(2), {"A", "2", "-e", "enabled", "-c", "enabled", "-f", "enabled"}, kCmdSuccess, "3"},
      {Current(2), {"A", "2", "-c", "disabled", "-f", "enabled"}, kCmdSuccess, "9"},
      {Current(2), {"A", "2", "-r", "enabled"}, kCmdSuccess, "19"},
      {Current(2), {"A", "2", "-e", "disabled"}, kCmdSuccess, "0"},
      // The 10G family: iSCSI added to Ethernet; iSCSI and Ethernet off leave the function off.
      {TenGig(2), {"A", "2", "--iscsi", "Enabled"}, kCmdSuccess, "7"},
      {TenGig(2), {"A", "2", "--ethernet", "Disabled", "--iscsi", "disabled"}, kCmdSuccess, "0"},
      // A function number of the family only, in digits.
      {Current(2), {"A", "15", "--max-bw", "50"}, kCmdSuccess, "-"},
      {Current(2), {"A", "16"}, kCmdInvalidParam, "-"},
      {TenGig(2), {"A", "8"}, kCmdInvalidParam, "-"},
      {TenGig(2), {"A", "+2"}, kCmdInvalidParam, "-"},
      {TenGig(2), {"A"}, kCmdInvalidParam, "-"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& w : c.words) what += w + " ";
    EXPECT_EQ(Update(c.info, Plain(), c.words), c.status) << what;
    EXPECT_EQ(Flags(2), c.flags) << what;
  }
  // Ethernet and RoCE give a current-family function its allocation.
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "9", "-e", "enabled"}), kCmdSuccess);
  EXPECT_EQ(changes_.at("Part_Func_9_Cfg_Pf_Allocation"), "8");
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "3", "-r", "enabled"}), kCmdSuccess);
  EXPECT_EQ(changes_.at("Part_Func_3_Cfg_Pf_Allocation"), "16");
}

// Turning a protocol off leaves the function enabled while another protocol remains; turning
// the last one off clears the enabled bit too (a function is never written enabled with no
// protocol).
TEST_F(NParFuncCfgTest, TheLastProtocolOffDisablesTheFunction) {
  struct Case {
    objects::DvPhyAdapterInfo info;
    std::uint8_t flags;  // function 2's before
    const char* option;
    const char* staged;  // its flags after "<option> disabled"
  } cases[] = {
      {TenGig(2), 0x09, "-f", "0"},   {TenGig(2), 0x0B, "-f", "3"},   {TenGig(2), 0x0D, "-f", "5"},
      {TenGig(2), 0x05, "-c", "0"},   {TenGig(2), 0x07, "-c", "3"},   {TenGig(2), 0x0D, "-c", "9"},
      {Current(2), 0x09, "-f", "0"},  {Current(2), 0x0B, "-f", "3"},  {Current(2), 0x0D, "-f", "5"},
      {Current(2), 0x05, "-c", "0"},  {Current(2), 0x07, "-c", "3"},  {Current(2), 0x0D, "-c", "9"},
      {Current(2), 0x11, "-r", "0"},  {Current(2), 0x13, "-r", "3"},  {Current(2), 0x15, "-r", "5"},
  };
  for (const Case& c : cases) {
    NParRecord record = Plain();
    record.hoxx.func_cfg[2].flags = c.flags;
    record.nuxx.func[2].flags = c.flags;
    const std::string what = std::to_string(c.info.nic_type) + " flags " + std::to_string(c.flags) + " " + c.option;
    EXPECT_EQ(Update(c.info, record, {"A", "2", c.option, "disabled"}), kCmdSuccess) << what;
    EXPECT_EQ(Flags(2), c.staged) << what;
  }
}

TEST_F(NParFuncCfgTest, TenGigStorageRules) {
  // Tovo boards: FCoE and iSCSI on functions 2 and 3 of two ports, 4 to 7 of four.
  EXPECT_EQ(Update(TovoTenGig(4), Plain(), {"A", "3", "-f", "enabled"}), kCmdInvalidParam);
  EXPECT_EQ(Update(TovoTenGig(4), Plain(), {"A", "4", "-c", "enabled"}), kCmdSuccess);
  EXPECT_EQ(Flags(4), "5");
  EXPECT_EQ(Update(TovoTenGig(2), Plain(), {"A", "2", "-c", "enabled"}), kCmdSuccess);
  // One FCoE and at most one other storage function on a port.
  NParRecord iscsi = Plain();
  iscsi.hoxx.func_cfg[0].flags = 0x5;
  EXPECT_EQ(Update(TenGig(2), iscsi, {"A", "2", "-f", "enabled"}), kCmdSuccess);
  iscsi.hoxx.func_cfg[4].flags = 0x5;
  EXPECT_EQ(Update(TenGig(2), iscsi, {"A", "2", "-f", "enabled"}), kCmdTooManyStorageFunctions);
  EXPECT_EQ(Update(TenGig(2), iscsi, {"A", "2", "-c", "enabled"}), kCmdTooManyStorageFunctions);
  EXPECT_EQ(Update(TenGig(2), iscsi, {"A", "3", "-c", "enabled"}), kCmdSuccess);  // the other port
  // The whole record is checked: a port whose bandwidths do not add up refuses the change.
  NParRecord bandwidth = Plain();
  bandwidth.hoxx.func_cfg[0].min_bw = 60;
  EXPECT_EQ(Update(TenGig(2), bandwidth, {"A", "2", "-f", "enabled"}), kCmdBandwidthError);
  EXPECT_EQ(Update(TenGig(2), bandwidth, {"A", "2", "-f", "disabled"}), kCmdSuccess);
  // FCoE barred on the adapter: enabling it is refused, disabling it is not.
  NParRecord prevented = Plain(0xB);
  prevented.hoxx.prevent_fcoe = 1;
  EXPECT_EQ(Update(TenGig(2), prevented, {"A", "2", "-f", "enabled"}), kCmdFeatureNotSupported);
  EXPECT_EQ(Update(TenGig(2), prevented, {"A", "2", "-f", "disabled"}), kCmdSuccess);
  EXPECT_EQ(Flags(2), "3");
}

TEST_F(NParFuncCfgTest, StagedValues) {
  // Without the function's flags line no protocol option is looked at, not even iWARP.
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-p", "enabled", "-w", "60"}, {{"Part_Func_2_Cfg_Flags", ""}}),
            kCmdSuccess);
  EXPECT_EQ(changes_, (kit::ChangeSet{{"Part_Func_2_Cfg_Max_BW", "60"}}));
  // A staged minimum above the staged maximum refuses every change of the function.
  const kit::ChangeSet above = {{"Part_Func_2_Cfg_Min_BW", "90"}, {"Part_Func_2_Cfg_Max_BW", "80"}};
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-e", "enabled"}, above), kCmdValueTooLarge);
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-w", "100"}, above), kCmdSuccess);
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-m", "80"}, above), kCmdSuccess);
  // A missing maximum counts as 0; a staged value past 255 counts by its low 8 bits.
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-m", "1"}, {{"Part_Func_2_Cfg_Max_BW", ""}}), kCmdValueTooLarge);
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-m", "100"}, {{"Part_Func_2_Cfg_Max_BW", "356"}}), kCmdSuccess);
  // Typed bandwidths: digits within 0 to 100.
  for (const char* word : {"101", "150", "356", "-1", "", "5%"}) {
    EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-w", word}), kCmdInvalidParam) << word;
    EXPECT_TRUE(changes_.empty()) << word;
  }
  // The staged mode word decides Tkmo mode, on a board that takes it only.
  const kit::ChangeSet tkmo = {{"NIC_Part_Cfg_Flags", "4"}};
  EXPECT_EQ(Update(TkmoBoard(2), Plain(), {"A", "2", "-w", "50"}, tkmo), kCmdReadOnly);
  EXPECT_EQ(Update(TkmoBoard(2), Plain(), {"A", "2", "-w", "50"}), kCmdSuccess);
  EXPECT_EQ(Update(Current(2), Plain(), {"A", "2", "-w", "50"}, tkmo), kCmdSuccess);
  // Varden boards outside EP mode keep functions 8 to 15 out of reach.
  NParRecord ep = Plain(0);
  EXPECT_EQ(Update(Varden(4), ep, {"A", "8", "-w", "50"}), kCmdNotSupported);
  ep.nuxx.func[12].flags = 3;
  EXPECT_EQ(Update(Varden(4), ep, {"A", "8", "-w", "50"}), kCmdSuccess);
}

}  // namespace
}  // namespace skelder::cli
