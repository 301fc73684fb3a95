// The transceiver host (tests/hosts/transceivers): each cage holds the test module named for it,
// so the transceiver data commands run against it answer for exactly these images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/loader.h"
#include "transceiver_images.h"

namespace skelder::testing::transceivers {
namespace {

TEST(TransceiverHost, CagesHoldTheTestModules) {
  const sim::LoadResult loaded = sim::LoadHost(std::string(SKELDER_SOURCE_DIR) + "/tests/hosts/transceivers");
  ASSERT_NE(loaded.host, nullptr) << loaded.error;
  const struct {
    const char* adapter;
    std::uint32_t port;
    const char* image;  // "empty": no module in the cage
  } cages[] = {{"sfpa", 0, "sfp_internal"},   {"sfpa", 1, "sfp_external"}, {"sfpb", 0, "sfp_no_ddm"},
               {"sfpb", 1, "sfp_25g"},        {"qsfp", 0, "qsfp_plus"},    {"qsfp", 1, "qsfp28"},
               {"odd", 0, "sfp_maker"},       {"odd", 1, "sfp_odd_vendor"}, {"cages", 0, "empty"},
               {"cages", 1, "sfp_status_mixed"}, {"cages", 2, "sfp_internal"}};
  for (const auto& cage : cages) {
    const auto adapter = std::find_if(loaded.host->adapters.begin(), loaded.host->adapters.end(),
                                      [&](const auto& a) { return a->name == cage.adapter; });
    ASSERT_NE(adapter, loaded.host->adapters.end()) << cage.adapter;
    const sim::Transceiver* module = (*adapter)->current.TransceiverOf(cage.port);
    const ModuleImage image = ImageNamed(cage.image);
    if (std::string(cage.image) == "empty") {
      EXPECT_EQ(module, nullptr) << cage.adapter << " " << cage.port;
      continue;
    }
    ASSERT_NE(module, nullptr) << cage.adapter << " " << cage.port;
    EXPECT_TRUE(std::equal(module->a0.begin(), module->a0.end(), image.PageA0().begin())) << cage.image;
    EXPECT_TRUE(std::equal(module->a2.begin(), module->a2.end(), image.PageA2().begin())) << cage.image;
  }
}

}  // namespace
}  // namespace skelder::testing::transceivers
