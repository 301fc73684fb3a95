#pragma once
// The `iscsibootcfg` mode of `port`: the iSCSI boot configuration of a port of the 10G family
// (kinds 4 and 5). Its thirteen commands (get, setgenparams, setinitparams, settgtparams,
// setmpioparams, set, help and the text twins ending in "cli") resolve the port and answer
// "Failed, Feature not supported" (35) for this family: none reads or changes a block or a file.
//
// Beside them, reached by no command, stand the block's parts: its staged file
// "/tmp/ISCSIBootCfg_<port identifier>" (37 keys, created from a block and laid over one), its
// display, and the four editors that stage option words in the file. Each editor checks every
// option it finds (typed numbers and switch words through the kit's converters, texts within
// their limits, addresses in the form the staged IP version chooses) and writes the accepted
// ones in one replacement of the file, so a refusal or a process killed at any moment leaves the
// old or the new file. No staged value is traced.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/serializer.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

class PhysicalPortISCSIBootCfgCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortISCSIBootCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                        const std::string& description, std::uint32_t commandId,
                                        std::uint32_t accessFlags);

  // The six command bodies: 35 for a port of kinds 4 and 5, or the resolver's 5, 6, 14, 21; the
  // answer is the failure form (set and setcli with "Reboot Required" false).
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  static std::uint32_t CmdSetGenParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  static std::uint32_t CmdSetInitParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                              std::uint32_t outputMode);
  static std::uint32_t CmdSetTgtParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  static std::uint32_t CmdSetMPIOParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                              std::uint32_t outputMode);
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The failure answer: "ISCSIBootConfiguration" with "Reboot Required" (when `showReboot`)
  // before the status's text in "Message", and an empty "ISCSIBootInfo" list.
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool showReboot,
                           bool rebootRequired);
  // The status's text in this mode's answers ("Failed, Unknown" for one it has none for).
  static const char* StatusText(std::uint32_t status);

  // The block as this mode's answer: "Message" "Success", "Reboot Required" (when `showReboot`),
  // then the general, initiator, both targets' and MPIO parameters. Secrets show as a mask.
  void DisplayISCSIBootCfgInfo(std::uint32_t outputMode, bool showReboot, bool rebootRequired,
                               objects::DvTenGigIscsiBootBlock cfg);

  // The staged file at `path` (a staged host path) with every key's line from the block: lines
  // of other keys stay, a new file holds the 37 in key order. 0, or 19 with the file as it was.
  static std::uint32_t CreateISCSIBootCfgFile(const std::string& path, objects::DvTenGigIscsiBootBlock block);
  // The staged file laid over the block, key by key in read order (the IP version before the
  // addresses, whose form it chooses); a missing file or key leaves the fields. 0, or 19 for a
  // file longer than its reader takes (nothing of it is read).
  static std::uint32_t ReadISCSIBootCfgFile(const std::string& path, objects::DvTenGigIscsiBootBlock* block);

  // The editors: word 0 names the staged file (not resolved), the target editor's word 1 is
  // the target number, options stand anywhere among the words. 0 (also with none of the
  // editor's options, the file then untouched); 5 too few words; 6 a port identifier no staged
  // path takes, a target number other than 0 and 1, an address or MAC address refused, a
  // number, switch or IP version word refused (IPv4 or IPv6, any case); 49 a text past its limit; 19 a staged file longer than its
  // reader takes, or the file not written. Nothing is written after a refusal.
  static std::uint32_t UpdateMPIOParamsInISCSIBootCfgFile(std::vector<std::string>& args);
  static std::uint32_t UpdateGenParamsInISCSIBootCfgFile(std::vector<std::string>& args);
  static std::uint32_t UpdateInitParamsInISCSIBootCfgFile(std::vector<std::string>& args);
  static std::uint32_t UpdateTgtParamsInISCSIBootCfgFile(std::vector<std::string>& args);
};

}  // namespace skelder::cli
