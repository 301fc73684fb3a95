#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fwtool/nvm/feature_settings.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "fwtool/nvm/legacy_vpd.h"
#include "memory_nvram.h"
#include "nvm_fixture.h"
#include "platform/product_data.h"
#include "sim/images/nvram_image.h"

namespace skelder::fwtool::nvm::testing {
namespace {

namespace kwad = sim::images::kwad;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kKwad = static_cast<int>(product::kKwadDeviceId);
constexpr int kKwae = static_cast<int>(product::kKwaeDeviceId);
constexpr int kKwaf = static_cast<int>(product::kKwafDeviceId);
constexpr int kOtherBoard = 0x1234;

std::vector<std::uint8_t> Image(std::uint32_t shared = 0, bool ipmi_serv = true) {
  kwad::Builder b(0x2000);
  b.PortMac(0, {0, 0x10, 0x18, 1, 2, 3}).PortMac(1, {0, 0x10, 0x18, 1, 2, 4});
  const std::vector<std::uint8_t> data(16, 0x11);
  b.Image(kwad::kZot, 0x400, data).Image(kwad::kIpmiCfg, 0x500, data).Image(kwad::kIpmiInit, 0x600, data);
  if (ipmi_serv) b.Image(kwad::kIpmiServ, 0x700, data);
  std::vector<std::uint8_t> image = b.Build();
  sim::images::PutBe32(image, 0x124, shared);
  kwad::Seal(image);
  return image;
}

class FeatureTest : public NvmTest {
 protected:
  void Board(MemoryNvram& m, int board, const char* phy = "COPPER", const char* vaux = "1") {
    m.Toe("BOARD", std::to_string(board));
    m.Toe("PHY_TYPE", phy);
    m.Toe("VAUX_PRESET", vaux);
    m.Toe("PORT0", "1");
  }
  static nvm_cfg_info Read(MemoryNvram& m) {
    nvm_cfg_info cfg{};
    EXPECT_EQ(nvm_read_cfg_info(m.context(), &cfg), 0);
    return cfg;
  }
};

struct FeatureCase {
  const char* name;
  int board;
  std::uint32_t code;
  std::uint64_t value;
  int status;
  bool written;
  std::uint32_t shared = 0;  // the shared hardware word the NVRAM starts with
  const char* phy = "COPPER";
};

TEST_F(FeatureTest, SetFeatureByCodeAndBoard) {
  const FeatureCase cases[] = {
      {"shared bit 18 on Kwae", kKwae, 0x200, 1, 1, false},
      {"shared bit 18 on Kwaf", kKwaf, 0x200, 1, 0, true},
      {"a code that changes nothing", kKwad, 7, 1, 0, false},
      {"boot agent", kKwad, 4, 1, 0, true},
      {"management 8", kKwad, 8, 1, 0, true},
      {"management 16", kKwad, 16, 1, 0, true},
      {"management 32", kKwad, 32, 1, 0, true},
      {"boot protocol", kKwad, 0x1000, 5, 0, true},
      {"L1 entry on Kwae", kKwae, 0x2000, 1, 0, true},
      {"L1 entry on Kwad", kKwad, 0x2000, 1, 1, false},
      {"Vaux on Kwaf", kKwaf, 0x1000000, 1, 0, true},
      {"Vaux on Kwae", kKwae, 0x1000000, 1, 1, false},
      {"shared bit 5, SERDES board with its option", kKwae, 0x100, 1, 0, true, 1, "SERDES"},
      {"shared bit 5, SERDES board without it", kKwae, 0x100, 1, 1, false, 0, "SERDES"},
      {"shared bit 5, copper board", kKwae, 0x100, 1, 1, false, 1},
  };
  for (const FeatureCase& c : cases) {
    MemoryNvram m(Image(c.shared));
    Board(m, c.board, c.phy);
    const std::vector<std::uint8_t> before = m.bytes();
    nvm_feature_setting s{};
    s.code = c.code;
    s.value = c.value;
    EXPECT_EQ(nvm_set_feature(&s, m.context()), c.status) << c.name;
    EXPECT_EQ(m.bytes() != before, c.written) << c.name;
    EXPECT_EQ(m.evaluated(), c.status == 0 ? std::vector<std::string>{"_reset"} : std::vector<std::string>{}) << c.name;
    if (c.status != 0) continue;
    const nvm_cfg_info cfg = Read(m);
    switch (c.code) {
      case 0x200: EXPECT_EQ(cfg.shared_bit18, 1); break;
      case 4: EXPECT_EQ(cfg.boot_agent, 1); break;
      case 8: case 16: case 32: EXPECT_EQ(cfg.mgmt, 1) << c.name; break;
      case 0x1000:
        EXPECT_EQ(cfg.boot_protocol, 5);
        EXPECT_EQ(m.bytes()[0x214 + 8 + 1] & 0x40, 0x40) << "value bit 2 in bit 22";
        EXPECT_EQ(m.bytes()[0x214 + 8 + 3] & 0x03, 0x01);
        break;
      case 0x2000: EXPECT_EQ(m.bytes()[0x12F] & 1, 1) << "Kwae keeps it in the byte at 0x12F"; break;
      case 0x1000000: EXPECT_EQ(cfg.vaux_overdraw + cfg.gigabit_on_vaux, 2); break;
      case 0x100: EXPECT_EQ(cfg.shared_bit5, 1); break;
      default: break;
    }
  }
  EXPECT_THAT(Traced(), HasSubstr("This feature is not supported by the NIC.\n"));
}

TEST_F(FeatureTest, MacAddressVpdV0AndYb) {
  MemoryNvram m(Image());
  Board(m, kKwad);
  nvm_feature_setting mac{};
  mac.code = 2;
  mac.first_extra = 0x00105A0B;
  mac.second_extra = 0xFFFF0C0D;
  ASSERT_EQ(nvm_set_feature(&mac, m.context()), 0);
  const std::vector<std::uint8_t> expected_mac = {0x00, 0x10, 0x5A, 0x0B, 0x0C, 0x0D};
  EXPECT_EQ(std::vector<std::uint8_t>(m.bytes().begin() + 0x136, m.bytes().begin() + 0x13C), expected_mac);

  const std::string v0 = "SEVENTEEN-CHARS!!";
  nvm_feature_setting text{};
  text.code = 0x2000000;
  text.data = reinterpret_cast<const std::uint8_t*>(v0.c_str());
  std::vector<std::uint8_t> before = m.bytes();
  EXPECT_EQ(nvm_set_feature(&text, m.context()), 1) << "17 characters";
  EXPECT_EQ(m.bytes(), before);
  text.data = reinterpret_cast<const std::uint8_t*>("BOOT-V0");
  ASSERT_EQ(nvm_set_feature(&text, m.context()), 0);
  EXPECT_STREQ(Read(m).vpd.v0, "BOOT-V0");

  const std::uint8_t yb[] = {5, 1, 2, 3, 4, 5};
  nvm_feature_setting bytes{};
  bytes.code = 0x8000000;
  bytes.data = yb;
  ASSERT_EQ(nvm_set_feature(&bytes, m.context()), 0);
  nvm_cfg_info cfg = Read(m);
  EXPECT_EQ(cfg.vpd.yb_length, 5);
  EXPECT_EQ(cfg.vpd.yb[4], 5);
  EXPECT_STREQ(cfg.vpd.v0, "BOOT-V0") << "the other fields stay";

  std::vector<std::uint8_t> big(130, 0x41);
  big[0] = 129;
  bytes.data = big.data();
  before = m.bytes();
  EXPECT_EQ(nvm_set_feature(&bytes, m.context()), 1) << "more than 128 bytes";
  big[0] = 110;
  EXPECT_EQ(nvm_set_feature(&bytes, m.context()), 1) << "does not fit the block";
  EXPECT_EQ(m.bytes(), before);

  // The blocks written keep their CRCs.
  std::vector<std::uint8_t> resealed = m.bytes();
  kwad::Seal(resealed);
  EXPECT_EQ(resealed, m.bytes());
}

TEST_F(FeatureTest, WakeOnLanNeedsAuxiliaryPower) {
  struct Case {
    const char* name;
    int board;
    const char* phy;
    const char* vaux;
    std::uint32_t shared;
    int enable;
    bool done;
  } cases[] = {
      {"SERDES without its option, Vaux present", kKwae, "SERDES", "1", 0, 1, false},
      {"SERDES without its option, Vaux absent", kKwae, "SERDES", "0", 0, 1, false},
      {"SERDES without its option, disabling", kKwae, "SERDES", "0", 0, 0, true},
      {"SERDES with its option", kKwae, "SERDES", "0", 1, 1, true},
      {"copper without Vaux", kKwad, "COPPER", "0", 0, 1, false},
      {"copper with Vaux", kKwad, "COPPER", "1", 0, 1, true},
      {"another board", kOtherBoard, "SERDES", "0", 0, 1, true},
  };
  for (const Case& c : cases) {
    for (const bool feature : {false, true}) {
      MemoryNvram m(Image(c.shared));
      Board(m, c.board, c.phy, c.vaux);
      if (c.enable == 0) {
        m.bytes()[0x214] |= 0x01;  // WoL on before
        kwad::Seal(m.bytes());
      }
      const std::vector<std::uint8_t> before = m.bytes();
      nvm_feature_setting s{};
      s.code = 0x40;
      s.value = static_cast<std::uint64_t>(c.enable);
      EXPECT_EQ(feature ? nvm_set_feature(&s, m.context()) : nvm_set_wol(c.enable, m.context()), 0) << c.name;
      EXPECT_EQ(m.bytes() != before, c.done) << c.name;
      if (c.done) {
        EXPECT_EQ(Read(m).wol, c.enable) << c.name;
      }
      EXPECT_EQ(m.evaluated().size(), c.done ? 1u : 0u) << c.name;
    }
  }
  EXPECT_THAT(Traced(), HasSubstr("The WOL can't be enabled for this device\n"));
}

TEST_F(FeatureTest, ShowFeatureAndImagesPresent) {
  MemoryNvram m(Image(0, false));
  Board(m, kKwaf);
  m.Toe("VID", "5348");
  m.Toe("DID", "5693");
  m.Toe("SVID", "5348");
  m.Toe("SSID", "785");
  EXPECT_EQ(nvm_is_ipmi_present(m.context()), 1) << "Kwaf needs no IPMI_SERV";
  EXPECT_EQ(nvm_is_zot_present(m.context()), 1);
  EXPECT_EQ(nvm_is_tvw_present(m.context()), 0);
  EXPECT_EQ(nvm_is_ncsi_present(m.context()), 0);
  m.Toe("BOARD", std::to_string(kKwad));
  EXPECT_EQ(nvm_is_ipmi_present(m.context()), 0);

  nvm_feature_setting s{};
  for (const std::uint64_t selector : {0x8000u, 4u, 0u, 2u, 0x40000u}) {
    s.value = selector;
    EXPECT_EQ(nvm_show_feature(&s, m.context()), selector == 4 ? 1 : 0) << selector;
  }
  const std::string traced = Traced();
  EXPECT_THAT(traced, Not(HasSubstr("VPD (YB)"))) << "no YB: nothing";
  EXPECT_THAT(traced, HasSubstr("Invalid option specified.\n"));
  for (const char* line : {"zot/pxe: 0\n", "management firmware not found in the NVRAM\n", "wol: 0\n"}) {
    EXPECT_THAT(traced, HasSubstr(line));
  }
  EXPECT_THAT(traced, HasSubstr("ZOT Boot Protocol: 0\n"));
  EXPECT_THAT(traced, HasSubstr("14E4, 163D, 14E4, 311\n"));
}

TEST_F(FeatureTest, ConfigurationOfTheOtherPortAndUnreadableDevices) {
  MemoryNvram m(Image());
  Board(m, kKwaf);
  m.Toe("PORT0", "0");
  EXPECT_EQ(Read(m).mac[5], 4) << "port 1 of a dual-function board";
  g_nvm_other_function = true;
  EXPECT_EQ(Read(m).mac[5], 3) << "the other function";
  m.Toe("BOARD", std::to_string(kKwad));
  nvm_cfg_info cfg{};
  EXPECT_EQ(nvm_read_cfg_info(m.context(), &cfg), 1);
  EXPECT_FALSE(g_nvm_other_function) << "cleared";
  EXPECT_THAT(Traced(), HasSubstr("This is a single port device or image file\n"));

  Tcl_UnsetVar2(m.interp(), "::toe", "DEV", TCL_GLOBAL_ONLY);
  nvm_feature_setting s{};
  s.code = 4;
  EXPECT_EQ(nvm_set_feature(&s, m.context()), 1);
  EXPECT_EQ(nvm_show_feature(&s, m.context()), 1);
  EXPECT_TRUE(m.evaluated().empty());
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
