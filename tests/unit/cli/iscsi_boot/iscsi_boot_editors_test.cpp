// The four editors of the iSCSI boot staged file as tables of option words over a staged file,
// the answers of the mode's commands that no simulated host gives, and that no trace line
// carries a staged value.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/kit/device_walk.h"
#include "console_capture.h"
#include "iscsi_boot_blocks.h"
#include "objects/utility/key_value_file.h"
#include "platform/shared_objects.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using Mode = PhysicalPortISCSIBootCfgCmdsProcessor;
using runtime::testing::ReadFile;
using Editor = std::uint32_t (*)(std::vector<std::string>&);

constexpr const char* kPath = "/tmp/ISCSIBootCfg_Port_0_2_0_0";
constexpr const char* kPort = "Port_0_2_0_0";
constexpr const char* kStaged = "IPVersion=IPv4\nMPIOMode=Disabled\nInitiatorIPAddress=10.0.0.5\n";

struct Case {
  const char* name;
  std::vector<std::string> words;  // after the port identifier
  std::uint32_t status;
  std::optional<std::string> after = std::nullopt;  // the file afterwards; none: as it was
  const char* staged = kStaged;                     // the file before; null: none
};

// What a change leaves of kStaged: new keys after its lines, in key order.
std::string Added(const std::string& lines) { return kStaged + lines; }

class IscsiBootEditorsTest : public runtime::testing::HostRootTest {
 protected:
  std::string Content() const { return ReadFile(Host(kPath)); }
  bool Exists() const { return std::filesystem::exists(Host(kPath)); }

  void Run(Editor editor, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      std::filesystem::remove(Host(kPath));
      if (c.staged != nullptr) std::ofstream(Host(kPath)) << c.staged;
      std::vector<std::string> words = {kPort};
      words.insert(words.end(), c.words.begin(), c.words.end());
      const std::vector<std::string> before = words;
      EXPECT_EQ(editor(words), c.status) << c.name;
      EXPECT_EQ(words, before) << c.name;
      if (c.after) {
        EXPECT_EQ(Content(), *c.after) << c.name;
      } else if (c.staged == nullptr) {
        EXPECT_FALSE(Exists()) << c.name;
      } else {
        EXPECT_EQ(Content(), c.staged) << c.name;
      }
    }
  }
};

const std::string k32(32, 'd');
const std::string k128(128, 'q');
const std::string k16(16, 'w');

TEST_F(IscsiBootEditorsTest, Mpio) {
  Run(&Mode::UpdateMPIOParamsInISCSIBootCfgFile,
      {
          {"nothing of its own", {"--ip-version", "IPv6"}, kCmdSuccess},
          {"nothing, no file", {}, kCmdSuccess, std::nullopt, nullptr},
          // A new file holds the editor's keys alone, in key order.
          {"all four, no file",
           {"-n", "Enabled", "-p", "disabled", "--MPIO-MODE", "enabled", "-a", "00:0e:1e:0a:01:ff"},
           kCmdSuccess,
           "MPIOMACAddress=00:0e:1e:0a:01:ff\nMPIOMode=Enabled\nUseIndependentTargetName=Enabled\n"
           "UseIndependentTargetPortal=Disabled\n",
           nullptr},
          {"a line replaced where it stands, the first of a repeated option", {"-m", "Enabled", "-m", "Disabled"},
           kCmdSuccess, "IPVersion=IPv4\nMPIOMode=Enabled\nInitiatorIPAddress=10.0.0.5\n"},
          {"an option as the last word", {"-m"}, kCmdSuccess},
          {"the empty word stages the empty value", {"-n", ""}, kCmdSuccess, Added("UseIndependentTargetName=\n")},
          {"another switch word", {"-m", "yes"}, kCmdInvalidParam},
          {"an option name as the value", {"-p", "-n", "Disabled"}, kCmdInvalidParam},
          {"a MAC address without a colon", {"-m", "Enabled", "-a", "000E1E0A01FF"}, kCmdInvalidParam},
          {"a MAC address as the last word", {"-m", "Disabled", "-a"}, kCmdSuccess, kStaged},
      });
}

TEST_F(IscsiBootEditorsTest, General) {
  Run(&Mode::UpdateGenParamsInISCSIBootCfgFile,
      {
          {"every option, in key order",
           {"-m", "enabled", "-v", "ipv6", "-r", "60", "-f", "Disabled", "-e", "Enabled", "-u", "255", "-d", k32, "-o",
            "onetimedisabled", "-a", "Enabled", "-s", "Disabled", "-c", "Enabled"},
           kCmdSuccess,
           "BootToiSCSITarget=OneTimeDisabled\nCHAPAuthentication=Enabled\nDHCPVendorID=" + k32 +
               "\nHbaBootMode=Enabled\nIPVersion=IPv6\nLinkUpDelayTime=255\nLunBusyRetryCount=60\n"
               "TCPIPParametersViaDHCP=Enabled\nTargetAsFirstHDD=Disabled\nUseTCPTimestamp=Enabled\n"
               "iSCSIParametersViaDHCP=Disabled\n",
           nullptr},
          {"numbers and words in the file's spelling", {"-u", "007", "-o", "ENABLED", "-r", "00"}, kCmdSuccess,
           "LinkUpDelayTime=7\nBootToiSCSITarget=Enabled\nLunBusyRetryCount=0\n",
           "LinkUpDelayTime=1\nBootToiSCSITarget=Disabled\n"},
          // IPv4 or IPv6 in any case, the words the file's reader knows, staged in its spelling.
          {"the IP version in any case", {"-v", "ipV6"}, kCmdSuccess,
           "IPVersion=IPv6\nMPIOMode=Disabled\nInitiatorIPAddress=10.0.0.5\n"},
          {"IPv4", {"-v", "IPV4"}, kCmdSuccess, std::nullopt},
          {"another IP version", {"-v", "6"}, kCmdInvalidParam},
          {"IPv5", {"-c", "Enabled", "-v", "IPv5"}, kCmdInvalidParam},
          {"an empty IP version", {"-v", ""}, kCmdInvalidParam},
          {"nothing of its own", {"--mpio-mode", "Enabled", "--ip-address", "10.0.0.1"}, kCmdSuccess},
          {"nothing of its own, no file", {"--mpio-mode", "Enabled"}, kCmdSuccess, std::nullopt, nullptr},
          {"a vendor id one over", {"-c", "Enabled", "-d", k32 + "d"}, kCmdValueTooLarge},
          {"a delay past its byte", {"-u", "300"}, kCmdInvalidParam},
          {"a retry count over 60", {"-c", "Enabled", "-r", "61"}, kCmdInvalidParam},
          {"a retry count of 316", {"-r", "316"}, kCmdInvalidParam},
          {"a count that is no number", {"-r", "abc"}, kCmdInvalidParam},
          {"a negative count", {"-u", "-1"}, kCmdInvalidParam},
          {"another boot-to-target word", {"-o", "sometimes"}, kCmdInvalidParam},
          {"another switch word", {"-m", "on"}, kCmdInvalidParam},
          {"an empty number", {"-u", ""}, kCmdInvalidParam},
      });
}

TEST_F(IscsiBootEditorsTest, Initiator) {
  const char* v6 = "IPVersion=ipv6\n";
  Run(&Mode::UpdateInitParamsInISCSIBootCfgFile,
      {
          {"IPv4 addresses",
           {"-a", "10.0.0.7", "-m", "255.255.0.0", "-g", "010.0.0.1", "-p", "8.8.8.8", "-d", "0.0.0.0"},
           kCmdSuccess,
           "IPVersion=IPv4\nMPIOMode=Disabled\nInitiatorIPAddress=10.0.0.7\n"
           "DefaultGateway=10.0.0.1\nPrimaryDNS=8.8.8.8\nSecondaryDNS=0.0.0.0\nSubnetMask=255.255.0.0\n"},
          {"texts at their limits", {"-q", k128, "-c", k128, "-w", k16}, kCmdSuccess,
           Added("InitiatorCHAPID=" + k128 + "\nInitiatorCHAPSecret=" + k16 + "\nInitiatoriSCSIName=" + k128 + "\n")},
          {"nothing of its own", {"--mpio-mode", "Enabled", "-v", "IPv6"}, kCmdSuccess},
          {"nothing of its own, no file", {"-o", "Enabled"}, kCmdSuccess, std::nullopt, nullptr},
          {"a name one over", {"-a", "10.0.0.8", "-q", k128 + "q"}, kCmdValueTooLarge},
          {"a CHAP id one over", {"-c", k128 + "c"}, kCmdValueTooLarge},
          {"a secret one over", {"-w", k16 + "w"}, kCmdValueTooLarge},
          {"a partial IPv4 address", {"-a", "10.1"}, kCmdInvalidParam},
          {"an IPv4 number past 255", {"-m", "300.1.1.1"}, kCmdInvalidParam},
          {"an IPv6 address where IPv4 is staged", {"-g", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01"},
           kCmdInvalidParam},
          {"no file: IPv4", {"-p", "1.2.3.4"}, kCmdSuccess, "PrimaryDNS=1.2.3.4\n", nullptr},
          {"IPv6 staged", {"-a", "fe:80:0:0:0:0:0:0:0:0:0:0:0:0:0:a"}, kCmdSuccess,
           "IPVersion=ipv6\nInitiatorIPAddress=FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:0A\n", v6},
          {"an IPv4 address where IPv6 is staged", {"-a", "10.0.0.1"}, kCmdInvalidParam, std::nullopt, v6},
          {"fifteen groups", {"-d", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:01"}, kCmdInvalidParam, std::nullopt, v6},
          {"an empty address", {"-a", ""}, kCmdInvalidParam},
          {"an empty secret empties it", {"-w", ""}, kCmdSuccess, Added("InitiatorCHAPSecret=\n")},
      });
}

TEST_F(IscsiBootEditorsTest, Target) {
  Run(&Mode::UpdateTgtParamsInISCSIBootCfgFile,
      {
          {"target 0", {"0", "-c", "enabled", "-a", "10.0.0.9", "-p", "3260", "-l", "65535"}, kCmdSuccess,
           Added("BootTarget_0_BootLUN=65535\nBootTarget_0_Connect=Enabled\nBootTarget_0_IPAddress=10.0.0.9\n"
                 "BootTarget_0_TCPPort=3260\n")},
          {"target 1", {"1", "-q", k128, "-d", k128, "-w", k16}, kCmdSuccess,
           Added("BootTarget_1_CHAPID=" + k128 + "\nBootTarget_1_CHAPSecret=" + k16 + "\nBootTarget_1_iSCSIName=" +
                 k128 + "\n")},
          {"target 2", {"2", "-c", "Enabled"}, kCmdInvalidParam},
          {"target 256", {"256", "-c", "Enabled"}, kCmdInvalidParam},
          {"target -1", {"-1", "-c", "Enabled"}, kCmdInvalidParam},
          {"target abc", {"abc", "-c", "Enabled"}, kCmdInvalidParam},
          {"port 70000", {"0", "-c", "Enabled", "-p", "70000"}, kCmdInvalidParam},
          {"port abc", {"0", "-p", "abc"}, kCmdInvalidParam},
          {"port -1", {"0", "-p", "-1"}, kCmdInvalidParam},
          {"LUN 65536", {"1", "-l", "65536"}, kCmdInvalidParam},
          {"a name one over", {"0", "-q", k128 + "q"}, kCmdValueTooLarge},
          {"a CHAP id one over", {"0", "-d", k128 + "d"}, kCmdValueTooLarge},
          {"a secret one over", {"0", "-c", "Enabled", "-w", k16 + "w"}, kCmdValueTooLarge},
          {"another connect word", {"0", "-c", "yes"}, kCmdInvalidParam},
          {"an address in the other form", {"0", "-a", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01"},
           kCmdInvalidParam},
          {"only the target number", {"1"}, kCmdSuccess},
          {"IPv6 staged", {"1", "-a", "20:1:d:b8:0:0:0:0:0:0:0:0:0:0:0:9"}, kCmdSuccess,
           "IPVersion=IPV6\nBootTarget_1_IPAddress=20:01:0D:B8:00:00:00:00:00:00:00:00:00:00:00:09\n",
           "IPVersion=IPV6\n"},
      });
}

TEST_F(IscsiBootEditorsTest, WordsAndPaths) {
  for (Editor editor : {&Mode::UpdateMPIOParamsInISCSIBootCfgFile, &Mode::UpdateGenParamsInISCSIBootCfgFile,
                        &Mode::UpdateInitParamsInISCSIBootCfgFile, &Mode::UpdateTgtParamsInISCSIBootCfgFile}) {
    std::vector<std::string> none;
    EXPECT_EQ(editor(none), kCmdHelpRequested);
    // A first word no staged path takes: nothing is created anywhere.
    for (const char* port : {"Port_0_2_0_0/x", "../Port_0_2_0_0", "/tmp", "Port 0", ""}) {
      std::vector<std::string> words = {port, "0", "-c", "Enabled", "-m", "Enabled"};
      EXPECT_EQ(editor(words), kCmdInvalidParam) << port;
    }
  }
  std::vector<std::string> one = {kPort};
  EXPECT_EQ(Mode::UpdateTgtParamsInISCSIBootCfgFile(one), kCmdHelpRequested);
  EXPECT_TRUE(std::filesystem::is_empty(Host("/tmp")));
  EXPECT_FALSE(std::filesystem::exists(Host("/tmp/x")));
}

// A value the file could not give back whole (a blank, a tab, "#") is the option's refusal, as a
// value past its limit is (a text's 49, the MAC address's 6): the reader would cut it there.
// Nothing of the command is written.
TEST_F(IscsiBootEditorsTest, AValueTheFileCannotGiveBackIsTheOptionsRefusal) {
  // A blank, a tab or "#" in a text within its length limit is a bad word (6); a text past its
  // limit stays 49.
  Run(&Mode::UpdateInitParamsInISCSIBootCfgFile,
      {
          {"a blank in a secret", {"-c", "chap-user", "-w", "two words"}, kCmdInvalidParam},
          {"a # in a name", {"-q", "iqn#1", "-a", "10.0.0.1"}, kCmdInvalidParam},
          {"a blank, no file", {"-w", "two words"}, kCmdInvalidParam, std::nullopt, nullptr},
          {"a blank in a secret past its limit", {"-w", "seventeen chars x"}, kCmdValueTooLarge},
      });
  Run(&Mode::UpdateGenParamsInISCSIBootCfgFile, {{"a # in a vendor id", {"-d", "id#x", "-c", "Enabled"}, kCmdInvalidParam}});
  Run(&Mode::UpdateTgtParamsInISCSIBootCfgFile, {{"a tab in a CHAP id", {"0", "-d", "a\tb"}, kCmdInvalidParam}});
  Run(&Mode::UpdateMPIOParamsInISCSIBootCfgFile,
      {{"a blank in a MAC", {"-m", "Enabled", "-a", "00:0E 1E"}, kCmdInvalidParam},
       {"a MAC past the reader's value", {"-a", "00:" + std::string(510, '1')}, kCmdInvalidParam}});
}

// A hand-edited file longer than its reader takes, or with a line or value longer than it takes
// whole, is refused whole by every editor (19), with or without options: nothing of it is read
// or written.
TEST_F(IscsiBootEditorsTest, AFileLongerThanItsReaderTakesIsRefused) {
  const std::string comment = "#" + std::string(1021, 'c') + "IPVersion=IPv6\n";
  const std::string value = "InitiatoriSCSIName=" + std::string(512, 'q') + "\n";
  for (const std::string& oversized :
       {std::string(objects::kMaxKeyValueFileBytes, '\n') + "IPVersion=IPv6\n", comment, value}) {
    const char* staged = oversized.c_str();
    Run(&Mode::UpdateGenParamsInISCSIBootCfgFile, {{"general", {"-c", "Enabled"}, kCmdFileError, std::nullopt, staged},
                                                   {"no option", {}, kCmdFileError, std::nullopt, staged}});
    Run(&Mode::UpdateInitParamsInISCSIBootCfgFile, {{"initiator", {"-a", "10.0.0.1"}, kCmdFileError, std::nullopt, staged}});
    Run(&Mode::UpdateTgtParamsInISCSIBootCfgFile, {{"target", {"0", "-c", "Enabled"}, kCmdFileError, std::nullopt, staged}});
    Run(&Mode::UpdateMPIOParamsInISCSIBootCfgFile, {{"MPIO", {"-m", "Enabled"}, kCmdFileError, std::nullopt, staged}});
    std::ofstream(Host(kPath), std::ios::trunc) << oversized;
    objects::DvTenGigIscsiBootBlock block{};
    const objects::DvTenGigIscsiBootBlock before = block;
    EXPECT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &block), kCmdFileError);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
    EXPECT_EQ(Mode::CreateISCSIBootCfgFile(kPath, block), kCmdFileError);
    EXPECT_EQ(Content(), oversized);
  }
}

TEST_F(IscsiBootEditorsTest, AFailedWriteLeavesTheOldFileOrNone) {
  platform::SetRenameForTesting([](int, const char*, int, const char*) {
    errno = EIO;
    return -1;
  });
  Run(&Mode::UpdateTgtParamsInISCSIBootCfgFile, {{"a file", {"0", "-c", "Enabled"}, kCmdFileError},
                                                 {"no file", {"0", "-c", "Enabled"}, kCmdFileError, std::nullopt, nullptr}});
  platform::SetRenameForTesting(nullptr);
}

// No trace line of the editors, the file's routines or the display carries a staged value.
TEST_F(IscsiBootEditorsTest, NoSecretInTheTrace) {
  SetDebugLevel("5");
  std::vector<std::string> init = {kPort, "-w", "SecretOne", "-c", "ChapNameOne"};
  EXPECT_EQ(Mode::UpdateInitParamsInISCSIBootCfgFile(init), kCmdSuccess);
  std::vector<std::string> target = {kPort, "1", "-w", "SecretTwo"};
  EXPECT_EQ(Mode::UpdateTgtParamsInISCSIBootCfgFile(target), kCmdSuccess);
  std::vector<std::string> refused = {kPort, "1", "-w", "SecretThree-too-long"};
  EXPECT_EQ(Mode::UpdateTgtParamsInISCSIBootCfgFile(refused), kCmdValueTooLarge);
  testing::IscsiBlock block = testing::Ipv4Block();
  ASSERT_EQ(Mode::ReadISCSIBootCfgFile(kPath, &block), kCmdSuccess);
  {
    Mode mode(nullptr, "iscsibootcfg", "-b", "iSCSI", 0, 0);
    testing::ConsoleCapture console;
    mode.DisplayISCSIBootCfgInfo(kOutputText, false, false, block);
    const std::string text = console.Take();
    EXPECT_EQ(text.find("SecretTwo"), std::string::npos);
    EXPECT_NE(text.find("Target Chap Secret: ********\n"), std::string::npos);
  }
  std::filesystem::remove(Host(kPath));
  ASSERT_EQ(Mode::CreateISCSIBootCfgFile(kPath, block), kCmdSuccess);
  EXPECT_NE(ReadFile(Host(kPath)).find("BootTarget_1_CHAPSecret=SecretTwo\n"), std::string::npos);
  SetDebugLevel(nullptr);
  const std::string trace = ReadFile(TraceLogFile());
  EXPECT_NE(trace.find("UpdateInitParamsInISCSIBootCfgFile"), std::string::npos);
  for (const char* secret : {"SecretOne", "SecretTwo", "SecretThree", "s3cret-initiator", "t0secret"}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  }
}

// The commands answer from the resolver alone; without a host that is 14.
TEST_F(IscsiBootEditorsTest, CommandsWithoutAHost) {
  Mode mode(nullptr, "iscsibootcfg", "-b", "iSCSI", 0, 0);
  kit::SetNoHostForTesting(true);
  using Body = std::uint32_t (*)(kit::CommandMode&, std::vector<std::string>&, std::uint32_t);
  for (Body body : {&Mode::CmdGetCommon, &Mode::CmdSetGenParamsCommon, &Mode::CmdSetInitParamsCommon,
                    &Mode::CmdSetTgtParamsCommon, &Mode::CmdSetMPIOParamsCommon, &Mode::CmdSetCommon}) {
    testing::ConsoleCapture console;
    std::vector<std::string> words = {kPort};
    EXPECT_EQ(body(mode, words, kOutputText), kCmdHostNotFound);
    const std::string text = console.Take();
    EXPECT_NE(text.find("Message: Failed, Host Not Found\nISCSIBootInfo: *"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reboot Required: false\nMessage") != std::string::npos, body == &Mode::CmdSetCommon);
  }
  kit::SetNoHostForTesting(false);
  EXPECT_FALSE(std::filesystem::exists(Host(kPath)));
}

TEST(IscsiBootStatusTest, TextsOfTheStatuses) {
  const std::pair<std::uint32_t, const char*> rows[] = {
      {4, "Failed, Parameter Error"},
      {5, "Failed, Unknown"},
      {6, "Failed, Invalid Parameter"},
      {13, "Failed, Cfg Read Error"},
      {14, "Failed, Host Not Found"},
      {19, "Failed, File Error"},
      {20, "Failed, Cfg Update Error"},
      {21, "Failed, Adapter Not Found"},
      {22, "Failed, Function Not Found"},
      {35, "Failed, Feature not supported"},
      {40, "Failed, Feature not supported in Fsgt config"},
      {46, "Failed, Feature Not Supported in Tkmo Mode"},
      {49, "Failed, Parameter size greater than max allowed"},
      {0, "Failed, Unknown"},
      {23, "Failed, Unknown"},
  };
  for (const auto& [status, text] : rows) EXPECT_STREQ(Mode::StatusText(status), text) << status;
}

}  // namespace
}  // namespace skelder::cli
