// Device changes: the record appended to before each store and gone at the end, a store that
// changes nothing left out, a refused store ending the change, and what the next start does with
// a record: a change cut short undone (and the completion itself cut at each of its writes), a
// planned change finished, a record that fits neither refusing stores, a held one waited for and
// never replaced, one of an adapter not on the host left waiting, a damaged one refused, a mark,
// and a library folder that cannot be used costing only the record.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/host_path.h"
#include "platform/lasting_writes.h"
#include "sim/journal.h"
#include "vykmapi/core/change_record.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/vykmapi.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kFolder = "/var/tmp/Kolvan_Corporation/vykmapiesx/";
// The 10G adapter of EntriesHost (vmnic0) at bus 60, the current family's (vmnic3) at bus 94.
constexpr ChangeChip kTenGigChip{0, 60, 0};
constexpr ChangeChip kCurrentChip{0, 94, 0};

class DeviceChangeTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    SetHeldRecordWaitForTesting(3);
    UseAdapters(Adapters());
  }
  // vmnic0: a 10G adapter on its driver node at bus 60; vmnic2: another, native, at bus 59;
  // vmnic3: a current-family adapter at bus 94 whose flash holds an NVM_CFG1 image.
  static std::string Adapters() {
    return R"({"name": "tzra", "family": "10g",
               "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
               "location": {"bus": 60}, "10g": {"nvram": {"size": 4096, "fill": 0}}, "ports": [)" +
           FunctionJson(0, "vmnic0", "pwf2x") + R"(]},
            {"name": "tzn", "family": "10g",
             "pci": {"vendor": "0x1d7a", "device": "0x1662", "subsystem_vendor": "0x1d7a", "subsystem": "0x0211"},
             "location": {"bus": 59}, "10g": {"native": true, "nvram": {"size": 8192, "fill": 0}}, "ports": [)" +
           FunctionJson(0, "vmnic2", "dorv", "7.13.2") + R"(]},
            {"name": "lka", "family": "current",
             "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
             "location": {"bus": 94}, "current": {"flash": {"images": [{"type": 10, "cfg": {}}]}}, "ports": [)" +
           FunctionJson(0, "vmnic3", "reviduv", "3.50.11") + "]}";
  }
  void TearDown() override {
    SetHeldRecordWaitForTesting(200);
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }
  void Begin() { ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK); }
  void Restart() {
    while (pelmapi.ref_count != 0) VykmapiUninitialize();
    Begin();
  }

  std::string RecordPath(const ChangeChip& chip) const { return root_ + kFolder + ChangeRecordName(chip); }
  bool HasRecord(const ChangeChip& chip) const { return std::filesystem::exists(RecordPath(chip)); }
  std::optional<ChangeRecord> Record(const ChangeChip& chip) const { return DecodeChangeRecord(ReadFile(RecordPath(chip))); }
  void PutRecord(const ChangeRecord& r) const {
    std::filesystem::create_directories(root_ + kFolder);
    std::filesystem::permissions(root_ + "/var/tmp/Kolvan_Corporation", std::filesystem::perms::owner_all);
    std::filesystem::permissions(root_ + kFolder, std::filesystem::perms::owner_all);
    WriteFile(RecordPath(r.chip), EncodeChangeRecord(r));
    ::chmod(RecordPath(r.chip).c_str(), 0600);
  }

  // The 10G NVRAM through the family's routines, in NVRAM order.
  static Bytes Nvram(std::uint32_t offset, std::uint32_t length) {
    Bytes out(length);
    EXPECT_EQ(BTzraReadEeprom(Find("vmnic0"), offset, out.data(), length), VYKMAPI_OK);
    return out;
  }
  static std::uint32_t Store(std::uint32_t offset, Bytes bytes) {
    return BTzraWriteEeprom(Find("vmnic0"), offset, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  // A record of the 10G chip as a change of the given stores would have written it.
  ChangeRecord TenGigRecord(std::vector<ChangeStore> stores) const {
    ChangeRecord r;
    r.chip = kTenGigChip;
    r.vendor_id = 0x1d7a;
    r.device_id = 0x168a;
    r.subsys_vendor_id = 0x1d7a;
    r.subsys_id = 0x0201;
    r.mac = Mac(TestMac(0, 0));
    r.stores = std::move(stores);
    return r;
  }
  static std::string Mac(const std::array<std::uint8_t, 6>& m) {
    std::string text = MacDigits(m);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  // The record put in place; the next start undoes it: the range at `offset` holds `old` again.
  void ExpectUndone(const ChangeRecord& r, std::uint32_t offset, const Bytes& old) {
    PutRecord(r);
    Restart();
    EXPECT_FALSE(HasRecord(r.chip));
    EXPECT_EQ(Nvram(offset, static_cast<std::uint32_t>(old.size())), old);
  }
  static ChangeStore Range(std::uint32_t offset, Bytes before, Bytes after) {
    return {{"nvram", "tzra", 0, {offset, after.size() <= 16 ? 16u : 1024u}}, std::move(before), std::move(after)};
  }
  // In a child: the host from now on ends this process just before its n-th lasting write of a
  // kind ("append", "replace", ...), as a kill at that instant would.
  // (The description is the parent's: its MACs are of the parent's process.)
  void CutShortAt(const std::string& kind, unsigned nth) const {
    const std::string described = ReadFile(root_ + "/sim/host.json");
    WriteFile(root_ + "/sim/host.json", R"({"cut_short": {"write": ")" + kind + R"(", "nth": )" + std::to_string(nth) +
                                            "}, " + described.substr(described.find('{') + 1));
    platform::SetHostRoot("");
    platform::CurrentBackend();
    platform::SetHostRoot(root_);
  }
  void PutText(const ChangeChip& chip, const std::string& text) const {
    WriteFile(RecordPath(chip), text);
    ::chmod(RecordPath(chip).c_str(), 0600);
  }
  // The plan of a change storing a ZOT image (type 5) and a WYC image (type 20) through `rec`.
  static std::vector<ChangeStore> ImagePlan(const AdapterRecord* rec, const Bytes& zot, const Bytes& wyc) {
    return {{{"image", "nvm", rec->function_no, {5}}, std::nullopt, zot},
            {{"image", "nvm", rec->function_no, {20}}, std::nullopt, wyc}};
  }
  static std::optional<Bytes> Image(std::uint32_t type) {
    std::optional<Bytes> image;
    EXPECT_EQ(nvm_read_image("vmnic3", type, &image), 0u);
    return image;
  }
};

TEST_F(DeviceChangeTest, EachStoreIsRecordedBeforeItIsMadeAndTheRecordGoesAtTheEnd) {
  Begin();
  const Bytes first_old = Nvram(0x800, 8), second_old = Nvram(0x900, 4);
  {
    VykmapiDeviceChange change;
    ASSERT_EQ(Store(0x800, {1, 2, 3, 4, 5, 6, 7, 8}), VYKMAPI_OK);
    std::optional<ChangeRecord> r = Record(kTenGigChip);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->stores.size(), 1u);
    EXPECT_EQ(r->stores[0].target, (ChangeTarget{"nvram", "tzra", 0, {0x800, 16}}));
    EXPECT_EQ(r->stores[0].before, first_old);
    EXPECT_EQ(r->stores[0].after, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(r->mac, Mac(TestMac(0, 0)));
    EXPECT_FALSE(r->reboot);
    // The writer holds the record while the change goes on.
    const int fd = ::open(RecordPath(kTenGigChip).c_str(), O_RDONLY);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    const std::string first_text = ReadFile(RecordPath(kTenGigChip));
    ASSERT_EQ(Store(0x900, {9, 9, 9, 9}), VYKMAPI_OK);
    r = Record(kTenGigChip);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->stores.size(), 2u);
    EXPECT_EQ(r->stores[1].before, second_old);
    // Appended: what was written stays as it was, and the file grows by the store's entry alone.
    const std::string second_text = ReadFile(RecordPath(kTenGigChip));
    EXPECT_EQ(second_text, first_text + ChangeStoreEntry(r->stores[1]));
  }
  EXPECT_FALSE(HasRecord(kTenGigChip));
  EXPECT_EQ(Nvram(0x800, 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Nvram(0x900, 4), (Bytes{9, 9, 9, 9}));
}

TEST_F(DeviceChangeTest, AStoreThatLeavesItsTargetAsItIsIsLeftOut) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  sim::Journal().Enable(true);
  {
    VykmapiDeviceChange change;
    EXPECT_EQ(Store(0x800, old), VYKMAPI_OK);
    EXPECT_FALSE(HasRecord(kTenGigChip));
  }
  EXPECT_TRUE(sim::Journal().NodeEntries("ethtool.SEEPROM").empty());
  // Without a change the store goes to the device as ever.
  EXPECT_EQ(Store(0x800, old), VYKMAPI_OK);
  EXPECT_EQ(sim::Journal().NodeEntries("ethtool.SEEPROM").size(), 1u);
}

TEST_F(DeviceChangeTest, AChangeCutShortIsUndoneByTheNextStart) {
  Begin();
  const Bytes first_old = Nvram(0x800, 8), second_old = Nvram(0x900, 4);
  {
    Child child([&](Child&) {
      VykmapiDeviceChange change;
      if (Store(0x800, {1, 2, 3, 4, 5, 6, 7, 8}) != VYKMAPI_OK || Store(0x900, {9, 9, 9, 9}) != VYKMAPI_OK) return 1;
      ::_exit(0);  // cut short: the change never ends
    });
    ASSERT_EQ(child.Wait(), 0);
  }
  ASSERT_TRUE(HasRecord(kTenGigChip));
  Restart();
  EXPECT_FALSE(HasRecord(kTenGigChip));
  EXPECT_EQ(Nvram(0x800, 8), first_old);
  EXPECT_EQ(Nvram(0x900, 4), second_old);
  // Stores go again.
  EXPECT_EQ(Store(0x800, {1, 1, 1, 1, 1, 1, 1, 1}), VYKMAPI_OK);
}

// A store cut short between its pieces: each piece holds its old or its new bytes, and the start
// puts the whole range back.
TEST_F(DeviceChangeTest, ARangeCutBetweenItsPiecesIsPutBack) {
  Begin();
  const Bytes old = Nvram(0x400, 2048);
  Bytes half = old;
  for (std::size_t i = 0; i < 1024; ++i) half[i] = 0x5A;
  Bytes copy = half;
  ASSERT_EQ(BTzraWriteEeprom(Find("vmnic0"), 0x400, copy.data(), 1024), VYKMAPI_OK);
  ExpectUndone(TenGigRecord({Range(0x400, old, Bytes(2048, 0x5A))}), 0x400, old);
}

// The two records no cut of a two-store change leaves with a mix: the first written with nothing
// stored (nothing to do), and the last standing after every store (both undone, the last first).
TEST_F(DeviceChangeTest, TheRecordsOfAChangeAreUndoneFromAnyOfItsStates) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  const Bytes a{1, 1, 1, 1, 1, 1, 1, 1}, b{2, 2, 2, 2, 2, 2, 2, 2};
  // The same range stored twice: the second store's old content is the first store's new one.
  ExpectUndone(TenGigRecord({Range(0x800, old, a)}), 0x800, old);
  ASSERT_EQ(Store(0x800, b), VYKMAPI_OK);
  ExpectUndone(TenGigRecord({Range(0x800, old, a), Range(0x800, a, b)}), 0x800, old);
}

TEST_F(DeviceChangeTest, ARecordThatFitsNeitherIsNotAppliedAndItsChipRefusesStores) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  PutRecord(TenGigRecord({Range(0x800, Bytes(8, 0x11), Bytes(8, 0x22))}));
  Restart();
  EXPECT_TRUE(HasRecord(kTenGigChip)) << "not applied, kept";
  EXPECT_EQ(Nvram(0x800, 8), old) << "reads answer as ever";
  EXPECT_EQ(Store(0x800, Bytes(8, 0x33)), VYKMAPI_LOCK_NIC_FAILED);
  {
    VykmapiDeviceChange change;
    EXPECT_EQ(Store(0x800, Bytes(8, 0x33)), VYKMAPI_LOCK_NIC_FAILED);
  }
  EXPECT_EQ(Nvram(0x800, 8), old);
  // Another chip changes as ever.
  Bytes word{0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(BTzraWriteEeprom(Find("vmnic2"), 0x100, word.data(), 4), VYKMAPI_OK);
  // Removed by hand, the record ends.
  std::filesystem::remove(RecordPath(kTenGigChip));
  Restart();
  EXPECT_EQ(Store(0x800, Bytes(8, 0x33)), VYKMAPI_OK);
}

TEST_F(DeviceChangeTest, ADamagedRecordIsNotApplied) {
  Begin();
  ChangeRecord r = TenGigRecord({Range(0x800, Nvram(0x800, 8), Bytes(8, 0x22))});
  std::filesystem::create_directories(root_ + kFolder);
  std::string text = EncodeChangeRecord(r);
  text[30] ^= 0x01;  // in the head, an entry before the last
  WriteFile(RecordPath(kTenGigChip), text);
  Restart();
  EXPECT_TRUE(HasRecord(kTenGigChip));
  EXPECT_EQ(Store(0x800, Bytes(8, 0x33)), VYKMAPI_LOCK_NIC_FAILED);
}

TEST_F(DeviceChangeTest, ARecordAnotherProcessHoldsIsWaitedForThenRefusesStores) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  Bytes changed(8, 0x44);
  ASSERT_EQ(Store(0x800, changed), VYKMAPI_OK);
  PutRecord(TenGigRecord({Range(0x800, old, changed)}));
  const int held = ::open(RecordPath(kTenGigChip).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  Restart();
  EXPECT_EQ(Nvram(0x800, 8), changed) << "not undone while its writer may be at work";
  EXPECT_EQ(Store(0x800, Bytes(8, 0x55)), VYKMAPI_LOCK_NIC_FAILED);
  ::close(held);
  Restart();
  EXPECT_FALSE(HasRecord(kTenGigChip));
  EXPECT_EQ(Nvram(0x800, 8), old);
}

TEST_F(DeviceChangeTest, ARecordOfAnAdapterNotOnTheHostWaitsAndBlocksNothing) {
  Begin();
  ChangeRecord absent = TenGigRecord({Range(0x800, Bytes(8, 0x11), Bytes(8, 0x22))});
  absent.chip = {0, 0x99, 0};
  PutRecord(absent);
  // Another adapter at the chip's place: the record waits for its own.
  ChangeRecord replaced = TenGigRecord({Range(0x800, Bytes(8, 0x11), Bytes(8, 0x22))});
  replaced.mac = "0a0b0c0d0e0f";
  PutRecord(replaced);
  Restart();
  EXPECT_TRUE(HasRecord(absent.chip));
  EXPECT_TRUE(HasRecord(kTenGigChip));
  EXPECT_EQ(Store(0x800, Bytes(8, 0x33)), VYKMAPI_OK);
}

TEST_F(DeviceChangeTest, ARefusedStoreEndsTheChangeAndKeepsWhatCameBefore) {
  UseAdapters(Adapters(),
              R"({"on": "vmnic0", "request": "ethtool.SEEPROM", "offsets": {"first": 2304, "last": 2307},
                  "errno": "EIO"})");
  Begin();
  {
    VykmapiDeviceChange change;
    ASSERT_EQ(Store(0x800, Bytes(8, 0x66)), VYKMAPI_OK);
    EXPECT_EQ(Store(0x900, Bytes(4, 0x77)), VYKMAPI_DRIVER_COMMUNICATE_ERROR) << "the status it always gave";
    EXPECT_FALSE(HasRecord(kTenGigChip));
    // The change has ended: a later store goes as without one.
    ASSERT_EQ(Store(0xA00, Bytes(4, 0x88)), VYKMAPI_OK);
    EXPECT_FALSE(HasRecord(kTenGigChip));
  }
  EXPECT_EQ(Nvram(0x800, 8), Bytes(8, 0x66));
  EXPECT_NE(Nvram(0x900, 4), Bytes(4, 0x77));
  EXPECT_EQ(Nvram(0xA00, 4), Bytes(4, 0x88));
}

// A current-family image stored in a change cut short: the image of its type goes back.
TEST_F(DeviceChangeTest, AnImageOfAChangeCutShortIsStoredAgain) {
  Begin();
  std::optional<Bytes> old;
  ASSERT_EQ(nvm_read_image("vmnic3", 10, &old), 0u);
  ASSERT_TRUE(old);
  Bytes changed = *old;
  changed[100] ^= 0xFF;
  {
    Child child([&](Child&) {
      VykmapiDeviceChange change;
      if (nvm_store_cfg("vmnic3", "-cfg", changed.data(), static_cast<std::uint32_t>(changed.size())) != 0) return 1;
      ::_exit(0);
    });
    ASSERT_EQ(child.Wait(), 0);
  }
  std::optional<ChangeRecord> r = Record(kCurrentChip);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->stores.size(), 1u);
  EXPECT_EQ(r->stores[0].target, (ChangeTarget{"image", "nvm", 0, {10}}));
  Restart();
  EXPECT_FALSE(HasRecord(kCurrentChip));
  std::optional<Bytes> now;
  ASSERT_EQ(nvm_read_image("vmnic3", 10, &now), 0u);
  EXPECT_EQ(now, old);
}

// A change that waits for a reboot leaves a mark until its command has answered; one a command
// cut short left makes the next set answer the reboot, and goes with that answer; once the
// chip's live configuration matches its flash again, the start takes it away.
TEST_F(DeviceChangeTest, AMarkStandsForAChangeWaitingForAReboot) {
  Begin();
  std::optional<Bytes> old;
  ASSERT_EQ(nvm_read_image("vmnic3", 10, &old), 0u);
  Bytes changed = *old;
  changed[100] ^= 0xFF;
  {
    VykmapiDeviceChange change;
    ASSERT_EQ(nvm_store_cfg("vmnic3", "-cfg", changed.data(), static_cast<std::uint32_t>(changed.size())), 0u);
    EXPECT_TRUE(change.Commit(0, 94, 0, true));
    std::optional<ChangeRecord> mark = Record(kCurrentChip);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->Mark());
  }
  EXPECT_FALSE(HasRecord(kCurrentChip));

  ChangeRecord mark;
  mark.chip = kCurrentChip;
  mark.vendor_id = 0x1c5b;
  mark.device_id = 0x8070;
  mark.subsys_vendor_id = 0x1c5b;
  mark.subsys_id = 0x0101;
  mark.mac = Mac(TestMac(3, 0));
  mark.reboot = true;
  PutRecord(mark);
  Restart();
  ASSERT_TRUE(HasRecord(kCurrentChip)) << "the flash differs from the live copy";
  {
    VykmapiDeviceChange change;
    EXPECT_FALSE(change.Commit(0, 60, 0, false)) << "another adapter";
  }
  EXPECT_TRUE(HasRecord(kCurrentChip));
  {
    // A change of the adapter whose command answers no reboot: the mark stays.
    Bytes again = changed;
    again[101] ^= 0xFF;
    VykmapiDeviceChange change;
    ASSERT_EQ(nvm_store_cfg("vmnic3", "-cfg", again.data(), static_cast<std::uint32_t>(again.size())), 0u);
  }
  std::optional<ChangeRecord> kept = Record(kCurrentChip);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Mark());
  {
    VykmapiDeviceChange change;
    EXPECT_TRUE(change.Commit(0, 94, 0, false));
  }
  EXPECT_FALSE(HasRecord(kCurrentChip));

  // The flash as the chip's live copy holds it: taken at a reboot.
  ASSERT_EQ(nvm_store_cfg("vmnic3", "-cfg", old->data(), static_cast<std::uint32_t>(old->size())), 0u);
  PutRecord(mark);
  Restart();
  EXPECT_FALSE(HasRecord(kCurrentChip));
}

// The completion of a three-store change of one range, cut short before each of its own lasting
// writes (each put-back it appends, the record's removal): the next start takes it up and the
// range holds its old content again, whichever of the change's states it began from (every store
// sent; the last recorded but never sent).
TEST_F(DeviceChangeTest, ACompletionCutShortAtAnyOfItsWritesIsTakenUpByTheNext) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  const Bytes a(8, 0x11), b(8, 0x22), c(8, 0x33);
  {
    Child child([&](Child&) {
      VykmapiDeviceChange change;
      if (Store(0x800, a) != VYKMAPI_OK || Store(0x800, b) != VYKMAPI_OK || Store(0x800, c) != VYKMAPI_OK) return 1;
      ::_exit(0);
    });
    ASSERT_EQ(child.Wait(), 0);
  }
  const std::string record = ReadFile(RecordPath(kTenGigChip));
  const std::string description = ReadFile(root_ + "/sim/host.json");
  for (const Bytes& left : {c, b}) {
    for (const auto& cut : std::vector<std::pair<std::string, unsigned>>{
             {"append", 1}, {"append", 2}, {"append", 3}, {"replace", 1}}) {
      const std::string& kind = cut.first;
      const unsigned nth = cut.second;
      SCOPED_TRACE(kind + " " + std::to_string(nth) + (left == c ? ", every store sent" : ", the last never sent"));
      ASSERT_EQ(Store(0x800, left), VYKMAPI_OK);
      PutText(kTenGigChip, record);
      {
        Child child([&](Child&) {
          CutShortAt(kind, nth);
          Restart();
          return 0;
        });
        // Three entries: one per put-back, or, when the last store needed none, one for it and
        // one per put-back of the other two.
        EXPECT_EQ(child.Wait(), 128) << "cut short";
      }
      WriteFile(root_ + "/sim/host.json", description);
      Restart();
      EXPECT_FALSE(HasRecord(kTenGigChip));
      EXPECT_EQ(Nvram(0x800, 8), old);
    }
  }
}

// The completion met a record it had begun: the stores put back are not put back again.
TEST_F(DeviceChangeTest, ARecordWhosePutBacksAreAllDoneIsOnlyRemoved) {
  Begin();
  const Bytes old = Nvram(0x800, 8);
  ChangeRecord r = TenGigRecord({Range(0x800, old, Bytes(8, 0x11)), Range(0x800, Bytes(8, 0x11), Bytes(8, 0x22))});
  r.undone = {2, 1};
  // Something else stored after the completion: it stays.
  ASSERT_EQ(Store(0x800, Bytes(8, 0x44)), VYKMAPI_OK);
  ExpectUndone(r, 0x800, Bytes(8, 0x44));
  // The stores kept by a refused store's end stay too; the one after them goes back.
  r = TenGigRecord({Range(0x800, old, Bytes(8, 0x44)), Range(0x900, Nvram(0x900, 4), Bytes(4, 0x55))});
  const Bytes word = Nvram(0x900, 4);
  ASSERT_EQ(Store(0x900, Bytes(4, 0x55)), VYKMAPI_OK);
  r.kept = 1;
  ExpectUndone(r, 0x800, Bytes(8, 0x44));
  EXPECT_EQ(Nvram(0x900, 4), word);
}

// While one process holds a chip's record, another's change of the chip waits a bounded time and
// is refused, changing nothing, the record left as its holder wrote it; the holder cut short,
// the next start undoes what it stored.
TEST_F(DeviceChangeTest, ASecondProcessNeverReplacesAHeldRecord) {
  Begin();
  const Bytes old = Nvram(0x800, 8), word = Nvram(0x900, 4);
  Child first([&](Child& self) {
    VykmapiDeviceChange change;
    if (Store(0x800, Bytes(8, 0x66)) != VYKMAPI_OK) return 1;
    self.Report('s');
    self.AwaitGo();
    ::_exit(0);  // cut short: its record stays
  });
  ASSERT_EQ(first.AwaitReport(), 's');
  const std::string held = ReadFile(RecordPath(kTenGigChip));
  struct stat before {};
  ASSERT_EQ(::stat(RecordPath(kTenGigChip).c_str(), &before), 0);
  {
    VykmapiDeviceChange change;
    EXPECT_EQ(Store(0x900, Bytes(4, 0x77)), VYKMAPI_LOCK_NIC_FAILED);
  }
  struct stat after {};
  ASSERT_EQ(::stat(RecordPath(kTenGigChip).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(RecordPath(kTenGigChip)), held);
  EXPECT_EQ(Nvram(0x900, 4), word);
  first.Go();
  EXPECT_EQ(first.Wait(), 0);
  Restart();
  EXPECT_FALSE(HasRecord(kTenGigChip));
  EXPECT_EQ(Nvram(0x800, 8), old);
  EXPECT_EQ(Nvram(0x900, 4), word);
}

// A change that creates images the family cannot take away declares its plan first; cut short
// between its images, the next start stores the rest. Without a plan, what it created stays and
// the rest goes back: no record is left to block the adapter.
TEST_F(DeviceChangeTest, APlannedChangeCutShortIsFinished) {
  Begin();
  const Bytes zot{1, 2, 3, 4, 5, 6, 7, 8}, wyc{9, 10, 11, 12};
  ASSERT_FALSE(Image(5));
  ASSERT_FALSE(Image(20));
  {
    Child child([&](Child&) {
      VykmapiDeviceChange change;
      AdapterRecord* rec = Find("vmnic3");
      const std::vector<ChangeStore> plan = ImagePlan(rec, zot, wyc);
      if (DevicePlan(rec, plan) != VYKMAPI_OK) return 1;
      if (DevicePlan(rec, plan) != VYKMAPI_INVALID_PARAMETER) return 2;  // one plan, before the stores
      if (nvm_store_image("vmnic3", 5, zot.data(), static_cast<std::uint32_t>(zot.size())) != 0) return 3;
      ::_exit(0);
    });
    ASSERT_EQ(child.Wait(), 0);
  }
  std::optional<ChangeRecord> r = Record(kCurrentChip);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->plan.size(), 2u);
  // The image stored is named by its place in the plan, which holds its bytes.
  ASSERT_EQ(r->stores.size(), 1u);
  EXPECT_EQ(r->stores[0].planned, 1u);
  EXPECT_EQ(Image(5), zot);
  EXPECT_FALSE(Image(20));
  Restart();
  EXPECT_FALSE(HasRecord(kCurrentChip));
  EXPECT_EQ(Image(5), zot);
  EXPECT_EQ(Image(20), wyc);

  // Unplanned: a new image and a changed one, cut short; the changed one goes back.
  std::optional<Bytes> cfg = Image(10);
  ASSERT_TRUE(cfg);
  Bytes changed = *cfg;
  changed[100] ^= 0xFF;
  {
    Child child([&](Child&) {
      VykmapiDeviceChange change;
      if (nvm_store_cfg("vmnic3", "-cfg", changed.data(), static_cast<std::uint32_t>(changed.size())) != 0) return 1;
      if (nvm_store_image("vmnic3", 21, wyc.data(), static_cast<std::uint32_t>(wyc.size())) != 0) return 2;
      ::_exit(0);
    });
    ASSERT_EQ(child.Wait(), 0);
  }
  Restart();
  EXPECT_FALSE(HasRecord(kCurrentChip));
  EXPECT_EQ(Image(10), cfg);
  EXPECT_EQ(Image(21), wyc);
  {
    VykmapiDeviceChange change;
    EXPECT_EQ(nvm_store_cfg("vmnic3", "-cfg", changed.data(), static_cast<std::uint32_t>(changed.size())), 0u);
  }
}

// The planned change cut before each of its own writes and its completion before each of its:
// every state ends with both images stored.
TEST_F(DeviceChangeTest, APlannedChangeEndsWithEveryImageFromAnyCut) {
  const Bytes zot{1, 2, 3, 4}, wyc{5, 6, 7, 8};
  for (unsigned change_cut = 1; change_cut <= 4; ++change_cut) {
    for (unsigned completion_cut = 1; completion_cut <= 3; ++completion_cut) {
      SCOPED_TRACE("the change cut before append " + std::to_string(change_cut) + ", its completion before append " +
                   std::to_string(completion_cut));
      UseAdapters(Adapters());
      Begin();
      const std::string built = ReadFile(root_ + "/sim/host.json");
      {
        Child child([&](Child&) {
          CutShortAt("append", change_cut);
          Restart();  // the library's driver connections are of the host it started on
          VykmapiDeviceChange change;
          AdapterRecord* rec = Find("vmnic3");
          const std::vector<ChangeStore> plan = ImagePlan(rec, zot, wyc);
          if (DevicePlan(rec, plan) != VYKMAPI_OK) return 1;
          if (nvm_store_image("vmnic3", 5, zot.data(), static_cast<std::uint32_t>(zot.size())) != 0) return 2;
          if (nvm_store_image("vmnic3", 20, wyc.data(), static_cast<std::uint32_t>(wyc.size())) != 0) return 3;
          ::_exit(0);
        });
        EXPECT_EQ(child.Wait(), 128);
      }
      WriteFile(root_ + "/sim/host.json", built);
      {
        Child child([&](Child&) {
          CutShortAt("append", completion_cut);
          Restart();
          return 0;
        });
        // A completion appends one entry per planned image.
        EXPECT_EQ(child.Wait(), change_cut > 2 && completion_cut <= 2 ? 128 : 0);
      }
      WriteFile(root_ + "/sim/host.json", built);
      Restart();
      EXPECT_FALSE(HasRecord(kCurrentChip));
      const std::optional<Bytes> first = Image(5), second = Image(20);
      // A cut before the plan was whole leaves the flash as it was; any later one, both images.
      if (change_cut <= 2) {
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
      } else {
        EXPECT_EQ(first, zot);
        EXPECT_EQ(second, wyc);
      }
    }
  }
}

// A planned change cut short after its first image: each store the plan names is appended by its
// place, one the plan lacks (or of other content) with its contents; and a record whose planned
// store has its contents, as an earlier writer kept them, is finished all the same.
TEST_F(DeviceChangeTest, APlannedRecordIsFinishedWhateverFormItsStoresHave) {
  const Bytes zot{1, 2, 3, 4}, wyc{5, 6, 7, 8}, other{9, 9, 9, 9};
  for (const bool earlier_form : {false, true}) {
    SCOPED_TRACE(earlier_form ? "the stores with their contents" : "the stores by their places");
    UseAdapters(Adapters());
    Restart();  // the library's driver connections are of the host it started on
    {
      Child child([&](Child&) {
        VykmapiDeviceChange change;
        AdapterRecord* rec = Find("vmnic3");
        const std::vector<ChangeStore> plan = ImagePlan(rec, zot, wyc);
        if (DevicePlan(rec, plan) != VYKMAPI_OK) return 1;
        if (nvm_store_image("vmnic3", 21, other.data(), 4) != 0) return 2;
        if (nvm_store_image("vmnic3", 5, other.data(), 4) != 0) return 3;
        if (nvm_store_image("vmnic3", 5, zot.data(), 4) != 0) return 4;
        ::_exit(0);
      });
      ASSERT_EQ(child.Wait(), 0);
    }
    std::optional<ChangeRecord> r = Record(kCurrentChip);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->stores.size(), 3u);
    const ChangeStore& image = r->stores[2];
    EXPECT_EQ(r->stores[0], (ChangeStore{{"image", "nvm", 0, {21}}, std::nullopt, other}));
    EXPECT_EQ(r->stores[1], (ChangeStore{{"image", "nvm", 0, {5}}, std::nullopt, other}));
    EXPECT_EQ(image, (ChangeStore{{"image", "nvm", 0, {5}}, std::nullopt, {}, 1}));
    if (earlier_form) {
      r->stores[2] = {image.target, std::nullopt, zot};
      PutRecord(*r);
    }
    Restart();
    EXPECT_FALSE(HasRecord(kCurrentChip));
    EXPECT_EQ(Image(5), zot);
    EXPECT_EQ(Image(20), wyc);
    EXPECT_EQ(Image(21), other) << "outside the plan: left as the change made it";
  }
}

// A library folder another user could plant: the change's stores go as they did before records
// existed, and one line says why; a folder the library cannot be given back changes nothing else.
TEST_F(DeviceChangeTest, ARefusedFolderCostsOnlyTheRecord) {
  LogAt("5");
  Begin();
  const std::string maker = root_ + "/var/tmp/Kolvan_Corporation";
  std::filesystem::create_directories(maker);
  for (const auto& [what, plant] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"another owner", [&] { ASSERT_EQ(::chown(maker.c_str(), 4321, 4321), 0); }},
           {"writable by others", [&] { ::chmod(maker.c_str(), 0777); }}}) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(maker);
    std::filesystem::create_directories(maker);
    plant();
    Restart();
    const Bytes first(8, static_cast<std::uint8_t>(0x12 + what.size())), second(4, static_cast<std::uint8_t>(0x34 + what.size()));
    {
      VykmapiDeviceChange change;
      EXPECT_EQ(Store(0x800, first), VYKMAPI_OK);
      EXPECT_EQ(Store(0x900, second), VYKMAPI_OK);
      EXPECT_FALSE(HasRecord(kTenGigChip));
    }
    EXPECT_EQ(Nvram(0x800, 8), first);
    EXPECT_EQ(Nvram(0x900, 4), second);
    const std::string line = "Device change: running without a change record: the folder /var/tmp/Kolvan_Corporation is refused";
    const std::string log = Log();
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once";
    std::filesystem::remove_all(maker);
    WriteFile(root_ + kMapiLogFile, "");
  }
}

// A mark of a family with no live copy to compare its flash with goes at the first start after
// the host booted again.
TEST_F(DeviceChangeTest, ATenGigMarkGoesAfterTheHostBootedAgain) {
  Begin();
  ChangeRecord mark = TenGigRecord({});
  mark.reboot = true;
  mark.time = 1800000000;
  PutRecord(mark);
  Restart();
  EXPECT_TRUE(HasRecord(kTenGigChip)) << "booted before the mark";
  WriteFile(root_ + "/proc/stat", "cpu  1 2 3 4\nbtime 1800000001\nprocesses 9\n");
  Restart();
  EXPECT_FALSE(HasRecord(kTenGigChip));
  // A boot time the file does not give keeps the mark.
  PutRecord(mark);
  WriteFile(root_ + "/proc/stat", "btime 18000000x1\n");
  Restart();
  EXPECT_TRUE(HasRecord(kTenGigChip));
}


}  // namespace
}  // namespace skelder::testing
