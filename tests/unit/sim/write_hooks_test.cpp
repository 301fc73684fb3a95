// What the chips do on writes: self-clearing register bits from the description, and the
// register and image hooks the models run.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/vmkmgmt.h"

#include "node_requests.h"
#include "sim/models/registers.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

// Writes to simulated chips and reads the result back through the same interfaces, to pin down
// where the stored value differs from the value sent. The register tests share kHost, whose
// description names one bit of register 0x100 as self-clearing; the image test describes its own
// adapter. Hook tables are handed over before UseHost and replaced by empty ones at the end, so
// that the next test starts with no extra hooks.
const std::string kHost = TenGigNodeHost(R"({"self_clearing": {"0x100": "0x80000000"}})");

using WriteHooksTest = SimHostTest;

TEST_F(WriteHooksTest, SelfClearingBitsReadBackClear) {
  UseHost(kHost);
  std::uint32_t value = 0;
  // Bit 31 is described as self-clearing and bits 0 and 1 are not, so 0x80000003 reads back as 3.
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x100, 0x80000003), 0);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x100, &value), 0);
  EXPECT_EQ(value, 3u);
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x104, 0x80000003), 0);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x104, &value), 0);
  EXPECT_EQ(value, 0x80000003u) << "only the described register";
}

// A mailbox: a command written to 0x200 is not kept; its answer appears in 0x204.
void Mailbox(sim::RegisterWrite& w) {
  // With keep false the command itself is not stored, which is why 0x200 still reads 0 after 41
  // was written to it.
  w.keep = false;
  sim::StoreRegister(w.ctx, *w.fn.adapter, 0x204, w.value + 1);
}

TEST_F(WriteHooksTest, RegisterHooksAnswerInOtherRegisters) {
  static constexpr sim::RegisterHookRow kRows[] = {{sim::Family::kTenGig, 0x200, 0x200, Mailbox}};
  sim::SetExtraWriteHooksForTesting(kRows, {});
  UseHost(kHost);
  std::uint32_t value = 0;
  ASSERT_EQ(WriteNodeRegister("vmnic0", 0x200, 41), 0);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x204, &value), 0);
  EXPECT_EQ(value, 42u);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x200, &value), 0);
  EXPECT_EQ(value, 0u);
  sim::SetExtraWriteHooksForTesting({}, {});
}

// A firmware that notes in the image's first byte how many pieces it took.
void CountPieces(sim::ImageWrite& w) {
  std::uint8_t count = 0;
  // The count lives in the image and not in the hook, so it carries over from one write to the
  // next. The image starts filled with 0, so the first call finds 0 and stores 1.
  w.ctx.state.ReadImage(w.adapter.name, w.image, 0, {&count, 1});
  ++count;
  w.ctx.state.WriteImage(w.adapter.name, w.image, 0, {&count, 1});
}

TEST_F(WriteHooksTest, ImageHooksRunAfterEachWrite) {
  static constexpr sim::ImageHookRow kRows[] = {{sim::Family::kTenGig, "nvram.bin", CountPieces}};
  sim::SetExtraWriteHooksForTesting({}, kRows);
  UseHost(R"({"adapters": [{"name": "tzn", "family": "10g", "10g": {"native": true, "nvram": {"size": 4096, "fill": 0}},
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"bus": "0x3b"},
     "ports": [{"functions": [{"function": 0, "interface": "vmnic6", "mac": "00:0e:1e:b0:00:06"}]}]}]})");
  CallerSignature sig = TenGigSignature();
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 0, &h), VMK_OK);
  vmk_MgmtInstances list{};
  ASSERT_EQ(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  std::uint8_t piece[16];
  std::fill(std::begin(piece), std::end(piece), 0xAA);
  // Three pieces at offsets clear of byte 0, so the hook's counter and the 0xAA data do not
  // overwrite each other.
  for (std::uint32_t offset : {256u, 512u, 768u}) {
    ASSERT_EQ(NativeNvmAccess(h, list.instanceId[0], 0x60000, offset, piece, sizeof piece), 0u);
  }
  std::uint8_t head[1] = {};
  ASSERT_EQ(NativeNvmAccess(h, list.instanceId[0], 0x50000, 0, head, 1), 0u);
  EXPECT_EQ(head[0], 3);
  ASSERT_EQ(NativeNvmAccess(h, list.instanceId[0], 0x50000, 512, head, 1), 0u);
  EXPECT_EQ(head[0], 0xAA);
  vmk_MgmtUserDestroy(h);
  sim::SetExtraWriteHooksForTesting({}, {});
}

}  // namespace
}  // namespace skelder::testing
