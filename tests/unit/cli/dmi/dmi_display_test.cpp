// The transceiver data answers: the decoded report, the raw dumps, the status flags and the
// failure answers, in XML and text.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/dmi/dmi_display.h"
#include "cli/modes/dmi/dmi_diagnostics.h"
#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_display_text.h"
#include "console_capture.h"
#include "report_capture.h"

namespace skelder::cli {
namespace {

namespace images = skelder::testing::transceivers;
using images::ModuleBuilder;
using images::ModuleImage;
using testing::ConsoleCapture;

DmiModuleData Module(const ModuleImage& image) { return {image.PageA0(), image.PageA2(), image.status}; }

struct Answer {
  std::uint32_t status;
  std::string output;
};

// The capture must exist before the display call and be read before it goes out of scope, since it
// redirects the console only while it lives. The status is kept first, so that Take runs after the
// call has written.
Answer Decoded(const ModuleImage& image, std::uint32_t mode) {
  ConsoleCapture console;
  Serializer out;
  const std::uint32_t status = DisplayDMIInfo(out, mode, Module(image));
  return {status, console.Take()};
}

Answer Raw(const ModuleImage& image, std::uint32_t mode) {
  ConsoleCapture console;
  Serializer out;
  const std::uint32_t status = DisplayRawDMIInfo(out, mode, Module(image));
  return {status, console.Take()};
}

// The parser returns null for a document that is not well formed, and xmlFreeDoc accepts null. The
// options keep it off the network and silence its messages.
bool WellFormed(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

// What the decoder itself appends for the image: the text the answer must carry verbatim.
std::string DecoderReport(const ModuleImage& image) {
  // The order is the one expected of the answer: the calculation fills the arrays that the details
  // table prints, and the index table follows.
  return sfp::testing::ReportOf([&] {
    const std::uint8_t* buffer = image.memory.data();
    sfp::CalculateDMIData(buffer, sfp::kSfpDecodeBufferSize);
    sfp::DisplayDetailsDMIData(buffer, sfp::kSfpDecodeBufferSize, 1);
    sfp::DisplaySFPIndexTable(buffer, sfp::kSfpDecodeBufferSize);
  });
}

std::string Hex(const std::string& bytes) {
  std::string text;
  // Reading each byte as unsigned keeps 0x80 and above from giving a negative digit index. Each
  // byte becomes two digits and a space, the last one included, so 256 bytes give 768 characters.
  for (unsigned char b : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    text += digits[b >> 4];
    text += digits[b & 15];
    text += ' ';
  }
  return text;
}

// The opening of an answer that carries a data structure. Failure answers have an empty list and
// stop before the DMIInfoList line, so the tests write them out in full.
const char kXmlHead[] =
    "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
    "<structure typeName=\"DMIInformation\">\n"
    "<field name=\"Message\">\n"
    "<string>Success</string></field>\n"
    "<field name=\"Dmi Info\">\n"
    "<list type=\"structure\">\n"
    "<structure typeName=\"DMIInfoList\">\n";

std::string XmlFlags(bool inserted, bool disabled, bool reset, bool loss) {
  const auto flag = [](const char* name, bool value) {
    return std::string("<field name=\"") + name + "\">\n<bool>" + (value ? "true" : "false") + "</bool></field>\n";
  };
  return flag("Sfp Inserted", inserted) + flag("Sfp Txdisable", disabled) + flag("Sfp Txreset", reset) +
         flag("Sfp Rxlos", loss);
}

const char kXmlTail[] = "</structure>\n</list>\n</field>\n</structure>\n</output>\n";

TEST(DmiDisplay, RawAnswerInBothForms) {
  const ModuleImage image = images::SfpWithoutDiagnostics();
  const std::string a0 = Hex(std::string(image.memory.begin(), image.memory.begin() + 256));
  std::string a2;
  for (int i = 0; i < 256; ++i) a2 += "00 ";
  ASSERT_EQ(a0.size(), 768u);
  EXPECT_EQ(a0.substr(0, 9), "03 04 07 ");

  const Answer xml = Raw(image, kOutputXml);
  EXPECT_EQ(xml.status, kCmdSuccess);
  EXPECT_EQ(xml.output, std::string(kXmlHead) + "<field name=\"Dmi A0Data In Hex\">\n<string>" + a0 +
                            "</string></field>\n<field name=\"Dmi A2Data In Hex\">\n<string>" + a2 +
                            "</string></field>\n" + XmlFlags(true, false, false, false) + kXmlTail);
  EXPECT_TRUE(WellFormed(xml.output));

  const Answer text = Raw(image, kOutputText);
  EXPECT_EQ(text.status, kCmdSuccess);
  EXPECT_EQ(text.output,
            "****************************************************\n"
            "DMIInformation:\n"
            "Message: Success\n"
            "Dmi Info: DMIInfoList:\n"
            "Dmi A0Data In Hex: " + a0 + "\n"
            "Dmi A2Data In Hex: " + a2 + "\n"
            "Sfp Inserted: true\n"
            "Sfp Txdisable: false\n"
            "Sfp Txreset: false\n"
            "Sfp Rxlos: false\n"
            "****************************************************\n");
}

// All bits set gives four false flags, just as all bits clear does, so a flag is not true merely
// because its bits are not zero. 0xFE010201 turns all four on, and 0x00000100 only Sfp Txdisable.
TEST(DmiDisplay, StatusFlags) {
  const struct {
    std::uint32_t status;
    bool inserted, disabled, reset, loss;
  } cases[] = {{images::kStatusMixed, true, false, false, true},
               {0x00000000, false, false, false, false},
               {0xFFFFFFFF, false, false, false, false},
               {0xFE010201, true, true, true, true},
               {0x00000100, false, true, false, false}};
  for (const auto& c : cases) {
    const ModuleImage image = ModuleBuilder(images::SfpWithoutDiagnostics()).Status(c.status).Build();
    for (const Answer& answer : {Raw(image, kOutputXml), Decoded(image, kOutputXml)}) {
      EXPECT_NE(answer.output.find(XmlFlags(c.inserted, c.disabled, c.reset, c.loss) + kXmlTail), std::string::npos)
          << std::hex << c.status;
    }
  }
}

// The expected text is made by the decoder itself from the same image, so a change in the
// decoder's wording does not break this test, while a character lost or altered on the way to the
// answer does.
TEST(DmiDisplay, DecodedAnswerCarriesTheReportVerbatim) {
  for (const images::NamedImage& named : images::AllImages()) {
    const ModuleImage image = named.make();
    // An empty cage is refused and carries no report, so there is nothing to compare.
    if (named.make == images::EmptyCage) continue;
    const std::string report = DecoderReport(image);
    ASSERT_FALSE(report.empty()) << named.name;

    const Answer text = Decoded(image, kOutputText);
    EXPECT_EQ(text.status, kCmdSuccess) << named.name;
    EXPECT_NE(text.output.find("Dmi Info: DMIInfoList:\nDmi Data: " + report + "Sfp Inserted: "), std::string::npos)
        << named.name;

    const Answer xml = Decoded(image, kOutputXml);
    EXPECT_EQ(xml.status, kCmdSuccess) << named.name;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The report itself is not compared here, since XML escaping may change it.
    EXPECT_EQ(xml.output.rfind(std::string(kXmlHead) + "<field name=\"Dmi Data\">\n<string>", 0), 0u) << named.name;
    EXPECT_TRUE(WellFormed(xml.output)) << named.name;
    // The display must leave the shared text pointer null once the answer is written.
    EXPECT_EQ(sfp::g_sfp_display_text, nullptr) << named.name;
  }
}

// The name holds percent signs, markup characters and the byte 0xFF. It must reach the report as
// data and not as a format string. Text output keeps the bytes; XML escapes the markup characters
// and puts a question mark for 0xFF.
TEST(DmiDisplay, VendorNameBytes) {
  const ModuleImage image = images::OddVendorNameSfp();
  const Answer text = Decoded(image, kOutputText);
  EXPECT_NE(text.output.find("              Vendor: A%s<&\"\xFF 100% Opt\n"), std::string::npos) << text.output;
  const Answer xml = Decoded(image, kOutputXml);
  EXPECT_TRUE(WellFormed(xml.output));
  EXPECT_NE(xml.output.find("              Vendor: A%s&lt;&amp;&quot;? 100% Opt\n"), std::string::npos) << xml.output;
}

// Refusal depends on all 512 memory bytes being zero. Status bits do not count, and a single
// nonzero byte is enough to be accepted, tested at the last byte of each page (255 and 511).
TEST(DmiDisplay, ZeroMemoryIsRefused) {
  const struct {
    const char* what;
    ModuleImage image;
    bool refused;
  } cases[] = {
      {"empty cage", images::EmptyCage(), true},
      {"zero pages, status set", ModuleBuilder().Status(0xFFFFFFFF).Build(), true},
      {"one byte in page A2h", ModuleBuilder().Byte(511, 1).Build(), false},
      {"one byte in page A0h", ModuleBuilder().Byte(255, 1).Build(), false},
  };
  for (const auto& c : cases) {
    for (const std::uint32_t mode : {kOutputXml, kOutputText}) {
      for (const Answer& answer : {Decoded(c.image, mode), Raw(c.image, mode)}) {
        EXPECT_EQ(answer.status, c.refused ? kCmdNotSupported : kCmdSuccess) << c.what;
        EXPECT_EQ(answer.output.find("Failed, Data not available") != std::string::npos, c.refused) << c.what;
        if (mode == kOutputXml) {
          EXPECT_TRUE(WellFormed(answer.output)) << c.what;
        }
      }
    }
  }
  // A refused request still gets the full outer structure, with an empty list.
  const Answer xml = Decoded(images::EmptyCage(), kOutputXml);
  EXPECT_EQ(xml.output,
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"DMIInformation\">\n"
            "<field name=\"Message\">\n"
            "<string>Failed, Data not available</string></field>\n"
            "<field name=\"Dmi Info\">\n"
            "<list type=\"structure\">\n"
            "</list>\n</field>\n</structure>\n</output>\n");
  // A zero A0h page with data in A2h is decoded as an SFP.
  const Answer partly = Decoded(ModuleBuilder().Byte(300, 1).Build(), kOutputText);
  EXPECT_NE(partly.output.find("           Identifier: Unknown or unspecified\n"), std::string::npos);
}

TEST(DmiDisplay, ReportBlockNotAvailable) {
  // Both answers are gathered while the switch is on, and it is turned off before the checks,
  // because it is shared state that would otherwise reach later tests.
  sfp::SetDisplayTextAllocationFailsForTesting(true);
  const Answer xml = Decoded(images::SfpInternallyCalibrated(), kOutputXml);
  const Answer text = Decoded(images::SfpInternallyCalibrated(), kOutputText);
  sfp::SetDisplayTextAllocationFailsForTesting(false);
  EXPECT_EQ(xml.status, kCmdNoMemory);
  EXPECT_EQ(xml.output,
            "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n"
            "<structure typeName=\"DMIInformation\">\n"
            "<field name=\"Message\">\n"
            "<string>Failed, Memory allocation Error</string></field>\n"
            "<field name=\"Dmi Info\">\n"
            "<list type=\"structure\">\n"
            "</list>\n</field>\n</structure>\n</output>\n");
  EXPECT_EQ(text.status, kCmdNoMemory);
  // Success must not be printed before the block is obtained, since written output cannot be taken
  // back.
  EXPECT_EQ(text.output.find("Success"), std::string::npos);
  EXPECT_NE(text.output.find("Message: Failed, Memory allocation Error\n"), std::string::npos);
  EXPECT_EQ(sfp::g_sfp_display_text, nullptr);
}

// Codes without a text of their own give Unknown, and that includes 0. In text form the empty Dmi
// Info entry has no line break, so the closing stars follow on the same line.
TEST(DmiDisplay, FailureTexts) {
  const struct {
    std::uint32_t status;
    const char* text;
  } cases[] = {{6, "Failed, Invalid parameter"},
               {8, "Failed, Data not available"},
               {13, "Failed, SFP DMI data read failed"},
               {14, "Failed, Host not found"},
               {21, "Failed, Adapter not found"},
               {35, "Failed, Feature not supported for adapter"},
               {42, "Failed, Memory allocation Error"},
               {5, "Failed, Unknown"},
               {0, "Failed, Unknown"}};
  for (const auto& c : cases) {
    ConsoleCapture console;
    Serializer out;
    DisplayDmiError(out, c.status, kOutputText);
    EXPECT_EQ(console.Take(),
              "****************************************************\n"
              "DMIInformation:\n"
              "Message: " + std::string(c.text) + "\n"
              "Dmi Info: "
              "****************************************************\n")
        << c.status;
  }
}

TEST(DmiDisplay, OverfullReportIsCutAtTheBlock) {
  sfp::SfpDisplayTextBlock block;
  ASSERT_TRUE(block.Installed());
  const std::string piece(100, 'x');
  // 200 pieces of 100 characters are 20000, more than the block holds. The text is cut one
  // character short of the block size to leave room for the terminating null.
  for (int i = 0; i < 200; ++i) sfp::AppendDisplayText(piece.c_str());
  // A formatted append into a full block is dropped as well, so neither tail nor 7 appears.
  sfp::AppendDisplayTextF("%s%d", "tail", 7);
  EXPECT_EQ(std::strlen(block.Text()), sfp::kSfpDisplayTextSize - 1);
  EXPECT_EQ(std::string(block.Text()), std::string(sfp::kSfpDisplayTextSize - 1, 'x'));
  // A decode into the full block writes nothing more.
  const ModuleImage image = images::SfpInternallyCalibrated();
  sfp::DisplaySFPIndexTable(image.memory.data(), sfp::kSfpDecodeBufferSize);
  EXPECT_EQ(std::strlen(block.Text()), sfp::kSfpDisplayTextSize - 1);
}

// The block installs itself in the shared pointer that the append functions write through; leaving
// the scope sets it back to null, the value it had before.
TEST(DmiDisplay, ReportBlockRestoresThePointer) {
  EXPECT_EQ(sfp::g_sfp_display_text, nullptr);
  {
    sfp::SfpDisplayTextBlock block;
    EXPECT_EQ(sfp::g_sfp_display_text, block.Text());
  }
  EXPECT_EQ(sfp::g_sfp_display_text, nullptr);
}

}  // namespace
}  // namespace skelder::cli
