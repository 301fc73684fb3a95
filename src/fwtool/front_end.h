#pragma once
// The firmware tool front end: the selected adapter, the tool's command text and status, the
// tool interpreter with its command table, the NVM option shortcuts, and two facts of the host
// and the Tcl library.
//
// A run: copy the adapter's two records into SelectedNic, write the command into g_szUpgCommand
// as a Tcl list (MergeToolCommand, tool_command.h), set g_uUpgRetCode to 0, create an
// interpreter, ProcessCommand, delete the interpreter (Tcl_DeleteInterp), read g_uUpgRetCode
// (tool_status.h: 0 and 95 are success). Outside text (an image path, a VPD line) is one list
// word, so it stays data.
//
// The command table:
//   upgrade [-noreset] [-F] -SWITCH FILE       an image, a bundle (-yzb) or a text file's image;
//                                              -F programs without the version test
//   phy -upg FILE                              external PHY firmware
//   update_cfg [-F] FILE                       the NVM configuration image
//   cfg N=V [-noreset]   cfg -show #N          an NVM configuration option (current family)
//   cfg [-noreset] -vpdv0 TEXT   cfg -vpdyb TEXT   the VPD fields V0 and YB
//   _dump [-SWITCH] FILE                       the NVRAM, or one image, into a new file
//   _prg OFFSET FILE                           a file written into the NVRAM at the offset
//   _reset                                     asks for the adapter's reset
//   q                                          ends the run
// An unknown command word leaves 17.

#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "fwtool/tool_command.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool {

// The adapter every device access of the tool acts on; the caller copies its records in whole
// before a run, and they stay until the next copy.
struct SelectedNicRecords {
  VYK_ADAPTER_INFO adapter;
  VYK_PLOR_ADAPTER_INFO_EX details;
};
extern SelectedNicRecords SelectedNic;

inline constexpr std::size_t kUpgCommandSize = 512;
extern char g_szUpgCommand[kUpgCommandSize];
// Writes the words as one Tcl list into g_szUpgCommand (cleared first). False, and the text
// left empty, when the list does not fit its 512 characters with the terminator.
bool SetUpgCommand(std::initializer_list<std::string_view> words);
// The status the last command left (tool_status.h).
extern std::uint32_t g_uUpgRetCode;
// 1 once the front end has started the Tcl library in this process; whoever finalises the
// library at the end (FinalizeTclLibrary) asks it.
extern std::uint8_t g_bTclInitialized;

// True when the adapter's driver is one the tool knows and at least its minimum version.
bool _CanUpgradeFW(const VYK_ADAPTER_INFO* adapter);

// A new interpreter with the tool's command table; its standard channels write to the trace.
// Null when none can be made. The caller deletes it with Tcl_DeleteInterp.
Tcl_Interp* CreateUpgInterp();

// Runs g_szUpgCommand, then "q", against SelectedNic inside the adapter's diagnostic lock. When
// another process holds the adapter, the tool reaches nothing of it and the status is 14. The
// status is left in g_uUpgRetCode.
void ProcessCommand(Tcl_Interp* interp);

// "cfg OPTION=VALUE" (with -noreset when asked) on SelectedNic in an interpreter of its own:
// true when the tool status is 0 or 95.
bool SetNvmCfgOptionByNumber(bool noReset, std::uint32_t option, std::uint32_t value);
// "cfg -show #OPTION": 0 with the low 32 bits of the option's value when the tool status is 0
// or 95; 1 otherwise, for a null value pointer (status 2) and when no interpreter can be made.
std::uint32_t GetNvmCfgOptionByNumber(std::uint32_t option, std::uint32_t* value);

// The node name uname reports (at most `length` characters with the terminator) and 1;
// "<unknown>" and 0 when uname fails.
std::uint32_t GetHostName(char* buffer, std::uint32_t length);

// The tool's image-file object: an image file of one type for SelectedNic, read whole when a
// path is given.
class NvmImageFile {
 public:
  NvmImageFile(Tcl_Interp* interp, const char* path, std::uint32_t imageType, std::uint32_t flag);
  ~NvmImageFile();
  NvmImageFile(const NvmImageFile&) = delete;
  NvmImageFile& operator=(const NvmImageFile&) = delete;

  // True when SelectedNic's NVRAM directory (the second gigabit and 10G families) lists a
  // non-empty image of the type. The caller holds the adapter's diagnostic mode.
  bool IsTypeInNvram(std::uint32_t imageType);

  // The file's bytes (none without a path or when it could not be read) and the read status.
  const std::uint8_t* data() const { return data_; }
  std::uint32_t size() const { return size_; }
  std::uint32_t status() const { return status_; }
  std::uint32_t type() const { return type_; }
  std::uint32_t flag() const { return flag_; }

 private:
  Tcl_Interp* interp_;
  std::uint32_t type_;
  std::uint32_t flag_;
  std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t status_ = kToolOk;
};

}  // namespace skelder::fwtool
