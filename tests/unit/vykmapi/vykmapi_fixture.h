#pragma once
// A simulated host for the management library's tests: the host folder is laid out in a fresh
// scratch folder (never the machine's own /tmp or /var/tmp) and made the host root; whatever a
// test initialised is uninitialised again afterwards.

#include <stdlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sim_host_fixture.h"
#include "vykmapi/adapter_list.h"
#include "vykmapi/library_state.h"
#include "vykmapi/mapi_log.h"

namespace skelder::testing {

class VykmapiHostTest : public SimHostTest {
 protected:
  void SetUp() override {
    ::unsetenv("DebugLevel");
    ::unsetenv("HOME");
  }
  void TearDown() override {
    while (pelmapi.ref_count != 0) VykmapiUninitialize();
    ::unsetenv("DebugLevel");
    SimHostTest::TearDown();
  }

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

// Description snippets of one adapter with one function per port.
inline std::string NodeAdapter(const std::string& name, const std::string& family, const std::string& device,
                               int bus, const std::vector<std::pair<std::string, std::string>>& functions,
                               const std::string& extra = "", const std::string& vendor = "0x1d7a") {
  std::string ports;
  int fn = 0;
  for (const auto& [interface, driver] : functions) {
    if (!ports.empty()) ports += ",";
    char mac[32];
    std::snprintf(mac, sizeof mac, "00:0e:1e:%02x:%02x:%02x", bus & 0xFF, fn, 0x10 + fn);
    ports += R"({"functions": [{"function": )" + std::to_string(fn) + R"(, "interface": ")" + interface +
             R"(", "mac": ")" + mac + R"(", "driver": {"name": ")" + driver +
             R"(", "version": "7.13.1", "firmware": "bc 7.13.4 PHY:1.2.3"}}]})";
    ++fn;
  }
  return R"({"name": ")" + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" + vendor +
         R"(", "device": ")" + device + R"(", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201", "revision": "0x10"},)" +
         R"( "location": {"bus": )" + std::to_string(bus) + "}," + extra + R"( "ports": [)" + ports + "]}";
}

}  // namespace skelder::testing
