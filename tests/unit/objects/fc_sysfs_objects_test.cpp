// VN port, FCoE target and FCoE LUN objects over an FC sysfs tree laid out under the host root:
// ids, offline remote ports skipped, the enumeration's failures, lookups by index and id, and
// what the LUN learns without a shell.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include "objects/fcoe/dv_fcoe_device.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

namespace fs = std::filesystem;
using runtime::testing::ReadFile;

// The lister is a plain function pointer and cannot capture, so the nodes it hands out are kept
// here.
std::list<DvDeviceNode> gNodes;
int FedNodes(std::list<DvDeviceNode>& nodes) {
  nodes = gNodes;
  return 0;
}

// The name bytes kept in a 64-bit word, as the objects keep them.
std::uint64_t Word(std::initializer_list<std::uint8_t> bytes) {
  // The bytes are copied in memory order, so the number depends on the machine: on a little-endian
  // one 21 00 00 24 ff 00 00 10 becomes 0x100000FF24000021. The list must hold at least eight
  // bytes, because the copy takes eight whatever its length.
  std::uint64_t word = 0;
  std::memcpy(&word, std::data(bytes), 8);
  return word;
}

// Each test runs with the fed node list in place of the real one; the previous lister is kept and
// put back before the base fixture tears down.
class FcSysfsObjectsTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    previous_ = SetDeviceNodeListerForTesting(&FedNodes);
    // The numbers are major and minor: 21, 3 and 8, 16 agree with the "21:3" and "8:16" dev files
    // that the LUN test writes.
    gNodes = {{21, 3, "sg3"}, {8, 16, "sdb"}};
  }
  void TearDown() override {
    SetDeviceNodeListerForTesting(previous_);
    HostRootTest::TearDown();
  }
  void File(const std::string& path, const std::string& text) {
    // Parent folders are made on demand, so files can be laid out in any order. The stream is a
    // temporary and closes at the end of its statement, so the text is on disk before an object
    // reads it.
    fs::create_directories(fs::path(Host(path)).parent_path());
    std::ofstream(Host(path), std::ios::binary) << text;
  }
  // A remote port of host 5 with its state and the units below its target folder (state
  // "running" or another).
  void RemotePort(const std::string& name, const std::string& state, std::uint32_t target,
                  const std::list<std::pair<std::string, std::string>>& units) {
    const std::string dir = "/sys/class/fc_remote_ports/" + name;
    File(dir + "/port_state", state + "\n");
    File(dir + "/port_id", "0x010200\n");
    // The last two digits are the decimal text of 10 + target read as hex: target 0 ends in byte
    // 0x10 and target 4 in 0x14. The name keeps its 16 digits only while that sum has two digits.
    File(dir + "/port_name", "0x21000024ff0000" + std::to_string(10 + target) + "\n");
    File(dir + "/node_name", "0x20000024ff0000" + std::to_string(10 + target) + "\n");
    // Made even when there are no units, so a port without a target folder has to have it removed
    // afterwards.
    fs::create_directories(Host(dir + "/device/target5:0:" + std::to_string(target)));
    for (const auto& [hctl, unitState] : units) {
      File(dir + "/device/target5:0:" + std::to_string(target) + "/" + hctl + "/state", unitState + "\n");
    }
  }
  static DvVNPortRecord Record() {
    DvVNPortRecord r;
    const std::uint8_t name[8] = {0x20, 0x01, 0x00, 0x0e, 0x1e, 0x50, 0x00, 0x04};
    std::memcpy(r.portName, name, 8);
    r.portFcId = 0x0a0b0c;
    return r;
  }
  DeviceNodeLister previous_ = nullptr;
};

// Port 0 is online with two running units and one offline; port 1 is blocked although its unit
// runs. One target with two LUNs must come out.
TEST_F(FcSysfsObjectsTest, AVNPortMakesTargetsOfItsOnlineRemotePorts) {
  RemotePort("rport-5:0-0", "Online", 0, {{"5:0:0:0", "running"}, {"5:0:0:1", "running"}, {"5:0:0:2", "offline"}});
  RemotePort("rport-5:0-1", "Blocked", 1, {{"5:0:1:0", "running"}});
  File("/sys/class/fc_host/host5/port_state", "online\n");
  DvVNPort port("host5", 0, Record(), {"rport-5:0-0", "rport-5:0-1"});
  EXPECT_STREQ(port.GetId(), "Port 20:01:00:0E:1E:50:00:04");
  EXPECT_EQ(port.GetObjectType(), 9u);
  DvVNPortRecord record;
  ASSERT_EQ(port.GetVNPortInfo(record), 0u);
  EXPECT_EQ(record.portFcId, 0x0a0b0cu);
  EXPECT_EQ(record.valid, 1u);
  std::uint32_t online = 7;
  EXPECT_EQ(port.GetPortState(&online), 0u);
  EXPECT_EQ(online, 1u);

  // The test never calls refresh, so the object has to enumerate its remote ports by itself, here
  // at the latest.
  ASSERT_EQ(port.GetFCoETargetsCount(false), 1u) << "the blocked port is skipped";
  DvObjPtr held;
  ASSERT_EQ(port.GetFCoETarget(std::uint16_t{0}, held, false), 0u);
  auto* target = held.As<DvFCoETarget>();
  ASSERT_NE(target, nullptr);
  // 4294967295 is 0xFFFFFFFF, the same value that secondValue reports below, and the final 0 is
  // the target number.
  EXPECT_STREQ(target->GetId(), "Target host5_21:00:00:24:FF:00:00:10_4294967295_0");
  EXPECT_EQ(target->GetParent(), &port);
  DvFCoETargetInfo info;
  ASSERT_EQ(target->GetFCoETargetInfo(info), 0u);
  EXPECT_EQ(info.portName, Word({0x21, 0x00, 0x00, 0x24, 0xff, 0x00, 0x00, 0x10}));
  EXPECT_EQ(info.nodeName, Word({0x20, 0x00, 0x00, 0x24, 0xff, 0x00, 0x00, 0x10}));
  EXPECT_EQ(info.portId, 0x010200u);
  EXPECT_EQ(info.firstValue, 3u);
  EXPECT_EQ(info.secondValue, 0xFFFFFFFFu);
  EXPECT_EQ(info.targetNumber, 0u);
  EXPECT_EQ(info.valid, 1u);

  ASSERT_EQ(target->GetFCoELunCount(), 2u) << "the running units only";
  DvObjPtr lun;
  ASSERT_EQ(target->GetFCoELun(std::uint16_t{1}, lun), 0u);
  EXPECT_STREQ(lun->GetId(), "LUN host5_21:00:00:24:FF:00:00:10_1");
  // Index 2 is one past the end: the call answers 1 and leaves the caller's pointer as it was.
  EXPECT_EQ(target->GetFCoELun(std::uint16_t{2}, lun), 1u);
  EXPECT_STREQ(lun->GetId(), "LUN host5_21:00:00:24:FF:00:00:10_1") << "untouched";
  EXPECT_EQ(target->GetFCoELun("LUN host5_21:00:00:24:FF:00:00:10_0", lun), 0u);
  EXPECT_STREQ(lun->GetId(), "LUN host5_21:00:00:24:FF:00:00:10_0");
  EXPECT_EQ(target->GetFCoELun("LUN nothing", lun), 1u);

  // Targets by id, or by the id of one of their LUNs.
  DvObjPtr found;
  EXPECT_EQ(port.GetFCoETarget("Target host5_21:00:00:24:FF:00:00:10_4294967295_0", found, true), 0u);
  EXPECT_EQ(found.get(), target);
  // Cleared so that the next lookup cannot pass on the pointer left by the previous one.
  found = nullptr;
  // A LUN's id leads to the target that holds it, not to the LUN.
  EXPECT_EQ(port.GetFCoETarget("LUN host5_21:00:00:24:FF:00:00:10_1", found, false), 0u);
  EXPECT_EQ(found.get(), target);
  EXPECT_EQ(port.GetFCoETarget("Target other", found, false), 1u);
  EXPECT_EQ(port.GetFCoETarget(std::uint16_t{1}, found, false), 1u);

  // The dump walks the children.
  SetDebugLevel("1");
  port.Dump("vn");
  // The path names each level with its list and index. The match stops at the bracket because the
  // address differs from run to run.
  EXPECT_NE(ReadFile(TraceLogFile()).find("vn::DvPlorObj::DvVNPortImp.m_TargetList[0]::DvPlorObj::DvFCoETargetImp.m_LunList[1]"
                                          "::DvPlorObj::DvFCoELunImp at address["),
            std::string::npos);
  SetDebugLevel(nullptr);
  lun = nullptr;
  held = nullptr;
  found = nullptr;
}

// A blocked port or one without a target folder is passed over, while an unreadable state, an
// unreadable name or an online port with no running unit fails the whole enumeration.
TEST_F(FcSysfsObjectsTest, EnumerationFailures) {
  struct Case {
    const char* what;
    std::list<std::string> ports;
    std::uint32_t result;
  } cases[] = {
      {"no remote ports", {}, 1},
      {"a port whose state cannot be read", {"rport-5:0-0", "rport-5:0-9"}, 1},
      {"a port with no running unit", {"rport-5:0-0", "rport-5:0-2"}, 1},
      {"a port without a target folder is skipped", {"rport-5:0-0", "rport-5:0-3"}, 0},
      {"a port whose name cannot be read", {"rport-5:0-4"}, 1},
  };
  RemotePort("rport-5:0-0", "Online", 0, {{"5:0:0:0", "running"}});
  RemotePort("rport-5:0-2", "Online", 2, {{"5:0:2:0", "blocked"}});
  RemotePort("rport-5:0-3", "Online", 3, {});
  // Takes away the folder that RemotePort made, which turns this port from one without units into
  // one without a target folder.
  fs::remove_all(Host("/sys/class/fc_remote_ports/rport-5:0-3/device"));
  RemotePort("rport-5:0-4", "Online", 4, {{"5:0:4:0", "running"}});
  File("/sys/class/fc_remote_ports/rport-5:0-4/port_name", "junk\n");
  for (const Case& c : cases) {
    DvVNPort port("host5", 0, Record(), c.ports);
    EXPECT_EQ(port.refresh(kDvRefreshAll), c.result) << c.what;
    // In the mixed rows the good port comes first, so a count of 0 shows that the target already
    // made for it was dropped as well.
    EXPECT_EQ(port.GetFCoETargetsCount(false), c.result == 0 ? 1u : 0u) << c.what << ": nothing kept after a failure";
  }
  DvVNPort port("host5", 0, Record(), {});
  std::uint32_t online = 7;
  EXPECT_EQ(port.GetPortState(&online), 1u) << "no fc_host state";
  // The 7 set beforehand shows that a failed read does not touch the output.
  EXPECT_EQ(online, 7u);
  // A state that can be read but is not online is a success with the answer 0.
  File("/sys/class/fc_host/host5/port_state", "Linkdown\n");
  EXPECT_EQ(port.GetPortState(&online), 0u);
  EXPECT_EQ(online, 0u);
}

// The two addresses stop at different steps. 5:0:0:0 has its devices and gets as far as the
// inquiry, leaving capacity 0; 5:0:0:1 has no device name, and its capacity reads as all bits set.
TEST_F(FcSysfsObjectsTest, LunsLearnNothingWithoutAShell) {
  // The generic device of 5:0:0:0 is found; 5:0:0:1 has none.
  File("/proc/mounts", "sysfs /sys sysfs rw 0 0\n");
  File("/sys/bus/scsi/devices/5:0:0:0/scsi_generic/sg3/dev", "21:3\n");
  File("/sys/bus/scsi/devices/5:0:0:0/block/sdb/dev", "8:16\n");
  SetDebugLevel("4");
  struct Case {
    DvHctl address;
    std::uint64_t capacity;
    const char* traced;
  } cases[] = {
      {{5, 0, 0, 0}, 0, "GetVendorID() call in DvFCoELunImp::PerformInquiry() Failed\r\n"},
      {{5, 0, 0, 1}, ~std::uint64_t{0}, "Could not find device name in DvFCoELunImp::PerformReadCapacity()\r\n"},
  };
  for (const Case& c : cases) {
    DvFCoELun lun("host5", 0, Word({0x21, 0, 0, 0x24, 0xff, 0, 0, 0x10}), c.address);
    DvFCoELunInfo info;
    // Filled in so that the empty vendor checked below must have been written by the call.
    info.vendor = "x";
    ASSERT_EQ(lun.GetFCoELunInfo(info), 0u);
    EXPECT_EQ(info.lunNumber, static_cast<std::uint32_t>(c.address.lun));
    EXPECT_EQ(info.deviceType, 10u);
    // The call itself succeeds even when nothing was learned, so callers must look at this field
    // and not only at the result.
    EXPECT_EQ(info.valid, 0u);
    EXPECT_EQ(info.vendor, "");
    EXPECT_EQ(info.capacity, c.capacity);
    // The log grows over both rows, which works because each row looks for a different text.
    EXPECT_NE(ReadFile(TraceLogFile()).find(c.traced), std::string::npos) << c.traced;
  }
  EXPECT_NE(ReadFile(TraceLogFile()).find("GetDeviceName() call in DvFCoELunImp::Constructor Failed to get the device "
                                          "name for 5:0:0:1"),
            std::string::npos);
  SetDebugLevel(nullptr);
}

TEST_F(FcSysfsObjectsTest, FacadesWithoutImplementation) {
  SetDebugLevel("4");
  DvVNPort port{WithoutImplementation{}};
  DvObjPtr out;
  std::uint32_t online = 0;
  // Counts answer 0 where the other calls answer 6, so a loop over the children simply does not
  // run.
  EXPECT_EQ(port.GetFCoETargetsCount(true), 0u);
  EXPECT_EQ(port.GetPortState(&online), 6u);
  EXPECT_EQ(port.GetFCoETarget("x", out, false), 6u);
  DvFCoETarget target{WithoutImplementation{}};
  DvFCoETargetInfo info;
  EXPECT_EQ(target.GetFCoETargetInfo(info), 6u);
  EXPECT_EQ(target.GetFCoELunCount(), 0u);
  DvFCoELun lun{WithoutImplementation{}};
  DvFCoELunInfo lunInfo;
  EXPECT_EQ(lun.GetFCoELunInfo(lunInfo), 6u);
  const std::string trace = ReadFile(TraceLogFile());
  // The name in brackets belongs to the row and is not uniform: DvFCoETarget appears here without
  // Imp, DvVNPortImp below with it.
  EXPECT_NE(trace.find("impObj(DvFCoETarget) object is NULLin DvFCoETarget::GetFCoETargetInfo()\r\n"),
            std::string::npos);
  EXPECT_NE(trace.find("impObj(DvVNPortImp) object is NULLin DvVNPort::GetFCoETarget()\r\n"), std::string::npos);
  SetDebugLevel(nullptr);
}

}  // namespace
}  // namespace skelder::objects
