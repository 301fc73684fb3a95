// The platform layer driven as the management library drives it, against a simulated host with
// two current-family instances, one native 10G instance and three driver nodes.

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "platform/vmkmgmt.h"
#include "node_requests.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

using platform::Close;
using platform::Ioctl;
using platform::Open;

// The tests below expect values worked out from this text, so a change here has to be carried into
// them. What it leaves out matters too: vmnic0 names no mtu and reads 1500, vmnic1 has no ipv4 and
// so no netmask to give. Numbers stand plain or as hex strings, as in revision 16 and "0x12".
constexpr const char* kHost = R"({
  "host": {"hostname": "lab7", "kernel_release": "6.0.0", "euid": 0},
  "adapters": [
    {"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101", "revision": "0x12"},
     "location": {"bus": "0x5e"},
     "current": {"registers": {"0x8c20": "0x1234"}},
     "ports": [
       {"link": {"speed": 25000}, "functions": [
         {"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a0:00:04", "mtu": 9000,
          "driver": {"name": "reviduv", "version": "3.50.11", "firmware": "mfw 8.30.0.0"}}]},
       {"link": {"up": false}, "functions": [
         {"function": 1, "interface": "vmnic5", "mac": "00:0e:1e:a0:00:05"}]}]},
    {"name": "tzn", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"domain": 1, "bus": "0x3b"},
     "10g": {"native": true, "nvram": {"size": 65536}},
     "ports": [{"functions": [
         {"function": 0, "interface": "vmnic6", "mac": "00:0e:1e:b0:00:06",
          "driver": {"name": "dorv", "version": "7.13.2", "firmware": "bc 7.13.4 phy 2.3"}}]}]},
    {"name": "hoxx", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201", "revision": 16},
     "location": {"bus": "0x3c"},
     "ports": [
       {"functions": [{"function": 0, "interface": "vmnic0", "mac": "00:0e:1e:c0:00:00",
                       "ipv4": {"address": "10.0.0.5", "netmask": "255.255.255.0"},
                       "driver": {"name": "pwf2x", "version": "7.13.1", "firmware": "bc 7.13.4"}}]},
       {"functions": [{"function": 1, "interface": "vmnic1", "mac": "00:0e:1e:c0:00:01", "mtu": 1600,
                       "driver": {"name": "pwf2x", "version": "7.13.1"}}]}]},
    {"name": "kwad", "family": "gigabit",
     "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a", "subsystem": "0x0301"},
     "location": {"bus": 4},
     "ports": [{"functions": [{"function": 0, "interface": "vmnic2", "mac": "00:0e:1e:d0:00:02",
                               "driver": {"name": "pwf2", "version": "2.2.5"}}]}]}
  ]
})";

class DriverAnswersTest : public SimHostTest {
 protected:
  // GoogleTest runs this before each test's body, so a test can connect or open a node at once.
  void SetUp() override { UseHost(kHost); }

  // A failed init is recorded without ending the test, since the ASSERT macros cannot be used in a
  // function that returns a value; the caller then goes on with whatever handle is in h. The
  // signature is a copy that ends with this call, while the handle stays in use after it.
  vmk_MgmtUserHandle Connect(CallerSignature sig, std::uint64_t cookie) {
    vmk_MgmtUserHandle h = 0;
    EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, cookie, &h), VMK_OK);
    return h;
  }
};

TEST_F(DriverAnswersTest, InstancesOfBothNativeConnections) {
  struct Case {
    CallerSignature sig;
    std::uint64_t cookie;
    std::vector<std::string> names;
  } cases[] = {{CurrentFamilySignature(), 401, {"vmnic4", "vmnic5"}}, {TenGigSignature(), 0, {"vmnic6"}}};
  for (Case& c : cases) {
    vmk_MgmtUserHandle h = Connect(c.sig, c.cookie);
    vmk_MgmtInstances list;
    // The fill makes untouched entries visible: the check past the count wants 0, which 0xAB bytes
    // cannot give, so the call itself must have cleared that entry.
    std::memset(&list, 0xAB, sizeof list);
    ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
    ASSERT_EQ(list.numInstances, c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_STREQ(vmk_NameToString(&list.instanceName[i]), c.names[i].c_str());
      // Each id is compared with those before it, so two instances that share an id fail here;
      // later calls pick their instance by id alone.
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(list.instanceId[i], list.instanceId[j]);
    }
    EXPECT_EQ(list.instanceId[c.names.size()], 0u) << "entries beyond the count are cleared";
    EXPECT_EQ(vmk_MgmtUserDestroy(h), VMK_OK);
  }
}

TEST_F(DriverAnswersTest, StorageDriversWithoutPortsAreNotLoaded) {
  CallerSignature sig = StorageSignature("zori", {8, 16, 72, 776, 1032, 392, 262444});
  // The handle starts at a value that is not 0, so the last check proves that a refused init
  // writes 0 to it.
  vmk_MgmtUserHandle h = 99;
  EXPECT_NE(vmk_MgmtUserInit(&sig.sig, 701, &h), VMK_OK);
  EXPECT_EQ(h, 0u);
}

TEST_F(DriverAnswersTest, CurrentFamilyFunctionInformation) {
  vmk_MgmtUserHandle h = Connect(CurrentFamilySignature(), 401);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  // Instances are listed in the description's order, vmnic4 and then vmnic5, so index 0 is the
  // port with the link up.
  std::uint64_t vmnic4 = list.instanceId[0];

  std::uint8_t info[132];
  std::memset(info, 0xEE, sizeof info);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, vmnic4, 19, 1, info), VMK_OK);
  // The answer opens with four names of 32 bytes: driver, version, firmware and PCI location, 128
  // of the 132 bytes in all.
  const auto* names = reinterpret_cast<const vmk_Name*>(info);
  EXPECT_STREQ(vmk_NameToString(&names[0]), "reviduv");
  EXPECT_STREQ(vmk_NameToString(&names[1]), "3.50.11");
  EXPECT_STREQ(vmk_NameToString(&names[2]), "mfw 8.30.0.0");
  // The native drivers write the location in decimal: bus 0x5e is 94. The nodes' bus_info writes
  // it in hex.
  EXPECT_STREQ(vmk_NameToString(&names[3]), "0:94:0:0");

  // Configuration dwords the function information reads: ids, revision and class, subsystem,
  // and the PCIe link dword at 0x80 for a 0x80xx device.
  struct Dword {
    std::uint64_t offset;
    std::uint32_t value;
  } dwords[] = {{0, 0x80701C5B}, {8, 0x02000012}, {0x2C, 0x01011C5B}, {0x80, (8u << 20) | (3u << 16)}};
  for (const Dword& d : dwords) {
    // One block carries both the request and its answer, so it is made anew for each dword; a
    // value left from the last turn could otherwise pass for this one's.
    std::uint8_t block[96] = {};
    block[0] = 1;  // configuration read
    // The offset goes in as eight bytes at 8. After the call the dword at 20 is the result, 0 on
    // success, and the dword at 24 is the value read.
    std::memcpy(block + 8, &d.offset, 8);
    block[16] = 4;
    ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, vmnic4, 16, 1, block), VMK_OK);
    EXPECT_EQ(U32At(block, 20), 0u);
    EXPECT_EQ(U32At(block, 24), d.value) << "offset 0x" << std::hex << d.offset;
  }

  // Adapter information, newer form (the host's kernel release decides which the system asks).
  std::uint8_t adapter[283];
  std::memset(adapter, 0xEE, sizeof adapter);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, vmnic4, 24, 1, adapter), VMK_OK);
  const std::uint8_t mac[6] = {0x00, 0x0e, 0x1e, 0xa0, 0x00, 0x04};
  EXPECT_EQ(std::memcmp(adapter, mac, 6), 0);
  EXPECT_EQ(U32At(adapter, 8), 9000u);
  // The speed is two bytes, low byte first: 25000 is 0x61A8, so byte 12 is 0xA8 and byte 13 is
  // 0x61.
  EXPECT_EQ(adapter[12] | (adapter[13] << 8), 25000);
  EXPECT_EQ(adapter[14], 1);  // link up
  EXPECT_EQ(adapter[15], 2);  // full duplex

  // The second instance's port is down.
  std::uint8_t old_form[91];
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[1], 20, 1, old_form), VMK_OK);
  EXPECT_EQ(old_form[14], 0);
  vmk_MgmtUserDestroy(h);
}

TEST_F(DriverAnswersTest, TenGigNativeDeviceInformationCarriesTheNvramSize) {
  vmk_MgmtUserHandle h = Connect(TenGigSignature(), 0);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  std::uint8_t info[136] = {};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 19, 1, info), VMK_OK);
  const auto* names = reinterpret_cast<const vmk_Name*>(info);
  EXPECT_STREQ(vmk_NameToString(&names[2]), "bc 7.13.4 phy 2.3");
  // Domain 1 and bus 0x3b, which is 59 in decimal, both come from the adapter's location in kHost.
  EXPECT_STREQ(vmk_NameToString(&names[3]), "1:59:0:0");
  // The size follows the four names, at 4 * 32 = 128, and is the nvram size that kHost gives tzn.
  EXPECT_EQ(U32At(info, 128), 65536u);
  vmk_MgmtUserDestroy(h);
}

TEST_F(DriverAnswersTest, CallsThatDoNotMatchTheDriverAreRefused) {
  vmk_MgmtUserHandle h = Connect(CurrentFamilySignature(), 401);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  std::uint8_t buf[128] = {};
  std::uint8_t sub[4] = {};
  // Each refused call departs from a good one in a single point, so its status tells which check
  // answered. Callback 19 takes one parameter, as the tests above call it, and is given two here.
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 19, 2, buf, sub), VMK_BAD_PARAM);
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 26, 1, buf), VMK_BAD_PARAM);
  // Callback and count are right again and the instance id alone is unknown; in the next call the
  // handle alone is wrong. Each has a status of its own.
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0x4242, 19, 1, buf), VMK_NO_INSTANCE);
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h + 1000, list.instanceId[0], 19, 1, buf), VMK_INVALID_HANDLE);
  // Callback 18 with two parameters is not turned away as a bad parameter, as 26 is: it gets a
  // status that says it has no answer.
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[0], 18, 2, sub, buf), VMK_NOT_IMPLEMENTED);
  EXPECT_EQ(vmk_MgmtUserDestroy(h), VMK_OK);
  EXPECT_NE(vmk_MgmtUserDestroy(h), VMK_OK) << "a closed handle is tolerated but reported";
}

TEST_F(DriverAnswersTest, GdrvinfoOnEachNode) {
  struct Case {
    const char* node;
    const char* driver;
    const char* version;
    const char* bus_info;
  } cases[] = {{"vmnic0", "pwf2x", "7.13.1", "0000:3c:00.0"},
               {"vmnic1", "pwf2x", "7.13.1", "0000:3c:00.1"},
               {"vmnic2", "pwf2", "2.2.5", "0000:04:00.0"}};
  for (const Case& c : cases) {
    int fd = Open(NodePath(c.node).c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << c.node;
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ASSERT_EQ(Ethtool(fd, c.node, &info), 0) << c.node;
    EXPECT_STREQ(info.driver, c.driver);
    EXPECT_STREQ(info.version, c.version);
    EXPECT_STREQ(info.bus_info, c.bus_info);
    EXPECT_GT(info.n_stats, 0u);
    EXPECT_EQ(Close(fd), 0);
  }
}

TEST_F(DriverAnswersTest, PrivateCommandFiveAnswersMtuAndMac) {
  struct Case {
    const char* node;
    std::uint32_t mtu;
    std::uint8_t last_mac_byte;
  } cases[] = {{"vmnic0", 1500, 0x00}, {"vmnic1", 1600, 0x01}, {"vmnic2", 1500, 0x02}};
  for (const Case& c : cases) {
    int fd = Open(NodePath(c.node).c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::uint8_t block[1136];
    // Several expected bytes are 0, such as the last MAC byte of vmnic0, so the block is filled
    // with 0xCC: a byte the driver did not write cannot match.
    std::memset(block, 0xCC, sizeof block);
    std::uint32_t cmd = 5, arg = 1;
    std::memcpy(block, &cmd, 4);
    std::memcpy(block + 4, &arg, 4);
    ASSERT_EQ(Private(fd, c.node, block), 0);
    // The answer starts after the two request words: the MTU at 8, then the six MAC bytes from 12
    // to 17. Byte 17 tells the three interfaces apart.
    EXPECT_EQ(U32At(block, 8), c.mtu);
    EXPECT_EQ(block[12], 0x00);
    EXPECT_EQ(block[17], c.last_mac_byte);
    Close(fd);
  }
}

TEST_F(DriverAnswersTest, NativeInstancesHaveNoNode) {
  errno = 0;
  // vmnic4 is in the description, but its driver is reached by the management calls, so its path
  // fails as one that does not exist. vmnic9 is not described at all.
  EXPECT_EQ(Open(NodePath("vmnic4").c_str(), O_RDWR), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(Open(NodePath("vmnic9").c_str(), O_RDWR), -1);
}

TEST_F(DriverAnswersTest, NodeRequestsNamingAnotherInterfaceFail) {
  int fd = Open(NodePath("vmnic0").c_str(), O_RDWR);
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  errno = 0;
  // vmnic1 exists and has a node of its own, so ENODEV comes from the mismatch between the open
  // node and the name in the request, not from a missing interface.
  EXPECT_EQ(Ethtool(fd, "vmnic1", &info), -1);
  EXPECT_EQ(errno, ENODEV);
  Close(fd);
}

TEST_F(DriverAnswersTest, NodeRequestsOfTheSharedTables) {
  int fd = Open(NodePath("vmnic0").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ethtool_value link{ETHTOOL_GLINK, 99};
  ASSERT_EQ(Ethtool(fd, "vmnic0", &link), 0);
  EXPECT_EQ(link.data, 1u);

  // The permanent address, with room for 28 bytes.
  std::uint8_t perm[8 + 28] = {};
  // The second word is the room offered on the way in and the length used on the way out: 28
  // becomes 6. The address follows at byte 8, so perm[8 + 3] is the fourth byte of
  // 00:0e:1e:c0:00:00.
  std::uint32_t head[2] = {ETHTOOL_GPERMADDR, 28};
  std::memcpy(perm, head, sizeof head);
  ASSERT_EQ(Ethtool(fd, "vmnic0", perm), 0);
  EXPECT_EQ(U32At(perm, 4), 6u);
  EXPECT_EQ(perm[8 + 3], 0xc0);

  // Register reads: chip revision registers of the 10G family, PCI configuration (selector 1).
  struct Read {
    std::uint32_t offset, selector, value;
  } reads[] = {{0xA408, 0, 0x168A}, {0xA404, 0, 16}, {0x0, 1, 0x168A1D7A}, {0x1234, 0, 0}};
  for (const Read& r : reads) {
    std::uint8_t block[1136] = {};
    // The words are command 3, offset, value and selector. The driver puts its answer in the third
    // word, which is why it is read at byte 8.
    std::uint32_t words[4] = {3, r.offset, 0, r.selector};
    std::memcpy(block, words, sizeof words);
    ASSERT_EQ(Private(fd, "vmnic0", block), 0);
    EXPECT_EQ(U32At(block, 8), r.value) << std::hex << r.offset;
  }

  // MII: the PHY address, then register 0 with the reset bit clear.
  Ifreq mii("vmnic0", nullptr);
  ASSERT_EQ(Ioctl(fd, SIOCGMIIPHY, mii.bytes), 0);
  // The MII data lies inside the request, right after the 16 bytes of the interface name. The
  // second call reuses the same bytes, so the phy_id found by the first is the PHY that the
  // register read asks; the order of the two calls matters.
  auto* data = reinterpret_cast<mii_ioctl_data*>(mii.bytes + 16);
  EXPECT_EQ(data->phy_id, 1);
  data->reg_num = MII_BMCR;
  ASSERT_EQ(Ioctl(fd, SIOCGMIIREG, mii.bytes), 0);
  EXPECT_EQ(data->val_out & BMCR_RESET, 0);

  // A request the driver does not know.
  ethtool_value unknown{0x7777, 0};
  // errno is cleared first because a call that succeeds need not touch it; an old EOPNOTSUPP could
  // otherwise pass the check.
  errno = 0;
  EXPECT_EQ(Ethtool(fd, "vmnic0", &unknown), -1);
  EXPECT_EQ(errno, EOPNOTSUPP);
  Close(fd);
}

TEST_F(DriverAnswersTest, WritesLastIntoTheNextRun) {
  int fd = Open(NodePath("vmnic2").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  std::uint8_t block[1136] = {};
  // Command 4 writes and command 3 reads. Both use the same layout, so the value to store goes in
  // the third word, where a read gives it back.
  std::uint32_t write[4] = {4, 0x6414, 0xCAFE0001, 0};
  std::memcpy(block, write, sizeof write);
  ASSERT_EQ(Private(fd, "vmnic2", block), 0);
  // The node is closed before the backend is replaced and opened again afterwards, since its
  // number belongs to the backend that gave it.
  Close(fd);

  // A new run: a fresh backend over the same host folder.
  platform::SetHostRoot("");
  platform::SetHostRoot(root_);
  fd = Open(NodePath("vmnic2").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A second, zeroed block makes sure that 0xCAFE0001 comes from the kept state and not from the
  // words sent by the write.
  std::uint8_t read[1136] = {};
  std::uint32_t words[4] = {3, 0x6414, 0, 0};
  std::memcpy(read, words, sizeof words);
  ASSERT_EQ(Private(fd, "vmnic2", read), 0);
  EXPECT_EQ(U32At(read, 8), 0xCAFE0001u);
  Close(fd);
  // The state is kept per adapter, under the name kwad, and not per interface; the key holds the
  // register's offset in hex.
  EXPECT_NE(ReadFile(root_ + "/sim/state/kwad/settings.json").find("register.0x6414"), std::string::npos);
}

TEST_F(DriverAnswersTest, SocketInterfaceRequests) {
  int sock = platform::Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  // A socket belongs to no interface, so the name in each request picks the one that answers; a
  // node would refuse a name that is not its own.
  Ifreq ifr("vmnic0", nullptr);
  ASSERT_EQ(Ioctl(sock, SIOCGIFADDR, ifr.bytes), 0);
  sockaddr_in sin;
  std::memcpy(&sin, ifr.bytes + 16, sizeof sin);
  EXPECT_EQ(ntohl(sin.sin_addr.s_addr), 0x0A000005u);

  Ifreq other("vmnic1", nullptr);
  errno = 0;
  EXPECT_EQ(Ioctl(sock, SIOCGIFNETMASK, other.bytes), -1) << "no address on vmnic1";

  // Private commands travel on the socket too.
  std::uint8_t block[1136] = {};
  std::uint32_t words[2] = {5, 1};
  std::memcpy(block, words, sizeof words);
  Ifreq priv("vmnic1", block);
  // The block is the one a node takes for command 5, and the MTU is again at byte 8: 1600, as
  // described for vmnic1.
  ASSERT_EQ(Ioctl(sock, SIOCDEVPRIVATE, priv.bytes), 0);
  EXPECT_EQ(U32At(block, 8), 1600u);

  Ifreq missing("vmnic42", nullptr);
  errno = 0;
  EXPECT_EQ(Ioctl(sock, SIOCGIFFLAGS, missing.bytes), -1);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(Close(sock), 0);
}

TEST_F(DriverAnswersTest, HostFactsComeFromTheDescription) {
  utsname name{};
  ASSERT_EQ(platform::Uname(&name), 0);
  // kHost gives no system name, so this one is the simulation's own; release, user id and host
  // name are taken from the description.
  EXPECT_STREQ(name.sysname, "VMkernel");
  EXPECT_STREQ(name.release, "6.0.0");
  EXPECT_EQ(platform::Geteuid(), 0u);
  char host[4];
  EXPECT_EQ(platform::Gethostname(host, sizeof host), -1) << "too small for \"lab7\" and its end";
  char enough[16];
  ASSERT_EQ(platform::Gethostname(enough, sizeof enough), 0);
  EXPECT_STREQ(enough, "lab7");
}

TEST_F(DriverAnswersTest, NodesAreCharacterDevices) {
  EXPECT_TRUE(platform::IsCharDevice(NodePath("vmnic1").c_str()));
  // vmnic5 is a described interface of a native driver, so it has no node to find.
  EXPECT_FALSE(platform::IsCharDevice(NodePath("vmnic5").c_str()));
}

// The current family's statistics block and extended counters answer a function's described
// counters by the driver's names; a counter it does not name keeps its pattern.
// A port without link since its driver started: the duplex the description leaves unknown reads
// DUPLEX_UNKNOWN on a node (GSET) and 0 in the native drivers' adapter information; a described
// duplex reads as before, link or none.
class UnknownDuplexTest : public SimHostTest {
 protected:
  // The three gigabit ports cover a link that is up with no duplex given, one that is down with an
  // unknown duplex, and one that is down with a described duplex. The current-family adapter
  // repeats the first two for the native answer.
  void SetUp() override {
    UseHost(R"({"adapters": [
      {"name": "kwad", "family": "gigabit",
       "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a", "subsystem": "0x0301"},
       "location": {"bus": 4},
       "ports": [{"link": {"speed": 1000, "port": 0}, "functions": [
                   {"function": 0, "interface": "vmnic8", "mac": "00:0e:1e:d0:00:08", "driver": {"name": "pwf2"}}]},
                 {"link": {"up": false, "duplex": "unknown", "port": 0}, "functions": [
                   {"function": 1, "interface": "vmnic9", "mac": "00:0e:1e:d0:00:09", "driver": {"name": "pwf2"}}]},
                 {"link": {"up": false, "duplex": "half", "port": 0}, "functions": [
                   {"function": 2, "interface": "vmnic10", "mac": "00:0e:1e:d0:00:0a", "driver": {"name": "pwf2"}}]}]},
      {"name": "lka", "family": "current",
       "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
       "location": {"bus": "0x5e"},
       "ports": [{"link": {"speed": 25000}, "functions": [{"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a0:00:04"}]},
                 {"link": {"up": false, "duplex": "unknown"}, "functions": [
                   {"function": 1, "interface": "vmnic5", "mac": "00:0e:1e:a0:00:05"}]}]}]})");
  }
};

TEST_F(UnknownDuplexTest, NodeAndNativeAnswers) {
  struct Node {
    const char* name;
    std::uint8_t duplex;
    std::uint32_t speed;
  } nodes[] = {{"vmnic8", DUPLEX_FULL, 1000}, {"vmnic9", DUPLEX_UNKNOWN, 0}, {"vmnic10", DUPLEX_HALF, 0}};
  for (const Node& n : nodes) {
    int fd = Open(NodePath(n.name).c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << n.name;
    ethtool_cmd cmd{};
    cmd.cmd = ETHTOOL_GSET;
    ASSERT_EQ(Ethtool(fd, n.name, &cmd), 0) << n.name;
    EXPECT_EQ(cmd.duplex, n.duplex) << n.name;
    EXPECT_EQ(ethtool_cmd_speed(&cmd), n.speed) << n.name;
    Close(fd);
  }

  CallerSignature sig = CurrentFamilySignature();
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h), VMK_OK);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  ASSERT_EQ(list.numInstances, 2u);
  // In the adapter information 2 is full duplex, for vmnic4, and 0 is unknown, for vmnic5. The
  // fill with 0xEE below proves that the 0 was written.
  const std::uint8_t duplex[] = {2, 0};
  for (std::uint32_t i = 0; i < 2; ++i) {
    std::uint8_t adapter[283];
    std::memset(adapter, 0xEE, sizeof adapter);
    ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, list.instanceId[i], 24, 1, adapter), VMK_OK);
    EXPECT_EQ(adapter[15], duplex[i]) << "instance " << i;
  }
  vmk_MgmtUserDestroy(h);
}

class NativeCountersTest : public SimHostTest {
 protected:
  void SetUp() override {
    // The counters mix the cases under test: plain numbers, a hex string, a described 0, and
    // others left out.
    UseHost(R"({"adapters": [{"name": "lka", "family": "current",
      "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
      "location": {"bus": "0x5e"},
      "ports": [{"link": {"speed": 25000}, "functions": [{"function": 1, "interface": "vmnic4",
        "mac": "00:0e:1e:a0:00:04", "driver": {"name": "reviduv"},
        "stat_values": {"rx_packets": 48424610, "tx_late_collisions": 0, "tx_pause_frames": "0x10",
                        "rdma_sent_bytes": 812734562, "rx_ucast_packets": 5}}]}]}]})");
  }
};

// The bytes are copied out, so the offset needs no alignment; the caller must keep off + 8 within
// the buffer.
std::uint64_t U64At(const std::uint8_t* p, std::size_t off) {
  std::uint64_t v;
  std::memcpy(&v, p + off, sizeof v);
  return v;
}

TEST_F(NativeCountersTest, DescribedCountersByTheDriversNames) {
  CallerSignature sig = CurrentFamilySignature();
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h), VMK_OK);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  const std::uint64_t vmnic4 = list.instanceId[0];

  std::vector<std::uint8_t> stats(39760, 0xEE);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, vmnic4, 21, 1, stats.data()), VMK_OK);
  EXPECT_EQ(U64At(stats.data(), 0), 48424610u);
  // A counter without a description gets a value made from its index, (index + 1) * 1000 + 1:
  // index 1 gives 2001 and index 40 gives 41001.
  EXPECT_EQ(U64At(stats.data(), 8), 2001u) << "tx_packets: not described";
  // tx_late_collisions is described as 0 and must read 0. If a described 0 were taken for a
  // missing value, the pattern would give 13001 here.
  EXPECT_EQ(U64At(stats.data(), 8 * 12), 0u);
  EXPECT_EQ(U64At(stats.data(), 8 * 25), 16u);
  EXPECT_EQ(U64At(stats.data(), 8 * 40), 41001u) << "past the named counters";

  // The buffer holds 280 / 8 = 35 counters, so index 34, checked last, is the final one that fits.
  std::vector<std::uint8_t> counters(280, 0xEE);
  std::uint8_t block[96] = {};
  block[0] = 34;
  // The answer does not fit the 96-byte block, so the block's last eight bytes carry the address
  // of the buffer and the driver writes there. The vector must stay alive and keep its size until
  // the call returns.
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(counters.data());
  std::memcpy(block + 88, &address, sizeof address);
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, vmnic4, 16, 1, block), VMK_OK);
  EXPECT_EQ(U32At(block, 20), 0u);
  EXPECT_EQ(U64At(counters.data(), 0), 812734562u);
  EXPECT_EQ(U64At(counters.data(), 8), 500101u) << "rdma_sent_packets: not described";
  // These counters have a pattern of their own, 500000 + index * 100 + 1: index 1 gives 500101 and
  // index 34 gives 503401.
  EXPECT_EQ(U64At(counters.data(), 8 * 34), 503401u);
  vmk_MgmtUserDestroy(h);
}

}  // namespace
}  // namespace skelder::testing
