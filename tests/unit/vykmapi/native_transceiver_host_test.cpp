// The transceiver host (tests/hosts/transceivers) as the native driver layer reads it: every
// cage gives the pages of its test module and the status bytes it is meant to give, so the
// transceiver data commands run against this host answer for exactly these modules.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "native_fixture.h"
#include "transceiver_images.h"

namespace skelder::testing {
namespace {

namespace images = transceivers;

class TransceiverHostTest : public NativeTest {
 protected:
  void SetUp() override {
    std::ifstream file(std::string(SKELDER_SOURCE_DIR) + "/tests/hosts/transceivers/sim/host.json");
    std::stringstream text;
    text << file.rdbuf();
    UseHost(text.str());
    vyk_native_init_handle();
  }
};

// A page read through the driver: its text of "%02x " per byte turned back into bytes.
bool ReadPage(const char* name, std::uint32_t port, std::uint64_t address, std::array<std::uint8_t, 256>& page) {
  std::uint8_t text[1024] = {};
  if (vyk_native_get_sfp_data(name, (address << 32) | port, 256ull << 32, text) != kNativeOk) return false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const char pair[3] = {static_cast<char>(text[3 * i]), static_cast<char>(text[3 * i + 1]), '\0'};
    page[i] = static_cast<std::uint8_t>(std::strtoul(pair, nullptr, 16));
  }
  return true;
}

TEST_F(TransceiverHostTest, CagesGiveTheirModules) {
  const struct {
    const char* interface;
    std::uint32_t port;
    const char* image;
    std::uint8_t status[4];  // inserted, transmitter disabled, transmitter reset, receive loss
  } cages[] = {
      {"vmnic0", 0, "sfp_internal", {1, 0, 0, 0}},    {"vmnic1", 1, "sfp_external", {1, 0, 0, 0}},
      {"vmnic2", 0, "sfp_no_ddm", {1, 0, 0, 0}},      {"vmnic3", 1, "sfp_25g", {1, 0, 0, 0}},
      {"vmnic4", 0, "qsfp_plus", {1, 0, 0, 0}},       {"vmnic5", 1, "qsfp28", {1, 0, 0, 0}},
      {"vmnic6", 0, "sfp_maker", {1, 0, 0, 0}},       {"vmnic7", 1, "sfp_odd_vendor", {1, 0, 0, 0}},
      {"vmnic8", 0, "empty", {0, 0, 0, 1}},           {"vmnic9", 1, "sfp_status_mixed", {1, 0, 0xFF, 7}},
  };
  for (const auto& cage : cages) {
    const images::ModuleImage image = images::ImageNamed(cage.image);
    std::array<std::uint8_t, 256> a0{}, a2{};
    ASSERT_TRUE(ReadPage(cage.interface, cage.port, 0xA0, a0)) << cage.interface;
    ASSERT_TRUE(ReadPage(cage.interface, cage.port, 0xA2, a2)) << cage.interface;
    EXPECT_TRUE(std::equal(a0.begin(), a0.end(), image.PageA0().begin())) << cage.image;
    EXPECT_TRUE(std::equal(a2.begin(), a2.end(), image.PageA2().begin())) << cage.image;
    NativeModuleStatus status{};
    ASSERT_EQ(vyk_native_get_sfp_status(cage.interface, cage.port, &status), kNativeOk) << cage.interface;
    for (int q = 0; q < 4; ++q) EXPECT_EQ(status.value[q], cage.status[q]) << cage.interface << " query " << q;
  }
  // The last current-family cage cannot be read; the last port is of the 10G family.
  std::array<std::uint8_t, 256> page{};
  EXPECT_FALSE(ReadPage("vmnic10", 2, 0xA0, page));
  std::uint8_t text[1024] = {};
  EXPECT_NE(vyk_native_get_sfp_data("vmnic11", 0xA0ull << 32, 256ull << 32, text), kNativeOk);
}

}  // namespace
}  // namespace skelder::testing
