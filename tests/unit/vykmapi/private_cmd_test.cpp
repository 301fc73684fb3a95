// Private driver commands on the simulated nodes: the request block as sent, the driver
// information answer, failing commands, the nodes a host scan keeps open, register access and
// the driver information refresh.

#include <linux/sockios.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys.h"
#include "sim/backend/descriptors.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/ethtool_info.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/core/tcpip_info.h"
#include "vykmapi/entries/driver_gen_info.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

class PrivateCommandTest : public VykmapiHostTest {
 protected:
  void UseFamilies(const std::string& faults = "") {
    UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}) + "," +
                    NodeAdapter("kwad", "gigabit", "0x1639", 4, {{"vmnic2", "pwf2"}}) + "," +
                    NodeAdapter("tzn", "10g", "0x1662", 0x3b, {{"vmnic7", "dorv"}}, R"("10g": {"native": true},)"),
                faults);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
};

TEST_F(PrivateCommandTest, DriverInformationGivesMtuAndMac) {
  UseFamilies();
  std::uint8_t block[kPrivateBlockSize];
  std::memset(block, 0xAA, sizeof block);
  ASSERT_GE(ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block), 0);
  EXPECT_EQ(BlockWord(block, kPrivCommand), 5u);
  EXPECT_EQ(BlockWord(block, kPrivArg), 1u);
  EXPECT_EQ(BlockWord(block, kPrivValue), 1500u);
  EXPECT_EQ(std::memcmp(block + kPrivMac, TestMac(0x3c, 0).data(), 6), 0);
}

TEST_F(PrivateCommandTest, BlocksAsTheCommandsSendThem) {
  UseFamilies();
  struct Case {
    std::uint32_t command;
    std::uint32_t arg;  // word 1 as sent
    bool clears;        // bytes 8 to 1,131 zeroed
  };
  for (const Case& c : {Case{PLOR_VMWARE_CIM_CMD_NIC_STATUS, 0xFFFFFFFF, false},
                        Case{PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM, 2, false},
                        Case{PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM, 3, true},
                        Case{PLOR_VMWARE_CIM_CMD_ENABLE_NIC, 0xAAAAAAAA, false}}) {
    SCOPED_TRACE(c.command);
    std::uint8_t block[kPrivateBlockSize];
    std::memset(block, 0xAA, sizeof block);
    // Commands the node does not answer fail; the block is as the library built it.
    ESXi_Ioctl("vmnic2", c.command, block);
    EXPECT_EQ(BlockWord(block, kPrivCommand), c.command);
    if (c.command != PLOR_VMWARE_CIM_CMD_NIC_STATUS) {
      EXPECT_EQ(BlockWord(block, kPrivArg), c.arg);
    }
    bool zero = true;
    for (std::size_t i = 8; i < kPrivateClearedSize; ++i) zero = zero && block[i] == 0;
    EXPECT_EQ(zero, c.clears);
    EXPECT_EQ(block[kPrivateClearedSize], 0xAA);
  }
  std::uint8_t status[kPrivateBlockSize] = {};
  ASSERT_GE(ESXi_Ioctl("vmnic2", PLOR_VMWARE_CIM_CMD_NIC_STATUS, status), 0);
  EXPECT_EQ(BlockWord(status, kPrivArg), 1u);  // the link is up
}

TEST_F(PrivateCommandTest, FailingCommandsReportANegativeResult) {
  UseFamilies(R"({"on": "vmnic0", "request": "private.5", "errno": "EIO", "skip": 1})");
  std::uint8_t block[kPrivateBlockSize] = {};
  EXPECT_LT(ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block), 0);
  EXPECT_LT(ESXi_Ioctl("vmnic7", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block), 0);  // no node
  EXPECT_LT(ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, nullptr), 0);
  std::uint32_t up = 7;
  EXPECT_EQ(GetIfconfigInfo("vmnic7", &up), 0u);
  EXPECT_EQ(up, 1u);

  // The driver information refresh keeps MTU 1500 and still fills the permanent address.
  AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  rec->mtu = 9000;
  std::memset(rec->info.permanent_mac_addr, 0, sizeof rec->info.permanent_mac_addr);
  EXPECT_EQ(ReadDriverGenInfo(rec), VYKMAPI_OK);
  EXPECT_EQ(rec->mtu, 1500u);
  EXPECT_EQ(rec->info.permanent_mac_addr, MacDigits(TestMac(0x3c, 0)));
}

// The NIC status feeds only its log lines (the device counts as up whatever the driver answers):
// while neither detail nor error lines are logged it is not asked, so the failure aimed at the
// first request is met by the first one logged.
TEST_F(PrivateCommandTest, TheNicStatusIsAskedOnlyForItsLogLines) {
  UseFamilies(R"({"on": "vmnic2", "request": "private.6", "errno": "EIO", "count": 1})");
  struct Step {
    const char* level;
    const char* line;  // what the call logs; nullptr: nothing
  };
  for (const Step& s : {Step{"0", nullptr}, Step{"17", nullptr},
                        Step{"4", "ESXi_Ioctl vmnic2 command param 0x6 failed 5"},
                        Step{"2", "GetIfconfigInfo: nic_status = 0x1\n"}}) {
    SCOPED_TRACE(s.level);
    ::setenv("DebugLevel", s.level, 1);
    ReadDebugLevel();
    const std::string before = Log();
    std::uint32_t up = 7;
    EXPECT_EQ(GetIfconfigInfo("vmnic2", &up), 0u);
    EXPECT_EQ(up, 1u);
    const std::string lines = Log().substr(before.size());
    if (s.line == nullptr) {
      EXPECT_EQ(lines, "");
    } else {
      EXPECT_NE(lines.find(s.line), std::string::npos) << lines;
    }
  }
}

TEST_F(PrivateCommandTest, RegisterAccessByDriver) {
  // The scan reads register 0x808 once; the read after it fails once.
  UseFamilies(R"({"on": "vmnic2", "request": "private.3", "errno": "EIO", "skip": 1, "count": 1})");
  AdapterRecord* gigabit = Find("vmnic2");
  AdapterRecord* ten_gig = Find("vmnic0");
  AdapterRecord* native = Find("vmnic7");
  ASSERT_TRUE(gigabit && ten_gig && native);
  std::uint32_t value = 0;
  // Refused for "pwf2" without asking the driver: the one failing read is still pending.
  EXPECT_EQ(ReadPelrReg(gigabit, 0x160000, &value), 0);
  EXPECT_EQ(ReadPelrReg(gigabit, 0x808, &value), 0);
  EXPECT_EQ(ReadPelrReg(gigabit, 0x808, &value), 1);
  EXPECT_EQ(value, (0x1639u << 16) | 0x100u);
  EXPECT_EQ(ReadPelrReg(ten_gig, 0x160000, &value), 1);

  EXPECT_EQ(WritePelrReg(ten_gig, 0x4000, 0x12345678), 1);
  EXPECT_EQ(ReadPelrReg(ten_gig, 0x4000, &value), 1);
  EXPECT_EQ(value, 0x12345678u);

  // The native 10G driver is reached without a node.
  ASSERT_EQ(native->native_kind, kNativeTenGig);
  EXPECT_EQ(ReadPelrReg(native, 0xA408, &value), 1);
  EXPECT_EQ(value, 0x1662u);
}

// Within a host scan a node that opened is kept for the next request on its interface; a node
// that did not open is opened again for every request, which fails as without the scan.
TEST_F(PrivateCommandTest, AScanKeepsANodeThatOpenedAndOpensAFailingOneAgain) {
  struct Case {
    const char* what;
    const char* fault;        // on the node's open
    std::vector<int> alone;   // three requests, each outside a scan: 0 answered, else the errno
    std::vector<int> in_scan; // the same three within one scan
  };
  const Case cases[] = {
      {"opens once, then fails", R"(, "skip": 1)", {0, EACCES, EACCES}, {0, 0, 0}},
      {"fails once, then opens", R"(, "count": 1)", {EACCES, 0, 0}, {EACCES, 0, 0}},
      {"never opens", "", {EACCES, EACCES, EACCES}, {EACCES, EACCES, EACCES}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each run on a fresh host, whose fault counts start again.
    auto run = [&](bool scan) {
      UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}),
                  std::string(R"({"on": "vmnic0", "request": "open", "errno": "EACCES")") + c.fault + "}");
      const std::size_t open = sim::OpenSimDescriptors();
      std::vector<int> results;
      {
        std::optional<VykmapiHostScan> held;
        if (scan) held.emplace();
        for (int i = 0; i < 3; ++i) {
          std::uint8_t block[kPrivateBlockSize] = {};
          errno = 0;
          const bool answered = ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block) >= 0;
          results.push_back(answered ? 0 : errno);
          if (answered) {
            EXPECT_EQ(BlockWord(block, kPrivValue), 1500u);
          }
        }
      }
      EXPECT_EQ(KeptDriverNodesForTesting(), 0u);
      EXPECT_EQ(sim::OpenSimDescriptors(), open);
      return results;
    };
    EXPECT_EQ(run(false), c.alone);
    EXPECT_EQ(run(true), c.in_scan);
  }
}

// Nodes of more interfaces than are kept: each request is answered by its own interface's node,
// a node a routine holds is not closed under it (not even by the scan's end), and nothing stays
// open after.
TEST_F(PrivateCommandTest, KeptNodesAnswerTheirOwnInterfaceAndCloseWhenNoRoutineHoldsThem) {
  std::vector<std::pair<std::string, std::string>> functions;
  for (int i = 0; i < 7; ++i) functions.emplace_back("vmnic" + std::to_string(i), "pwf2x");
  UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, functions));
  const std::size_t open = sim::OpenSimDescriptors();
  std::optional<DriverNode> held;
  {
    VykmapiHostScan outer;
    held.emplace("vmnic0");
    ASSERT_GE(held->fd(), 0);
    for (int round = 0; round < 3; ++round) {
      VykmapiHostScan inner;  // scans nest: the outermost one keeps the nodes
      for (int i = 6; i >= 0; --i) {
        SCOPED_TRACE(i);
        const std::string name = "vmnic" + std::to_string(i);
        std::uint8_t block[kPrivateBlockSize] = {};
        ASSERT_GE(ESXi_Ioctl(name.c_str(), PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block), 0);
        EXPECT_EQ(std::memcmp(block + kPrivMac, TestMac(0x3c, static_cast<unsigned>(i)).data(), 6), 0);
        EXPECT_LE(KeptDriverNodesForTesting(), 4u);
      }
    }
    std::uint8_t block[kPrivateBlockSize] = {};
    InterfaceRequest req;
    FillInterfaceRequest(&req, "vmnic0", block);
    SetBlockWord(block, kPrivCommand, PLOR_VMWARE_CIM_CMD_DRIVER_INFO);
    SetBlockWord(block, kPrivArg, 1);
    EXPECT_EQ(skelder::platform::Ioctl(held->fd(), SIOCDEVPRIVATE, &req), 0);
    EXPECT_EQ(std::memcmp(block + kPrivMac, TestMac(0x3c, 0).data(), 6), 0);
  }
  EXPECT_EQ(KeptDriverNodesForTesting(), 1u);
  held.reset();
  EXPECT_EQ(KeptDriverNodesForTesting(), 0u);
  EXPECT_EQ(sim::OpenSimDescriptors(), open);
}

// The driver information is asked once per host scan and interface: a later request of the scan
// is answered with the first answer, a failed one is asked again (a failing driver fails every
// time), and a request that may change the device forgets it.
TEST_F(PrivateCommandTest, DriverInformationIsAskedOncePerScanUntilAWrite) {
  struct Case {
    const char* what;
    const char* fault;  // on the request
    bool scan;
    bool write_after_first;
    std::vector<int> results;  // of three requests
  };
  const Case cases[] = {
      {"outside a scan each request asks", R"(, "skip": 1)", false, false, {0, -5, -5}},
      {"a scan asks once", R"(, "skip": 1)", true, false, {0, 0, 0}},
      {"a failed answer is asked again", R"(, "count": 1)", true, false, {-5, 0, 0}},
      {"a failing driver fails every time", "", true, false, {-5, -5, -5}},
      {"a write forgets it", R"(, "skip": 1)", true, true, {0, -5, -5}},
  };
  // The driver information, and the wake settings of the extended adapter information (which
  // leave the wake word as it was when they fail).
  struct Request {
    const char* name;
    int (*ask)(AdapterRecord*);
  };
  const Request requests[] = {
      {"ethtool.GDRVINFO",
       [](AdapterRecord* rec) {
         const int rc = EthtoolGetDrvInfo(rec);
         if (rc == 0) {
           EXPECT_STREQ(rec->driver_name, "pwf2x");
           EXPECT_STREQ(rec->info.driver_version, "7.13.1");
         }
         return rc < 0 ? -errno : 0;
       }},
      {"ethtool.GWOL",
       [](AdapterRecord* rec) {
         VYK_PLOR_ADAPTER_INFO_EX info{};
         info.wol_enabled = 7;
         GetInfoExFromEthtool(rec, &info);
         if (info.wol_enabled == 7) return -EIO;
         EXPECT_EQ(info.wol_enabled, 0u);  // supported, not set
         return 0;
       }},
  };
  for (const Request& r : requests) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.what);
      UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}),
                  std::string(R"({"on": "vmnic0", "request": ")") + r.name + R"(", "errno": "EIO")" + c.fault + "}");
      std::vector<int> results;
      {
        std::optional<VykmapiHostScan> scan;
        if (c.scan) scan.emplace();
        for (int i = 0; i < 3; ++i) {
          AdapterRecord rec{};
          std::strcpy(rec.service_name, "vmnic0");
          results.push_back(r.ask(&rec));
          if (i == 0 && c.write_after_first) {
            std::uint8_t block[kPrivateBlockSize] = {};
            ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_REG_WRITE, block);
          }
        }
      }
      EXPECT_EQ(results, c.results);
    }
  }
}

// ReadDriverInfo asks as ESXi_Ioctl does (the same results, once per scan, again after a failure
// or a write) and fills the same words; what went to the driver was the block cleared, and a kept
// answer fills the words up to the address alone.
TEST_F(PrivateCommandTest, DriverInformationReadAsTheCommandAsksIt) {
  struct Case {
    const char* what;
    const char* fault;  // on the request, "" for none
    bool scan;
    bool write_after_first;
  };
  const Case cases[] = {
      {"outside a scan", R"({"on": "vmnic0", "request": "private.5", "errno": "EIO", "skip": 1})", false, false},
      {"within a scan", R"({"on": "vmnic0", "request": "private.5", "errno": "EIO", "skip": 1})", true, false},
      {"a failed answer", R"({"on": "vmnic0", "request": "private.5", "errno": "EIO", "count": 1})", true, false},
      {"a failing driver", R"({"on": "vmnic0", "request": "private.5", "errno": "EIO"})", true, false},
      {"a write between", R"({"on": "vmnic0", "request": "private.5", "errno": "EIO", "skip": 1})", true, true},
      {"no fault", "", true, false},
  };
  constexpr std::size_t kAnswered = kPrivMac + 8;  // the words a kept answer fills
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Asked {
      int rc;
      std::vector<std::uint8_t> words;  // up to and with the address, when answered
    };
    auto run = [&](bool through_read) -> std::vector<Asked> {
      UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}), c.fault);
      std::vector<Asked> asked;
      std::optional<VykmapiHostScan> scan;
      if (c.scan) scan.emplace();
      for (int i = 0; i < 3; ++i) {
        std::uint8_t block[kPrivateBlockSize];
        std::memset(block, 0xAA, sizeof block);
        int rc = 0;
        if (through_read) {
          rc = ReadDriverInfo("vmnic0", block);
        } else {
          std::memset(block, 0, sizeof block);
          rc = ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block);
        }
        Asked a{rc, {}};
        if (rc >= 0) a.words.assign(block, block + kAnswered);
        if (through_read && rc >= 0) {
          // Past the answered words the block is cleared when the driver was asked and left
          // alone when a kept answer answered.
          const std::uint8_t rest = block[kAnswered];
          EXPECT_TRUE(rest == 0 || rest == 0xAA);
          std::size_t same = kAnswered;
          while (same < kPrivateBlockSize && block[same] == rest) ++same;
          EXPECT_EQ(same, kPrivateBlockSize);
          if (i == 0) {
            EXPECT_EQ(rest, 0) << "the first request goes to the driver";
          }
        }
        asked.push_back(std::move(a));
        if (i == 0 && c.write_after_first) {
          std::uint8_t write[kPrivateBlockSize] = {};
          ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_REG_WRITE, write);
        }
      }
      return asked;
    };
    const std::vector<Asked> by_command = run(false);
    const std::vector<Asked> by_read = run(true);
    ASSERT_EQ(by_read.size(), by_command.size());
    for (std::size_t i = 0; i < by_read.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(by_read[i].rc, by_command[i].rc);
      EXPECT_EQ(by_read[i].words, by_command[i].words);
    }
  }
  std::uint8_t block[kPrivateBlockSize];
  EXPECT_LT(ReadDriverInfo("vmnic0", nullptr), 0);
  EXPECT_LT(ReadDriverInfo("vmnic7", block), 0);  // no node
}

// A steady register (here the 10G chip's shared-memory base) is read from the device once per
// interface within a scan; a failed read keeps nothing and a write forgets what was kept.
TEST_F(PrivateCommandTest, SteadyRegistersAreReadOncePerScanUntilAWrite) {
  struct Case {
    const char* what;
    const char* fault;  // on the register reads
    bool scan;
    bool write_after_first;
    std::vector<int> results;  // of three reads
  };
  const Case cases[] = {
      {"outside a scan each read asks", R"(, "skip": 1)", false, false, {1, 0, 0}},
      {"a scan asks once", R"(, "skip": 1)", true, false, {1, 1, 1}},
      {"a failed read is asked again", R"(, "count": 1)", true, false, {0, 1, 1}},
      {"a write forgets it", R"(, "skip": 1)", true, true, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}),
                std::string(R"({"on": "vmnic0", "request": "private.3", "errno": "EIO")") + c.fault + "}");
    std::vector<int> results;
    std::vector<std::uint32_t> values;
    {
      std::optional<VykmapiHostScan> scan;
      if (c.scan) scan.emplace();
      AdapterRecord rec{};
      std::strcpy(rec.service_name, "vmnic0");
      for (int i = 0; i < 3; ++i) {
        std::uint32_t value = 0;
        results.push_back(ReadSteadyPelrReg(&rec, 0xA2B4, &value));
        if (results.back() != 0) values.push_back(value);
        if (i == 0 && c.write_after_first) {
          std::uint8_t block[kPrivateBlockSize] = {};
          ESXi_Ioctl("vmnic0", PLOR_VMWARE_CIM_CMD_REG_WRITE, block);
        }
      }
    }
    EXPECT_EQ(results, c.results);
    // A kept answer is the device's.
    for (std::uint32_t v : values) EXPECT_EQ(v, values.front());
  }
}

TEST_F(PrivateCommandTest, InterfaceNamesInRequestsAreAlwaysTerminated) {
  InterfaceRequest req;
  FillInterfaceRequest(&req, "vmnic0123456789abcdef", nullptr);
  EXPECT_EQ(std::string(req.name), "vmnic0123456789");
  EXPECT_EQ(req.name[15], '\0');
  FillInterfaceRequest(&req, "vmnic3", &req);
  EXPECT_STREQ(req.name, "vmnic3");
  EXPECT_EQ(req.data, &req);
}

TEST_F(PrivateCommandTest, InterfaceAddressesAndTheInterruptListing) {
  UseAdapters(R"({"name": "hoxx", "family": "10g",
                  "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
                  "location": {"bus": 60},
                  "ports": [{"functions": [{"function": 0, "interface": "vmnic0", "mac": "00:0e:1e:00:00:01",
                             "ipv4": {"address": "10.1.2.3", "netmask": "255.255.0.0"}}]}]})");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  // The host has no IPv6 tables, so the refresh reports a gap; the IPv4 settings are there.
  EXPECT_EQ(ReadTcpipInfoNET(rec), 0);
  EXPECT_STREQ(rec->info.ip_addr, "10.1.2.3");
  EXPECT_STREQ(rec->info.subnet_mask, "255.255.0.0");
  EXPECT_EQ(rec->info.dhcp, 0u);

  char* text = nullptr;
  EXPECT_EQ(GetMsiInfo(&text), 0);
  std::string listing;
  for (int i = 0; i < 100; ++i) listing += "  " + std::to_string(i) + ":  12  34  PCI-MSI  vmnic0-rx\n";
  WriteFile(root_ + "/proc/interrupts", listing);
  ASSERT_EQ(GetMsiInfo(&text), 1);
  EXPECT_EQ(std::string(text), listing);
  std::free(text);
}

TEST_F(PrivateCommandTest, ServiceNameCopiesNeedRoomForTheTerminator) {
  UseFamilies();
  AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  char name[8];
  EXPECT_EQ(GetNicServiceName(rec, name, 6), VYKMAPI_BUFSHORT);
  EXPECT_EQ(GetNicServiceName(rec, name, 7), VYKMAPI_OK);
  EXPECT_STREQ(name, "vmnic0");
  EXPECT_EQ(GetNicServiceName(rec, nullptr, 7), VYKMAPI_INVALID_PARAMETER);
  rec->flags |= kFlagDriverNotInstalled;
  EXPECT_EQ(GetNicServiceName(rec, name, 7), VYKMAPI_DRIVER_NOT_INSTALLED);
  rec->flags &= ~kFlagDriverNotInstalled;
  EXPECT_EQ(RunSystemCommand("ls", name, sizeof name), VYKMAPI_NOT_FOUND);
}

}  // namespace
}  // namespace skelder::testing
