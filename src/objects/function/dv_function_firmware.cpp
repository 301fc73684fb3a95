// Firmware work on the function's adapter: upgrade from an image file, dump and restore of the
// NVRAM, each one run of the firmware tool on the adapter's records in a fresh interpreter.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fwtool/tcl_loader.h"
#include "fwtool/tool_command.h"
#include "objects/function/dv_function_imp.h"
#include "objects/function/function_entries.h"
#include "platform/shared_objects.h"
#include "runtime/threads.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

// The firmware operations in progress in this process.
PlorCounter g_FwUpgCounter(0);

constexpr std::uint32_t kFirmwareBusy = 8;
constexpr std::uint32_t kFamilyNotSupported = 16;

// The VPD text file's path holds at most this many characters; its first line at most
// kVpdLineLength.
constexpr std::size_t kVpdPathLength = 255;
constexpr std::size_t kVpdLineLength = 255;

bool IsManaged(std::uint32_t nicType) {
  return nicType == kNicGigabit || nicType == kNicTenGig || nicType == kNicCurrent;
}

// The first line of the VPD text file named by `argument` without its enclosing characters;
// false when the argument cannot name a path or the file gives no line.
bool ReadVpdLine(const char* argument, bool keepLineFeed, std::string& line) {
  const std::size_t length = std::strlen(argument);
  if (length < 2 || length - 2 > kVpdPathLength) return false;
  const std::string path(argument + 1, length - 2);
  const int fd = platform::OpenUserFile(path, O_RDONLY);
  if (fd < 0) return false;
  FILE* file = ::fdopen(fd, "r");
  if (file == nullptr) {
    ::close(fd);
    return false;
  }
  char buffer[kVpdLineLength + 1];
  const bool read = std::fgets(buffer, sizeof buffer, file) != nullptr;
  std::fclose(file);
  if (!read) return false;
  line = buffer;
  if (!keepLineFeed && !line.empty() && line.back() == '\n') line.pop_back();
  return true;
}

}  // namespace

namespace {

// The tool's command of `words` into g_szUpgCommand; false (the tool's parameter error) when
// the command does not fit, or the status of a tool that cannot start when its library cannot be
// loaded.
bool SetToolCommand(const char* operation, const std::vector<std::string>& words, std::uint32_t& status) {
  std::memset(fwtool::g_szUpgCommand, 0, sizeof fwtool::g_szUpgCommand);
  if (!fwtool::LoadTclLibrary()) {
    TraceLevel(kTraceDebug, "DvFunctionImp::%s() the tool's library cannot be loaded.\n", operation);
    status = fwtool::kToolDeviceUnavailable;
    return false;
  }
  if (fwtool::MergeToolCommand(words, fwtool::g_szUpgCommand, sizeof fwtool::g_szUpgCommand)) return true;
  TraceLevel(kTraceDebug, "DvFunctionImp::%s() the command does not fit the tool's %zu characters.\n", operation,
             sizeof fwtool::g_szUpgCommand - 1);
  status = fwtool::kToolParameterError;
  return false;
}

bool CanUseTool(const char* operation, std::uint32_t& status) {
  if (Tool().CanUpgradeFW(&fwtool::SelectedNic.adapter)) return true;
  TraceLevel(kTraceDebug, "DvFunctionImp::%s() _CanUpgradeFW() returned false.\n", operation);
  status = kFamilyNotSupported;
  return false;
}

}  // namespace

// The gate of every firmware operation, then its tool run: `words` makes the command's words
// (false with the status when it cannot).
template <class Words>
DvResult DvFunctionImp::RunFirmwareOperation(const char* operation, std::uint32_t* toolStatus, Words words) {
  std::uint32_t ignored = 0;
  std::uint32_t& status = toolStatus != nullptr ? *toolStatus : ignored;
  if (!IsPelorin()) {
    status = kFamilyNotSupported;
    return kDvFailed;
  }
  if (g_FwUpgCounter.Increment() >= 2 || m_bInDiag != 0) {
    status = kFirmwareBusy;
    g_FwUpgCounter.Decrement();
    return kDvFailed;
  }
  m_bInDiag = 1;
  fwtool::SelectedNic.adapter = *m_AdaptEx;
  fwtool::SelectedNic.details = *m_PlorAdaptEx;
  DvResult result = kDvFailed;
  std::vector<std::string> command;
  if (!IsManaged(fwtool::SelectedNic.adapter.block.nic_type)) {
    status = kFamilyNotSupported;
    TraceLevel(kTraceDebug, "DvFunctionImp::FwUpg(): unknown NIC type (%u).\n", fwtool::SelectedNic.adapter.block.nic_type);
  } else if (CanUseTool(operation, status) && words(command, status) && SetToolCommand(operation, command, status)) {
    result = RunTool(operation, fwtool::g_szUpgCommand, &status);
  }
  m_bInDiag = 0;
  g_FwUpgCounter.Decrement();
  return result;
}

// One tool run of the command in g_szUpgCommand; `operation` names the step in the traces.
DvResult DvFunctionImp::RunTool(const char* operation, const char* command, std::uint32_t* toolStatus) {
  fwtool::g_uUpgRetCode = fwtool::kToolOk;
  Tcl_Interp* interp = Tool().CreateUpgInterp();
  if (interp == nullptr) {
    fwtool::g_uUpgRetCode = fwtool::kToolDeviceUnavailable;
    *toolStatus = fwtool::kToolDeviceUnavailable;
    TraceLevel(kTraceDebug, "DvFunctionImp::%s() g_uUpgRetCode(%u).\n", operation, fwtool::g_uUpgRetCode);
    return kDvFailed;
  }
  TraceLevel(kTraceInformation, "DvFunctionImp::%s() calling ProcessCommand(%s).\n", operation, command);
  Tool().ProcessCommand(interp);
  Tool().DeleteInterp(interp);
  *toolStatus = fwtool::g_uUpgRetCode;
  if (*toolStatus == fwtool::kToolOk) return kDvOk;
  if (*toolStatus == fwtool::kToolRebootRequired) return kDvRebootRequired;
  TraceLevel(kTraceDebug, "DvFunctionImp::%s() g_uUpgRetCode(%u).\n", operation, *toolStatus);
  return kDvFailed;
}

namespace {

// The words of a command that ends in the caller's argument; the parameter error without one.
auto ArgumentCommand(std::vector<std::string> head, const char* argument) {
  return [head = std::move(head), argument](std::vector<std::string>& words, std::uint32_t& status) {
    if (argument == nullptr) {
      status = fwtool::kToolParameterError;
      return false;
    }
    words = head;
    words.emplace_back(argument);
    return true;
  };
}

}  // namespace

DvResult DvFunctionImp::FwUpg(std::uint8_t noReset, std::uint8_t force, const char* option, const char* imageFile,
                              const char* /*dumpFile*/, std::uint32_t* toolStatus) {
  return RunFirmwareOperation("FwUpgWf2", toolStatus, [&](std::vector<std::string>& words, std::uint32_t& status) {
    if (option == nullptr || imageFile == nullptr) {
      status = fwtool::kToolParameterError;
      return false;
    }
    const bool vpdV0 = std::strcmp(option, "-vpdv0") == 0;
    const bool vpdYb = std::strcmp(option, "-vpdyb") == 0;
    if (vpdV0 || vpdYb) {
      std::string line;
      if (!ReadVpdLine(imageFile, vpdYb, line)) {
        TraceLevel(kTraceDebug, "DvFunctionImp::FwUpgWf2() failed to read file %s.\n", imageFile);
        status = fwtool::kToolFileReadError;
        return false;
      }
      words = vpdV0 ? std::vector<std::string>{"cfg", "-noreset", "-vpdv0", line}
                    : std::vector<std::string>{"cfg", "-vpdyb", line};
      return true;
    }
    words = {"upgrade"};
    if (noReset != 0) words.emplace_back("-noreset");
    if (force != 0) words.emplace_back("-F");
    words.emplace_back(option);
    words.emplace_back(imageFile);
    return true;
  });
}

DvResult DvFunctionImp::FwDump(const char* argument, std::uint32_t* toolStatus) {
  return RunFirmwareOperation("FwDumpWf2", toolStatus, ArgumentCommand({"_dump"}, argument));
}

DvResult DvFunctionImp::FwRestore(const char* argument, std::uint32_t* toolStatus) {
  return RunFirmwareOperation("FwRestoreWf2", toolStatus, ArgumentCommand({"_prg", "0"}, argument));
}

}  // namespace skelder::objects
