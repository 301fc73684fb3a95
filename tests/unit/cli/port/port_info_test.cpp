// The port information answers: the field tables, the link-settings cases, the driver-version
// walks, and the whole documents of get and getcli with their failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/port/physical_port_info_cmds_processor.h"
#include "console_capture.h"
#include "fake_port_tree.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;
using testing::FakePort;

std::string Field(const kit::FieldList& fields, const std::string& name) {
  for (const kit::FieldValue& f : fields) {
    if (f.name == name) return f.kind == kit::FieldValue::Kind::kString ? f.text : std::to_string(f.number);
  }
  return "<missing>";
}

objects::DvPhyAdapterInfo Kind(std::uint32_t nicType) {
  objects::DvPhyAdapterInfo a;
  a.nic_type = nicType;
  return a;
}

// A board of the fixed OEM that the OEM predicate picks out.
objects::DvPhyAdapterInfo OemBoard() {
  objects::DvPhyAdapterInfo a = Kind(6);
  for (const product::AdapterModelEntry& row : product::AdapterModelTable) {
    if (row.subsystem_vendor_id == product::kFixedOemSubsystemVendorId && (row.flags & product::kClassOther) != 0 &&
        (row.flags & product::kCurrentFamilyBits) != 0) {
      a.vendor_id = row.vendor_id;
      a.device_id = row.device_id;
      a.subsystem_vendor_id = row.subsystem_vendor_id;
      a.subsystem_id = row.subsystem_id;
      break;
    }
  }
  return a;
}

TEST(PortInfoFields, CodeTables) {
  struct Case {
    const char* field;
    void (*set)(objects::DvPhyPortInfo&, std::uint32_t);
    std::uint32_t value;
    const char* text;
  } cases[] = {
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 0, "Unknown"},
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 1, "10"},
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 10, "100000"},
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 11, "12500"},
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 14, "16000"},
      {"Link Speed in Mbps", [](auto& p, std::uint32_t v) { p.link_speed = v; }, 15, "Unknown"},
      {"Duplex", [](auto& p, std::uint32_t v) { p.duplex = v; }, 0, "Unknown"},
      {"Duplex", [](auto& p, std::uint32_t v) { p.duplex = v; }, 1, "Half"},
      {"Duplex", [](auto& p, std::uint32_t v) { p.duplex = v; }, 2, "Full"},
      {"Duplex", [](auto& p, std::uint32_t v) { p.duplex = v; }, 3, "Unknown"},
      {"Media Type", [](auto& p, std::uint32_t v) { p.media_type = v; }, 0, "Unknown"},
      {"Media Type", [](auto& p, std::uint32_t v) { p.media_type = v; }, 6, "Serdes SGMII"},
      {"Media Type", [](auto& p, std::uint32_t v) { p.media_type = v; }, 9, "DA"},
      {"Media Type", [](auto& p, std::uint32_t v) { p.media_type = v; }, 10, "KR"},
      {"Media Type", [](auto& p, std::uint32_t v) { p.media_type = v; }, 11, "Unknown"},
      {"Link State", [](auto& p, std::uint32_t v) { p.link_up = v; }, 0, "Link Down"},
      {"Link State", [](auto& p, std::uint32_t v) { p.link_up = v; }, 7, "Link Up"},
      {"Port Shutdown Mode", [](auto& p, std::uint32_t v) { p.extra_capability = v; }, 0, "Disabled"},
      {"Port Shutdown Mode", [](auto& p, std::uint32_t v) { p.extra_capability = v; }, 2, "Enabled"},
  };
  FakePort port;
  for (const Case& c : cases) {
    objects::DvPhyPortInfo info;
    c.set(info, c.value);
    EXPECT_EQ(Field(PortInfoFields(Kind(5), port, info), c.field), c.text) << c.field << " " << c.value;
  }
}

TEST(PortInfoFields, LinkSettingsCases) {
  struct Case {
    objects::DvPhyAdapterInfo adapter;
    std::uint8_t capable, oneGig, vantix, speed, an, force;
    const char* expected;  // the four fields joined by "|"
  } cases[] = {
      {Kind(5), 1, 0, 1, 0, 3, 0, "NA|NA|NA|NA"},                 // not the current family
      {Kind(6), 0, 0, 0, 2, 0, 2, "NA|NA|NA|NA"},                 // no Vantix capability
      {Kind(6), 1, 1, 0, 0, 3, 0, "NA|NA|NA|NA"},                 // 1 Gb/s only
      {OemBoard(), 1, 0, 1, 0, 0, 0, "NA|NA|NA|NA"},              // the OEM's boards
      {Kind(6), 1, 0, 1, 2, 3, 1, "Vantix|AutoNeg|NA|NA"},        // Vantix wins over a speed
      {Kind(6), 1, 0, 0, 0, 3, 2, "Advanced Link Settings|AutoNeg|10G_And_25G_Firecode|NA"},
      {Kind(6), 1, 0, 0, 0, 6, 0, "Advanced Link Settings|AutoNeg|ALL|NA"},
      {Kind(6), 1, 0, 0, 0, 7, 0, "Advanced Link Settings|AutoNeg|Unknown|NA"},
      {Kind(6), 1, 0, 0, 2, 3, 2, "Advanced Link Settings|10G|NA|RS"},
      {Kind(6), 1, 0, 0, 7, 0, 7, "Advanced Link Settings|100G|NA|Auto"},
      {Kind(6), 1, 0, 0, 3, 0, 1, "Advanced Link Settings|Unknown|NA|Firecode"},
      {Kind(6), 1, 0, 0, 0xFF, 0, 3, "Advanced Link Settings|Unknown|NA|Unknown"},
      {Kind(6), 1, 0, 0, 1, 0, 0, "Advanced Link Settings|1G|NA|None"},
  };
  for (const Case& c : cases) {
    objects::DvPhyPortInfo info;
    info.vantix_capability = c.capable;
    info.one_gig_only = c.oneGig;
    port::SetVantixEnabled(info, c.vantix);
    port::SetMfwSpeed(info, c.speed);
    port::SetFecAnMode(info, c.an);
    port::SetFecForceMode(info, c.force);
    const kit::FieldList f = LinkSettingsFields(c.adapter, info);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].text + "|" + f[1].text + "|" + f[2].text + "|" + f[3].text, c.expected)
        << int(c.capable) << int(c.oneGig) << int(c.vantix) << " " << int(c.speed);
  }
  // The same board without the OEM's subsystem vendor id shows its settings.
  objects::DvPhyAdapterInfo other = OemBoard();
  other.subsystem_vendor_id = product::kOemSubsystemVendorIds[0];
  objects::DvPhyPortInfo info;
  info.vantix_capability = 1;
  EXPECT_EQ(LinkSettingsFields(other, info)[0].text, "Advanced Link Settings");
}

TEST(PortInfoFields, DriverVersionWalks) {
  FakePort port;
  port.Storage(0).infoResult = 1;  // no devices at all
  auto& nicWithoutInfo = port.Nic(1, "first");
  nicWithoutInfo.infoResult = 1;
  port.Nic(2, "second");
  auto& fcoeFunction = port.Storage(3);
  fcoeFunction.fcoe = std::make_unique<testing::FakeFcoe>();
  testing::SetText(fcoeFunction.fcoe->record.DriverVersion, std::string(40, 'f'));  // fills all 32 bytes
  auto& later = port.Storage(4);
  later.fcoe = std::make_unique<testing::FakeFcoe>();
  testing::SetText(later.fcoe->record.DriverVersion, "later");
  // The first NIC function's record fails: "NA", without going on to the second.
  EXPECT_EQ(NicDriverVersion(port), "NA");
  EXPECT_EQ(IscsiDriverVersion(port), "NA");
  EXPECT_EQ(FcoeDriverVersion(port), std::string(32, 'f'));

  nicWithoutInfo.infoResult = 0;
  EXPECT_EQ(NicDriverVersion(port), "first");
  port.failingFunctions = {1};  // a function that cannot be fetched is passed over
  EXPECT_EQ(NicDriverVersion(port), "second");
  fcoeFunction.fcoe->result = 1;
  EXPECT_EQ(FcoeDriverVersion(port), "NA");  // the one found fails

  auto& iscsi = port.Storage(5);
  iscsi.iscsi = std::make_unique<testing::FakeIscsi>();
  testing::SetText(iscsi.iscsi->record.DriverVersion, "2.1.0");
  EXPECT_EQ(IscsiDriverVersion(port), "2.1.0");
}

class PortInfoCommandTest : public testing::FakeHostTest {
 protected:
  std::string Get(std::vector<std::string> args, std::uint32_t output, std::uint32_t* status) {
    ConsoleCapture console;
    *status = PhysicalPortInfoCmdsProcessor::CmdGetCommon(mode_, args, output);
    return console.Take();
  }
  void OnePort() {
    auto& a = host_.Add(6, 2);
    auto& p = a.Port(0, 0x3b);
    p.info.title = "Title";
    p.info.description = "Desc";
    p.info.link_up = 1;
    p.info.link_speed = 7;
    p.info.duplex = 2;
    p.info.media_type = 9;
    p.info.vantix_capability = 1;
    port::SetFecAnMode(p.info, 4);
    p.Nic(0, "7.13.1");
  }
  PhysicalPortInfoCmdsProcessor mode_{nullptr, "info", "-s", "", 0, 0};
};

TEST_F(PortInfoCommandTest, TextDocumentOfOnePort) {
  OnePort();
  std::uint32_t status = 99;
  const std::string stars(52, '*');
  EXPECT_EQ(Get({"Port_0_59_0_0"}, kOutputText, &status),
            stars + "\nPortInformation:\nMessage: Success\nPortInfo: PortInfoList:\nTitle: Title\nDescription: Desc\n"
                    "Port Number: 0\nLink State: Link Up\nLink Speed in Mbps: 25000\nDuplex: Full\nDomain Number: 0\n"
                    "Bus Number: 59\nDevice Number: 0\nMedia Type: DA\nNic Driver Version: 7.13.1\n"
                    "Iscsi Driver Version: NA\nFcoe Driver Version: NA\nLink Settings: Advanced Link Settings\n"
                    "Link Settings Link Speed: AutoNeg\nFec Auto Neg Mode: 25G_RS\nFec Force Mode: NA\n"
                    "Port Shutdown Mode: Disabled\n" +
                stars + "\n");
  EXPECT_EQ(status, kCmdSuccess);
}

TEST_F(PortInfoCommandTest, FailureDocuments) {
  OnePort();
  struct Case {
    std::vector<std::string> args;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {{}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"Adapter_0_59_0"}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"help"}, kCmdHelpRequested, "Failed, Unknown"},
      {{"Port_0_59_0_1"}, kCmdAdapterNotFound, "Failed, Adapter not found"},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 0;
    const std::string xml = Get(c.args, kOutputXml, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(xml.find(std::string("<string>") + c.message + "</string>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<field name=\"PortInfo\">\n<list type=\"structure\">\n</list>\n</field>"), std::string::npos) << xml;
  }
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 0;
  EXPECT_NE(Get({"Port_0_59_0_0"}, kOutputText, &status).find("Message: Failed, Host not found\n"), std::string::npos);
  EXPECT_EQ(status, kCmdHostNotFound);
  kit::SetNoHostForTesting(false);
}

}  // namespace
}  // namespace skelder::cli
