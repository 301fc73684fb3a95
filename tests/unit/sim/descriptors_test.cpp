// Driver nodes and datagram sockets of the simulated host are numbers of the backend's own
// table: the platform calls answer them, the kernel refuses them, and every close gives one back.

#include <fcntl.h>
#include <linux/ethtool.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "node_requests.h"
#include "platform/driver_paths.h"
#include "platform/shared_objects.h"
#include "sim/backend/descriptors.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

using DescriptorTest = SimHostTest;

TEST_F(DescriptorTest, NodesAndSocketsAreTheBackendsOwn) {
  UseHost(TenGigNodeHost("{}", 2));
  const std::size_t open_before = sim::OpenSimDescriptors();
  const int node = platform::Open(NodePath("vmnic0").c_str(), O_RDWR);
  const int other = platform::Open(NodePath("vmnic1").c_str(), O_RDWR);
  const int sock = platform::Socket(AF_INET, SOCK_DGRAM, 0);
  for (int fd : {node, other, sock}) {
    SCOPED_TRACE(fd);
    ASSERT_GE(fd, sim::kFirstSimDescriptor);
    EXPECT_NE(sim::FindSimDescriptor(fd), nullptr);
    errno = 0;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "no kernel descriptor";
    EXPECT_EQ(errno, EBADF);
    struct stat st {};
    ASSERT_EQ(platform::Fstat(fd, &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(platform::SetStatusFlags(fd, O_RDWR), 0);
  }
  EXPECT_NE(node, other);
  EXPECT_NE(node, sock);
  EXPECT_EQ(sim::OpenSimDescriptors(), open_before + 3);

  // A node answers requests naming its own interface only.
  ethtool_drvinfo drvinfo{};
  drvinfo.cmd = ETHTOOL_GDRVINFO;
  EXPECT_EQ(Ethtool(node, "vmnic0", &drvinfo), 0);
  errno = 0;
  EXPECT_EQ(Ethtool(node, "vmnic1", &drvinfo), -1);
  EXPECT_EQ(errno, ENODEV);

  for (int fd : {node, other, sock}) EXPECT_EQ(platform::Close(fd), 0);
  EXPECT_EQ(sim::OpenSimDescriptors(), open_before);
  EXPECT_EQ(sim::FindSimDescriptor(node), nullptr);
  errno = 0;
  EXPECT_EQ(platform::Close(node), -1) << "closed twice";
  EXPECT_EQ(errno, EBADF);
  errno = 0;
  EXPECT_EQ(Ethtool(node, "vmnic0", &drvinfo), -1) << "a request on a closed node";
  EXPECT_EQ(errno, EBADF);
}

// A node opened by its interface's name in one call is what the open of its path gives: the
// same descriptor kind and answers, the same errno when it cannot open; paths that are no
// interface's node are left to that open.
TEST_F(DescriptorTest, ANodeOpenedByNameIsTheNodeOfItsPath) {
  static constexpr std::string_view kNics = platform::kNicNodeDir;
  struct Case {
    const char* faults;
    std::string_view dir;
    std::string_view name;
    int error;  // 0: opens; -1: left to the open of the path
  } cases[] = {
      {"[]", kNics, "vmnic1", 0},
      {"[]", kNics, "vmnic7", ENOENT},
      {R"([{"on": "vmnic0", "request": "open", "errno": "ENXIO"}])", kNics, "vmnic0", ENXIO},
      {R"([{"on": "hoxx", "busy": true}])", kNics, "vmnic0", EBUSY},
      {"[]", kNics, "", -1},
      {"[]", kNics, "vmnic0/x", -1},
      {"[]", platform::kStorageNodeDir, "pwf2i", -1},
      {"[]", "/vmfs/devices/char", "vmkdriver", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.faults) + " " + std::string(c.name));
    UseHost(TenGigNodeHost("{}", 2, std::string(", \"faults\": ") + c.faults));
    const std::size_t open_before = sim::OpenSimDescriptors();
    errno = 0;
    const int own = platform::OpenOwnNode(c.dir, c.name);
    const int own_errno = errno;
    if (c.error < 0) {
      EXPECT_EQ(own, platform::Backend::kNotOwnNode);
      EXPECT_EQ(sim::OpenSimDescriptors(), open_before);
      continue;
    }
    const std::string path = std::string(c.dir) + "/" + std::string(c.name);
    errno = 0;
    const int by_path = platform::OpenDeviceNode(path.c_str(), O_RDWR);
    const int path_errno = errno;
    if (c.error != 0) {
      EXPECT_EQ(own, -1);
      EXPECT_EQ(own_errno, c.error);
      EXPECT_EQ(by_path, -1);
      EXPECT_EQ(path_errno, c.error);
      EXPECT_EQ(sim::OpenSimDescriptors(), open_before);
      continue;
    }
    ASSERT_GE(own, sim::kFirstSimDescriptor);
    ASSERT_GE(by_path, sim::kFirstSimDescriptor);
    const std::string name(c.name);
    ethtool_drvinfo answers[2] = {};
    int i = 0;
    for (int fd : {own, by_path}) {
      struct stat st {};
      ASSERT_EQ(platform::Fstat(fd, &st), 0);
      EXPECT_TRUE(S_ISCHR(st.st_mode));
      ethtool_drvinfo& drvinfo = answers[i++];
      drvinfo.cmd = ETHTOOL_GDRVINFO;
      EXPECT_EQ(Ethtool(fd, name.c_str(), &drvinfo), 0);
      ethtool_drvinfo other{};
      other.cmd = ETHTOOL_GDRVINFO;
      errno = 0;
      EXPECT_EQ(Ethtool(fd, "vmnic0", &other), -1) << "a node answers its own interface only";
      EXPECT_EQ(errno, ENODEV);
    }
    EXPECT_NE(answers[0].driver[0], '\0');
    EXPECT_EQ(std::memcmp(&answers[0], &answers[1], sizeof answers[0]), 0);
    for (int fd : {own, by_path}) EXPECT_EQ(platform::Close(fd), 0);
    EXPECT_EQ(sim::OpenSimDescriptors(), open_before);
  }
}

// A backend that passes calls on keeps every step of the usual open: its own Open is reached.
TEST_F(DescriptorTest, APassingBackendOpensNodesByTheirPath) {
  UseHost(TenGigNodeHost("{}", 2));
  struct Counting : platform::ForwardingBackend {
    using ForwardingBackend::ForwardingBackend;
    int opens = 0;
    int Open(const char* host_path, int flags, mode_t mode) override {
      ++opens;
      return ForwardingBackend::Open(host_path, flags, mode);
    }
  } counting(platform::CurrentBackend());
  platform::ScopedBackend scope(counting);
  EXPECT_EQ(platform::OpenOwnNode(platform::kNicNodeDir, "vmnic0"), platform::Backend::kNotOwnNode);
  const int fd = platform::OpenDeviceNode(NodePath("vmnic0").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(counting.opens, 1);
  EXPECT_EQ(platform::Close(fd), 0);
}

}  // namespace
}  // namespace skelder::testing
