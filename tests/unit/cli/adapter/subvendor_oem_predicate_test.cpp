#include <gtest/gtest.h>

#include <vector>

#include "cli/modes/kit/adapter_model_predicates.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using product::AdapterModelEntry;

constexpr std::uint32_t kOem = product::kFixedOemSubsystemVendorId;

objects::DvPhyAdapterInfo Ids(std::uint32_t vendor, std::uint32_t device, std::uint32_t subVendor, std::uint32_t sub) {
  objects::DvPhyAdapterInfo a;
  a.vendor_id = vendor;
  a.device_id = device;
  a.subsystem_vendor_id = subVendor;
  a.subsystem_id = sub;
  return a;
}

constexpr AdapterModelEntry kEnd = {product::kModelTableEnd, product::kModelTableEnd, product::kModelTableEnd,
                                    product::kModelTableEnd, product::ModelText{}, 0};

TEST(SubvendorOemPredicate, RowsOfAnInjectedTable) {
  const std::vector<AdapterModelEntry> table = {
      // gigabit of the OEM
      {0x14e4, 0x1001, kOem, 0x0001, product::ModelText{}, product::kFamilyKwxx | product::kClassOther},
      // first row fails
      {0x14e4, 0x1002, kOem, 0x0002, product::ModelText{}, product::kFamilyHoxx},
      // second row passes
      {0x14e4, 0x1002, kOem, 0x0002, product::ModelText{}, product::kFamilyLkp | product::kClassOther},
      // Tovo class
      {0x14e4, 0x1003, kOem, 0x0003, product::ModelText{}, product::kFamilyWkb | product::kClassTovo},
      // other subvendor
      {0x14e4, 0x1004, 0x1234, 0x0004, product::ModelText{}, product::kFamilyLka | product::kClassOther},
      kEnd,
      // after the end row
      {0x14e4, 0x1005, kOem, 0x0005, product::ModelText{}, product::kFamilyLka | product::kClassOther},
  };
  struct Case {
    objects::DvPhyAdapterInfo ids;
    bool expected;
  } cases[] = {
      {Ids(0x14e4, 0x1001, kOem, 0x0001), false},    // class bit without a current-family bit
      {Ids(0x14e4, 0x1002, kOem, 0x0002), true},     // a later row of the same ids passes
      {Ids(0x14e4, 0x1003, kOem, 0x0003), false},    // wrong class
      {Ids(0x14e4, 0x1004, 0x1234, 0x0004), false},  // not the fixed OEM: no scan
      {Ids(0x14e4, 0x1005, kOem, 0x0005), false},    // beyond the end row
      {Ids(0x14e4, 0x1002, kOem, 0x0009), false},    // one id differs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSubvendorOemNuxxAdapter(c.ids, table), c.expected) << c.ids.device_id << ":" << c.ids.subsystem_id;
  }
  EXPECT_FALSE(IsSubvendorOemNuxxAdapter(Ids(0x14e4, 0x1002, kOem, 0x0002), std::vector<AdapterModelEntry>{kEnd}));
}

TEST(SubvendorOemPredicate, ShippedRows) {
  int oemCurrent = 0;
  for (const AdapterModelEntry& row : product::AdapterModelTable) {
    if (row.device_id == product::kModelTableEnd) break;
    const auto ids = Ids(row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id);
    const bool wanted = row.subsystem_vendor_id == kOem && (row.flags & product::kClassOther) != 0 &&
                        (row.flags & product::kCurrentFamilyBits) != 0;
    if (wanted) {
      ++oemCurrent;
      EXPECT_TRUE(IsSubvendorOemNuxxAdapter(ids)) << row.model_name.c_str();
      // The same board under another subsystem vendor id is not the OEM's.
      auto other = ids;
      other.subsystem_vendor_id = product::kOemSubsystemVendorIds[0];
      EXPECT_FALSE(IsSubvendorOemNuxxAdapter(other)) << row.model_name.c_str();
    } else if (row.subsystem_vendor_id != kOem) {
      EXPECT_FALSE(IsSubvendorOemNuxxAdapter(ids)) << row.model_name.c_str();
    }
  }
  EXPECT_GT(oemCurrent, 0);
}

}  // namespace
}  // namespace skelder::cli
