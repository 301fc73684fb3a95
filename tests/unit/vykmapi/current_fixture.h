#pragma once
// Simulated hosts with current-family adapters for the tests of the family's chip access,
// NVM directory, options and partitions: the edition (device id), the driver version, the port
// count and the functions of each port, the flash's NVM_CFG1 and the chip's description. The
// library is initialised on the host; diagnostic mode is taken as a test needs it.

#include <cstring>
#include <string>
#include <vector>

#include "entries_fixture.h"
#include "sim/flash_format.h"
#include "sim/journal.h"
#include "sim/state.h"
#include "vykmapi/base/adapter_record.h"

namespace skelder::testing {

struct CurrentDescription {
  std::string name = "lka";
  std::string device = "0x8070";  // Lka; 0x1634 Wkb, 0x8170 Lkp
  std::string subsystem_vendor = "0x1c5b";
  std::string subsystem = "0x0101";
  int bus = 0x5e;  // also the MACs' key, so adapters of one host need buses of their own
  int pci_device = 0;
  std::string driver = "3.50.11";
  std::string firmware = "mfw 8.30.0.0";  // the driver's firmware text
  int ports = 2;
  int functions_per_port = 1;  // function f lies on port f % ports
  int first_interface = 10;    // vmnic10, vmnic11, ... by function number
  std::string cfg = "{}";      // the flash's NVM_CFG1 (type 10)
  std::string flash_extra;     // further keys of the flash object, each with a leading comma
  std::string current_extra;   // further keys of the current object ("chip", ...), with a leading comma

  std::string Interface(int function) const { return "vmnic" + std::to_string(first_interface + function); }
};

inline std::string CurrentAdapterJson(const CurrentDescription& s) {
  std::string ports;
  for (int p = 0; p < s.ports; ++p) {
    std::string fns;
    for (int k = 0; k < s.functions_per_port; ++k) {
      const int f = p + s.ports * k;
      if (!fns.empty()) fns += ", ";
      fns += R"({"function": )" + std::to_string(f) + R"(, "interface": ")" + s.Interface(f) + R"(", "mac": ")" +
             MacText(TestMac(static_cast<unsigned>(s.bus), static_cast<unsigned>(f))) +
             R"(", "driver": {"name": "reviduv", "version": ")" + s.driver + R"(", "firmware": ")" + s.firmware + R"("}})";
    }
    if (!ports.empty()) ports += ", ";
    ports += R"({"link": {"speed": 25000}, "functions": [)" + fns + "]}";
  }
  return R"({"name": ")" + s.name + R"(", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": ")" + s.device + R"(", "subsystem_vendor": ")" + s.subsystem_vendor +
         R"(", "subsystem": ")" + s.subsystem + R"("},
     "location": {"bus": )" + std::to_string(s.bus) + R"(, "device": )" + std::to_string(s.pci_device) + R"(},
     "current": {"flash": {"images": [{"type": 10, "cfg": )" + s.cfg + "}]" + s.flash_extra + "}" + s.current_extra +
         R"(},
     "ports": [)" + ports + "]}";
}

class CurrentTest : public EntriesTest {
 protected:
  // Lays out the host of these adapters (and any further adapter JSON), initialises the library.
  void Start(const std::vector<CurrentDescription>& adapters, const std::string& faults = "", const std::string& more = "") {
    std::string json;
    for (const CurrentDescription& a : adapters) json += (json.empty() ? "" : ",\n") + CurrentAdapterJson(a);
    if (!more.empty()) json += ",\n" + more;
    Start(json, faults);
  }
  void Start(const CurrentDescription& a, const std::string& faults = "") { Start(std::vector<CurrentDescription>{a}, faults); }
  // Any host's adapters; the journal starts afresh once the library is initialised.
  void Start(const std::string& adapters, const std::string& faults = "") {
    EntriesTest::Start(adapters, faults);
    sim::Journal().Enable(true);
    sim::Journal().Clear();
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }

  // The live record of an interface.
  static AdapterRecord* Rec(const std::string& interface) {
    AdapterRecord* r = Find(interface.c_str());
    EXPECT_NE(r, nullptr) << interface;
    return r;
  }

  // The adapter's lasting state, as the simulated drivers keep it.
  std::vector<std::uint8_t> StateImage(const std::string& adapter, const std::string& image) const {
    sim::StateStore state(root_);
    std::vector<std::uint8_t> bytes(state.ImageSize(adapter, image).value_or(0));
    EXPECT_TRUE(state.ReadImage(adapter, image, 0, bytes));
    return bytes;
  }
  // The NVM_CFG1 image the flash's directory lists now.
  std::vector<std::uint8_t> FlashCfg(const std::string& adapter) const {
    return sim::flash::Cfg1Of(StateImage(adapter, "nvm.bin"));
  }
  // Replaces the chip's live NVM_CFG1 copy, as a reboot with another flash would.
  void SetLiveCfg(const std::string& adapter, const std::vector<std::uint8_t>& cfg) {
    sim::StateStore state(root_);
    ASSERT_TRUE(state.WriteImage(adapter, "live_cfg1.bin", 0, cfg));
    nlohmann::json boot = state.Get(adapter, "chip.boot");
    ASSERT_TRUE(state.Set(adapter, "chip.boot", (boot.is_number_unsigned() ? boot.get<std::uint64_t>() : 0) + 1));
  }

  // The driver commands of callback 16 sent since the journal was cleared, with their option
  // requests: {command, option id, entity, flags, value, offset}.
  struct OptionRequest {
    std::uint32_t command;
    std::uint16_t id;
    std::uint8_t entity;
    std::uint16_t flags;
    std::uint32_t value;
    std::uint32_t offset;
    bool operator==(const OptionRequest&) const = default;
  };
  static std::vector<OptionRequest> OptionRequests() {
    std::vector<OptionRequest> out;
    for (const sim::JournalEntry& e : sim::Journal().Entries()) {
      if (e.callback != 16 || e.params.empty()) continue;
      std::uint32_t command = 0;
      std::memcpy(&command, e.params[0].data(), 4);
      if (command < 35 || command > 37 || e.detail.size() < 13) continue;
      OptionRequest r{};
      r.command = command;
      std::memcpy(&r.id, e.detail.data(), 2);
      r.entity = e.detail[2];
      std::memcpy(&r.flags, e.detail.data() + 3, 2);
      std::memcpy(&r.value, e.detail.data() + 5, 4);
      std::memcpy(&r.offset, e.detail.data() + 9, 4);
      out.push_back(r);
    }
    return out;
  }
  // The NVM access requests (callback 23): {command, offset, length, kind}.
  struct NvmRequest {
    std::uint32_t command, offset, length, kind;
    std::vector<std::uint8_t> data;  // what a write carried
  };
  static std::vector<NvmRequest> NvmRequests(bool reads = false) {
    std::vector<NvmRequest> out;
    for (const sim::JournalEntry& e : sim::Journal().Entries()) {
      if (e.callback != 23 || e.params.empty()) continue;
      NvmRequest r{};
      std::memcpy(&r.command, e.params[0].data(), 4);
      std::memcpy(&r.offset, e.params[0].data() + 4, 4);
      std::memcpy(&r.length, e.params[0].data() + 8, 4);
      std::memcpy(&r.kind, e.params[0].data() + 12, 4);
      if (r.command == 0x50000 && !reads) continue;
      r.data = e.detail;
      out.push_back(std::move(r));
    }
    return out;
  }
};

// An NVM_CFG1 image with 32-bit words set: {byte offset, value}.
inline std::vector<std::uint8_t> Cfg1With(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> words) {
  std::vector<std::uint8_t> cfg(4240, 0);
  for (const auto& [offset, value] : words) std::memcpy(cfg.data() + offset, &value, 4);
  return cfg;
}
inline std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::uint32_t offset) {
  std::uint32_t v = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

}  // namespace skelder::testing
