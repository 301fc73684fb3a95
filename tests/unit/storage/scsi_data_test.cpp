// The SCSI data the unit queries read, checked against the standard's layouts: LUN halves from
// REPORT LUNS entries, list lengths bounded by the buffer, and the simulated targets' INQUIRY
// and REPORT LUNS answers as Debian's sg3-utils decode them (sg_inq --inhex, sg_luns --test).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orlan.h"
#include "query_hosts.h"
#include "storage/scsi_query.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

// Standard output of a command; fails the test when it does not run.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  int rc = ::pclose(p);
  EXPECT_EQ(rc, 0) << command << ":\n" << out;
  return out;
}

bool HaveSgUtils() { return std::system("command -v sg_inq >/dev/null 2>&1 && command -v sg_luns >/dev/null 2>&1") == 0; }

std::string Hex(const std::uint8_t* bytes, std::size_t n, const char* between) {
  std::string out;
  char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    if (i != 0) out += between;
    out += b;
  }
  return out;
}

// The text after "<label>: " on its line of `out`.
std::string After(const std::string& out, const std::string& label) {
  std::size_t at = out.find(label + ": ");
  if (at == std::string::npos) return "<no " + label + ">";
  at += label.size() + 2;
  return out.substr(at, out.find('\n', at) - at);
}

std::string Field(const std::uint8_t* f, std::size_t n) { return std::string(reinterpret_cast<const char*>(f), strnlen(reinterpret_cast<const char*>(f), n)); }

TEST(ScsiDataTest, LunHalvesFollowTheAddressingLevels) {
  struct Case {
    std::uint8_t entry[8];
    std::uint32_t lun, lun_ext;
  } cases[] = {
      {{0x00, 0x05, 0, 0, 0, 0, 0, 0}, 5, 0},                                      // peripheral LUN 5
      {{0x41, 0x2C, 0, 0, 0, 0, 0, 0}, 0x412C, 0},                                 // flat space LUN 300
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x03040102, 0x07080506},  // four levels
  };
  for (const Case& c : cases) {
    std::uint32_t lun = 0;
    std::uint32_t ext = 0;
    storage::split_lun(c.entry, &lun, &ext);
    EXPECT_EQ(lun, c.lun) << Hex(c.entry, 8, " ");
    EXPECT_EQ(ext, c.lun_ext) << Hex(c.entry, 8, " ");
  }
}

TEST(ScsiDataTest, ListLengthsAreReadWithinTheBuffer) {
  std::vector<std::uint8_t> data(storage::kReportLunsSize);
  struct Case {
    std::uint32_t announced;  // list length in bytes
    std::uint32_t size;       // buffer
    std::uint32_t entries;
  } cases[] = {{0, 16384, 0}, {24, 16384, 3}, {16376, 16384, 2047}, {16384, 16384, 2047}, {0xFFFFFFF8, 16384, 2047},
               {24, 16, 1}, {24, 7, 0}};
  for (const Case& c : cases) {
    data[0] = static_cast<std::uint8_t>(c.announced >> 24);
    data[1] = static_cast<std::uint8_t>(c.announced >> 16);
    data[2] = static_cast<std::uint8_t>(c.announced >> 8);
    data[3] = static_cast<std::uint8_t>(c.announced);
    EXPECT_EQ(storage::report_luns_entries(data.data(), c.size), c.entries) << c.announced << " in " << c.size;
  }
}

class SgUtilsTest : public StorageTest {};

// What the simulated target answers decodes, with sg3-utils, to what the description says and
// to what the unit query reports.
TEST_F(SgUtilsTest, InquiryAndReportLunsDecodeAsTheStandardSays) {
  ASSERT_TRUE(HaveSgUtils()) << "sg_inq and sg_luns (Debian's sg3-utils, which scripts/setup installs)";
  const std::vector<int> units = {0, 5, 255, 256, 300, 16383};
  std::string luns = "[";
  for (int u : units) {
    luns += std::string(luns.size() > 1 ? ", " : "") + R"({"lun": )" + std::to_string(u) +
            R"(, "vendor": "EXAMPLE", "product": "BIGDISK", "revision": "2.1"})";
  }
  UseHost(IscsiTransports()[2].Host(IscsiTargets(1, luns + "]")));
  ASSERT_EQ(ORLAN_LoadLibrary(), 0u);
  std::uint32_t handle = 0;
  ASSERT_EQ(ORLAN_OpenAdapter(0, &handle), 0u);

  ORLAN_SCSI_CMND report{};
  storage::make_report_luns(report, 0);
  std::vector<std::uint8_t> list(storage::kReportLunsSize);
  std::uint32_t len = static_cast<std::uint32_t>(list.size());
  ASSERT_EQ(ORLAN_SendScsiCommand(handle, &report, &len, list.data()), 0u);
  ASSERT_EQ(storage::report_luns_entries(list.data(), len), units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::string out = RunCommand("sg_luns --test=" + Hex(list.data() + 8 + 8 * i, 8, ""));
    EXPECT_NE(out.find("lun=" + std::to_string(units[i]) + "\n"), std::string::npos) << out;
  }

  ORLAN_SCSI_CMND inquiry{};
  storage::make_inquiry(inquiry, 0, 0, 0);
  std::uint8_t data[storage::kInquirySize] = {};
  len = sizeof data;
  ASSERT_EQ(ORLAN_SendScsiCommand(handle, &inquiry, &len, data), 0u);
  std::string file = root_ + "/inquiry.hex";
  WriteFile(file, Hex(data, 36, " ") + "\n");
  std::string out = RunCommand("sg_inq --inhex=" + file);

  std::vector<ORLAN_LUN_INFO> records(units.size());
  for (auto& r : records) r.Version = 2;
  ORLAN_LUN_INFO* first = records.data();
  std::uint32_t count = static_cast<std::uint32_t>(records.size());
  ASSERT_EQ(ORLAN_GetLunInfo(handle, 0, &count, &first), 0u);
  EXPECT_EQ(Field(records[0].VendorName, 16), After(out, "Vendor identification"));
  EXPECT_EQ(Field(records[0].ProductName, 32), After(out, "Product identification"));
  EXPECT_EQ(Field(records[0].ProductRevision, 16), After(out, "Product revision level"));
  // The halves of each unit's entry as the library placed them.
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t lun = 0;
    std::uint32_t ext = 0;
    storage::split_lun(list.data() + 8 + 8 * i, &lun, &ext);
    EXPECT_EQ(+records[i].ScsiLunNum, lun);
    EXPECT_EQ(lun, units[i] < 256 ? static_cast<std::uint32_t>(units[i]) : 0x4000u | static_cast<std::uint32_t>(units[i]));
  }
  ORLAN_CloseAdapter(handle);
  ORLAN_FreeLibrary();
}

}  // namespace
}  // namespace skelder::testing
