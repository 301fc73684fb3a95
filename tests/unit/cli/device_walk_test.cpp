// The device walk of the command modes: which ports of an adapter it visits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cli/modes/kit/device_walk.h"
#include "port/fake_port_tree.h"

namespace skelder::cli::kit {
namespace {

class DeviceWalkTest : public testing::FakeHostTest {
 protected:
  // The port indexes the walk visits.
  std::vector<std::uint32_t> Visited(bool portsFromRecord) {
    const WalkQuery query = {kStorageWalkKinds, true, nullptr, portsFromRecord};
    std::vector<std::uint32_t> ports;
    WalkStep step;
    WalkPorts(host_, query, step, [&](WalkStep& at) {
      ports.push_back(at.portIndex);
      return WalkNext::kNext;
    });
    return ports;
  }
};

TEST_F(DeviceWalkTest, PortsFromTheObjectsOrFromTheRecord) {
  testing::FakeAdapter& adapter = host_.Add(6, 2);
  for (int p = 0; p < 3; ++p) adapter.Port(0, 7).Nic(static_cast<std::uint32_t>(p));
  EXPECT_EQ(Visited(false), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(Visited(true), (std::vector<std::uint32_t>{0, 1}));
  // A record naming more ports than there are objects: the missing ones are passed over.
  adapter.info.max_phy_ports = 4;
  EXPECT_EQ(Visited(true), (std::vector<std::uint32_t>{0, 1, 2}));
  // A record naming none: no port is walked.
  adapter.info.max_phy_ports = 0;
  EXPECT_TRUE(Visited(true).empty());
  EXPECT_EQ(Visited(false).size(), 3u);
}

}  // namespace
}  // namespace skelder::cli::kit
