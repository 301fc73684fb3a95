// The link status of each family by record version, of a child function, with and without the
// IP data, and the legacy family's PHY receiver bits.

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "legacy_fixture.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/entries/link_status.h"
#include "vykmapi/earlier/phy_access.h"

namespace skelder::testing {
namespace {

class LinkStatusTest : public LegacyTest {
 protected:
  // Fills the whole record with 0xAB before setting the version, so a field the call never writes
  // still holds that pattern. A test can then tell a field that was left alone from one that was
  // written as zero.
  static VYK_LINK_STATUS Filled(std::uint32_t version) {
    VYK_LINK_STATUS st;
    std::memset(&st, 0xAB, sizeof st);
    st.version = version;
    return st;
  }
};

// Four 0xAB bytes, which is what a 32-bit field of a Filled record reads until something writes
// it. Byte fields are compared with 0xAB directly.
constexpr std::uint32_t kUntouched = 0xABABABAB;

TEST_F(LinkStatusTest, VersionsOfTheGigabitAndCurrentFamilies) {
  StartLegacy();
  for (const char* name : {"vmnic1", "vmnic3"}) {
    for (std::uint32_t version = 1; version <= 4; ++version) {
      // A fresh record for each pass: values left from the pass before would hide a field that
      // this version does not write.
      VYK_LINK_STATUS st = Filled(version);
      ASSERT_EQ(RetrieveLinkStatusEx(H(name), &st, 1), VYKMAPI_OK) << name << " " << version;
      const AdapterRecord* rec = Find(name);
      EXPECT_EQ(st.link_up, 1u) << name;
      EXPECT_EQ(st.line_speed, rec->line_speed) << name;
      EXPECT_EQ(st.full_duplex, 1u);
      EXPECT_EQ(st.driver_loaded, 1u);
      EXPECT_EQ(st.link_speed_kbps, rec->link_speed);
      EXPECT_EQ(st.status, 0u);
      EXPECT_EQ(st.handle, H(name));
      EXPECT_EQ(st.mtu, rec->mtu);
      EXPECT_EQ(st.supported_flag, rec->supported_flag);
      EXPECT_STREQ(st.permanent_mac_addr, rec->info.permanent_mac_addr);
      EXPECT_EQ(st.local_Rx_status, kUntouched) << "the legacy family's";
      // The field is filled from version 2 on, and is the record's speed in kbps divided by 1000:
      // a link_speed of 1000000 gives 1000. A version 1 caller's bytes there must stay as they
      // were.
      EXPECT_EQ(st.port_speed, version >= 2 ? rec->link_speed / 1000 : kUntouched) << name << " " << version;
      EXPECT_EQ(st.pause_flags, version >= 3 ? rec->pause_flags : kUntouched) << name << " " << version;
      // The current family's chip temperature from version 4; the gigabit family has none.
      const bool temperature = version >= 4 && rec->info.nic_type == kNicCurrent;
      EXPECT_EQ(st.temperature, temperature ? rec->temperature : kUntouched) << name << " " << version;
      // The record's 32-byte IPv6 gateway, and nothing past it.
      EXPECT_EQ(0, std::memcmp(st.ipv6_gateway, &rec->ipv6.Get().gateway, 32));
      // Zero rather than 0xAB: the call clears the last four bytes of the gateway field when IP
      // data is asked for.
      for (int i = 32; i < 36; ++i) EXPECT_EQ(st.ipv6_gateway[i], 0) << i;
      EXPECT_STREQ(st.ip_addr, rec->info.ip_addr);
    }
  }
}

// The last argument of 0 asks for no IP data. The link fields are still answered, while the IP
// fields keep the caller's bytes, including the four gateway bytes that are cleared when the data
// is asked for.
TEST_F(LinkStatusTest, WithoutIpDataTheCallersFieldsStay) {
  StartLegacy();
  VYK_LINK_STATUS st = Filled(4);
  ASSERT_EQ(RetrieveLinkStatusEx(H("vmnic1"), &st, 0), VYKMAPI_OK);
  EXPECT_EQ(st.dhcp_enabled, kUntouched);
  // The cast matters where char is signed: 0xAB would then be promoted to a negative int and never
  // equal 0xAB.
  EXPECT_EQ(static_cast<std::uint8_t>(st.ip_addr[0]), 0xAB);
  EXPECT_EQ(st.ipv6_addrs[0], 0xAB);
  EXPECT_EQ(st.ipv6_gateway[35], 0xAB);
  EXPECT_EQ(st.link_up, 1u);
}

TEST_F(LinkStatusTest, AChildFunctionVersionsAndHandles) {
  StartLegacy();
  AdapterRecord* parent = Find("vmnic0");
  for (AdapterRecord* child : {parent->iscsi_child, parent->fcoe_child}) {
    ASSERT_NE(child, nullptr);
    for (std::uint32_t version = 1; version <= 4; ++version) {
      VYK_LINK_STATUS st = Filled(version);
      ASSERT_EQ(RetrieveLinkStatusEx(child->handle, &st, 1), VYKMAPI_OK);
      EXPECT_EQ(st.driver_loaded, 1u) << "bound, or online";
      EXPECT_EQ(st.handle, child->handle);
      EXPECT_EQ(st.status, 0u);
      // From version 2 a child's port speed is written as 0, not left alone. The link, MTU and IP
      // fields stay untouched at every version, although the call asks for IP data.
      EXPECT_EQ(st.port_speed, version >= 2 ? 0u : kUntouched);
      EXPECT_EQ(st.link_up, kUntouched);
      EXPECT_EQ(st.mtu, kUntouched);
      EXPECT_EQ(st.dhcp_enabled, kUntouched);
    }
  }
  // The values just outside the accepted range of 1 to 4. The refusal comes back as the return
  // value only; the record's own status field is not written.
  for (std::uint32_t version : {0u, 5u}) {
    VYK_LINK_STATUS st = Filled(version);
    EXPECT_EQ(RetrieveLinkStatusEx(H("vmnic1"), &st, 1), VYKMAPI_UNSUPPORTED_VERSION) << version;
    EXPECT_EQ(st.status, kUntouched);
    // Both the handle and the version are bad here, and the handle's error is the one answered, so
    // the look-up comes before the version check.
    EXPECT_EQ(RetrieveLinkStatusEx(0xFFFF, &st, 1), VYKMAPI_INVALID_HANDLE) << version;
  }
}

// The entry holds the library lock from its look-up through the record's reading: every way
// out of it, failing or not, leaves the lock free for another thread.
TEST_F(LinkStatusTest, EveryWayOutLeavesTheLibraryLockFree) {
  StartLegacy();
  AdapterRecord* parent = Find("vmnic0");
  ASSERT_NE(parent->iscsi_child, nullptr);
  // A false record passes a null pointer in place of the filled one.
  struct Case {
    const char* name;
    std::uint32_t handle;
    std::uint32_t version;
    bool record;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"ok", H("vmnic1"), 4, true, VYKMAPI_OK},
      {"unknown handle", 0xFFFF, 4, true, VYKMAPI_INVALID_HANDLE},
      {"no record", H("vmnic1"), 4, false, VYKMAPI_INVALID_PARAMETER},
      {"version 0", H("vmnic1"), 0, true, VYKMAPI_UNSUPPORTED_VERSION},
      {"version 5", H("vmnic1"), 5, true, VYKMAPI_UNSUPPORTED_VERSION},
      {"child", parent->iscsi_child->handle, 4, true, VYKMAPI_OK},
  };
  for (const Case& c : cases) {
    VYK_LINK_STATUS st = Filled(c.version);
    EXPECT_EQ(RetrieveLinkStatusEx(c.handle, c.record ? &st : nullptr, 1), c.status) << c.name;
    // The future comes from a packaged_task and not from std::async, whose future would wait in
    // its destructor and hang the test on a held lock. It has to be fetched before the task is
    // moved into the thread.
    std::packaged_task<void()> take([] { LibraryLock lock; });
    std::future<void> taken = take.get_future();
    std::thread other(std::move(take));
    const bool free = taken.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(free) << c.name;
    // A std::thread that is destroyed while still joinable ends the process, and a join would wait
    // for a lock that never comes, so the thread is let go and the remaining cases are dropped.
    if (!free) {
      other.detach();  // the lock stays held: the rest of the process cannot take it either
      return;
    }
    other.join();
  }
}

TEST_F(LinkStatusTest, TheGigabitReadersFailurePassesThrough) {
  // The fault makes the read of register 0x40c fail. The entry must answer that error, leave the
  // status field alone, and end before a request at 0x160000 is made.
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic1", "request": "private.3", "address": "0x40c", "errno": "EIO"})");
  VYK_LINK_STATUS st = Filled(1);
  EXPECT_EQ(RetrieveLinkStatusEx(H("vmnic1"), &st, 0), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(st.status, kUntouched);
  for (const sim::NodeEntry& e : Requests("private.3")) EXPECT_NE(e.offset, 0x160000u);
}

// A function whose driver the library does not drive takes the legacy family's branch: its
// adapter details are refused, so only the link state and line speed are answered.
TEST_F(LinkStatusTest, AnotherDriverTakesTheLegacyBranch) {
  Start();  // vmnic4: another maker's adapter on its "ruvd" driver
  // The journal has to be recording, or the empty SIOCGMIIREG list at the end would prove nothing.
  sim::Journal().Enable(true);
  VYK_LINK_STATUS st = Filled(3);
  ASSERT_EQ(RetrieveLinkStatusEx(H("vmnic4"), &st, 0), VYKMAPI_OK);
  EXPECT_EQ(Find("vmnic4")->info.nic_type, kNicUnsupported);
  EXPECT_EQ(st.link_up, 1u);
  EXPECT_EQ(st.line_speed, Find("vmnic4")->line_speed);
  EXPECT_EQ(st.local_Rx_status, kUntouched);
  EXPECT_EQ(st.full_duplex, kUntouched);
  // The pause flags come from the adapter record, so a version 3 caller gets them for this
  // function as well.
  EXPECT_EQ(st.pause_flags, Find("vmnic4")->pause_flags);
  EXPECT_TRUE(sim::Journal().NodeEntries("mii.SIOCGMIIREG").empty());
}

TEST_F(LinkStatusTest, SeveralRecordsGetTheirIpData) {
  StartLegacy();
  AdapterRecord* parent = Find("vmnic0");
  VYK_LINK_STATUS nic = Filled(1), child = Filled(1), unknown = Filled(1);
  nic.handle = H("vmnic1");
  child.handle = parent->iscsi_child->handle;
  unknown.handle = 0xFFFF;
  VYK_LINK_STATUS* records[] = {&nic, &child, &unknown};
  // Each record names its adapter in its handle field. One unknown handle does not fail the call:
  // its error goes into that record's status, while a record that succeeds keeps its status
  // untouched. A count of 0 succeeds too.
  EXPECT_EQ(GetAllIPInfo(records, 3), VYKMAPI_OK);
  EXPECT_STREQ(nic.ip_addr, Find("vmnic1")->info.ip_addr);
  EXPECT_EQ(nic.status, kUntouched);
  EXPECT_EQ(child.dhcp_enabled, kUntouched) << "no IP data for a child";
  EXPECT_EQ(unknown.status, VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(GetAllIPInfo(records, 0), VYKMAPI_OK);
}

}  // namespace
}  // namespace skelder::testing
