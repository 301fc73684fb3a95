// The earlier families' NVRAM transport: the path by driver, the pieces and their pacing, the
// write magic, short answers, failures with the node closed, the legacy retry rule, and the
// write of an EEPROM shared with a sibling function.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "legacy_fixture.h"
#include "platform/clock.h"
#include "sim/backend/descriptors.h"
#include "sim/models/registers.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/nvram_kind.h"

namespace skelder::testing {
namespace {

// The process's real descriptors and the simulated host's (driver nodes, sockets).
std::size_t OpenDescriptors() {
  // The descriptor that the directory iterator opens is itself listed, so the count is one too
  // high each time. Comparing two counts still works, because both carry the same extra one.
  std::size_t n = sim::OpenSimDescriptors();
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class NvramAccessTest : public LegacyTest {};

TEST_F(NvramAccessTest, PiecesOfTheNodeFamiliesAndTheirPacing) {
  StartLegacy();
  const std::vector<std::uint8_t> image = KwadImage().Build();
  // What vmnic0's NVRAM is expected to hold; vmnic1's holds the built image. The choice between
  // them is made when the bytes are compared.
  const std::vector<std::uint8_t> counting = CountingBytes(8192);
  // The pieces are the request lengths the journal should show: 2049 bytes go as 1024, 1024 and 1,
  // and a length of 0 makes no request. Offsets such as 3 and 10 show that an unaligned start is
  // not widened to a word boundary.
  struct Case {
    const char* interface;
    std::uint32_t offset;
    std::uint32_t length;
    std::vector<std::uint64_t> pieces;
  } cases[] = {
      {"vmnic1", 0, 16, {16}},
      {"vmnic1", 4, 20, {20}},
      {"vmnic1", 0, 1500, {1024, 476}},
      {"vmnic1", 100, 0, {}},
      {"vmnic0", 3, 16, {16}},
      {"vmnic0", 10, 2049, {1024, 1024, 1}},
  };
  // With the fake clock the elapsed time is exact and can be compared for equality: three pieces
  // take 3000 microseconds, and no pieces take none.
  platform::FakeClock clock;
  platform::SetClock(&clock);
  for (const Case& c : cases) {
    sim::Journal().Clear();
    AdapterRecord rec = Copy(c.interface);
    // One guard byte past the requested length shows an overrun. It also keeps the buffer from
    // being empty in the case of length 0.
    std::vector<std::uint8_t> got(c.length + 1, 0xEE);
    const std::int64_t before = clock.NowMicroseconds();
    ASSERT_EQ(RuvoReadEeprom(&rec, c.offset, got.data(), c.length), VYKMAPI_OK) << c.interface << " " << c.length;
    EXPECT_EQ(Lengths("ethtool.GEEPROM"), c.pieces) << c.interface << " " << c.length;
    EXPECT_EQ(clock.NowMicroseconds() - before, static_cast<std::int64_t>(1000 * c.pieces.size())) << "1 ms a piece";
    const std::vector<std::uint8_t>& nvram = std::string(c.interface) == "vmnic1" ? image : counting;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.length, nvram.begin() + c.offset)) << "NVRAM order";
    EXPECT_EQ(got[c.length], 0xEE) << "nothing past the length";
  }
  platform::SetClock(nullptr);
}

TEST_F(NvramAccessTest, WritesCarryTheMagicAndAreStoredAsGiven) {
  StartLegacy();
  AdapterRecord rec = Copy("vmnic1");
  const std::vector<std::uint8_t> data = CountingBytes(1100);
  // 1100 bytes make two requests, 1024 at 0x500 and the remaining 76 at 0x900. Each request must
  // carry the magic, not just the first.
  ASSERT_EQ(RuvoWriteEeprom(&rec, 0x500, data.data(), 1100), VYKMAPI_OK);
  const std::vector<sim::NodeEntry> writes = Requests("ethtool.SEEPROM");
  ASSERT_EQ(writes.size(), 2u);
  for (const sim::NodeEntry& w : writes) EXPECT_EQ(w.sub, kNvramWriteMagic);
  EXPECT_EQ(writes[0].offset, 0x500u);
  EXPECT_EQ(writes[1].offset, 0x500u + 1024);
  std::vector<std::uint8_t> back(1100);
  ASSERT_EQ(RuvoReadEeprom(&rec, 0x500, back.data(), 1100), VYKMAPI_OK);
  EXPECT_EQ(back, data);
  // Another magic is the caller's own request; the gigabit driver refuses it.
  EXPECT_EQ(EthtoolSetEeprom(&rec, 0, data.data(), 4, kPhyUpgradePrepareMagic), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  EXPECT_EQ(Requests("ethtool.SEEPROM").back().sub, kPhyUpgradePrepareMagic);
}

TEST_F(NvramAccessTest, AShortAnswerLeavesTheRestOfThePieceAtAllOnes) {
  // The driver gives only 6 of the 20 bytes. The call still succeeds, so a caller learns of a
  // short answer only from the 0xFF bytes. The buffer starts uninitialised, so those bytes can
  // only come from the call.
  StartLegacy(KwadImage().Build(), "", R"(, "eeprom_answer_limit": 6)");
  AdapterRecord rec = Copy("vmnic1");
  std::uint8_t got[20];
  ASSERT_EQ(EthtoolGetEeprom(&rec, 0, got, 20), VYKMAPI_OK);
  const std::vector<std::uint8_t> image = KwadImage().Build();
  EXPECT_TRUE(std::equal(got, got + 6, image.begin()));
  for (int i = 6; i < 20; ++i) EXPECT_EQ(got[i], 0xFF) << i;
}

TEST_F(NvramAccessTest, TheNativeDriverWhateverItsName) {
  StartLegacy();
  AdapterRecord rec = Copy("vmnic2");
  // Changing the name in this private copy must not change the path, so the native driver has to
  // be recognised by something other than driver_name.
  std::snprintf(rec.driver_name, sizeof rec.driver_name, "pwf2");
  std::uint8_t got[4] = {};
  ASSERT_EQ(RuvoReadEeprom(&rec, 16, got, 4), VYKMAPI_OK);
  EXPECT_EQ(got[0], 0xa1);
  EXPECT_EQ(got[3], 0xa4);
  const std::uint8_t word[4] = {9, 8, 7, 6};
  ASSERT_EQ(RuvoWriteEeprom(&rec, 32, word, 4), VYKMAPI_OK);
  ASSERT_EQ(RuvoReadEeprom(&rec, 32, got, 4), VYKMAPI_OK);
  // The word 9, 8, 7, 6 comes back as 6, 7, 8, 9, so index 1 holds 7. Had it been stored in the
  // given order, index 1 would hold 8.
  EXPECT_EQ(got[1], 7) << "the 10G driver stores the word byte-reversed";
  EXPECT_TRUE(sim::Journal().NodeEntries().empty()) << "no node request for the native driver";
}

TEST_F(NvramAccessTest, FailuresAnswer28WithTheNodeClosed) {
  struct Case {
    const char* name;
    const char* interface;
    const char* fault;
    bool write;
  } cases[] = {
      {"read, no node", "vmnic9", "", false},
      {"read, second piece", "vmnic1", R"({"on": "vmnic1", "request": "ethtool.GEEPROM", "errno": "EIO", "nth": 2})",
       false},
      {"write, no node", "vmnic9", "", true},
      {"write, first piece", "vmnic1", R"({"on": "vmnic1", "request": "ethtool.SEEPROM", "errno": "EIO"})", true},
  };
  for (const Case& c : cases) {
    StartLegacy(KwadImage().Build(), c.fault);
    AdapterRecord rec = Copy("vmnic1");
    // Only the name in the copied record changes. With vmnic9 there is no node to open, so the
    // call fails before any request is made.
    std::snprintf(rec.service_name, sizeof rec.service_name, "%s", c.interface);
    std::vector<std::uint8_t> bytes(1500, 0x5A);
    // Counted after the library has started, so that only descriptors opened by the call itself
    // can make a difference. The 1500 bytes take two pieces, which lets the second case fail with
    // the node open and one piece already read.
    const std::size_t open_before = OpenDescriptors();
    const std::uint32_t s = c.write ? RuvoWriteEeprom(&rec, 0, bytes.data(), 1500)
                                    : RuvoReadEeprom(&rec, 0, bytes.data(), 1500);
    EXPECT_EQ(s, VYKMAPI_DRIVER_COMMUNICATE_ERROR) << c.name;
    EXPECT_EQ(OpenDescriptors(), open_before) << c.name;
    VykmapiUninitialize();
  }
}

TEST_F(NvramAccessTest, TheLegacyPathRetriesOnlyWhileTheDriverAnswersEfault) {
  struct Case {
    const char* name;
    const char* fault;
    std::uint32_t status;
    std::size_t requests;
  } cases[] = {
      {"three busy answers", R"({"on": "vmnic1", "request": "ethtool.GEEPROM", "errno": "EFAULT", "count": 3})",
       VYKMAPI_OK, 4 + 1},
      {"busy every time", R"({"on": "vmnic1", "request": "ethtool.GEEPROM", "errno": "EFAULT"})",
       VYKMAPI_LOCK_NIC_FAILED, 10},
      {"another error", R"({"on": "vmnic1", "request": "ethtool.GEEPROM", "errno": "EIO"})",
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, 1},
  };
  for (const Case& c : cases) {
    StartLegacy(KwadImage().Build(), c.fault);
    AdapterRecord rec = LegacyRecord("vmnic1");
    rec.eeprom_type = kNvramIsEeprom;  // 16-byte pieces
    SocketCloser closer{&rec};
    std::uint8_t got[32];
    EXPECT_EQ(RuvoReadEeprom(&rec, 0, got, 32), c.status) << c.name;
    EXPECT_EQ(Requests("ethtool.GEEPROM").size(), c.requests) << c.name;
    if (c.status == VYKMAPI_OK) {
      const std::vector<std::uint8_t> image = KwadImage().Build();
      EXPECT_TRUE(std::equal(got, got + 32, image.begin())) << c.name;
    }
    VykmapiUninitialize();
  }
}

TEST_F(NvramAccessTest, TheLegacyPathWritesWithoutMagicAndAnswers15WithoutADriver) {
  StartLegacy();
  AdapterRecord rec = LegacyRecord("vmnic1");
  // For a legacy record the piece size follows from this field and not from the length, so it has
  // to be set before the call.
  rec.eeprom_type = kNvramIsFlash;  // 1,024-byte pieces
  SocketCloser closer{&rec};
  const std::uint8_t data[4] = {1, 2, 3, 4};
  // The gigabit driver behind this interface takes only its own magic.
  EXPECT_EQ(RuvoWriteEeprom(&rec, 0x600, data, 4), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  // The refused request is in the journal with a magic of 0, which is why this driver turned it
  // down.
  const std::vector<sim::NodeEntry> writes = Requests("ethtool.SEEPROM");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].sub, 0u);
  EXPECT_EQ(writes[0].length, 4u);
  rec.flags |= kFlagDriverNotInstalled;
  std::uint8_t got[4];
  EXPECT_EQ(RuvoReadEeprom(&rec, 0, got, 4), VYKMAPI_DRIVER_NOT_INSTALLED);
  // With the flag set, only the read has a status of its own for the missing driver. The write
  // answers the same status as for a request the driver refuses.
  EXPECT_EQ(RuvoWriteEeprom(&rec, 0, data, 4), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

TEST_F(NvramAccessTest, AccessUnits) {
  StartLegacy();
  AdapterRecord rec = Copy("vmnic1");
  // For this family the length decides: 16 still gives 16 and 17 gives 1024. Once the record is a
  // legacy gigabit one, only the EEPROM type counts, so 4096 bytes still give 16, and 4 bytes give
  // 1024 on flash.
  EXPECT_EQ(GetEepromMaxAccessSize(&rec, 16), 16u);
  EXPECT_EQ(GetEepromMaxAccessSize(&rec, 17), 1024u);
  rec.info.nic_type = kNicLegacyGigabit;
  rec.eeprom_type = kNvramIsEeprom;
  EXPECT_EQ(GetEepromMaxAccessSize(&rec, 4096), 16u);
  rec.eeprom_type = kNvramIsFlash;
  EXPECT_EQ(GetEepromMaxAccessSize(&rec, 4), 1024u);
}

// What the sibling's GRC local control register saw, and whether the sibling was held then.
struct LocalCtrlWrite {
  std::uint32_t value;
  bool sibling_held;
};
// Kept at namespace scope because the hook is a plain function in a constant table and can capture
// nothing. SetUp empties it for each test.
std::vector<LocalCtrlWrite> g_local_ctrl;

// Runs while the register is being written, so it sees the sibling's lock as it is at that moment;
// a look after the call would find it already released. An hMutex of -1 means not held.
void RecordLocalCtrl(sim::RegisterWrite& w) {
  AdapterRecord* sibling = nullptr;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (std::strcmp(r->service_name, "vmnic5") == 0) sibling = r;
  }
  g_local_ctrl.push_back({w.value, sibling != nullptr && sibling->hMutex != -1});
}

class SharedEepromTest : public NvramAccessTest {
 protected:
  void SetUp() override {
    NvramAccessTest::SetUp();
    g_local_ctrl.clear();
    sim::SetExtraWriteHooksForTesting(kHooks, {});
  }
  void TearDown() override {
    sim::SetExtraWriteHooksForTesting({}, {});
    NvramAccessTest::TearDown();
  }
  // vmnic1 made a LAN-on-motherboard function sharing its EEPROM with vmnic5.
  static AdapterRecord Shared() {
    AdapterRecord rec = Copy("vmnic1");
    rec.lom_state = kLomShared;
    rec.lom_peer = Find("vmnic5");
    return rec;
  }
  static constexpr sim::RegisterHookRow kHooks[] = {{std::nullopt, 0x6808, 0x6808, RecordLocalCtrl}};
};

TEST_F(SharedEepromTest, TheWriteTakesAndGivesBackTheSiblingsLock) {
  StartLegacy(KwadImage().Build(), "", R"(, "registers": {"0x6808": "0x8a00"})");
  // Even a write of length 0 locks the sibling and changes and restores its register; only the
  // EEPROM request itself is left out.
  for (std::uint32_t length : {8u, 0u}) {
    g_local_ctrl.clear();
    sim::Journal().Clear();
    AdapterRecord rec = Shared();
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(EthtoolSetEeprom(&rec, 0x700, data, length, kNvramWriteMagic), VYKMAPI_OK) << length;
    ASSERT_EQ(g_local_ctrl.size(), 2u) << length;
    // From 0x8a00, bit 15 is cleared and bit 12 is set, while bits 11 and 9 stay: 0x1a00. The
    // second write must put back the whole value that was read, not just undo the two bits.
    EXPECT_EQ(g_local_ctrl[0].value, 0x1a00u) << "write protect off, EEPROM enabled";
    EXPECT_EQ(g_local_ctrl[1].value, 0x8a00u) << "restored";
    EXPECT_TRUE(g_local_ctrl[0].sibling_held && g_local_ctrl[1].sibling_held);
    EXPECT_FALSE(Held("vmnic5"));
    EXPECT_TRUE(FreeForOthers(H("vmnic5")));
    EXPECT_EQ(Requests("ethtool.SEEPROM").size(), length == 0 ? 0u : 1u);
  }
}

TEST_F(SharedEepromTest, ASiblingHeldElsewhereOrUnreadableStopsTheWrite) {
  // The sibling can be locked but its register cannot be read. Without the old value nothing could
  // be restored, so the call ends before it writes the register, and gives the lock back.
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic5", "request": "private.3", "address": "0x6808", "errno": "EIO"})");
  const std::uint8_t data[4] = {1, 2, 3, 4};
  {
    AdapterRecord rec = Shared();
    EXPECT_EQ(EthtoolSetEeprom(&rec, 0x700, data, 4, kNvramWriteMagic), VYKMAPI_READ_REGISTER_FAILED);
    EXPECT_TRUE(g_local_ctrl.empty());
    EXPECT_FALSE(Held("vmnic5")) << "the sibling is given back";
  }
  {
    // Here the lock itself is refused because another holder has it. The holder's Release must
    // still succeed afterwards, so the failed attempt has not disturbed its lock.
    DiagHolder other(H("vmnic5"));
    ASSERT_TRUE(other.held());
    AdapterRecord rec = Shared();
    EXPECT_EQ(EthtoolSetEeprom(&rec, 0x700, data, 4, kNvramWriteMagic), VYKMAPI_LOCK_NIC_FAILED);
    EXPECT_EQ(other.Release(), 0);
  }
  EXPECT_TRUE(Requests("ethtool.SEEPROM").empty());
}

TEST_F(SharedEepromTest, AFailedWriteRestoresTheSiblingFirst) {
  StartLegacy(KwadImage().Build(), R"({"on": "vmnic1", "request": "ethtool.SEEPROM", "errno": "EIO"})",
              R"(, "registers": {"0x6808": "0x8000"})");
  AdapterRecord rec = Shared();
  const std::uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(EthtoolSetEeprom(&rec, 0x700, data, 4, kNvramWriteMagic), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  // Two register writes although the EEPROM write failed: the change and its undoing. The answer
  // is the failed write's status, and a successful restore does not cover it.
  ASSERT_EQ(g_local_ctrl.size(), 2u);
  EXPECT_EQ(g_local_ctrl[1].value, 0x8000u);
  EXPECT_FALSE(Held("vmnic5"));
}

}  // namespace
}  // namespace skelder::testing
