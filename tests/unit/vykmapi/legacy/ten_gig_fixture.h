#pragma once
// Simulated 10G adapters for the 10G chip layer, one function per port, interfaces
// vmnic<first + function>:
//   TwoPort()   "tzb2"  Jvb (Tzrc), functions 0 and 1 (vmnic20, vmnic21) on paths 0 and 1, node driver
//   FourPort()  "hx4"   Jvc (Hoxx) in four-port mode, functions 0 to 3 (vmnic40 to vmnic43)
//   Native()    "tzn"   Jvb through the native driver, function 0 (vmnic60)
// each with an NVRAM image (TenGigImage() unless the test gives one) and the keys of its "10g"
// object that the test adds; shared-memory words are written through the driver's register
// command (the simulated chip keeps them), so one host serves a table of cases.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "legacy_fixture.h"
#include "platform/clock.h"
#include "sim/images/nvram_image.h"
#include "sim/models/tzra_chip.h"
#include "vykmapi/core/private_cmd.h"

namespace skelder::testing {

namespace tzra = sim::images::tzra;

// The NVRAM's port MACs: path, port.
inline tzra::Mac NvramMac(int path, int port) {
  return {0x00, 0x10, 0x18, 0xb0, static_cast<std::uint8_t>(path), static_cast<std::uint8_t>(0x40 + port)};
}

// A valid image with the port MACs of both paths.
inline tzra::Builder TenGigImage(std::size_t size = 0x10000, bool two_paths = true) {
  tzra::Builder b(size, two_paths);
  for (int path = 0; path < 2; ++path) {
    for (int port = 0; port < 2; ++port) b.PortMac(path, port, NvramMac(path, port));
  }
  return b;
}

struct TenGigDescription {
  std::string name = "";
  std::string device = "";
  int functions = 2;
  int first_interface = 20;
  int bus = 70;
  bool native = false;
  std::string extra = "";  // further keys of the "10g" object, each followed by ","
  std::vector<std::uint8_t> nvram = TenGigImage().Build();
};

inline TenGigDescription TwoPort() { return {.name = "tzb2", .device = "0x1662"}; }
inline TenGigDescription FourPort() {
  return {.name = "hx4", .device = "0x168a", .functions = 4, .first_interface = 40, .bus = 72,
          .extra = R"("registers": {"0xa750": 1},)"};
}
inline TenGigDescription Native() {
  return {.name = "tzn", .device = "0x1662", .functions = 1, .first_interface = 60, .bus = 74, .native = true};
}

inline std::string Interface(const TenGigDescription& s, int fn) { return "vmnic" + std::to_string(s.first_interface + fn); }

inline std::string TenGigAdapterJson(const TenGigDescription& s) {
  std::string ports;
  for (int fn = 0; fn < s.functions; ++fn) {
    if (fn > 0) ports += ",";
    ports += R"({"functions": [{"function": )" + std::to_string(fn) + R"(, "interface": ")" + Interface(s, fn) +
             R"(", "mac": ")" + MacText(TestMac(static_cast<unsigned>(s.bus), static_cast<unsigned>(fn))) +
             R"(", "driver": {"name": ")" + (s.native ? "dorv" : "pwf2x") +
             R"(", "version": "7.13.1", "firmware": "bc 7.13.4 PHY:2.1.7"}}]})";
  }
  return R"({"name": ")" + s.name + R"(", "family": "10g", "pci": {"vendor": "0x1d7a", "device": ")" + s.device +
         R"(", "subsystem_vendor": "0x1d7a", "subsystem": "0x0211"}, "location": {"bus": )" + std::to_string(s.bus) +
         R"(}, "10g": {)" + s.extra + (s.native ? R"("native": true, )" : "") +
         R"("nvram": )" + sim::images::ImageJson(s.nvram) + R"(}, "ports": [)" + ports + "]}";
}

// "words" of a path: {"0x354": "0x300", ...}.
inline std::string Words(const std::map<std::uint32_t, std::uint32_t>& words) {
  std::string out = "{";
  char item[40];
  for (const auto& [offset, value] : words) {
    std::snprintf(item, sizeof item, R"(%s"0x%x": "0x%x")", out.size() > 1 ? ", " : "", offset, value);
    out += item;
  }
  return out + "}";
}

// Shared-memory offsets of a path (from its base).
inline constexpr std::uint32_t kSharedFeature = 0x354;
inline constexpr std::uint32_t kMailbox = 0x664;  // + 16 p
inline constexpr std::uint32_t kMfTableOffset = 0x6B0 + 0x84;  // Jvb, Jvc without a second region
inline constexpr std::uint32_t FunctionEntry(std::uint32_t table, std::uint32_t fn) { return table + 0x24 + 24 * fn; }
inline constexpr std::uint32_t ExtendedEntry(std::uint32_t table, std::uint32_t fn) { return table + 0xE4 + 40 * fn; }
inline std::uint32_t Shmem(std::uint32_t path) { return sim::tzra::kDefaultShmemBase[path]; }

class TenGigChipTest : public EntriesTest {
 protected:
  // A host of these adapters (in place of the one before); the journal is switched on and cleared.
  void StartTenGig(const std::vector<TenGigDescription>& adapters, const std::string& faults = "") {
    Restart();
    std::string list;
    for (const TenGigDescription& s : adapters) list.append(list.empty() ? "" : ",").append(TenGigAdapterJson(s));
    Start(list, faults);
    sim::Journal().Enable(true);
    sim::Journal().Clear();
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    platform::SetClock(nullptr);
    EntriesTest::TearDown();
  }
  // EEPROM pieces are 1 ms apart; the tests do not wait for them.
  void SetUp() override {
    EntriesTest::SetUp();
    platform::SetClock(&clock_);
  }

  // Gives the library and its diagnostic sets back before another host.
  void Restart() {
    ForgetDiagSets();
    while (pelmapi.ref_count != 0) VykmapiUninitialize();
  }
  void Restart(const std::string& adapters) {
    Restart();
    Start(adapters);
  }

  static AdapterRecord Copy(const std::string& name) {
    AdapterRecord copy{};
    AdapterRecord* live = Find(name.c_str());
    EXPECT_NE(live, nullptr) << name;
    if (live != nullptr) copy = *live;
    copy.fd = -1;
    return copy;
  }
  // A chip word through the driver's register command.
  static void Poke(const std::string& name, std::uint32_t address, std::uint32_t value) {
    AdapterRecord rec = Copy(name);
    ASSERT_EQ(WritePelrReg(&rec, address, value), 1) << std::hex << address;
  }
  static void PokeShmem(const std::string& name, std::uint32_t path, std::uint32_t offset, std::uint32_t value) {
    Poke(name, Shmem(path) + offset, value);
  }
  // The NVRAM image as the adapter's driver keeps it.
  std::vector<std::uint8_t> Nvram(const std::string& adapter) const {
    const std::string bytes = ReadFile(root_ + "/sim/state/" + adapter + "/nvram.bin");
    return {bytes.begin(), bytes.end()};
  }
  static std::vector<sim::NodeEntry> Requests(const std::string& request) {
    return sim::Journal().NodeEntries(request);
  }

  platform::FakeClock clock_;
};

// Chip-layer tests that read the library log (information and errors), and NVRAM words of the
// configuration blocks: port feature word `word` of a path and port, and a word of an image.
class TenGigLogTest : public TenGigChipTest {
 protected:
  void SetUp() override {
    TenGigChipTest::SetUp();
    LogAt("5");
  }
};
constexpr std::uint32_t PortFeatureWord(std::uint32_t path, std::uint32_t port, std::uint32_t word) {
  return (path == 0 ? 0x454u : 0xB3Cu) + 116 * port + 4 * word;
}
inline std::uint32_t NvramWord(const std::vector<std::uint8_t>& nvram, std::uint32_t at) {
  return static_cast<std::uint32_t>(nvram[at] << 24 | nvram[at + 1] << 16 | nvram[at + 2] << 8 | nvram[at + 3]);
}

}  // namespace skelder::testing
