// The self-test and driver-suspend entries: each runs on an adapter this process holds in
// diagnostic mode, through the native driver, the ethtool driver or the legacy chip layer.

#include <cstdio>

#include "vykmapi/core/diag_checks.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/current/family_info.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/entries/ethtool_test.h"
#include "vykmapi/gigabit/ruvo_diag.h"
#include "vykmapi/gigabit/zke.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr int kNone = -1;

using LegacyTest = std::uint32_t (*)(AdapterRecord* rec, std::uint32_t argument);

struct SelfTest {
  const char* entry;
  int native_test;  // kNone: the native drivers have none
  const char* native_name;
  int ethtool_test;  // kNone: no ethtool test, 36
  LegacyTest legacy;
  std::uint32_t failure;
};

std::uint32_t LegacyRegisters(AdapterRecord* r, std::uint32_t) { return RuvodiagTestRegisters(r); }
std::uint32_t LegacyMii(AdapterRecord* r, std::uint32_t) { return RuvodiagTestMii(r); }
std::uint32_t LegacyIntMemory(AdapterRecord* r, std::uint32_t) { return RuvodiagTestIntMemory(r); }
std::uint32_t LegacyInterrupt(AdapterRecord* r, std::uint32_t) { return RuvodiagTestInterrupt(r); }
std::uint32_t LegacyEeprom(AdapterRecord* r, std::uint32_t) { return RuvodiagTestEEPROM(r); }
std::uint32_t LegacyCpu(AdapterRecord* r, std::uint32_t) { return RuvodiagTestCPU(r); }
std::uint32_t LegacyExtMemory(AdapterRecord* r, std::uint32_t size) { return RuvodiagTestExtMemory(r, size); }
std::uint32_t LegacyLoopback(AdapterRecord* r, std::uint32_t kind) { return RuvodiagTestLoopBack(r, kind); }
std::uint32_t LegacyLeds(AdapterRecord* r, std::uint32_t seconds) { return RuvodiagTestLEDs(r, seconds); }
std::uint32_t LegacyAsf(AdapterRecord* r, std::uint32_t) {
  return IsASFPossible(r) != 0 ? RuvoDiagTestASF(r) : VYKMAPI_NOT_SUPPORTED_NIC;
}

constexpr SelfTest kRegisters{"VykmapiTestControlRegistersEx", 2, "REGISTER", 1, LegacyRegisters,
                              VYKMAPI_REGISTER_TEST_FAILED};
constexpr SelfTest kMii{"VykmapiTestMIIRegistersEx", kNone, "", 2, LegacyMii, VYKMAPI_MII_REGISTER_TEST_FAILED};
constexpr SelfTest kIntMemory{"VykmapiTestInternalMemoryEx", 0, "MEMORY", 4, LegacyIntMemory,
                              VYKMAPI_MEMORY_TEST_FAILED};
constexpr SelfTest kInterrupt{"VykmapiTestInterruptEx", 1, "INTERRUPT", 5, LegacyInterrupt,
                              VYKMAPI_TEST_INTERRUPT_FAILED};
constexpr SelfTest kEeprom{"VykmapiTestEEPROMEx", 4, "NVRAM", 3, LegacyEeprom, VYKMAPI_READ_EEPROM_FAILED};
constexpr SelfTest kExtMemory{"VykmapiTestExternalMemoryEx", kNone, "", kNone, LegacyExtMemory, 0};
constexpr SelfTest kCpu{"VykmapiTestCPUEx", kNone, "", kNone, LegacyCpu, 0};
constexpr SelfTest kAsf{"VykmapiTestASF", kNone, "", kNone, LegacyAsf, 0};
constexpr SelfTest kLoopback{"VykmapiTestLoopBackEx", 5, "LOOPBACK", kNone, LegacyLoopback,
                             VYKMAPI_LOOPBACK_TEST_FAILED};
constexpr SelfTest kLeds{"VykmapiTestLEDsEx", kNone, "", 10, LegacyLeds, VYKMAPI_LED_TEST_FAILED};

std::uint32_t Result(const SelfTest& t, std::uint32_t status) {
  if (status == VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK", t.entry);
  } else {
    MapiDebugPrint(kLogInfo, "%s() return %u", t.entry, status);
  }
  return status;
}

bool NativeFunction(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicCurrent || rec->native_kind == kNativeTenGig;
}

std::uint32_t RunNative(const SelfTest& t, AdapterRecord* rec, std::uint32_t argument) {
  const bool current = rec->info.nic_type == kNicCurrent;
  std::uint32_t rc = 0;
  if (&t == &kLeds) {
    rc = vyk_native_led_test(rec->service_name, argument, 0);
    MapiDebugPrint(kLogInfo, current ? "Jvd vyk_native_led_test() returns %u\n" : "Jvc vyk_native_led_test() returns %u\n",
                   rc);
  } else {
    rc = vyk_native_diag_test_wrapper(rec, static_cast<std::uint32_t>(t.native_test));
    MapiDebugPrint(kLogInfo, "%s_SELFTEST_%s vyk_native_diag_test_wrapper() returns %u\n",
                   current ? "ZORRNTV" : "DORV", t.native_name, rc);
  }
  return rc == 0 ? VYKMAPI_OK : t.failure;
}

// How one call of an entry runs: the ethtool test for its argument (kNone: none, answered with
// `no_ethtool`), and whether the native test runs.
struct Plan {
  int ethtool_test;
  bool native_runs;
  std::uint32_t no_ethtool;
};

std::uint32_t Run(const SelfTest& t, std::uint32_t handle, std::uint32_t argument, const Plan& plan) {
  MapiDebugPrint(kLogInfo, "Enter %s()", t.entry);
  AdapterRecord copy;
  std::uint32_t status = ValidateDiag(handle, &copy);
  if (status != VYKMAPI_OK) return Result(t, status);
  if (&t == &kLoopback && argument == 0 && IsRuvoAsicRev8(&copy) != 0) {
    MapiDebugPrint(kLogInfo, "VykmapiTestLoopBackEx() Pennick does not support MAC loopback");
    return Result(t, VYKMAPI_NOT_SUPPORTED_NIC);
  }
  if (plan.native_runs && NativeFunction(&copy) && (t.native_test != kNone || &t == &kLeds)) {
    return Result(t, RunNative(t, &copy, argument));
  }
  if (IsEthtoolDriver(&copy) != 0) {
    if (plan.ethtool_test == kNone) return Result(t, plan.no_ethtool);
    std::uint64_t result = 1;
    int ran = PerformEthtoolTest(&copy, static_cast<std::uint32_t>(plan.ethtool_test), argument, &result);
    return Result(t, ran == 1 && result == 0 ? VYKMAPI_OK : t.failure);
  }
  if (IsSupportedRuvoAsic(&copy) != 0) return Result(t, t.legacy(&copy, argument));
  return Result(t, VYKMAPI_NOT_SUPPORTED_NIC);
}

std::uint32_t Run(const SelfTest& t, std::uint32_t handle, std::uint32_t argument = 0) {
  return Run(t, handle, argument, Plan{t.ethtool_test, true, VYKMAPI_NOT_SUPPORTED_NIC});
}

}  // namespace

std::uint32_t VykmapiTestControlRegistersEx(std::uint32_t handle) { return Run(kRegisters, handle); }
std::uint32_t VykmapiTestMIIRegistersEx(std::uint32_t handle) { return Run(kMii, handle); }
std::uint32_t VykmapiTestInternalMemoryEx(std::uint32_t handle) { return Run(kIntMemory, handle); }
std::uint32_t VykmapiTestExternalMemoryEx(std::uint32_t handle, std::uint32_t size) {
  return Run(kExtMemory, handle, size);
}
std::uint32_t VykmapiTestInterruptEx(std::uint32_t handle) { return Run(kInterrupt, handle); }
std::uint32_t VykmapiTestCPUEx(std::uint32_t handle) { return Run(kCpu, handle); }
std::uint32_t VykmapiTestLEDsEx(std::uint32_t handle, std::uint32_t seconds) { return Run(kLeds, handle, seconds); }
std::uint32_t VykmapiTestEEPROMEx(std::uint32_t handle) { return Run(kEeprom, handle); }
std::uint32_t VykmapiTestASF(std::uint32_t handle) { return Run(kAsf, handle); }

std::uint32_t VykmapiTestLoopBackEx(std::uint32_t handle, std::uint32_t kind) {
  // Kind 0 MAC loopback, 1 PHY loopback, 3 external loopback: no ethtool test and no native run.
  switch (kind) {
    case 0: return Run(kLoopback, handle, kind, Plan{6, true, 0});
    case 1: return Run(kLoopback, handle, kind, Plan{7, true, 0});
    case 3: return Run(kLoopback, handle, kind, Plan{kNone, false, VYKMAPI_NOT_SUPPORTED_NIC});
    default: return Run(kLoopback, handle, kind, Plan{kNone, true, VYKMAPI_LOOPBACK_TEST_FAILED});
  }
}

std::uint32_t VykmapiSuspendDriverEx(std::uint32_t handle) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiSuspendDriverEx()");
  AdapterRecord copy;
  std::uint32_t status = ValidateDiag(handle, &copy);
  if (status != VYKMAPI_OK) return status;
  if (IsEthtoolDriver(&copy) != 0) {
    if (IsSupportedRuvoAsic(&copy) != 0 && IsZKEChip(&copy) != 0 && ShutdownZKE(&copy) != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiSuspendDriverEx(): Unable to stop ZKE.");
      return VYKMAPI_SUSPEND_DRIVER_FAILED;
    }
    return VYKMAPI_OK;
  }
  if (IsSupportedRuvoAsic(&copy) != 0) return RuvodiagSuspendDrv(&copy);
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t VykmapiResumeDriverEx(std::uint32_t handle) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiResumeDriverEx()");
  AdapterRecord copy;
  std::uint32_t status = ValidateDiag(handle, &copy);
  if (status != VYKMAPI_OK) return status;
  if (IsEthtoolDriver(&copy) != 0) {
    if (IsSupportedRuvoAsic(&copy) != 0 && IsZKEChip(&copy) != 0 && ResetZKE(&copy) != VYKMAPI_OK &&
        ResetZKE(&copy) != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiResumeDriverEx: Unable to start ZKE.\n");
      return VYKMAPI_FIRMWARE_NOT_LOADED;
    }
    return VYKMAPI_OK;
  }
  if (IsSupportedRuvoAsic(&copy) != 0) return RuvodiagResumeDriver(&copy);
  return VYKMAPI_NOT_SUPPORTED_NIC;
}
