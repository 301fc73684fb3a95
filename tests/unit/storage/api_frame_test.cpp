// liborlan's exported frame against simulated hosts: load and count, open and close with their
// handles, the status of a query before the load and after the last close, the driver status
// mapping and allocation failures.

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "orlan.h"
#include "query_hosts.h"
#include "storage/api_status.h"
#include "storage/scsi_query.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

// Drives the library's exported calls on simulated hosts and compares the statuses they return.
// The usual path is a described host, ORLAN_LoadLibrary, ORLAN_OpenAdapter, queries with the
// handle, then close and free; loops take a new root for each case. The library's own statuses are
// B with a small code in the low bits, while a failed open or close of the driver node gives the
// bare system error number. Queries() lets several tests run the same calls through the driver
// node and through the management channel.
constexpr std::uint32_t B = ORLAN_STATUS_BASE;

class ApiFrameTest : public StorageTest {};

// Every query of the library with a handle, with records enough for a port with one target.
std::vector<std::pair<const char*, std::function<std::uint32_t(std::uint32_t)>>> Queries() {
  // Each entry keeps its records inside the lambda, so a query can be repeated with any handle and
  // leaves nothing behind for the next one. The list calls take a count that states the room, here
  // one record, and an array of record pointers.
  return {
      {"GetPhyPortInfo", [](std::uint32_t h) {
         ORLAN_PHY_PORT_INFO p{};
         p.Version = 2;
         return ORLAN_GetPhyPortInfo(h, &p);
       }},
      {"GetIscsiPortal", [](std::uint32_t h) {
         ORLAN_ISCSI_PORTAL p{};
         ORLAN_ISCSI_PORTAL* first = &p;
         std::uint32_t n = 1;
         return ORLAN_GetIscsiPortal(h, &n, &first);
       }},
      {"GetSessionInfo", [](std::uint32_t h) {
         ORLAN_SESS_INFO s{};
         ORLAN_SESS_INFO* first = &s;
         std::uint32_t n = 1;
         return ORLAN_GetSessionInfo(h, &n, &first);
       }},
      {"GetTgtInfo", [](std::uint32_t h) {
         ORLAN_TGT_INFO t{};
         ORLAN_TGT_INFO* first = &t;
         std::uint32_t n = 1;
         return ORLAN_GetTgtInfo(h, &n, &first);
       }},
      {"GetLunInfo", [](std::uint32_t h) {
         ORLAN_LUN_INFO l{};
         l.Version = 2;
         ORLAN_LUN_INFO* first = &l;
         std::uint32_t n = 1;
         return ORLAN_GetLunInfo(h, 0, &n, &first);
       }},
      {"SendScsiCommand", [](std::uint32_t h) {
         ORLAN_SCSI_CMND c;
         storage::make_inquiry(c, 0, 0, 0);
         std::uint8_t data[storage::kInquirySize];
         std::uint32_t len = sizeof data;
         return ORLAN_SendScsiCommand(h, &c, &len, data);
       }},
  };
}

TEST_F(ApiFrameTest, AHostWithoutStorageLoadsButCountsNothing) {
  UseHost(HostOf({}, R"("host": {"storage_drivers": ["dorvi", "pwf2i"]})"));
  EXPECT_EQ(ORLAN_LoadLibrary(), 0u);
  std::uint32_t count = 77;
  EXPECT_EQ(ORLAN_GetPortCount(&count), B | 0x1);
  // The failed call leaves the caller's variable alone: 77 is a value no count on this host would
  // give.
  EXPECT_EQ(count, 77u);
  std::uint32_t handle = 0;
  EXPECT_EQ(ORLAN_OpenAdapter(0, &handle), B | 0x1);
  EXPECT_EQ(ORLAN_FreeLibrary(), 0u);
}

TEST_F(ApiFrameTest, CountOpenAndInstanceNumbers) {
  for (const Transport& t : IscsiTransports()) {
    NewRoot();
    UseHost(t.Host(IscsiTargets(1)));
    ASSERT_EQ(ORLAN_LoadLibrary(), 0u) << t.name;
    EXPECT_EQ(ORLAN_LoadLibrary(), 0u) << "again while loaded";
    EXPECT_EQ(ORLAN_GetPortCount(nullptr), B | 0x4);
    std::uint32_t count = 0;
    ASSERT_EQ(ORLAN_GetPortCount(&count), 0u);
    EXPECT_EQ(count, 1u);
    std::uint32_t handle = 0;
    EXPECT_EQ(ORLAN_OpenAdapter(0, nullptr), B | 0x4);
    EXPECT_EQ(ORLAN_OpenAdapter(1, &handle), B | 0x7) << "the instance number equal to the count";
    EXPECT_EQ(handle, 0u);

    // Two opens and one close: the handle still works; the second close ends it.
    ASSERT_EQ(ORLAN_OpenAdapter(0, &handle), 0u) << t.name;
    // The handle is the instance number plus one, so 0 is left over and is refused as a handle
    // below.
    EXPECT_EQ(handle, 1u);
    std::uint32_t again = 0;
    ASSERT_EQ(ORLAN_OpenAdapter(0, &again), 0u);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(ORLAN_CloseAdapter(handle), 0u);
    for (auto& [name, query] : Queries()) EXPECT_EQ(query(handle), 0u) << t.name << " " << name << " after one of two closes";
    EXPECT_EQ(ORLAN_CloseAdapter(handle), 0u);
    // The handle number is the same as in the loop above; what changed is the open count, which
    // reached 0 with the second close.
    for (auto& [name, query] : Queries()) EXPECT_EQ(query(handle), B | 0x1) << t.name << " " << name << " after the last close";
    EXPECT_EQ(ORLAN_CloseAdapter(handle), B | 0x1) << "a closed handle";
    EXPECT_EQ(ORLAN_CloseAdapter(0), B | 0x1);
    EXPECT_EQ(ORLAN_FreeLibrary(), 0u);
    for (auto& [name, query] : Queries()) EXPECT_EQ(query(handle), B | 0x1) << t.name << " " << name << " after free";
  }
}

TEST_F(ApiFrameTest, QueriesBeforeTheLoadFail) {
  UseHost(IscsiTransports()[0].Host(IscsiTargets(1)));
  // 1 is the handle the first instance would get, so the failure comes from the missing load and
  // not from an odd number.
  for (auto& [name, query] : Queries()) EXPECT_EQ(query(1), B | 0x1) << name;
  std::uint32_t count = 0;
  EXPECT_EQ(ORLAN_GetPortCount(&count), B | 0x1);
  EXPECT_EQ(ORLAN_CloseAdapter(1), B | 0x1);
}

// A failed open of the driver node answers the system's error number itself.
TEST_F(ApiFrameTest, AFailedNodeOpenAnswersItsErrorNumber) {
  struct Case {
    const char* effect;
    std::uint32_t status;
  } cases[] = {{R"("errno": "ENOENT")", 2}, {R"("errno": "EACCES")", 13}};
  for (const Case& c : cases) {
    NewRoot();
    // The character-device test and the scan open the node first.
    UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                   std::string(R"("faults": [{"on": "pwf2i", "request": "open", "skip": 2, "count": 1, )") + c.effect + "}]"));
    ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
    std::uint32_t handle = 0;
    // Skipping 2 lets the opens made during the load pass, and a count of 1 fails the next one, so
    // the fault hits this call and is used up by it.
    EXPECT_EQ(ORLAN_OpenAdapter(0, &handle), c.status) << c.effect;
    EXPECT_EQ(ORLAN_OpenAdapter(0, &handle), 0u) << "the next open succeeds";
    EXPECT_EQ(ORLAN_CloseAdapter(handle), 0u);
    ORLAN_FreeLibrary();
  }
}

TEST_F(ApiFrameTest, CloseAnswersTheErrorNumberOfAFailedNodeClose) {
  // The load also closes the node twice before the adapter's own close, hence the skip of 2.
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                 R"("faults": [{"on": "pwf2i", "request": "close", "errno": "EIO", "skip": 2, "count": 1}])"));
  ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
  std::uint32_t handle = 0;
  ASSERT_EQ(ORLAN_OpenAdapter(0, &handle), 0u);
  EXPECT_EQ(ORLAN_CloseAdapter(handle), static_cast<std::uint32_t>(EIO));
  // The failed close did not lower the open count, so the same handle can be closed again; the
  // fault's count of 1 lets this attempt through.
  EXPECT_EQ(ORLAN_CloseAdapter(handle), 0u) << "still open after the failed close";
  ORLAN_FreeLibrary();
}

TEST_F(ApiFrameTest, VersionText) {
  EXPECT_EQ(ORLAN_GetVersion(nullptr, 64), ORLAN_API_VERSION);
  std::uint8_t buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  // Four bytes take v5.0 without a terminator, so what a short buffer receives is not a C string.
  EXPECT_EQ(ORLAN_GetVersion(buffer, 4), 0x05000200u);
  EXPECT_EQ(std::memcmp(buffer, "v5.0", 4), 0);
  EXPECT_EQ(buffer[4], 0xEE) << "at most the size given";
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ORLAN_GetVersion(buffer, sizeof buffer), 0x05000200u);
  EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "v5.00 build2");
  EXPECT_EQ(buffer[13], 0xEE) << "13 bytes with the zero";
}

TEST_F(ApiFrameTest, DriverStatusMapping) {
  struct Case {
    std::uint32_t result;
    std::uint32_t stat;
    std::uint32_t status;
  } cases[] = {{0, 0, 0}, {1, 0, B | 0xB}, {1, 1, B | 0x1}, {1, 10, B | 0xA}, {1, 13, B | 0xD}, {1, 14, B | 0xB},
               {0, 13, B | 0xD}, {1, 0xFFFFFFFF, B | 0xB}};
  for (const Case& c : cases) {
    // A stat from 1 to 13 decides the status even with result 0, as 0 and 13 give B | 0xD. With
    // result 1, a stat outside that range, here 0, 14 or 0xFFFFFFFF, gives B | 0xB. Result 0 with
    // stat 0 is the success.
    EXPECT_EQ(storage::map_driver_status(c.result, c.stat), c.status) << c.result << " " << c.stat;
  }
  // The indices run from 0 to 13 and entry 0 is the success, so 13 is the last stat with an entry
  // of its own.
  EXPECT_EQ(storage::driver_status_table().size(), 14u);
  EXPECT_EQ(storage::driver_status_table()[0], 0u);
}

// Through each transport: the driver's status 1 to 13 comes back in the status, any other
// failure as the driver failure.
TEST_F(ApiFrameTest, TheDriversStatusComesBackMapped) {
  struct Case {
    const char* effect;
    bool channel_only;
    std::uint32_t status;
  } cases[] = {
      {R"("driver_status": 5)", false, B | 0x5},
      {R"("driver_status": 13)", false, B | 0xD},
      {R"("driver_status": 14)", false, B | 0xB},
      {R"("rc": 5)", true, B | 0xB},
      {R"("errno": "EIO")", false, B | 0xB},
  };
  for (const Transport& t : IscsiTransports()) {
    for (const Case& c : cases) {
      // The rc effect is tried through the channel alone; the other effects run through both
      // transports.
      if (c.channel_only && t.node) continue;
      NewRoot();
      // The trailing 1 is the number of port requests to let pass. With 0 the fault would strike
      // during the load instead of in the query.
      UseHost(t.Host(IscsiTargets(1), t.Fault(Request::kPort, c.effect, 1)));
      ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
      std::uint32_t handle = 0;
      ASSERT_EQ(ORLAN_OpenAdapter(0, &handle), 0u);
      ORLAN_PHY_PORT_INFO p{};
      p.Version = 2;
      // Discovery asked for the port once; this is the next request.
      EXPECT_EQ(ORLAN_GetPhyPortInfo(handle, &p), c.status) << t.name << " " << c.effect;
      ORLAN_CloseAdapter(handle);
      ORLAN_FreeLibrary();
    }
  }
}

// Every work buffer that cannot be allocated answers the allocation failure.
TEST_F(ApiFrameTest, AllocationFailures) {
  struct Case {
    const char* query;
    long successes;  // allocations that succeed first
  } cases[] = {
      {"GetSessionInfo", 0},   // the session record
      {"GetSessionInfo", 1},   // channel: the request block; node: none, so the query succeeds
      {"GetTgtInfo", 0},       // the unit list
      {"GetTgtInfo", 1},       // the target record
      {"GetLunInfo", 0},       // the unit list
      {"SendScsiCommand", 0},  // the command record
  };
  for (const Transport& t : IscsiTransports()) {
    for (const Case& c : cases) {
      NewRoot();
      UseHost(t.Host(IscsiTargets(1)));
      ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
      std::uint32_t handle = 0;
      ASSERT_EQ(ORLAN_OpenAdapter(0, &handle), 0u);
      for (auto& [name, query] : Queries()) {
        if (std::string(name) != c.query) continue;
        // Set after the load and the open, so that the count starts with the query's own
        // allocations, and switched off straight after it so that close and free run normally.
        storage::set_allocation_failure(c.successes);
        std::uint32_t status = query(handle);
        storage::set_allocation_failure(-1);
        // The session query over the node makes a single allocation, so with one success allowed
        // it gets through and answers 0. GetTgtInfo with one success fails on both transports,
        // because it allocates the target record after the unit list.
        bool fails = !(t.node && c.successes == 1 && std::string(name) == "GetSessionInfo");
        EXPECT_EQ(status, fails ? B | 0xA : 0u) << t.name << " " << name << " after " << c.successes;
      }
      ORLAN_CloseAdapter(handle);
      ORLAN_FreeLibrary();
    }
  }
}

}  // namespace
}  // namespace skelder::testing
