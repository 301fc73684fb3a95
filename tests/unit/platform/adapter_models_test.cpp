// The adapter-model data set keeps its rules, and the checker notices a copy that breaks one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter_model_check.h"
#include "platform/adapter_models.h"

namespace skelder::testing {
namespace {

using product::AdapterModelEntry;
using ::testing::IsEmpty;

// Rows of a table without its end row: the first, the middle one and the last.
std::vector<std::size_t> SampleRows(std::size_t body) {
  // An empty body gives no rows, because body - 1 would wrap around. Two rows give {0, 1}; a
  // single row gives {0, 0}, which tries row 0 twice and does no harm.
  if (body < 3) return body == 0 ? std::vector<std::size_t>{} : std::vector<std::size_t>{0, body - 1};
  // A body of 912 rows gives 0, 456 and 911. Each sampled row costs a full copy and a full check
  // of the data set, so the tests take three rows per table and not the whole table.
  return {0, body / 2, body - 1};
}

// Pointers to members, not references, so that one list can pick the same table out of the shipped
// set and out of any altered copy. It holds the main table first and then the ten board lists.
std::vector<ModelDataSet::Rows ModelDataSet::*> EntryTables() {
  std::vector<ModelDataSet::Rows ModelDataSet::*> tables = {&ModelDataSet::main};
  for (const BoardList& list : kBoardLists) tables.push_back(list.rows);
  return tables;
}

// The fault tests below rest on this one: if the unaltered tables already gave a problem line,
// every altered copy would give it too and those tests would prove nothing.
TEST(AdapterModelDataTest, ShippedTablesKeepEveryRule) { EXPECT_THAT(ModelDataProblems(ShippedModelData()), IsEmpty()); }

TEST(AdapterModelDataTest, EveryTableEndsWithItsEndRow) {
  const ModelDataSet d = ShippedModelData();
  for (auto table : EntryTables()) {
    const AdapterModelEntry& end = (d.*table).back();
    EXPECT_EQ(end.device_id, product::kModelTableEnd);
    EXPECT_STREQ(end.model_name, "N/A");
  }
  EXPECT_EQ(d.tovo.back().device_id, product::kTovoBoardTableEnd);
  // The count takes in the end row, so 912 model texts stand before it. Adding or removing a text
  // means changing this number as well.
  EXPECT_EQ(d.model_names.size(), 913u);
  EXPECT_EQ(d.model_names.back().ids.device_id, product::kModelTableEnd);
  EXPECT_EQ(d.ten_gbase_t.back().ids.device_id, product::kModelTableEnd);
}

// XOR turns a set flag off and a clear one on, so both a missing and a surplus flag are tried in
// the low eight bits. Each fault goes into a fresh copy; faults in one shared copy could hide or
// undo one another.
TEST(AdapterModelDataTest, AFlippedFlagIsFound) {
  const ModelDataSet shipped = ShippedModelData();
  for (auto table : EntryTables()) {
    for (std::size_t row : SampleRows((shipped.*table).size() - 1)) {
      for (int bit = 0; bit < 8; ++bit) {
        ModelDataSet copy = shipped;
        (copy.*table)[row].flags ^= std::uint64_t{1} << bit;
        EXPECT_THAT(ModelDataProblems(copy), Not(IsEmpty())) << "row " << row << " bit " << bit;
      }
    }
  }
  for (std::size_t row : SampleRows(shipped.tovo.size() - 1)) {
    // These are masks, not bit numbers as in the loop above: 8 stands for bit 3. Masks 4, 16 and
    // 128 are not tried.
    for (std::uint16_t bit : {1, 2, 8, 32, 64}) {
      ModelDataSet copy = shipped;
      copy.tovo[row].flags ^= bit;
      EXPECT_THAT(ModelDataProblems(copy), Not(IsEmpty())) << "Tovo board row " << row << " bit " << bit;
    }
  }
}

TEST(AdapterModelDataTest, ADroppedRowIsFound) {
  const ModelDataSet shipped = ShippedModelData();
  // Generic in `table` because the member pointers lead to vectors of different row types. The
  // copy is made inside, so the row numbers the callers took from the shipped set still fit.
  auto dropped = [&](auto table, std::size_t row) {
    ModelDataSet copy = shipped;
    auto& rows = copy.*table;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    return ModelDataProblems(copy);
  };
  for (auto table : EntryTables()) {
    for (std::size_t row : SampleRows((shipped.*table).size() - 1)) {
      EXPECT_THAT(dropped(table, row), Not(IsEmpty())) << "row " << row;
    }
  }
  for (std::size_t row : SampleRows(shipped.tovo.size() - 1)) EXPECT_THAT(dropped(&ModelDataSet::tovo, row), Not(IsEmpty()));
  for (std::size_t row : SampleRows(shipped.model_names.size() - 1)) {
    EXPECT_THAT(dropped(&ModelDataSet::model_names, row), Not(IsEmpty()));
  }
  for (std::size_t row : SampleRows(shipped.ten_gbase_t.size() - 1)) {
    EXPECT_THAT(dropped(&ModelDataSet::ten_gbase_t, row), Not(IsEmpty()));
  }
  // Sampled over its full size, without the - 1 used for the other tables, so the last element of
  // `ulm` is dropped like any other board.
  for (std::size_t row : SampleRows(shipped.ulm.size())) EXPECT_THAT(dropped(&ModelDataSet::ulm, row), Not(IsEmpty()));
  // Without its end row a table is broken too.
  EXPECT_THAT(dropped(&ModelDataSet::main, shipped.main.size() - 1), Not(IsEmpty()));
  EXPECT_THAT(dropped(&ModelDataSet::tovo, shipped.tovo.size() - 1), Not(IsEmpty()));
}

// The index of the first main-table row that `pick` accepts.
std::size_t MainRow(const ModelDataSet& d, const std::function<bool(const AdapterModelEntry&)>& pick) {
  auto it = std::find_if(d.main.begin(), d.main.end(), pick);
  EXPECT_NE(it, d.main.end());
  return static_cast<std::size_t>(it - d.main.begin());
}

// Faults that keep every count: a row moved, an id changed, a label swapped.
TEST(AdapterModelDataTest, ABrokenIdentityIsFound) {
  const ModelDataSet shipped = ShippedModelData();
  // `fault` alters the copy it is given in place; `what` is printed only when the checker misses
  // the fault.
  struct Case {
    const char* what;
    std::function<void(ModelDataSet&)> fault;
  };
  const Case cases[] = {
      {"the Wkb row of the twice-listed board before its gigabit row",
       [](ModelDataSet& d) {
         // The flags are compared with ==, so a row that carries the gigabit family bit together
         // with other flags is not picked.
         std::size_t gigabit = MainRow(d, [](const AdapterModelEntry& r) {
           return r.flags == product::kFamilyKwxx && r.vendor_id == product::kMakerVendorId &&
                  r.subsystem_vendor_id == product::kMakerVendorId && r.device_id == product::kWkb10gDeviceId;
         });
         // Must come after the search for the gigabit row, whose device and subsystem ids it uses
         // to find the second listing of the same board.
         std::size_t wkb = MainRow(d, [&](const AdapterModelEntry& r) {
           return r.flags == (product::kFamilyWkb | product::kClassOther) && r.device_id == d.main[gigabit].device_id &&
                  r.subsystem_id == d.main[gigabit].subsystem_id && r.vendor_id == product::kMakerVendorId;
         });
         // Both rows agree in vendor, device and subsystem id, so exchanging just the flags puts
         // the Wkb listing at the gigabit row's place and the gigabit one at the other.
         std::swap(d.main[gigabit].flags, d.main[wkb].flags);
       }},
      {"a Plover row with a fifth device id",
       [](ModelDataSet& d) {
         d.main[MainRow(d, [](const AdapterModelEntry& r) { return r.subsystem_id == product::kPloverSubsystemId; })]
             .device_id = product::kWkbDeviceId;
       }},
      {"a maker row of the Tovo board table on another board",
       [](ModelDataSet& d) {
         // The loop stops after the first maker row, so a single row is wrong. Its two device ids
         // trade places: both values are still in the row, but each in the other's field.
         for (product::TovoBoardEntry& r : d.tovo) {
           if (r.vendor_id == product::kMakerVendorId) {
             std::swap(r.device_id, r.alt_device_id);
             break;
           }
         }
       }},
      {"two port-configuration labels swapped",
       [](ModelDataSet& d) { std::swap(d.port_config_name[4].model_name, d.port_config_name[5].model_name); }},
      {"a port-mode row moved", [](ModelDataSet& d) { std::swap(d.port_mode[0], d.port_mode[1]); }},
      {"a board list row with another subsystem id", [](ModelDataSet& d) { d.no_ibft_boot[3].subsystem_id ^= 0x40; }},
      {"a board list holding a board twice", [](ModelDataSet& d) { d.tkmo[1] = d.tkmo[0]; }},
      {"a main-table id of 16 bits set", [](ModelDataSet& d) { d.main[10].subsystem_id = 0xFFFF; }},
      {"an end mark inside a table", [](ModelDataSet& d) { d.main[10].device_id = product::kModelTableEnd; }},
      {"a model text of another board", [](ModelDataSet& d) { d.model_names[7].ids.subsystem_id ^= 1; }},
      {"a 10GBase-T model missing its name", [](ModelDataSet& d) { d.ten_gbase_t[0].name = d.model_names[0].name; }},
      {"an Ulm board of another maker", [](ModelDataSet& d) { d.ulm[0].vendor_id = product::kMakerVendorId; }},
      {"a Tovo board's second device id off the main table",
       [](ModelDataSet& d) { d.tovo[0].alt_device_id = static_cast<std::uint16_t>(product::kTzraDeviceId); }},
      {"a current-family row of another chip line",
       [](ModelDataSet& d) {
         // The row keeps its flags, so its family bits no longer agree with the chip line that its
         // new device id stands for.
         d.main[MainRow(d, [](const AdapterModelEntry& r) { return r.device_id == product::kLkpDeviceId; })].device_id =
             product::kLkaDeviceId;
       }},
  };
  for (const Case& c : cases) {
    ModelDataSet copy = shipped;
    c.fault(copy);
    // Any problem line counts as a find. The test does not tie a fault to a certain rule, so one
    // fault may break several.
    EXPECT_THAT(ModelDataProblems(copy), Not(IsEmpty())) << c.what;
  }
}

}  // namespace
}  // namespace skelder::testing
