#pragma once
// A simulated host with one current-family adapter (instances vmnic4 and vmnic5) and one native
// 10G adapter (instance vmnic6), the native connections opened on it, and the journal of the
// management calls the tests look at.

#include <cstring>
#include <string>
#include <vector>

#include "sim/journal.h"
#include "sim_host_fixture.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {

// The parts of the host description a test changes.
struct HostDescription {
  std::string kernel = "7.0.3";
  std::string faults = "[]";
  std::string rdma = R"({"mtu": 2048, "text": "RoCE v2"})";
  std::string current_extra;  // further keys of the current-family object, each with a leading comma
  std::string ten_gig_extra;  // further keys of the 10G object
  bool with_ten_gig = true;
  bool with_current = true;
  bool ten_gig_autoneg = false;

  HostDescription& Kernel(std::string release) { kernel = std::move(release); return *this; }
  HostDescription& Faults(std::string list) { faults = std::move(list); return *this; }
  HostDescription& CurrentKeys(std::string keys) { current_extra = std::move(keys); return *this; }
  HostDescription& TenGigKeys(std::string keys) { ten_gig_extra = std::move(keys); return *this; }
  HostDescription& WithoutTenGig() { with_ten_gig = false; return *this; }
  HostDescription& WithoutCurrent() { with_current = false; return *this; }
  HostDescription& TenGigAutoneg(bool on) { ten_gig_autoneg = on; return *this; }
};

inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

inline std::string CurrentAdapter(const HostDescription& setup) {
  return Replace(Replace(R"({"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101",
             "revision": "0x12"},
     "location": {"bus": "0x5e", "device": 3},
     "current": {
       "registers": {"0x8c20": "0x1234"},
       "nvm": {"size": 16384, "fill": 0, "patches": [{"offset": 8, "bytes": "0102"},
               {"offset": 4094, "bytes": "a1a2a3a4"}, {"offset": 8190, "bytes": "b1b2b3b4"},
               {"offset": 12290, "bytes": "c1c2c3c4c5"}]},
       "dcbx": [{"port": 0, "patches": [{"offset": 0, "bytes": "d1d2d3d4"}, {"offset": 1124, "bytes": "e1e2e3e4"}]},
                {"port": 1, "size": 600, "patches": [{"offset": 0, "bytes": "f1"}], "answer_length": 2000}],
       "options": [{"id": 117, "length": 1, "value": 1},
                   {"id": 1, "entity": 2, "bytes": "0102030405060708"},
                   {"id": 31, "entity": 1, "length": 1, "value": 3}],
       "transceivers": [{"port": 0, "a0": "0304070000000000", "a2": "5a00", "tx_disabled": true}],
       "rdma": %RDMA%,
       "vantix": 7 %EXTRA%},
     "ports": [
       {"link": {"speed": 25000, "port_type_bits": 8, "port_attribute": 3}, "functions": [
         {"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:5a:00:04", "mtu": 9000,
          "driver": {"name": "reviduv", "version": "3.50.11", "firmware": "mfw 8.30.0.0"}}]},
       {"link": {"up": false, "duplex": "half", "port_type_bits": 2, "port_attribute": "0x11"}, "functions": [
         {"function": 1, "interface": "vmnic5", "mac": "00:0e:1e:5a:00:05"}]}]})",
                 "%EXTRA%", setup.current_extra), "%RDMA%", setup.rdma);
}

inline std::string TenGigAdapter(const HostDescription& setup) {
  return Replace(Replace(R"({"name": "tzn", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201",
             "revision": "0x10"},
     "location": {"domain": 1, "bus": "0x3b", "device": 2},
     "10g": {"native": true,
       "nvram": {"size": 8192, "fill": 0, "patches": [{"offset": 4, "bytes": "0a0b"},
                 {"offset": 1022, "bytes": "aabbccdd"}, {"offset": 3070, "bytes": "eeff1122"}]},
       "phy": {"0x221e0001": "0x8123", "0x221e0002": "0x0042"},
       "dcbx": [{"port": 0, "patches": [{"offset": 0, "bytes": "9192"}, {"offset": 1127, "bytes": "99"}]}]
       %EXTRA%},
     "ports": [{"link": {"speed": 10000, "autoneg": %AUTONEG%, "port_type_bits": 16, "port_attribute": 5}, "functions": [
       {"function": 0, "interface": "vmnic6", "mac": "00:0e:1e:5b:00:06", "mtu": 1600,
        "driver": {"name": "dorv", "version": "7.13.2", "firmware": "bc 7.13.4 phy 2.3"}}]}]})",
                 "%EXTRA%", setup.ten_gig_extra), "%AUTONEG%", setup.ten_gig_autoneg ? "true" : "false");
}

inline std::string MakeHost(const HostDescription& setup) {
  std::string adapters;
  if (setup.with_current) adapters += CurrentAdapter(setup);
  if (setup.with_ten_gig) adapters += (adapters.empty() ? "" : ",\n") + TenGigAdapter(setup);
  return R"({"host": {"kernel_release": ")" + setup.kernel + R"("}, "adapters": [)" + adapters +
         R"(], "faults": )" + setup.faults + "}";
}

class NativeTest : public SimHostTest {
 protected:
  // Lays out the host, opens the connections and starts the journal afresh.
  void Start(const HostDescription& setup = {}) {
    UseHost(MakeHost(setup));
    sim::Journal().Enable(true);
    vyk_native_init_handle();
    sim::Journal().Clear();
  }
  void TearDown() override {
    vyk_native_uninit_handle();
    sim::Journal().Enable(false);
    SimHostTest::TearDown();
  }

  static std::vector<sim::JournalEntry> Calls() { return sim::Journal().Entries(); }
  static void ClearCalls() { sim::Journal().Clear(); }

  // The u32 at `offset` of parameter `param` of a journal entry.
  static std::uint32_t U32(const sim::JournalEntry& e, std::size_t offset, std::size_t param = 0) {
    std::uint32_t v = 0;
    std::memcpy(&v, e.params.at(param).data() + offset, sizeof v);
    return v;
  }
  static std::uint64_t U64(const sim::JournalEntry& e, std::size_t offset, std::size_t param = 0) {
    std::uint64_t v = 0;
    std::memcpy(&v, e.params.at(param).data() + offset, sizeof v);
    return v;
  }

  // The requests of one callback, in order.
  static std::vector<sim::JournalEntry> CallsOf(std::uint64_t callback) {
    std::vector<sim::JournalEntry> out;
    for (sim::JournalEntry& e : Calls()) {
      if (e.callback == callback) out.push_back(std::move(e));
    }
    return out;
  }

  std::string ImageFile(const std::string& adapter, const std::string& image) const {
    return ReadFile(root_ + "/sim/state/" + adapter + "/" + image);
  }
};

}  // namespace skelder::testing
