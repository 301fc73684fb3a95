#pragma once
// A simulated host with one NIC function of each family the advanced parameters and statistics
// serve: the second gigabit family (vmnic2, "pwf2"), the 10G family on its node driver (vmnic0,
// "pwf2x"), the 10G family's native driver (vmnic7) and the current family (vmnic8), each on an
// adapter of its own; the library initialised on it.

#include <string>

#include "vykmapi/core/persistent_files.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {

// One port with one function; `fn_extra` are further keys of the function, each preceded by
// ","; `link` the port's link object.
inline std::string OnePort(const char* interface, const char* driver, const std::string& fn_extra = "",
                           const std::string& link = "") {
  unsigned number = 0;
  std::sscanf(interface, "vmnic%u", &number);
  return std::string("{") + (link.empty() ? "" : R"("link": )" + link + ", ") + R"("functions": [{"function": 0, )" +
         R"("interface": ")" + interface + R"(", "mac": ")" + MacText(TestMac(number, 0)) + R"(", "driver": {"name": ")" +
         driver + R"(", "version": "7.13.1", "firmware": "bc 7.13.4"})" + fn_extra + "}]}";
}

inline std::string OneAdapter(const char* name, const char* family, const char* vendor, const char* device, int bus,
                              const std::string& port, const std::string& extra = "") {
  return std::string(R"({"name": ")") + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" + vendor +
         R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" + vendor +
         R"(", "subsystem": "0x0201", "revision": "0x10"}, "location": {"bus": )" + std::to_string(bus) + "}, " + extra +
         R"("ports": [)" + port + "]}";
}

// Keys of the standard host's functions that a test may change.
struct HostKeys {
  std::string gigabit_fn, ten_gig_fn, native_fn, current_fn;
  std::string gigabit_link, ten_gig_link;
  std::string current_extra = R"("current": {"rdma": {"mtu": 2048, "text": "RoCE v2"}}, )";
};

inline std::string StandardAdapters(const HostKeys& k = {}) {
  return OneAdapter("kwad", "gigabit", "0x1d7a", "0x1639", 4, OnePort("vmnic2", "pwf2", k.gigabit_fn, k.gigabit_link)) +
         "," + OneAdapter("hoxx", "10g", "0x1d7a", "0x168a", 60, OnePort("vmnic0", "pwf2x", k.ten_gig_fn, k.ten_gig_link)) +
         "," +
         OneAdapter("tzn", "10g", "0x1d7a", "0x1662", 59, OnePort("vmnic7", "dorv", k.native_fn),
                    R"("10g": {"native": true}, )") +
         "," + OneAdapter("lka", "current", "0x1c5b", "0x8070", 94, OnePort("vmnic8", "reviduv", k.current_fn), k.current_extra);
}

class NicHostTest : public VykmapiHostTest {
 protected:
  void Start(const std::string& adapters, const std::string& faults = "") {
    UseAdapters(adapters, faults);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
  void StartStandard(const HostKeys& keys = {}, const std::string& faults = "") { Start(StandardAdapters(keys), faults); }

  static AdapterRecord* Rec(const char* interface) {
    AdapterRecord* rec = Find(interface);
    EXPECT_NE(rec, nullptr) << interface;
    return rec;
  }
  static std::uint32_t H(const char* interface) {
    AdapterRecord* rec = Rec(interface);
    return rec != nullptr ? rec->handle : 0;
  }
  std::string AdvFile(const char* interface) const {
    return root_ + kLibraryFolder + "/" + Find(interface)->info.current_mac_addr + "/advParam";
  }
};

}  // namespace skelder::testing
