// The OEM information report and the transceiver values it shows: the fixed-point slopes, the
// field tables, SFP and QSFP decoding against SFF-8472 figures worked by hand, and the report
// read back as JSON.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vykmapi/current/json_lines.h"
#include "vykmapi/current/oem_report.h"
#include "vykmapi/current/sfp_field_tables.h"
#include "vykmapi/current/sfp_fixed_point.h"
#include "vykmapi/current/sfp_report_values.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

void PutWord(std::uint8_t* page, std::size_t offset, std::uint16_t word) {
  page[offset] = static_cast<std::uint8_t>(word >> 8);
  page[offset + 1] = static_cast<std::uint8_t>(word);
}

void PutFloat(std::uint8_t* page, std::size_t offset, std::uint32_t bits) {
  for (int i = 0; i < 4; ++i) page[offset + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

void PutText(std::uint8_t* page, std::size_t offset, std::size_t length, const std::string& text) {
  std::memset(page + offset, ' ', length);
  std::memcpy(page + offset, text.data(), text.size() < length ? text.size() : length);
}

// An SFP module with digital diagnostics; `monitoring` is A0h byte 92.
DECODED_SFP_DATA SfpModule(std::uint8_t monitoring) {
  DECODED_SFP_DATA m{};
  m.version = 1;
  m.a0[0] = 0x03;
  m.a0[2] = 0x07;  // LC
  PutText(m.a0, 20, 16, "OSTAVA OPTICS");
  PutText(m.a0, 40, 16, "OSF-25G-SR");
  PutText(m.a0, 56, 4, "A1");
  PutText(m.a0, 68, 16, "SN0001");
  PutText(m.a0, 84, 8, "240131");
  m.a0[92] = monitoring;
  return m;
}

// A QSFP28 module with an MPO connector and lane 0 measurements.
DECODED_SFP_DATA QsfpModule() {
  DECODED_SFP_DATA m{};
  m.version = 1;
  m.a0[0] = 0x11;
  m.a0[130] = 0x0C;
  PutWord(m.a0, 34, 0x1234);  // lane 0 receive power
  PutWord(m.a0, 42, 0x0102);  // lane 0 bias
  PutWord(m.a0, 50, 0x0304);  // lane 0 transmit power
  PutWord(m.a0, 40, 0x4321);  // lane 3 receive power
  m.a0[220] = 0x0C;
  PutText(m.a0, 148, 16, "OSTAVA");
  PutText(m.a0, 168, 16, "OQ-100G-SR4");
  PutText(m.a0, 184, 2, "B2");
  PutText(m.a0, 196, 16, "QSN42");
  PutText(m.a0, 212, 8, "231015");
  m.a0[92] = 0x40;  // a QSFP module never gives SFP diagnostics
  return m;
}

struct Decoded {
  SfpReportTexts texts{};
  SfpReportDiagnostics diagnostics{};
  std::uint32_t lanes[kSfpLaneWords] = {};
  std::string Diag(std::size_t q, std::size_t slot) const { return diagnostics.field[6 * q + slot]; }
};

Decoded Decode(const DECODED_SFP_DATA& module) {
  Decoded d;
  EXPECT_EQ(decode_sfp_report_values(&d.texts, &d.diagnostics, d.lanes, module), 1);
  return d;
}

TEST(SfpReportValuesTest, FixedPointSlopesAreAByteAndAFractionOver256) {
  struct Case {
    std::int32_t value;
    float expected;
  } cases[] = {{0x0001, 1.0f}, {0x8001, 1.5f}, {0x4000, 0.25f}, {0x0000, 0.0f}, {0xFFFF, 255.99609375f},
               {0x12345678, 120.3359375f}};
  for (const Case& c : cases) EXPECT_EQ(sfp_fixed_point_to_float(c.value), c.expected) << c.value;
}

TEST(SfpReportValuesTest, FieldTablesFollowTheModuleLayouts) {
  struct Table {
    std::span<const SfpFieldRow> rows;
    std::size_t size;
  } tables[] = {{SfpFieldTable(), 512}, {QsfpFieldTable(), 256}};
  for (const Table& t : tables) {
    std::size_t end = 0;
    for (const SfpFieldRow& row : t.rows) {
      if (row.offset == kSfpHeadingRow) {
        EXPECT_EQ(row.kind, SfpFieldKind::kHeading);
        continue;
      }
      EXPECT_GE(row.offset, end) << row.label << ": rows in order, none overlapping";
      EXPECT_LE(row.offset + row.length, t.size) << row.label;
      end = row.offset + row.length;
    }
  }
  const SfpFieldRow* row = FindSfpFieldByLabel(SfpFieldTable(), 256, "diag monitoring type:");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->offset, 92);
  EXPECT_FALSE(row->values.empty());
  EXPECT_EQ(FindSfpFieldByLabel(SfpFieldTable(), 256, "Temperature MSB"), nullptr) << "page A2h lies beyond 256";
  EXPECT_EQ(FindSfpFieldByLabel(SfpFieldTable(), 512, "Temperature MSB")->offset, 256 + 96);
  EXPECT_EQ(FindSfpFieldByLabel(SfpFieldTable(), 512, "Diagnostics: Data Fields - Address A2h"), nullptr)
      << "headings are passed over";
  EXPECT_EQ(FindSfpFieldByLabel(QsfpFieldTable(), 256, "Vendor name")->offset, 148);
  EXPECT_EQ(FindSfpFieldByOffset(QsfpFieldTable(), 200, 212), nullptr);
}

TEST(SfpReportValuesTest, SfpTexts) {
  DECODED_SFP_DATA m = SfpModule(0x00);
  Decoded d = Decode(m);
  EXPECT_STREQ(d.texts.field[1], "OSTAVA OPTICS   ");
  EXPECT_STREQ(d.texts.field[2], "OSF-25G-SR      ");
  EXPECT_STREQ(d.texts.field[3], "SN0001          ");
  EXPECT_STREQ(d.texts.field[4], "A1  ");
  EXPECT_STREQ(d.texts.field[5], "240131  ");
  // Without digital diagnostics the diagnostics stay empty.
  for (std::size_t i = 0; i < 30; ++i) EXPECT_STREQ(d.diagnostics.field[i], "") << i;
  // Texts without a letter or digit become "0".
  PutText(m.a0, 20, 16, "");
  std::memset(m.a0 + 40, 0, 16);
  PutText(m.a0, 68, 16, "-- / --");
  d = Decode(m);
  EXPECT_STREQ(d.texts.field[1], "0");
  EXPECT_STREQ(d.texts.field[2], "0");
  EXPECT_STREQ(d.texts.field[3], "0");
}

TEST(SfpReportValuesTest, AnExternallyCalibratedSfpAgainstSff8472) {
  DECODED_SFP_DATA m = SfpModule(0x50);  // diagnostics, externally calibrated
  std::uint8_t* a2 = m.a2;
  // Temperature: raw 6400, slope 1.5, offset -256: 1.5 x 6400 - 256 = 9344 / 256 = 36.5 C.
  PutWord(a2, 96, 0x1900);
  PutWord(a2, 84, 0x0180);
  PutWord(a2, 86, 0xFF00);
  PutWord(a2, 0, 0x5000);  // high alarm 20480: 30464 / 256 = 119 C
  PutWord(a2, 2, 0xF600);  // low alarm -2560: -4096 / 256 = -16 C
  PutWord(a2, 4, 0x4000);  // high warning 16384: 24320 / 256 = 95 C
  PutWord(a2, 6, 0x0000);  // low warning 0: -256 / 256 = -1 C
  // Voltage: raw 32768, slope 0.5, offset 100: 16484 x 100 uV = 1.6484 V.
  PutWord(a2, 98, 0x8000);
  PutWord(a2, 88, 0x0080);
  PutWord(a2, 90, 0x0064);
  // Bias: raw 3000, slope 2, offset -10: 5990 x 2 uA = 11.98 mA.
  PutWord(a2, 100, 3000);
  PutWord(a2, 76, 0x0200);
  PutWord(a2, 78, 0xFFF6);
  // Transmit power: raw 5000, slope 1, offset 1000 (A2h 82): 6000 x 0.1 uW = 0.6 mW.
  PutWord(a2, 102, 5000);
  PutWord(a2, 80, 0x0100);
  PutWord(a2, 82, 1000);
  // Receive power: 10 + 2 x + 0.5 x^2 of raw 1000 = 502010 x 0.1 uW = 50.201 mW.
  PutWord(a2, 104, 1000);
  PutFloat(a2, 72, 0x41200000);  // Rx_PWR(0) 10
  PutFloat(a2, 68, 0x40000000);  // Rx_PWR(1) 2
  PutFloat(a2, 64, 0x3F000000);  // Rx_PWR(2) 0.5
  PutWord(a2, 32, 2000);         // high alarm: 10 + 4000 + 2000000 = 200.401 mW
  Decoded d = Decode(m);
  EXPECT_EQ(d.Diag(0, 0), "36.500000 C");
  EXPECT_EQ(d.Diag(0, 2), "119.000000 C");
  EXPECT_EQ(d.Diag(0, 3), "95.000000 C");
  EXPECT_EQ(d.Diag(0, 4), "-16.000000 C");
  EXPECT_EQ(d.Diag(0, 5), "-1.000000 C");
  EXPECT_EQ(d.Diag(1, 0), "1.648400 V");
  EXPECT_EQ(d.Diag(2, 0), "11.980000 mA");
  EXPECT_EQ(d.Diag(3, 0), "0.600000 mW");
  EXPECT_EQ(d.Diag(4, 0), "50.201000 mW");
  EXPECT_EQ(d.Diag(4, 2), "200.401000 mW");
  EXPECT_EQ(d.Diag(4, 4), "0.001000 mW") << "a threshold word of 0 is Rx_PWR(0)";
  EXPECT_EQ(d.diagnostics.field[1][0], '\0');

  // A coefficient that is not a number counts as the largest finite one.
  PutFloat(a2, 60, 0x7FC00000);
  d = Decode(m);
  EXPECT_EQ(d.Diag(4, 0).find_first_of("ni"), std::string::npos) << d.Diag(4, 0);
  // Without slopes and coefficients the readings stand as they are.
  std::memset(a2 + 56, 0, 36);
  d = Decode(m);
  EXPECT_EQ(d.Diag(0, 0), "25.000000 C");
  EXPECT_EQ(d.Diag(4, 0), "0.100000 mW");
}

TEST(SfpReportValuesTest, AnInternallyCalibratedSfpReportsItsReadings) {
  DECODED_SFP_DATA m = SfpModule(0x60);  // diagnostics, internally calibrated
  std::uint8_t* a2 = m.a2;
  PutWord(a2, 96, 0x1980);   // 25.5 C
  PutWord(a2, 2, 0xF600);    // -10 C
  PutWord(a2, 0, 0x5F00);    // 95 C
  PutWord(a2, 98, 33000);    // 3.3 V
  PutWord(a2, 8, 36000);     // 3.6 V
  PutWord(a2, 100, 4000);    // 8 mA
  PutWord(a2, 102, 6000);    // 0.6 mW
  PutWord(a2, 104, 1000);    // 0.1 mW
  PutWord(a2, 38, 0xFFFF);   // 6.5535 mW
  // Calibration constants are not used.
  PutWord(a2, 84, 0x0200);
  PutFloat(a2, 72, 0x41200000);
  Decoded d = Decode(m);
  EXPECT_EQ(d.Diag(0, 0), "25.500000 C");
  EXPECT_EQ(d.Diag(0, 4), "-10.000000 C");
  EXPECT_EQ(d.Diag(0, 2), "95.000000 C");
  EXPECT_EQ(d.Diag(1, 0), "3.300000 V");
  EXPECT_EQ(d.Diag(1, 2), "3.600000 V");
  EXPECT_EQ(d.Diag(2, 0), "8.000000 mA");
  EXPECT_EQ(d.Diag(3, 0), "0.600000 mW");
  EXPECT_EQ(d.Diag(4, 0), "0.100000 mW");
  EXPECT_EQ(d.Diag(4, 5), "6.553500 mW");
  for (std::uint32_t lane : d.lanes) EXPECT_EQ(lane, 0u);
}

TEST(SfpReportValuesTest, QsfpTextsAndLaneWords) {
  DECODED_SFP_DATA m = QsfpModule();
  Decoded d = Decode(m);
  EXPECT_STREQ(d.texts.field[1], "OSTAVA          ");
  EXPECT_STREQ(d.texts.field[2], "OQ-100G-SR4     ");
  EXPECT_STREQ(d.texts.field[3], "QSN42           ");
  EXPECT_STREQ(d.texts.field[4], "B2");
  EXPECT_STREQ(d.texts.field[5], "231015  ");
  EXPECT_EQ(d.lanes[0], 0x12340000u);
  EXPECT_EQ(d.lanes[3], 0x43210000u);
  EXPECT_EQ(d.lanes[4], 0x01020304u);
  EXPECT_EQ(d.lanes[5], 0u);
  for (std::size_t i = 0; i < 30; ++i) EXPECT_STREQ(d.diagnostics.field[i], "") << i;
  // Each kind of lane word only with its measurement bit.
  m.a0[220] = 0x08;
  d = Decode(m);
  EXPECT_EQ(d.lanes[0], 0x12340000u);
  EXPECT_EQ(d.lanes[4], 0u);
  m.a0[220] = 0x04;
  d = Decode(m);
  EXPECT_EQ(d.lanes[0], 0u);
  EXPECT_EQ(d.lanes[4], 0x01020304u);
}

TEST(JsonLinesTest, StringsAreEscapedAndCutWhole) {
  struct Case {
    std::string text;
    std::size_t limit;
    const char* escaped;
  } cases[] = {
      {"plain", 100, "plain"},
      {"a\"b\\c", 100, "a\\\"b\\\\c"},
      {"\x01\t\n\r\b\f\x1f", 100, "\\u0001\\t\\n\\r\\b\\f\\u001f"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", 100, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xff\xc3(\xed\xa0\x80\xc0\xaf", 100, "?" "?(?????"},
      {"abc\"", 4, "abc"},
      {"ab\xc3\xa9", 3, "ab"},
      {"ab\x01", 7, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonEscaped(c.text, c.limit), c.escaped) << c.text;
}

// The firmware information and transceiver pages the report's tests supply.
NUXX_FW_INFO_EX g_fw;
DECODED_SFP_DATA g_module;
std::uint32_t g_fw_status = 0;

std::uint32_t FakeFwInfo(AdapterRecord*, NUXX_FW_INFO_EX* info) {
  if (g_fw_status == 0) *info = g_fw;
  return g_fw_status;
}
std::uint32_t g_sfp_status = 0;
std::uint32_t FakeSfpPages(AdapterRecord*, DECODED_SFP_DATA* data) {
  EXPECT_EQ(data->version, 1u);
  if (g_sfp_status == 0) *data = g_module;
  return g_sfp_status;
}

void AddTag(const char* name, const std::string& data) {
  NUXX_VPD_TAG& tag = g_fw.vpd.vpd_tags[g_fw.vpd.no_tags++];
  std::memcpy(tag.tag_name, name, 2);
  tag.tag_len = static_cast<std::uint8_t>(data.size());
  std::memcpy(tag.tag_data, data.data(), data.size() < 250 ? data.size() : 250);
}

class OemReportTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    std::memset(&g_fw, 0, sizeof g_fw);
    std::snprintf(g_fw.yzb_ver, sizeof g_fw.yzb_ver, "8.65.3");
    std::snprintf(g_fw.zot_ver, sizeof g_fw.zot_ver, "legacy ZOT 2.1.4;EFI x64 4.2.1");
    AddTag("PN", "BCM957414A4142CC");
    AddTag("EC", "A1");
    AddTag("sn", "P1234567890");
    g_fw_status = 0;
    g_sfp_status = 0;
    g_module = SfpModule(0x60);
    PutWord(g_module.a2, 104, 1000);
  }
  void TearDown() override {
    SetOemReportSourcesForTesting({nullptr, nullptr});
    EntriesTest::TearDown();
  }
  void StartHost(const std::string& host_extra = "") {
    UseHost(R"({"host": {"hostname": "esx-lab7", "sysname": "VMkernel", "esxi_version": "8.0.2")" + host_extra +
            R"(}, "adapters": [)" + NativeTenGigAndCurrentAdapters() + "]}");
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    AdapterRecord* rec = Find("vmnic3");
    ASSERT_NE(rec, nullptr);
    rec->line_speed = 7;            // 25 Gb/s
    rec->speed_cap_mask = 0x0B;     // 1, 10 and 25 Gb/s
    rec->link_state = kLinkUp;
    rec->media_type = 4;            // fiber
    const std::uint8_t address[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    std::memcpy(reinterpret_cast<std::uint8_t*>(&rec->ipv6.Edit().addrs) + 16, address, 16);
  }
  // The report for `service`, its status and its raw text.
  std::string Report(const char* service, std::uint32_t* status) {
    SetOemReportSourcesForTesting({FakeFwInfo, FakeSfpPages});
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = ::open_memstream(&text, &size);
    *status = create_json_response(f, 1, service);
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    return out;
  }
  nlohmann::json Parsed(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << text;
    return doc;
  }
};

TEST_F(OemReportTest, AnSfpPort) {
  StartHost(R"(, "nqn": "nqn.2014-08.org.nvmexpress:uuid:0c2f")");
  std::uint32_t status = 0;
  const std::string text = Report("vmnic3", &status);
  ASSERT_EQ(status, VYKMAPI_OK);
  nlohmann::json doc = Parsed(text);
  EXPECT_EQ(doc["jsonrpc"], "1.0");
  const nlohmann::json& host = doc["result"]["host"];
  EXPECT_EQ(host["name"], "esx-lab7");
  EXPECT_EQ(host["os"], "VMkernel");
  EXPECT_EQ(host["osversion"], "VMware ESXi 8.0.2");
  EXPECT_EQ(host["nqn"], "nqn.2014-08.org.nvmexpress:uuid:0c2f");
  const nlohmann::json& port = host["adapterport"];
  EXPECT_EQ(port["interfacename"], "vmnic3");
  EXPECT_EQ(port["ipv4"], "");
  EXPECT_EQ(port["ipv6"], "2001:db8::5");
  EXPECT_EQ(port["vendor"], "Ostava");
  EXPECT_EQ(port["manufacturer"], "Ostava");
  EXPECT_EQ(port["model"], "BCM957414A4142CC");
  EXPECT_EQ(port["serialnumber"], "P1234567890");
  EXPECT_EQ(port["transporttype"], "Fiber");
  EXPECT_EQ(port["driverversion"], "3.50.11");
  EXPECT_EQ(port["firmwareversion"], "8.65.3");
  EXPECT_EQ(port["bootbiosversion"], "legacy ZOT 2.1.4;EFI x64 4.2.1");
  EXPECT_EQ(port["status"], 1);
  EXPECT_EQ(port["supportedspeed"], 0x80000000u | 0x40000000u | 0x08000000u);
  EXPECT_EQ(port["currentspeed"], 134217728);
  const nlohmann::json& sfp = port["sfpdata"];
  EXPECT_EQ(sfp["transceivertype"], 263);
  EXPECT_EQ(sfp["vendor"], "OSTAVA OPTICS   ");
  EXPECT_EQ(sfp["partnumber"], "OSF-25G-SR      ");
  EXPECT_EQ(sfp["serialnumber"], "SN0001          ");
  EXPECT_EQ(sfp["revisionnumber"], "A1  ");
  EXPECT_EQ(sfp["manufacturedate"], "240131  ");
  const nlohmann::json& diag = port["sfpdiagnostics"];
  EXPECT_EQ(diag.size(), 25u);
  EXPECT_EQ(diag["rxpower"], "0.100000 mW");
  EXPECT_EQ(diag["temperature"], "0.000000 C");
  EXPECT_EQ(diag["rxpowerwarninglow"], "0.000000 mW");
  // The member order of the written document.
  std::size_t last = 0;
  for (const char* key : {"\"temperature\"", "\"temperaturealarmhigh\"", "\"temperaturealarmlow\"",
                          "\"temperaturewarninghigh\"", "\"temperaturewarninglow\"", "\"voltage\"", "\"rxpower\"",
                          "\"rxpowerwarninglow\""}) {
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
  EXPECT_NE(text.find("                    \"rxpowerwarninglow\": \"0.000000 mW\"\n                }\n            }\n"
                      "        }\n    }\n}\n"),
            std::string::npos)
      << text;
}

TEST_F(OemReportTest, AQsfpPort) {
  g_module = QsfpModule();
  StartHost();
  std::uint32_t status = 0;
  nlohmann::json doc = Parsed(Report("vmnic3", &status));
  ASSERT_EQ(status, VYKMAPI_OK);
  EXPECT_EQ(doc["result"]["host"]["nqn"], "");
  const nlohmann::json& port = doc["result"]["host"]["adapterport"];
  EXPECT_EQ(port["sfpdata"]["transceivertype"], 0x200 + 0x0C);
  EXPECT_EQ(port["sfpdata"]["vendor"], "OSTAVA          ");
  EXPECT_EQ(port["sfpdata"]["revisionnumber"], "B2");
  const nlohmann::json& diag = port["sfpdiagnostics"];
  EXPECT_EQ(diag.size(), 8u);
  EXPECT_EQ(diag["Lane0RxPower"], "0x12340000");
  EXPECT_EQ(diag["Lane3RxPower"], "0x43210000");
  EXPECT_EQ(diag["Lane0TxBiasTxPower"], "0x1020304");
  EXPECT_EQ(diag["Lane3TxBiasTxPower"], "0x0");
}

TEST_F(OemReportTest, OutsideTextsStayValidJson) {
  g_fw = {};
  AddTag("PN", std::string("A\"B\\C\x01\tD\xff caf\xc3\xa9"));
  // A serial number too long for its line, ending in quotes that each take two characters.
  AddTag("SN", std::string(200, 'S') + std::string(50, '"'));
  PutText(g_module.a0, 20, 16, "QUOTE\"\\\x7f\x02VENDOR");
  StartHost();
  std::uint32_t status = 0;
  const std::string text = Report("vmnic3", &status);
  ASSERT_EQ(status, VYKMAPI_OK);
  nlohmann::json doc = Parsed(text);
  const nlohmann::json& port = doc["result"]["host"]["adapterport"];
  EXPECT_EQ(port["model"], "A\"B\\C\x01\tD? caf\xc3\xa9");
  // 16 blanks, "serialnumber": and the quotes and comma leave 219 characters: 200 S and nine
  // escaped quotes.
  EXPECT_EQ(port["serialnumber"], std::string(200, 'S') + std::string(9, '"'));
  EXPECT_EQ(port["sfpdata"]["vendor"], "QUOTE\"\\\x7f\x02VENDOR ");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, kJsonLineLimit) << text.substr(start, end - start);
  }
}

TEST_F(OemReportTest, HostNqnFiles) {
  struct Case {
    const char* name;
    const char* files;
    std::uint32_t rc;
    const char* nqn;
  } cases[] = {
      {"a name and a line end", R"([{"path": "/etc/nvme/hostnqn", "text": "nqn.2014-08.com.example:h1\n"}])",
       VYKMAPI_OK, "nqn.2014-08.com.example:h1"},
      {"line end dropped", R"([{"path": "/etc/nvme/hostnqn", "text": "nqn.2014-08.com.example:h2"}])", VYKMAPI_OK,
       "nqn.2014-08.com.example:h2"},
      {"only the first line", R"([{"path": "/etc/nvme/hostnqn", "text": "nqn.a\r\nnqn.b\n"}])", VYKMAPI_OK, "nqn.a"},
      {"empty", R"([{"path": "/etc/nvme/hostnqn", "text": ""}])", VYKMAPI_OK, ""},
      {"a folder in its place", R"([{"path": "/etc/nvme/hostnqn", "folder": true}])", VYKMAPI_FILE_OPEN_FAILED, ""},
      {"none", "[]", VYKMAPI_FILE_OPEN_FAILED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseHost(std::string(R"({"adapters": [], "host_files": )") + c.files + "}");
    char nqn[kNqnSize];
    std::memset(nqn, 'x', sizeof nqn);
    ASSERT_EQ(get_host_nqn(nqn), c.rc);
    if (c.rc == VYKMAPI_OK) {
      EXPECT_STREQ(nqn, c.nqn);
    }
  }
  // A name longer than the buffer is cut, terminated.
  UseHost(R"({"adapters": [], "host_files": [{"path": "/etc/nvme/hostnqn", "text": ")" + std::string(400, 'n') +
          R"("}]})");
  char nqn[kNqnSize];
  ASSERT_EQ(get_host_nqn(nqn), VYKMAPI_OK);
  EXPECT_EQ(std::string(nqn), std::string(kNqnSize - 1, 'n'));
  EXPECT_EQ(get_host_nqn(nullptr), VYKMAPI_INVALID_PARAMETER);
}

TEST_F(OemReportTest, AFailedTransceiverReadLeavesItsValuesEmpty) {
  g_fw_status = VYKMAPI_NOT_SUPPORTED_NIC;
  g_sfp_status = VYKMAPI_NOT_SUPPORTED_NIC;
  StartHost();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  std::uint32_t status = 0;
  const std::string text = Report("vmnic3", &status);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, VYKMAPI_OK);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("get_sfp_fw_info_per_func() JVD_SFP_Decode_Cmd() Failed 36"), std::string::npos) << err;
  nlohmann::json doc = Parsed(text);
  const nlohmann::json& port = doc["result"]["host"]["adapterport"];
  EXPECT_EQ(port["sfpdata"]["transceivertype"], 0);
  EXPECT_EQ(port["sfpdata"]["vendor"], "");
  EXPECT_EQ(port["model"], "") << "no firmware information";
  EXPECT_EQ(port["firmwareversion"], "");
  ASSERT_EQ(port["sfpdiagnostics"].size(), 25u);
  for (const auto& [key, value] : port["sfpdiagnostics"].items()) EXPECT_EQ(value, "") << key;
}

TEST_F(OemReportTest, WithoutAMatchingPortTheHostObjectEndsAtTheNqn) {
  StartHost();
  for (const char* service : {"vmnic2", "vmnic9", "VMNIC3", "vmnic"}) {
    SCOPED_TRACE(service);
    std::uint32_t status = 0;
    const std::string text = Report(service, &status);
    ASSERT_EQ(status, VYKMAPI_OK);
    nlohmann::json doc = Parsed(text);
    EXPECT_EQ(doc["result"]["host"].size(), 4u);
    EXPECT_NE(text.find("            \"nqn\": \"\"\n        }\n"), std::string::npos) << text;
  }
  std::uint32_t status = 0;
  Parsed(Report(nullptr, &status));
  EXPECT_EQ(status, VYKMAPI_OK);
  EXPECT_EQ(create_json_response(nullptr, 1, "vmnic3"), VYKMAPI_INVALID_PARAMETER);
  std::FILE* f = std::tmpfile();
  EXPECT_EQ(create_json_response(f, 0, "vmnic3"), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(std::ftell(f), 0L);
  std::fclose(f);
}

TEST_F(OemReportTest, BeforeInitialisationTheDocumentIsClosedWithoutPorts) {
  UseHost(R"({"adapters": []})");
  std::uint32_t status = 0;
  nlohmann::json doc = Parsed(Report("vmnic3", &status));
  EXPECT_EQ(status, VYKMAPI_VYKMAPI_NOT_INITIALIZED);
  EXPECT_EQ(doc["result"]["host"]["osversion"], "VMware ESXi 7.0.3");
  EXPECT_FALSE(doc["result"]["host"].contains("adapterport"));
}

TEST_F(OemReportTest, SpeedsPortTypesAndAddresses) {
  struct Speed {
    std::uint32_t mask, code, supported, current;
  } speeds[] = {{0x00, 0, 0, 0},
                {0x01, 3, 0x80000000, 0x80000000},
                {0x02, 5, 0x40000000, 0x40000000},
                {0x08, 7, 0x08000000, 0x08000000},
                {0x10, 8, 0x20000000, 0x20000000},
                {0x20, 9, 0x04000000, 0x04000000},
                {0x40, 10, 0x10000000, 0x10000000},
                {0x7F, 6, 0xFC000000, 0},
                {0x04, 1, 0, 0}};
  for (const Speed& s : speeds) {
    std::uint32_t supported = 1, current = 1;
    EXPECT_EQ(GetOemSpeeds(s.mask, s.code, &supported, &current), VYKMAPI_OK);
    EXPECT_EQ(supported, s.supported) << s.mask;
    EXPECT_EQ(current, s.current) << s.code;
  }
  std::uint32_t word = 0;
  EXPECT_EQ(GetOemSpeeds(1, 3, nullptr, &word), VYKMAPI_INVALID_PARAMETER);

  const char* names[] = {"Auto", "UTP", "BNC", "AUI", "Fiber", "DAC", "SGMII", "XGXS", "XGXS_SGMII", "DAC", "KR",
                         "Unknown"};
  for (std::uint32_t type = 0; type < std::size(names); ++type) {
    char name[kOemTextSize];
    EXPECT_EQ(GetPortTypeName(type, name), VYKMAPI_OK);
    EXPECT_STREQ(name, names[type]);
  }
  char name[kOemTextSize];
  EXPECT_EQ(GetPortTypeName(0xFFFFFFFF, name), VYKMAPI_OK);
  EXPECT_STREQ(name, "Unknown");
  EXPECT_EQ(GetPortTypeName(1, nullptr), VYKMAPI_INVALID_PARAMETER);

  AdapterRecord rec{};
  char text[kOemTextSize] = "";
  EXPECT_EQ(GetOemIpv6Text(&rec, text), VYKMAPI_NOT_FOUND) << "\"::\" is no address";
  reinterpret_cast<std::uint8_t*>(&rec.ipv6.Edit().addrs)[16] = 0xfe;
  reinterpret_cast<std::uint8_t*>(&rec.ipv6.Edit().addrs)[17] = 0x80;
  reinterpret_cast<std::uint8_t*>(&rec.ipv6.Edit().addrs)[31] = 0x01;
  EXPECT_EQ(GetOemIpv6Text(&rec, text), VYKMAPI_OK);
  EXPECT_STREQ(text, "fe80::1");
  EXPECT_EQ(GetOemIpv6Text(nullptr, text), VYKMAPI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace skelder::testing
