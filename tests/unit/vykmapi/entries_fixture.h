#pragma once
// One simulated host with a function of every family the public entries tell apart, and the
// diagnostic-mode helpers their tests share:
//   vmnic0  10G family on its driver node ("pwf2x"), with iSCSI and FCoE children
//   vmnic1  gigabit family ("pwf2")
//   vmnic2  10G family through its native driver ("dorv"), NVRAM image of 8 KiB
//   vmnic3  current family ("reviduv"), NVM image of 16 KiB
//   vmnic4  another maker's driver ("ruvd")
// Every MAC comes from TestMac, so the diagnostic locks of parallel test processes never meet.

#include <sys/ipc.h>
#include <sys/sem.h>

#include <string>

#include <gtest/gtest.h>

#include "diag_sets.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {

// vmnic2 (the native 10G adapter "tzn") and vmnic3 (the current-family adapter "lka"), as
// entries of the adapters array.
inline std::string NativeTenGigAndCurrentAdapters(const std::string& current_extra = "",
                                                  const std::string& native_extra = "") {
  return R"({"name": "tzn", "family": "10g",
           "pci": {"vendor": "0x1d7a", "device": "0x1662", "subsystem_vendor": "0x1d7a", "subsystem": "0x0211"},
           "location": {"bus": 59},
           "10g": {"native": true, "nvram": {"size": 8192, "fill": 0, "patches": [{"offset": 16, "bytes": "a1a2a3a4"}]})" +
         native_extra + R"(},
           "ports": [)" +
         FunctionJson(0, "vmnic2", "dorv", "7.13.2") + R"(]},
          {"name": "lka", "family": "current",
           "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
           "location": {"bus": 94},
           "current": {"registers": {"0x8c20": "0x1234"},
                       "nvm": {"size": 16384, "fill": 0, "patches": [{"offset": 32, "bytes": "b1b2b3b4"}]})" +
         current_extra + R"(},
           "ports": [)" +
         FunctionJson(0, "vmnic3", "reviduv", "3.50.11") + "]}";
}

inline std::string EntriesHost(const std::string& ten_gig_extra = "", const std::string& current_extra = "",
                               const std::string& native_extra = "") {
  return R"({"name": "tzra", "family": "10g",
             "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
             "location": {"bus": 60}, )" + ten_gig_extra + R"( "ports": [)" +
         FunctionJson(0, "vmnic0", "pwf2x", "7.13.1",
                      R"(, "iscsi": {"host_no": 3, "bound": true}, "fcoe": {"host_no": 5, "online": true})") +
         R"(]},
          {"name": "kwad", "family": "gigabit",
           "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a", "subsystem": "0x0301"},
           "location": {"bus": 4}, "ports": [)" +
         FunctionJson(0, "vmnic1", "pwf2") + R"(]},
          )" + NativeTenGigAndCurrentAdapters(current_extra, native_extra) + R"(,
          {"name": "foreign", "family": "other",
           "pci": {"vendor": "0x8086", "device": "0x10fb", "subsystem_vendor": "0x8086", "subsystem": "0x0001"},
           "location": {"bus": 8}, "ports": [)" +
         FunctionJson(0, "vmnic4", "ruvd", "3.10.1") + "]}";
}

class EntriesTest : public VykmapiHostTest {
 protected:
  void Start(const std::string& adapters = EntriesHost(), const std::string& faults = "") {
    UseAdapters(adapters, faults);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
  void TearDown() override {
    ForgetDiagSets();
    VykmapiHostTest::TearDown();
  }
  // Gives back what this process holds and removes the sets of this test's functions.
  static void ForgetDiagSets() { ForgetLibraryDiagSets(); }
  static std::uint32_t H(const char* name) {
    AdapterRecord* rec = Find(name);
    EXPECT_NE(rec, nullptr) << name;
    return rec != nullptr ? rec->handle : 0;
  }
  static bool Held(const char* name) { return Find(name)->hMutex != -1; }
};

// Whether another process could take the function now.
inline bool FreeForOthers(std::uint32_t handle) {
  Child other([handle](Child&) { return VykmapiInitDiag(handle) == VYKMAPI_OK ? 0 : 1; });
  return other.Wait() == 0;
}

}  // namespace skelder::testing
