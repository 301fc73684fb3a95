// Diagnostic mode around the entries that take it for the call: taken when the caller does not
// hold the function (another process's hold makes the call fail with 63), given back on every
// path, and a caller's hold kept.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "vykmapi/core/diag_bracket.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

struct Bracketed {
  const char* entry;
  const char* interface;
  std::function<std::uint32_t(std::uint32_t handle)> call;
  std::uint32_t status;  // with diagnostic mode to be had
};

std::vector<Bracketed> BracketedEntries() {
  static std::uint32_t length = 64;
  static std::uint32_t block[2048];  // room for the largest record
  static ZOT_PARAMS zot = [] {
    ZOT_PARAMS z{};
    z.version = 3;
    return z;
  }();
  return {
      {"VykmapiGetKwadFwInfo", "vmnic1",
       [](std::uint32_t h) { return VykmapiGetKwadFwInfo(h, reinterpret_cast<KWAD_FW_INFO*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},  // this gigabit adapter has no NVRAM image
      {"VykmapiGetTzraFwInfo", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetTzraFwInfo(h, reinterpret_cast<TZRA_FW_INFO*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},  // vmnic0's driver has no NVRAM image
      {"VykmapiGetIscsiCfg", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetIscsiCfg(h, reinterpret_cast<std::uint16_t*>(block), &length); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiSetIscsiCfg", "vmnic3", [](std::uint32_t h) { return VykmapiSetIscsiCfg(h, block, 64); },
       VYKMAPI_READCONFIG},  // the adapter's flash holds no iSCSI block

      {"VykmapiGetFcoeCfg (family refused)", "vmnic1",
       [](std::uint32_t h) { return VykmapiGetFcoeCfg(h, block, &length); }, VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetFcoeCfg", "vmnic2", [](std::uint32_t h) { return VykmapiSetFcoeCfg(h, block, 64); },
       VYKMAPI_EEPROM_CORRUPTED},  // an NVRAM without the magic
      {"VykmapiGetZOTParams", "vmnic3", [](std::uint32_t h) { return VykmapiGetZOTParams(h, &zot); },
       VYKMAPI_MEMALLOC},  // nor an NVM_CFG1 image
      {"VykmapiSetZOTParams", "vmnic1", [](std::uint32_t h) { return VykmapiSetZOTParams(h, &zot); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      // Configuration entry points, with and without the device test.
      {"VykmapiConfigNicPartMAC", "vmnic0", [](std::uint32_t h) { return VykmapiConfigNicPartMAC(h); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetNicPartCfg (family refused)", "vmnic3",
       [](std::uint32_t h) { return VykmapiGetNicPartCfg(h, reinterpret_cast<NIC_PART_CFG*>(block)); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetNicPartCfg", "vmnic0",
       [](std::uint32_t h) { return VykmapiSetNicPartCfg(h, reinterpret_cast<NIC_PART_CFG*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiGetExtVPD", "vmnic0", [](std::uint32_t h) { return VykmapiGetExtVPD(h, block, &length); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiSetExtVPD (family refused)", "vmnic1", [](std::uint32_t h) { return VykmapiSetExtVPD(h, block, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetNivCfg", "vmnic2",
       [](std::uint32_t h) { return VykmapiGetNivCfg(h, reinterpret_cast<NIV_CFG*>(block)); },
       VYKMAPI_EEPROM_CORRUPTED},
      {"VykmapiSetNivCfg", "vmnic0",
       [](std::uint32_t h) { return VykmapiSetNivCfg(h, reinterpret_cast<NIV_CFG*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiGetNivPortProfile", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetNivPortProfile(h, reinterpret_cast<NIV_PORT_PROFILE*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiGetFLRCfg", "vmnic0", [](std::uint32_t h) { return VykmapiGetFLRCfg(h, block); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiSetFLRCfg (family refused)", "vmnic3", [](std::uint32_t h) { return VykmapiSetFLRCfg(h, 0); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      // The adapter's NVM holds no magic word: 58.
      {"VykmapiGetNUXXFwInfo", "vmnic3",
       [](std::uint32_t h) { return VykmapiGetNUXXFwInfo(h, reinterpret_cast<NUXX_FW_INFO*>(block)); },
       VYKMAPI_EEPROM_CORRUPTED},
      {"VykmapiGetNUXXFwInfoEx", "vmnic3",
       [](std::uint32_t h) { return VykmapiGetNUXXFwInfoEx(h, reinterpret_cast<NUXX_FW_INFO_EX*>(block)); },
       VYKMAPI_EEPROM_CORRUPTED},
      // The adapter's flash holds no NVM_CFG1 image: 1.
      {"VykmapiGetNUXXNicPartCfg", "vmnic3",
       [](std::uint32_t h) { return VykmapiGetNUXXNicPartCfg(h, reinterpret_cast<NUXX_NIC_PART_CFG*>(block)); },
       VYKMAPI_MEMALLOC},
      {"VykmapiSetNUXXNicPartCfg (family refused)", "vmnic1",
       [](std::uint32_t h) { return VykmapiSetNUXXNicPartCfg(h, reinterpret_cast<NUXX_NIC_PART_CFG*>(block)); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetVLANTableCfg", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetVLANTableCfg(h, reinterpret_cast<VLAN_TABLE*>(block)); },
       VYKMAPI_DRIVER_COMMUNICATE_ERROR},
      {"VykmapiSetVLANTableCfg", "vmnic2",
       [](std::uint32_t h) { return VykmapiSetVLANTableCfg(h, reinterpret_cast<VLAN_TABLE*>(block)); },
       VYKMAPI_EEPROM_CORRUPTED},
  };
}

class DiagBracketTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    Start();
  }
};

// Another process's hold makes the call fail with 63; without it the call takes diagnostic mode
// and gives it back; with the caller's hold the hold stays.
void ExpectBracketed(const Bracketed& e, std::uint32_t h, bool (*held)(const char*)) {
  SCOPED_TRACE(e.entry);
  {
    DiagHolder holder(h);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(e.call(h), VYKMAPI_LOCK_NIC_FAILED) << "it asks for diagnostic mode";
    EXPECT_EQ(holder.Release(), 0);
  }
  EXPECT_EQ(e.call(h), e.status);
  EXPECT_FALSE(held(e.interface)) << "given back after the call";
  EXPECT_TRUE(FreeForOthers(h));
  ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  EXPECT_EQ(e.call(h), e.status);
  EXPECT_TRUE(held(e.interface)) << "the caller's hold stays";
  ASSERT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
}

TEST_F(DiagBracketTest, EveryBracketedEntryTakesAndGivesBack) {
  for (const Bracketed& e : BracketedEntries()) ExpectBracketed(e, H(e.interface), Held);
}

// A legacy record made by hand reaches the bracket of the ASF table entries.
TEST_F(DiagBracketTest, TheLegacyAsfTableEntries) {
  AdapterRecord* rec = Find("vmnic0");
  rec->info.nic_type = kNicLegacyGigabit;
  rec->flags |= kFlagAsfPossible;
  static std::uint32_t table[8] = {1};
  ExpectBracketed({"VykmapiGetASFTable", "vmnic0", [](std::uint32_t h) { return VykmapiGetASFTable(h, table); },
                   VYKMAPI_NOT_SUPPORTED_NIC},
                  rec->handle, Held);
  ExpectBracketed({"VykmapiSetASFTable", "vmnic0", [](std::uint32_t h) { return VykmapiSetASFTable(h, table); },
                   VYKMAPI_NOT_SUPPORTED_NIC},
                  rec->handle, Held);
  rec->info.nic_type = kNicTenGig;
}

// The mechanism itself on a successful call and on one that fails after taking the lock.
TEST_F(DiagBracketTest, TheBracketGivesBackOnEveryPath) {
  const std::uint32_t h = H("vmnic0");
  AdapterRecord copy;
  for (bool succeeds : {true, false}) {
    auto body = [&]() -> std::uint32_t {
      DiagBracket diag("Body", h);
      if (std::uint32_t s = diag.Check(&copy)) return s;
      if (std::uint32_t s = diag.Enter()) return s;
      EXPECT_TRUE(Held("vmnic0"));
      EXPECT_FALSE(diag.caller_holds());
      return succeeds ? VYKMAPI_OK : VYKMAPI_NOT_SUPPORTED_NIC;
    };
    EXPECT_EQ(body(), succeeds ? VYKMAPI_OK : VYKMAPI_NOT_SUPPORTED_NIC);
    EXPECT_FALSE(Held("vmnic0"));
  }
  DiagBracket lookup("Body", 0xFFFF);
  EXPECT_EQ(lookup.Check(&copy), VYKMAPI_INVALID_HANDLE);
}

}  // namespace
}  // namespace skelder::testing
