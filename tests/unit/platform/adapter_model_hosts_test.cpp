// The simulated hosts' adapters are boards of the adapter-model data set: every network
// function of an adapter of the line shows the ids of a main-table row of the adapter's family,
// and a current-family function's chip line (the chip variant of its record) is the row's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "sim/loader.h"

namespace skelder::testing {
namespace {

using product::AdapterModelEntry;

std::uint64_t FamilyBitsOf(sim::Family family, std::uint32_t device_id) {
  switch (family) {
    case sim::Family::kTenGig: return product::kFamilyHoxx;
    case sim::Family::kGigabit: return product::kFamilyKwxx;
    case sim::Family::kCurrent: {
      const std::uint32_t high = (device_id >> 8) & 0xFF;
      if (high == product::kLkaDeviceIdHighByte) return product::kFamilyLka;
      if (high == product::kWkbDeviceIdHighByte) return product::kFamilyWkb;
      if (high == product::kLkpDeviceIdHighByte) return product::kFamilyLkp;
      return 0;
    }
    default: return 0;
  }
}

// Problems of the host folder `root`.
std::vector<std::string> HostProblems(const std::string& root) {
  sim::LoadResult loaded = sim::LoadHost(root);
  if (!loaded.host) return {loaded.error};
  std::vector<std::string> problems;
  for (const auto& a : loaded.host->adapters) {
    if (!product::IsLineVendor(a->ids.vendor)) continue;
    for (const sim::Port& port : a->ports) {
      for (const sim::Function& fn : port.functions) {
        if (!fn.nic) continue;
        const std::uint64_t family = FamilyBitsOf(a->family, fn.device_id);
        bool found = false;
        for (const AdapterModelEntry& r : product::AdapterModelTable) {
          found |= r.vendor_id == a->ids.vendor && r.device_id == fn.device_id &&
                   r.subsystem_vendor_id == a->ids.subsystem_vendor && r.subsystem_id == a->ids.subsystem &&
                   (r.flags & family) != 0;
        }
        char text[160];
        std::snprintf(text, sizeof text, "%s function %u: %04x:%04x %04x:%04x is no %s board of the data set",
                      a->name.c_str(), fn.number, a->ids.vendor, fn.device_id, a->ids.subsystem_vendor,
                      a->ids.subsystem, sim::FamilyName(a->family));
        if (!found) problems.push_back(text);
      }
    }
  }
  return problems;
}

TEST(AdapterModelHostsTest, HostsUseBoardsOfTheDataSet) {
  const std::string top = SKELDER_SOURCE_DIR;
  for (const char* host : {"examples/demo-host", "tests/hosts/families", "tests/hosts/empty", "tests/hosts/fcoe_boot"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(HostProblems(top + "/" + host), std::vector<std::string>{});
  }
  const std::string large = std::string(SKELDER_TEST_SCRATCH) + "/large-host";
  ASSERT_EQ(std::system(("rm -rf '" + large + "' && '" + top + "/tests/hosts/make-large-host' '" + large + "'").c_str()), 0);
  EXPECT_EQ(HostProblems(large), std::vector<std::string>{});
}

}  // namespace
}  // namespace skelder::testing
