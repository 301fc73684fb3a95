// The walk over one port's functions: functions that cannot be had, have no NIC device or (when
// asked) no readable information are passed over; the visitor stops the walk.

#include <gtest/gtest.h>

#include <vector>

#include "cli/modes/kit/port_functions.h"
#include "port/fake_port_tree.h"

namespace skelder::cli {
namespace {

// The functions the walk visits (their numbers, or their indexes without information) until the
// visitor stops at index `stopAt`; `stopped` tells whether it did.
std::vector<std::uint32_t> Visited(testing::FakePort& port, bool readInfo, std::uint32_t stopAt, bool& stopped) {
  std::vector<std::uint32_t> visited;
  stopped = kit::WalkPortFunctions(port, {readInfo, "Test"}, [&](kit::PortFunction& at) {
    EXPECT_EQ(at.function, port.functions[at.index].get());
    visited.push_back(readInfo ? at.info.uFunction : at.index);
    return at.index == stopAt ? kit::WalkNext::kStop : kit::WalkNext::kNextAdapter;
  });
  return visited;
}

TEST(PortFunctionsTest, PassesOverFunctionsWithoutNicOrInformation) {
  testing::FakePort port;
  port.Nic(10);
  port.Storage(11);               // index 1: no NIC device
  port.Nic(12).infoResult = 1;    // index 2: information unreadable
  port.Nic(13);                   // index 3: not handed out
  port.Nic(14);
  port.failingFunctions = {3};
  bool stopped = true;
  EXPECT_EQ(Visited(port, true, 99, stopped), (std::vector<std::uint32_t>{10, 14}));
  EXPECT_FALSE(stopped);
  // A kNextAdapter goes on with the port's next function; only kStop ends the walk.
  EXPECT_EQ(Visited(port, false, 99, stopped), (std::vector<std::uint32_t>{0, 2, 4}));
  EXPECT_FALSE(stopped);
  EXPECT_EQ(Visited(port, false, 2, stopped), (std::vector<std::uint32_t>{0, 2}));
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace skelder::cli
