#include "cli/modes/port_diag/physical_port_diag_cmds_processor.h"


#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/resolved_port.h"
#include "cli/status_texts.h"
#include "objects/base/compare_no_case.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/port/dv_physical_port.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortDiagCmdsProcessor";

enum : std::uint32_t { kIdTest = 0, kIdHelp = 1, kIdTestCli = 2 };

constexpr CmdRow kRows[] = {
    {"test", "Test Kolvan Physical Port Diagnostics", kIdTest,
     &kit::RunBody<&PhysicalPortDiagCmdsProcessor::CmdTestCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"testcli", "Test Kolvan Physical Port Diagnostics", kIdTestCli,
     &kit::RunBody<&PhysicalPortDiagCmdsProcessor::CmdTestCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdTestCli, "Usage: test [port identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "port diagnostics", kRows, kIdHelp, kUsages};

const StatusTextTable kTexts = {
    {kCmdSuccess, "Success"},
    {kCmdParamError, "Failed, Parameter Error"},
    {kCmdInvalidParam, "Failed, Invalid Parameter"},
    {kCmdNotSupported, "Failed, Feature not supported on this adapter"},
    {kCmdHostNotFound, "Failed, Host Not Found"},
    {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
    {kCmdFunctionNotFound, "Failed, Function Not Found"},
    {kCmdDiagInitFailed, "Failed, Diagnotics Initialization Error"},
    {kCmdDiagUninitFailed, "Failed, Diagnotics Uninitialization Error"},
    {kCmdDriverSuspendFailed, "Failed, Driver Suspend Error"},
    {kCmdDriverResumeFailed, "Failed, Driver Resume Error"},
    {kCmdDiagTestFailed, "Failed, Diagnostic Test Error"},
    {kCmdFeatureNotSupported, "Failed, Diagnostic Test not supported in this mode"},
};

using objects::DvFunction;
using objects::DvResult;

constexpr DiagTest kTests[] = {
    {1, "ControlRegisters", [](DvFunction& f, std::uint32_t) { return f.TestControlRegisters(); }, true},
    {2, "InternalMemory", [](DvFunction& f, std::uint32_t) { return f.TestInternalMemory(); }, true},
    {3, "EEPROM", [](DvFunction& f, std::uint32_t) { return f.TestEEPROM(); }, false},
    {4, "Interrupt", [](DvFunction& f, std::uint32_t) { return f.TestInterrupt(); }, false},
    {5, "LoopbackMAC", [](DvFunction& f, std::uint32_t) { return f.TestLoopBackMAC(); }, false},
    {6, "LoopbackPHY", [](DvFunction& f, std::uint32_t) { return f.TestLoopBackPhysical(); }, true},
    {7, "LED", [](DvFunction& f, std::uint32_t interval) { return f.TestLEDs(interval); }, false},
};

constexpr std::uint32_t kMaxIterations = 255;
constexpr std::uint32_t kDefaultInterval = 5;
constexpr std::uint32_t kMaxInterval = 100;
constexpr std::uint32_t kPartitionRecordVersion = 5;

const DiagTest* FindTest(std::uint32_t diagType) {
  for (const DiagTest& t : kTests) {
    if (t.number == diagType) return &t;
  }
  return nullptr;
}

// The function the tests run on: the first of the port, in index order, with a NIC device (on
// the 10G family also a readable partition configuration, whose flags say whether the adapter
// is partitioned). Null when there is none; the holder keeps it.
DvFunction* SelectFunction(objects::DvPhysicalPort& port, std::uint32_t nicType, objects::DvObjPtr& holder,
                           bool& partitioned) {
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    if (port.GetFunction(static_cast<std::uint16_t>(i), holder) != objects::kDvOk || holder.As<DvFunction>() == nullptr) {
      TraceLevel(1, "%s::CmdTestCommon: Get Function failed for instance=%u", kOwner, i);
      continue;
    }
    DvFunction& function = *holder.As<DvFunction>();
    objects::DvObjPtr nic;
    if (kit::FunctionDevice<objects::DvNdisDevice>(function, &DvFunction::GetNdisDevice, nic) == nullptr) {
      TraceLevel(1, "%s::CmdTestCommon: Get Ndis device failed for instance=%u", kOwner, i);
      continue;
    }
    if (nicType != kNicTenGig) return &function;
    NIC_PART_CFG cfg{};
    cfg.version = kPartitionRecordVersion;
    if (function.GetNicPartCfg(cfg) != objects::kDvOk) {
      TraceLevel(1, "%s::CmdTestCommon: Get NIC partition configuration failed for instance=%u", kOwner, i);
      continue;
    }
    partitioned = cfg.flags != 0;
    return &function;
  }
  return nullptr;
}

}  // namespace

PhysicalPortDiagCmdsProcessor::PhysicalPortDiagCmdsProcessor(void* context, const std::string& name,
                                                             const std::string& option, const std::string& description,
                                                             std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::span<const DiagTest> DiagTests() { return kTests; }

std::uint32_t DiagTypeOf(const std::string& name) {
  for (const DiagTest& t : kTests) {
    if (objects::CompareNoCase(name, t.name) == 0) return t.number;
  }
  return 0;
}

const char* DiagTestName(std::uint32_t diagType) {
  const DiagTest* t = FindTest(diagType);
  return t == nullptr ? "Unknown" : t->name;
}

bool ReadBoundedWord(const std::string& word, std::uint32_t low, std::uint32_t high, std::uint32_t& value) {
  std::uint32_t number = 0;
  if (!kit::ReadDecimalWord(word, number, high) || number < low) return false;
  value = number;
  return true;
}

void PhysicalPortDiagCmdsProcessor::DisplayDiagInfo(Serializer& out, std::uint32_t diagType, std::uint32_t status,
                                                    std::uint32_t outputMode) {
  TraceLevel(1, "%s::DisplayDiagInfo: Entered", kOwner);
  const char* name = DiagTestName(diagType);
  const char* message = kTexts.Text(status);
  out.BeginOutput(outputMode);
  out.BeginStructure("DiagnosticTestResult");
  out.WriteStringField("Test Name", name);
  TraceLevel(1, "%s::DisplayDiagInfo: %s=%s", kOwner, "Test Name", name);
  out.WriteStringField("Message", message);
  TraceLevel(1, "%s::DisplayDiagInfo: %s=%s", kOwner, "Message", message);
  out.EndStructure();
  out.EndOutput();
  TraceLevel(1, "%s::DisplayDiagInfo: Exiting", kOwner);
}

std::uint32_t PhysicalPortDiagCmdsProcessor::CmdTestCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                           std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "CmdTestCommon");
  std::uint32_t diagType = 0;
  const auto report = [&](std::uint32_t status) {
    DisplayDiagInfo(mode, diagType, status, outputMode);
    return status;
  };

  ResolvedPort at;
  const std::uint32_t resolved = at.Resolve(args);
  if (resolved != kCmdSuccess) {
    TraceLevel(4, "%s::%s: GetPhyPortFromPortString failed with uRet=%d", kOwner, "CmdTestCommon", resolved);
    return report(resolved);
  }
  if (at.adapterInfo.nic_type != kNicTenGig && at.adapterInfo.nic_type != kNicCurrent) {
    TraceLevel(1, "%s::%s: Adapter not supported, nic_type=%d", kOwner, "CmdTestCommon", at.adapterInfo.nic_type);
    return report(kCmdNotSupported);
  }
  if (args.size() > 1) diagType = DiagTypeOf(args[1]);

  // A missing count word is a count that cannot be used.
  std::uint32_t iterations = 0;
  if (args.size() < 3 || !ReadBoundedWord(args[2], 1, kMaxIterations, iterations)) {
    TraceLevel(4, "%s::%s: Invalid iteration count %d", kOwner, "CmdTestCommon", iterations);
    return report(kCmdInvalidParam);
  }
  std::uint32_t interval = kDefaultInterval;
  std::vector<std::string> options = args;
  std::string intervalWord;
  if (CmdLineParser::GetOptionValue(options, "--led-interval", "-l", intervalWord) != 0 &&
      !ReadBoundedWord(intervalWord, kDefaultInterval, kMaxInterval, interval)) {
    TraceLevel(4, "%s::%s: Invalid Blink Interval %d", kOwner, "CmdTestCommon", interval);
    return report(kCmdInvalidParam);
  }

  objects::DvPhysicalPort* physicalPort = at.Port();
  objects::DvObjPtr functionHolder;
  bool partitioned = false;
  DvFunction* function =
      physicalPort == nullptr ? nullptr : SelectFunction(*physicalPort, at.adapterInfo.nic_type, functionHolder, partitioned);
  if (function == nullptr) {
    TraceLevel(4, "%s::%s: valid Function not found for port %d", kOwner, "CmdTestCommon", at.portNumber);
    return report(kCmdFunctionNotFound);
  }
  const DiagTest* test = FindTest(diagType);
  if (partitioned && test != nullptr && test->refusedWhenPartitioned) {
    TraceLevel(1, "%s::%s: %s test not supported when the adapter is partitioned", kOwner, "CmdTestCommon", test->name);
    return report(kCmdFeatureNotSupported);
  }
  // A name that matches no test fails as a test failure before the adapter is touched.
  if (test == nullptr) {
    TraceLevel(1, "%s::%s: Unknown Test for instance=%d", kOwner, "CmdTestCommon", at.portNumber);
    return report(kCmdDiagTestFailed);
  }

  if (const DvResult r = function->InitDiag(); r != objects::kDvOk) {
    TraceLevel(4, "%s::%s: InitDiag failed with error=%d", kOwner, "CmdTestCommon", r);
    return report(kCmdDiagInitFailed);
  }
  if (const DvResult r = function->SuspendDriver(0); r != objects::kDvOk) {
    function->UnInitDiag();
    TraceLevel(4, "%s::%s: SuspendDriver failed with error=%d", kOwner, "CmdTestCommon", r);
    return report(kCmdDriverSuspendFailed);
  }
  for (std::uint32_t i = 0; i < iterations; ++i) {
    TraceLevel(1, "%s::%s: Running %s test, iteration %u of %u", kOwner, "CmdTestCommon", test->name, i + 1,
               iterations);
    const DvResult r = test->run(*function, interval);
    if (r != objects::kDvOk) {
      TraceLevel(4, "%s::%s: Diag Test failed with error=%d", kOwner, "CmdTestCommon", r);
      DisplayDiagInfo(mode, diagType, kCmdDiagTestFailed, outputMode);
      function->ResumeDriver(0);
      function->UnInitDiag();
      return kCmdDiagTestFailed;
    }
  }
  if (const DvResult r = function->ResumeDriver(0); r != objects::kDvOk) {
    function->UnInitDiag();
    TraceLevel(4, "%s::%s: ResumeDriver failed with error=%d", kOwner, "CmdTestCommon", r);
    return report(kCmdDriverResumeFailed);
  }
  if (const DvResult r = function->UnInitDiag(); r != objects::kDvOk) {
    TraceLevel(4, "%s::%s: UnInitDiag failed with error=%d", kOwner, "CmdTestCommon", r);
    return report(kCmdDiagUninitFailed);
  }
  report(kCmdSuccess);
  TraceLevel(1, "%s::%s: Exiting", kOwner, "CmdTestCommon");
  return kCmdSuccess;
}

}  // namespace skelder::cli
