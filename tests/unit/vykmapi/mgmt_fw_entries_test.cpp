// The legacy management-firmware entries: every family of this product line answers 36 (the
// ASF tables 56), after the argument tests that come first.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "entries_fixture.h"

namespace skelder::testing {
namespace {

// One entry under test. The call takes the handle as its argument, so the same row can be run on
// each adapter and on a handle that no adapter has.
struct Row {
  const char* entry;
  std::function<std::uint32_t(std::uint32_t handle)> call;
  std::uint32_t status;  // on every family of this product line
};

// The lambdas capture nothing and run after Rows() has returned, so the buffers they use have to
// be static. The rows share them, and what one call writes the next one sees. The arguments are
// ones the argument tests let through, such as the offsets 0, 4 and 8 where 2 is refused;
// otherwise VYKMAPI_INVALID_PARAMETER would hide the family's answer.
std::vector<Row> Rows() {
  static std::uint32_t word = 0;
  static std::int32_t buffer[16];
  static std::uint8_t bytes[64];
  static std::uint32_t record[64] = {1};
  return {
      {"VykmapiGetASFTable", [](std::uint32_t h) { return VykmapiGetASFTable(h, record); }, VYKMAPI_ASF_NOT_CAPABLE},
      {"VykmapiSetASFTable", [](std::uint32_t h) { return VykmapiSetASFTable(h, record); }, VYKMAPI_ASF_NOT_CAPABLE},
      {"VykmapiGetFirmwareInfo", [](std::uint32_t h) { return VykmapiGetFirmwareInfo(h, record); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiWriteFirmwareInfo", [](std::uint32_t h) { return VykmapiWriteFirmwareInfo(h, record, 1); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtProcessors", [](std::uint32_t h) { return VykmapiGetMgmtProcessors(h, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtEnableState", [](std::uint32_t h) { return VykmapiGetMgmtEnableState(h, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetMgmtEnableState", [](std::uint32_t h) { return VykmapiSetMgmtEnableState(h, 1); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiAssertMgmtEvent", [](std::uint32_t h) { return VykmapiAssertMgmtEvent(h, 1, 2, 3, bytes, 8); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtOTPKeys", [](std::uint32_t h) { return VykmapiGetMgmtOTPKeys(h, &word, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtDataLength", [](std::uint32_t h) { return VykmapiGetMgmtDataLength(h, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtWebDataLength", [](std::uint32_t h) { return VykmapiGetMgmtWebDataLength(h, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtData", [](std::uint32_t h) { return VykmapiGetMgmtData(h, 0, buffer, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtWebData", [](std::uint32_t h) { return VykmapiGetMgmtWebData(h, 4, buffer, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetMgmtData", [](std::uint32_t h) { return VykmapiSetMgmtData(h, 8, buffer, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetMgmtWebData", [](std::uint32_t h) { return VykmapiSetMgmtWebData(h, 0, buffer, 16); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiCreateMgmtData", [](std::uint32_t h) { return VykmapiCreateMgmtData(h, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiCreateMgmtWebData", [](std::uint32_t h) { return VykmapiCreateMgmtWebData(h, 6); },
       VYKMAPI_NOT_SUPPORTED_NIC},  // the family comes before the length
      {"VykmapiGetMgmtConfigLength", [](std::uint32_t h) { return VykmapiGetMgmtConfigLength(h, &word); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtConfig", [](std::uint32_t h) { return VykmapiGetMgmtConfig(h, buffer, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiSetMgmtConfig", [](std::uint32_t h) { return VykmapiSetMgmtConfig(h, buffer, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
      {"VykmapiGetMgmtSharedMem", [](std::uint32_t h) { return VykmapiGetMgmtSharedMem(h, 0, bytes, 64); },
       VYKMAPI_NOT_SUPPORTED_NIC},
  };
}

class MgmtFwEntriesTest : public EntriesTest {
 protected:
  // The host is started for each test after the base class's own set-up, so the bodies can go
  // straight to H() and Find().
  void SetUp() override {
    EntriesTest::SetUp();
    Start();
  }
};

// Runs each row on four adapters and then on 0xFFFF. The unknown handle gives
// VYKMAPI_INVALID_HANDLE in the ASF rows too, so the handle is resolved before the family is
// judged.
TEST_F(MgmtFwEntriesTest, EveryFamilyOfThisLineIsRefused) {
  for (const Row& r : Rows()) {
    for (const char* name : {"vmnic0", "vmnic1", "vmnic2", "vmnic3"}) {
      EXPECT_EQ(r.call(H(name)), r.status) << r.entry << " " << name;
      // Asked straight after each call, so an entry that refuses but leaves Held() true is
      // reported with its row and adapter.
      EXPECT_FALSE(Held(name)) << r.entry << " " << name;
    }
    EXPECT_EQ(r.call(0xFFFF), VYKMAPI_INVALID_HANDLE) << r.entry;
  }
}

// Most cases use vmnic0, whose family would answer VYKMAPI_NOT_SUPPORTED_NIC, so another answer
// shows that the argument was judged first. The first two pass 0xFFFF with a null pointer and
// still expect VYKMAPI_INVALID_PARAMETER: the pointers are judged even before the handle.
TEST_F(MgmtFwEntriesTest, ArgumentsComeBeforeTheFamily) {
  const std::uint32_t h = H("vmnic0");
  std::int32_t buffer[4] = {};
  std::uint8_t bytes[16] = {};
  std::uint32_t word = 0;
  // The lambdas hold the test's locals by reference, so they may run only while this test body
  // does.
  struct Case {
    const char* what;
    std::function<std::uint32_t()> call;
    std::uint32_t status;
  } cases[] = {
      {"enable state, no pointer, no adapter", [] { return VykmapiGetMgmtEnableState(0xFFFF, nullptr); },
       VYKMAPI_INVALID_PARAMETER},
      {"OTP keys, one pointer", [&] { return VykmapiGetMgmtOTPKeys(0xFFFF, &word, nullptr); },
       VYKMAPI_INVALID_PARAMETER},
      {"data at an odd offset", [&] { return VykmapiGetMgmtData(h, 2, buffer, 4); }, VYKMAPI_INVALID_PARAMETER},
      {"web data without buffer", [&] { return VykmapiSetMgmtWebData(h, 0, nullptr, 4); }, VYKMAPI_INVALID_PARAMETER},
      {"event message missing", [&] { return VykmapiAssertMgmtEvent(h, 1, 1, 1, nullptr, 4); },
       VYKMAPI_INVALID_PARAMETER},
      {"shared memory past 4 KiB", [&] { return VykmapiGetMgmtSharedMem(h, 4092, bytes, 8); },
       VYKMAPI_INVALID_PARAMETER},
      {"shared memory of 6 bytes", [&] { return VykmapiGetMgmtSharedMem(h, 0, bytes, 6); }, VYKMAPI_INVALID_PARAMETER},
      {"shared memory beyond 32 bits", [&] { return VykmapiGetMgmtSharedMem(h, 0xFFFFFFFC, bytes, 8); },
       VYKMAPI_INVALID_PARAMETER},
      {"configuration of nothing", [&] { return VykmapiSetMgmtConfig(h, buffer, 0); }, VYKMAPI_OK},
      {"processors without mask", [&] { return VykmapiGetMgmtProcessors(h, nullptr); }, VYKMAPI_INVALID_PARAMETER},
  };
  // The two range cases differ in their sums: 4092 + 8 is 4100, just past 4096, while 0xFFFFFFFC +
  // 8 wraps to 4 in 32 bits and would pass a limit on the wrapped sum. A configuration length of 0
  // answers VYKMAPI_OK, also ahead of the family.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.status) << c.what;
}

TEST_F(MgmtFwEntriesTest, AsfTablesOfAnAsfCapableLegacyRecord) {
  // A legacy record made by hand: the ASF gates pass and the chip layer is reached.
  AdapterRecord* rec = Find("vmnic0");
  rec->info.nic_type = kNicLegacyGigabit;
  // Both flags are set together: the first opens the ASF gate, and the second then decides the
  // answer, which shows that the gate was passed.
  rec->flags |= kFlagAsfPossible | kFlagDriverNotInstalled;
  std::uint32_t table[8] = {1};
  EXPECT_EQ(VykmapiGetASFTable(rec->handle, table), VYKMAPI_DRIVER_NOT_INSTALLED);
  rec->flags &= ~kFlagDriverNotInstalled;
  EXPECT_EQ(VykmapiGetASFTable(rec->handle, nullptr), VYKMAPI_INVALID_PARAMETER);
  // Not VYKMAPI_ASF_NOT_CAPABLE, as in the table above, so this refusal comes from behind the ASF
  // gates.
  EXPECT_EQ(VykmapiSetASFTable(rec->handle, table), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_FALSE(Held("vmnic0"));
  // The record was edited in place, so its type is put back before the test ends.
  rec->info.nic_type = kNicTenGig;
}

}  // namespace
}  // namespace skelder::testing
