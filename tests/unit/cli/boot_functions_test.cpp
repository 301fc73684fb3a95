// The staging kit's boot functions of a port: which partition belongs to the port, and when a
// function's boot protocol is set to none.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cli/modes/kit/boot_functions.h"
#include "port/fake_port_tree.h"

namespace skelder::cli::kit {
namespace {

TEST(BootFunctionsTest, FirstPartitionOfThePort) {
  NUXX_NIC_PART_CFG parts{};
  parts.func[1].flags = kPartIscsi;
  parts.func[4].flags = kPartIscsi | kPartFcoe;
  parts.func[6].flags = kPartIscsi;
  EXPECT_EQ(FirstPartitionOfPort(parts, 2, 0, kPartIscsi), 4u);
  EXPECT_EQ(FirstPartitionOfPort(parts, 2, 1, kPartIscsi), 1u);
  EXPECT_EQ(FirstPartitionOfPort(parts, 4, 2, kPartIscsi), 6u);
  EXPECT_EQ(FirstPartitionOfPort(parts, 4, 3, kPartIscsi), std::nullopt);
  EXPECT_EQ(FirstPartitionOfPort(parts, 2, 0, kPartFcoe), 4u);
  EXPECT_EQ(FirstPartitionOfPort(parts, 0, 0, kPartIscsi), std::nullopt);  // no port count: nothing divides
}

// Boot protocols by function number; reads of some functions fail; writes are logged.
class ProtocolPort : public testing::FakePort {
 public:
  std::map<std::uint32_t, std::uint32_t> protocols;
  std::vector<std::uint32_t> unreadable;
  objects::DvResult writeResult = 0;
  std::vector<objects::DvBootCfgInfo> writes;
  objects::DvResult GetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    for (std::uint32_t f : unreadable) {
      if (f == cfg.FunctionNo) return 32;
    }
    cfg.BootProtocol = protocols[cfg.FunctionNo];
    cfg.valid = 1;
    return 0;
  }
  objects::DvResult SetBootCfgInfo(objects::DvBootCfgInfo& cfg) override {
    writes.push_back(cfg);
    return writeResult;
  }
};

TEST(BootFunctionsTest, ClearsOnlyAReadProtocolThatIsSet) {
  ProtocolPort port;
  port.info.domain_number = 1;
  port.info.bus_number = 0x50;
  port.info.device_number = 2;
  port.protocols = {{0, 1}, {2, 0}, {4, 4}};
  port.unreadable = {6};
  EXPECT_TRUE(ClearBootProtocol(port, port.info, 0, "test"));
  EXPECT_FALSE(ClearBootProtocol(port, port.info, 2, "test"));  // none already: nothing written
  EXPECT_FALSE(ClearBootProtocol(port, port.info, 6, "test"));  // unreadable: nothing written
  port.writeResult = 74;
  EXPECT_FALSE(ClearBootProtocol(port, port.info, 4, "test"));
  ASSERT_EQ(port.writes.size(), 2u);
  const objects::DvBootCfgInfo& first = port.writes[0];
  EXPECT_EQ(first.FunctionNo, 0u);
  EXPECT_EQ(first.BootProtocol, objects::kBootNone);
  EXPECT_EQ(first.valid, 1u);
  EXPECT_EQ(first.DomainNo, 1u);
  EXPECT_EQ(first.BusNo, 0x50u);
  EXPECT_EQ(first.DeviceNo, 2u);
  EXPECT_EQ(port.writes[1].FunctionNo, 4u);
}

}  // namespace
}  // namespace skelder::cli::kit
