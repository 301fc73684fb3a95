// The holds a command keeps on an adapter chip across processes: reads share a chip until their
// command ends, a device change holds it alone until the change ends, each waited for up to the
// bound and answered busy after it; a hold whose set cannot be had is no new failure.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "entries_fixture.h"
#include "fork_child.h"
#include "hostile_objects.h"
#include "vykmapi/core/chip_hold.h"
#include "vykmapi/core/diag_bracket.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A bracketed entry's road on the function: the chip held, diagnostic mode taken and given back.
std::uint32_t Bracketed(std::uint32_t handle) {
  AdapterRecord copy;
  DiagBracket diag("ChipHoldTest", handle);
  if (std::uint32_t s = diag.Check(&copy)) return s;
  return diag.Enter();
}

// A bracketed entry's answer and how long it took.
struct Timed {
  std::uint32_t status;
  long ms;
};
Timed TimedBracketed(std::uint32_t handle) {
  const Clock::time_point start = Clock::now();
  const std::uint32_t status = Bracketed(handle);
  return {status, MillisecondsSince(start)};
}

class ChipHoldTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    Start();
    saved_wait_ = DiagWaitMilliseconds();
    SetDiagWaitForTesting(2000);
  }
  void TearDown() override {
    SetDiagWaitForTesting(saved_wait_);
    // The sets of holds that children took and never closed (they end without the library's end).
    for (const char* name : {"vmnic0", "vmnic1", "vmnic3"}) {
      const AdapterRecord* rec = Find(name);
      if (rec != nullptr) platform::testing::RemoveSet(ChipHoldKey(rec->pci_domain, rec->pci_bus, rec->pci_device));
    }
    EntriesTest::TearDown();
  }
  unsigned saved_wait_ = 0;
};

// A change holds its chip alone from its first bracketed entry on it to its end: a read of the
// chip waits for the end and then reads, one held past the bound answers busy after it, and a
// read of another chip does not wait.
TEST_F(ChipHoldTest, AChangeHoldsItsChipAloneUntilItEnds) {
  const std::uint32_t h = H("vmnic3");
  struct Case {
    const char* name;
    unsigned change_ms;  // how long the change stays open after its bracketed entry
    std::uint32_t expected;
    long at_least_ms;
    long below_ms;
  } cases[] = {
      {"a change that ends within the bound", 500, VYKMAPI_OK, 300, 1900},
      {"a change kept past the bound", 2600, VYKMAPI_LOCK_NIC_FAILED, 1900, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child change([h, &c](Child& self) {
      {
        VykmapiDeviceChange open;
        if (Bracketed(h) != VYKMAPI_OK) return 1;
        self.Report('c');
        ::usleep(c.change_ms * 1000);
      }
      self.Report('e');
      self.AwaitGo();
      return 0;
    });
    ASSERT_EQ(change.AwaitReport(), 'c');
    if (c.expected != VYKMAPI_OK) {
      const Timed other = TimedBracketed(H("vmnic1"));
      EXPECT_EQ(other.status, VYKMAPI_OK);
      EXPECT_LT(other.ms, 500) << "another chip";
    }
    const Timed read = TimedBracketed(h);
    EXPECT_EQ(read.status, c.expected);
    EXPECT_GE(read.ms, c.at_least_ms);
    EXPECT_LT(read.ms, c.below_ms);
    EXPECT_EQ(change.AwaitReport(), 'e');
    // After the change the chip is the readers' again, and the change's process holds nothing.
    EXPECT_EQ(TimedBracketed(h).status, VYKMAPI_OK);
    change.Go();
    EXPECT_EQ(change.Wait(), 0);
    VykmapiEndCommand();
  }
}

// Reads share a chip, each until its command ends; a change of the chip waits for every reader's
// end, and two changes take turns.
TEST_F(ChipHoldTest, ReadersShareAChipAndAChangeWaitsForTheirEnd) {
  const std::uint32_t h = H("vmnic3");
  Child reader([h](Child& self) {
    if (Bracketed(h) != VYKMAPI_OK) return 1;
    self.Report('r');
    self.AwaitGo();  // its command goes on
    VykmapiEndCommand();
    return 0;
  });
  ASSERT_EQ(reader.AwaitReport(), 'r');
  const Timed shared = TimedBracketed(h);
  EXPECT_EQ(shared.status, VYKMAPI_OK);
  EXPECT_LT(shared.ms, 1000) << "readers do not wait for each other";
  VykmapiEndCommand();

  // A change waits for the reader's end; a second change waits for the first.
  auto changer = [h](long at_least_ms, unsigned keep_ms) {
    return [h, at_least_ms, keep_ms](Child& self) {
      VykmapiDeviceChange open;
      self.Report('w');
      const Timed t = TimedBracketed(h);
      if (t.status != VYKMAPI_OK) return 1;
      self.Report('c');
      ::usleep(keep_ms * 1000);
      return t.ms >= at_least_ms ? 0 : 2;
    };
  };
  // The first keeps the chip long enough that the second, however slowly it starts on a busy
  // machine, still finds it held.
  Child first(changer(250, 800));
  ASSERT_EQ(first.AwaitReport(), 'w');
  ::usleep(300 * 1000);
  reader.Go();
  EXPECT_EQ(reader.Wait(), 0);
  ASSERT_EQ(first.AwaitReport(), 'c');
  Child second(changer(200, 0));
  EXPECT_EQ(first.Wait(), 0) << "the first change waited for the reader";
  EXPECT_EQ(second.Wait(), 0) << "the second change waited for the first";
}

// A command that reads a chip and then changes it gives up its shared hold and takes the chip
// alone; a reader beside the change waits for it; after the change's end the command holds the
// chip no more.
TEST_F(ChipHoldTest, AReadingCommandThatChangesTakesTheChipAlone) {
  const std::uint32_t h = H("vmnic3");
  ASSERT_EQ(Bracketed(h), VYKMAPI_OK);
  auto reads = [h](Child&) { return Bracketed(h) == VYKMAPI_OK ? 0 : 1; };
  {
    Child beside(reads);
    EXPECT_EQ(beside.Wait(), 0) << "a shared hold lets readers in";
  }
  {
    VykmapiDeviceChange open;
    ASSERT_EQ(Bracketed(h), VYKMAPI_OK);
    SetDiagWaitForTesting(300);
    Child beside(reads);
    EXPECT_EQ(beside.Wait(), 1) << "the change holds the chip alone";
    SetDiagWaitForTesting(2000);
  }
  Child after(reads);
  EXPECT_EQ(after.Wait(), 0);
  Child change([h](Child&) {
    VykmapiDeviceChange open;
    return Bracketed(h) == VYKMAPI_OK ? 0 : 1;
  });
  EXPECT_EQ(change.Wait(), 0) << "after its change the command holds nothing of the chip";
}

// A hold whose set is not this system's own is not laid: the entry goes on as without it.
TEST_F(ChipHoldTest, AHoldThatCannotBeLaidIsNoNewFailure) {
  const AdapterRecord* rec = Find("vmnic3");
  const key_t key = ChipHoldKey(rec->pci_domain, rec->pci_bus, rec->pci_device);
  for (const auto& planted : platform::testing::AllPlantedSets()) {
    if (planted.kind == platform::testing::PlantedSet::kDeadCreator) continue;  // made again: a hold
    if (platform::testing::NeedsRoot(planted.kind) && ::geteuid() != 0) continue;
    SCOPED_TRACE(planted.name);
    ASSERT_GE(platform::testing::PlantSet(planted.kind, key, 3), 0);
    EXPECT_EQ(Bracketed(rec->handle), VYKMAPI_OK);
    {
      VykmapiDeviceChange open;
      EXPECT_EQ(Bracketed(rec->handle), VYKMAPI_OK);
    }
    VykmapiEndCommand();
    platform::testing::RemoveSet(key);
  }
}

}  // namespace
}  // namespace skelder::testing
