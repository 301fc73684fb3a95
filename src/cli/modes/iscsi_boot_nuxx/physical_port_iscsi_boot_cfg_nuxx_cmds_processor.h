#pragma once
// The `iscsibootcfgnuxx` sub-mode of `port` (option word "-b"): the iSCSI boot configuration of
// one port of a current-family adapter, its block of the adapter's NUXX_ISCSI_CFG record and the
// boot protocol of the function that carries its boot. `get` shows the live configuration;
// `setgenparams`, `setinitparams` and `settgtparams` stage changes in the port's staged file
// "/tmp/ISCSIBootCfg_Port_<domain>_<bus>_<device>_<function>" (the numbers of the identifier the
// resolver matched), created whole from the live configuration when there is none, each command's
// changes checked whole and written in one replacement, and show the configuration as `set` would
// write it; `set` writes the record and the boot protocol, clears the port's other boot functions
// for iSCSI boot and removes the file. Each command has an XML and a text ("cli") form. No staged
// value is traced, and the CHAP secrets are shown masked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_context.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/kit/resolved_port.h"
#include "cli/serializer.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

class PhysicalPortISCSIBootCfgNuxxCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortISCSIBootCfgNuxxCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                            const std::string& description, std::uint32_t commandId,
                                            std::uint32_t accessFlags);

  // get and getcli: 0 shown, or the status of a failed step (answered).
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setgenparams, setinitparams, settgtparams and their text forms: the options checked whole and
  // staged in one replacement of the file (a refusal stages none of them), the staged
  // configuration shown. 0, or the failure (answered).
  static std::uint32_t CmdSetGenParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  static std::uint32_t CmdSetInitParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                              std::uint32_t outputMode);
  static std::uint32_t CmdSetTgtParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  // set and setcli: 0 applied, shown with "Reboot Required" true and the file removed; or the
  // failure (answered with "Reboot Required" false; the file kept).
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // Resolves the port, applies the gates, reads the first partition record a function of the
  // port gives and the live record: 0, or the failure (answered): 5, 6, 14, 21 from the
  // resolver; 46 Tkmo mode; 40 (when the context refuses it) Fsgt mode; 35 a board or a port the
  // mode does not serve, or a port number beyond the record's four blocks; 6 (staging and set) an
  // identifier holding other than letters, digits and "_"; 13 no partition record or no record.
  static std::uint32_t GatherISCSIBootCfgContext(kit::CommandMode& mode, const std::vector<std::string>& args,
                                                 ISCSIBootCfgContext& context);
  // Decides the boot function from the record's PF number and reads its boot-agent settings: 0,
  // or 13 (answered). `defaultProtocol`: traced as the default boot protocol (setgenparams).
  static std::uint32_t ReadISCSIBootAgentCfg(kit::CommandMode& mode, ISCSIBootCfgContext& context,
                                             bool defaultProtocol = false);

  // The failure answer: "Reboot Required" (when asked for) before the status's message, and an
  // empty "ISCSIBootInfo" list.
  static void DisplayError(Serializer& out, std::uint32_t code, std::uint32_t outputMode, bool withRebootFlag,
                           bool rebootRequired);
  // The configuration of block `portNumber` of the record with the boot protocol code given; the
  // CHAP secrets masked. No field value is traced.
  static void DisplayISCSIBootCfgNuxxInfo(Serializer& out, std::uint8_t portNumber, std::uint32_t bootProtocol,
                                          std::uint32_t outputMode, bool withRebootFlag, bool rebootRequired,
                                          const objects::DvIscsiBootCfg& record);

  // The staged file's creation from the live block and boot protocol, pending until the command
  // writes (all 36 keys).
  static void CreateISCSIBootCfgFile(kit::StagedFile& file, std::uint8_t portNumber, std::uint32_t bootProtocol,
                                     const objects::DvIscsiBootCfg& record);
  // The staged lines laid over block `portNumber` of the record (IPVersion decides the form of
  // every address); the boot protocol is set only when the lines hold BootProtocol. Never fails.
  static void ReadISCSIBootCfgFile(const kit::StagedLines& lines, const objects::DvPhyAdapterInfo& adapterInfo,
                                   std::uint8_t portNumber, objects::DvIscsiBootCfg& record,
                                   std::uint32_t* bootProtocol, const NUXX_NIC_PART_CFG& nicPartCfg);

  // The changes of each staging command from its words over the staged record: 0 with them in
  // `changes`, or the first refusal with nothing added (4, 6, 49; settgtparams 5 without a
  // target number).
  static std::uint32_t UpdateGenParamsInISCSIBootCfgFile(const std::vector<std::string>& args,
                                                         const ISCSIBootCfgContext& context,
                                                         const kit::StagedFile& file, kit::ChangeSet& changes);
  static std::uint32_t UpdateInitParamsInISCSIBootCfgFile(const std::vector<std::string>& args,
                                                          const ISCSIBootCfgContext& context,
                                                          const kit::StagedFile& file, kit::ChangeSet& changes);
  static std::uint32_t UpdateTgtParamsInISCSIBootCfgFile(const std::vector<std::string>& args,
                                                         const ISCSIBootCfgContext& context,
                                                         const kit::StagedFile& file, kit::ChangeSet& changes);
};

}  // namespace skelder::cli
