// The BIOS area through "/dev/mem" and the SMBIOS, ACPI and ASF readers over simulated images:
// the entry's statuses, what each table gives the caller's record, and damaged tables refused.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/vykmapi.h"
#include "vykmapi/host/bios_scan.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

// ASF records, the data after the 4-byte header.
std::string InfoRecord() { return R"({"type": 0, "data": "05 0a 12 34 00 00 11 d8 00 00 00 00"})"; }
// Gives a twelve-byte alert element as hex text. Its first byte is 0x80 + i and tells the elements
// apart: Alert(1) begins with 81, Alert(7) with 87.
std::string Alert(unsigned i) {
  char hex[64];
  std::snprintf(hex, sizeof hex, "%02x 01 02 03 04 05 06 07 08 09 0a 0b", 0x80 + i);
  return hex;
}
// The announced count and the elements really present are separate, so that a record can promise
// more than it holds: AlertRecord(4, 2) says four elements of 12 bytes but carries 24 bytes of
// them. A larger element size is filled up with ff; a smaller one changes the header byte alone,
// so AlertRecord(1, 1, 11) still carries 12 bytes.
std::string AlertRecord(unsigned announced, unsigned present, unsigned element = 12) {
  char head[32];
  std::snprintf(head, sizeof head, "00 00 %02x %02x", announced, element);
  std::string data = head;
  for (unsigned i = 0; i < present; ++i) {
    data.append(" ").append(Alert(i));
    for (unsigned pad = 12; pad < element; ++pad) data += " ff";
  }
  return R"({"type": 1, "data": ")" + data + R"("})";
}
// Writes a header of count, element length 4 and two zero bytes, then four bytes for each control.
// The first of the four is the control's index, by which a test sees which elements were kept.
std::string ControlRecord(unsigned count) {
  char head[32];
  std::snprintf(head, sizeof head, "%02x 04 00 00", count);
  std::string data = head;
  for (unsigned i = 0; i < count; ++i) {
    char c[32];
    std::snprintf(c, sizeof c, " %02x 88 00 01", i);
    data += c;
  }
  return R"({"type": 2, "data": ")" + data + R"("})";
}
// Nearly every byte differs from its neighbours, so a field read one byte off shows up. In order:
// seven capability bytes a1 to a7, the completion code 00, the enterprise id 00 00 11 be, the
// special command 05, then 06 07 08 09, and the OEM parameters 0c 0d.
std::string RmcpRecord() {
  return R"({"type": 3, "data": "a1 a2 a3 a4 a5 a6 a7 00 00 00 11 be 05 06 07 08 09 0c 0d"})";
}
// The first byte, c2, is the SEEPROM address and the second the count. The fixed addresses rise
// from 0x50, so AddrRecord(3) lists 50 51 52.
std::string AddrRecord(unsigned count) {
  char head[16];
  std::snprintf(head, sizeof head, "c2 %02x", count);
  std::string data = head;
  for (unsigned i = 0; i < count; ++i) {
    char a[8];
    std::snprintf(a, sizeof a, " %02x", 0x50 + i);
    data += a;
  }
  return R"({"type": 4, "data": ")" + data + R"("})";
}

// Byte i is 0x11 * i, the same value as in the default SMBIOS part of Bios, so one expectation
// serves both.
const char* kUuid = "00112233445566778899aabbccddeeff";

// The parts of a simulated BIOS area, kept as JSON text. The defaults describe an undamaged area;
// a test replaces the one part it is about and hands Json() to UseBios.
struct Bios {
  std::string smbios = R"("smbios": {"uuid": "00112233445566778899aabbccddeeff"})";
  std::string acpi = R"("acpi": {"revision": 2, "tables": ["FACP", "APIC"]})";
  // Further fields of the ASF table go behind this one, so text appended here has to begin with a
  // comma.
  std::string asf_head = R"("creator_revision": 0)";
  std::vector<std::string> records = {InfoRecord(), AlertRecord(2, 2), ControlRecord(2), RmcpRecord(), AddrRecord(3)};
  std::string patches = "";

  // An empty smbios or acpi part drops its whole key, which is how a test gets an area without
  // that table. The comma after each part is right because the asf object follows in either case.
  std::string Json() const {
    std::string r;
    for (const std::string& rec : records) r += (r.empty() ? "" : ",") + rec;
    std::string parts;
    for (const std::string& p : {smbios, acpi}) {
      if (!p.empty()) parts += p + ",";
    }
    return "{" + parts + R"("asf": {)" + asf_head + R"(, "records": [)" + r + R"(]}, "patches": [)" + patches + "]}";
  }
};

class BiosTablesTest : public VykmapiHostTest {
 protected:
  // Sets up a host without adapters whose BIOS area is the given JSON. The results of mkdir are
  // not looked at, so a test may call this once per round of a loop. With initialise false the
  // caller decides when, or whether, the library is initialised.
  void UseBios(const std::string& bios_json, bool initialise = true) {
    UseHost(R"({"adapters": [], "bios": )" + bios_json + "}");
    ::mkdir((root_ + "/var").c_str(), 0755);
    ::mkdir((root_ + "/var/tmp").c_str(), 0755);
    LogAt("4");
    if (initialise) {
      // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
      // own expectations.
      ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    }
  }

  // The entry on a record of version 5 whose bytes are all 0xEE first.
  std::uint32_t Scan(VYK_ASF_TABLES* rec) {
    // A field the scan does not write keeps 0xEE, which lets a test tell "left alone" from
    // "written as zero".
    std::memset(rec, 0xEE, sizeof *rec);
    // Has to come after the fill, which would otherwise leave 0xEE as the version.
    rec->version = 5;
    return VykmapiGetSystemASFTables(rec);
  }
};

// The mappings of this process that show the host's dev/mem.
int MemMappings(const std::string& root) {
  // The kernel lists one mapping per line with the path of the mapped file, so a line that holds
  // the simulated device's path is a mapping not yet undone.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int n = 0;
  while (std::getline(maps, line)) {
    if (line.find(root + "/dev/mem") != std::string::npos) ++n;
  }
  return n;
}

TEST_F(BiosTablesTest, BytesAcrossAPageBoundaryComeInOrderAndNoMappingStays) {
  // With pages of 4 KiB, 0x5FF0 lies 16 bytes before the boundary at 0x6000: bytes 0 to 15 come
  // from one page and 16 to 31 from the next.
  Bios b;
  std::string bytes;
  // The numbers are written in decimal but read as hex pairs: i = 0 gives "10", the byte 0x10, and
  // i = 31 gives "41", the byte 0x41.
  for (int i = 0; i < 32; ++i) bytes.append(i != 0 ? " " : "").append(std::to_string(10 + i));
  b.patches = R"({"offset": "0x5FF0", "bytes": ")" + bytes + R"("})";
  // The library is left uninitialised here; reading the BIOS area does not depend on it.
  UseBios(b.Json(), false);
  std::uint8_t out[32] = {};
  ASSERT_EQ(VykmapiGetBIOS(0x5FF0, out, sizeof out), VYKMAPI_OK);
  // The patch's byte i is the hex pair of the decimal digits of 10 + i.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(out[i], ((10 + i) / 10) * 16 + (10 + i) % 10) << i;
  EXPECT_EQ(MemMappings(root_), 0);
}

// The order of the checks shows in the statuses: a null buffer is refused when bytes are asked
// for, a range that cannot be mapped comes next, and a device that cannot be opened has a status
// of its own.
TEST_F(BiosTablesTest, GetBiosStatuses) {
  UseBios(Bios().Json(), false);
  std::uint8_t out[4];
  EXPECT_EQ(VykmapiGetBIOS(0xF0000, nullptr, 4), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetBIOS(0xF0000, nullptr, 0), VYKMAPI_MAP_MEMORY_FAILED);  // nothing to map
  // 0xFFFFE + 4 is 0x100002, two bytes beyond the 1 MiB mark, so a read that begins inside the
  // area is refused as a whole.
  EXPECT_EQ(VykmapiGetBIOS(0xFFFFE, out, 4), VYKMAPI_MAP_MEMORY_FAILED);      // past the area's end
  // Adding 4 to this address does not overflow, but the end of its page is 2^64, which wraps to 0
  // in 64 bits. An end rounded up to the page would therefore look small.
  EXPECT_EQ(VykmapiGetBIOS(0xFFFFFFFFFFFFF000ULL, out, 4), VYKMAPI_MAP_MEMORY_FAILED);
  ASSERT_EQ(::unlink((root_ + "/dev/mem").c_str()), 0);
  EXPECT_EQ(VykmapiGetBIOS(0xF0000, out, 4), VYKMAPI_FILE_OPEN_FAILED);
  // The refused calls must not leave a mapping behind either.
  EXPECT_EQ(MemMappings(root_), 0);
}

TEST_F(BiosTablesTest, TheRecordVersionIsCheckedBeforeMemoryIsRead) {
  UseBios(Bios().Json(), false);
  VYK_ASF_TABLES rec{};
  rec.version = 5;
  // The record is valid here, so the status can come from the missing initialisation alone.
  EXPECT_EQ(VykmapiGetSystemASFTables(&rec), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  ASSERT_EQ(::unlink((root_ + "/dev/mem").c_str()), 0);  // any read would now answer 106
  for (std::uint8_t version : {3, 9, 0}) {
    rec.version = version;
    EXPECT_EQ(VykmapiGetSystemASFTables(&rec), VYKMAPI_UNSUPPORTED_VERSION) << int(version);
  }
  // Version 4 passes the check and gets as far as opening the device. That also proves the removal
  // above took effect, so the refusals in the loop came before any read.
  rec.version = 4;
  EXPECT_EQ(VykmapiGetSystemASFTables(&rec), VYKMAPI_FILE_OPEN_FAILED);
  EXPECT_EQ(VykmapiGetSystemASFTables(nullptr), VYKMAPI_INVALID_PARAMETER);
}

TEST_F(BiosTablesTest, AWholeAreaFillsTheRecord) {
  UseBios(Bios().Json());
  VYK_ASF_TABLES rec;
  ASSERT_EQ(Scan(&rec), VYKMAPI_OK);
  // A view of the record as bytes, for the offsets checked below without a field name.
  const auto* b = reinterpret_cast<const std::uint8_t*>(&rec);
  EXPECT_EQ(rec.watchdog_reset_value, 5);
  EXPECT_EQ(rec.inter_poll_wait_time, 10);
  // The two id fields take their bytes in opposite order. 12 34 becomes 0x1234, first byte
  // highest, while 00 00 11 d8 in the next line becomes 0xD8110000, first byte lowest.
  EXPECT_EQ(rec.system_id, 0x1234);
  EXPECT_EQ(rec.manufacturer_id, 0xD8110000u);
  EXPECT_EQ(rec.alert_count, 2);
  EXPECT_EQ(rec.alert_element_length, 12);
  // The second element, Alert(1): both its first and its last byte are checked, so a wrong stride
  // or a short copy would show.
  EXPECT_EQ(rec.alerts[1][0], 0x81);
  EXPECT_EQ(rec.alerts[1][11], 0x0b);
  EXPECT_EQ(rec.control_count, 2);
  EXPECT_EQ(rec.controls[1][0], 0x01);
  EXPECT_EQ(rec.controls[1][1], 0x88);
  EXPECT_EQ(std::memcmp(rec.rmcp_capabilities, "\xa1\xa2\xa3\xa4\xa5\xa6\xa7", 7), 0);
  EXPECT_EQ(rec.boot_options_completion_code, 0);
  // Kept as raw bytes in the order of the table, unlike the manufacturer id, which is compared as
  // a number.
  EXPECT_EQ(std::memcmp(rec.iana_enterprise_id, "\x00\x00\x11\xbe", 4), 0);
  EXPECT_EQ(rec.special_command, 5);
  // Offsets 165 to 170 take the rest of the RMCP record in order: 06 07 08 09 and the OEM
  // parameters 0c 0d.
  EXPECT_EQ(b[165], 6);
  EXPECT_EQ(b[166], 7);
  EXPECT_EQ(b[167], 8);
  EXPECT_EQ(b[168], 9);
  EXPECT_EQ(b[169], 0x0c);
  EXPECT_EQ(b[170], 0x0d);
  EXPECT_EQ(rec.seeprom_address, 0xc2);
  EXPECT_EQ(rec.fixed_smbus_address_count, 3);
  EXPECT_EQ(rec.fixed_smbus_addresses[2], 0x52);
  EXPECT_EQ(rec.fixed_smbus_addresses[3], 0xEE);  // beyond the count: as the caller left it
  // The UUID comes from the SMBIOS system structure, not from the ASF table, and its bytes are
  // expected in the order of the JSON text: 00, 11, up to ff.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rec.system_uuid[i], 0x11 * i) << i;
  EXPECT_EQ(b[12], 0xEE);  // bytes the record does not name
  EXPECT_TRUE(Logged("SMBIOS version:\t\t2.8"));
  EXPECT_TRUE(Logged("Vendor:\t\t\tSimulated Firmware"));
  EXPECT_TRUE(Logged("ACPI:\t\t\t\tSupported"));
  EXPECT_TRUE(Logged("System UuidGuid:\t\t0x00 0x11 0x22"));
  // Three tables: FACP and APIC from the JSON, and the ASF table itself. Revision 2 of the root
  // pointer leads to the XSDT rather than the RSDT.
  EXPECT_TRUE(Logged("XSDT number of tables :\t3\n"));
  EXPECT_TRUE(Logged("ASF!"));
  EXPECT_TRUE(Logged("Fixed SMBus Address #3:\t0x52"));
  EXPECT_FALSE(Logged("Corrupted"));
}

// The boundary lies between 2.0 and 2.1: below it the scan ends without a UUID although the
// structure holds one.
TEST_F(BiosTablesTest, SmbiosVersions) {
  struct Case {
    const char* version;
    std::uint32_t status;
  } cases[] = {{"2.0", VYKMAPI_NO_SYSTEM_UUID}, {"1.9", VYKMAPI_NO_SYSTEM_UUID}, {"2.1", VYKMAPI_OK},
               {"3.2", VYKMAPI_OK}};
  for (const Case& c : cases) {
    Bios b;
    b.smbios = std::string(R"("smbios": {"version": ")") + c.version + R"(", "uuid": ")" + kUuid + R"("})";
    UseBios(b.Json());
    VYK_ASF_TABLES rec;
    EXPECT_EQ(Scan(&rec), c.status) << c.version;
    // The version appears in the trace as major.minor, the same text as in the case.
    if (c.status != VYKMAPI_OK) {
      EXPECT_TRUE(Logged(std::string("System SMBIOS version ") + c.version + " is not supported.")) << c.version;
    }
    // Each round initialises anew in UseBios, so the round before has to be undone first.
    VykmapiUninitialize();
    CloseDebugLog();
  }
}

TEST_F(BiosTablesTest, NoSmbiosEntryOrAWalkWithoutSystemStructure) {
  Bios none;
  none.smbios = "";
  UseBios(none.Json());
  VYK_ASF_TABLES rec;
  EXPECT_EQ(Scan(&rec), VYKMAPI_NO_SYSTEM_UUID);
  EXPECT_TRUE(Logged("No SMBIOS information found."));
  VykmapiUninitialize();
  CloseDebugLog();
  // Only the BIOS structure: its strings are traced, no UUID, and the count is used up first.
  Bios bios_only;
  // One structure of type 0 whose length byte 18 means 24 bytes, followed by the strings "V", "1"
  // and "D" and the closing empty string. The vendor field at byte 4 is 01, the first string,
  // hence "V" in the trace.
  bios_only.smbios = R"("smbios": {"structures": ["00 18 00 00 01 02 00 f0 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 56 00 31 00 44 00 00"], "count": 1})";
  UseBios(bios_only.Json());
  EXPECT_EQ(Scan(&rec), VYKMAPI_NO_SYSTEM_UUID);
  EXPECT_TRUE(Logged("Vendor:\t\t\tV"));
  EXPECT_TRUE(Logged("ACPI:\t\t\t\tNot supported"));
  // A count that is used up ends the walk normally, even without an end structure. Table bytes
  // that run out before the count does are damage, as the next test shows.
  EXPECT_FALSE(Logged("Corrupted SMBIOS information."));
}

TEST_F(BiosTablesTest, DamagedSmbiosTables) {
  struct Case {
    const char* name;
    const char* smbios;
    // The status follows from whether a UUID was found before the walk stopped, not from the
    // damage itself.
    std::uint32_t status;
    // Whether the trace reports corruption. The empty table has no UUID either but is not reported
    // as corrupted, so the status alone cannot tell the two apart.
    bool corrupted;
  } cases[] = {
      // The system structure claims more bytes than the table holds.
      {"formatted length", R"({"structures": ["01 40 00 00"], "count": 2})", VYKMAPI_NO_SYSTEM_UUID, true},
      // Strings without their double NUL up to the table's end.
      {"endless strings", R"({"structures": ["00 05 00 00 01 41 41 41 41"], "count": 5})", VYKMAPI_NO_SYSTEM_UUID,
       true},
      // The system structure before the damage still gives the UUID.
      {"uuid then damage",
       R"({"structures": ["01 1b 01 00 00 00 00 00 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 06 00 00 00 00", "02 40 00 00"], "count": 3})",
       VYKMAPI_OK, true},
      // Used up without the end structure.
      {"no end structure", R"({"structures": ["00 04 00 00 00 00"], "count": 4})", VYKMAPI_NO_SYSTEM_UUID, true},
      // A table length of 0 and a table address with nothing mapped behind it.
      {"empty table", R"({"table_length": 0})", VYKMAPI_NO_SYSTEM_UUID, false},
  };
  for (const Case& c : cases) {
    Bios b;
    b.smbios = std::string(R"("smbios": )") + c.smbios;
    UseBios(b.Json());
    VYK_ASF_TABLES rec;
    EXPECT_EQ(Scan(&rec), c.status) << c.name;
    // Compared in both directions: the message has to be there for damage and has to be absent for
    // the empty table.
    EXPECT_EQ(Logged("Corrupted SMBIOS information."), c.corrupted) << c.name;
    VykmapiUninitialize();
    CloseDebugLog();
  }
}

TEST_F(BiosTablesTest, TheRootPointerInTheExtendedBiosDataArea) {
  Bios b;
  // This replaces the default ACPI part including its table list, so the root table counts one
  // entry, the ASF table, instead of three. Revision 0 makes it an RSDT.
  b.acpi = R"("acpi": {"revision": 0, "in_ebda": true})";
  UseBios(b.Json());
  VYK_ASF_TABLES rec;
  EXPECT_EQ(Scan(&rec), VYKMAPI_OK);
  EXPECT_TRUE(Logged("No ACPI table found"));
  EXPECT_TRUE(Logged("ACPI found at 0x0000000009fc00"));
  EXPECT_TRUE(Logged("RSDT number of tables :\t1\n"));
  // A field of the ASF table, to show that the pointer found at 0x9fc00 was followed to the end.
  EXPECT_EQ(rec.watchdog_reset_value, 5);
}

TEST_F(BiosTablesTest, NoRootPointerAnywhere) {
  Bios b;
  b.acpi = "";
  UseBios(b.Json());
  VYK_ASF_TABLES rec;
  // The SMBIOS part is intact, so the scan gets past the UUID and fails with the status for the
  // missing ASF table.
  EXPECT_EQ(Scan(&rec), VYKMAPI_NO_ASF_TABLES);
  EXPECT_TRUE(Logged("VykmapiGetSystemASFTables() no ACPI table found.\n"));
}

// Damage of the ACPI tables: each is refused with its text, and no ASF table comes of it.
TEST_F(BiosTablesTest, DamagedAcpiTables) {
  struct Case {
    const char* name;
    std::string acpi;
    // Bytes laid over the finished image. 0xE0008 and 0xE0020 are bytes 8 and 32 of the root
    // pointer, its two checksums; 0xE1009 is the checksum byte in the root table's header; 0xE8024
    // is the first byte after the ASF table's 36-byte header.
    std::string patches;
    // Appended to asf_head, hence the leading comma in the cases that set it.
    std::string asf_extra;
    const char* text;
    // A bad extended pointer is the one kind of damage here that ends in VYKMAPI_OK, because the
    // RSDT is used in place of the XSDT.
    std::uint32_t status;
  } cases[] = {
      {"root pointer checksum", R"("acpi": {"revision": 0})", R"({"offset": "0xE0008", "bytes": "01"})", "",
       "ACPI corrupted", VYKMAPI_NO_ASF_TABLES},
      {"extended pointer checksum", R"("acpi": {"revision": 2})", R"({"offset": "0xE0020", "bytes": "01"})", "",
       "XSDT PTR corrupted, using RSDT", VYKMAPI_OK},
      {"extended pointer longer than the image", R"("acpi": {"revision": 2, "pointer_length": 200000})", "", "",
       "XSDT PTR corrupted, using RSDT", VYKMAPI_OK},
      {"root table checksum", R"("acpi": {"revision": 0})", R"({"offset": "0xE1009", "bytes": "00"})", "",
       "RSDT/XSDT corrupted\n", VYKMAPI_NO_ASF_TABLES},
      {"root table signature", R"("acpi": {"revision": 0})", R"({"offset": "0xE1000", "bytes": "58"})", "",
       "Corrupted RSDT information.", VYKMAPI_NO_ASF_TABLES},
      {"root table shorter than its header", R"("acpi": {"revision": 0, "root_length": 20})", "", "",
       "Corrupted RSDT information.", VYKMAPI_NO_ASF_TABLES},
      {"root table of 4 GiB", R"("acpi": {"revision": 2, "root_length": 4294967295})", "", "",
       "Corrupted XSDT information.", VYKMAPI_NO_ASF_TABLES},
      {"ASF checksum", R"("acpi": {"revision": 2})", R"({"offset": "0xE8024", "bytes": "99"})", "",
       "ASF! corrupted\n", VYKMAPI_NO_ASF_TABLES},
      {"ASF length of 4 GiB", R"("acpi": {"revision": 2})", "", R"(, "length": 4294967295)", "ASF! corrupted\n",
       VYKMAPI_NO_ASF_TABLES},
      {"ASF shorter than its header", R"("acpi": {"revision": 2})", "", R"(, "length": 20)",
       "Corrupted ASF information.", VYKMAPI_NO_ASF_TABLES},
  };
  for (const Case& c : cases) {
    Bios b;
    b.acpi = c.acpi;
    b.patches = c.patches;
    b.asf_head += c.asf_extra;
    UseBios(b.Json());
    VYK_ASF_TABLES rec;
    EXPECT_EQ(Scan(&rec), c.status) << c.name;
    // Prints the whole trace on failure, since the status is the same for most of the cases.
    EXPECT_TRUE(Logged(c.text)) << c.name << "\n" << Log();
    VykmapiUninitialize();
    CloseDebugLog();
  }
}

// Records and elements read within their record; over-long lists cut.
TEST_F(BiosTablesTest, AsfRecords) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    // A list that is too long is cut and still succeeds; a record whose lengths do not fit ends
    // the scan without an ASF table. For example, AlertRecord(4, 2) would need 48 bytes of
    // elements and has 24.
    std::uint32_t status;
    const char* text;
  } cases[] = {
      {"ten alerts", {AlertRecord(10, 10)}, VYKMAPI_OK,
       "10 Alert Data records exceed limit.\nA network adapter is allowed up to 8 Alert Data records only.\n"
       "Configure for 8 Alert Data records."},
      {"ten controls", {ControlRecord(10)}, VYKMAPI_OK,
       "10 Control Data records exceed limit.\nA network adapter is allowed up to 8 Control Data records only.\n"
       "Configure for 8 Control Data records."},
      {"twenty addresses", {AddrRecord(20)}, VYKMAPI_OK,
       "20 Fixed SMBus Addresses exceed limit.\nA network adapter is allowed up to 14 Fixed SMBus Addresses only.\n"
       "Configure for 14 Fixed SMBus Addresses."},
      {"alerts announced beyond the record", {AlertRecord(4, 2)}, VYKMAPI_NO_ASF_TABLES, "Corrupted ASF information."},
      {"alert elements too short", {AlertRecord(1, 1, 11)}, VYKMAPI_NO_ASF_TABLES,
       "Alert data record length too short."},
      {"short information", {R"({"type": 0, "data": "05 0a"})"}, VYKMAPI_NO_ASF_TABLES, "ASF information too short."},
      {"short RMCP", {R"({"type": 3, "data": "01 02 03"})"}, VYKMAPI_NO_ASF_TABLES, "RMCP information too short."},
      {"record shorter than its header", {InfoRecord(), R"({"type": 7, "data": "", "length": 0, "last": false})", InfoRecord()},
       VYKMAPI_NO_ASF_TABLES, "Corrupted ASF information."},
      {"record longer than the table", {R"({"type": 0, "data": "05 0a 12 34 00 00 11 d8 00 00 00 00", "length": 400})"},
       VYKMAPI_NO_ASF_TABLES, "Corrupted ASF information."},
      {"unknown type skipped", {R"({"type": 9, "data": "00 00", "last": false})", InfoRecord()}, VYKMAPI_OK,
       "Unsupported ASF record type 0x09."},
  };
  for (const Case& c : cases) {
    Bios b;
    b.records = c.records;
    UseBios(b.Json());
    VYK_ASF_TABLES rec;
    EXPECT_EQ(Scan(&rec), c.status) << c.name;
    EXPECT_TRUE(Logged(c.text)) << c.name;
    if (std::string(c.name) == "ten alerts") {
      EXPECT_EQ(rec.alert_count, 8);
      // Alert(7) begins with 0x80 + 7 = 0x87, so the first eight of the ten were kept, in order.
      EXPECT_EQ(rec.alerts[7][0], 0x87);
    }
    if (std::string(c.name) == "ten controls") {
      EXPECT_EQ(rec.control_count, 8);
      EXPECT_EQ(rec.controls[7][0], 7);
    }
    if (std::string(c.name) == "twenty addresses") {
      // The stored count is the cut one, 14 and not the 20 of the record, so a caller can use it
      // as the bound of the array.
      EXPECT_EQ(rec.fixed_smbus_address_count, 14);
    }
    VykmapiUninitialize();
    CloseDebugLog();
  }
}

TEST_F(BiosTablesTest, RmcpFieldsByCreatorRevision) {
  // The same record is read under both revisions. With 0 the fields after the capabilities are
  // filled in; with 1 they keep the 0xEE of Scan, while the capabilities and the OEM parameters
  // are taken either way.
  for (std::uint32_t creator : {0u, 1u}) {
    Bios b;
    b.asf_head = R"("creator_revision": )" + std::to_string(creator);
    b.records = {RmcpRecord()};
    UseBios(b.Json());
    VYK_ASF_TABLES rec;
    ASSERT_EQ(Scan(&rec), VYKMAPI_OK);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&rec);
    EXPECT_EQ(rec.rmcp_capabilities[0], 0xa1);
    // Offsets 160 to 163 hold the enterprise id 00 00 11 be; its first and last bytes stand for
    // all four.
    EXPECT_EQ(bytes[160], creator == 0 ? 0x00 : 0xEE);
    EXPECT_EQ(bytes[163], creator == 0 ? 0xbe : 0xEE);
    EXPECT_EQ(rec.special_command, creator == 0 ? 5 : 0xEE);
    EXPECT_EQ(bytes[165], creator == 0 ? 6 : 0xEE);
    EXPECT_EQ(bytes[167], creator == 0 ? 8 : 0xEE);
    EXPECT_EQ(bytes[169], 0x0c);  // the OEM parameters always
    EXPECT_EQ(bytes[170], 0x0d);
    VykmapiUninitialize();
    CloseDebugLog();
  }
}

// The decoder alone: tables shorter than their header or record headers never read outside.
TEST(AsfTableParser, ShortInputsEndTheWalk) {
  VYK_ASF_TABLES rec{};
  std::uint8_t table[64] = {'A', 'S', 'F', '!'};
  // The ACPI table header has 36 bytes, so 35 is one too few, and 36 is a table that is complete
  // but empty.
  EXPECT_EQ(ParseAsfTable(&rec, table, 35), 0);
  EXPECT_EQ(ParseAsfTable(&rec, table, 36), 1);  // no record at all
  EXPECT_EQ(ParseAsfTable(&rec, table, 39), 1);  // fewer than 4 bytes after the header
  table[36] = 0x00;
  // Records begin at offset 36 and carry their length, header included, at offset 38. A length of
  // 2 is less than the 4-byte record header, and a walk that accepted it would step into the
  // middle of that header.
  table[38] = 2;  // a record of 2 bytes
  // 40 bytes leave exactly one record header after the table's own, so this time the length is
  // read and refused.
  EXPECT_EQ(ParseAsfTable(&rec, table, 40), 0);
  EXPECT_EQ(ParseAsfTable(&rec, nullptr, 0), 0);
}

}  // namespace
}  // namespace skelder::testing
