// Diagnostic mode around the entries that take it for the call: taken when the caller does not
// hold the function (another process's hold makes the call fail with 63), given back on every
// path, and a caller's hold kept.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "vykmapi/diag_bracket.h"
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
  static std::uint32_t block[16];
  static ZOT_PARAMS zot = [] {
    ZOT_PARAMS z{};
    z.version = 3;
    return z;
  }();
  return {
      {"VykmapiGetKwadFwInfo", "vmnic1",
       [](std::uint32_t h) { return VykmapiGetKwadFwInfo(h, reinterpret_cast<KWAD_FW_INFO*>(block)); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetTzraFwInfo", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetTzraFwInfo(h, reinterpret_cast<TZRA_FW_INFO*>(block)); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetIscsiCfg", "vmnic0",
       [](std::uint32_t h) { return VykmapiGetIscsiCfg(h, reinterpret_cast<std::uint16_t*>(block), &length); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetIscsiCfg", "vmnic3", [](std::uint32_t h) { return VykmapiSetIscsiCfg(h, block, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetFcoeCfg (family refused)", "vmnic1",
       [](std::uint32_t h) { return VykmapiGetFcoeCfg(h, block, &length); }, VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetFcoeCfg", "vmnic2", [](std::uint32_t h) { return VykmapiSetFcoeCfg(h, block, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetZOTParams", "vmnic3", [](std::uint32_t h) { return VykmapiGetZOTParams(h, &zot); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetZOTParams", "vmnic1", [](std::uint32_t h) { return VykmapiSetZOTParams(h, &zot); },
       VYKMAPI_NOT_SUPPORTED_NIC},
  };
}

class DiagBracketTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    Start();
  }
};

TEST_F(DiagBracketTest, EveryBracketedEntryTakesAndGivesBack) {
  for (const Bracketed& e : BracketedEntries()) {
    SCOPED_TRACE(e.entry);
    const std::uint32_t h = H(e.interface);
    {
      DiagHolder holder(h);
      ASSERT_TRUE(holder.held());
      EXPECT_EQ(e.call(h), VYKMAPI_LOCK_NIC_FAILED) << "it asks for diagnostic mode";
      EXPECT_EQ(holder.Release(), 0);
    }
    EXPECT_EQ(e.call(h), e.status);
    EXPECT_FALSE(Held(e.interface)) << "given back after the call";
    EXPECT_TRUE(FreeForOthers(h));
    ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
    EXPECT_EQ(e.call(h), e.status);
    EXPECT_TRUE(Held(e.interface)) << "the caller's hold stays";
    ASSERT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  }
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
