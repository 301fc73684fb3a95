// Entries on one function without diagnostic mode: the socket request, names and handles, the
// PCI identity, enabling and disabling the NIC with its boot-device guards, and the IPv4 texts.

#include <linux/sockios.h>
#include <net/if.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sim/journal.h"
#include "vykmapi/core/driver_request.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

// Drives the Vykmapi device entries against a simulated host and checks both the returned status
// and what each call writes through its pointers. Start brings the host up, with an optional JSON
// fault tied to one interface and one request, and H and Find turn an interface name into its
// handle or record. Tests that count driver requests enable the shared journal and clear it before
// each case, so the counts belong to one call. TearDown switches the journal off again for
// whatever runs next.
class DeviceEntriesTest : public EntriesTest {
 protected:
  void TearDown() override {
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }
  static std::size_t Sent(const char* request) { return sim::Journal().NodeEntries(request).size(); }
};

TEST_F(DeviceEntriesTest, TheSocketRequestPassesItsErrorBack) {
  // The fault is tied to vmnic1, so the same request on vmnic0 shows the plain success path.
  Start(EntriesHost(), R"({"on": "vmnic1", "request": "socket.SIOCGIFFLAGS", "errno": "EIO"})");
  // Starts nonzero so that a written 0 differs from an untouched variable: the call with the
  // unknown handle must turn 77 into 0.
  std::uint32_t error = 77;
  InterfaceRequest req;
  FillInterfaceRequest(&req, "vmnic0", nullptr);
  EXPECT_EQ(VykmapiDoNicIOCTL(H("vmnic0"), SIOCGIFFLAGS, &req, 0, 0, 0, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiDoNicIOCTL(0xFFFF, SIOCGIFFLAGS, &req, 0, 0, 0, &error), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(VykmapiDoNicIOCTL(H("vmnic0"), SIOCGIFFLAGS, &req, 0, 0, 0, &error), VYKMAPI_OK);
  EXPECT_EQ(error, 0u);
  FillInterfaceRequest(&req, "vmnic1", nullptr);
  EXPECT_EQ(VykmapiDoNicIOCTL(H("vmnic1"), SIOCGIFFLAGS, &req, 0, 0, 0, &error), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_EQ(error, static_cast<std::uint32_t>(EIO));
}

TEST_F(DeviceEntriesTest, NamesAndHandles) {
  UseAdapters(EntriesHost());
  std::uint32_t handle = 99;
  // The adapters are in place but the library is not initialized, so this status must win even for
  // a name that exists.
  EXPECT_EQ(VykmapiGetHandleByServiceName("vmnic1", &handle), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  // Lookup ignores case, and the reverse call returns the record's own spelling: "VMNIC1" comes
  // back as "vmnic1". "vmnic" is only the start of real names and must not match.
  struct Case {
    const char* name;
    const char* found;  // nullptr: no such function
  } cases[] = {{"VMNIC1", "vmnic1"}, {"vmnic3", "vmnic3"}, {"ISCSI_vmnic0", "iscsi_vmnic0"},
               {"fcoe_vmnic0", "fcoe_vmnic0"}, {"vmnic9", nullptr}, {"vmnic", nullptr}};
  for (const Case& c : cases) {
    // Reset for each case, so the 0 expected after a failed lookup must have been written by that
    // call.
    handle = 99;
    const std::uint32_t status = VykmapiGetHandleByServiceName(c.name, &handle);
    EXPECT_EQ(status, c.found != nullptr ? VYKMAPI_OK : VYKMAPI_NIC_NOT_FOUND) << c.name;
    EXPECT_EQ(handle, c.found != nullptr ? Find(c.found)->handle : 0u) << c.name;
    if (c.found == nullptr) continue;
    char text[64] = {};
    ASSERT_EQ(VykmapiGetServiceName(handle, text, sizeof text), VYKMAPI_OK) << c.name;
    EXPECT_STREQ(text, c.found);
  }
  // An empty name is a bad parameter, whereas a well-formed unknown name is NIC_NOT_FOUND.
  EXPECT_EQ(VykmapiGetHandleByServiceName("", &handle), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetHandleByServiceName(nullptr, &handle), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetHandleByServiceName("vmnic1", nullptr), VYKMAPI_INVALID_PARAMETER);
  char text[16];
  EXPECT_EQ(VykmapiGetServiceName(0xFFFF, text, sizeof text), VYKMAPI_INVALID_HANDLE);
}

TEST_F(DeviceEntriesTest, PciIdentityByVersion) {
  Start();
  EXPECT_EQ(VykmapiGetNicPciInfo(H("vmnic0"), nullptr), VYKMAPI_INVALID_PARAMETER);
  VYK_NIC_PCI_INFO info{};
  // The fill marks fields the entry leaves alone; version has to be set after it, since it lies in
  // the same record.
  std::memset(&info, 0xEE, sizeof info);
  info.version = 3;
  EXPECT_EQ(VykmapiGetNicPciInfo(H("vmnic0"), &info), VYKMAPI_UNSUPPORTED_VERSION);
  info.version = 1;
  EXPECT_EQ(VykmapiGetNicPciInfo(Find("iscsi_vmnic0")->handle, &info), VYKMAPI_INVALID_HANDLE);  // physical only
  ASSERT_EQ(VykmapiGetNicPciInfo(H("vmnic0"), &info), VYKMAPI_OK);
  EXPECT_EQ(info.vendor_id, 0x1d7a);
  EXPECT_EQ(info.device_id, 0x168a);
  EXPECT_EQ(info.subsys_vendor_id, 0x1d7a);
  EXPECT_EQ(info.subsys_id, 0x0201);
  EXPECT_STREQ(info.vendor_name, Find("vmnic0")->pci_vendor.Bytes());
  EXPECT_EQ(info.location[1], 0xEEEEEEEEu);  // version 1 stops before the location
  // The record is reused without refilling, so location[1] changing from 0xEEEEEEEE to 60 proves
  // that version 2 writes it.
  info.version = 2;
  ASSERT_EQ(VykmapiGetNicPciInfo(H("vmnic0"), &info), VYKMAPI_OK);
  EXPECT_EQ(info.location[1], 60u);  // bus
  EXPECT_EQ(info.location[2], 0u);   // device
  EXPECT_EQ(info.location[3], 0u);   // function
}

TEST_F(DeviceEntriesTest, EnableAndDisableActions) {
  // Only the disable request fails on vmnic1, which is why action 1 there still succeeds.
  Start(EntriesHost(), R"({"on": "vmnic1", "request": "private.2", "errno": "EIO"})");
  sim::Journal().Enable(true);
  // Action 0 sends the disable, 1 the enable, 2 the disable and then the enable; 3 is refused
  // before anything is sent. The counts are of attempts, so a failed disable still counts as 1.
  struct Case {
    const char* interface;
    std::uint32_t action;
    std::uint32_t status;
    std::size_t disables, enables;
  } cases[] = {
      {"vmnic0", 0, VYKMAPI_OK, 1, 0},
      {"vmnic0", 1, VYKMAPI_OK, 0, 1},
      {"vmnic0", 2, VYKMAPI_OK, 1, 1},
      {"vmnic0", 3, VYKMAPI_INVALID_PARAMETER, 0, 0},
      {"vmnic1", 2, VYKMAPI_DRIVER_COMMUNICATE_ERROR, 1, 0},  // no enable after a failed disable
      {"vmnic1", 1, VYKMAPI_OK, 0, 1},
      {"vmnic4", 1, VYKMAPI_NOT_SUPPORTED_DRV, 0, 0},
  };
  for (const Case& c : cases) {
    // Without this the counts would add up: the third vmnic0 row would see 2 disables and 2
    // enables instead of 1 and 1.
    sim::Journal().Clear();
    EXPECT_EQ(VykmapiEnableDevice(H(c.interface), c.action), c.status) << c.interface << " " << c.action;
    EXPECT_EQ(Sent("private.2"), c.disables) << c.interface << " " << c.action;
    EXPECT_EQ(Sent("private.1"), c.enables) << c.interface << " " << c.action;
  }
  // The current family has no node: no boot test, and the command fails.
  EXPECT_EQ(VykmapiEnableDevice(H("vmnic3"), 1), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_EQ(VykmapiEnableDevice(0xFFFF, 1), VYKMAPI_INVALID_HANDLE);
}

TEST_F(DeviceEntriesTest, BootDevicesAndStorageChildrenAreLeftAlone) {
  Start();
  sim::Journal().Enable(true);
  AdapterRecord* nic = Find("vmnic0");
  AdapterRecord* iscsi = Find("iscsi_vmnic0");
  AdapterRecord* fcoe = Find("fcoe_vmnic0");
  // The children carry no driver of their own.
  EXPECT_EQ(VykmapiEnableDevice(fcoe->handle, 1), VYKMAPI_NOT_SUPPORTED_DRV);
  // With a driver name set, the children get past the unsupported-driver status and reach the boot
  // checks below.
  std::snprintf(iscsi->driver_name, sizeof iscsi->driver_name, "pwf2x");
  std::snprintf(fcoe->driver_name, sizeof fcoe->driver_name, "pwf2x");
  // The flags are set on the NIC even when the target is a child, so a child's status depends on
  // its parent's record. With 0x4000 the FCoE child is a storage boot device while the iSCSI child
  // is merely unavailable; 0x8 | 0x400 gives the reverse.
  struct Case {
    const char* what;
    std::uint32_t flags;  // of the NIC
    AdapterRecord* target;
    std::uint32_t status;
  } cases[] = {
      {"boot NIC", 0x8, nic, VYKMAPI_BOOT_DEVICE},
      {"FCoE boot NIC", 0x4000, nic, VYKMAPI_BOOT_DEVICE},
      {"iSCSI boot NIC", 0x8 | 0x800, nic, VYKMAPI_BOOT_DEVICE},
      {"iSCSI boot HBA", 0x8 | 0x400, iscsi, VYKMAPI_STORAGE_BOOT_DEVICE},
      {"iSCSI child", 0x4000, iscsi, VYKMAPI_FEATURE_NOT_AVAILABLE},
      {"FCoE boot HBA", 0x4000, fcoe, VYKMAPI_STORAGE_BOOT_DEVICE},
      {"FCoE child", 0x8 | 0x400, fcoe, VYKMAPI_FEATURE_NOT_AVAILABLE},
  };
  for (const Case& c : cases) {
    nic->supported_flag = c.flags;
    sim::Journal().Clear();
    // Action 2 would send both requests, so an empty journal rules out a disable as well as an
    // enable.
    EXPECT_EQ(VykmapiEnableDevice(c.target->handle, 2), c.status) << c.what;
    EXPECT_TRUE(sim::Journal().NodeEntries().empty()) << c.what << ": nothing sent";
  }
}

TEST_F(DeviceEntriesTest, IpTextsInTheCallersBuffer) {
  Start();
  std::uint32_t length = 0;
  for (std::int32_t type : {0, 1, 2, 7}) {
    // A null buffer is a size query: the incoming 5 is ignored and replaced by 256, and even type
    // 7 is accepted.
    length = 5;
    EXPECT_EQ(VykmapiGetIpAddrInfo(H("vmnic0"), type, nullptr, &length), VYKMAPI_OK) << type;
    EXPECT_EQ(length, 256u) << type;
  }
  char text[256];
  for (std::int32_t type : {0, 1, 2}) {
    // The fill shows that an empty text writes its terminator and nothing after it.
    std::memset(text, 'x', sizeof text);
    length = sizeof text;
    EXPECT_EQ(VykmapiGetIpAddrInfo(H("vmnic0"), type, text, &length), VYKMAPI_OK) << type;
    EXPECT_EQ(length, 0u) << type;  // the host gives no address texts
    EXPECT_EQ(text[0], '\0') << type;
    EXPECT_EQ(text[1], 'x') << type;
  }
  // Even an empty text needs room for its terminator, so a capacity of 0 is short and the length
  // comes back as 1. On success the length leaves the terminator out, hence the 0 above.
  length = 0;
  text[0] = 'x';
  EXPECT_EQ(VykmapiGetIpAddrInfo(H("vmnic0"), 0, text, &length), VYKMAPI_BUFSHORT);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(text[0], 'x');
  // The short call left 1 here, so the full capacity is restored. With a buffer given, type 3 is
  // refused, unlike type 7 in the size query.
  length = sizeof text;
  EXPECT_EQ(VykmapiGetIpAddrInfo(H("vmnic0"), 3, text, &length), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetIpAddrInfo(H("vmnic0"), 0, text, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetIpAddrInfo(Find("iscsi_vmnic0")->handle, 0, text, &length), VYKMAPI_INVALID_HANDLE);
}

}  // namespace
}  // namespace skelder::testing
