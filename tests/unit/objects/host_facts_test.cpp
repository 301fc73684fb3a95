/*
 * Checks the operating system facts and adapter ids that DvUtility reports, using a host described
 * in JSON. UseFacts has to install that description before a query, and before the vykmapi library
 * is initialised, because the adapter handles come from it. Failure messages are read back from
 * the trace file, which is why the fixture raises the debug level before each test and lowers it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "objects/utility/dv_utility.h"
#include "runtime/trace.h"
#include "scratch.h"
#include "sim_host_fixture.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {
namespace {

class HostFactsTest : public skelder::testing::SimHostTest {
 protected:
  void SetUp() override {
    ::setenv("DEBUG_LEVEL", "4", 1);
    // Has to follow setenv, as it is the step that picks up the new level.
    InitTraceLevel();
  }
  void TearDown() override {
    // Runs after each test, also after the one that never initialised the library, and before the
    // base class takes the host down.
    VykmapiUninitialize();
    ::setenv("DEBUG_LEVEL", "0", 1);
    InitTraceLevel();
    SimHostTest::TearDown();
  }
  // Both arguments are pasted in as raw JSON: members without the outer braces for the facts,
  // whole objects for the adapters.
  void UseFacts(const std::string& facts, const std::string& adapters = "") {
    UseHost(R"({"host": {)" + facts + R"(}, "adapters": [)" + adapters + "]}");
  }
  std::string Trace() const {
    const std::string program = program_invocation_name;
    // The part cut from the program name keeps its leading slash, which joins it to the folder;
    // this needs a program started through a path.
    return skelder::testing::ReadFile(root_ + "/var/tmp" + program.substr(program.rfind('/')) + ".log");
  }
};

TEST_F(HostFactsTest, OsInfoFromTheHostsUnameFacts) {
  // The long release shows the cut to 16 characters, "10.20.30.40.50.6". A release without a dot
  // gives minor 0, and a machine outside the known names gives architecture 0, with letter case
  // ignored.
  struct Case {
    const char* release;
    const char* machine;
    const char* version;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t architecture;
  } cases[] = {
      {"7.0.3", "x86_64", "7.0.3", 7, 0, 1},
      {"8.2.1-24", "IA_64", "8.2.1-24", 8, 2, 2},
      {"6.7.0", "PPC64", "6.7.0", 6, 7, 3},
      {"10.20.30.40.50.60.70", "aarch64", "10.20.30.40.50.6", 10, 20, 0},
      {"9", "X86_64", "9", 9, 0, 1},
  };
  for (const Case& c : cases) {
    UseFacts(std::string(R"("kernel_release": ")") + c.release + R"(", "machine": ")" + c.machine + "\"");
    DvOSInfo info;
    DvUtility::GetOSInfo(info);
    EXPECT_EQ(info.osName, "Vmware ESXi");
    EXPECT_EQ(info.osVersion, c.version);
    EXPECT_EQ(info.osMajor, c.major) << c.release;
    EXPECT_EQ(info.osMinor, c.minor) << c.release;
    EXPECT_EQ(info.architecture, c.architecture) << c.machine;
    EXPECT_TRUE(info.connectionClassDir.empty());

    DvOSInfo paths;
    DvUtility::SetIscsiPaths(DvUtility::GetOSType(), paths);
    EXPECT_EQ(paths.connectionClassDir, "/sys/class/iscsi_connection");
    EXPECT_EQ(paths.osVersion, c.version);
    EXPECT_TRUE(paths.nodesDir.empty());
  }
  DvOSInfo other;
  // For type 1 no iSCSI path is set, yet the general facts are still filled in.
  DvUtility::SetIscsiPaths(1, other);
  EXPECT_TRUE(other.connectionClassDir.empty());
  EXPECT_EQ(other.osName, "Vmware ESXi");
  EXPECT_EQ(DvUtility::GetOSType(), 3u);
  std::string date = "unset";
  EXPECT_EQ(DvUtility::GetDate("reviduv", date), 0);
  EXPECT_EQ(date, "unset");
}

TEST_F(HostFactsTest, UniqueIds) {
  UseFacts(R"("hostname": "simhost")",
           R"({"family": "current", "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b",
               "subsystem": "0x0101", "revision": "0x10"}, "location": {"bus": 3, "device": 0},
               "ports": [{"functions": [{"function": 1, "interface": "vmnic4", "mac": "02:00:00:30:00:01"}]}]})");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  std::uint32_t handle = 0;
  ASSERT_EQ(VykmapiGetAllPhyNicHandles(&handle, 1), VYKMAPI_OK);
  VYK_ADAPTER_INFO info{};
  info.version = kAdapterInfoVersion;
  ASSERT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK);

  // The record overload takes the numbers from the record itself and needs the handle only for the
  // service name. So an unknown handle fails there only when the name is wanted, and a failure
  // leaves the id unset.
  struct Case {
    bool byHandle;
    std::uint32_t handle;
    bool withServiceName;
    int result;
    const char* id;
  } cases[] = {
      {false, handle, false, 0, "3:0:1"},
      {false, handle, true, 0, "3:0:1:vmnic4"},
      {true, handle, false, 0, "3:0:1"},
      {true, handle, true, 0, "3:0:1:vmnic4"},
      {false, handle + 1000, false, 0, "3:0:1"},  // the handle is not asked without the service name
      {false, handle + 1000, true, 1, "unset"},
      {true, handle + 1000, false, 1, "unset"},
  };
  for (const Case& c : cases) {
    std::string id = "unset";
    VYK_ADAPTER_INFO record = info;
    record.block.handle = c.handle;
    const int result = c.byHandle ? DvUtility::GetUniqueID(c.handle, id, c.withServiceName)
                                  : DvUtility::GetUniqueID(record, id, c.withServiceName);
    EXPECT_EQ(result, c.result) << c.byHandle << c.withServiceName << " " << c.handle;
    EXPECT_EQ(id, c.id) << c.byHandle << c.withServiceName << " " << c.handle;
  }
  EXPECT_NE(Trace().find("VykmapiGetServiceName() call in DvUtility::GetUniqueID failed return code = 4\r\n"),
            std::string::npos);
  EXPECT_NE(Trace().find("VykmapiGetPhyNic() call in DvUtility::GetUniqueID() failed return code = 4\r\n"),
            std::string::npos);

  // A record whose PCI numbers are unknown still gets its text.
  info.location[1] = 0xFFFFFFFF;
  std::string id;
  EXPECT_EQ(DvUtility::GetUniqueID(info, id, false), 0);
  EXPECT_EQ(id, "4294967295:0:1");
}

}  // namespace
}  // namespace skelder::objects
