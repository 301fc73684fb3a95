// The two management connections: opening them on the drivers' signatures, the instance tables,
// the lookups, and closing.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "native_fixture.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"
#include "vykmapi/native_access/native_connection.h"

namespace skelder::testing {
namespace {

// Returns the names the list call gives for a capacity of at most 64, the rows of the local array.
// The array is filled with 0x5A first, so the slot after the last name shows whether the call
// wrote too far: with a capacity of 2 and three instances, slot 2 must still hold 0x5A. The count
// starts at 99 so that a call that never sets it is noticed.
std::vector<std::string> Listed(std::uint32_t capacity = 64) {
  char names[64][kNativeNameSize];
  std::memset(names, 0x5A, sizeof names);
  std::uint32_t count = 99;
  EXPECT_EQ(vyk_native_get_adapter_ports(names, capacity, &count), kNativeOk);
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < count; ++i) out.emplace_back(names[i]);
  // A full list has no slot after its last name to look at.
  if (count < 64) {
    EXPECT_EQ(static_cast<unsigned char>(names[count][0]), 0x5A) << "a slot past the names";
  }
  return out;
}

// Folds status and kind into one number so that a test compares a single value: a success gives
// the kind, a failure 100 plus the status, so 101 means that the lookup returned status 1. A
// result of 77 would mean success without a kind written.
std::uint32_t KindOf(const char* name) {
  std::uint32_t kind = 77;
  std::uint32_t s = vyk_native_get_instance_type(name, &kind);
  return s == kNativeOk ? kind : 100 + s;
}

using ConnectionTest = NativeTest;

// The list gives the current family's names and then the 10G driver's. A lookup in one table by
// kind does not fall back to the other: vmnic4 is refused as a 10G name although the current
// family has it.
TEST_F(ConnectionTest, ListsCurrentFamilyInstancesFirst) {
  Start();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"vmnic4", "vmnic5", "vmnic6"}));
  EXPECT_EQ(vyk_native_get_instance_count(), 3u);
  EXPECT_EQ(KindOf("vmnic4"), kNativeKindCurrent);
  EXPECT_EQ(KindOf("vmnic6"), kNativeKindTenGig);
  EXPECT_EQ(KindOf("vmnic7"), 101u) << "a name neither table lists";
  EXPECT_EQ(KindOf(""), 101u) << "an empty name matches no cleared row";
  std::uint64_t id = 0;
  EXPECT_EQ(vyk_native_find_instance(kNativeKindTenGig, "vmnic4", &id), kNativeRefused);
  EXPECT_EQ(vyk_native_find_instance(kNativeKindCurrent, "vmnic4", &id), kNativeOk);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(Calls().empty()) << "lookups call no driver";
}

// A name's family is remembered for the tables it was found in: asked again it answers the same,
// and once the tables are loaded again (or closed) the name is looked up in the new ones.
TEST_F(ConnectionTest, ANamesFamilyHoldsOnlyForTheTablesItWasFoundIn) {
  // Renames the 10G function vmnic6 to vmnic4, so that name stands in both tables and the 10G
  // driver's row wins.
  HostDescription both;
  both.ten_gig_extra = R"(, "instance_names": {"vmnic6": "vmnic4"})";
  struct Step {
    const char* what;
    std::optional<HostDescription> setup;  // none: the tables closed
    std::uint32_t kind;
  };
  // The steps run in order on the state the last one left, so an answer remembered too long shows
  // at once. After "in both tables" vmnic4 was a 10G name; in the next step no table lists it, and
  // a remembered kind would come back instead of 101.
  const Step steps[] = {
      {"current family", HostDescription(), kNativeKindCurrent},
      {"closed", std::nullopt, 101u},
      {"in both tables", both, kNativeKindTenGig},
      {"no current-family driver", HostDescription().WithoutCurrent(), 101u},
      {"current family again", HostDescription(), kNativeKindCurrent},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.setup) {
      Start(*s.setup);
    } else {
      vyk_native_uninit_handle();
    }
    EXPECT_EQ(KindOf("vmnic4"), s.kind);
    // The first request looks the name up; the second may be served from memory and must agree.
    EXPECT_EQ(KindOf("vmnic4"), s.kind) << "asked again";
    // vmnic5 stands in the current family's table alone, so it stays a current-family name even in
    // the step where vmnic4 belongs to the 10G driver. In the other steps both names share one
    // fate.
    EXPECT_EQ(KindOf("vmnic5"), s.kind == kNativeKindTenGig ? kNativeKindCurrent : s.kind);
  }
}

// A device's information is asked of its driver once per instance while the device snapshot is
// open: a failed answer keeps nothing (a failing driver fails every call), a write forgets what
// was kept, and a name the tables no longer list is refused as before.
TEST_F(ConnectionTest, DeviceInformationIsAskedOncePerSnapshotUntilAWrite) {
  // Says what happens between the three requests: nothing, a register write after the first or the
  // second, or closing the tables after the first.
  enum class Between { kNothing, kWrite, kWriteAfterTheSecond, kClose };
  struct Case {
    const char* what;
    const char* fault;  // on the device information callback
    bool snapshot;
    Between after_first;  // what comes after the first request (or the second)
    std::vector<std::uint32_t> results;  // of three requests
    std::size_t asked;                   // device information calls the driver saw
  };
  // The fault tells a kept answer from a new one. With "skip": 1 the driver answers once and then
  // fails, so a second kNativeOk can only be a kept answer; with "count": 1 only the first call
  // fails. Example, the write after the second request: request 1 asks, request 2 is served from
  // what was kept, the write drops it, and request 3 asks and fails, which makes two calls.
  const Case cases[] = {
      {"outside the snapshot each request asks", R"("skip": 1)", false, Between::kNothing,
       {kNativeOk, kNativeCallFailed, kNativeCallFailed}, 3},
      {"the snapshot asks once", R"("skip": 1)", true, Between::kNothing, {kNativeOk, kNativeOk, kNativeOk}, 1},
      {"a failed answer is asked again", R"("count": 1)", true, Between::kNothing,
       {kNativeCallFailed, kNativeOk, kNativeOk}, 2},
      {"a failing driver fails every time", R"("count": 9)", true, Between::kNothing,
       {kNativeCallFailed, kNativeCallFailed, kNativeCallFailed}, 3},
      {"a write forgets it", R"("skip": 1)", true, Between::kWrite, {kNativeOk, kNativeCallFailed, kNativeCallFailed},
       3},
      {"a write forgets the answer given again", R"("skip": 1)", true, Between::kWriteAfterTheSecond,
       {kNativeOk, kNativeOk, kNativeCallFailed}, 2},
      {"closed tables refuse the name", R"("skip": 1)", true, Between::kClose,
       {kNativeOk, kNativeRefused, kNativeRefused}, 1},
  };
  struct Family {
    const char* name;
    std::uint32_t (*info)(const char*, std::uint8_t*);
    std::size_t size;
    const char* driver;
  };
  // One name per family, since each has its own entry and answer size. The last field is the
  // driver name that the answer must begin with.
  const Family families[] = {{"vmnic4", reviduv_get_device_info, kReviduvDeviceInfoSize, "reviduv"},
                             {"vmnic6", dorv_get_device_info, kDorvDeviceInfoSize, "dorv"}};
  // Within one reading of a function the answers are the same, and so are the driver's asks.
  for (const bool in_reading : {false, true}) {
    for (const Family& f : families) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(f.name) + ": " + c.what + (in_reading ? " (within a reading)" : ""));
        // The fault is tied to the instance under test, so the write to vmnic6 further down is not
        // hit by it.
        Start(HostDescription().Faults(std::string(R"([{"on": ")") + f.name +
                                       R"(", "request": "callback.19", "errno": "EIO", )" + c.fault + "}]"));
        // An optional lets the same body run with and without a reading. It is declared inside the
        // loop, so a reading ends with its case and cannot carry an answer into the next one.
        std::optional<NativeOneReading> reading;
        if (in_reading) reading.emplace();
        if (c.snapshot) OpenDeviceSnapshot();
        std::vector<std::uint32_t> results;
        std::vector<std::uint8_t> first;
        for (int i = 0; i < 3; ++i) {
          // A fresh buffer for each request, so bytes left from an earlier answer cannot pass for
          // a new one.
          std::vector<std::uint8_t> info(f.size, 0xA5);
          results.push_back(f.info(f.name, info.data()));
          if (results.back() == kNativeOk) {
            EXPECT_STREQ(reinterpret_cast<const char*>(info.data()), f.driver);
            if (first.empty()) first = info;
            EXPECT_EQ(info, first) << "the same answer";
          }
          const bool write = (i == 0 && c.after_first == Between::kWrite) ||
                             (i == 1 && c.after_first == Between::kWriteAfterTheSecond);
          if (write) {
            // The write goes to vmnic6 even when vmnic4 is being asked: a write to one instance
            // also drops what was kept for another, of the other family.
            EXPECT_EQ(vyk_native_write_device_regs("vmnic6", 0, 0x4000, 4, 1), kNativeOk);
          }
          // The snapshot is still open and holds the first answer, yet the next requests must be
          // refused, so the name is checked against the tables before a kept answer is given.
          if (i == 0 && c.after_first == Between::kClose) vyk_native_uninit_handle();
        }
        if (c.snapshot) CloseDeviceSnapshot();
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(CallsOf(kNativeCallbackDeviceInfo).size(), c.asked);
      }
    }
  }
}

// A function's identity words of its configuration space (offsets 0, 8 and 44) are read from the
// driver once per snapshot; other words are read every time, a failed read keeps nothing and a
// write forgets what was kept.
TEST_F(ConnectionTest, IdentityConfigurationWordsAreAskedOncePerSnapshotUntilAWrite) {
  // The number of calls includes the register write, because it travels through the same command
  // callback as the reads.
  struct Case {
    const char* what;
    const char* fault;  // on the command callback
    std::uint32_t offset;
    bool snapshot;
    int write_after;  // the read (0 or 1) a write follows; -1: none
    std::vector<std::uint32_t> results;  // of three reads
    std::size_t asked;                   // command calls the driver saw
  };
  // Worked through for "a write forgets it": read 1 succeeds, the write is call 2, and reads 2 and
  // 3 both reach the driver and fail, four calls in all. With the write after the second read,
  // that read is served from memory, which leaves three. Offset 4 is the PCI command and status
  // word, which can change while the device runs, so it is not kept.
  const Case cases[] = {
      {"outside the snapshot each read asks", R"("skip": 1)", 0, false, -1,
       {kNativeOk, kNativeCallFailed, kNativeCallFailed}, 3},
      {"the snapshot asks once", R"("skip": 1)", 0, true, -1, {kNativeOk, kNativeOk, kNativeOk}, 1},
      {"the subsystem word too", R"("skip": 1)", 44, true, -1, {kNativeOk, kNativeOk, kNativeOk}, 1},
      {"another word asks each time", R"("skip": 1)", 4, true, -1,
       {kNativeOk, kNativeCallFailed, kNativeCallFailed}, 3},
      {"a failed read is asked again", R"("count": 1)", 0, true, -1, {kNativeCallFailed, kNativeOk, kNativeOk}, 2},
      {"a write forgets it", R"("skip": 1)", 8, true, 0, {kNativeOk, kNativeCallFailed, kNativeCallFailed}, 4},
      {"a write forgets the word read again", R"("skip": 1)", 8, true, 1, {kNativeOk, kNativeOk, kNativeCallFailed}, 3},
  };
  struct Family {
    const char* name;
    std::uint32_t (*read)(const char*, std::uint32_t, std::uint32_t, std::uint32_t*);
  };
  const Family families[] = {{"vmnic4", reviduv_read_pci_cfg}, {"vmnic6", dorv_read_pci_cfg}};
  for (const bool in_reading : {false, true}) {
    for (const Family& f : families) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(f.name) + ": " + c.what + (in_reading ? " (within a reading)" : ""));
        Start(HostDescription().Faults(std::string(R"([{"on": ")") + f.name +
                                       R"(", "request": "callback.16", "errno": "EIO", )" + c.fault + "}]"));
        std::optional<NativeOneReading> reading;
        if (in_reading) reading.emplace();
        if (c.snapshot) OpenDeviceSnapshot();
        std::vector<std::uint32_t> results;
        // An optional and not a zero start value, because zero is a value a read can return.
        std::optional<std::uint32_t> first;
        for (int i = 0; i < 3; ++i) {
          std::uint32_t value = 0;
          results.push_back(f.read(f.name, c.offset, 4, &value));
          if (results.back() == kNativeOk) {
            if (!first) first = value;
            EXPECT_EQ(value, *first) << "the same answer";
          }
          // The write fails on the fault too; what it may change is forgotten before it is sent.
          if (i == c.write_after) vyk_native_write_device_regs("vmnic6", 0, 0x4000, 4, 1);
        }
        if (c.snapshot) CloseDeviceSnapshot();
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(CallsOf(kNativeCallbackCommand).size(), c.asked);
      }
    }
  }
}

// The connection tells an answer held only where the next ask takes it: within a reading, with the
// log off, while nothing changed since; the next ask then does not reach the driver.
TEST_F(ConnectionTest, AnAnswerIsToldHeldOnlyWhereTheNextAskTakesIt) {
  // Each false row takes away just one condition of the first row, so a failure names the
  // condition that was missed.
  struct Case {
    const char* what;
    bool reading;
    bool log;
    bool change;  // a request that may change a device after the first ask
    bool held;
  } cases[] = {
      {"within a reading", true, false, false, true},
      {"outside a reading", false, false, false, false},
      {"with the log on", true, true, false, false},
      {"a change since", true, false, true, false},
  };
  // Pairs a request with the question whether its answer is held. The callback number is used to
  // count how often the driver was really reached.
  struct Answer {
    const char* what;
    std::uint64_t callback;
    std::function<std::uint32_t(std::uint8_t*)> ask;
    std::function<bool()> told;
  };
  // Static, so the captureless lambda below can name it.
  static const std::uint8_t kZeros[kDorvLinkInfoSize] = {};
  const Answer answers[] = {
      {"the link information", kNativeCallbackLinkInfo, [](std::uint8_t* b) { return dorv_get_link_info("vmnic6", b); },
       [] {
         return native_answer_held(kNativeKindTenGig, "vmnic6", kNativeCallbackLinkInfo, kZeros, kDorvLinkInfoSize);
       }},
      // A kept answer is held once given from what the snapshot keeps (its second ask).
      {"the device information", kNativeCallbackDeviceInfo,
       [](std::uint8_t* b) { return reviduv_get_device_info("vmnic4", b); },
       [] {
         return native_kept_answer_held(kNativeKindCurrent, "vmnic4", kNativeCallbackDeviceInfo,
                                        kReviduvDeviceInfoSize);
       }},
  };
  for (const Answer& a : answers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(a.what) + ": " + c.what);
      Start();
      // The level comes from the environment, so it has to be read again after the variable is
      // set.
      if (c.log) {
        ::setenv("DebugLevel", "1", 1);
        ReadDebugLevel();
      }
      OpenDeviceSnapshot();
      std::optional<NativeOneReading> reading;
      if (c.reading) reading.emplace();
      // Both requests write here, so the buffer has to be as large as the larger of the two
      // answers.
      std::uint8_t buffer[kDorvLinkInfoSize];
      ASSERT_EQ(a.ask(buffer), kNativeOk);
      ASSERT_EQ(a.ask(buffer), kNativeOk);
      // The change is a write to vmnic6, and it must end the held state for the vmnic4 answer as
      // well.
      if (c.change) {
        EXPECT_EQ(vyk_native_write_device_regs("vmnic6", 0, 0x4000, 4, 1), kNativeOk);
      }
      const bool told = a.told();
      EXPECT_EQ(told, c.held);
      // Counted before the next request, so that only this one request is judged.
      const std::size_t before = CallsOf(a.callback).size();
      ASSERT_EQ(a.ask(buffer), kNativeOk);
      // The check runs one way only: where the answer is told as held, the driver must not be
      // reached. Where it is not, the request may or may not reach the driver; for example, the
      // snapshot may still serve it.
      if (told) {
        EXPECT_EQ(CallsOf(a.callback).size(), before) << "the next ask takes the held answer";
      }
      // The reading ends while the snapshot is still open, which shows that the reading alone
      // decides what is told as held.
      reading.reset();
      EXPECT_FALSE(a.told()) << "the reading's end forgets it";
      CloseDeviceSnapshot();
      // The variable belongs to the whole process, so it is removed again for the cases and tests
      // that follow.
      if (c.log) {
        CloseDebugLog();
        ::unsetenv("DebugLevel");
      }
    }
  }
}

// A short list is cut from the end, so the 10G name is the one dropped at a capacity of 2. A
// capacity of 0 is still a success with no names, while a null array with room for 3 is refused.
TEST_F(ConnectionTest, CapacityBoundsTheNameList) {
  Start();
  EXPECT_EQ(Listed(2), (std::vector<std::string>{"vmnic4", "vmnic5"}));
  EXPECT_EQ(Listed(0), std::vector<std::string>{});
  std::uint32_t count = 0;
  EXPECT_EQ(vyk_native_get_adapter_ports(nullptr, 3, &count), kNativeInvalid);
}

// The list does not merge the tables, so the shared name appears twice. A request by that name
// goes to the 10G driver only, which the single recorded call confirms.
TEST_F(ConnectionTest, NameInBothTablesIsTheTenGigDrivers) {
  HostDescription setup;
  setup.ten_gig_extra = R"(, "instance_names": {"vmnic6": "vmnic4"})";
  Start(setup);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"vmnic4", "vmnic5", "vmnic4"}));
  EXPECT_EQ(KindOf("vmnic4"), kNativeKindTenGig);
  std::uint32_t mtu = 0;
  ASSERT_EQ(vyk_native_get_mtu("vmnic4", &mtu), kNativeOk);
  EXPECT_EQ(mtu, 1600u) << "the 10G function's MTU";
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].driver, "DORV");
}

TEST_F(ConnectionTest, FullLengthInstanceNameIsKeptWhole) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz012345";  // 32 characters, no terminator on the wire
  HostDescription setup;
  setup.ten_gig_extra = R"(, "instance_names": {"vmnic6": ")" + name + R"("})";
  Start(setup);
  EXPECT_EQ(Listed().back(), name);
  EXPECT_EQ(KindOf(name.c_str()), kNativeKindTenGig);
  // The first 31 characters must not match the row, so the last character of a full-length name
  // counts too.
  EXPECT_EQ(KindOf(name.substr(0, 31).c_str()), 101u);
}

// A lookup takes a row only for the whole name: not for a name the row's name begins or ends
// with, nor for one of the same length and last character.
TEST_F(ConnectionTest, LookupsMatchWholeNamesOnly) {
  Start();
  // Each wrong name defeats one shortcut: "vmnic44" and "vmnic" a prefix test, "mnic4" a suffix
  // test, "wmnic4" and "vmnjc4" a test of length and last character, and "vmnic6 " any trimming of
  // spaces.
  const struct {
    const char* name;
    std::uint32_t kind;
  } cases[] = {
      {"vmnic4", kNativeKindCurrent}, {"vmnic44", 101u}, {"vmnic", 101u},  {"mnic4", 101u},
      {"wmnic4", 101u},               {"vmnjc4", 101u},  {"vmnic6", kNativeKindTenGig},
      {"vmnic6 ", 101u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOf(c.name), c.kind) << '"' << c.name << '"';
    std::uint64_t id = 0;
    // The lookup by kind must agree with KindOf: it succeeds for the current family's names and
    // for none of the others, vmnic6 included.
    const std::uint32_t in_current = vyk_native_find_instance(kNativeKindCurrent, c.name, &id);
    EXPECT_EQ(in_current == kNativeOk, c.kind == kNativeKindCurrent) << '"' << c.name << '"';
  }
  // A name as long as a row, with no terminator within it, matches no row (each is terminated).
  const std::string whole(kNativeNameSize, 'v');
  EXPECT_EQ(KindOf(whole.c_str()), 101u);
}

// A device information's PCI address reads as sscanf's "%d:%d:%d:%d" reads it, in every form.
TEST(NativeAddressTest, PciAddressReadsAsTheFormattedScan) {
  // The C library's own scan gives the expected result for each text. Some are less plain than
  // they look: "12:345:6789:0x1" reads, with 0 as its last number, because %d stops at the x;
  // "0000:0a:00:1" does not, because the a stands where a colon is needed; " 1: 2:3:4" reads since
  // %d skips leading spaces, but "1 :2:3:4" does not, since a literal colon skips none.
  const char* const texts[] = {
      "0000:94:00:1", "1:2:3:4",       "0:0:0:0",         "12:345:6789:0x1", "999999999:1:2:3", "1234567890:1:2:3",
      "99999999999:0:0:0", "-1:2:3:4", "+1:2:3:4",         " 1: 2:3:4",       "1 :2:3:4",        "1:2:3",
      "1:2:3:",       "1:2::3:4",      "a:1:2:3",         "1.2.3.4",         "",                "0001:02:03:04:05",
      "1:2:3:-4",     "4294967297:1:2:3", "0000:0a:00:1", "1:2:3:4 trailing",
  };
  for (const char* text : texts) {
    // The field is zeroed first, so the shorter texts end in a terminator; the copy is held to the
    // field's size.
    vmk_Name field{};
    std::memcpy(field.string, text, std::min(std::strlen(text), sizeof field.string));
    int expected[4] = {};
    const bool reads = std::sscanf(text, "%d:%d:%d:%d", &expected[0], &expected[1], &expected[2], &expected[3]) == 4;
    // The value 77 marks an output as untouched: after a refused text the four must still add up
    // to 308.
    std::uint32_t bus = 77, device = 77, function = 77, segment = 77;
    const std::uint32_t s = native_parse_pci_address(field, &bus, &device, &function, &segment);
    ASSERT_EQ(s == kNativeOk, reads) << '"' << text << '"';
    if (!reads) {
      EXPECT_EQ(s, kNativeInvalid) << '"' << text << '"';
      EXPECT_EQ(bus + device + function + segment, 4u * 77) << '"' << text << "\": nothing written";
      continue;
    }
    // The text begins with the segment, while the parser's outputs begin with the bus and end with
    // the segment. For "1:2:3:4" the segment is 1, the bus 2, the device 3 and the function 4. A
    // negative number is compared as its unsigned 32-bit form.
    EXPECT_EQ(segment, static_cast<std::uint32_t>(expected[0])) << '"' << text << '"';
    EXPECT_EQ(bus, static_cast<std::uint32_t>(expected[1])) << '"' << text << '"';
    EXPECT_EQ(device, static_cast<std::uint32_t>(expected[2])) << '"' << text << '"';
    EXPECT_EQ(function, static_cast<std::uint32_t>(expected[3])) << '"' << text << '"';
  }
}

// One family's absence or failure must not cost the other its instances. The list, the count and a
// request by name are all checked against the same expected names, and a name that is not listed
// is answered kNativeInvalid.
TEST_F(ConnectionTest, AbsentOrFailingFamilyHasNoInstances) {
  struct Case {
    const char* what;
    HostDescription setup;
    std::vector<std::string> listed;
  } cases[] = {
      {"no 10G driver", HostDescription().WithoutTenGig(), {"vmnic4", "vmnic5"}},
      {"no current-family driver", HostDescription().WithoutCurrent(), {"vmnic6"}},
      {"no native driver", HostDescription().WithoutTenGig().WithoutCurrent(), {}},
      {"10G connection fails to open", HostDescription().Faults(R"([{"on": "DORV", "request": "init", "rc": 5}])"), {"vmnic4", "vmnic5"}},
      {"current-family instance list fails",
       HostDescription().Faults(R"([{"on": "reviduv", "request": "instances", "errno": "EIO"}])"), {"vmnic6"}},
  };
  for (Case& c : cases) {
    Start(c.setup);
    EXPECT_EQ(Listed(), c.listed) << c.what;
    EXPECT_EQ(vyk_native_get_instance_count(), c.listed.size()) << c.what;
    std::uint32_t mtu = 0;
    for (const char* name : {"vmnic4", "vmnic6"}) {
      bool listed = std::find(c.listed.begin(), c.listed.end(), name) != c.listed.end();
      EXPECT_EQ(vyk_native_get_mtu(name, &mtu), listed ? kNativeOk : kNativeInvalid) << c.what << ": " << name;
    }
    vyk_native_uninit_handle();
  }
}

TEST_F(ConnectionTest, ALayoutMistakeFailsOnlyThatFamily) {
  // Changes one detail of a family's signature before its connection is opened; the names listed
  // afterwards are those of the other family alone.
  struct Mutation {
    const char* what;
    std::uint32_t kind;
    std::function<void(vmk_MgmtApiSignature&)> apply;
    std::vector<std::string> listed;
  } mutations[] = {
      {"10G device information size", kNativeKindTenGig, [](vmk_MgmtApiSignature& s) { s.callbacks[3].parmSizes[0] = 132; },
       {"vmnic4", "vmnic5"}},
      {"current-family NVM block kind", kNativeKindCurrent,
       [](vmk_MgmtApiSignature& s) { s.callbacks[7].parmTypes[0] = VMK_MGMT_PARMTYPE_OUT; }, {"vmnic6"}},
      {"current-family callback count", kNativeKindCurrent, [](vmk_MgmtApiSignature& s) { s.numCallbacks = 9; },
       {"vmnic6"}},
      {"10G version", kNativeKindTenGig, [](vmk_MgmtApiSignature& s) { s.version = 0x01000101; }, {"vmnic4", "vmnic5"}},
  };
  for (Mutation& m : mutations) {
    // The host is set without opening the connections, so the signature can be altered before
    // vyk_native_init_handle() uses it.
    UseHost(MakeHost({}));
    vmk_MgmtApiSignature* sig = native_signature(m.kind);
    ASSERT_NE(sig, nullptr);
    // Copying the structure copies only the pointer to the callback rows, so the rows are saved on
    // their own. The array has room for ten, which numCallbacks must not exceed.
    vmk_MgmtApiSignature saved = *sig;
    vmk_MgmtCallbackInfo saved_rows[10];
    std::memcpy(saved_rows, sig->callbacks, sizeof(vmk_MgmtCallbackInfo) * static_cast<std::size_t>(sig->numCallbacks));
    m.apply(*sig);
    // Opening still succeeds as a whole when one family's signature is wrong; the failure shows
    // only in the names listed.
    EXPECT_EQ(vyk_native_init_handle(), kNativeOk) << m.what;
    *sig = saved;
    // The structure is restored before the rows because its numCallbacks sets how many are copied:
    // with the altered count of 9, a tenth row would be left out. The signature is shared, so both
    // must be back before the next case.
    std::memcpy(sig->callbacks, saved_rows, sizeof(vmk_MgmtCallbackInfo) * static_cast<std::size_t>(sig->numCallbacks));
    EXPECT_EQ(Listed(), m.listed) << m.what;
    vyk_native_uninit_handle();
  }
}

TEST_F(ConnectionTest, InstanceCountIsHeldToTheListsSlots) {
  // Forty NIC functions on one current-family adapter: the driver reports forty instances, the
  // list holds thirty-two.
  std::string functions;
  // Builds vmnic100 to vmnic139, with the function number as the last byte of each MAC address.
  // Every row but the first starts with a comma, to keep the array valid JSON.
  for (int f = 0; f < 40; ++f) {
    char row[160];
    std::snprintf(row, sizeof row, R"(%s{"function": %d, "interface": "vmnic%d", "mac": "00:0e:1e:5c:00:%02x"})",
                  f == 0 ? "" : ",", f, 100 + f, f);
    functions += row;
  }
  UseHost(R"({"adapters": [{"name": "big", "family": "current",
      "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
      "location": {"bus": "0x70"}, "ports": [{"functions": [)" + functions + "]}]}]}");
  vyk_native_init_handle();
  std::vector<std::string> listed = Listed();
  // An assertion, because front() and back() below need a list that is not empty.
  ASSERT_EQ(listed.size(), 32u);
  EXPECT_EQ(listed.front(), "vmnic100");
  EXPECT_EQ(listed.back(), "vmnic131");
  EXPECT_EQ(KindOf("vmnic131"), kNativeKindCurrent);
  // The first name past the limit: 32 slots from vmnic100 end at vmnic131, so vmnic132 is unknown
  // to the lookups too.
  EXPECT_EQ(KindOf("vmnic132"), 101u);
}

// What counts is whether a connection was opened, not whether it has instances: a failed instance
// list still leaves one to destroy, while a failed init leaves none.
TEST_F(ConnectionTest, CloseDestroysOnlyOpenedConnections) {
  struct Case {
    const char* what;
    HostDescription setup;
    std::size_t destroyed;
  } cases[] = {
      {"both open", {}, 2},
      {"10G connection never opened", HostDescription().Faults(R"([{"on": "DORV", "request": "init", "rc": 5}])"), 1},
      {"10G driver absent", HostDescription().WithoutTenGig(), 1},
      {"instance list failed (the connection is open)",
       HostDescription().Faults(R"([{"on": "DORV", "request": "instances", "rc": 5}])"), 2},
  };
  for (Case& c : cases) {
    Start(c.setup);
    vyk_native_uninit_handle();
    EXPECT_EQ(sim::Journal().Destroyed().size(), c.destroyed) << c.what;
    // A stray destroy would mean closing a connection that was not open, which the count alone
    // might not show.
    EXPECT_TRUE(sim::Journal().StrayDestroys().empty()) << c.what;
    vyk_native_uninit_handle();
    EXPECT_EQ(sim::Journal().Destroyed().size(), c.destroyed) << c.what << ": a second close destroys nothing";
  }
}

// A second open without a close first. Two destroyed connections, not four, means that the earlier
// pair was closed and the new pair is still open.
TEST_F(ConnectionTest, ReopeningClosesTheEarlierConnections) {
  Start();
  vyk_native_init_handle();
  EXPECT_EQ(sim::Journal().Destroyed().size(), 2u);
  EXPECT_TRUE(sim::Journal().StrayDestroys().empty());
  // Three names and not six: the tables are filled anew and not added to.
  EXPECT_EQ(Listed().size(), 3u);
}

}  // namespace
}  // namespace skelder::testing
