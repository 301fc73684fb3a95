// The LLDP and DCBX entries: their checks in order, the families they serve, the chip layer's
// statuses passed through, and the persistent DCBX file; the PCI power-state test.

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/earlier/power_state.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

using Entry = std::function<std::uint32_t(std::uint32_t handle, void* record)>;

struct Named {
  const char* name;
  Entry call;
};

std::vector<Named> DcbxEntries() {
  return {
      {"VykmapiGetLldpParams", [](std::uint32_t h, void* r) { return VykmapiGetLldpParams(h, static_cast<std::uint8_t*>(r)); }},
      {"VykmapiGetDcbxParams", [](std::uint32_t h, void* r) { return VykmapiGetDcbxParams(h, static_cast<std::uint8_t*>(r)); }},
      {"VykmapiGetDcbxCfgParams",
       [](std::uint32_t h, void* r) { return VykmapiGetDcbxCfgParams(h, static_cast<std::uint8_t*>(r)); }},
      {"VykmapiSetDcbxCfgParams",
       [](std::uint32_t h, void* r) { return VykmapiSetDcbxCfgParams(h, static_cast<std::uint32_t*>(r)); }},
      {"VykmapiCommitDcbxCfgParams",
       [](std::uint32_t h, void* r) { return VykmapiCommitDcbxCfgParams(h, static_cast<std::uint32_t*>(r)); }},
  };
}

// A record large enough for every entry, its version word first.
struct Record {
  alignas(4) std::uint8_t bytes[2288] = {};
  explicit Record(std::uint32_t version) { std::memcpy(bytes, &version, 4); }
  std::uint32_t* words() { return reinterpret_cast<std::uint32_t*>(bytes); }
};

class DcbxEntriesTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    LogAt("4");
  }
  std::string DcbxFile(const char* interface) const {
    unsigned n = 0;
    std::sscanf(interface, "vmnic%u", &n);
    return root_ + "/var/tmp/Kolvan_Corporation/vykmapiesx/" + MacDigits(TestMac(n, 0)) + "/dcbxParam";
  }
};

TEST_F(DcbxEntriesTest, ANullRecordComesFirstThenInitialisationAndHandle) {
  UseAdapters(EntriesHost());
  Record rec(1);
  for (const Named& e : DcbxEntries()) {
    EXPECT_EQ(e.call(1, nullptr), VYKMAPI_INVALID_PARAMETER) << e.name << ": before initialisation";
    EXPECT_EQ(e.call(1, rec.bytes), VYKMAPI_VYKMAPI_NOT_INITIALIZED) << e.name;
  }
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  for (const Named& e : DcbxEntries()) {
    EXPECT_EQ(e.call(0xFFFF, rec.bytes), VYKMAPI_INVALID_HANDLE) << e.name;
    // The children are not in the physical list.
    EXPECT_EQ(e.call(Find("iscsi_vmnic0")->handle, rec.bytes), VYKMAPI_INVALID_HANDLE) << e.name;
  }
}

TEST_F(DcbxEntriesTest, FamiliesAndTheChipLayersStatuses) {
  Start();
  struct Case {
    const char* entry;
    const char* interface;
    std::uint32_t version;
    std::uint32_t status;
    const char* logged;  // which of the two answered (a success logs no failure)
  } cases[] = {
      // The gigabit family is served by none; the current family only by the DCBX state.
      {"VykmapiGetLldpParams", "vmnic1", 2, VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetLldpParams() not supported NIC card"},
      {"VykmapiCommitDcbxCfgParams", "vmnic1", 1, VYKMAPI_NOT_SUPPORTED_NIC,
       "VykmapiCommitDcbxCfgParams() not supported NIC card"},
      {"VykmapiGetLldpParams", "vmnic3", 2, VYKMAPI_NOT_SUPPORTED_NIC, "VykmapiGetLldpParams() not supported NIC card"},
      {"VykmapiSetDcbxCfgParams", "vmnic3", 1, VYKMAPI_NOT_SUPPORTED_NIC,
       "VykmapiSetDcbxCfgParams() not supported NIC card"},
      {"VykmapiGetDcbxParams", "vmnic3", 1, VYKMAPI_OK, nullptr},
      // The 10G family reaches the chip layer; its statuses come back as they are.
      {"VykmapiGetDcbxParams", "vmnic0", 1, VYKMAPI_OK, nullptr},
      {"VykmapiGetDcbxCfgParams", "vmnic0", 5, VYKMAPI_UNSUPPORTED_VERSION,
       "VykmapiGetDcbxCfgParams() GetDcbxCfgParams() failed 54"},
      {"VykmapiGetDcbxCfgParams", "vmnic2", 4, VYKMAPI_OK, nullptr},
      {"VykmapiCommitDcbxCfgParams", "vmnic0", 5, VYKMAPI_UNSUPPORTED_VERSION, "CommitDcbxCfgParams() unsupported version"},
      {"VykmapiCommitDcbxCfgParams", "vmnic0", 4, VYKMAPI_OK, nullptr},
      // The native 10G driver has no node for the settings block (private command 11).
      {"VykmapiCommitDcbxCfgParams", "vmnic2", 4, VYKMAPI_DRIVER_COMMUNICATE_ERROR,
       "VykmapiCommitDcbxCfgParams() CommitDcbxCfgParams() failed 28"},
      {"VykmapiSetDcbxCfgParams", "vmnic0", 0, VYKMAPI_UNSUPPORTED_VERSION,
       "VykmapiSetDcbxCfgParams() SetDcbxParams() failed 54"},
  };
  for (const Case& c : cases) {
    Record rec(c.version);
    std::uint32_t status = 0;
    for (const Named& e : DcbxEntries()) {
      if (std::strcmp(e.name, c.entry) == 0) status = e.call(H(c.interface), rec.bytes);
    }
    EXPECT_EQ(status, c.status) << c.entry << " " << c.interface;
    if (c.logged != nullptr) {
      EXPECT_NE(Log().find(c.logged), std::string::npos) << c.entry << " " << c.interface;
    }
  }
}

TEST_F(DcbxEntriesTest, SettingsGoToThePersistentFileOnly) {
  Start();
  Record rec(2);
  rec.words()[1] = 1;           // DcbEnable
  rec.words()[1 + 47] = 0x5a;   // AdminPfcBitmap
  rec.words()[1 + 96] = 3;      // AdminDefaultPriority
  ASSERT_EQ(VykmapiSetDcbxCfgParams(H("vmnic0"), rec.words()), VYKMAPI_OK);
  const std::string file = ReadFile(DcbxFile("vmnic0"));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 65);
  EXPECT_NE(file.find("DcbEnable=1\n"), std::string::npos);
  EXPECT_NE(file.find("AdminPfcBitmap=90\n"), std::string::npos);
  EXPECT_NE(file.find("AdminDefaultPriority=3\n"), std::string::npos);
  // A record of version 5 changes nothing.
  Record other(5);
  other.words()[1] = 0;
  EXPECT_EQ(VykmapiSetDcbxCfgParams(H("vmnic0"), other.words()), VYKMAPI_UNSUPPORTED_VERSION);
  EXPECT_EQ(ReadFile(DcbxFile("vmnic0")), file);
}

TEST_F(DcbxEntriesTest, AFileThatCannotBeWrittenIsAFailure) {
  Start();
  const std::string maker = root_ + "/var/tmp/Kolvan_Corporation";
  ::rmdir(maker.c_str());
  WriteFile(maker, "not a folder");
  Record rec(1);
  EXPECT_EQ(VykmapiSetDcbxCfgParams(H("vmnic0"), rec.words()), VYKMAPI_WRITE_CONFIG_FAILED);
}

TEST_F(DcbxEntriesTest, PowerStateFromTheConfigurationSpace) {
  Start(EntriesHost(), R"({"on": "vmnic1", "request": "private.3", "errno": "EIO"})");
  EXPECT_EQ(IsDeviceInD0(Find("vmnic0")), 1);  // command 7 of the 10G driver
  EXPECT_EQ(IsDeviceInD0(Find("vmnic1")), 0);  // its reads fail
  EXPECT_EQ(IsDeviceInD0(Find("vmnic3")), 0);  // the current family is not asked
}

}  // namespace
}  // namespace skelder::testing
