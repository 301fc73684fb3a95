// The device snapshot over simulated current-family adapters: while a host scan is open each kept
// block is read from the chip once and answered after, the live words (the temperature, the base
// pointers) are read every time, a failing read keeps nothing so every call answers the same
// status, and a driver request that may change the device forgets what was kept. The node
// families' blocks: legacy/device_snapshot_test.cpp.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "current_fixture.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/entries/pci_adapter_info.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/native_wire.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

// Native driver commands `command` at `offset` since the journal was cleared.
std::size_t NativeCommands(std::uint32_t command, std::uint32_t offset) {
  std::size_t n = 0;
  for (const sim::JournalEntry& e : sim::Journal().Entries()) {
    if (e.callback != kNativeCallbackCommand || e.params.empty() || e.params[0].size() < sizeof(NativeCommandBlock)) {
      continue;
    }
    NativeCommandBlock b;
    std::memcpy(&b, e.params[0].data(), sizeof b);
    if (b.command == command && b.offset == offset) ++n;
  }
  return n;
}

// Register reads of an address: the native command 3 and the private command 3 on the driver
// nodes.
std::size_t ReadsOf(std::uint32_t address) {
  std::size_t n = NativeCommands(kCmdRegisterRead, address);
  for (const sim::NodeEntry& e : sim::Journal().NodeEntries("private.3")) {
    if (e.offset == address) ++n;
  }
  return n;
}

// Configuration header reads of the native driver at `offset`.
std::size_t ConfigReads(std::uint32_t offset) { return NativeCommands(kCmdPciConfigRead, offset); }

std::size_t NvmReads() {
  std::size_t n = 0;
  for (const sim::JournalEntry& e : sim::Journal().Entries()) {
    if (e.callback != kNativeCallbackNvm || e.params.empty() || e.params[0].size() < 12) continue;
    std::uint32_t words[3] = {};
    std::memcpy(words, e.params[0].data(), sizeof words);
    if (words[0] == kNvmRead) ++n;
  }
  return n;
}

// Where the current family's blocks lie: the live NVM_CFG1 copy, the public area and its global
// section's temperature word, read from the chip outside any scan.
struct CurrentPlaces {
  std::uint32_t cfg1 = 0, public_base = 0, temperature = 0;
};
CurrentPlaces PlacesOf(AdapterRecord* rec) {
  CurrentPlaces p;
  EXPECT_EQ(get_nvm_cfg1_addr(rec, &p.cfg1), 0u);
  EXPECT_EQ(get_mcp_public_addr(rec, &p.public_base), 0u);
  std::uint32_t global = 0;
  EXPECT_EQ(reg_read(rec, p.public_base + 12, &global), 0u);
  p.temperature = 0xE20000 + ((global * 4) & 0x3FFFC) + 5 * 4;
  return p;
}

// What a current-family reader does: identification for a write (the whole live copy), then a
// kept word of the public area (the firmware version) and a live one (the temperature).
std::uint32_t Identify(AdapterRecord* rec) {
  auto cfg = std::make_unique<std::uint8_t[]>(4240);
  if (std::uint32_t s = IdentifyForWrite(rec, "test", cfg.get(), false); s != 0) return s;
  McpPublicArea area(rec);
  std::uint32_t word = 0;
  if (std::uint32_t s = area.Global(6, &word); s != 0) return s;
  return area.LiveGlobal(5, &word);
}

class DeviceSnapshotTest : public CurrentTest {
 protected:
  void TearDown() override {
    SetDeviceSnapshotForTesting(true);
    CurrentTest::TearDown();
  }
};

TEST_F(DeviceSnapshotTest, CurrentFamilyBlocksAreReadOncePerChipAndTheLiveWordsEveryTime) {
  CurrentDescription described;
  described.functions_per_port = 2;
  Start(described);
  AdapterRecord* first = Rec("vmnic10");
  AdapterRecord* other = Rec("vmnic13");  // another function of the same chip
  const CurrentPlaces at = PlacesOf(first);
  sim::Journal().Clear();
  {
    VykmapiHostScan scan;
    EXPECT_EQ(Identify(first), 0u);
    const std::size_t nvm = NvmReads();
    EXPECT_GT(nvm, 0u);
    for (AdapterRecord* rec : {other, first}) EXPECT_EQ(Identify(rec), 0u) << rec->service_name;
    EXPECT_EQ(ReadsOf(at.cfg1), 1u) << "the NVM_CFG1 copy";
    EXPECT_EQ(ReadsOf(at.cfg1 + 4 * 1059), 1u);
    EXPECT_EQ(ReadsOf(at.public_base + 12), 1u) << "the public area's global descriptor";
    EXPECT_EQ(ReadsOf(at.temperature + 4), 1u) << "the firmware version word";
    EXPECT_EQ(ReadsOf(at.temperature), 3u) << "the temperature is read every time";
    EXPECT_EQ(ReadsOf(kMcpPublicRegister), 3u) << "the public base is read every time";
    EXPECT_EQ(ReadsOf(kNvmCfgRegister), 3u) << "so is the NVM_CFG1 pointer";
    EXPECT_EQ(NvmReads(), nvm) << "the NVM directory and its NVM_CFG1 image, once";
  }
  // Identification without the caller's copy asks the NVM_CFG1 copy for the words it uses as it
  // uses them, each once per chip too, and the public area for nothing (its log lines are off).
  sim::Journal().Clear();
  {
    VykmapiHostScan scan;
    for (AdapterRecord* rec : {first, other, first}) {
      EXPECT_EQ(IdentifyNUXXPort(rec, nullptr), 0u) << rec->service_name;
    }
    EXPECT_EQ(ReadsOf(at.cfg1), 1u) << "the copy's first word";
    EXPECT_EQ(ReadsOf(at.cfg1 + 4), 0u) << "a word identification does not use";
    EXPECT_EQ(ReadsOf(at.cfg1 + PortArea(0) + kPortLink.offset), 1u) << "the first function's port";
    EXPECT_EQ(ReadsOf(at.cfg1 + PortArea(1) + kPortLink.offset), 1u) << "the other function's port";
    EXPECT_EQ(ReadsOf(at.cfg1 + PortArea(3) + kPortLink.offset), 0u) << "a port no function of these asks for";
    EXPECT_EQ(ReadsOf(at.public_base + 12), 0u);
    EXPECT_EQ(ReadsOf(at.temperature), 0u);
  }
  // The chip revision registers, read when a record is completed, once per chip too.
  sim::Journal().Clear();
  {
    VykmapiHostScan scan;
    AdapterRecord copies[] = {*first, *other, *first};
    for (AdapterRecord& rec : copies) {
      rec.fd = -1;
      UpdateAdapterInfo(&rec, pelmapi.pci_dev_list, nullptr, nullptr);
      EXPECT_EQ(rec.chip_rev_id, first->chip_rev_id) << rec.service_name;
    }
    EXPECT_EQ(ReadsOf(0x976C), 1u) << "the chip number";
    // A native function's configuration header is asked for what its readers use: the naming's
    // subsystem ids, one dword for each function (an identity word, kept within the scan).
    EXPECT_EQ(ConfigReads(0x2C), 2u);
    for (const AdapterRecord& rec : copies) EXPECT_EQ(rec.subsys_id, first->subsys_id) << rec.service_name;
  }
  // Without a scan, and with a new one, the chip is read again.
  sim::Journal().Clear();
  EXPECT_EQ(Identify(first), 0u);
  EXPECT_EQ(Identify(first), 0u);
  EXPECT_EQ(ReadsOf(at.cfg1), 2u);
  sim::Journal().Clear();
  {
    VykmapiHostScan scan;
    EXPECT_EQ(Identify(first), 0u);
  }
  {
    VykmapiHostScan scan;
    EXPECT_EQ(Identify(first), 0u);
  }
  EXPECT_EQ(ReadsOf(at.cfg1), 2u);
  EXPECT_EQ(KeptRunsForTesting(), 0u) << "nothing is kept once the scan ends";
}

TEST_F(DeviceSnapshotTest, TheAnswersAreTheSameAsWithoutTheSnapshot) {
  CurrentDescription described;
  described.functions_per_port = 2;
  described.cfg = R"({"ports": [{"port": 1, "shutdown": true}]})";
  described.current_extra = R"(, "chip": {"live_cfg1": {"ports": [{"port": 1, "speed_cap": "0x4c", "driver_speed": 5}]},
     "public": {"ports": [{"port": 1, "link_status": "0x07", "words": {"0x214": "0x0207"}}]}})";
  Start(described);
  struct Seen {
    std::uint32_t status, ports, speed_caps, driver_speed, shutdown, media, link_speed;
    bool operator==(const Seen&) const = default;
  };
  auto See = [&](const char* name) {
    AdapterRecord* rec = Rec(name);
    const std::uint32_t status = UpdateNuxxAdapterInfo(rec);
    return Seen{status, rec->uMaxPhyPorts, rec->speed_cap_mask, rec->driver_speed, rec->port_shutdown,
                rec->additional_media_info, rec->phy_link_speed_mbps};
  };
  // The same from the whole copies, as a writer reads them.
  auto SeeWhole = [&](const char* name) {
    AdapterRecord* rec = Rec(name);
    auto cfg = std::make_unique<std::uint8_t[]>(kNvmCfg1Size);
    std::uint32_t status = IdentifyNUXXPort(rec, cfg.get());
    if (status == 0) UpdateNUXXSpeed(rec);
    return Seen{status, rec->uMaxPhyPorts, rec->speed_cap_mask, rec->driver_speed, rec->port_shutdown,
                rec->additional_media_info, rec->phy_link_speed_mbps};
  };
  SetDeviceSnapshotForTesting(false);
  const Seen plain[2] = {See("vmnic11"), See("vmnic13")};
  EXPECT_EQ(SeeWhole("vmnic11"), plain[0]);
  EXPECT_EQ(SeeWhole("vmnic13"), plain[1]);
  SetDeviceSnapshotForTesting(true);
  VykmapiHostScan scan;
  const Seen kept[2] = {See("vmnic11"), See("vmnic13")};
  const Seen again = See("vmnic11");
  EXPECT_EQ(plain[0], kept[0]);
  EXPECT_EQ(plain[1], kept[1]);
  EXPECT_EQ(plain[0], again);
  EXPECT_EQ(kept[0].speed_caps, 0x4Cu);
  EXPECT_EQ(kept[0].shutdown, 1u);
  EXPECT_EQ(kept[0].media, 0x0207u);
}

TEST_F(DeviceSnapshotTest, AFailingReadOfAKeptBlockFailsEveryCall) {
  CurrentDescription described;
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  const CurrentPlaces at = PlacesOf(rec);
  VykmapiUninitialize();
  struct Case {
    const char* what;
    std::uint32_t address;
    std::uint32_t status;
    std::size_t runs;  // the blocks read whole and kept: the NVM images, the NVM_CFG1 copy
  } cases[] = {{"a word of the NVM_CFG1 copy", at.cfg1 + 4 * 100, VYKMAPI_READ_REGISTER_FAILED, 1},
               {"the public area's global descriptor", at.public_base + 12, 16, 2}};
  for (const Case& c : cases) {
    char fault[160];
    std::snprintf(fault, sizeof fault, R"({"on": "lka", "request": "command.3", "address": "0x%x", "driver_status": 1})",
                  c.address);
    Start(described, fault);
    rec = Rec("vmnic10");
    VykmapiHostScan scan;
    for (int call = 1; call <= 3; ++call) {
      EXPECT_EQ(Identify(rec), c.status) << c.what << ", call " << call;
      EXPECT_EQ(ReadsOf(c.address), static_cast<std::size_t>(call)) << c.what << ": asked again each call";
    }
    EXPECT_EQ(KeptRunsForTesting(), c.runs) << c.what;
    VykmapiUninitialize();
  }
  // A failing word of those identification asks for alone: the same statuses on every call.
  const std::uint32_t failing = at.cfg1 + PortArea(0) + kPortLink.offset;
  char fault[160];
  std::snprintf(fault, sizeof fault, R"({"on": "lka", "request": "command.3", "address": "0x%x", "driver_status": 1})",
                failing);
  Start(described, fault);
  rec = Rec("vmnic10");
  VykmapiHostScan scan;
  IdentifyReads first;
  EXPECT_EQ(IdentifyNUXXPort(rec, nullptr, &first), 0u);
  EXPECT_NE(first.cfg_status, 0u);
  for (int call = 2; call <= 3; ++call) {
    IdentifyReads reads;
    EXPECT_EQ(IdentifyNUXXPort(rec, nullptr, &reads), 0u) << "call " << call;
    EXPECT_EQ(reads.cfg_status, first.cfg_status) << "call " << call;
    EXPECT_EQ(ReadsOf(failing), static_cast<std::size_t>(call)) << "asked again each call";
  }
}

TEST_F(DeviceSnapshotTest, ARequestThatMayChangeTheDeviceForgetsWhatWasKept) {
  CurrentDescription described;
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  const CurrentPlaces at = PlacesOf(rec);
  struct Case {
    const char* what;
    std::uint32_t (*request)(AdapterRecord*);
    bool forgets;
  } cases[] = {
      {"a register read", [](AdapterRecord* r) { std::uint32_t v = 0; return reg_read(r, 0x9778, &v); }, false},
      {"an NVM read", [](AdapterRecord* r) { std::uint8_t b[16]; return vyk_native_nvm_read(r->service_name, 0, 16, b); },
       false},
      {"a self test", [](AdapterRecord* r) { return reviduv_self_test(r->service_name, 1); }, true},
      {"an option write", [](AdapterRecord* r) { return vyk_lkp_native_set_nvm_cfg_default(r->service_name); }, true},
  };
  for (const Case& c : cases) {
    VykmapiHostScan scan;
    EXPECT_EQ(Identify(rec), 0u);
    EXPECT_EQ(IdentifyNUXXPort(rec, nullptr), 0u);
    sim::Journal().Clear();
    c.request(rec);
    EXPECT_EQ(Identify(rec), 0u);
    EXPECT_EQ(ReadsOf(at.cfg1), c.forgets ? 1u : 0u) << c.what;
    EXPECT_EQ(IdentifyNUXXPort(rec, nullptr), 0u);
    EXPECT_EQ(ReadsOf(at.cfg1), c.forgets ? 2u : 0u) << c.what << ", the words identification reads alone";
  }
}

// What a scan keeps belongs to the thread that opened it; a request that may change a device,
// made on another thread, makes it forget all the same (at its next read).
TEST_F(DeviceSnapshotTest, AChangeOnAnotherThreadIsForgottenByTheScan) {
  CurrentDescription described;
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  const CurrentPlaces at = PlacesOf(rec);
  VykmapiHostScan scan;
  ASSERT_EQ(Identify(rec), 0u);
  EXPECT_GT(KeptRunsForTesting(), 0u);
  std::size_t kept_elsewhere = 99;
  std::thread([&kept_elsewhere] { kept_elsewhere = KeptRunsForTesting(); }).join();
  EXPECT_EQ(kept_elsewhere, 0u) << "another thread has no scan of its own";
  sim::Journal().Clear();
  ASSERT_EQ(Identify(rec), 0u);
  EXPECT_EQ(ReadsOf(at.cfg1), 0u) << "kept";
  std::thread(&ForgetDeviceSnapshot).join();
  ASSERT_EQ(Identify(rec), 0u);
  EXPECT_EQ(ReadsOf(at.cfg1), 1u) << "forgotten after the other thread's request";
  ASSERT_EQ(Identify(rec), 0u);
  EXPECT_EQ(ReadsOf(at.cfg1), 1u) << "and kept again";
}

// A scan that takes up the last one's blocks (a one-shot list after the host's start) answers
// from what that scan kept, the live words still from the chip; a request that may change the
// device, or another scan opened between, leaves it nothing to take up.
TEST_F(DeviceSnapshotTest, AScanTakesUpTheLastScansBlocksUnlessTheDeviceMayHaveChanged) {
  CurrentDescription described;
  described.functions_per_port = 2;
  Start(described);
  AdapterRecord* first = Rec("vmnic10");
  AdapterRecord* other = Rec("vmnic13");
  const CurrentPlaces at = PlacesOf(first);
  constexpr auto kTakeUp = VykmapiDeviceBlocks::kTakeUpTheLastScans;
  auto ScanThenTakeUp = [&](const std::function<void()>& between) {
    {
      VykmapiHostScan start;
      EXPECT_EQ(Identify(first), 0u);
    }
    between();
    sim::Journal().Clear();
    VykmapiHostScan list(kTakeUp);
    for (AdapterRecord* rec : {first, other}) EXPECT_EQ(Identify(rec), 0u) << rec->service_name;
  };
  ScanThenTakeUp([] {});
  EXPECT_EQ(ReadsOf(at.cfg1), 0u) << "taken up";
  EXPECT_EQ(ReadsOf(at.public_base + 12), 0u);
  EXPECT_EQ(ReadsOf(at.temperature), 2u) << "the temperature is read every time";
  // What the taking scan kept (and read) is the last scan's in turn.
  {
    sim::Journal().Clear();
    VykmapiHostScan again(kTakeUp);
    EXPECT_EQ(Identify(first), 0u);
    EXPECT_EQ(ReadsOf(at.cfg1), 0u);
  }
  struct Case {
    const char* what;
    std::function<void()> between;
    std::size_t cfg1_reads;
  } cases[] = {
      {"a register read", [&] { std::uint32_t v = 0; reg_read(first, 0x9778, &v); }, 0},
      {"a self test", [&] { reviduv_self_test(first->service_name, 1); }, 1},
      {"an option write", [&] { vyk_lkp_native_set_nvm_cfg_default(first->service_name); }, 1},
      {"another scan", [] { VykmapiHostScan between; }, 1},
  };
  for (const Case& c : cases) {
    ScanThenTakeUp(c.between);
    EXPECT_EQ(ReadsOf(at.cfg1), c.cfg1_reads) << c.what;
  }
  // A scan that does not ask reads again.
  {
    VykmapiHostScan start;
    EXPECT_EQ(Identify(first), 0u);
  }
  sim::Journal().Clear();
  {
    VykmapiHostScan plain;
    EXPECT_EQ(Identify(first), 0u);
  }
  EXPECT_EQ(ReadsOf(at.cfg1), 1u);
}

// A word or a driver's answer is kept only when no request that may change a device was sent
// (on any thread) while it was read: the generation is taken before the read. What a reader made
// of an answer is kept with it and goes with it.
TEST_F(DeviceSnapshotTest, AWordOrAnswerReadWhileAChangeWasSentIsNotKeptAndAReadingGoesWithItsAnswer) {
  CurrentDescription described;
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  struct Reading : KeptAnswerReading {};
  constexpr std::uint32_t kRequest = 0x7E000001;
  const std::uint8_t answer[4] = {1, 2, 3, 4};
  for (const bool changed_during_read : {true, false}) {
    SCOPED_TRACE(changed_during_read ? "a change sent during the reads" : "no change");
    VykmapiHostScan scan;
    const std::uint64_t before = DeviceSnapshotGeneration();
    if (changed_during_read) std::thread(&ForgetDeviceSnapshot).join();
    RecordKeptWord(rec, KeptBlock::kPublicArea, 0x40, true, 7, before);
    RecordDriverAnswer(rec->service_name, kRequest, answer, sizeof answer, before);
    std::uint32_t word = 0;
    std::uint8_t replayed[4] = {};
    EXPECT_EQ(ReplayKeptWord(rec, KeptBlock::kPublicArea, 0x40, &word), !changed_during_read);
    EXPECT_EQ(ReplayDriverAnswer(rec->service_name, kRequest, replayed, sizeof replayed), !changed_during_read);
    if (changed_during_read) continue;
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(std::memcmp(replayed, answer, sizeof answer), 0);
    // The answer and its reading in one look-up: the reading as KeptReading gives it.
    const Reading marker;
    const KeptAnswerReading* with_answer = &marker;  // overwritten by every look-up
    std::uint8_t again[4] = {};
    EXPECT_TRUE(ReplayDriverAnswerAndReading(rec->service_name, kRequest, again, sizeof again, &with_answer));
    EXPECT_EQ(with_answer, nullptr) << "no reading kept yet";
    KeepReading(rec->service_name, kRequest, std::make_unique<const Reading>());
    EXPECT_NE(KeptReading(rec->service_name, kRequest), nullptr);
    std::memset(again, 0, sizeof again);
    EXPECT_TRUE(ReplayDriverAnswerAndReading(rec->service_name, kRequest, again, sizeof again, &with_answer));
    EXPECT_EQ(std::memcmp(again, answer, sizeof answer), 0);
    EXPECT_EQ(with_answer, KeptReading(rec->service_name, kRequest));
    EXPECT_FALSE(ReplayDriverAnswerAndReading(rec->service_name, kRequest, again, sizeof again - 1, &with_answer))
        << "an answer of another length is not the kept one";
    EXPECT_EQ(with_answer, nullptr);
    RecordDriverAnswer(rec->service_name, kRequest, answer, sizeof answer, DeviceSnapshotGeneration());
    EXPECT_EQ(KeptReading(rec->service_name, kRequest), nullptr) << "a new answer drops the reading of the old one";
    KeepReading(rec->service_name, kRequest, std::make_unique<const Reading>());
    ForgetDeviceSnapshot();
    EXPECT_EQ(KeptReading(rec->service_name, kRequest), nullptr) << "forgotten with the answer";
    KeepReading(rec->service_name, kRequest + 1, std::make_unique<const Reading>());
    EXPECT_EQ(KeptReading(rec->service_name, kRequest + 1), nullptr) << "no answer kept: no reading";
  }
}

// The answers of many interfaces and requests are each kept apart, byte for byte: names that
// share a start ("vmnic1", "vmnic10"), the same request of two interfaces, answers of any length
// (a large one too) with zeros alone, in pairs and in runs beyond 255, at the start and at the
// end; an answer asked for with another length is not answered, and an answer kept again with
// another length replaces the first; a reading stays with its answer while more are kept.
TEST_F(DeviceSnapshotTest, ManyAnswersAreKeptEachWithItsOwnBytes) {
  CurrentDescription described;
  Start(described);
  struct Reading : KeptAnswerReading {};
  const auto bytes = [](std::size_t interface, std::uint32_t request, std::size_t length) {
    std::vector<std::uint8_t> b(length);
    for (std::size_t i = 0; i < length; ++i) {
      const std::size_t at = (i + interface) % 300;
      const bool zero = (request & 1) != 0 ? at < 260 || at % 3 == 1 : at % 5 == 0 || at % 7 == 0;
      b[i] = zero ? 0 : static_cast<std::uint8_t>(interface * 31 + request * 7 + i) | 1;
    }
    return b;
  };
  const auto name = [](std::size_t interface) { return "vmnic" + std::to_string(interface); };
  const std::uint32_t requests[] = {1, 3, 0x50000005, 0x5100a2b4};
  const auto length = [](std::size_t interface, std::uint32_t request) {
    if (interface == 7 && request == 3) return std::size_t{5000};
    if (request == 0x50000005) return 700 + interface % 5;
    return static_cast<std::size_t>(request % 61 + interface % 3);
  };
  VykmapiHostScan scan;
  const std::uint64_t now = DeviceSnapshotGeneration();
  for (std::size_t interface = 0; interface < 300; ++interface) {
    for (const std::uint32_t request : requests) {
      const std::vector<std::uint8_t> b = bytes(interface, request, length(interface, request));
      RecordDriverAnswer(name(interface).c_str(), request, b.data(), b.size(), now);
    }
    if (interface == 1) KeepReading("vmnic1", 3, std::make_unique<const Reading>());
  }
  for (std::size_t interface = 0; interface < 300; ++interface) {
    for (const std::uint32_t request : requests) {
      const std::vector<std::uint8_t> want = bytes(interface, request, length(interface, request));
      std::vector<std::uint8_t> got(want.size() + 1, 0xEE);
      EXPECT_TRUE(ReplayDriverAnswer(name(interface).c_str(), request, got.data(), want.size()))
          << name(interface) << " " << request;
      EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end() - 1), want) << name(interface) << " " << request;
      EXPECT_EQ(got.back(), 0xEE) << "nothing written beyond the answer";
      EXPECT_FALSE(ReplayDriverAnswer(name(interface).c_str(), request, got.data(), want.size() + 1));
    }
  }
  EXPECT_NE(KeptReading("vmnic1", 3), nullptr);
  EXPECT_EQ(KeptReading("vmnic10", 3), nullptr);
  std::uint8_t word[4] = {};
  EXPECT_FALSE(ReplayDriverAnswer("vmnic", 1, word, 1)) << "a name no answer has";
  EXPECT_FALSE(ReplayDriverAnswer("vmnic1", 2, word, 1)) << "a request no answer has";
  const std::uint8_t again[3] = {9, 8, 7};
  RecordDriverAnswer("vmnic10", 1, again, sizeof again, now);
  std::uint8_t got[3] = {};
  EXPECT_TRUE(ReplayDriverAnswer("vmnic10", 1, got, sizeof got));
  EXPECT_EQ(std::memcmp(got, again, sizeof got), 0);
  const std::vector<std::uint8_t> neighbour = bytes(1, 1, length(1, 1));
  std::vector<std::uint8_t> other(neighbour.size());
  EXPECT_TRUE(ReplayDriverAnswer("vmnic1", 1, other.data(), other.size()));
  EXPECT_EQ(other, neighbour) << "the other interface's answer stays";
}


// An answer is found by the text of the name it is asked with, wherever that text is kept: the
// same buffer holding another name next, a copy of a name, names that share a start, asked in
// turn and in runs, small answers (a byte to a few words) and longer ones; a name no answer has
// finds none even right after its neighbour's.
TEST_F(DeviceSnapshotTest, AnAnswerIsFoundByTheTextOfItsNameWhereverItIsKept) {
  CurrentDescription described;
  Start(described);
  VykmapiHostScan scan;
  const std::uint64_t now = DeviceSnapshotGeneration();
  const auto answer = [](const std::string& name, std::uint32_t request) {
    std::vector<std::uint8_t> b(request % 40, 0);
    for (std::size_t i = 0; i < b.size(); i += 3) b[i] = static_cast<std::uint8_t>(name.size() * 17 + request + i) | 1;
    return b;
  };
  const std::vector<std::string> names = {"vmnic1", "vmnic10", "vmnic100", "vmnic2"};
  const std::uint32_t requests[] = {1, 4, 8, 9, 36};
  for (const std::string& name : names) {
    for (const std::uint32_t request : requests) {
      const std::vector<std::uint8_t> b = answer(name, request);
      RecordDriverAnswer(name.c_str(), request, b.data(), b.size(), now);
    }
  }
  struct Step {
    const char* name;
    std::uint32_t request;
    bool kept;
  } steps[] = {
      {"vmnic1", 4, true},    {"vmnic1", 8, true},    {"vmnic10", 8, true},  {"vmnic1", 9, true},
      {"vmnic100", 36, true}, {"vmnic100", 1, true},  {"vmnic10", 36, true}, {"vmnic2", 4, true},
      {"vmnic3", 4, false},   {"vmnic2", 9, true},    {"vmnic", 9, false},   {"vmnic1", 1, true},
      {"vmnic1", 5, false},   {"vmnic1000", 8, false}, {"vmnic1", 36, true},
  };
  char buffer[16] = {};  // one place every name is asked from in turn
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + " " + std::to_string(step.request));
    std::strncpy(buffer, step.name, sizeof buffer - 1);
    const std::string copy = step.name;
    for (const char* asked : {static_cast<const char*>(buffer), copy.c_str()}) {
      const std::vector<std::uint8_t> want = answer(step.name, step.request);
      std::vector<std::uint8_t> got(want.size() + 1, 0xEE);
      ASSERT_EQ(ReplayDriverAnswer(asked, step.request, got.data(), want.size()), step.kept);
      if (!step.kept) continue;
      EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end() - 1), want);
      EXPECT_EQ(got.back(), 0xEE) << "nothing written beyond the answer";
    }
  }
}

// The runs an answer is kept as, by their rule read a byte at a time: a byte of zeros (at most
// 255 of them), a byte of the other bytes that follow (at most 255; they go on over single zeros
// and end before two zeros in a row or a last zero), those bytes. An answer of at most 8 bytes or
// more than 2048 is kept as it is.
std::vector<std::uint8_t> RunsByTheRule(const std::vector<std::uint8_t>& b) {
  const std::size_t n = b.size();
  if (n <= 8 || n > 2048) return b;
  std::vector<std::uint8_t> runs;
  for (std::size_t i = 0; i < n;) {
    std::size_t zeros = 0;
    for (; i < n && zeros < 255 && b[i] == 0; ++i) ++zeros;
    const std::size_t from = i;
    while (i < n && i - from < 255 && (b[i] != 0 || (i + 1 < n && b[i + 1] != 0))) ++i;
    runs.push_back(static_cast<std::uint8_t>(zeros));
    runs.push_back(static_cast<std::uint8_t>(i - from));
    runs.insert(runs.end(), b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return runs;
}

// An answer is kept as its runs, whatever the places of its zeros: a few answers whose runs are
// written out, then answers of lengths around the steps the runs are found in (16 and 64 bytes,
// 255 and the largest kept as runs) with two zeros in a row at each place, a zero alone at each
// place, zeros on both sides of a word's edge, zeros and other bytes in turn in parts of about 16
// bytes, and mixes of zeros and other bytes; each answer comes back byte for byte from what is
// kept, and nothing beyond it is written.
TEST_F(DeviceSnapshotTest, AnAnswerIsKeptAsItsRuns) {
  CurrentDescription described;
  Start(described);
  using Bytes = std::vector<std::uint8_t>;
  struct Written {
    Bytes answer, form;
  } const written[] = {
      {{0, 0, 0, 5, 0, 6, 0, 0, 7}, {3, 3, 5, 0, 6, 2, 1, 7}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 0}, {0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0}},
      {{9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 9, 9, 0}},
      {{0, 0, 0, 1}, {0, 0, 0, 1}},
      {Bytes(600, 0), {255, 0, 255, 0, 90, 0}},
  };
  for (const Written& w : written) {
    EXPECT_EQ(KeptFormForTesting(w.answer.data(), w.answer.size()), w.form) << w.answer.size() << " bytes";
  }
  Bytes long_other(300, 4);
  Bytes long_form = {0, 255};
  long_form.insert(long_form.end(), 255, 4);
  long_form.insert(long_form.end(), {0, 45});
  long_form.insert(long_form.end(), 45, 4);
  EXPECT_EQ(KeptFormForTesting(long_other.data(), long_other.size()), long_form);

  std::vector<Bytes> answers;
  std::uint32_t seed = 7;
  const auto other = [&seed] {
    seed = seed * 1103515245 + 12345;
    return static_cast<std::uint8_t>(seed >> 16) | 1;
  };
  for (const std::size_t n : {9, 15, 16, 17, 31, 33, 63, 64, 65, 100, 127, 128, 129, 255, 256, 257, 300, 664, 2047,
                              2048, 2049}) {
    for (std::size_t at = 0; at < n && n <= 300; ++at) {
      Bytes pair(n), alone(n, 0);
      for (auto& b : pair) b = other();
      pair[at] = 0;
      if (at + 1 < n) pair[at + 1] = 0;
      alone[at] = other();
      answers.push_back(pair);
      answers.push_back(alone);
    }
    for (const std::size_t edge : {15, 16, 63, 64, 127, 128, 255, 256, 511, 512, 2046}) {
      if (edge + 2 > n) continue;
      Bytes b(n);
      for (std::size_t i = 0; i < n; ++i) b[i] = i + 2 >= edge && i <= edge + 1 ? 0 : other();
      answers.push_back(b);
    }
    // Zeros and other bytes in turn, in parts of lengths about 16 (and 255) bytes.
    for (const std::size_t skip : {1, 2, 3}) {
      static constexpr std::size_t kParts[] = {2, 15, 16, 17, 31, 40, 1, 255, 3, 14};
      Bytes b(n);
      bool zeros = skip != 2;
      for (std::size_t i = 0, part = 0; i < n; zeros = !zeros, part += skip) {
        for (std::size_t left = kParts[part % std::size(kParts)]; left > 0 && i < n; --left) b[i++] = zeros ? 0 : other();
      }
      answers.push_back(b);
    }
    for (const std::uint32_t tenths : {1, 5, 9}) {
      Bytes b(n);
      for (auto& x : b) x = static_cast<std::uint32_t>(other() % 10) < tenths ? 0 : other();
      answers.push_back(b);
    }
  }
  VykmapiHostScan scan;
  const std::uint64_t now = DeviceSnapshotGeneration();
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const Bytes& b = answers[k];
    SCOPED_TRACE("answer " + std::to_string(k) + " of " + std::to_string(b.size()) + " bytes");
    ASSERT_EQ(KeptFormForTesting(b.data(), b.size()), RunsByTheRule(b));
    RecordDriverAnswer("vmnic0", static_cast<std::uint32_t>(k), b.data(), b.size(), now);
    Bytes got(b.size() + 1, 0xEE);
    ASSERT_TRUE(ReplayDriverAnswer("vmnic0", static_cast<std::uint32_t>(k), got.data(), b.size()));
    EXPECT_EQ(Bytes(got.begin(), got.end() - 1), b);
    EXPECT_EQ(got.back(), 0xEE) << "nothing written beyond the answer";
  }
}

// An entry's answers are kept byte for byte per entry and handle, whatever their zeros: none,
// single ones, runs beyond 255 at the start, inside and at the end, other bytes beyond 255 in a
// row, and a large answer; one asked with another length is not answered, and an answer kept
// again (shorter, then longer) replaces the first.
TEST_F(DeviceSnapshotTest, EntryAnswersAreKeptByteForByte) {
  CurrentDescription described;
  Start(described);
  const auto pattern = [](int kind, std::size_t length) {
    std::vector<std::uint8_t> b(length);
    for (std::size_t i = 0; i < length; ++i) {
      const auto other = static_cast<std::uint8_t>(i * 13 + kind) | 1;
      switch (kind) {
        case 0: b[i] = other; break;                                      // no zeros
        case 1: b[i] = i % 2 == 0 ? 0 : other; break;                     // single zeros
        case 2: b[i] = i < 600 || (i > 700 && i < 1000) ? 0 : other; break;  // long runs of zeros
        case 3: b[i] = i + 300 >= length ? 0 : other; break;             // zeros at the end
        default: b[i] = i % 400 < 3 ? other : 0; break;                  // a few bytes in zeros
      }
    }
    return b;
  };
  struct Case {
    int kind;
    std::size_t length;
  } cases[] = {{0, 4}, {0, 700}, {1, 301}, {2, 1200}, {3, 352}, {4, 5000}, {2, 2048}, {2, 2049}};
  // The caller asks with a zeroed record but for its version (and one byte more for the longer
  // ask below).
  const auto asking = [](std::size_t length) {
    std::vector<std::uint8_t> record(length + 1, 0);
    record[0] = 13;
    return record;
  };
  VykmapiHostScan scan;
  const std::uint64_t now = DeviceSnapshotGeneration();
  for (std::uint32_t h = 0; h < std::size(cases); ++h) {
    const std::vector<std::uint8_t> b = pattern(cases[h].kind, cases[h].length);
    RecordEntryAnswer(KeptEntry::kExtendedInfo, h + 1, 1, asking(b.size()).data(), b.data(), b.size(), now);
  }
  for (std::uint32_t h = 0; h < std::size(cases); ++h) {
    SCOPED_TRACE("case " + std::to_string(h));
    const std::vector<std::uint8_t> want = pattern(cases[h].kind, cases[h].length);
    std::vector<std::uint8_t> got(want.size() + 1, 0xEE);
    const std::vector<std::uint8_t> asked = asking(want.size());
    EXPECT_TRUE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, h + 1, 1, asked.data(), got.data(), want.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end() - 1), want);
    EXPECT_EQ(got.back(), 0xEE) << "nothing written beyond the answer";
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, h + 1, 1, asked.data(), got.data(), want.size() + 1));
    EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, h + 1, 1, asked.data(), got.data(), want.size()));
  }
  for (const Case& again : {Case{1, 40}, Case{0, 3000}}) {
    const std::vector<std::uint8_t> b = pattern(again.kind, again.length);
    RecordEntryAnswer(KeptEntry::kExtendedInfo, 2, 1, asking(b.size()).data(), b.data(), b.size(), now);
    std::vector<std::uint8_t> got(b.size());
    EXPECT_TRUE(ReplayEntryAnswer(KeptEntry::kExtendedInfo, 2, 1, asking(b.size()).data(), got.data(), got.size()));
    EXPECT_EQ(got, b) << "kept again with " << again.length << " bytes";
  }
}

// The answer an entry kept last is answered from its bytes, and never in place of another: a
// table of steps over two entries and handles, each step keeping an answer or asking for one, and
// every answer checked against what was kept for it last (not the one kept last of all), also
// with the caller's record as both what was asked and where the answer goes; an answer asked
// with other bytes, at another chain count or with another length is not answered and leaves the
// record alone; a large answer kept again; after a change nothing is answered.
TEST_F(DeviceSnapshotTest, TheLastAnswerOfAnEntryIsNeverTakenForAnother) {
  CurrentDescription described;
  Start(described);
  // Answer `v` of `length` bytes: words of zeros and others, different for each v.
  const auto answer = [](int v, std::size_t length) {
    std::vector<std::uint8_t> b(length, 0);
    for (std::size_t i = 0; i < length; ++i) {
      if ((i / 8 + v) % 3 != 0) b[i] = static_cast<std::uint8_t>(v * 17 + i) | 1;
    }
    return b;
  };
  const auto asking = [](std::size_t length) {
    std::vector<std::uint8_t> record(length, 0);
    record[0] = 4;
    return record;
  };
  enum Do { kKeep, kAsk, kAskInPlace };
  struct Step {
    Do what;
    KeptEntry entry;
    std::uint32_t handle;
    int value;  // kept now, or wanted (-1: not answered)
    std::size_t length;
  } steps[] = {
      {kKeep, KeptEntry::kLinkStatus, 1, 1, 664},      {kAsk, KeptEntry::kLinkStatus, 1, 1, 664},
      {kKeep, KeptEntry::kExtendedInfo, 1, 2, 336},    {kAsk, KeptEntry::kLinkStatus, 1, 1, 664},
      {kAskInPlace, KeptEntry::kExtendedInfo, 1, 2, 336}, {kKeep, KeptEntry::kLinkStatus, 2, 3, 664},
      {kAsk, KeptEntry::kLinkStatus, 1, 1, 664},       {kAskInPlace, KeptEntry::kLinkStatus, 2, 3, 664},
      {kAsk, KeptEntry::kExtendedInfo, 2, -1, 336},    {kAsk, KeptEntry::kLinkStatus, 2, -1, 663},
      {kKeep, KeptEntry::kLinkStatus, 1, 4, 664},      {kAsk, KeptEntry::kLinkStatus, 2, 3, 664},
      {kAsk, KeptEntry::kLinkStatus, 1, 4, 664},       {kKeep, KeptEntry::kLinkStatus, 1, 5, 3000},
      {kAsk, KeptEntry::kLinkStatus, 1, 5, 3000},      {kAsk, KeptEntry::kLinkStatus, 2, 3, 664},
      {kKeep, KeptEntry::kLinkStatus, 1, 6, 664},      {kAskInPlace, KeptEntry::kLinkStatus, 1, 6, 664},
  };
  VykmapiHostScan scan;
  const std::uint64_t now = DeviceSnapshotGeneration();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (step.what == kKeep) {
      const std::vector<std::uint8_t> b = answer(step.value, step.length);
      RecordEntryAnswer(step.entry, step.handle, 1, asking(step.length).data(), b.data(), b.size(), now);
      continue;
    }
    std::vector<std::uint8_t> got = asking(step.length);
    const std::vector<std::uint8_t> untouched = got;
    std::vector<std::uint8_t> asked = got;
    const void* from = step.what == kAskInPlace ? got.data() : asked.data();
    const bool answered = ReplayEntryAnswer(step.entry, step.handle, 1, from, got.data(), got.size());
    EXPECT_EQ(answered, step.value >= 0);
    EXPECT_EQ(got, step.value >= 0 ? answer(step.value, step.length) : untouched);
  }
  // Asked with other bytes or at another chain count: not answered, the record left alone.
  std::vector<std::uint8_t> other = asking(664);
  other[100] = 1;
  const std::vector<std::uint8_t> before_ask = other;
  EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 1, 1, other.data(), other.data(), other.size()));
  EXPECT_EQ(other, before_ask);
  std::vector<std::uint8_t> got = asking(664);
  EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 1, 2, asking(664).data(), got.data(), got.size()));
  ForgetDeviceSnapshot();
  EXPECT_FALSE(ReplayEntryAnswer(KeptEntry::kLinkStatus, 1, 1, asking(664).data(), got.data(), got.size()))
      << "forgotten after a change";
  EXPECT_EQ(got, asking(664));
}
}  // namespace
}  // namespace skelder::testing
