// Faults from the description make exactly the named requests fail.

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstring>

#include "platform/sys.h"
#include "platform/vmkmgmt.h"
#include "node_requests.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

// Installs a simulated host whose description carries a JSON list of faults, then makes node or
// management calls and compares each result with a table. HostWithFaults splices the fault list,
// and optionally extra JSON for one adapter, into a fixed host with interface vmnic4 on lka and
// vmnic0 and vmnic1 on hoxx. Node calls report 0 or a negative errno; management calls report a
// VMK status, with a separate driver status inside the command block. The table tests install a
// new host for each row, and the order of calls within a row matters because some faults count
// calls.
std::string HostWithFaults(const std::string& faults, const std::string& lka_extra = "") {
  return R"({
  "adapters": [
    {"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
     "location": {"bus": "0x5e"}, )" + lka_extra + R"(
     "ports": [{"functions": [{"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a2:00:04"}]}]},
    {"name": "hoxx", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"bus": "0x3c"},
     "ports": [{"functions": [{"function": 0, "interface": "vmnic0", "mac": "00:0e:1e:c2:00:00"},
                              {"function": 1, "interface": "vmnic1", "mac": "00:0e:1e:c2:00:01"}]}]}
  ],
  "faults": )" + faults + "}";
}

class FaultsTest : public SimHostTest {};

// Returns 0 or a negative errno, whether the open or the ioctl failed, so an open fault and a
// request fault fit the same table column.
int Gdrvinfo(const char* node) {
  int fd = platform::Open((std::string("/vmfs/devices/char/vmkdriver/") + node).c_str(), O_RDWR);
  if (fd < 0) return -errno;
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  // Laid out by hand as a 64-bit struct ifreq: the name in the first 16 bytes, the data pointer at
  // offset 16, 40 bytes in total.
  std::uint8_t ifr[40] = {};
  std::strncpy(reinterpret_cast<char*>(ifr), node, 16);
  void* p = &info;
  std::memcpy(ifr + 16, &p, sizeof p);
  int rc = platform::Ioctl(fd, SIOCETHTOOL, ifr);
  // Saved before Close, which may overwrite errno.
  int err = errno;
  platform::Close(fd);
  return rc == 0 ? 0 : -err;
}

// vmnic0 and vmnic1 belong to the same adapter, so the vmnic1 column shows whether a fault stays
// with one interface or, as with the busy adapter, reaches both.
TEST_F(FaultsTest, NodeFaults) {
  struct Case {
    const char* faults;
    // Each call opens the node anew, so skip and count must carry over between opens: skip 1 gives
    // 0, -EIO, -EIO and count 1 gives -EIO, 0, 0.
    int vmnic0[3];  // three GDRVINFO calls in a row
    int vmnic1;
  } cases[] = {
      {"[]", {0, 0, 0}, 0},
      {R"([{"on": "vmnic0", "request": "ethtool.GDRVINFO", "errno": "EIO"}])", {-EIO, -EIO, -EIO}, 0},
      {R"([{"on": "vmnic0", "request": "ethtool.GDRVINFO", "errno": "EIO", "skip": 1}])", {0, -EIO, -EIO}, 0},
      {R"([{"on": "vmnic0", "request": "ethtool.GDRVINFO", "errno": "EIO", "count": 1}])", {-EIO, 0, 0}, 0},
      {R"([{"on": "vmnic0", "request": "ethtool.GSET", "errno": "EIO"}])", {0, 0, 0}, 0},
      {R"([{"on": "vmnic0", "request": "open", "errno": "ENXIO"}])", {-ENXIO, -ENXIO, -ENXIO}, 0},
      {R"([{"on": "hoxx", "busy": true}])", {-EBUSY, -EBUSY, -EBUSY}, -EBUSY},
  };
  for (const Case& c : cases) {
    UseHost(HostWithFaults(c.faults));
    for (int expected : c.vmnic0) EXPECT_EQ(Gdrvinfo("vmnic0"), expected) << c.faults;
    EXPECT_EQ(Gdrvinfo("vmnic1"), c.vmnic1) << c.faults;
  }
}

TEST_F(FaultsTest, ManagementFaults) {
  struct Case {
    const char* faults;
    int init;
    int callback19;
    // 0xFFFFFFFF stands for a call that failed as a whole and so has no driver status to compare.
    std::uint32_t command3_status;
  } cases[] = {
      {"[]", VMK_OK, VMK_OK, 0},
      {R"([{"on": "reviduv", "request": "init", "rc": 7}])", 7, 0, 0},
      {R"([{"on": "vmnic4", "request": "callback.19", "rc": 9}])", VMK_OK, 9, 0},
      {R"([{"on": "lka", "request": "command.3", "driver_status": 2}])", VMK_OK, VMK_OK, 2},
      {R"([{"on": "lka", "busy": true}])", VMK_OK, VMK_FAILURE, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    UseHost(HostWithFaults(c.faults));
    CallerSignature sig = CurrentFamilySignature();
    vmk_MgmtUserHandle h = 0;
    ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h), c.init) << c.faults;
    // A failed init leaves no handle to use or destroy; the last two columns of that row are not
    // compared.
    if (c.init != VMK_OK) continue;
    vmk_MgmtInstances list{};
    ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
    std::uint8_t info[132] = {};
    EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 19, 1, info), c.callback19) << c.faults;
    std::uint8_t block[96] = {};
    // The first byte selects the command that the fault calls command.3; the driver's status comes
    // back in bytes 20 to 23.
    block[0] = 3;
    block[16] = 4;
    int rc = vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 16, 1, block);
    std::uint32_t status;
    std::memcpy(&status, block + 20, 4);
    // A driver_status fault leaves rc at VMK_OK and shows in the block, while a busy adapter fails
    // the call itself.
    EXPECT_EQ(rc == VMK_OK ? status : 0xFFFFFFFF, c.command3_status) << c.faults;
    vmk_MgmtUserDestroy(h);
  }
}

TEST_F(FaultsTest, InstanceListFault) {
  UseHost(HostWithFaults(R"([{"on": "reviduv", "request": "instances", "rc": 3}])"));
  CallerSignature sig = CurrentFamilySignature();
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h), VMK_OK);
  vmk_MgmtInstances list{};
  // EXPECT rather than ASSERT, so a mismatch still reaches the destroy below.
  EXPECT_EQ(vmk_MgmtUserGetInstances(h, &list), 3);
  vmk_MgmtUserDestroy(h);
}

// Faults aimed at one register address, counted over the aimed calls only.
TEST_F(FaultsTest, FaultAimedAtARegisterAddress) {
  UseHost(HostWithFaults(R"([{"on": "vmnic0", "request": "private.3", "address": "0x10", "errno": "EIO", "nth": 2},
                              {"on": "hoxx", "request": "private.4", "address": "0x20", "errno": "EPERM"}])"));
  std::uint32_t value = 0;
  struct Step {
    std::uint32_t address;
    int rc;
  } reads[] = {{0x10, 0}, {0x14, 0}, {0x14, 0}, {0x10, -EIO}, {0x10, 0}};
  // Order matters: the two reads of 0x14 do not advance the count, so the second read of 0x10
  // fails and the third succeeds again.
  for (const Step& step : reads) EXPECT_EQ(ReadNodeRegister("vmnic0", step.address, &value), step.rc) << step.address;
  EXPECT_EQ(WriteNodeRegister("vmnic1", 0x24, 1), 0);
  EXPECT_EQ(WriteNodeRegister("vmnic1", 0x20, 1), -EPERM);
  EXPECT_EQ(WriteNodeRegister("vmnic0", 0x20, 1), -EPERM) << "the adapter's every function";
}

TEST_F(FaultsTest, FaultAimedAtAnOffsetRange) {
  UseHost(HostWithFaults(R"([{"on": "lka", "request": "nvm.read", "offsets": {"first": 4096, "last": 4351},
                              "driver_status": 9}])",
                         R"("current": {"nvm": {"size": 16384}},)"));
  CallerSignature sig = CurrentFamilySignature();
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h), VMK_OK);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  struct Step {
    // The range includes both ends and any overlap fails the read: 4000 with length 100 reaches
    // 4099 and fails, 0 with length 4096 ends at 4095 and passes, and 4352 starts just past the
    // range.
    std::uint32_t offset, length, status;
  } reads[] = {{0, 4096, 0}, {4000, 100, 9}, {4351, 1, 9}, {4352, 4096, 0}, {8192, 16, 0}};
  // Sized for the longest read in the table, 4096 bytes.
  static std::uint8_t data[4096];
  for (const Step& step : reads) {
    EXPECT_EQ(NativeNvmAccess(h, list.instanceId[0], 0x50000, step.offset, data, step.length), step.status)
        << step.offset;
  }
  vmk_MgmtUserDestroy(h);
}

}  // namespace
}  // namespace skelder::testing
