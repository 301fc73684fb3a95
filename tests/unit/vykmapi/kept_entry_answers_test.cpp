// A function's link status and its extended information within a host scan: every reader of a
// command's scan asks the entry, the driver is asked once and every later call that asks the same
// gets the same answer; outside a scan, with the library log on, after a request that may change a
// device, after the chains of records changed, or for another asked record, the entry reads again.
// A failed read keeps nothing, and an answer read while a change was sent is not kept.

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "current_fixture.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/handle_index.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {
namespace {

// What the simulated drivers were asked since the journal was cleared.
std::size_t Requests() { return sim::Journal().Entries().size() + sim::Journal().NodeEntries().size(); }

// One of the two entries: asks it for `handle` with `version` into `answer` (its record's bytes).
struct Entry {
  const char* name;
  std::size_t size;
  std::uint32_t (*ask)(std::uint32_t handle, std::uint32_t version, void* answer);
  std::uint32_t version;  // the version the object layer asks for
};

// The entry `ask` for `handle` with a zeroed record of `version`, its answer copied to `answer`.
template <class Record, std::uint32_t (*ask)(std::uint32_t, Record*)>
std::uint32_t Ask(std::uint32_t handle, std::uint32_t version, void* answer) {
  Record record{};
  record.version = version;
  const std::uint32_t s = ask(handle, &record);
  std::memcpy(answer, &record, sizeof record);
  return s;
}

constexpr Entry kEntries[] = {
    {"link status", sizeof(VYK_LINK_STATUS), &Ask<VYK_LINK_STATUS, VykmapiRetrieveLinkStatusEx>, 4},
    {"extended information", sizeof(VYK_PLOR_ADAPTER_INFO_EX),
     &Ask<VYK_PLOR_ADAPTER_INFO_EX, VykmapiGetPLORNicInfoEx>, kPlorInfoVersion},
};

// One function of each managed family: the 10G family on its node, the gigabit family, the 10G
// family through its native driver, the current family.
constexpr const char* kFunctions[] = {"vmnic0", "vmnic1", "vmnic2", "vmnic3"};

class KeptEntryAnswersTest : public CurrentTest {
 protected:
  void TearDown() override {
    g_mapi_log_mask.store(0);
    SetDeviceSnapshotForTesting(true);
    CurrentTest::TearDown();
  }
  // Asks twice; the requests the second call sent, and whether both answers were the same bytes.
  struct Twice {
    std::size_t first = 0, second = 0;
    bool same = false;
  };
  static Twice AskTwice(const Entry& e, std::uint32_t handle, const std::function<void()>& between = [] {}) {
    std::string a(e.size, '\0'), b(e.size, '\0');
    Twice t;
    sim::Journal().Clear();
    EXPECT_EQ(e.ask(handle, e.version, a.data()), VYKMAPI_OK);
    t.first = Requests();
    between();
    sim::Journal().Clear();
    EXPECT_EQ(e.ask(handle, e.version, b.data()), VYKMAPI_OK);
    t.second = Requests();
    t.same = a == b;
    return t;
  }
};

TEST_F(KeptEntryAnswersTest, WithinAScanEachFunctionIsReadOnce) {
  Start(EntriesHost());
  for (const Entry& e : kEntries) {
    for (const char* name : kFunctions) {
      SCOPED_TRACE(std::string(e.name) + " of " + name);
      {
        VykmapiHostScan scan;
        const Twice t = AskTwice(e, H(name));
        EXPECT_GT(t.first, 0u);
        EXPECT_EQ(t.second, 0u) << "answered from the first reading";
        EXPECT_TRUE(t.same);
      }
      const Twice outside = AskTwice(e, H(name));
      EXPECT_EQ(outside.second, outside.first) << "outside a scan every call reads";
      EXPECT_TRUE(outside.same);
    }
  }
}

TEST_F(KeptEntryAnswersTest, WhatMakesTheEntryReadAgain) {
  Start(EntriesHost());
  struct Case {
    const char* what;
    std::function<void()> between;
    bool reads_again;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a read of the device", [] { VYK_ADAPTER_INFO info{}; info.version = 16; VykmapiGetPhyNic(H("vmnic0"), &info); },
       false},
      {"a request that may change a device", &ForgetDeviceSnapshot, true},
      {"the same request on another thread", [] { std::thread(&ForgetDeviceSnapshot).join(); }, true},
      {"a refresh of the library (records made again)", [] { EXPECT_EQ(VykmapiRefreshData(), VYKMAPI_OK); }, true},
      {"the library log switched on", [] { g_mapi_log_mask.store(kLogError); }, true},
  };
  for (const Entry& e : kEntries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + " after " + c.what);
      VykmapiHostScan scan;
      const Twice t = AskTwice(e, H("vmnic0"), c.between);
      // Read again, the entry still finds the device's steady answers in the snapshot (unless
      // a change made it forget them): it sends its live requests at least.
      if (c.reads_again) {
        EXPECT_GT(t.second, 0u);
      } else {
        EXPECT_EQ(t.second, 0u);
      }
      EXPECT_TRUE(t.same);
      g_mapi_log_mask.store(0);
    }
  }
}

TEST_F(KeptEntryAnswersTest, AnotherAskedRecordIsReadForItself) {
  Start(EntriesHost());
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    VykmapiHostScan scan;
    std::string first(e.size, '\0'), older(e.size, '\0'), again(e.size, '\0');
    ASSERT_EQ(e.ask(H("vmnic0"), e.version, first.data()), VYKMAPI_OK);
    sim::Journal().Clear();
    ASSERT_EQ(e.ask(H("vmnic0"), 1, older.data()), VYKMAPI_OK);
    EXPECT_GT(Requests(), 0u) << "an older version is asked of the driver";
    EXPECT_NE(first, older);
    sim::Journal().Clear();
    ASSERT_EQ(e.ask(H("vmnic1"), e.version, again.data()), VYKMAPI_OK);
    EXPECT_GT(Requests(), 0u) << "another function is its own";
  }
}

// A gigabit function whose registers cannot be read: its link status fails, and fails every call.
TEST_F(KeptEntryAnswersTest, AFailedReadKeepsNothing) {
  Start(EntriesHost(), R"({"on": "vmnic1", "request": "private.3", "errno": "EIO"})");
  VykmapiHostScan scan;
  for (int call = 0; call < 2; ++call) {
    sim::Journal().Clear();
    VYK_LINK_STATUS st{};
    st.version = 4;
    EXPECT_EQ(VykmapiRetrieveLinkStatusEx(H("vmnic1"), &st), VYKMAPI_READ_REGISTER_FAILED) << "call " << call;
    EXPECT_GT(Requests(), 0u) << "call " << call;
  }
}

// The entries' part of the snapshot: an answer read while a request that may change a device was
// sent (the generation taken before the read moved) is not kept; one read at another chains'
// count answers nothing; a different asked record answers nothing.
TEST_F(KeptEntryAnswersTest, AnAnswerReadWhileAChangeWasSentIsNotKept) {
  Start(EntriesHost());
  const std::uint32_t asked[2] = {4, 0};
  const std::uint32_t answer[2] = {7, 8};
  for (const bool changed_during_read : {true, false}) {
    SCOPED_TRACE(changed_during_read ? "a change sent during the read" : "no change");
    VykmapiHostScan scan;
    const std::uint64_t before = DeviceSnapshotGeneration();
    const std::uint64_t chain = AdapterChainChanges();
    if (changed_during_read) std::thread(&ForgetDeviceSnapshot).join();
    RecordEntryAnswer(KeptEntry::kLinkStatus, 5, chain, asked, answer, sizeof answer, before);
    std::uint32_t replayed[2] = {};
    EXPECT_EQ(ReplayEntryAnswer(KeptEntry::kLinkStatus, 5, chain, asked, replayed, sizeof replayed), !changed_during_read);
    if (changed_during_read) continue;
    EXPECT_EQ(replayed[0], 7u);
    EXPECT_EQ(replayed[1], 8u);
    const std::uint32_t other[2] = {3, 0};
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 5, chain, other, replayed, sizeof replayed));
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 5, chain + 1, asked, replayed, sizeof replayed));
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, 5, chain, asked, replayed, sizeof replayed));
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 6, chain, asked, replayed, sizeof replayed));
  }
}

// An answer kept for a record asked with zeros after its first word answers only a record asked
// so: one other byte at any place after the first word (records of lengths around the steps the
// zeros are looked at in) is another asked record, and so is another first word.
TEST_F(KeptEntryAnswersTest, ARecordAskedWithAnyOtherByteIsAnotherAskedRecord) {
  Start(EntriesHost());
  VykmapiHostScan scan;
  const std::uint64_t chain = AdapterChainChanges();
  std::uint32_t handle = 20;
  for (const std::size_t length : {5, 8, 19, 20, 21, 35, 36, 67, 68, 69, 84, 100, 664, 1000}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    std::vector<std::uint8_t> asked(length, 0), answer(length, 0x5A), replayed(length, 0);
    asked[0] = 4;
    ++handle;
    RecordEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, asked.data(), answer.data(), length,
                      DeviceSnapshotGeneration());
    ASSERT_TRUE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, asked.data(), replayed.data(), length));
    EXPECT_EQ(replayed, answer);
    std::vector<std::uint8_t> other = asked;
    other[0] = 3;
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, other.data(), replayed.data(), length));
    for (std::size_t at = 4; at < length; ++at) {
      other = asked;
      other[at] = 1;
      EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, other.data(), replayed.data(), length))
          << "another byte at " << at;
    }
  }
}

}  // namespace
}  // namespace skelder::testing
