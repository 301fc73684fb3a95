#pragma once
// A simulated host for the management library's tests: the host folder is laid out in a fresh
// scratch folder (never the machine's own /tmp or /var/tmp) and made the host root; whatever a
// test initialised is uninitialised again afterwards.

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "diag_holder.h"
#include "fork_child.h"
#include "sim_host_fixture.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/base/adapter_list.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"

namespace skelder::testing {

class VykmapiHostTest : public SimHostTest {
 protected:
  void SetUp() override {
    ::unsetenv("DebugLevel");
    ::unsetenv("HOME");
  }
  void TearDown() override {
    CloseDebugLog();
    while (pelmapi.ref_count != 0) VykmapiUninitialize();
    ::unsetenv("DebugLevel");
    SimHostTest::TearDown();
  }

  // The library log at DebugLevel `level` from the next initialisation on (it stops at teardown),
  // and what the host's log file holds.
  static void LogAt(const char* level) { ::setenv("DebugLevel", level, 1); }
  std::string Log() const { return ReadFile(root_ + kMapiLogFile); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

  // A host of `adapters` (the JSON array's contents) with the given faults.
  void UseAdapters(const std::string& adapters, const std::string& faults = "") {
    UseHost(R"({"adapters": [)" + adapters + R"(], "faults": [)" + faults + "]}");
  }

  // (service name, handle) of every record of a list, in list order.
  static std::vector<std::pair<std::string, std::uint32_t>> Handles(const AdapterList& list) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (const AdapterRecord* r = list.head; r != nullptr; r = r->next) out.emplace_back(r->service_name, r->handle);
    return out;
  }

  static AdapterRecord* Find(const char* name) {
    for (AdapterList* list : {&pelmapi.phy_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
      for (AdapterRecord* r = list->head; r != nullptr; r = r->next) {
        if (std::strcmp(r->service_name, name) == 0) return r;
      }
    }
    return nullptr;
  }
};

// A MAC address of this test process: the diagnostic locks are keyed by MAC, so parallel test
// processes must not share one. `a` and `b` tell the functions of one host apart.
inline std::array<std::uint8_t, 6> TestMac(unsigned a, unsigned b) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  return {0x02, static_cast<std::uint8_t>(pid >> 16), static_cast<std::uint8_t>(pid >> 8),
          static_cast<std::uint8_t>(pid), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
}
inline std::string MacText(const std::array<std::uint8_t, 6>& m) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}
// The record's form: twelve upper-case digits.
inline std::string MacDigits(const std::array<std::uint8_t, 6>& m) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

// One port with function `fn` of interface "vmnicN", its MAC from TestMac(N, fn).
inline std::string FunctionJson(int fn, const char* interface, const char* driver, const char* version = "7.13.1",
                                const std::string& extra = "") {
  unsigned number = 0;
  std::sscanf(interface, "vmnic%u", &number);
  return R"({"functions": [{"function": )" + std::to_string(fn) + R"(, "interface": ")" + interface +
         R"(", "mac": ")" + MacText(TestMac(number, static_cast<unsigned>(fn))) + R"(", "driver": {"name": ")" + driver +
         R"(", "version": ")" + version + R"(", "firmware": "bc 7.13.4"})" + extra + "}]}";
}

// One adapter of a host description, one function per port.
struct AdapterDescription {
  std::string name;
  std::string family;
  std::string device;
  int bus = 0;
  std::vector<std::pair<std::string, std::string>> functions;  // interface, driver
  std::string extra = "";  // further keys of the adapter, each followed by ","
  std::string vendor = "0x1d7a";
  std::string subsystem_vendor = "0x1d7a";
  std::string subsystem = "0x0201";
  std::string revision = "0x10";
  std::string function_extra = "";  // further keys of every function, each followed by ","
};

inline std::string NodeAdapter(const AdapterDescription& a) {
  std::string ports;
  int fn = 0;
  for (const auto& [interface, driver] : a.functions) {
    if (!ports.empty()) ports += ",";
    const std::string mac = MacText(TestMac(static_cast<unsigned>(a.bus), static_cast<unsigned>(fn)));
    ports += R"({"functions": [{)" + a.function_extra + R"("function": )" + std::to_string(fn) + R"(, "interface": ")" +
             interface + R"(", "mac": ")" + mac + R"(", "driver": {"name": ")" + driver +
             R"(", "version": "7.13.1", "firmware": "bc 7.13.4 PHY:1.2.3"}}]})";
    ++fn;
  }
  return R"({"name": ")" + a.name + R"(", "family": ")" + a.family + R"(", "pci": {"vendor": ")" + a.vendor +
         R"(", "device": ")" + a.device + R"(", "subsystem_vendor": ")" + a.subsystem_vendor + R"(", "subsystem": ")" +
         a.subsystem + R"(", "revision": ")" + a.revision + R"("},)" + R"( "location": {"bus": )" +
         std::to_string(a.bus) + "}," + a.extra + R"( "ports": [)" + ports + "]}";
}

inline std::string NodeAdapter(const std::string& name, const std::string& family, const std::string& device, int bus,
                               const std::vector<std::pair<std::string, std::string>>& functions,
                               const std::string& extra = "", const std::string& vendor = "0x1d7a") {
  return NodeAdapter(AdapterDescription{.name = name,
                                 .family = family,
                                 .device = device,
                                 .bus = bus,
                                 .functions = functions,
                                 .extra = extra,
                                 .vendor = vendor});
}

}  // namespace skelder::testing
