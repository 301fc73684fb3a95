// libtamsin's exported functions over its three transports against simulated hosts: instances
// and virtual N_Ports, the FCoE port record, virtual N_Ports with their forwarder, statistics,
// the FC targets of the driver's 128 indices and their units.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "query_hosts.h"
#include "storage_fixture.h"
#include "tamsin.h"

namespace skelder::testing {
namespace {

// Expected failures are written B | code, so a test pins the low code together with the library's
// base. Success is plain 0, without the base.
constexpr std::uint32_t B = TAMSIN_STATUS_BASE;

// Keeps at most one adapter open at a time. Open resets the host and library and then loads and
// opens; Close undoes both steps, and TearDown covers a test that ends with the adapter still
// open.
class TamsinQueryTest : public StorageTest {
 protected:
  // May be called several times in one test, once for each host description. An adapter left from
  // the last call is closed first, since NewRoot resets the library that the handle belongs to.
  void Open(const std::string& host) {
    if (handle_ != 0) Close();
    NewRoot();
    UseHost(host);
    ASSERT_EQ(TAMSIN_LoadLibrary(), 0u);
    ASSERT_EQ(TAMSIN_OpenAdapter(0, &handle_), 0u);
  }
  // The adapter goes before the library that holds it. Zeroing handle_ keeps the next Open or
  // TearDown from closing the same handle twice.
  void Close() {
    TAMSIN_CloseAdapter(handle_);
    TAMSIN_FreeLibrary();
    handle_ = 0;
  }
  // NewRoot reaches this override too, because TearDown is virtual. The handle must be closed
  // before the base class resets the library and drops the host root.
  void TearDown() override {
    if (handle_ != 0) Close();
    StorageTest::TearDown();
  }
  // Zero means that no adapter is open; the first handle the library gives out is 1.
  std::uint32_t handle_ = 0;
};

// Poisons a record before a query, so that a field still holding the byte afterwards was not
// written. It overwrites Version as well, so a test that needs a Version sets it after this call.
template <typename T>
void Fill(T& record, std::uint8_t byte) {
  std::memset(&record, byte, sizeof record);
}

// The length is bounded by the array, so text that fills the field without a terminating zero is
// still read within it.
template <std::size_t N>
std::string Field(const std::uint8_t (&f)[N]) {
  return std::string(reinterpret_cast<const char*>(f), strnlen(reinterpret_cast<const char*>(f), N));
}

// Copies the whole array, zeros included, where Field stops at the first zero; names and addresses
// may hold zeros anywhere.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::uint8_t (&f)[N]) {
  return std::vector<std::uint8_t>(f, f + N);
}

// Members without braces, to be spliced into a larger object. The two names differ only in the
// last byte, 55 against 56, so swapping node and port name shows up.
const char* kNames = R"("wwnn": "0x2000000e1e000055", "wwpn": "0x2000000e1e000056")";

// Targets of an "fcoe" object, by driver index: false for an offline index.
std::string FcoeTargets(const std::vector<bool>& online, const std::string& luns = R"([{"lun": 0}])") {
  std::string out = R"("targets": [)";
  for (std::size_t i = 0; i < online.size(); ++i) {
    // Two decimal digits complete a name of 16 hex digits: index 0 ends in 10, index 1 in 11. This
    // holds up to index 89, which ends in 99.
    out += (i != 0 ? ", " : "") + std::string(R"({"wwnn": "0x20000011223344)") + std::to_string(10 + i) +
           R"(", "wwpn": "0x21000011223344)" + std::to_string(10 + i) + R"(", "port_id": "0x0a0b0c", "luns": )" + luns +
           (online[i] ? "}" : R"(, "online": false})");
  }
  return out + "]";
}

TEST_F(TamsinQueryTest, VirtualPortsAreNoInstances) {
  for (const Transport& t : FcoeTransports()) {
    // This test loads and opens by hand, with a local handle, because it counts ports before
    // opening. handle_ stays 0, so TearDown leaves the closing to the test.
    NewRoot();
    UseHost(t.Host(R"("npiv_vports": 2)"));
    ASSERT_EQ(TAMSIN_LoadLibrary(), 0u) << t.name;
    std::uint32_t count = 0;
    ASSERT_EQ(TAMSIN_GetPortCount(&count), 0u);
    EXPECT_EQ(count, 1u) << t.name;
    std::uint32_t handle = 0;
    // Instance 1 would be the first virtual port if those were counted as instances.
    EXPECT_EQ(TAMSIN_OpenAdapter(1, &handle), B | 0x7);
    ASSERT_EQ(TAMSIN_OpenAdapter(0, &handle), 0u);
    EXPECT_EQ(handle, 1u);
    TAMSIN_VNPORT_INFO v{};
    v.Version = 2;
    // Index 0 is the physical port and 1 and 2 are its virtual ports, which makes 3 the first
    // index without a record.
    for (std::uint32_t i = 0; i <= 2; ++i) EXPECT_EQ(TAMSIN_GetVNPortInfo(handle, i, &v), 0u) << t.name << " " << i;
    EXPECT_EQ(TAMSIN_GetVNPortInfo(handle, 3, &v), B | 0x1);
    TAMSIN_PORT_STATS s{};
    EXPECT_EQ(TAMSIN_GetPortStats(handle, 3, &s), B | 0x1) << "an index no record has";
    EXPECT_EQ(TAMSIN_GetPortStats(handle, 0, nullptr), B | 0x4);
    EXPECT_EQ(TAMSIN_GetVNPortInfo(handle, 0, nullptr), B | 0x4);
    EXPECT_EQ(TAMSIN_CloseAdapter(handle), 0u);
    // The same handle and index answered before the close, and the library is still loaded, so the
    // refusal comes from the close alone.
    EXPECT_EQ(TAMSIN_GetVNPortInfo(handle, 1, &v), B | 0x1) << "after the last close";
    TAMSIN_FreeLibrary();
  }
}

TEST_F(TamsinQueryTest, FcoePortRecord) {
  for (const Transport& t : FcoeTransports()) {
    Open(t.Host(std::string(kNames) + R"(, "npiv_vports": 2)"));
    bool current = std::string(t.family) == "current";
    TAMSIN_FCOE_INFO p;
    Fill(p, 0xEE);
    p.Version = 1;
    EXPECT_EQ(TAMSIN_GetFcoeInfo(handle_, nullptr), B | 0x4);
    ASSERT_EQ(TAMSIN_GetFcoeInfo(handle_, &p), 0u) << t.name;
    // Most significant byte first: 0x20 first, 0x56 last.
    EXPECT_EQ(Bytes(p.WWPN), (std::vector<std::uint8_t>{0x20, 0x00, 0x00, 0x0e, 0x1e, 0x00, 0x00, 0x56})) << t.name;
    EXPECT_EQ(Bytes(p.WWNN), (std::vector<std::uint8_t>{0x20, 0x00, 0x00, 0x0e, 0x1e, 0x00, 0x00, 0x55}));
    // The unary plus passes a value instead of a reference to the field, and promotes narrow types
    // to int, so that a failure prints a number and not a character.
    EXPECT_EQ(+p.NpivCount, 2u);
    EXPECT_EQ(+p.MTU, 2500u);
    EXPECT_EQ(+p.VlanID, 1002u);
    EXPECT_EQ(Field(p.DriverName), t.driver);
    EXPECT_EQ(+p.FCFSelectionMethod, 0xEE) << "not filled";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
    // A Version 1 caller may own only the first 460 bytes, so a write at or past that offset would
    // land outside its record. The loop stops at the first changed byte.
    for (std::size_t i = 460; i < sizeof p; ++i) ASSERT_EQ(bytes[i], 0xEE) << t.name << " byte " << i << " of Version 1";

    // Poisoned again, so the fields checked below must come from the Version 2 query.
    Fill(p, 0xEE);
    p.Version = 2;
    ASSERT_EQ(TAMSIN_GetFcoeInfo(handle_, &p), 0u);
    EXPECT_EQ(+p.PCIESpeed, 80u);
    EXPECT_EQ(+p.PCIEWidth, 6u);
    EXPECT_EQ(+p.MediaType, 4u);
    if (current) {
      EXPECT_EQ(Field(p.MFWVersion), "08.30.02.00");
    } else {
      EXPECT_EQ(+p.MFWVersion[0], 0xEE) << "the 10G family's is not filled";
    }
  }
}

TEST_F(TamsinQueryTest, VirtualPortsWithTheirForwarder) {
  for (const Transport& t : FcoeTransports()) {
    Open(t.Host(std::string(kNames) + R"(, "npiv_vports": 1, )" + FcoeTargets({true, true})));
    TAMSIN_VNPORT_INFO v;
    Fill(v, 0xEE);
    v.Version = 2;
    ASSERT_EQ(TAMSIN_GetVNPortInfo(handle_, 0, &v), 0u) << t.name;
    EXPECT_EQ(Bytes(v.WWPN), (std::vector<std::uint8_t>{0x20, 0x00, 0x00, 0x0e, 0x1e, 0x00, 0x00, 0x56}));
    EXPECT_EQ(Bytes(v.ParentWWPN), Bytes(v.WWPN)) << "a physical port is its own parent";
    EXPECT_EQ(+v.PortType, 0);
    EXPECT_EQ(+v.NpivIndex, 0u);
    EXPECT_EQ(+v.PortState, 8u) << t.name << ": up";
    EXPECT_EQ(+v.TgtCount, 2u);
    EXPECT_EQ(+v.FcfCount, 1u);
    EXPECT_EQ(+v.FCMap, 0x0EFC00u);
    EXPECT_EQ(+v.FabricPriority, 128);
    EXPECT_EQ(+v.KeepAliveTimeout, 8000u);
    EXPECT_EQ(Bytes(v.FabricName), (std::vector<std::uint8_t>{0x10, 0x00, 0x00, 0x0e, 0x1e, 0x00, 0x00, 0xff}));
    EXPECT_EQ(+v.FabricVlan, 1002);
    EXPECT_EQ(Field(v.HbaName), "vmhba9");
    // Even a Version 2 query leaves this field as the caller had it, unlike the forwarder fields
    // of a port that is down, which are set to zero.
    EXPECT_EQ(+v.NPIVTag[0], 0xEE) << "not filled";

    TAMSIN_VNPORT_INFO vn;
    Fill(vn, 0xEE);
    vn.Version = 1;
    ASSERT_EQ(TAMSIN_GetVNPortInfo(handle_, 1, &vn), 0u);
    EXPECT_EQ(Bytes(vn.ParentWWPN), Bytes(v.WWPN));
    // The physical port has 0x00 in this byte. Together with the parent check above, this shows
    // that the port's own name and its parent's are kept apart.
    EXPECT_EQ(+vn.WWPN[2], 0x01) << "the virtual port's own name";
    EXPECT_EQ(+vn.PortType, 1);
    EXPECT_EQ(+vn.NpivIndex, 1u);
    // The two targets of this host are counted on the physical port only.
    EXPECT_EQ(+vn.TgtCount, 0u);
    EXPECT_EQ(+vn.HbaName[0], 0xEE) << "Version 1";

    // A port whose link is down has no forwarder: its fields are zero.
    Open(t.Host(std::string(kNames), "", R"("up": false)"));
    // With 0xEE in place first, the zeros expected below can only have been written by the query.
    Fill(v, 0xEE);
    v.Version = 2;
    ASSERT_EQ(TAMSIN_GetVNPortInfo(handle_, 0, &v), 0u) << t.name;
    EXPECT_EQ(+v.FcfCount, 0u);
    EXPECT_EQ(+v.PortState, 4u) << t.name << ": down";
    EXPECT_EQ(Bytes(v.FabricName), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(Bytes(v.SwitchName), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(Bytes(v.FcfMAC), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(+v.FCMap, 0u);
    EXPECT_EQ(+v.FabricPriority, 0);
    EXPECT_EQ(+v.KeepAliveTimeout, 0u);
  }
}

TEST_F(TamsinQueryTest, Statistics) {
  for (const Transport& t : FcoeTransports()) {
    Open(t.Host(R"("npiv_vports": 1)"));
    TAMSIN_PORT_STATS s;
    Fill(s, 0xEE);
    s.Version = 1;
    ASSERT_EQ(TAMSIN_GetPortStats(handle_, 0, &s), 0u) << t.name;
    EXPECT_EQ(+s.Version, 1u);
    EXPECT_EQ(+s.RxFCoEFrames, 1009u) << "the sim's first counter of host 9";
    EXPECT_EQ(+s.LinkFailures, 30009u);
    // The record still holds the physical port's counters, so the next check also fails if this
    // query succeeds without writing.
    ASSERT_EQ(TAMSIN_GetPortStats(handle_, 1, &s), 0u);
    EXPECT_NE(+s.RxFCoEFrames, 1009u) << "the virtual port's own";

    Open(t.Host("", t.Fault(Request::kStats, R"("driver_status": 7)")));
    // The driver's status becomes the low code of the result: 7 gives B | 0x7.
    EXPECT_EQ(TAMSIN_GetPortStats(handle_, 0, &s), B | 0x7) << t.name;

    // The statistics record, and then a target query's target record, cannot be allocated.
    Open(t.Host(FcoeTargets({true})));
    // Set only after Open, so that loading and opening keep their own allocations.
    storage::set_allocation_failure(0);
    EXPECT_EQ(TAMSIN_GetPortStats(handle_, 0, &s), B | 0xA) << t.name;
    TAMSIN_TGT_INFO tg{};
    TAMSIN_TGT_INFO* first = &tg;
    // Room for the one online target, so the query is not turned away with 0x9 for a short list.
    std::uint32_t count = 1;
    storage::set_allocation_failure(1);
    EXPECT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, &first), B | 0xA) << t.name;
    storage::set_allocation_failure(-1);
  }
}

TEST_F(TamsinQueryTest, TargetsSkipOfflineIndices) {
  for (const Transport& t : FcoeTransports()) {
    Open(t.Host(FcoeTargets({false, true, true}, R"([{"lun": 0}, {"lun": 4}])")));
    std::uint32_t count = 0;
    // Asking with no room is how a caller learns the size: the call fails with 0x9 but stores the
    // number of online targets, and that count is passed on to the next call.
    EXPECT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, nullptr), B | 0x9) << t.name;
    EXPECT_EQ(count, 2u);
    TAMSIN_TGT_INFO tg[2];
    for (auto& r : tg) Fill(r, 0xEE);
    TAMSIN_TGT_INFO* first = tg;
    ASSERT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, &first), 0u) << t.name;
    // Records are packed without gaps while ScsiTgtNum keeps the driver's index: tg[0] is index 1
    // and tg[1] is index 2. Later calls must pass this number, not the position in the list.
    EXPECT_EQ(+tg[0].ScsiTgtNum, 1u) << "index 0 is offline";
    EXPECT_EQ(+tg[1].ScsiTgtNum, 2u);
    // The last byte is 0x11 because FcoeTargets appends 10 + 1 for index 1.
    EXPECT_EQ(Bytes(tg[0].WWPN), (std::vector<std::uint8_t>{0x21, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x11}));
    // The port ID has three bytes, 0a0b0c, and sits at the end of the four-byte field behind a
    // zero.
    EXPECT_EQ(Bytes(tg[0].PortID), (std::vector<std::uint8_t>{0x00, 0x0a, 0x0b, 0x0c}));
    EXPECT_EQ(+tg[0].PortState, 2);
    EXPECT_EQ(+tg[0].LunCount, 2u);

    TAMSIN_LUN_INFO l[2];
    for (auto& r : l) Fill(r, 0xEE);
    for (auto& r : l) r.Version = 2;
    TAMSIN_LUN_INFO* lfirst = l;
    std::uint32_t luns = 2;
    // Target number 2 is the second record above, at list position 1.
    ASSERT_EQ(TAMSIN_GetLunInfo(handle_, 0, 2, &luns, &lfirst), 0u) << t.name;
    EXPECT_EQ(+l[1].ScsiLunNum, 4u);
    EXPECT_EQ(TAMSIN_GetLunInfo(handle_, 0, 128, &luns, &lfirst), B | 0x4) << "target numbers end at 127";
    EXPECT_EQ(TAMSIN_GetTgtInfo(handle_, 1, &count, &first), B | 0x1) << "no virtual port 1";
  }
}

// A target count above the online targets of all 128 indices: the query ends after index 127
// with the records it found; the others keep what the caller put there.
TEST_F(TamsinQueryTest, TargetsEndAfterIndex127) {
  for (const Transport& t : FcoeTransports()) {
    Open(t.Host(FcoeTargets({true, false, true})));
    // Raises the library's own count from 2 to 4, so the query looks for more records than the
    // indices can supply. The caller's list also has room for 4, which keeps the size check out of
    // the way.
    Records()[0]->tgt_cnt = 4;
    TAMSIN_TGT_INFO tg[4];
    for (auto& r : tg) Fill(r, 0xEE);
    TAMSIN_TGT_INFO* first = tg;
    std::uint32_t count = 4;
    ASSERT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, &first), 0u) << t.name;
    EXPECT_EQ(+tg[0].ScsiTgtNum, 0u);
    EXPECT_EQ(+tg[1].ScsiTgtNum, 2u);
    EXPECT_EQ(+tg[2].ScsiTgtNum, 0xEEEEEEEEu);
    EXPECT_EQ(+tg[3].Version, 0xEEEEEEEEu);
    // The count is not lowered to the two records found; here only the poison tells filled records
    // from the rest.
    EXPECT_EQ(count, 4u);
  }
}

TEST_F(TamsinQueryTest, TargetFailures) {
  for (const Transport& t : FcoeTransports()) {
    // A failure other than an offline index ends the query; the earlier records stay.
    Open(t.Host(FcoeTargets({true, true}), t.Fault(Request::kTarget, R"("driver_status": 5)", 1)));
    TAMSIN_TGT_INFO tg[2];
    for (auto& r : tg) Fill(r, 0xEE);
    TAMSIN_TGT_INFO* first = tg;
    std::uint32_t count = 2;
    // Status 5 at index 1 is reported as B | 0x5, where an offline index would have been skipped.
    EXPECT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, &first), B | 0x5) << t.name;
    EXPECT_EQ(+tg[0].ScsiTgtNum, 0u);
    EXPECT_EQ(+tg[1].ScsiTgtNum, 0xEEEEEEEEu);

    // A failed REPORT LUNS counts no units.
    Open(t.Host(FcoeTargets({true, true}), t.Fault(Request::kScsi, R"("driver_status": 2)")));
    for (auto& r : tg) Fill(r, 0xEE);
    ASSERT_EQ(TAMSIN_GetTgtInfo(handle_, 0, &count, &first), 0u) << t.name;
    // Only the first target's unit listing fails. Its count is 0, the second target still reports
    // its one unit, and the query as a whole succeeds.
    EXPECT_EQ(+tg[0].LunCount, 0u);
    EXPECT_EQ(+tg[1].LunCount, 1u);
  }
}

TEST_F(TamsinQueryTest, CommandChecksComeInTheirOrder) {
  // The command record is checked before the handle.
  EXPECT_EQ(TAMSIN_SendScsiCommand(0, 0, nullptr, nullptr, nullptr), B | 0x4);
  // With a command record and a length given, the zero handle is what gets refused. No adapter is
  // open in this test.
  TAMSIN_SCSI_CMND c{};
  std::uint32_t len = 0;
  EXPECT_EQ(TAMSIN_SendScsiCommand(0, 0, &c, &len, nullptr), B | 0x1);
}

}  // namespace
}  // namespace skelder::testing
