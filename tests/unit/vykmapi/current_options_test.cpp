// NVM configuration options by id on the four current-family editions: the way each takes, the
// exact option requests and transaction flags of the driver way, the image way's fields, the
// default restore, and the refusals.

#include "current_fixture.h"
#include "vykmapi/current/nvm_options.h"

namespace skelder::testing {
namespace {

// The driver's options: three globals, an 8-byte function option, a 4-byte global, and one
// longer than the library's 128-byte value field.
const std::string kOptions = R"(, "options": [
    {"id": 20, "entity": 1, "length": 1, "value": 18}, {"id": 117, "length": 1, "value": 31}, {"id": 70, "length": 1, "value": 1}, {"id": 9, "length": 1, "value": 3},
    {"id": 1, "entity": 2, "bytes": "0102030405060708"}, {"id": 107, "length": 4, "value": "0x11223344"},
    {"id": 250, "bytes": ")" + std::string(260, 'a') + R"("}])";
// The image's port 1 fields of the image way's options.
constexpr const char* kImageCfg = R"({"words": {"1168": "0x00351200", "1180": "0x0000abcd", "1184": "0x00a20095",
    "1224": "0x00010000"}})";

// Runs the option calls on a chosen device and driver version. The driver's option list and the
// flash image hold the same value for option 20 of entity 1 (18, or 0x12), so either way can
// answer the same question.
class OptionsTest : public CurrentTest {
 protected:
  // Diagnostic access must be initialized first, as the option calls are refused without it. The
  // journal is cleared last, so that the tests can compare the whole list of requests. extra must
  // start with a comma, since it continues the JSON keys after the options.
  void StartEdition(const std::string& device, const std::string& driver, const std::string& extra = "",
                    const std::string& faults = "") {
    CurrentDescription described;
    described.device = device;
    described.driver = driver;
    described.cfg = kImageCfg;
    described.current_extra = kOptions + extra;
    Start(described, faults);
    handle_ = H("vmnic10");
    ASSERT_EQ(VykmapiInitDiag(handle_), VYKMAPI_OK);
    sim::Journal().Clear();
  }
  // An empty value makes an entry for reading: its size is 0 until the library fills it in. A
  // value must fit the 128-byte data field, because the copy does not check it.
  static NvmCfgOption Option(std::uint32_t id, std::uint32_t entity = 0, std::vector<std::uint8_t> value = {}) {
    NvmCfgOption o{};
    o.version = 1;
    o.option_id = id;
    o.entity = entity;
    o.size = static_cast<std::uint32_t>(value.size());
    std::copy(value.begin(), value.end(), o.data);
    return o;
  }
  // The library writes sizes and values back into the caller's entries, so the list is taken by
  // reference and inspected after the call.
  std::uint32_t Get(std::vector<NvmCfgOption>& list) {
    return VykmapiGetNvmCFGOptions(handle_, static_cast<std::uint32_t>(list.size()), list.data());
  }
  std::uint32_t Set(std::vector<NvmCfgOption>& list) {
    return VykmapiSetNvmCFGOptions(handle_, static_cast<std::uint32_t>(list.size()), list.data());
  }

  using Requests = std::vector<OptionRequest>;

  std::uint32_t handle_ = 0;
};

// Device 0x8070 changes from the image to the driver way at driver 3.50.0. Device 0x1634 keeps to
// the image even with 3.50.11, and 0x8170 uses the driver even with 3.49.2.
TEST_F(OptionsTest, EditionAndDriverChooseTheWay) {
  struct Case {
    const char* device;
    const char* driver;
    bool image;
  } cases[] = {
      {"0x8070", "3.49.2", true},  {"0x8070", "3.50.0", false}, {"0x8070", "3.50.10", false},
      {"0x8070", "3.50.11", false}, {"0x1634", "3.50.11", true}, {"0x8170", "3.49.2", false},
  };
  for (const Case& c : cases) {
    StartEdition(c.device, c.driver);
    std::vector<NvmCfgOption> list = {Option(20, 1)};
    EXPECT_EQ(Get(list), VYKMAPI_OK) << c.device << " " << c.driver;
    // The way shows in the journal: the image way sends no option requests at all.
    EXPECT_EQ(OptionRequests().empty(), c.image) << c.device << " " << c.driver;
    if (c.image) {
      EXPECT_EQ(list[0].size, 1u);
      EXPECT_EQ(list[0].data[0], 0x12);
    }
    TearDown();
  }
}

TEST_F(OptionsTest, DriverReadsInOneTransaction) {
  StartEdition("0x8170", "3.50.11");
  std::vector<NvmCfgOption> list = {Option(117), Option(70), Option(9)};
  ASSERT_EQ(Get(list), VYKMAPI_OK);
  // All lengths (command 35) are asked before the first value (command 36). The first value read
  // carries 0x12 and the later ones 0x10. Option 9 appears twice among the reads: once for the
  // caller with 0x10, and once as the closing read with 0x08, whose value is not handed out.
  EXPECT_EQ(OptionRequests(), (Requests{{35, 117, 0, 0, 0, 0},
                                        {35, 70, 0, 0, 0, 0},
                                        {35, 9, 0, 0, 0, 0},
                                        {36, 117, 0, 0x12, 0, 0},
                                        {36, 70, 0, 0x10, 0, 0},
                                        {36, 9, 0, 0x10, 0, 0},
                                        {36, 9, 0, 0x08, 0, 0}}));
  EXPECT_EQ(list[0].size, 1u);
  EXPECT_EQ(list[0].data[0], 31);
  EXPECT_EQ(list[2].data[0], 3);

  // An 8-byte option: two words, 0x02 with the first only.
  sim::Journal().Clear();
  list = {Option(1, 2)};
  ASSERT_EQ(Get(list), VYKMAPI_OK);
  // The last field is the byte offset within the option, so the second word is read at 4.
  EXPECT_EQ(OptionRequests(), (Requests{{35, 1, 0, 0, 0, 0}, {36, 1, 2, 0x12, 0, 0}, {36, 1, 2, 0x10, 0, 4}, {36, 9, 0, 0x08, 0, 0}}));
  EXPECT_EQ(list[0].size, 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(list[0].data, list[0].data + 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  // An empty list is the closing read alone.
  sim::Journal().Clear();
  // With a count of 0 the null list is never used; with a count of 1 it is refused.
  EXPECT_EQ(VykmapiGetNvmCFGOptions(handle_, 0, nullptr), VYKMAPI_OK);
  EXPECT_EQ(OptionRequests(), (Requests{{36, 9, 0, 0x08, 0, 0}}));
}

TEST_F(OptionsTest, DriverWritesWithTheTransactionFlags) {
  StartEdition("0x8070", "3.50.0");
  std::vector<NvmCfgOption> list = {Option(107, 0, {0x44, 0x33, 0x22, 0x11})};
  ASSERT_EQ(Set(list), VYKMAPI_OK);
  // Value bytes are taken least significant first, so 44 33 22 11 goes out as 0x11223344. Being
  // the only request, it carries the flags of a first and a last write together, 0x1E.
  EXPECT_EQ(OptionRequests(), (Requests{{37, 107, 0, 0x1E, 0x11223344, 0}}));

  sim::Journal().Clear();
  list = {Option(70, 0, {0}), Option(9, 0, {1})};
  ASSERT_EQ(Set(list), VYKMAPI_OK);
  // The first write has 0x12 and the last 0x1C. Nothing is committed until the last one, so the
  // options of a list take effect together.
  EXPECT_EQ(OptionRequests(), (Requests{{37, 70, 0, 0x12, 0, 0}, {37, 9, 0, 0x1C, 1, 0}}));

  // An 8-byte option last: commit and last only with its last word.
  sim::Journal().Clear();
  list = {Option(117, 0, {7}), Option(1, 2, {9, 9, 9, 9, 8, 8, 8, 8})};
  ASSERT_EQ(Set(list), VYKMAPI_OK);
  EXPECT_EQ(OptionRequests(),
            (Requests{{37, 117, 0, 0x12, 7, 0}, {37, 1, 2, 0x10, 0x09090909, 0}, {37, 1, 2, 0x1C, 0x08080808, 4}}));
  sim::Journal().Clear();
  list = {Option(1, 2, {1, 1, 1, 1, 2, 2, 2, 2})};
  ASSERT_EQ(Set(list), VYKMAPI_OK);
  // The flags go by word and not by option: a single 8-byte option opens the transaction with its
  // first word and commits it with its second.
  EXPECT_EQ(OptionRequests(), (Requests{{37, 1, 2, 0x12, 0x01010101, 0}, {37, 1, 2, 0x1C, 0x02020202, 4}}));

  // The driver keeps what it was given.
  list = {Option(117), Option(9), Option(1, 2)};
  ASSERT_EQ(Get(list), VYKMAPI_OK);
  EXPECT_EQ(list[0].data[0], 7);
  EXPECT_EQ(list[1].data[0], 1);
  // Byte 4 is the first byte of the second word, so this shows that both words were stored at
  // their own offsets.
  EXPECT_EQ(list[2].data[4], 2);
  EXPECT_EQ(VykmapiSetNvmCFGOptions(handle_, 0, list.data()), VYKMAPI_OK) << "an empty list writes nothing";
}

// Restoring defaults is a single write to option 0 with flag 0x21, sent from driver 3.50.11 on. An
// older driver and a failed restore both return 200; only the journal tells whether the request
// went out.
TEST_F(OptionsTest, DefaultRestoreByDriverVersion) {
  struct Case {
    const char* driver;
    std::string extra;
    std::uint32_t status;
    bool sent;
  } cases[] = {{"3.50.10", "", 200, false}, {"3.50.11", "", 0, true}, {"3.50.11", R"(, "default_restore_status": 3)", 200, true},
               {"4.0.0", "", 0, true}};
  for (const Case& c : cases) {
    StartEdition("0x8070", c.driver, c.extra);
    std::vector<NvmCfgOption> list = {Option(0)};
    list[0].default_cfg = 1;
    EXPECT_EQ(Set(list), c.status) << c.driver << c.extra;
    const Requests expected = c.sent ? Requests{{37, 0, 0, 0x21, 0, 0}} : Requests{};
    EXPECT_EQ(OptionRequests(), expected) << c.driver;
    TearDown();
  }
}

// In the image way an option is a field of a configuration word. Word 1168 holds 0x00351200 and
// option 20 is its second byte, 0x12; writing 0x77 gives 0x00357700. An option this way does not
// know, such as 100, gets size 0 without failing the list. Option 20 of entity 0 reads 0 because
// the image fills only port 1's fields.
TEST_F(OptionsTest, ImageWayFieldsOfThePortsArea) {
  StartEdition("0x1634", "3.50.11");
  std::vector<NvmCfgOption> list = {Option(20, 1), Option(26, 1), Option(27, 1), Option(29, 1), Option(31, 1),
                                    Option(145, 1), Option(212, 1), Option(239, 1), Option(272, 1), Option(100, 1),
                                    Option(20, 0)};
  ASSERT_EQ(Get(list), VYKMAPI_OK);
  const std::uint32_t sizes[] = {1, 1, 2, 1, 1, 1, 1, 1, 1, 0, 1};
  const std::uint32_t values[] = {0x12, 5, 0xabcd, 5, 1, 1, 2, 1, 1, 0, 0};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].size, sizes[i]) << list[i].option_id;
    // Joins two bytes so that one check serves both sizes. For one-byte options the second byte is
    // still the 0 that Option() put there.
    EXPECT_EQ(list[i].data[0] | (list[i].data[1] << 8), values[i]) << list[i].option_id;
  }
  std::vector<NvmCfgOptionLength> lengths(3);
  lengths[0].option_id = 27;
  lengths[1].option_id = 239;
  lengths[2].option_id = 100;
  ASSERT_EQ(VykmapiGetNvmCFGOptionsLength(handle_, 3, lengths.data()), VYKMAPI_OK);
  EXPECT_EQ(lengths[0].size, 2u);
  // Sizes are whole bytes, even for option 239, which is one bit wide.
  EXPECT_EQ(lengths[1].size, 1u);
  EXPECT_EQ(lengths[2].size, 0u);

  // A set edits the fields and stores the whole image; 27 is read only; the chip runs on.
  const std::vector<std::uint8_t> live = StateImage("lka", "live_cfg1.bin");
  std::vector<NvmCfgOption> set = {Option(20, 1, {0x77}), Option(27, 1, {1, 2}), Option(239, 1, {0}), Option(100, 1, {1})};
  ASSERT_EQ(Set(set), VYKMAPI_OK);
  // An entry that cannot be written is reported by size 0, while the call succeeds and the other
  // entries are stored.
  EXPECT_EQ(set[1].size, 0u);
  EXPECT_EQ(set[3].size, 0u);
  std::vector<NvmCfgOption> again = {Option(20, 1), Option(27, 1), Option(239, 1)};
  ASSERT_EQ(Get(again), VYKMAPI_OK);
  EXPECT_EQ(again[0].data[0], 0x77);
  EXPECT_EQ(again[1].data[0] | (again[1].data[1] << 8), 0xabcd);
  EXPECT_EQ(again[2].data[0], 0);
  EXPECT_EQ(WordAt(FlashCfg("lka"), 1168), 0x00357700u) << "the other bits of the word stay";
  EXPECT_EQ(StateImage("lka", "live_cfg1.bin"), live);
  sim::Journal().Clear();
  ASSERT_EQ(VykmapiSetNvmCFGOptions(handle_, 0, set.data()), VYKMAPI_OK);
  // The three requests are the begin, header and data of one store. The driver way differs here:
  // there an empty list writes nothing.
  EXPECT_EQ(NvmRequests().size(), 3u) << "an empty list stores the image too";
}

TEST_F(OptionsTest, ThePortModeOfTheImageWay) {
  // A port-mode board: its port mode is the whole adapter's, whatever port the entity names.
  StartEdition("0x1640", "3.50.11");
  std::vector<NvmCfgOptionLength> length(1);
  length[0].option_id = 38;
  ASSERT_EQ(VykmapiGetNvmCFGOptionsLength(handle_, 1, length.data()), VYKMAPI_OK);
  EXPECT_EQ(length[0].size, 1u);
  const std::uint32_t word = WordAt(FlashCfg("lka"), 44);
  // Entity 5 is accepted for option 38, whereas option 20 is refused from entity 4 on, because the
  // port mode does not depend on a port.
  for (std::uint32_t entity : {0u, 5u}) {
    std::vector<NvmCfgOption> get = {Option(38, entity)};
    ASSERT_EQ(Get(get), VYKMAPI_OK) << entity;
    EXPECT_EQ(get[0].size, 1u);
    EXPECT_EQ(get[0].data[0], word & 0xFF);
  }
  const std::vector<std::uint8_t> live = StateImage("lka", "live_cfg1.bin");
  std::vector<NvmCfgOption> set = {Option(38, 6, {11})};
  ASSERT_EQ(Set(set), VYKMAPI_OK);
  // The port mode is the lowest byte of word 44; the expected value is built from the word read
  // before the set, so it also proves that the upper three bytes are kept.
  EXPECT_EQ(WordAt(FlashCfg("lka"), 44), (word & ~0xFFu) | 11u) << "only the port mode's byte changes";
  std::vector<NvmCfgOption> again = {Option(38)};
  ASSERT_EQ(Get(again), VYKMAPI_OK);
  EXPECT_EQ(again[0].data[0], 11);
  EXPECT_EQ(StateImage("lka", "live_cfg1.bin"), live) << "the adapter runs on until a reboot";
  std::vector<NvmCfgOption> wide = {Option(38, 0, {1, 1})};
  EXPECT_EQ(Set(wide), VYKMAPI_INVALID_PARAMETER);
}

// The whole list is checked before anything is stored or sent. Each refused list starts with a
// valid entry, which would leave a trace if entries were handled one at a time.
TEST_F(OptionsTest, RefusedBeforeAnythingIsUsed) {
  StartEdition("0x8070", "3.49.2");
  struct Case {
    const char* what;
    NvmCfgOption option;
  } cases[] = {
      {"entity 4 of the image way", Option(20, 4, {1})},
      {"a value wider than its four bits", Option(26, 0, {0x1F})},
      {"a value wider than its bit", Option(239, 0, {2})},
      {"two bytes for a byte", Option(20, 0, {1, 1})},
  };
  for (const Case& c : cases) {
    sim::Journal().Clear();
    std::vector<NvmCfgOption> list = {Option(29, 0, {1}), c.option};
    EXPECT_EQ(Set(list), VYKMAPI_INVALID_PARAMETER) << c.what;
    EXPECT_TRUE(NvmRequests().empty()) << c.what << ": nothing stored";
  }
  std::vector<NvmCfgOption> get = {Option(20, 7)};
  EXPECT_EQ(Get(get), VYKMAPI_INVALID_PARAMETER);
  TearDown();

  StartEdition("0x8170", "3.50.11");
  std::vector<NvmCfgOption> longer = {Option(117), Option(250)};
  EXPECT_EQ(Get(longer), VYKMAPI_INVALID_PARAMETER) << "the driver reports 130 bytes";
  // The length is filled in although the call fails, so the caller can see why. The option was
  // described by 260 hex digits, which are 130 bytes, two more than the value field takes.
  EXPECT_EQ(longer[1].size, 130u);
  for (const OptionRequest& r : OptionRequests()) EXPECT_EQ(r.command, 35u) << "no value is read";
  sim::Journal().Clear();
  NvmCfgOption big = Option(107);
  // The size is set by hand because Option() would have to copy 129 bytes into a 128-byte field.
  big.size = 129;
  std::vector<NvmCfgOption> set = {Option(70, 0, {1}), big};
  EXPECT_EQ(Set(set), VYKMAPI_INVALID_PARAMETER);
  EXPECT_TRUE(OptionRequests().empty());
}

TEST_F(OptionsTest, AFailedReadStillClosesTheTransaction) {
  // The fault counts value reads only, as lengths use command 35. The second value read, option
  // 70, is therefore the one that fails.
  StartEdition("0x8170", "3.50.11", "", R"({"on": "lka", "request": "command.36", "driver_status": 1, "nth": 2})");
  std::vector<NvmCfgOption> list = {Option(117), Option(70), Option(9)};
  EXPECT_EQ(Get(list), 5u) << "the read's failure, not the closing read's success";
  EXPECT_EQ(OptionRequests().back(), (OptionRequest{36, 9, 0, 0x08, 0, 0}));
  EXPECT_EQ(list[0].data[0], 31) << "read before the failure";
  // The length list stops at the first failure.
  sim::Journal().Clear();
  std::vector<NvmCfgOptionLength> lengths(3);
  lengths[0].option_id = 117;
  // The driver has no option 4242, so its length query fails. The third is then not asked, which
  // leaves two requests; the length found before the failure is kept.
  lengths[1].option_id = 4242;
  lengths[2].option_id = 9;
  EXPECT_EQ(VykmapiGetNvmCFGOptionsLength(handle_, 3, lengths.data()), 5u);
  EXPECT_EQ(lengths[0].size, 1u);
  EXPECT_EQ(OptionRequests().size(), 2u);
}

// The checks come in order. Without diagnostic access a call is refused before the list is looked
// at, and an adapter of another family is refused even with access and a valid list. Only then is
// a null list with a count of 1 found invalid, so vmnic3 needs its VykmapiInitDiag before the last
// three checks.
TEST_F(OptionsTest, EntryChecks) {
  Start(EntriesHost());
  std::vector<NvmCfgOption> list = {Option(9)};
  EXPECT_EQ(VykmapiGetNvmCFGOptions(H("vmnic3"), 1, list.data()), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  EXPECT_EQ(VykmapiSetNvmCFGOptions(H("vmnic3"), 1, list.data()), VYKMAPI_NO_DIAG_ACCESS_RIGHT);
  ASSERT_EQ(VykmapiInitDiag(H("vmnic2")), VYKMAPI_OK);
  EXPECT_EQ(VykmapiGetNvmCFGOptions(H("vmnic2"), 1, list.data()), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiSetNvmCFGOptions(H("vmnic2"), 1, list.data()), VYKMAPI_NOT_SUPPORTED_NIC);
  ASSERT_EQ(VykmapiInitDiag(H("vmnic3")), VYKMAPI_OK);
  EXPECT_EQ(VykmapiSetNvmCFGOptions(H("vmnic3"), 1, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetNvmCFGOptions(H("vmnic3"), 1, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetNvmCFGOptionsLength(H("vmnic3"), 1, nullptr), VYKMAPI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace skelder::testing
