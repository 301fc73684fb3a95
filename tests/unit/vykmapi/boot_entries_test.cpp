// The firmware-information and pre-boot configuration entries: their checks in order, the
// family routine each family and edition reaches, and the FCoE boot protocol on earlier
// families.

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "entries_fixture.h"

namespace skelder::testing {
namespace {

class BootEntriesTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    LogAt("5");
    Start();
  }
};

TEST_F(BootEntriesTest, ArgumentsAreTestedBeforeTheAdapter) {
  std::uint32_t length = 0;
  std::uint32_t buffer[4] = {};
  ZOT_PARAMS zot{};
  // A missing pointer answers 5 even for a handle of no adapter...
  EXPECT_EQ(VykmapiGetIscsiCfg(0xFFFF, nullptr, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiSetIscsiCfg(0xFFFF, nullptr, 4), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetFcoeCfg(0xFFFF, buffer, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiSetFcoeCfg(0xFFFF, nullptr, 4), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetZOTParams(0xFFFF, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiSetZOTParams(0xFFFF, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetIscsiCfg(0xFFFF, nullptr, &length), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(VykmapiGetZOTParams(0xFFFF, &zot), VYKMAPI_INVALID_HANDLE);
  // ...except for the firmware-information entries, which test the family first.
  EXPECT_EQ(VykmapiGetKwadFwInfo(0xFFFF, nullptr), VYKMAPI_INVALID_HANDLE);
  EXPECT_EQ(VykmapiGetKwadFwInfo(H("vmnic0"), nullptr), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiGetKwadFwInfo(H("vmnic1"), nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetTzraFwInfo(H("vmnic1"), nullptr), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiGetTzraFwInfo(H("vmnic2"), nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(Logged("VykmapiGetIscsiCfg() CanDoDiag() failed, return 4"));
}

TEST_F(BootEntriesTest, EachFamilyReachesItsRoutine) {
  std::uint32_t length = 0;
  std::uint32_t block[160] = {};  // room for the largest record
  ZOT_PARAMS zot{};
  zot.version = 3;
  // The gigabit family's routines read its NVRAM, which this host's adapter does not have (28).
  struct Case {
    const char* interface;
    bool lkp;
    std::uint32_t (*call)(std::uint32_t, void*, std::uint32_t*);
    const char* logged;
  } cases[] = {
      {"vmnic1", false, [](std::uint32_t h, void* b, std::uint32_t* l) { return VykmapiGetIscsiCfg(h, static_cast<std::uint16_t*>(b), l); },
       "VykmapiGetIscsiCfg() GetKwadIscsiCfg() failed 28"},
      {"vmnic0", false, [](std::uint32_t h, void* b, std::uint32_t*) { return VykmapiSetIscsiCfg(h, static_cast<std::uint32_t*>(b), 32); },
       "VykmapiSetIscsiCfg() SetTzraIscsiCfg() failed 28"},  // no NVRAM image
      {"vmnic3", false, [](std::uint32_t h, void* b, std::uint32_t* l) { return VykmapiGetFcoeCfg(h, static_cast<std::uint32_t*>(b), l); },
       "VykmapiGetFcoeCfg() GetNUXXFcoeCfg() failed 2"},  // the flash holds no FCoE block
      {"vmnic2", false, [](std::uint32_t h, void* b, std::uint32_t*) { return VykmapiSetFcoeCfg(h, static_cast<std::uint32_t*>(b), 32); },
       "VykmapiSetFcoeCfg() SetTzraFcoeCfg() failed 58"},  // an NVRAM without the magic
      {"vmnic3", false, [](std::uint32_t h, void* z, std::uint32_t*) { return VykmapiGetZOTParams(h, static_cast<ZOT_PARAMS*>(z)); },
       "VykmapiGetZOTParams() GetNUXXZotCfg() failed 1"},  // nor an NVM_CFG1 image
      {"vmnic3", true, [](std::uint32_t h, void* z, std::uint32_t*) { return VykmapiGetZOTParams(h, static_cast<ZOT_PARAMS*>(z)); },
       "VykmapiGetZOTParams() GetLKAPrimeZotCfg() failed 5"},  // the driver has no boot-agent options
      {"vmnic3", true, [](std::uint32_t h, void* z, std::uint32_t*) { return VykmapiSetZOTParams(h, static_cast<ZOT_PARAMS*>(z)); },
       "VykmapiSetZOTParams() SetLKPZotCfg() failed 5"},
      {"vmnic1", false, [](std::uint32_t h, void* z, std::uint32_t*) { return VykmapiSetZOTParams(h, static_cast<ZOT_PARAMS*>(z)); },
       "VykmapiSetZOTParams() SetKwadZotCfg() failed 28"},
      // Families without a routine are refused after diagnostic mode was taken.
      {"vmnic1", false, [](std::uint32_t h, void* b, std::uint32_t* l) { return VykmapiGetFcoeCfg(h, static_cast<std::uint32_t*>(b), l); },
       "VykmapiGetFcoeCfg() not supported NIC card"},
      {"vmnic1", false, [](std::uint32_t h, void* i, std::uint32_t*) { return VykmapiGetKwadFwInfo(h, static_cast<KWAD_FW_INFO*>(i)); },
       "VykmapiGetKwadFwInfo() GetKwadFwInfo() failed 28"},
  };
  for (const Case& c : cases) {
    AdapterRecord* rec = Find(c.interface);
    rec->flags = c.lkp ? (rec->flags | kFlagLkp) : (rec->flags & ~kFlagLkp);
    void* record = std::strstr(c.logged, "Zot") != nullptr ? static_cast<void*>(&zot) : static_cast<void*>(block);
    // The routine's status as the entry logs it, else 36.
    const char* failed = std::strstr(c.logged, "failed ");
    const std::uint32_t expected =
        failed != nullptr ? static_cast<std::uint32_t>(std::atoi(failed + 7)) : VYKMAPI_NOT_SUPPORTED_NIC;
    EXPECT_EQ(c.call(rec->handle, record, &length), expected) << c.logged;
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
  }
}

TEST_F(BootEntriesTest, FcoeBootProtocolOnlyForTheFamiliesThatOfferIt) {
  ZOT_PARAMS zot{};
  zot.version = 3;
  zot.boot_protocol = kBootProtocolFcoe;
  // Refused before diagnostic mode is asked for: another process's hold does not matter.
  DiagHolder holder(H("vmnic1"));
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(VykmapiSetZOTParams(H("vmnic1"), &zot), VYKMAPI_FEATURE_NOT_AVAILABLE);
  EXPECT_EQ(holder.Release(), 0);
  // The 10G family reaches its routine (vmnic0's driver has no NVRAM image).
  EXPECT_EQ(VykmapiSetZOTParams(H("vmnic0"), &zot), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_TRUE(Logged("VykmapiSetZOTParams() Set FCoE Protocol for  [5] NIC Type "));
  EXPECT_TRUE(Logged("VykmapiSetZOTParams() SetTzraZotCfg() failed 28"));
}

}  // namespace
}  // namespace skelder::testing
