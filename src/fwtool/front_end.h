#pragma once
// The firmware tool front end as its callers see it: the adapter the tool works on, its
// command text and status, the interpreter that runs the tool's commands, the NVM option
// shortcuts, and two facts of the host and the Tcl library.
//
// A caller copies its adapter records into SelectedNic, writes the command into
// g_szUpgCommand (MergeToolCommand, tool_command.h), sets g_uUpgRetCode to 0, creates an
// interpreter, runs ProcessCommand on it and deletes it with Tcl_DeleteInterp; the tool's
// status is then in g_uUpgRetCode.

#include <tcl.h>

#include <cstddef>
#include <cstdint>

#include "vykmapi/vykmapi.h"

namespace skelder::fwtool {

// Tool statuses the callers test.
inline constexpr std::uint32_t kToolOk = 0;
inline constexpr std::uint32_t kToolParameterError = 2;
inline constexpr std::uint32_t kToolFileReadError = 13;    // "nvram image file read error"
inline constexpr std::uint32_t kToolDeviceUnavailable = 14;  // no interpreter, or the adapter is busy
inline constexpr std::uint32_t kToolUnsupportedFeature = 60;
inline constexpr std::uint32_t kToolRebootRequired = 95;  // "System reboot required."

// The adapter every device access of the tool acts on; it keeps the last records copied.
struct SelectedNicRecords {
  VYK_ADAPTER_INFO adapter;
  VYK_PLOR_ADAPTER_INFO_EX details;
};
extern SelectedNicRecords SelectedNic;

inline constexpr std::size_t kUpgCommandSize = 512;
extern char g_szUpgCommand[kUpgCommandSize];
extern std::uint32_t g_uUpgRetCode;
// 1 once the front end has located the Tcl library; the host then finalises it.
extern std::uint8_t g_bTclInitialized;

// True when the adapter's driver is recent enough for the tool.
bool _CanUpgradeFW(const VYK_ADAPTER_INFO* adapter);
// A new interpreter with the tool's commands; null when none can be created.
Tcl_Interp* CreateUpgInterp();
// Runs g_szUpgCommand on SelectedNic inside its diagnostic lock and ends with the tool's "q";
// the status is left in g_uUpgRetCode.
void ProcessCommand(Tcl_Interp* interp);
// "cfg N=V [-noreset]" on SelectedNic: true when the tool answered 0 or 95.
bool SetNvmCfgOptionByNumber(bool noReset, std::uint32_t option, std::uint32_t value);
// "cfg -show #N" on SelectedNic: 0 with the low 32 bits of the value; 1 otherwise.
std::uint32_t GetNvmCfgOptionByNumber(std::uint32_t option, std::uint32_t* value);
// The node name (at most length characters, terminated) and 1; "<unknown>" and 0 when the host
// does not tell it.
std::uint32_t GetHostName(char* buffer, std::uint32_t length);

// The tool's image file; the callers here only ask whether SelectedNic's NVRAM holds an image
// of a type.
class NvmImageFile {
 public:
  NvmImageFile(Tcl_Interp* interp, const char* path, std::uint32_t imageType, std::uint32_t flag);
  ~NvmImageFile();
  NvmImageFile(const NvmImageFile&) = delete;
  NvmImageFile& operator=(const NvmImageFile&) = delete;
  bool IsTypeInNvram(std::uint32_t imageType);
};

}  // namespace skelder::fwtool
