// The configuration entry points: each entry's own tests, the dispatch by nic type and edition,
// the secure upgrade starts with the access key, and the entries of a shape of their own.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "sim/journal.h"
#include "sim/models/tzra_chip.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/core/access_key.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

class ConfigEntriesTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    LogAt("5");
    Start();
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }
  static void Lkp(const char* name, bool on) {
    AdapterRecord* r = Find(name);
    r->flags = on ? (r->flags | kFlagLkp) : (r->flags & ~kFlagLkp);
  }
};

// A record buffer for the entries whose records the family routines lay out.
alignas(8) std::uint8_t g_record[8192];
template <typename T>
T* Record(std::uint32_t version = 0) {
  std::memset(g_record, 0, sizeof g_record);
  std::memcpy(g_record, &version, sizeof version);
  return reinterpret_cast<T*>(g_record);
}

TEST_F(ConfigEntriesTest, DispatchByFamilyAndEdition) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  struct Case {
    const char* interface;
    bool lkp;
    std::function<std::uint32_t(std::uint32_t)> call;
    std::uint32_t status;
    const char* logged;  // which routine answered, or the refusal
  } cases[] = {
      // vmnic0's driver has no NVRAM image: 28.
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetResourceConfig(h, Record<RES_CFG>(3)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, "VykmapiGetResourceConfig() GetTzraResCfg() failed 28"},
      {"vmnic1", false, [](std::uint32_t h) { return VykmapiSetResourceConfig(h, Record<RES_CFG>(3)); },
       VYKMAPI_FEATURE_NOT_AVAILABLE, "VykmapiSetResourceConfig() SetResourceConfig() failed 200"},
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiGetResourceConfig(h, Record<RES_CFG>(3)); },
       VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetResourceConfig() not supported NIC card"},
      {"vmnic0", false, [&](std::uint32_t h) { return VykmapiGetSRIOVforSF(h, &a, &b); }, VYKMAPI_NOT_SUPPORTED_NIC,
       "VykmapiGetSRIOVforSF() GetSRIOVforSF() failed 36"},
      // The driver has no SR-IOV options for this adapter: 5.
      {"vmnic3", true, [&](std::uint32_t h) { return VykmapiGetSRIOVforSF(h, &a, &b); }, VYKMAPI_INVALID_PARAMETER,
       "VykmapiGetSRIOVforSF() GetSRIOVforSFLKP() failed 5"},
      // The adapter's flash holds no NVM_CFG1 image: 1.
      {"vmnic3", false, [&](std::uint32_t h) { return VykmapiSetSRIOVforSF(h, 1, 8); }, VYKMAPI_MEMALLOC,
       "VykmapiSetSRIOVforSF() SetNUXXSRIOVforSF() failed 1"},
      {"vmnic1", false, [&](std::uint32_t h) { return VykmapiSetSRIOVforSF(h, 1, 8); }, VYKMAPI_NOT_SUPPORTED_NIC,
       "VykmapiSetSRIOVforSF() not supported NIC card"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetSRIOVSwitchInfo(h, Record<SRIOV_SWITCH_INFO>()); },
       VYKMAPI_FEATURE_NOT_AVAILABLE, "GetTzraSRIOVSwitchInfo() failed 200"},
      {"vmnic2", false, [](std::uint32_t h) { return VykmapiGetSRIOVVFStats(h, 3, 0, Record<VF_STATS>()); },
       VYKMAPI_FEATURE_NOT_AVAILABLE, "GetTzraSRIOVVFStats() failed 200"},
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiGetSRIOVVFInfo(h, 3, Record<VF_INFO>()); },
       VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetSRIOVVFInfo() not supported NIC card"},
      {"vmnic3", true, [](std::uint32_t h) { return VykmapiGetNUXXNicPartCfg(h, Record<NUXX_NIC_PART_CFG>()); },
       VYKMAPI_INVALID_PARAMETER, "GetLKPNicPartCfg() failed 5"},
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiSetNUXXNicPartCfg(h, Record<NUXX_NIC_PART_CFG>()); },
       VYKMAPI_MEMALLOC, "SetNUXXNicPartCfg() failed 1"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetNUXXNicPartCfg(h, Record<NUXX_NIC_PART_CFG>()); },
       VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetNUXXNicPartCfg() not supported NIC card"},
      {"vmnic2", false, [&](std::uint32_t h) { return VykmapiGetExtVPD(h, &a, &b); }, VYKMAPI_EEPROM_CORRUPTED,
       "GetTzraExtVpd() failed 58"},  // an NVRAM without the magic
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiConfigNicPartMAC(h); }, VYKMAPI_NOT_SUPPORTED_NIC,
       "ConfigNicPartMAC() failed 36"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiSetFLRCfg(h, 1); }, VYKMAPI_DRIVER_COMMUNICATE_ERROR,
       "SetTzraFLRCfg() failed 28"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetVLANTableCfg(h, Record<VLAN_TABLE>()); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, "GetTzraNicVLanCfg() failed 28"},
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiGetDecodedSFPData(h, Record<DECODED_SFP_DATA>()); },
       VYKMAPI_UNSUPPORTED_VERSION, "JVD_SFP_Decode_Cmd() unsupported version 0"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetDecodedSFPData(h, Record<DECODED_SFP_DATA>()); },
       VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetDecodedSFPData() return VYKMAPI_NOT_SUPPORTED_NIC"},
      // The adapter's NVM holds no magic word.
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiGetNUXXFwInfo(h, Record<NUXX_FW_INFO>()); },
       VYKMAPI_EEPROM_CORRUPTED, "VykmapiGetNUXXFwInfo() return 58"},
      {"vmnic0", false, [](std::uint32_t h) { return VykmapiGetNUXXFwInfoEx(h, nullptr); }, VYKMAPI_NOT_SUPPORTED_NIC,
       "VykmapiGetNUXXFwInfoEx() return VYKMAPI_NOT_SUPPORTED_NIC"},
      {"vmnic3", false, [](std::uint32_t h) { return VykmapiGetNUXXFwInfoEx(h, nullptr); }, VYKMAPI_INVALID_PARAMETER,
       "VykmapiGetNUXXFwInfoEx() return VYKMAPI_INVALID_PARAMETER"},
      {"vmnic1", false, [](std::uint32_t h) { return VykmapiGetConfigMethod(h); }, VYKMAPI_OK,
       "Enter VykmapiGetConfigMethod()"},
  };
  for (const Case& c : cases) {
    Lkp(c.interface, c.lkp);
    EXPECT_EQ(c.call(H(c.interface)), c.status) << c.logged;
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    Lkp(c.interface, false);
  }
}

TEST_F(ConfigEntriesTest, TheDcbxNvmModeByFamilyAndEdition) {
  std::uint32_t record[2] = {1, 0};
  EXPECT_EQ(VykmapiGetDcbNvramCfg(0xFFFF, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiSetDcbNvramCfg(0xFFFF, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetDcbNvramCfg(0xFFFF, record), VYKMAPI_INVALID_HANDLE);
  struct Case {
    const char* interface;
    bool lkp;
    bool set;
    std::uint32_t status;
    const char* logged;
  } cases[] = {
      // The 10G adapters' NVRAM: none on vmnic0's driver, one without the magic on vmnic2.
      {"vmnic0", false, false, VYKMAPI_DRIVER_COMMUNICATE_ERROR, "VykmapiGetDcbNvramCfg() GetDcbNvramCfg() failed 28"},
      {"vmnic2", false, true, VYKMAPI_EEPROM_CORRUPTED, "VykmapiSetDcbNvramCfg() SetDcbNvramCfg() failed 58"},
      // The driver has no DCBX option for this adapter, and its flash no NVM_CFG1 image.
      {"vmnic3", true, false, VYKMAPI_INVALID_PARAMETER, "VykmapiGetDcbNvramCfg() GetLKPDcbNvramCfg() failed 5"},
      {"vmnic3", true, true, VYKMAPI_INVALID_PARAMETER, "VykmapiSetDcbNvramCfg() SetLKPDcbNvramCfg() failed 5"},
      {"vmnic3", false, false, VYKMAPI_MEMALLOC, "VykmapiGetDcbNvramCfg() GetNUXXDDcbNvramCfg() failed 1"},
      {"vmnic3", false, true, VYKMAPI_MEMALLOC, "VykmapiSetDcbNvramCfg() SetNUXXDDcbNvramCfg() failed 1"},
      {"vmnic1", false, false, VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetDcbNvramCfg() not supported NIC card"},
  };
  for (const Case& c : cases) {
    Lkp(c.interface, c.lkp);
    const std::uint32_t h = H(c.interface);
    EXPECT_EQ(c.set ? VykmapiSetDcbNvramCfg(h, record) : VykmapiGetDcbNvramCfg(h, record), c.status) << c.logged;
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    Lkp(c.interface, false);
  }
  EXPECT_TRUE(Logged("VykmapiSetDcbNvramCfg() return 58"));
}

TEST_F(ConfigEntriesTest, EachEntrysOwnTests) {
  std::uint32_t word = 0;
  const std::uint32_t child = Find("iscsi_vmnic0")->handle;
  struct Case {
    const char* what;
    std::function<std::uint32_t()> call;
    std::uint32_t status;
  } cases[] = {
      {"resource record of version 2", [] { return VykmapiGetResourceConfig(H("vmnic0"), Record<RES_CFG>(2)); },
       VYKMAPI_UNSUPPORTED_VERSION},
      {"resource record of version 2 on the gigabit family",
       [] { return VykmapiSetResourceConfig(H("vmnic1"), Record<RES_CFG>(2)); }, VYKMAPI_UNSUPPORTED_VERSION},
      {"no resource record", [] { return VykmapiGetResourceConfig(H("vmnic0"), nullptr); }, VYKMAPI_INVALID_PARAMETER},
      {"no resource record, no adapter", [] { return VykmapiGetResourceConfig(0xFFFF, nullptr); },
       VYKMAPI_INVALID_HANDLE},
      {"VPD of 6 bytes, no adapter", [] { return VykmapiSetExtVPD(0xFFFF, g_record, 6); }, VYKMAPI_INVALID_PARAMETER},
      {"VPD of 0 bytes", [] { return VykmapiSetExtVPD(H("vmnic0"), g_record, 0); }, VYKMAPI_INVALID_PARAMETER},
      {"VPD without buffer", [] { return VykmapiSetExtVPD(H("vmnic0"), nullptr, 8); }, VYKMAPI_INVALID_PARAMETER},
      {"VPD length without pointer", [] { return VykmapiGetExtVPD(0xFFFF, nullptr, nullptr); },
       VYKMAPI_INVALID_PARAMETER},
      {"SR-IOV count without pointer, no adapter", [&] { return VykmapiGetSRIOVforSF(0xFFFF, &word, nullptr); },
       VYKMAPI_INVALID_PARAMETER},
      {"partitions without record, no adapter", [] { return VykmapiGetNicPartCfg(0xFFFF, nullptr); },
       VYKMAPI_INVALID_PARAMETER},
      {"VLAN table without record", [] { return VykmapiSetVLANTableCfg(0xFFFF, nullptr); }, VYKMAPI_INVALID_PARAMETER},
      {"FLR setting without pointer", [] { return VykmapiGetFLRCfg(0xFFFF, nullptr); }, VYKMAPI_INVALID_PARAMETER},
      {"configuration method of no adapter", [] { return VykmapiGetConfigMethod(0xFFFF); }, VYKMAPI_INVALID_HANDLE},
      {"configuration method of a child", [&] { return VykmapiGetConfigMethod(child); }, VYKMAPI_INVALID_HANDLE},
      {"firmware information of no adapter", [] { return VykmapiGetNUXXFwInfo(0xFFFF, nullptr); },
       VYKMAPI_INVALID_HANDLE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.status) << c.what;
}

TEST_F(ConfigEntriesTest, UpgradeStartsNeedTheHoldAndTheKey) {
  std::string key = kDefaultAccessKey;
  std::string lower = key;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  SecureUpgradeRequest request{};
  request.version = 1;
  request.kind = 2;
  EXPECT_EQ(VykmapiSecureNvmUpgradeStart(H("vmnic3"), 2, key.c_str()), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  EXPECT_EQ(VykmapiSecureNvmUpgradeStartEx(H("vmnic3"), key.c_str(), request), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  ASSERT_EQ(VykmapiInitDiag(H("vmnic3")), VYKMAPI_OK);
  ASSERT_EQ(VykmapiInitDiag(H("vmnic0")), VYKMAPI_OK);
  sim::Journal().Enable(true);
  EXPECT_EQ(VykmapiSecureNvmUpgradeStart(H("vmnic3"), 2, nullptr), VYKMAPI_NO_WRITE_EEPROM_RIGHT);
  EXPECT_EQ(VykmapiSecureNvmUpgradeStartEx(H("vmnic3"), kNvramOnlyKey, request), VYKMAPI_NO_WRITE_EEPROM_RIGHT);
  EXPECT_TRUE(sim::Journal().Entries().empty()) << "a refused key reaches no driver";
  EXPECT_EQ(VykmapiSecureNvmUpgradeStart(H("vmnic0"), 2, key.c_str()), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiSecureNvmUpgradeStart(H("vmnic3"), 2, lower.c_str()), VYKMAPI_OK);
  EXPECT_EQ(VykmapiSecureNvmUpgradeStartEx(H("vmnic3"), key.c_str(), request), VYKMAPI_OK);
  EXPECT_FALSE(sim::Journal().Entries().empty());
  sim::Journal().Clear();
  request.version = 2;
  EXPECT_EQ(VykmapiSecureNvmUpgradeStartEx(H("vmnic3"), key.c_str(), request), VYKMAPI_UPGRADE_REFUSED);
  EXPECT_TRUE(sim::Journal().Entries().empty());
}

TEST_F(ConfigEntriesTest, TheMultiFunctionModeOfAFunctionOrChild) {
  std::uint32_t record[4] = {8};
  std::uint32_t mode = 7;
  EXPECT_EQ(VykmapiGetSRIOVVFVC(H("vmnic0"), nullptr, &mode), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetSRIOVVFVC(H("vmnic0"), record, nullptr), VYKMAPI_INVALID_PARAMETER);
  // The sixth word of the function's entry in the firmware's multi-function table (a Jvc chip
  // without a second region: the table lies at the shared-memory base + 0x6B0 + 0x84).
  const std::uint32_t sixth_word = sim::tzra::kDefaultShmemBase[0] + 0x6B0 + 0x84 + 0x24 + 20;
  ASSERT_EQ(WritePelrReg(Find("vmnic0"), sixth_word, 5), 1);
  ASSERT_EQ(VykmapiGetSRIOVVFVC(H("vmnic0"), record, &mode), VYKMAPI_OK);
  EXPECT_EQ(mode, 5u);
  const std::uint32_t child = Find("fcoe_vmnic0")->handle;
  EXPECT_EQ(VykmapiGetSRIOVVFVC(child, record, &mode), VYKMAPI_INVALID_HANDLE);
  record[0] = 9;  // a later record version finds the storage children too
  mode = 7;
  ASSERT_EQ(VykmapiGetSRIOVVFVC(child, record, &mode), VYKMAPI_OK);
  EXPECT_EQ(mode, 7u) << "a child has no registers of its own: the word is left as it was";
}

TEST_F(ConfigEntriesTest, TheReportReplacesTheFileWholeAndNeverGoesThroughALink) {
  const std::string report = root_ + "/tmp/oem.json";
  ::mkdir((root_ + "/tmp").c_str(), 0755);
  EXPECT_EQ(VykmapiGetOEMRequestedInfo(H("vmnic3"), nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetOEMRequestedInfo(0xFFFF, "/tmp/oem.json"), VYKMAPI_INVALID_HANDLE);
  EXPECT_NE(::access(report.c_str(), F_OK), 0) << "nothing made for an unknown handle";
  // A new file is the owner's alone.
  ASSERT_EQ(VykmapiGetOEMRequestedInfo(H("vmnic3"), "/tmp/oem.json"), VYKMAPI_OK);
  struct stat st {};
  ASSERT_EQ(::stat(report.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // An existing one is replaced whole by the report.
  ::chmod(report.c_str(), 0600);
  WriteFile(report, "an older report, longer than the new one would be if it were only appended to " +
                        std::string(20000, '.'));
  ::chmod(report.c_str(), 0600);
  ASSERT_EQ(VykmapiGetOEMRequestedInfo(H("vmnic3"), "/tmp/oem.json"), VYKMAPI_OK);
  const std::string written = ReadFile(report);
  EXPECT_EQ(written.substr(0, 2), "{\n");
  EXPECT_EQ(written.find("an older report"), std::string::npos);
  EXPECT_NE(written.find("\"interfacename\": \"vmnic3\","), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 2), "}\n");
  // A link at the path is refused and its target left alone.
  const std::string target = root_ + "/tmp/target";
  WriteFile(target, "keep");
  ::unlink(report.c_str());
  ASSERT_EQ(::symlink(target.c_str(), report.c_str()), 0);
  EXPECT_EQ(VykmapiGetOEMRequestedInfo(H("vmnic3"), "/tmp/oem.json"), VYKMAPI_FILE_OPEN_FAILED);
  EXPECT_EQ(ReadFile(target), "keep");
  EXPECT_TRUE(Logged("Nuxx func  count 1 vmnic3"));
}

// On a host without current-family adapters no report can be made: the call answers that, and
// the earlier report stays as it was.
TEST_F(ConfigEntriesTest, AReportThatCannotBeMadeLeavesTheEarlierOne) {
  const std::string report = root_ + "/tmp/oem.json";
  ::mkdir((root_ + "/tmp").c_str(), 0755);
  WriteFile(report, "{\"an\": \"earlier report\"}\n");
  ::chmod(report.c_str(), 0600);
  VykmapiUninitialize();
  Start(R"({"name": "tzra", "family": "10g",
            "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
            "location": {"bus": 60}, "ports": [)" + FunctionJson(0, "vmnic0", "pwf2x", "7.13.1") + "]}");
  EXPECT_EQ(VykmapiGetOEMRequestedInfo(H("vmnic0"), "/tmp/oem.json"), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(ReadFile(report), "{\"an\": \"earlier report\"}\n");
  EXPECT_TRUE(Logged("Nuxx func  count 0 vmnic0"));
}

}  // namespace
}  // namespace skelder::testing
