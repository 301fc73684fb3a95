// The journal of driver-node requests and of register reads the description does not list.

#include <linux/ethtool.h>

#include "node_requests.h"
#include "sim/journal.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

// Sends register and ethtool requests to a simulated node and checks what the shared journal kept
// of them. Requests become entries in call order with interface, request name, offset and result;
// reads of registers with no known source go to a separate list by adapter. The fixture installs
// this host before it enables the journal, and disables the journal before the base teardown.
const std::string kHost =
    TenGigNodeHost(R"({"registers": {"0xa2b4": "0x3c0000"}})", 1,
                   R"(, "faults": [{"on": "vmnic0", "request": "private.4", "address": "0x40", "errno": "EIO"}])");

class JournalTest : public SimHostTest {
 protected:
  void SetUp() override {
    UseHost(kHost);
    sim::Journal().Enable(true);
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    SimHostTest::TearDown();
  }
};

TEST_F(JournalTest, NodeRequestsAreRecordedWithTheirPlaceAndResult) {
  std::uint32_t value = 0;
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0xa2b4, &value), 0);
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x30, 7), 0);
  // Hits the fault in kHost, to show that a failed request is recorded too, with its negative
  // errno as the result.
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x40, 7), -EIO);
  int fd = platform::Open(NodePath("vmnic0").c_str(), O_RDWR);
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  ASSERT_EQ(Ethtool(fd, "vmnic0", &info), 0);
  platform::Close(fd);

  std::vector<sim::NodeEntry> entries = sim::Journal().NodeEntries();
  // Must stop the test on a mismatch, since the loop below indexes want by the number of entries.
  ASSERT_EQ(entries.size(), 4u);
  struct Want {
    const char* request;
    std::uint64_t offset;
    int result;
  } want[] = {{"private.3", 0xa2b4, 0}, {"private.4", 0x30, 0}, {"private.4", 0x40, -EIO}, {"ethtool.GDRVINFO", 0, 0}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].on, "vmnic0");
    EXPECT_EQ(entries[i].request, want[i].request) << i;
    EXPECT_EQ(entries[i].offset, want[i].offset) << i;
    EXPECT_EQ(entries[i].result, want[i].result) << i;
  }
  EXPECT_EQ(sim::Journal().NodeEntries("private.4").size(), 2u);
  EXPECT_TRUE(sim::Journal().NodeEntries("ethtool.SEEPROM").empty()) << "nothing written to the EEPROM";
}

TEST_F(JournalTest, RegisterReadsTheHostDoesNotListAreRecorded) {
  std::uint32_t value = 1;
  // Comes before the reads so that 0x30 counts as written and stays off the unlisted list.
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x30, 7), 0);
  // Described, family default, written, and one nobody lists (it reads 0).
  for (std::uint32_t address : {0xa2b4u, 0xa408u, 0x30u, 0x7000u}) {
    ASSERT_EQ(ReadNodeRegister("vmnic0", address, &value), 0);
  }
  // Holds the result of the last address read, 0x7000.
  EXPECT_EQ(value, 0u);
  std::vector<sim::UnlistedRead> unlisted = sim::Journal().UnlistedRegisters();
  ASSERT_EQ(unlisted.size(), 1u);
  EXPECT_EQ(unlisted[0].adapter, "hoxx");
  EXPECT_EQ(unlisted[0].address, 0x7000u);
}

}  // namespace
}  // namespace skelder::testing
