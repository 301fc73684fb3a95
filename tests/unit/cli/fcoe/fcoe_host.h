#pragma once
// A host of FCoE functions for the storage mode tests: storage-only adapters made from FCoE port
// records, whose devices read their VN ports, statistics, targets and LUNs from a fabric the test
// describes (by library handle and NPIV index), and the walks' host over those adapters.

#include <map>
#include <string>
#include <vector>

#include "adapter_list.h"
#include "adapter_port_fixture.h"
#include "cli/modes/kit/device_walk.h"
#include "objects/fcoe/dv_fcoe_device.h"

namespace skelder::cli::testing {

struct FakeTarget {
  TAMSIN_TGT_INFO record{};
  std::vector<TAMSIN_LUN_INFO> luns;
  bool lunsFail = false;
};
struct FakeVNPort {
  TAMSIN_VNPORT_INFO record{};
  bool fails = false;  // the VN port's information cannot be read
  TAMSIN_PORT_STATS stats{};
  bool statsFail = false;
  std::vector<FakeTarget> targets;
};
// By library handle, the VN ports by NPIV index.
using FakeFabric = std::map<std::uint32_t, std::vector<FakeVNPort>>;
inline FakeFabric* gFabric = nullptr;

inline const FakeVNPort* VNPortAt(std::uint32_t handle, std::uint32_t npiv) {
  const auto found = gFabric->find(handle);
  if (found == gFabric->end() || npiv >= found->second.size()) return nullptr;
  return &found->second[npiv];
}
inline std::uint32_t FakeVNPortInfo(std::uint32_t handle, std::uint32_t npiv, TAMSIN_VNPORT_INFO* info) {
  const FakeVNPort* v = VNPortAt(handle, npiv);
  if (v == nullptr || v->fails) return TAMSIN_STATUS_FAILED;
  *info = v->record;
  info->TgtCount = static_cast<std::uint32_t>(v->targets.size());
  return 0;
}
inline std::uint32_t FakePortStats(std::uint32_t handle, std::uint32_t npiv, TAMSIN_PORT_STATS* stats) {
  const FakeVNPort* v = VNPortAt(handle, npiv);
  if (v == nullptr || v->statsFail) return TAMSIN_STATUS_FAILED;
  *stats = v->stats;
  return 0;
}
// The two-call protocol: a count of 0 asks for the count.
template <class R>
std::uint32_t Answer(const std::vector<R>& records, std::uint32_t* count, R** out) {
  if (*count == 0) {
    *count = static_cast<std::uint32_t>(records.size());
    return records.empty() ? 0 : TAMSIN_STATUS_COUNT_TOO_SMALL;
  }
  const std::uint32_t n = std::min<std::uint32_t>(*count, static_cast<std::uint32_t>(records.size()));
  for (std::uint32_t i = 0; i < n; ++i) *out[i] = records[i];
  *count = n;
  return 0;
}
inline std::uint32_t FakeTargets(std::uint32_t handle, std::uint32_t npiv, std::uint32_t* count,
                                 TAMSIN_TGT_INFO** out) {
  const FakeVNPort* v = VNPortAt(handle, npiv);
  if (v == nullptr) return TAMSIN_STATUS_FAILED;
  std::vector<TAMSIN_TGT_INFO> records;
  for (const FakeTarget& t : v->targets) records.push_back(t.record);
  return Answer(records, count, out);
}
inline std::uint32_t FakeLuns(std::uint32_t handle, std::uint32_t npiv, std::uint32_t target, std::uint32_t* count,
                              TAMSIN_LUN_INFO** out) {
  const FakeVNPort* v = VNPortAt(handle, npiv);
  if (v == nullptr) return TAMSIN_STATUS_FAILED;
  for (const FakeTarget& t : v->targets) {
    if (t.record.ScsiTgtNum != target) continue;
    if (t.lunsFail) return TAMSIN_STATUS_FAILED;
    return Answer(t.luns, count, out);
  }
  return TAMSIN_STATUS_FAILED;
}

template <std::size_t N>
void Bytes(std::uint8_t (&field)[N], std::initializer_list<std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), field);
}

class StorageHostTest : public objects::testing::AdapterPortTest {
 protected:
  StorageHostTest() {
    gFabric = &fabric_;
    kit::SetHostForTesting(&host_);
  }
  ~StorageHostTest() override {
    kit::SetHostForTesting(nullptr);
    gFabric = nullptr;
  }
  void TearDown() override {
    host_.adapters.clear();
    AdapterPortTest::TearDown();
  }
  // A storage-only adapter of FCoE functions with library handles 5, 6, ... (in record order).
  void AddFcoeAdapter(const char* id, const std::vector<TAMSIN_FCOE_INFO>& records) {
    objects::NicHandleList handles;
    for (std::size_t i = 0; i < records.size(); ++i) handles.push_back(static_cast<std::uint32_t>(5 + i));
    objects::testing::AdapterProbe& a = NewAdapter();
    a.SetIdAndHandles(id, handles, objects::FcoePortRecordList(records.begin(), records.end()));
    ASSERT_EQ(a.refresh(objects::kDvRefreshAll), objects::kDvOk);
    host_.adapters.push_back(&a);
  }

  FakeFabric fabric_;
  AdapterList host_;
  objects::testing::StandIn<objects::TamsinEntries> fabricEntries_{
      {FakeVNPortInfo, FakePortStats, FakeTargets, FakeLuns}};
};

}  // namespace skelder::cli::testing
