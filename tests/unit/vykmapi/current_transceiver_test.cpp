// Transceiver records of current-family ports: the pages of versions 1 and 2 (A2h only with
// digital diagnostics), the module status, the port of a function on a four-port adapter, and
// the refusals and failed reads.

#include <string>

#include "current_fixture.h"
#include "vykmapi/current/sfp_data.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

// A page as hex text: `first` at byte 0, `diagnostics` sets byte 92 bit 6, byte 255 is 0xEE.
std::string Page(std::uint8_t first, bool diagnostics) {
  std::string hex;
  char two[3];
  for (int i = 0; i < 256; ++i) {
    std::uint8_t b = i == 0 ? first : i == 92 ? (diagnostics ? 0x68 : 0x08) : i == 255 ? 0xEE : static_cast<std::uint8_t>(i);
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// A four-port adapter, two functions a port; the module of port 2 has diagnostics, port 0's not.
CurrentDescription FourPorts() {
  CurrentDescription s;
  s.ports = 4;
  s.functions_per_port = 2;
  s.cfg = R"({"port_mode": 4})";
  s.current_extra = R"(, "transceivers": [
      {"port": 0, "a0": ")" + Page(0x03, false) + R"(", "a2": ")" + Page(0xA2, false) + R"(", "inserted": true},
      {"port": 2, "a0": ")" + Page(0x0D, true) + R"(", "a2": ")" + Page(0x22, false) + R"(", "inserted": true,
       "tx_disabled": true, "rx_loss": true}])";
  return s;
}

class TransceiverTest : public CurrentTest {
 protected:
  DECODED_SFP_DATA Read(const std::string& interface, std::uint32_t version, std::uint32_t expected = VYKMAPI_OK) {
    DECODED_SFP_DATA d{};
    d.version = version;
    EXPECT_EQ(JVD_SFP_Decode_Cmd(Rec(interface), &d), expected) << interface << " version " << version;
    return d;
  }
  static std::size_t TransceiverCalls() {
    std::size_t n = 0;
    for (const sim::JournalEntry& e : sim::Journal().Entries()) n += e.callback == 25 ? 1 : 0;
    return n;
  }
};

TEST_F(TransceiverTest, PagesAndModuleStatusByVersion) {
  const CurrentDescription described = FourPorts();
  Start(described);
  // Function 6 lies on port 2 (6 mod 4): its module has diagnostics, so both pages are read.
  DECODED_SFP_DATA d = Read(described.Interface(6), 2);
  EXPECT_EQ(d.a0[0], 0x0D);
  EXPECT_EQ(d.a0[92], 0x68);
  EXPECT_EQ(d.a0[255], 0xEE);
  EXPECT_EQ(d.a2[0], 0x22);
  EXPECT_EQ(d.a2[255], 0xEE);
  EXPECT_EQ(d.module_status, 0x01000101u) << "inserted, transmitter disabled, no reset, receive loss";

  // Port 0's module has no diagnostics: page A2h stays as the caller left it.
  d = Read(described.Interface(4), 1);
  EXPECT_EQ(d.a0[0], 0x03);
  EXPECT_EQ(d.a2[0], 0);
  EXPECT_EQ(d.a2[255], 0);
  EXPECT_EQ(d.module_status, 0u) << "version 1 has no module status";

  // An empty cage: zero pages; the module reads not inserted, with receive loss.
  d = Read(described.Interface(1), 2);
  EXPECT_EQ(d.a0[255], 0);
  EXPECT_EQ(d.module_status, 0x01000000u);
}

TEST_F(TransceiverTest, RefusalsAndFailedReads) {
  const CurrentDescription described = FourPorts();
  struct Case {
    const char* what;
    std::string faults;
    std::uint32_t version;
    std::uint32_t status;
    std::uint32_t module_status;
    std::uint8_t a0;  // what page A0h byte 0 holds after the call
  } cases[] = {
      {"version 3", "", 3, VYKMAPI_UNSUPPORTED_VERSION, 0, 0},
      {"version 0", "", 0, VYKMAPI_UNSUPPORTED_VERSION, 0, 0},
      {"page A0h unreadable", R"({"on": "lka", "request": "transceiver.data", "driver_status": 1})", 2,
       kNativeDriverError, 0xFFFFFFFF, 0},
      {"page A2h unreadable", R"({"on": "lka", "request": "transceiver.data", "nth": 2, "driver_status": 1})", 2,
       kNativeDriverError, 0xFFFFFFFF, 0x0D},
      {"a failed status query reads 0xFF", R"({"on": "lka", "request": "transceiver.4", "driver_status": 1})", 2,
       VYKMAPI_OK, 0x01FF0101, 0x0D},
      {"identification fails", R"({"on": "lka", "request": "command.3", "address": "0x9778", "driver_status": 1})", 2,
       kNativeDriverStatus1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(described, c.faults);
    DECODED_SFP_DATA d = Read(described.Interface(6), c.version, c.status);
    EXPECT_EQ(d.module_status, c.module_status);
    EXPECT_EQ(d.a0[0], c.a0);
    if (c.status == VYKMAPI_UNSUPPORTED_VERSION) {
      EXPECT_EQ(TransceiverCalls(), 0u) << "nothing read";
    }
    TearDown();
  }
  Start(described);
  EXPECT_EQ(JVD_SFP_Decode_Cmd(Rec(described.Interface(0)), nullptr), VYKMAPI_BUFSHORT);
  EXPECT_EQ(JVD_SFP_Decode_Cmd_internal(Rec(described.Interface(0)), nullptr), VYKMAPI_BUFSHORT);
}

TEST_F(TransceiverTest, TheEntryAnswersForTheCurrentFamilyOnly) {
  const CurrentDescription described = FourPorts();
  Start(described);
  DECODED_SFP_DATA d{};
  d.version = 2;
  EXPECT_EQ(VykmapiGetDecodedSFPData(Rec(described.Interface(2))->handle, &d), VYKMAPI_OK);
  EXPECT_EQ(d.a0[0], 0x0D);
  EXPECT_EQ(VykmapiGetDecodedSFPData(0xFFFF, &d), VYKMAPI_INVALID_HANDLE);
}

// The driver's text: two digits and a separator a byte; what is no number reads 0.
TEST(SfpPageText, BytesFromTheDriversText) {
  std::string text = "0a 1B ff zz 7 ";
  text.resize(1024, '\0');
  std::uint8_t page[256];
  SfpPageFromText(text.data(), static_cast<std::uint32_t>(text.size()), page);
  EXPECT_EQ(page[0], 0x0A);
  EXPECT_EQ(page[1], 0x1B);
  EXPECT_EQ(page[2], 0xFF);
  EXPECT_EQ(page[3], 0) << "no hexadecimal digits";
  EXPECT_EQ(page[4], 7) << "one digit, as %2hhx reads it";
  EXPECT_EQ(page[255], 0);
}

}  // namespace
}  // namespace skelder::testing
