// Diagnostic mode and the self tests of the function's adapter. Diagnostic mode is the
// management library's cross-process lock on the adapter; another process holding it is waited
// for a little.

#include "objects/function/dv_function_imp.h"
#include "objects/function/function_entries.h"
#include "platform/clock.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr int kInitDiagTries = 5;
constexpr std::uint64_t kInitDiagWaitMicros = 500000;
constexpr std::uint32_t kLoopBackMac = 0;
constexpr std::uint32_t kLoopBackPhysical = 1;

}  // namespace

DvResult DvFunctionImp::InitDiag() {
  if (!IsPelorin()) return kDvFailed;
  for (int attempt = 0; attempt < kInitDiagTries; ++attempt) {
    const std::uint32_t status = Fn().InitDiag(m_uHdl);
    if (status == VYKMAPI_OK) {
      m_bInDiag = 1;
      return kDvOk;
    }
    if (status != VYKMAPI_LOCK_NIC_FAILED) {
      TraceLevel(kTraceDebug, "DvFunctionImp::InitDiag() VykmapiInitDiag() failed uRet = %u\r\n", status);
      return kDvFailed;
    }
    TraceLevel(kTraceInformation, "DvFunctionImp::InitDiag() the adapter is busy, try %d\r\n", attempt + 1);
    platform::SleepMicroseconds(kInitDiagWaitMicros);
  }
  return kDvFailed;
}

DvResult DvFunctionImp::UnInitDiag() {
  if (!IsPelorin()) return kDvFailed;
  if (Fn().UnInitDiag(m_uHdl) != VYKMAPI_OK) return kDvFailed;
  m_bInDiag = 0;
  return kDvOk;
}

DvResult DvFunctionImp::SuspendDriver(std::uint32_t /*unused*/) { return Fn().SuspendDriverEx(m_uHdl); }
DvResult DvFunctionImp::ResumeDriver(std::uint32_t /*unused*/) { return Fn().ResumeDriverEx(m_uHdl); }
DvResult DvFunctionImp::TestControlRegisters() { return Fn().TestControlRegistersEx(m_uHdl); }
DvResult DvFunctionImp::TestMIIRegisters() { return Fn().TestMIIRegistersEx(m_uHdl); }
DvResult DvFunctionImp::TestEEPROM() { return Fn().TestEEPROMEx(m_uHdl); }
DvResult DvFunctionImp::TestInternalMemory() { return Fn().TestInternalMemoryEx(m_uHdl); }
DvResult DvFunctionImp::TestInterrupt() { return Fn().TestInterruptEx(m_uHdl); }
DvResult DvFunctionImp::TestLoopBackMAC() { return Fn().TestLoopBackEx(m_uHdl, kLoopBackMac); }
DvResult DvFunctionImp::TestLoopBackPhysical() { return Fn().TestLoopBackEx(m_uHdl, kLoopBackPhysical); }
DvResult DvFunctionImp::TestCPU() { return Fn().TestCPUEx(m_uHdl); }
DvResult DvFunctionImp::TestLEDs(std::uint32_t value) { return Fn().TestLEDsEx(m_uHdl, value); }

}  // namespace skelder::objects
