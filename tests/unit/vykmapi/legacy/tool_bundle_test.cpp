// A firmware bundle programmed into a simulated 10G adapter through the firmware tool: the tool
// run with its diagnostic lock and device context, then the NVRAM dumped and its images read.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fwtool/front_end.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/yzb_format.h"
#include "fwtool/tool_interp.h"
#include "legacy_fixture.h"
#include "memory_nvram.h"
#include "sim/images/yzb_writer.h"

namespace skelder::testing {
namespace {

namespace writer = sim::images::yzb;
using Bytes = std::vector<std::uint8_t>;
using fwtool::nvm::testing::MemoryNvram;

constexpr std::uint32_t kNvramSize = 0x4000;

class ToolBundleTest : public LegacyTest {
 protected:
  void StartTenGig() {
    Start(NodeAdapter(AdapterDescription{.name = "tzrc",
                                  .family = "10g",
                                  .device = "0x1662",
                                  .bus = 60,
                                  .functions = {{"vmnic0", "pwf2x"}},
                                  .extra = R"("10g": {"nvram": )" +
                                           sim::images::ImageJson(fwtool::nvm::testing::TenGigNvram()) + "},"}));
    fwtool::SelectedNic = fwtool::SelectedNicRecords{};
    fwtool::SelectedNic.adapter.version = 16;
    ASSERT_EQ(VykmapiGetPhyNic(H("vmnic0"), &fwtool::SelectedNic.adapter), VYKMAPI_OK);
    fwtool::SelectedNic.details.nvram_size = kNvramSize;
  }

  writer::DeviceIds Ids(std::uint16_t subsystem_delta = 0) const {
    const VYK_ADAPTER_INFO& a = fwtool::SelectedNic.adapter;
    return {static_cast<std::uint16_t>(a.vendor_id), static_cast<std::uint16_t>(a.device_id),
            static_cast<std::uint16_t>(a.subsys_vendor_id), static_cast<std::uint16_t>(a.subsys_id + subsystem_delta)};
  }

  // One tool run: its status.
  static std::uint32_t Tool(std::initializer_list<std::string_view> words) {
    EXPECT_TRUE(fwtool::SetUpgCommand(words));
    Tcl_Interp* interp = fwtool::CreateUpgInterp();
    fwtool::g_uUpgRetCode = 0;
    fwtool::ProcessCommand(interp);
    Tcl_DeleteInterp(interp);
    return fwtool::g_uUpgRetCode;
  }

  std::string Scratch(const std::string& name) const { return std::string(SKELDER_TEST_SCRATCH) + "/" + name; }

  // The NVRAM as the tool dumps it.
  Bytes Dump(const std::string& name) {
    const std::string path = Scratch(name);
    std::remove(path.c_str());
    EXPECT_EQ(Tool({"_dump", path}), 0u);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

// What an NVRAM dump keeps of an image of a type (its CRC word included).
Bytes StoredIn(const Bytes& nvram, std::uint32_t type) {
  MemoryNvram m(nvram, kNicTenGig, 0x1662);
  std::vector<std::uint8_t> stored;
  return fwtool::nvm::ReadStoredImage(type, &stored) == 0 ? stored : Bytes{};
}

// What a plain upgrade of the image keeps in the same NVRAM.
Bytes StoredByPlainUpgrade(const Bytes& nvram, const char* option, std::uint32_t type, const Bytes& image) {
  MemoryNvram m(nvram, kNicTenGig, 0x1662);
  const int index = fwtool::nvm::FindImageByOption(kNicTenGig, option);
  EXPECT_EQ(fwtool::nvm::UpgradeImage(image, index, false, true, false), 0u) << option;
  std::vector<std::uint8_t> stored;
  return fwtool::nvm::ReadStoredImage(type, &stored) == 0 ? stored : Bytes{};
}

TEST_F(ToolBundleTest, BundlesRunOnTheSimulatedAdapter) {
  StartTenGig();
  Bytes zot(512);
  for (std::size_t i = 0; i < zot.size(); ++i) zot[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const Bytes l2t(96, 0x3C);
  const std::string bundle = Scratch("adapter.yzb");
  {
    const Bytes bytes =
        writer::Writer().Component(writer::kZot, zot).Component(writer::kL2t, l2t).Device(Ids(), 0x3).Build();
    std::ofstream(bundle, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  const std::string other = Scratch("other.yzb");
  {
    const Bytes bytes = writer::Writer().Component(writer::kZot, Bytes(64, 9)).Device(Ids(1), 0x1).Build();
    std::ofstream(other, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
  }
  const Bytes before = Dump("before.bin");
  ASSERT_EQ(before.size(), kNvramSize);
  EXPECT_EQ(Tool({"upgrade", "-noreset", "-F", "-yzb", other}), fwtool::nvm::kYzbNotApplicable);
  EXPECT_EQ(Dump("refused.bin"), before) << "another adapter's bundle writes nothing";

  // The adapter's own bundle programs each component as a plain upgrade of it would.
  EXPECT_EQ(Tool({"upgrade", "-noreset", "-F", "-yzb", bundle}), 0u);
  const Bytes after = Dump("after.bin");
  EXPECT_EQ(StoredIn(after, 0x10000000), StoredByPlainUpgrade(before, "-zot", 0x10000000, zot));
  EXPECT_EQ(StoredIn(after, 0x70000000), StoredByPlainUpgrade(before, "-l2t", 0x70000000, l2t));
  EXPECT_NE(StoredIn(after, 0x10000000), Bytes{});
}

}  // namespace
}  // namespace skelder::testing
