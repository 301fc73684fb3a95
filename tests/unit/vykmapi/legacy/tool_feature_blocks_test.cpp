// The NVRAM tool's feature settings write blocks that the management library reads back as
// sound: every block CRC renewed, the other fields as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fwtool/nvm/feature_settings.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "vykmapi/gigabit/kwad.h"
#include "legacy_fixture.h"
#include "memory_nvram.h"
#include "platform/product_data.h"

namespace skelder::testing {
namespace {

using fwtool::nvm::nvm_feature_setting;

class ToolFeatureBlocksTest : public LegacyTest {};

TEST_F(ToolFeatureBlocksTest, WrittenBlocksPassTheNvramTest) {
  std::vector<std::uint8_t> image;
  {
    fwtool::nvm::testing::MemoryNvram m(KwadImage().Build());
    m.Toe("BOARD", std::to_string(product::kKwaeDeviceId));
    m.Toe("PHY_TYPE", "COPPER");
    m.Toe("VAUX_PRESET", "1");
    m.Toe("PORT0", "1");
    const std::uint8_t yb[] = {3, 7, 8, 9};
    const struct {
      std::uint32_t code;
      std::uint64_t value;
      const std::uint8_t* data;
    } settings[] = {
        {4, 1, nullptr},          {8, 1, nullptr},   {0x40, 1, nullptr},
        {0x1000, 4, nullptr},     {0x2000, 1, nullptr},
        {0x2000000, 0, reinterpret_cast<const std::uint8_t*>("V0-TEXT")}, {0x8000000, 0, yb},
    };
    for (const auto& s : settings) {
      nvm_feature_setting f{};
      f.code = s.code;
      f.value = s.value;
      f.data = s.data;
      ASSERT_EQ(fwtool::nvm::nvm_set_feature(&f, m.context()), 0) << s.code;
    }
    ASSERT_EQ(fwtool::nvm::nvm_set_wol(0, m.context()), 0);
    image = m.bytes();
  }
  StartLegacy(image);
  AdapterRecord rec = Copy("vmnic1");
  std::uint8_t checked[kwad::kFeatureEnd + 4];
  EXPECT_EQ(BKwadRdTestNVRAM(&rec, checked), VYKMAPI_OK);
  ZOT_PARAMS zot{};
  zot.version = 3;
  ASSERT_EQ(GetKwadZotCfg(&rec, &zot), VYKMAPI_OK);
  EXPECT_EQ(zot.option_rom_enabled, 1u) << "the boot agent enable bit";
  EXPECT_EQ(zot.preboot_wol, 0u);
  // The VPD block the library hands out holds the fields written.
  KWAD_FW_INFO info{};
  info.version = 4;
  ASSERT_EQ(GetKwadFwInfo(&rec, &info), VYKMAPI_OK);
  std::string vpd(reinterpret_cast<const char*>(info.vpd), sizeof info.vpd);
  for (std::size_t w = 0; w + 4 <= vpd.size(); w += 4) std::reverse(vpd.begin() + w, vpd.begin() + w + 4);
  EXPECT_NE(vpd.find("V0-TEXT"), std::string::npos);
}

}  // namespace
}  // namespace skelder::testing
