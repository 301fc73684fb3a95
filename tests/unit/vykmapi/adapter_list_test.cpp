// Adapter lists and handles: lookups, removal, the handle counter's wrap, and the handles kept
// by name over a rebuild.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/core/library_state.h"

namespace skelder::testing {
namespace {

class AdapterListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (AdapterList* l :
         {&pelmapi.phy_list, &pelmapi.second_list, &pelmapi.third_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
      FreeAdapterList(l);
    }
    for (AdapterList& l : old_) FreeAdapterList(&l);
    pelmapi.handle_count = 0;
  }

  static AdapterRecord* Add(AdapterList* list, const char* name, std::uint32_t handle) {
    AdapterRecord* rec = AllocAdapterRecord();
    std::snprintf(rec->service_name, sizeof rec->service_name, "%s", name);
    SetRecordHandle(rec, handle);
    AppendAdapterList(rec, &list->head, &list->tail);
    return rec;
  }

  static std::vector<std::string> Names(const AdapterList& list) {
    std::vector<std::string> out;
    for (const AdapterRecord* r = list.head; r != nullptr; r = r->next) out.emplace_back(r->service_name);
    return out;
  }

  AdapterList old_[4] = {};
};

TEST_F(AdapterListTest, NewRecordsHaveTheDefaults) {
  AdapterRecord* rec = AllocAdapterRecord();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->fd, -1);
  EXPECT_EQ(rec->hMutex, -1);
  EXPECT_EQ(rec->info.nic_type, kNicUnclassified);
  EXPECT_EQ(rec->vendor_id, kUnset);
  EXPECT_EQ(rec->media_type, kUnset);
  EXPECT_EQ(rec->function_no, 0u);
  EXPECT_EQ(rec->highest_vnic_in_port, 1u);
  EXPECT_EQ(rec->handle, 0u);
  EXPECT_EQ(FreeAdapterRecord(rec), 1);
}

TEST_F(AdapterListTest, LookupsByHandleAndName) {
  Add(&pelmapi.phy_list, "vmnic0", 1);
  AdapterRecord* two = Add(&pelmapi.phy_list, "vmnic1", 2);
  AdapterRecord copy{};
  EXPECT_EQ(FindAdapterByHandle(2, pelmapi.phy_list.head, &copy), two);
  EXPECT_STREQ(copy.service_name, "vmnic1");
  EXPECT_EQ(FindAdapterByHandle(0, pelmapi.phy_list.head, &copy), nullptr);
  EXPECT_EQ(FindAdapterByHandle(2, nullptr, &copy), nullptr);
  EXPECT_EQ(FindAdapterByHandle(2, pelmapi.phy_list.head, nullptr), nullptr);
  EXPECT_EQ(FindAdapterByName("VMNIC1", pelmapi.phy_list.head, &copy), two);
  EXPECT_EQ(AppendAdapterList(nullptr, &pelmapi.phy_list.head, &pelmapi.phy_list.tail), 0);
}

TEST_F(AdapterListTest, RemovalKeepsTheLinksWhole) {
  for (std::uint32_t h = 1; h <= 4; ++h) Add(&pelmapi.phy_list, ("vmnic" + std::to_string(h)).c_str(), h);
  AdapterList& l = pelmapi.phy_list;
  for (std::uint32_t h : {2u, 4u, 1u}) FreeAdapterRecord(RemoveAdapterFromList(h, &l.head, &l.tail));
  EXPECT_EQ(RemoveAdapterFromList(7, &l.head, &l.tail), nullptr);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"vmnic3"}));
  EXPECT_EQ(l.head, l.tail);
  EXPECT_EQ(l.head->prev, nullptr);
  FreeAdapterRecord(PopAdapterList(&l.head, &l.tail));
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
  EXPECT_EQ(PopAdapterList(&l.head, &l.tail), nullptr);
}

// One record at a time, and a build's batch (the lists' handles gathered once), give the same.
TEST_F(AdapterListTest, TheCounterWrapsPastAllOnesSkippingZeroAndHandlesInUse) {
  for (bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batch" : "one by one");
    TearDown();
    Add(&pelmapi.phy_list, "kept", 1);
    Add(&pelmapi.iscsi_list, "iscsi_kept", 2);
    Add(&pelmapi.third_list, "third_kept", 5);
    pelmapi.handle_count = 0xFFFFFFFE;
    HandleBatch batch(&pelmapi);
    std::vector<std::uint32_t> given;
    for (int i = 0; i < 5; ++i) {
      AdapterRecord* rec = Add(&pelmapi.phy_list, ("new" + std::to_string(i)).c_str(), 0);
      if (batched) {
        batch.Assign(rec);
      } else {
        AssignNextHandle(&pelmapi, rec);
      }
      EXPECT_EQ(rec->info.handle, rec->handle);
      given.push_back(rec->handle);
    }
    EXPECT_EQ(given, (std::vector<std::uint32_t>{0xFFFFFFFE, 0xFFFFFFFF, 3, 4, 6}));
    // The batch counts what it gave: the counter run round again meets them as taken.
    pelmapi.handle_count = 0xFFFFFFFE;
    AdapterRecord* again = Add(&pelmapi.fcoe_list, "again", 0);
    if (batched) {
      batch.Assign(again);
    } else {
      AssignNextHandle(&pelmapi, again);
    }
    EXPECT_EQ(again->handle, 7u);
  }
}

TEST_F(AdapterListTest, KeptHandlesFollowTheNameAndNewOnesGoAbove) {
  Add(&old_[0], "vmnic0", 7);
  Add(&old_[0], "vmnic1", 3);
  Add(&old_[2], "iscsi_vmnic0", 9);
  AdapterRecord* held = Add(&old_[0], "vmnic2", 0xFFFFFFFF);
  held->hMutex = 41;

  Add(&pelmapi.phy_list, "vmnic5", 1);
  Add(&pelmapi.phy_list, "VMNIC1", 2);
  Add(&pelmapi.phy_list, "vmnic2", 3);
  Add(&pelmapi.phy_list, "vmnic0", 4);
  Add(&pelmapi.iscsi_list, "iscsi_vmnic0", 5);
  Add(&pelmapi.iscsi_list, "iscsi_vmnic5", 6);
  KeepAdapterHandles(&pelmapi, &old_[0], &old_[1], &old_[2], &old_[3]);

  std::vector<std::uint32_t> phy, iscsi;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) phy.push_back(r->handle);
  for (const AdapterRecord* r = pelmapi.iscsi_list.head; r != nullptr; r = r->next) iscsi.push_back(r->handle);
  // The largest kept handle is all ones: the counter wraps and skips 0 and the kept 3.
  EXPECT_EQ(phy, (std::vector<std::uint32_t>{1, 3, 0xFFFFFFFF, 7}));
  EXPECT_EQ(iscsi, (std::vector<std::uint32_t>{9, 2}));
  EXPECT_EQ(pelmapi.phy_list.head->next->next->hMutex, 41);
  EXPECT_EQ(held->hMutex, -1);
  pelmapi.phy_list.head->next->next->hMutex = -1;  // no such set to give back
}

// Of old records whose names differ only in case the first is the one found; it gives its
// handle once, and a second new record of the name gets a new one.
TEST_F(AdapterListTest, AKeptNameGivesItsHandleOnceWhateverItsCase) {
  Add(&old_[0], "VMNIC3", 4);
  Add(&old_[0], "vmnic3", 8);
  Add(&pelmapi.phy_list, "vmnic3", 1);
  Add(&pelmapi.phy_list, "Vmnic3", 2);
  KeepAdapterHandles(&pelmapi, &old_[0], &old_[1], &old_[2], &old_[3]);
  std::vector<std::uint32_t> phy;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) phy.push_back(r->handle);
  EXPECT_EQ(phy, (std::vector<std::uint32_t>{4, 5}));
}

}  // namespace
}  // namespace skelder::testing
