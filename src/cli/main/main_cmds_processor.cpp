#include "cli/main/main_cmds_processor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/interactive_loop.h"
#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/fcoe/fcoe_cmds_processor.h"
#include "cli/modes/iscsi/iscsi_cmds_processor.h"
#include "cli/modes/nic/ndis_cmds_processor.h"
#include "cli/modes/port/physical_port_cmds_processor.h"
#include "cli/shell_flags.h"
#include "objects/base/compare_no_case.h"
#include "objects/host/dv_host.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kProgramName = "Kolvan Corvalis ESX cli Plugin";
constexpr const char* kProgramVersion = SKELDER_VERSION;

enum RootCommandId : std::uint32_t { kIdHelp = 0, kIdQuit = 1, kIdLog = 2, kIdVersion = 3 };

using ModeFactory = std::unique_ptr<MultipleCmdsProcessor> (*)(void* parent, const std::string& name,
                                                              const std::string& option,
                                                              const std::string& description,
                                                              std::uint32_t commandId, std::uint32_t accessFlags);

template <class Mode>
std::unique_ptr<MultipleCmdsProcessor> MakeMode(void* parent, const std::string& name, const std::string& option,
                                                const std::string& description, std::uint32_t commandId,
                                                std::uint32_t accessFlags) {
  return std::make_unique<Mode>(parent, name, option, description, commandId, accessFlags);
}

struct TopLevelMode {
  const char* name;
  const char* description;
  ModeFactory create;
};

// The top-level modes in the order they are created, listed and searched.
constexpr TopLevelMode kTopLevelModes[] = {
    {"adapter", "use this command to get/set/list Kolvan adapters", &MakeMode<AdapterCmdsProcessor>},
    {"port", "use this command to get/set/list Kolvan ports", &MakeMode<PhysicalPortCmdsProcessor>},
    {"nic", "use this command to get/set/list NIC information of Kolvan adapters", &MakeMode<NdisCmdsProcessor>},
    {"fcoe", "use this command to get/set/list FCoE information of Kolvan adapters", &MakeMode<FCoECmdsProcessor>},
    {"iscsi", "use this command to get/set/list iSCSI information of Kolvan adapters", &MakeMode<ISCSICmdsProcessor>},
};

MainCmdsProcessor* gInstance = nullptr;

bool IsWord(const std::string& word, const char* text) { return objects::CompareNoCase(word, text) == 0; }

}  // namespace

int IsAllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
  }
  return 1;
}

MainCmdsProcessor* MainCmdsProcessor::GetInstance() {
  if (gInstance == nullptr) gInstance = new MainCmdsProcessor();
  return gInstance;
}

void MainCmdsProcessor::DestroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

MainCmdsProcessor::MainCmdsProcessor()
    : MultipleCmdsProcessor(nullptr, "main", "", "the main commands processor", false, 0, 0) {}

MainCmdsProcessor::~MainCmdsProcessor() { CloseCommandLog(); }

void MainCmdsProcessor::FillCommands() {
  static constexpr CmdRow kRows[] = {
      {"q", "quit the program", kIdQuit, &CmdQuit},
      {"log", "log all command input and output to a file", kIdLog, &CmdLog},
      {"version", "display version of this program", kIdVersion, &CmdVersion},
      {"help", "list of available commands", kIdHelp, &CmdHelp},
      {"?", "list of available commands", kIdHelp, &CmdHelp, true, true},
      {"/h", "list of available commands", kIdHelp, &CmdHelp, true, true},
      {"/help", "list of available commands", kIdHelp, &CmdHelp, true, true},
      {"/?", "list of available commands", kIdHelp, &CmdHelp, true, true},
  };
  AddRows(this, kRows, &RootUsage);
  for (const auto& mode : mModes) AddProcessor(mode.get());
}

std::uint32_t MainCmdsProcessor::Init(std::vector<std::string>&) {
  // The host comes first: creating it starts the management library and builds the device
  // tree. Without a host the commands report it themselves.
  const objects::DvObjPtr host = objects::GetDvHost();
  for (const TopLevelMode& mode : kTopLevelModes) {
    mModes.push_back(mode.create(this, mode.name, "-t", mode.description, 0, 0));
  }
  return kCmdSuccess;
}

// The modes go first, with every holder they keep: the host deletes the whole tree.
std::uint32_t MainCmdsProcessor::UnInit(std::vector<std::string>&) {
  for (auto& mode : mModes) mode.reset();
  mModes.clear();
  objects::DestroyDvHost();
  return kCmdSuccess;
}

std::uint32_t MainCmdsProcessor::Usage(std::vector<std::string>&, std::uint32_t) {
  ConsolePrint(15, "Usage: legacy\r\n    legacy commands are supported in this mode.\r\n");
  return kCmdSuccess;
}

std::uint32_t MainCmdsProcessor::Run(std::vector<std::string>& args) {
  if (!ShellFlagSet(kShellOneShot) && args.empty()) return InteractiveLoop(*this, stdin);
  // One-shot "version" and "q" do nothing, wherever they stand.
  for (const std::string& word : args) {
    if (IsWord(word, "version") || IsWord(word, "q")) return kCmdSuccess;
  }
  return Dispatch(args);
}

std::uint32_t MainCmdsProcessor::CmdQuit(void*, std::vector<std::string>& args) {
  if (!args.empty()) {
    ConsolePrint(12, "Command parameter Error!\r\n");
    return kCmdParamError;
  }
  Trace("Exiting the program...\r\n");
  return kCmdQuit;
}

std::uint32_t MainCmdsProcessor::CmdVersion(void*, std::vector<std::string>& args) {
  if (!args.empty()) {
    ConsolePrint(12, "Command parameter Error!\r\n");
    return kCmdParamError;
  }
  ConsolePrint(0, "%s v%s\r\n", kProgramName, kProgramVersion);
  return kCmdSuccess;
}

std::uint32_t MainCmdsProcessor::CmdLog(void*, std::vector<std::string>& args) {
  if (args.empty()) {
    CloseCommandLog();
    return kCmdSuccess;
  }
  const std::string& path = args[0];
  const int error = OpenCommandLog(path);
  if (error != 0) {
    Trace("open() %s failed %d (%s)\n", path.c_str(), error, std::strerror(error));
    ConsolePrint(12, "Failed to create file %s\n", path.c_str());
  }
  return kCmdSuccess;
}

std::uint32_t MainCmdsProcessor::CmdHelp(void* context, std::vector<std::string>& args) {
  auto* root = static_cast<MainCmdsProcessor*>(context);
  ConsolePrint(11,
               "\r\nFollowing is the list of available commands.\r\n"
               "For detailed information of each command, please type 'command ?'\r\n");
  ConsolePrint(10, "All commands are case insensitive.\r\n\r\n");
  const std::uint32_t status = root->ListCommands(args);
  if (ShellFlagSet(kShellOneShot)) {
    ConsolePrint(15, "\nFor a complete help. Please refer to VELDMORE_Readme.txt in the same folder.\r\n");
  }
  return status;
}

std::uint32_t MainCmdsProcessor::RootUsage(void* context, std::vector<std::string>&, std::uint32_t commandId) {
  switch (commandId) {
    case kIdHelp: {
      std::vector<std::string> none;
      CmdHelp(context, none);
      return kCmdSuccess;
    }
    case kIdQuit:
      ConsolePrint(15, "Usage: q\r\n    return to the parent prompt.\r\n");
      return kCmdSuccess;
    case kIdLog:
      ConsolePrint(15,
                   "Usage: log [<filename>]\r\n"
                   "    filename    : The file to log all the output to. \r\n"
                   "                    If no filename is supplied, the currently open log \r\n"
                   "                    file will be closed.\r\n");
      return kCmdSuccess;
    case kIdVersion:
      ConsolePrint(15, "Usage: version\r\n    display version of this program.\r\n");
      return kCmdSuccess;
    default:
      return kCmdProcessorNamed;
  }
}

}  // namespace skelder::cli
