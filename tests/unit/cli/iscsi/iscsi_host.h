#pragma once
// A host of iSCSI functions for the storage mode tests: storage-only adapters made from iSCSI
// port records, whose devices read their portals, sessions, targets and LUNs from what the test
// describes by library handle.

#include <map>
#include <string>
#include <vector>

#include "fcoe/fcoe_host.h"
#include "objects/iscsi/dv_iscsi_device.h"

namespace skelder::cli::testing {

struct FakeIscsiPort {
  std::vector<ORLAN_ISCSI_PORTAL> portals;
  std::vector<ORLAN_SESS_INFO> sessions;
  std::vector<ORLAN_TGT_INFO> targets;
  std::map<std::uint32_t, std::vector<ORLAN_LUN_INFO>> luns;  // by ScsiTgtNum; a missing one fails
  bool targetsFail = false;
};
using FakeIscsiHost = std::map<std::uint32_t, FakeIscsiPort>;
inline FakeIscsiHost* gIscsi = nullptr;

// The two-call protocol of the iSCSI library: a count of 0 asks for the count.
template <class R>
std::uint32_t OrlanAnswer(const std::vector<R>& records, std::uint32_t* count, R** out) {
  if (*count == 0) {
    *count = static_cast<std::uint32_t>(records.size());
    return records.empty() ? 0 : ORLAN_STATUS_COUNT_TOO_SMALL;
  }
  const std::uint32_t n = std::min<std::uint32_t>(*count, static_cast<std::uint32_t>(records.size()));
  for (std::uint32_t i = 0; i < n; ++i) *out[i] = records[i];
  *count = n;
  return 0;
}
inline const FakeIscsiPort* IscsiPortOf(std::uint32_t handle) {
  const auto found = gIscsi->find(handle);
  return found == gIscsi->end() ? nullptr : &found->second;
}
inline std::uint32_t FakePortals(std::uint32_t handle, std::uint32_t* count, ORLAN_ISCSI_PORTAL** out) {
  const FakeIscsiPort* p = IscsiPortOf(handle);
  return p == nullptr ? ORLAN_STATUS_FAILED : OrlanAnswer(p->portals, count, out);
}
inline std::uint32_t FakeSessions(std::uint32_t handle, std::uint32_t* count, ORLAN_SESS_INFO** out) {
  const FakeIscsiPort* p = IscsiPortOf(handle);
  return p == nullptr ? ORLAN_STATUS_FAILED : OrlanAnswer(p->sessions, count, out);
}
inline std::uint32_t FakeIscsiTargets(std::uint32_t handle, std::uint32_t* count, ORLAN_TGT_INFO** out) {
  const FakeIscsiPort* p = IscsiPortOf(handle);
  if (p == nullptr || p->targetsFail) return ORLAN_STATUS_FAILED;
  return OrlanAnswer(p->targets, count, out);
}
inline std::uint32_t FakeIscsiLuns(std::uint32_t handle, std::uint32_t target, std::uint32_t* count,
                                   ORLAN_LUN_INFO** out) {
  const FakeIscsiPort* p = IscsiPortOf(handle);
  if (p == nullptr) return ORLAN_STATUS_FAILED;
  const auto found = p->luns.find(target);
  return found == p->luns.end() ? ORLAN_STATUS_FAILED : OrlanAnswer(found->second, count, out);
}

class IscsiHostTest : public StorageHostTest {
 protected:
  IscsiHostTest() { gIscsi = &iscsi_; }
  ~IscsiHostTest() override { gIscsi = nullptr; }
  // A storage-only adapter of iSCSI functions with library handles 5, 6, ... (in record order).
  void AddIscsiAdapter(const char* id, const std::vector<ORLAN_PHY_PORT_INFO>& records) {
    objects::NicHandleList handles;
    for (std::size_t i = 0; i < records.size(); ++i) handles.push_back(static_cast<std::uint32_t>(5 + i));
    objects::testing::AdapterProbe& a = NewAdapter();
    a.SetIdAndHandles(id, handles, objects::IscsiPortRecordList(records.begin(), records.end()));
    ASSERT_EQ(a.refresh(objects::kDvRefreshAll), objects::kDvOk);
    host_.adapters.push_back(&a);
  }

  FakeIscsiHost iscsi_;
  objects::testing::StandIn<objects::OrlanEntries> iscsiEntries_{
      {FakePortals, FakeSessions, FakeIscsiTargets, FakeIscsiLuns}};
};

}  // namespace skelder::cli::testing
