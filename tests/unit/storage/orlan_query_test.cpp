// liborlan's queries over its four transports against simulated hosts: the port record and its
// codes, the portal, sessions and targets through the two-call protocol, units with INQUIRY and
// READ CAPACITY, and SCSI commands.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "orlan.h"
#include "query_hosts.h"
#include "sim/journal.h"
#include "storage/port_codes.h"
#include "storage/scsi_query.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

// Failure codes are this base with a small code in the low bits. Below, B | 0x9 answers a count
// that is too small and B | 0x4 an argument that is refused.
constexpr std::uint32_t B = ORLAN_STATUS_BASE;

// Keeps at most one adapter open at a time. A handle_ of 0 means that nothing is open, and both
// Open and TearDown rely on it.
class OrlanQueryTest : public StorageTest {
 protected:
  // Loads the host and opens its one port.
  void Open(const std::string& host) {
    // Tests call this in loops, so the previous host's adapter and library are let go before the
    // root is replaced.
    if (handle_ != 0) Close();
    NewRoot();
    UseHost(host);
    // A failed ASSERT returns from Open alone and the calling test goes on. After a failed load
    // handle_ is still 0, so no close is tried later.
    ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
    ASSERT_EQ(ORLAN_OpenAdapter(0, &handle_), 0u);
  }
  void Close() {
    // The handle is closed while the library is still loaded, and is then zeroed so that TearDown
    // does not close it a second time.
    ORLAN_CloseAdapter(handle_);
    ORLAN_FreeLibrary();
    handle_ = 0;
  }
  void TearDown() override {
    if (handle_ != 0) Close();
    // A test that ends at a failed ASSERT may leave the journal recording, so it is switched off
    // and emptied here for the next test.
    sim::Journal().Enable(false);
    sim::Journal().Clear();
    StorageTest::TearDown();
  }

  // The SCSI command blocks the channel drivers were sent since the journal was cleared.
  static std::vector<std::vector<std::uint8_t>> ScsiBlocks(int callback) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const sim::JournalEntry& e : sim::Journal().Entries()) {
      // Keeps the first parameter block of each matching call. Entries without parameters are
      // passed over, since params[0] would not exist.
      if (e.callback == static_cast<std::uint64_t>(callback) && !e.params.empty()) out.push_back(e.params[0]);
    }
    return out;
  }

  std::uint32_t handle_ = 0;
};

template <typename T>
void Fill(T& record, std::uint8_t byte) {
  // Tests fill a record with 0xEE before a query, so a field that still reads 0xEE was not written
  // by the library. A 32-bit field then reads 0xEEEEEEEE.
  std::memset(&record, byte, sizeof record);
}

// Reads up to the first zero or the end of the field, so a text that fills its field without a
// terminator is not overrun.
std::string Field(const std::uint8_t* f, std::size_t n) { return std::string(reinterpret_cast<const char*>(f), strnlen(reinterpret_cast<const char*>(f), n)); }
template <std::size_t N>
std::string Field(const std::uint8_t (&f)[N]) {
  return Field(f, N);
}

// Version 1 writes nothing from offset 343 on; Version 2 adds the codes, the host adapter name
// and, on the current family only, the management firmware text.
TEST_F(OrlanQueryTest, PortRecordVersions) {
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(2)));
    bool current = std::string(t.family) == "current";
    ORLAN_PHY_PORT_INFO p;
    Fill(p, 0xEE);
    p.Version = 1;
    ASSERT_EQ(ORLAN_GetPhyPortInfo(handle_, &p), 0u) << t.name;
    // The unary plus hands the macro a value instead of a reference to a member that may be
    // unaligned. It also makes byte fields print as numbers when a check fails.
    EXPECT_EQ(+p.Version, 1u);
    EXPECT_EQ(+p.SessCount, 2u);
    EXPECT_EQ(+p.MTU, 1500u);
    EXPECT_EQ(+p.DeviceID, current ? 0x8084 : 0x168a);
    EXPECT_EQ(Field(p.DriverName), t.node ? t.driver : t.driver) << t.name;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
    // ASSERT stops at the first changed byte instead of reporting each one after it.
    for (std::size_t i = 343; i < sizeof p; ++i) ASSERT_EQ(bytes[i], 0xEE) << t.name << " byte " << i;

    Fill(p, 0xEE);
    p.Version = 2;
    ASSERT_EQ(ORLAN_GetPhyPortInfo(handle_, &p), 0u);
    EXPECT_EQ(+p.PCIESpeed, 80u) << "8 GT/s";
    EXPECT_EQ(+p.PCIEWidth, 6u) << "8 lanes";
    EXPECT_EQ(+p.PortState, 8u);
    EXPECT_EQ(+p.PortSpeed, 0x8u) << "10000 Mb/s";
    EXPECT_EQ(+p.MediaType, 4u);
    EXPECT_EQ(Field(p.HbaName), "vmhba9");
    if (current) {
      // Four parts of two digits with three dots make 11 characters, so the terminator checked
      // next lies at index 11.
      EXPECT_EQ(Field(p.MFWVersion), "08.30.02.00") << "mfw 8.30.2.0";
      EXPECT_EQ(+p.MFWVersion[11], 0);
    } else {
      for (std::uint8_t b : p.MFWVersion) ASSERT_EQ(b, 0xEE) << "the 10G family's is not filled";
    }
  }
}

TEST_F(OrlanQueryTest, PortCodes) {
  struct Code {
    // Each value goes through all three functions, and 0 is the answer for a value a function does
    // not know. Width codes run 3, 4, 5, 6 for 1, 2, 4 and 8 lanes, then 8 and 9 for 16 and 32; 12
    // lanes have no code. Speeds of 20, 21 and 22 give 25, 50 and 80.
    std::uint32_t value;
    std::uint32_t speed, width, port_speed;
  } codes[] = {
      {1, 0, 3, 0},   {2, 0, 4, 0},   {4, 0, 5, 0},     {8, 0, 6, 0},     {12, 0, 0, 0},        {16, 0, 8, 0},
      {20, 25, 0, 0}, {21, 50, 0, 0}, {22, 80, 0, 0},   {32, 0, 9, 0},    {1000, 0, 0, 0},      {10000, 0, 0, 0x8},
      {20000, 0, 0, 0x80}, {25000, 0, 0, 0x800}, {40000, 0, 0, 0x100}, {50000, 0, 0, 0x200}, {100000, 0, 0, 0x400},
  };
  for (const Code& c : codes) {
    EXPECT_EQ(storage::pcie_speed_code(c.value), c.speed) << c.value;
    EXPECT_EQ(storage::pcie_width_code(c.value), c.width) << c.value;
    EXPECT_EQ(storage::port_speed_code(c.value), c.port_speed) << c.value;
  }
  EXPECT_EQ(storage::iscsi_port_state(0), 4u);
  EXPECT_EQ(storage::iscsi_port_state(1), 8u);
  // A value that is neither down (0) nor up (1).
  EXPECT_EQ(storage::iscsi_port_state(2), 0x80000000u);
  std::uint8_t text[32];
  storage::mfw_version_text(0x01020304, text, sizeof text);
  EXPECT_EQ(Field(text), "01.02.03.04");

  // The same through the driver: the link's speed and state.
  struct Link {
    const char* link;
    // A link of 1000 Mb/s is up and yet has speed code 0, as in the table above, so a speed of 0
    // does not by itself mean that the link is down; the state tells.
    std::uint32_t state, speed;
  } links[] = {{R"("speed": 1000)", 8, 0}, {R"("speed": 25000)", 8, 0x800}, {R"("up": false)", 4, 0}};
  for (const Link& l : links) {
    Open(IscsiTransports()[0].Host("", "", l.link));
    ORLAN_PHY_PORT_INFO p{};
    p.Version = 2;
    ASSERT_EQ(ORLAN_GetPhyPortInfo(handle_, &p), 0u);
    EXPECT_EQ(+p.PortState, l.state) << l.link;
    EXPECT_EQ(+p.PortSpeed, l.speed) << l.link;
  }
}

TEST_F(OrlanQueryTest, Portal) {
  struct Case {
    const char* ipv4;
    std::uint8_t is_ipv4;
  } cases[] = {{"", 0}, {R"(, "ipv4": {"address": "10.4.0.7", "netmask": "255.255.0.0"})", 1}};
  for (const Case& c : cases) {
    std::string host = IscsiTransports()[2].Host("");
    // Puts the address in front of the "iscsi" key, which is why its text begins with a comma. If
    // the key were not found, replace would throw out_of_range.
    if (c.ipv4[0] != '\0') host.replace(host.find(R"(, "iscsi")"), 0, c.ipv4);
    Open(host);
    std::uint32_t count = 0;
    // A count of 0 is too small for the one portal, so the call answers with the number needed.
    EXPECT_EQ(ORLAN_GetIscsiPortal(handle_, &count, nullptr), B | 0x9) << "even without an address";
    EXPECT_EQ(count, 1u);
    ORLAN_ISCSI_PORTAL portal;
    Fill(portal, 0xEE);
    ORLAN_ISCSI_PORTAL* first = nullptr;
    // The count is now 1 and large enough, so the null record pointer is what gets refused. The
    // same call with a count of 0 would ask for the number.
    EXPECT_EQ(ORLAN_GetIscsiPortal(handle_, &count, &first), B | 0x4) << "no record";
    EXPECT_EQ(ORLAN_GetIscsiPortal(handle_, &count, nullptr), B | 0x4);
    EXPECT_EQ(ORLAN_GetIscsiPortal(handle_, nullptr, &first), B | 0x4);
    // The library takes the address of a pointer to the first record; the caller provides the
    // memory.
    first = &portal;
    ASSERT_EQ(ORLAN_GetIscsiPortal(handle_, &count, &first), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(+portal.IsIPv4, c.is_ipv4);
    EXPECT_EQ(+portal.IPv4PortNum, 3260);
    if (c.is_ipv4) {
      EXPECT_EQ(std::memcmp(portal.IPv4Addr, "\x0a\x04\x00\x07", 4), 0);
    }
  }
}

TEST_F(OrlanQueryTest, SessionsTakeTwoCalls) {
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(""));
    // A stale count shows that the call sets it to 0. With no sessions a missing record pointer is
    // no error, since there is nothing to fill.
    std::uint32_t count = 5;
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, &count, nullptr), 0u) << t.name << ": no sessions";
    EXPECT_EQ(count, 0u);

    Open(t.Host(R"("iqn": "iqn.1995-05.com.kolvan:me", )" + IscsiTargets(2)));
    count = 0;
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, &count, nullptr), B | 0x9) << t.name;
    EXPECT_EQ(count, 2u);
    // One record for two sessions gets the same answer as none: the count needed, and the missing
    // record pointer is not yet looked at.
    count = 1;
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, &count, nullptr), B | 0x9);
    EXPECT_EQ(count, 2u);
    // The call before left the count at 2, which is enough, so now the null pointer decides the
    // answer.
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, &count, nullptr), B | 0x4) << "no records to fill";
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, nullptr, nullptr), B | 0x4);
    // One record more than there are sessions; the third must keep its 0xEE.
    ORLAN_SESS_INFO s[3];
    for (auto& r : s) Fill(r, 0xEE);
    ORLAN_SESS_INFO* first = s;
    ASSERT_EQ(ORLAN_GetSessionInfo(handle_, &count, &first), 0u) << t.name;
    EXPECT_EQ(count, 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(+s[i].SessionNum, i);
      EXPECT_EQ(+s[i].SessionState, 1);
      EXPECT_EQ(Field(s[i].InitiatorName), "iqn.1995-05.com.kolvan:me");
      EXPECT_EQ(Field(s[i].TargetName), "iqn.2010-01.com.example:t" + std::to_string(i));
      EXPECT_EQ(+s[i].TgtIsIPv4, 1);
      // The simulated targets have addresses ending in 1 and 2, so this also proves that the
      // records come in target order.
      EXPECT_EQ(+s[i].TgtIPv4Addr[3], i + 1);
      EXPECT_EQ(+s[i].TgtIPv4PortNum, 3260);
      EXPECT_EQ(+s[i].InitIsIPv4, 0) << "the port has no address";
      EXPECT_EQ(+s[i].InitialR2T, 1);
      EXPECT_EQ(+s[i].FirstBurstLength, 65536u);
      EXPECT_EQ(+s[i].ConnID, i);
      // Success does not mean that each field was written. A caller that reads this one has to
      // clear the record first.
      EXPECT_EQ(+s[i].HeaderDigest, 0xEE) << "not filled";
    }
    EXPECT_EQ(+s[2].Version, 0xEEEEEEEEu) << "beyond the count";
  }
}

// A failure in the middle of a list keeps the records filled before it.
TEST_F(OrlanQueryTest, AFailureMidListKeepsTheEarlierRecords) {
  for (const Transport& t : IscsiTransports()) {
    // The last argument lets one session request pass before the fault strikes, so record 0 is
    // filled and record 1 is not. Driver status 5 reaches the caller as B | 0x5.
    Open(t.Host(IscsiTargets(2), t.Fault(Request::kSession, R"("driver_status": 5)", 1)));
    ORLAN_SESS_INFO s[2];
    for (auto& r : s) Fill(r, 0xEE);
    ORLAN_SESS_INFO* first = s;
    std::uint32_t count = 2;
    EXPECT_EQ(ORLAN_GetSessionInfo(handle_, &count, &first), B | 0x5) << t.name;
    // The count still says 2 although one record was filled, so after a failure it does not tell a
    // caller which records are valid.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(+s[0].SessionNum, 0u);
    EXPECT_EQ(+s[1].SessionNum, 0xEEEEEEEEu);

    Open(t.Host(IscsiTargets(2), t.Fault(Request::kTarget, R"("driver_status": 5)", 1)));
    ORLAN_TGT_INFO tg[2];
    for (auto& r : tg) Fill(r, 0xEE);
    ORLAN_TGT_INFO* tfirst = tg;
    // The count of 2 is carried over from the session query and fits the two targets here as well.
    EXPECT_EQ(ORLAN_GetTgtInfo(handle_, &count, &tfirst), B | 0x5) << t.name;
    EXPECT_EQ(+tg[0].ScsiTgtNum, 0u);
    EXPECT_EQ(+tg[1].ScsiTgtNum, 0xEEEEEEEEu);
  }
}

TEST_F(OrlanQueryTest, TargetsTakeTwoCallsAndCountTheirUnits) {
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(2, R"([{"lun": 0}, {"lun": 3}, {"lun": 300}])")));
    std::uint32_t count = 0;
    EXPECT_EQ(ORLAN_GetTgtInfo(handle_, &count, nullptr), B | 0x9) << t.name;
    EXPECT_EQ(count, 2u);
    ORLAN_TGT_INFO tg[2];
    for (auto& r : tg) Fill(r, 0xEE);
    ORLAN_TGT_INFO* first = tg;
    ASSERT_EQ(ORLAN_GetTgtInfo(handle_, &count, &first), 0u) << t.name;
    for (std::uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(+tg[i].ScsiTgtNum, i);
      EXPECT_EQ(+tg[i].LunCount, 3u);
      EXPECT_EQ(Field(tg[i].TargetName), "iqn.2010-01.com.example:t" + std::to_string(i));
      EXPECT_EQ(+tg[i].IPv4Port, 3260);
      EXPECT_EQ(+tg[i].IPv4Addr[3], i + 1);
      // The session id text "40000137000i" as bytes.
      std::uint8_t isid[6] = {0x40, 0x00, 0x01, 0x37, 0x00, static_cast<std::uint8_t>(i)};
      EXPECT_EQ(std::memcmp(tg[i].Isid, isid, 6), 0) << t.name;
    }

    // A target whose REPORT LUNS fails counts no units; the query still succeeds.
    Open(t.Host(IscsiTargets(2), t.Fault(Request::kScsi, R"("driver_status": 2)", 1)));
    for (auto& r : tg) Fill(r, 0xEE);
    ASSERT_EQ(ORLAN_GetTgtInfo(handle_, &count, &first), 0u) << t.name;
    // IscsiTargets without a unit list gives each target one unit.
    EXPECT_EQ(+tg[0].LunCount, 1u);
    // The rest of the second record is filled as usual, so a LunCount of 0 can mean either no
    // units or a REPORT LUNS that failed.
    EXPECT_EQ(+tg[1].LunCount, 0u) << t.name;
    EXPECT_EQ(+tg[1].ScsiTgtNum, 1u);
  }
}

// A request whose call fails while its block still shows status 0 is a failure.
TEST_F(OrlanQueryTest, AFailedCallIsAFailureWithStatusZero) {
  for (const Transport& t : IscsiTransports()) {
    // The fault below sets the return code of a channel call, so the node transports are left out.
    if (t.node) continue;
    Open(t.Host(IscsiTargets(1), t.Fault(Request::kTarget, R"("rc": 5)")));
    ORLAN_TGT_INFO tg{};
    ORLAN_TGT_INFO* first = &tg;
    std::uint32_t count = 1;
    // The call's return code 5 is not passed on as B | 0x5, as a driver status of 5 would be. It
    // becomes the general failure 0xB.
    EXPECT_EQ(ORLAN_GetTgtInfo(handle_, &count, &first), B | 0xB) << t.name;

    Open(t.Host(IscsiTargets(1), t.Fault(Request::kScsi, R"("rc": 5)")));
    ORLAN_SCSI_CMND c;
    storage::make_inquiry(c, 0, 0, 0);
    std::uint8_t data[storage::kInquirySize];
    std::uint32_t len = sizeof data;
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, data), B | 0xB) << t.name;
  }
}

// Texts from the driver's records fill at most their field less one byte and end with a zero.
TEST_F(OrlanQueryTest, DriverTextsStayWithinTheirFields) {
  // 24 + 300 = 324 characters against fields of 256 bytes: 255 are kept and index 255 holds the
  // zero.
  std::string long_name = "iqn.2010-01.com.example:" + std::string(300, 'x');
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(R"("iqn": ")" + long_name + R"(", "targets": [{"iqn": ")" + long_name + R"("}])"));
    ORLAN_SESS_INFO s;
    Fill(s, 0xEE);
    ORLAN_SESS_INFO* sfirst = &s;
    std::uint32_t count = 1;
    ASSERT_EQ(ORLAN_GetSessionInfo(handle_, &count, &sfirst), 0u);
    EXPECT_EQ(Field(s.InitiatorName), long_name.substr(0, 255)) << t.name;
    EXPECT_EQ(Field(s.TargetName), long_name.substr(0, 255));
    EXPECT_EQ(+s.TargetName[255], 0);
    ORLAN_TGT_INFO tg;
    Fill(tg, 0xEE);
    ORLAN_TGT_INFO* tfirst = &tg;
    ASSERT_EQ(ORLAN_GetTgtInfo(handle_, &count, &tfirst), 0u);
    EXPECT_EQ(Field(tg.TargetName), long_name.substr(0, 255)) << t.name;
    EXPECT_EQ(+tg.TargetName[255], 0);
  }
}

TEST_F(OrlanQueryTest, UnitsWithTheirIdentityAndCapacity) {
  // Unit 0 takes the simulator's default identity, unit 5 has texts longer than the INQUIRY fields
  // and a size at the limit of READ CAPACITY (10), and unit 300 has a number that does not fit in
  // one byte.
  const std::string luns = R"([{"lun": 0, "blocks": 4096, "block_size": 512},
    {"lun": 5, "type": 5, "vendor": "EXAMPLE", "product": "A-VERY-LONG-PRODUCT-NAME", "revision": "12345",
     "blocks": "0x100000000", "block_size": 4096},
    {"lun": 300}])";
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(1, luns)));
    ORLAN_LUN_INFO l[3];
    for (auto& r : l) Fill(r, 0xEE);
    // Version is input to the query. It is set after Fill, which would otherwise overwrite it.
    for (auto& r : l) r.Version = 2;
    ORLAN_LUN_INFO* first = l;
    std::uint32_t count = 3;
    ASSERT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), 0u) << t.name;
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(+l[0].ScsiLunNum, 0u);
    EXPECT_EQ(+l[0].Capacity, 2097152u) << "0x1000 blocks of 512 bytes";
    // The blanks that pad INQUIRY's fixed fields of 8, 16 and 4 bytes are kept, not trimmed.
    EXPECT_EQ(Field(l[0].VendorName), "KOLVAN  ");
    EXPECT_EQ(Field(l[0].ProductName), "VDISK           ");
    EXPECT_EQ(Field(l[0].ProductRevision), "1.0 ");
    EXPECT_EQ(+l[0].DeviceName[0], 0xEE) << "not filled";
    EXPECT_EQ(+l[1].ScsiLunNum, 5u);
    EXPECT_EQ(+l[1].ScsiLunNumExt, 0u);
    EXPECT_EQ(+l[1].DeviceType, 5);
    // The last block of this unit is 0xFFFFFFFF, the very value with which the 10-byte form says
    // that a size does not fit. It is therefore the smallest unit that needs the 16-byte form.
    EXPECT_EQ(+l[1].Capacity, 0x100000000ull * 4096) << "READ CAPACITY (16) after the 10-byte form's 0xFFFFFFFF";
    EXPECT_EQ(Field(l[1].ProductName), "A-VERY-LONG-PROD") << "16 bytes of INQUIRY";
    EXPECT_EQ(Field(l[1].ProductRevision), "1234");
    // 300 is 0x12C, and 0x4000 | 0x12C = 0x412C. The numbers 0 and 5 above fit in one byte and
    // stay as they are.
    EXPECT_EQ(+l[2].ScsiLunNum, 0x412Cu) << "flat space addressing of LUN 300";
  }
}

TEST_F(OrlanQueryTest, VersionOneUnitRecordsLie213BytesApart) {
  Open(IscsiTransports()[1].Host(IscsiTargets(1, R"([{"lun": 1}, {"lun": 2}])")));
  // Room for two Version 1 records and 8 guard bytes behind them, which must stay 0xEE.
  std::vector<std::uint8_t> buffer(2 * 213 + 8, 0xEE);
  std::uint32_t one = 1;
  // The second record starts at byte 213, which is not aligned, so fields are written and read
  // with memcpy instead of through the struct. Version is at offset 0 of a record and the unit
  // number at offset 4.
  std::memcpy(buffer.data(), &one, 4);
  std::memcpy(buffer.data() + 213, &one, 4);
  auto* first = reinterpret_cast<ORLAN_LUN_INFO*>(buffer.data());
  std::uint32_t count = 2;
  ASSERT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), 0u);
  std::uint32_t lun = 0;
  std::memcpy(&lun, buffer.data() + 4, 4);
  EXPECT_EQ(lun, 1u);
  std::memcpy(&lun, buffer.data() + 213 + 4, 4);
  EXPECT_EQ(lun, 2u) << "the second record 213 bytes on";
  std::uint32_t version = 0;
  std::memcpy(&version, buffer.data() + 213, 4);
  EXPECT_EQ(version, 1u) << "no ScsiLunNumExt written over it";
  for (std::size_t i = 2 * 213; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(OrlanQueryTest, UnitQueryCounts) {
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(2, R"([{"lun": 0}, {"lun": 1}, {"lun": 2}])")));
    sim::Journal().Enable(true);
    // Cleared after Open, so the commands counted below come from this query alone.
    sim::Journal().Clear();
    ORLAN_LUN_INFO l[2];
    for (auto& r : l) Fill(r, 0xEE);
    for (auto& r : l) r.Version = 2;
    ORLAN_LUN_INFO* first = l;
    std::uint32_t count = 0;
    // Unlike the session and target queries, this one refuses a count of 0 and does not answer
    // with the number needed. A caller takes its first count from the target's LunCount.
    EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), B | 0x4) << t.name;
    EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, nullptr, &first), B | 0x4);
    count = 2;
    EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, nullptr), B | 0x4);
    if (!t.node) {
      EXPECT_TRUE(ScsiBlocks(22).empty()) << "no command sent";
    }
    // Two records for three units: the call reports 3 and leaves both records alone, so a partial
    // list is never handed out here.
    EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), B | 0x9) << t.name;
    EXPECT_EQ(count, 3u);
    if (!t.node) {
      EXPECT_EQ(ScsiBlocks(22).size(), 1u) << "REPORT LUNS only, no INQUIRY";
    }
    EXPECT_EQ(+l[0].ScsiLunNum, 0xEEEEEEEEu);
    sim::Journal().Enable(false);
  }
  // A target with no units: nothing written.
  Open(IscsiTransports()[0].Host(IscsiTargets(1, "[]")));
  ORLAN_LUN_INFO l;
  Fill(l, 0xEE);
  l.Version = 2;
  ORLAN_LUN_INFO* first = &l;
  std::uint32_t count = 1;
  EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), 0u);
  EXPECT_EQ(+l.ScsiLunNum, 0xEEEEEEEEu);
}

// A command that fails in the middle of a unit query ends it; the units before keep their records.
TEST_F(OrlanQueryTest, AFailingUnitEndsTheUnitQuery) {
  for (const Transport& t : IscsiTransports()) {
    // The sense on the second unit makes its command end with a check condition, SCSI status 2,
    // which the caller sees as B | 0x2.
    Open(t.Host(IscsiTargets(1, R"([{"lun": 0}, {"lun": 1, "sense": "70000500000000000000000025000000"}])")));
    ORLAN_LUN_INFO l[2];
    for (auto& r : l) Fill(r, 0xEE);
    for (auto& r : l) r.Version = 2;
    ORLAN_LUN_INFO* first = l;
    std::uint32_t count = 2;
    EXPECT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), B | 0x2) << t.name << ": the check condition";
    EXPECT_EQ(+l[0].ScsiLunNum, 0u);
    // Not even the unit's number is written before its commands have succeeded.
    EXPECT_EQ(+l[1].ScsiLunNum, 0xEEEEEEEEu);
  }
}

// A REPORT LUNS list longer than the 16384-byte buffer: the units it holds (2047), no more.
TEST_F(OrlanQueryTest, AtMost2047Units) {
  std::string luns = "[";
  for (int i = 0; i < 2100; ++i) luns += (i != 0 ? ", {\"lun\": " : "{\"lun\": ") + std::to_string(i) + "}";
  luns += "]";
  Open(IscsiTransports()[1].Host(IscsiTargets(1, luns)));
  ORLAN_TGT_INFO tg{};
  ORLAN_TGT_INFO* tfirst = &tg;
  std::uint32_t count = 1;
  ASSERT_EQ(ORLAN_GetTgtInfo(handle_, &count, &tfirst), 0u);
  // The count is taken from the announced length, 2100 * 8 = 16800 bytes, which is more than the
  // buffer can hold.
  EXPECT_EQ(+tg.LunCount, 2100u) << "as the list announces";
  std::vector<ORLAN_LUN_INFO> l(2100);
  for (auto& r : l) Fill(r, 0xEE);
  for (auto& r : l) r.Version = 2;
  ORLAN_LUN_INFO* first = l.data();
  // Gives the announced number, so that the count is large enough and the buffer alone limits the
  // result.
  count = 2100;
  ASSERT_EQ(ORLAN_GetLunInfo(handle_, 0, &count, &first), 0u);
  // The buffer has room for (16384 - 8) / 8 = 2047 entries after the 8-byte list header, so index
  // 2046 is the last. The query succeeds although the list was cut.
  EXPECT_EQ(+l[2046].ScsiLunNum, 0x4000u | 2046u);
  EXPECT_EQ(+l[2047].ScsiLunNum, 0xEEEEEEEEu) << "not read past the buffer";
}

TEST_F(OrlanQueryTest, CommandSense) {
  // 32 sense bytes, of which the caller wants 18.
  std::string sense = "70000500000000180000000025000000000102030405060708090a0b0c0d0e0f";
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(1, R"([{"lun": 0, "sense": ")" + sense + R"("}])")));
    ORLAN_SCSI_CMND c;
    storage::make_inquiry(c, 0, 0, 0);
    // Input: the most sense bytes the library may copy into the command record.
    c.SenseLength = 18;
    std::memset(c.Sense, 0xEE, sizeof c.Sense);
    std::uint8_t data[storage::kInquirySize];
    std::uint32_t len = sizeof data;
    // The sense is delivered although the call reports a failure, so a caller can read it after B
    // | 0x2.
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, data), B | 0x2) << t.name;
    EXPECT_EQ(len, storage::kInquirySize) << "the length is not changed";
    EXPECT_EQ(+c.Sense[0], 0x70);
    EXPECT_EQ(+c.Sense[12], 0x25);
    // Byte 17 is the last of the 18 wanted. Byte 18 of the unit's sense is 0x02, which would show
    // up in the next check if the limit were ignored.
    EXPECT_EQ(+c.Sense[17], 0x01);
    EXPECT_EQ(+c.Sense[18], 0xEE) << t.name << ": 18 of 32 bytes";
  }
}

// Commands the library refuses before anything is sent: no length, no data buffer for a
// command that moves data, a CDB beyond 16 bytes, and on the channel more data than its block
// holds. The sense length sent is at most the field's 256 bytes.
TEST_F(OrlanQueryTest, CommandsRefusedBeforeTheyAreSent) {
  for (const Transport& t : IscsiTransports()) {
    Open(t.Host(IscsiTargets(1)));
    sim::Journal().Enable(true);
    sim::Journal().Clear();
    // Gives a fresh command each time, since the checks below spoil its direction or its length.
    auto inquiry = [] {
      ORLAN_SCSI_CMND c;
      storage::make_inquiry(c, 0, 0, 0);
      return c;
    };
    // One byte more than 262144 (256 KiB), large enough to back the oversized request on the
    // transports that accept it.
    std::vector<std::uint8_t> data(262145);
    std::uint32_t len = 36;
    ORLAN_SCSI_CMND c = inquiry();
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, nullptr, &len, data.data()), B | 0x4);
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, nullptr, data.data()), B | 0x4) << t.name;
    // The INQUIRY as built moves data, and so does direction 2 below; either one needs a buffer.
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, nullptr), B | 0x4);
    c.Direction = 2;
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, nullptr), B | 0x4);
    c = inquiry();
    c.CDBLength = 17;
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, data.data()), B | 0x4);
    c = inquiry();
    len = 262145;
    // Kept in a variable because the right answer depends on the transport.
    std::uint32_t oversized = ORLAN_SendScsiCommand(handle_, &c, &len, data.data());
    if (!t.node) {
      EXPECT_EQ(oversized, B | 0x4) << t.name;
      // The journal was cleared before the first refusal, so this covers all the refused commands
      // above and not just the oversized one.
      EXPECT_TRUE(ScsiBlocks(22).empty()) << "nothing sent";
    } else {
      EXPECT_EQ(oversized, 0u) << "the node's driver writes the caller's buffer itself";
    }
    c = inquiry();
    c.SenseLength = 300;
    // The length still holds 262145 from the oversized command.
    len = 36;
    EXPECT_EQ(ORLAN_SendScsiCommand(handle_, &c, &len, data.data()), 0u);
    // INQUIRY data holds the vendor name from byte 8 on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()) + 8, 6), "KOLVAN");
    if (!t.node) {
      // Exactly one block: the command just sent, with no trace of the refused ones.
      ASSERT_EQ(ScsiBlocks(22).size(), 1u);
      std::vector<std::uint8_t> block = ScsiBlocks(22)[0];
      std::uint16_t sense_len = 0;
      std::memcpy(&sense_len, block.data() + 8 + 30, 2);
      EXPECT_EQ(sense_len, 256) << "clamped to the sense field";
    }
    sim::Journal().Enable(false);
  }
}

}  // namespace
}  // namespace skelder::testing
