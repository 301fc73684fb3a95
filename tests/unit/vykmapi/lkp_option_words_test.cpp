// The Lkp edition's option words as stores of a device change: recorded with each option's width
// and first word before they go (the setters' transactions each a store), left out when the
// options hold them already, and put back by the next start after a cut, a value wider than its
// option included (the option keeps its low bytes).

#include <filesystem>
#include <string>
#include <vector>

#include "current_fixture.h"
#include "current_lkp_options.h"
#include "fork_child.h"
#include "vykmapi/core/change_record.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/native_access/native_family.h"

namespace skelder::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kBus = 0x4b;
constexpr ChangeChip kChip{0, kBus, 0};
// The boot protocol (one byte) of function 1 and the VLAN id (two bytes) of function 0.
constexpr std::uint16_t kProtocol = 69, kVlanId = 132;

class LkpOptionWordsTest : public CurrentTest {
 protected:
  void SetUp() override {
    CurrentTest::SetUp();
    CurrentDescription lkp;
    lkp.name = "lkp";
    lkp.device = "0x8170";
    lkp.subsystem = "0x121d";
    lkp.bus = kBus;
    lkp.current_extra = ", \"options\": " + LkpOptionsJson({{kProtocol, 1, 7}, {kVlanId, 0, 0x0102}});
    Start(lkp);
  }
  std::string RecordPath() const {
    return root_ + "/var/tmp/Kolvan_Corporation/vykmapiesx/" + ChangeRecordName(kChip);
  }
  bool HasRecord() const { return std::filesystem::exists(RecordPath()); }
  // The two options' values as the driver reads them.
  static std::vector<std::uint32_t> Values() {
    NvmCfgOption list[2] = {};
    list[0].option_id = kProtocol;
    list[0].entity = 1;
    list[1].option_id = kVlanId;
    list[1].entity = 0;
    EXPECT_EQ(vyk_lkp_get_nvm_cfg_list(Rec("vmnic10"), 2, list), VYKMAPI_OK);
    return {list[0].data[0], std::uint32_t{list[1].data[0]} | std::uint32_t{list[1].data[1]} << 8};
  }
  // Both words in one transaction, as a caller's own writes.
  static std::uint32_t StoreBoth(std::uint32_t protocol, std::uint32_t vlan) {
    AdapterRecord* rec = Rec("vmnic10");
    const NvmOptionWord words[] = {{kProtocol, 1, protocol}, {kVlanId, 0, vlan}};
    return vyk_lkp_store_option_words(rec, words, [&] {
      std::uint32_t s = vyk_lkp_set_nvm_cfg_option_internal(rec->service_name, kProtocol, 0x12, 1, protocol, 0);
      if (s == 0) s = vyk_lkp_set_nvm_cfg_option_internal(rec->service_name, kVlanId, 0x1C, 0, vlan, 0);
      return s;
    });
  }
  void Restart() {
    while (pelmapi.ref_count != 0) VykmapiUninitialize();
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
};

TEST_F(LkpOptionWordsTest, RecordedWithTheirWidthsAndGoneAtTheEnd) {
  {
    VykmapiDeviceChange change;
    ASSERT_EQ(StoreBoth(3, 0x0A0B), VYKMAPI_OK);
    const std::optional<ChangeRecord> r = DecodeChangeRecord(ReadFile(RecordPath()));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->stores.size(), 1u);
    EXPECT_EQ(r->stores[0].target, (ChangeTarget{"options", "lkpword", 0, {kProtocol, 1, kVlanId, 0}}));
    EXPECT_EQ(r->stores[0].before, (Bytes{1, 7, 0, 0, 0, 2, 2, 1, 0, 0}));
    EXPECT_EQ(r->stores[0].after, (Bytes{4, 3, 0, 0, 0, 4, 0x0B, 0x0A, 0, 0}));
  }
  EXPECT_FALSE(HasRecord());
  EXPECT_EQ(Values(), (std::vector<std::uint32_t>{3, 0x0A0B}));
}

// The single-function SR-IOV setter's two transactions and the DCBX mode's option, each a store.
TEST_F(LkpOptionWordsTest, TheSettersStoreEachTransaction) {
  const std::uint32_t handle = H("vmnic11");
  {
    VykmapiDeviceChange change;
    ASSERT_EQ(VykmapiSetSRIOVforSF(handle, 1, 4), VYKMAPI_REBOOT_REQUIRED);
    std::uint32_t dcbx[2] = {1, 2};  // version 1, mode 2
    ASSERT_EQ(VykmapiSetDcbNvramCfg(handle, dcbx), VYKMAPI_REBOOT_REQUIRED);
    const std::optional<ChangeRecord> r = DecodeChangeRecord(ReadFile(RecordPath()));
    ASSERT_TRUE(r);
    std::vector<ChangeTarget> targets;
    for (const ChangeStore& s : r->stores) targets.push_back(s.target);
    EXPECT_EQ(targets, (std::vector<ChangeTarget>{{"options", "lkpword", 1, {74, 1}},
                                                  {"options", "lkpword", 1, {70, 0}},
                                                  {"options", "lkpword", 1, {26, 0}}}));
  }
  EXPECT_FALSE(HasRecord());
}

TEST_F(LkpOptionWordsTest, WordsTheOptionsHoldAreLeftOut) {
  sim::Journal().Clear();
  {
    VykmapiDeviceChange change;
    // The VLAN id's option keeps the low two bytes of the word: it holds 0x0102 already.
    ASSERT_EQ(StoreBoth(7, 0x30102), VYKMAPI_OK);
    EXPECT_FALSE(HasRecord());
  }
  for (const OptionRequest& r : OptionRequests()) EXPECT_NE(r.command, 37u) << "option " << r.id;
  // A single word alone, outside a change, goes as ever.
  EXPECT_EQ(vyk_lkp_store_option_word(Rec("vmnic10"), {kProtocol, 1, 7}, 0x1E), VYKMAPI_OK);
  EXPECT_EQ(OptionRequests().back(), (OptionRequest{37, kProtocol, 1, 0x1E, 7, 0}));
}

TEST_F(LkpOptionWordsTest, ACutChangeIsPutBackByTheNextStart) {
  struct Case {
    const char* what;
    std::uint32_t protocol, vlan;
  } cases[] = {
      {"values that fit", 4, 0x0A0B},
      {"a VLAN id wider than its option", 4, 0x12345},
  };
  for (const Case& c : cases) {
    {
      Child child([&](Child&) {
        VykmapiDeviceChange change;
        if (StoreBoth(c.protocol, c.vlan) != VYKMAPI_OK) return 1;
        ::_exit(0);  // cut short: the change never ends
      });
      ASSERT_EQ(child.Wait(), 0) << c.what;
    }
    ASSERT_TRUE(HasRecord()) << c.what;
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{c.protocol, c.vlan & 0xFFFF})) << c.what;
    Restart();
    EXPECT_FALSE(HasRecord()) << c.what;
    EXPECT_EQ(Values(), (std::vector<std::uint32_t>{7, 0x0102})) << c.what;
  }
}

}  // namespace
}  // namespace skelder::testing
