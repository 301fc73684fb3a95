// Driver nodes and datagram sockets of the simulated host are numbers of the backend's own
// table: the platform calls answer them, the kernel refuses them, and every close gives one back.

#include <fcntl.h>
#include <linux/ethtool.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>

#include "node_requests.h"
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

}  // namespace
}  // namespace skelder::testing
