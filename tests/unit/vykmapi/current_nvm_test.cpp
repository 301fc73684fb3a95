// The NVM data CRC, the NVM directory copy choice, image lookup, the configuration image store,
// the extended upgrade start and the external-PHY write against simulated current-family flash.

#include <cstdlib>
#include <random>

#include "current_fixture.h"
#include "platform/clock.h"
#include "runtime/formats/nvm_data_crc.h"
#include "runtime/helpers.h"
#include "vykmapi/current/ext_phy_status.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/secure_nvm.h"

namespace skelder::testing {
namespace {

// Crc32Bitwise is seeded with all ones and leaves out the final inversion, which is done here.
std::uint32_t StandardCrc32(const std::uint8_t* data, std::uint32_t length) {
  return ~Crc32Bitwise(data, length, 0xFFFFFFFFu);
}

// Ties nvm_data_crc32 to the standard CRC-32 through two byte exchanges: the bytes of each input
// word are reversed, and so are those of the result. The reference is first checked against the
// well-known CRC of "123456789", so a later mismatch points at the function under test.
TEST(NvmDataCrcTest, IsTheByteExchangedStandardCrcOfTheWordsReversed) {
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  ASSERT_EQ(StandardCrc32(check, sizeof check), 0xCBF43926u) << "the reference CRC itself";
  std::mt19937 random(17);
  // The lengths are whole words, as the reversal needs. The generator has a fixed seed, so a
  // failure repeats with the same data.
  for (std::uint32_t length : {4u, 8u, 52u, 2012u, 4240u}) {
    std::vector<std::uint8_t> data(length), reversed(length);
    for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
    // Mirrors the index inside its word: i = 5 takes byte 4 + 3 - 1 = 6. A length that is not a
    // multiple of 4 would read past the end.
    for (std::uint32_t i = 0; i < length; ++i) reversed[i] = data[(i & ~3u) + 3 - (i & 3)];
    std::uint32_t crc = 0;
    nvm_data_crc32(data.data(), length, &crc);
    EXPECT_EQ(crc, __builtin_bswap32(StandardCrc32(reversed.data(), length))) << length;
  }
  // Starts at 1 so that the 0 must come from the call. Empty input gives 0 and its null pointer is
  // accepted.
  std::uint32_t crc = 1;
  nvm_data_crc32(nullptr, 0, &crc);
  EXPECT_EQ(crc, 0u);
}

// A flash with NVM_CFG1 twice: copy 0 lists the one at 0x4000, copy 1 the one at 0x6000, so the
// offset found tells the copy used.
std::string TwoCopies(const std::string& copy0, const std::string& copy1) {
  // The text starts with a comma because it continues the flash's JSON keys. The first image gives
  // no offset and lands at 0x4000, which kEntry0 relies on.
  return R"(, "images": [{"type": 10, "cfg": {}}, {"type": 10, "cfg": {}, "offset": "0x6000"}],
            "directories": [)" + copy0 + ", " + copy1 + "]";
}
// These are bare keys without braces; the copy lambda of the directory test adds a sequence and
// wraps them. In both copies type 10 is the first entry, so its index is 0 whichever copy is used.
constexpr const char* kEntry0 = R"("entries": [{"type": 10, "offset": "0x4000", "length": 4240}])";
constexpr const char* kEntry1 = R"("entries": [{"type": 10, "offset": "0x6000", "length": 4240}, {"type": 7, "offset": "0x8000", "length": 16}])";

class CurrentNvmTest : public CurrentTest {
 protected:
  // Starts a flash whose two copies are as given (the flash keys follow the NVM_CFG1 image).
  void StartFlash(const std::string& flash_extra, const std::string& faults = "") {
    // The journal is cleared after the start, so NvmRequests() holds only what the call under test
    // sent.
    CurrentDescription described;
    described.flash_extra = flash_extra;
    Start(described, faults);
    sim::Journal().Clear();
  }
  static const char* Name() { return "vmnic10"; }
};

// The valid copy with the higher sequence wins, compared as signed numbers, and copy 0 wins a tie.
// A copy that is erased, has a wrong CRC or an unusable count drops out whatever its sequence, and
// the lookup fails only when neither copy is left. As a signed number 0x80000000 is -2147483648,
// hence below 1; an unsigned comparison would pick copy 0.
TEST_F(CurrentNvmTest, DirectoryCopyBySignedSequenceAndVerifiedCrc) {
  auto copy = [](const std::string& keys, const char* entries) { return "{" + keys + ", " + entries + "}"; };
  struct Case {
    const char* what;
    std::string copy0, copy1;
    std::uint32_t status, offset;
  } cases[] = {
      {"5 against 6", copy(R"("sequence": 5)", kEntry0), copy(R"("sequence": 6)", kEntry1), 0, 0x6000},
      {"copy 1 fails its CRC", copy(R"("sequence": 5)", kEntry0), copy(R"("sequence": 6, "crc": 1)", kEntry1), 0, 0x4000},
      {"signed: 0x80000000 is below 1", copy(R"("sequence": "0x80000000")", kEntry0), copy(R"("sequence": 1)", kEntry1),
       0, 0x6000},
      {"equal sequences", copy(R"("sequence": 3)", kEntry0), copy(R"("sequence": 3)", kEntry1), 0, 0x4000},
      {"count 100 is never used", copy(R"("sequence": 5)", kEntry0), copy(R"("sequence": 6, "count": 100)", kEntry1), 0,
       0x4000},
      {"0xFFFFFFFE holds no directory", copy(R"("sequence": "0xfffffffe")", kEntry0), copy(R"("sequence": 0)", kEntry1),
       0, 0x6000},
      {"copy 0 erased", R"({"erased": true})", copy(R"("sequence": 0)", kEntry1), 0, 0x6000},
      {"both erased", R"({"erased": true})", R"({"erased": true})", 1, 0},
      {"both CRCs wrong", copy(R"("sequence": 5, "crc": 1)", kEntry0), copy(R"("sequence": 6, "crc": 2)", kEntry1), 1, 0},
  };
  for (const Case& c : cases) {
    StartFlash(TwoCopies(c.copy0, c.copy1));
    // The index starts at 7 so that the 0 expected below must have been written by the lookup.
    std::uint32_t offset = 0, length = 0, index = 7;
    EXPECT_EQ(nvm_find_image_and_index(Name(), 10, &offset, &length, &index), c.status) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(length, 4240u) << c.what;
      EXPECT_EQ(index, 0u) << c.what;
    }
    // Each case needs a flash of its own, so the simulation is taken down and started again. The
    // test framework calls TearDown once more after the last case, when nothing is running.
    TearDown();
  }
}

// With both copies erased the library builds a directory in memory with a single entry, type 12 at
// 0x2000 with 36 bytes. That is why looking up type 10 on such a flash fails while type 12 is
// found.
TEST_F(CurrentNvmTest, ErasedFlashGivesTheOneEntryDirectory) {
  StartFlash(R"(, "directories": [{"erased": true}, {"erased": true}])");
  std::uint32_t* raw = nullptr;
  ASSERT_EQ(alloc_and_get_nvm_dir(Name(), &raw), 0u);
  // The directory comes from the C allocator and belongs to the caller, so it must be released
  // with free and not with delete.
  std::unique_ptr<std::uint32_t, decltype(&std::free)> dir(raw, &std::free);
  EXPECT_EQ(raw[0], 1u);
  EXPECT_EQ(raw[1], 1u);
  std::uint32_t offset = 0, length = 0, index = 9;
  // A directory passed as the last argument is searched as it is; without one, as in the last
  // lookup of this test, the library reads the flash itself.
  EXPECT_EQ(nvm_find_image(Name(), 10, &offset, &length, raw), 1u);
  EXPECT_EQ(nvm_find_image_and_index(Name(), 12, &offset, &length, &index, raw), 0u);
  EXPECT_EQ(offset, 0x2000u);
  EXPECT_EQ(length, 36u);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(nvm_find_image(Name(), 12, &offset, &length), 0u) << "read afresh";
  EXPECT_TRUE(NvmRequests().empty()) << "nothing is written";
}

TEST_F(CurrentNvmTest, DirectoryReadFailures) {
  struct Case {
    const char* what;
    std::string flash;
    std::string faults;
    std::uint32_t status;
  } cases[] = {
      {"count 0 with its CRC right", R"(, "directories": [{"sequence": 2, "count": 0}, {"erased": true}])", "", 1},
      // The first read of copy 0 (its head) succeeds; the entries' read fails.
      {"entries unreadable", "", R"({"on": "lka", "request": "nvm.read", "offsets": {"first": 8204, "last": 8204}, "driver_status": 1, "nth": 3})", 1},
      {"a later image duplicate is never seen", R"(, "images": [{"type": 7, "size": 16}, {"type": 7, "size": 32}])", "", 0},
  };
  for (const Case& c : cases) {
    StartFlash(c.flash, c.faults);
    std::uint32_t offset = 0, length = 0;
    EXPECT_EQ(nvm_find_image(Name(), 7, &offset, &length), c.status) << c.what;
    if (c.status == 0) {
      // Two images of type 7 are present, with 16 and 32 bytes. The search stops at the first
      // match.
      EXPECT_EQ(length, 16u) << c.what;
    }
    TearDown();
  }
}

TEST_F(CurrentNvmTest, StoreSendsTheHeaderThenTheData) {
  StartFlash("");
  // One byte longer than the first store needs, because the "-iscsi_cfg" case below sends 4241
  // bytes from the same buffer.
  std::vector<std::uint8_t> cfg(4241, 0x5A);
  // Differs from the 0x5A filler, so the byte read back from flash identifies the start of this
  // data.
  cfg[0] = 0x30;
  ASSERT_EQ(nvm_store_cfg(Name(), "-cfg", cfg.data(), 4240), 0u);
  std::vector<NvmRequest> sent = NvmRequests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].command, 0x10000u);
  EXPECT_EQ(sent[0].kind, 2u);
  EXPECT_EQ(sent[1].command, 0x20000u);
  EXPECT_EQ(sent[1].offset, 0u);
  ASSERT_EQ(sent[1].length, 32u);
  // Word 2, at byte 8, is the image type and word 6, at byte 24, the length rounded up to whole
  // words. The option cases below check these same two places.
  const std::uint32_t header[8] = {0x669955AA, 3, 10, 0, 0, 0, 4240, 0};
  EXPECT_EQ(std::memcmp(sent[1].data.data(), header, 32), 0);
  // The data starts again at offset 0, not at 32 after the header.
  EXPECT_EQ(sent[2].offset, 0u);
  EXPECT_EQ(sent[2].length, 4240u);
  // The flash took it: its NVM_CFG1 now holds the stored bytes.
  std::uint32_t offset = 0, length = 0;
  ASSERT_EQ(nvm_find_image(Name(), 10, &offset, &length), 0u);
  EXPECT_EQ(StateImage("lka", "nvm.bin")[offset], 0x30);

  // The option texts: "" is BACKUP_KC's; case matters; a length is raised to whole words.
  struct Case {
    const char* option;
    std::uint32_t length;
    std::uint32_t status;
    std::uint32_t type, header_length;
  } cases[] = {{"", 8, 0, 42, 8}, {"-CFG", 8, 1, 0, 0}, {"-iscsi_cfg", 4241, 0, 29, 4244}, {"-def_cfg", 6, 0, 26, 8},
               {"-cfg ", 8, 1, 0, 0}};
  // An option text must match exactly: other case or a trailing space is refused before anything
  // is sent. The header length is rounded up, 4241 to 4244 and 6 to 8, while the data request
  // keeps the length given.
  for (const Case& c : cases) {
    sim::Journal().Clear();
    EXPECT_EQ(nvm_store_cfg(Name(), c.option, cfg.data(), c.length), c.status) << c.option;
    sent = NvmRequests();
    if (c.status != 0) {
      EXPECT_TRUE(sent.empty()) << c.option;
      continue;
    }
    ASSERT_EQ(sent.size(), 3u) << c.option;
    EXPECT_EQ(WordAt(sent[1].data, 8), c.type) << c.option;
    EXPECT_EQ(WordAt(sent[1].data, 24), c.header_length) << c.option;
    EXPECT_EQ(sent[2].length, c.length) << c.option << ": the data keeps the caller's length";
  }
}

// A store is three requests, begin, header and data, and each case fails one of them. The count
// includes the failed request, so 1, 2 and 3 show that nothing follows a failure. The last case
// skips the first data request, the header, to reach the second.
TEST_F(CurrentNvmTest, StoreFailsAtEachStep) {
  const std::uint8_t data[8] = {};
  struct Case {
    const char* fault;
    std::size_t sent;
  } cases[] = {
      {R"({"on": "lka", "request": "nvm.begin", "driver_status": 1})", 1},
      {R"({"on": "lka", "request": "nvm.data", "rc": 2097152})", 2},
      {R"({"on": "lka", "request": "nvm.data", "driver_status": 1, "skip": 1})", 3},
  };
  for (const Case& c : cases) {
    StartFlash("", c.fault);
    EXPECT_EQ(nvm_store_cfg(Name(), "-cfg", data, sizeof data), 1u) << c.fault;
    EXPECT_EQ(NvmRequests().size(), c.sent) << c.fault;
    TearDown();
  }
}

TEST_F(CurrentNvmTest, ExtendedBeginRoundsTheBundleSize) {
  StartFlash("");
  struct Case {
    std::uint32_t version, kind, size;
    std::uint32_t status;
    std::uint32_t sent_size;  // ~0: nothing sent
  } cases[] = {{1, 3, 1001, 0, 1004}, {1, 3, 1000, 0, 1000}, {1, 2, 1001, 0, 0}, {1, 1, 77, 0, 0}, {1, 9, 77, 0, 0},
               {2, 3, 1001, 29, ~0u}};
  // Only kind 3 passes its size on, rounded up to whole words: 1001 becomes 1004 and 1000 stays.
  // Other kinds send length 0, even the unlisted kind 9, which is not refused. 0 is therefore a
  // real sent size, and ~0 has to stand for nothing sent. A version other than 1 is refused with
  // 29 before any request.
  for (const Case& c : cases) {
    sim::Journal().Clear();
    SecureUpgradeRequest r{};
    r.version = c.version;
    r.kind = c.kind;
    r.size = c.size;
    EXPECT_EQ(secure_nvm_upgrade_begin_ex(Name(), r), c.status) << c.kind << " " << c.size;
    std::vector<NvmRequest> sent = NvmRequests();
    if (c.sent_size == ~0u) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, c.kind);
    EXPECT_EQ(sent[0].length, c.sent_size) << c.kind << " " << c.size;
  }
}

TEST_F(CurrentNvmTest, ExternalPhyWriteIsDecidedByTheUpgradeState) {
  // The polling waits run on this clock, so the test takes no real time and the waits can be
  // checked exactly.
  platform::FakeClock clock;
  platform::ScopedClock use(clock);
  const std::uint8_t image[16] = {1, 2, 3};
  struct Case {
    const char* what;
    std::string chip;
    std::string faults;
    std::uint32_t status;
    std::int64_t waited;  // microseconds of polling
  } cases[] = {
      {"done after two polls in progress", R"("phy_upgrade": {"in_progress_reads": 2, "result": 3})", "", 0, 100},
      {"another state", R"("phy_upgrade": {"result": 5})", "", 1, 0},
      {"in progress beyond the limit", R"("phy_upgrade": {"result": 1})", "", 1, 9 * 50},
      {"no public area", R"("public": {"present": false})", "", 1, 0},
      {"the write fails, the state decides", R"("phy_upgrade": {"result": 3})",
       R"({"on": "lka", "request": "nvm.phy_data", "driver_status": 1})", 0, 0},
  };
  // With ten polls allowed there are nine waits of 50 microseconds between them, which gives the 9
  // * 50 of the case that stays in progress.
  SetExtPhyPollLimitForTesting(10);
  for (const Case& c : cases) {
    CurrentDescription described;
    described.current_extra = R"(, "chip": {)" + c.chip + "}";
    Start(described, c.faults);
    AdapterRecord rec = *Rec("vmnic10");
    if (c.faults.empty()) {
      ASSERT_EQ(secure_nvm_upgrade_begin(Name(), 2), 0u);
    } else {
      // The failed upload leaves the firmware's state as an earlier upgrade set it.
      sim::StateStore state(root_);
      // State 3 is the finished one, with no polls left in progress. The write therefore reports
      // success although its data request failed.
      ASSERT_TRUE(state.Set("lka", "chip.phy_upgrade", nlohmann::json::object({{"left", 0}, {"result", 3}})));
    }
    // Taken after the upgrade has begun, so only the time spent in the write is measured.
    const std::int64_t before = clock.NowMicroseconds();
    EXPECT_EQ(secure_nvm_write_data_internal_phy(0, image, sizeof image, rec), c.status) << c.what;
    EXPECT_EQ(clock.NowMicroseconds() - before, c.waited) << c.what;
    TearDown();
  }
  // The limit is set through a free function and is not tied to the fixture, so the test resets it
  // itself.
  SetExtPhyPollLimitForTesting(0);
}

}  // namespace
}  // namespace skelder::testing
