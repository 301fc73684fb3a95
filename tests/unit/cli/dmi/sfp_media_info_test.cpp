// The media information block: the identification lines, the speed and type rules of both
// families and the maker's signature line.
#include <gtest/gtest.h>

#include <string>

#include "cli/modes/dmi/sfp_decoder.h"
#include "platform/product_data.h"
#include "report_capture.h"

namespace skelder::cli::sfp {
namespace {

using skelder::testing::transceivers::ModuleBuilder;
using skelder::testing::transceivers::ModuleImage;
using testing::Buffer;
using testing::ReportOf;

const std::string kSeparator = "\n" + std::string(80, '-') + "\n";

std::string Media(const ModuleImage& image, std::uint8_t showMakerLine = 1) {
  return ReportOf([&] { DisplayMediaInfo(Buffer(image), kSfpDecodeBufferSize, showMakerLine); });
}

TEST(SfpMediaInfo, SignedShortReachSfp) {
  EXPECT_EQ(Media(skelder::testing::transceivers::MakerSignedSfp()),
            kSeparator + "Media Information" + kSeparator +
                "              Vendor: KOLVAN          \n"
                "                Type: 10G Base-SR \n\n"
                "         Part Number: TW-SFP10G-SR    \n\n"
                "               Speed: 10 Gbits/Sec \n\n"
                "            Revision: A1  \n"
                "       Serial Number: TW10SR2304150001\n"
                "Kolvan SFP Installed: Yes\n" +
                kSeparator);
}

// A second module of a model: its own serial number and date code, both check codes of the
// page made again over them.
TEST(SfpMediaInfo, SecondModuleOfAModel) {
  namespace images = skelder::testing::transceivers;
  struct Case {
    const char* what;
    ModuleImage model;
    std::size_t serial_at, date_at, check_at, check_from;
  } cases[] = {
      {"SFP+", images::SfpInRange(), 68, 84, 95, 64},
      {"QSFP+", images::QsfpPlus(), 196, 212, 223, 192},
  };
  for (const Case& c : cases) {
    const ModuleImage second = images::WithSerial(c.model, "TW10SR2311070042", "231107");
    EXPECT_EQ(std::string(second.memory.begin() + c.serial_at, second.memory.begin() + c.serial_at + 16),
              "TW10SR2311070042") << c.what;
    EXPECT_EQ(std::string(second.memory.begin() + c.date_at, second.memory.begin() + c.date_at + 8), "231107  ")
        << c.what;
    unsigned sum = 0;
    for (std::size_t i = c.check_from; i < c.check_at; ++i) sum += second.memory[i];
    EXPECT_EQ(second.memory[c.check_at], sum & 0xFF) << c.what;
    EXPECT_NE(second.memory[c.check_at], c.model.memory[c.check_at]) << c.what << ": a new check code";
    EXPECT_NE(Media(second).find("       Serial Number: TW10SR2311070042\n"), std::string::npos) << c.what;
    // Nothing else of the model moves.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < second.memory.size(); ++i) changed += second.memory[i] != c.model.memory[i] ? 1 : 0;
    EXPECT_LE(changed, 16u + 8u + 1u) << c.what;
  }
}

TEST(SfpMediaInfo, EmptyFieldsOfAZeroModule) {
  EXPECT_EQ(Media(ModuleBuilder().Byte(0, 0x03).Build()),
            kSeparator + "Media Information" + kSeparator +
                "              Vendor: 0\n"
                "                Type: \n\n"
                "         Part Number: 0\n\n"
                "               Speed: 0 Gbits/Sec\n\n"
                "            Revision: 0\n"
                "       Serial Number: 0\n" +
                kSeparator);
}

struct SpeedCase {
  const char* what;
  ModuleImage image;
  const char* speed;  // the value of the "Speed: " line, its own line break included
  const char* type;
};

void ExpectSpeedAndType(const SpeedCase& c) {
  const std::string text = Media(c.image);
  const std::string speed = "               Speed: " + std::string(c.speed) + "\n";
  const std::string type = "                Type: " + std::string(c.type) + "\n";
  EXPECT_NE(text.find(speed), std::string::npos) << c.what << "\n" << text;
  EXPECT_NE(text.find(type), std::string::npos) << c.what << "\n" << text;
}

TEST(SfpMediaInfo, SfpSpeedAndType) {
  const SpeedCase cases[] = {
      {"compliance bit", ModuleBuilder().Byte(0, 3).Byte(3, 0x10).Build(), "10 Gbits/Sec \n", "10G Base-SR \n"},
      {"two bits: the last wins", ModuleBuilder().Byte(0, 3).Byte(3, 0x30).Build(), "10 Gbits/Sec \n",
       "10G Base-LR \n"},
      {"a bit without type", ModuleBuilder().Byte(0, 3).Byte(3, 0x80).Build(), "10 Gbits/Sec \n", "\n"},
      {"extended code", ModuleBuilder().Byte(0, 3).Byte(36, 0x02).Byte(12, 0xFF).Byte(66, 103).Build(),
       "100 Gbit/Sec or 25 Gbit/Sec \n", "100GBASE-SR4 or 25GBASE-SR \n"},
      {"extended code obsolete", ModuleBuilder().Byte(0, 3).Byte(36, 0x09).Build(), "Obsolete \n", "Obsolete \n"},
      {"nominal rate 103", ModuleBuilder().Byte(0, 3).Byte(12, 103).Build(), "10 Gbits/Sec\n", "\n"},
      {"nominal rate 1", ModuleBuilder().Byte(0, 3).Byte(12, 1).Build(), "0 Gbits/Sec\n", "\n"},
      {"rate in byte 66", ModuleBuilder().Byte(0, 3).Byte(12, 0xFF).Byte(66, 103).Build(), "25 Gbits/Sec\n", "\n"},
      {"rate 0xFF, byte 66 0", ModuleBuilder().Byte(0, 3).Byte(12, 0xFF).Build(), "0 Gbits/Sec\n", "\n"},
  };
  for (const SpeedCase& c : cases) ExpectSpeedAndType(c);
}

TEST(SfpMediaInfo, QsfpSpeed) {
  const SpeedCase cases[] = {
      {"per-lane rate of byte 222", ModuleBuilder().Byte(0, 0x11).Byte(222, 103).Byte(140, 0xFF).Build(),
       "100 Gbits/Sec\n", "\n"},
      {"nominal rate of byte 140", ModuleBuilder().Byte(0, 0x0D).Byte(140, 103).Byte(131, 0x10).Build(),
       "40 Gbits/Sec\n", "\n"},
      {"compliance bits: the last wins", ModuleBuilder().Byte(0, 0x0D).Byte(131, 0x11).Build(),
       "10 Gbits/Sec \n", "\n"},
      {"extended bit", ModuleBuilder().Byte(0, 0x11).Byte(131, 0x80).Byte(192, 0x02).Build(),
       "100 Gbit/Sec or 25 Gbit/Sec \n", "\n"},
      {"extended bit, code 0", ModuleBuilder().Byte(0, 0x11).Byte(131, 0x80).Build(), "\n", "\n"},
      {"no bits: the extended code", ModuleBuilder().Byte(0, 0x0C).Byte(192, 0x10).Build(), "40 Gbit/Sec \n",
       "\n"},
      {"the QSFP28 image", skelder::testing::transceivers::Qsfp28(), "100 Gbits/Sec\n", "\n"},
  };
  for (const SpeedCase& c : cases) ExpectSpeedAndType(c);
}

TEST(SfpMediaInfo, QsfpIdentificationComesFromTheUpperPage) {
  const std::string text = Media(skelder::testing::transceivers::QsfpPlus());
  EXPECT_NE(text.find("              Vendor: TARNWELL OPTICS \n"), std::string::npos) << text;
  EXPECT_NE(text.find("         Part Number: TW-QSFP40G-SR4  \n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("            Revision: A0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("       Serial Number: TW40SR2304150004\n"), std::string::npos) << text;
}

TEST(SfpMediaInfo, MakerLine) {
  const char* signature = product::kMakerModuleSignature;
  const struct {
    const char* what;
    ModuleImage image;
    std::uint8_t show;
    bool line;
  } cases[] = {
      {"SFP signed", ModuleBuilder().Byte(0, 3).Text(96, 6, signature).Build(), 1, true},
      {"SFP signed, line not asked for", ModuleBuilder().Byte(0, 3).Text(96, 6, signature).Build(), 0, false},
      {"signature in capitals", ModuleBuilder().Byte(0, 3).Text(96, 6, "KOLVAN").Build(), 1, false},
      {"signature cut short", ModuleBuilder().Byte(0, 3).Text(96, 5, "Kolva").Build(), 1, false},
      {"signature with more after it", ModuleBuilder().Byte(0, 3).Text(96, 12, "Kolvan Optic").Build(), 1, true},
      {"QSFP signed", ModuleBuilder().Byte(0, 0x0D).Text(224, 6, signature).Build(), 1, true},
      {"QSFP signed at the SFP place", ModuleBuilder().Byte(0, 0x0D).Text(96, 6, signature).Build(), 1, false},
  };
  for (const auto& c : cases) {
    const std::string text = Media(c.image, c.show);
    EXPECT_EQ(text.find("Kolvan SFP Installed: Yes\n") != std::string::npos, c.line) << c.what;
  }
}

}  // namespace
}  // namespace skelder::cli::sfp
