#pragma once
// What the iscsibootcfgnuxx commands share inside the mode: the trace prefix, the staged file's
// keys and the record they are read over, and the staging road of setgenparams, setinitparams
// and settgtparams.
//
// The staged file holds 36 keys: BootProtocol ("iSCSI" or "None"), BootMode ("Non-Offload" or
// "Offload"), the general switches, texts and numbers, IPVersion ("IPv4" or "IPv6"), the
// initiator's five addresses, name and CHAP credentials, and seven keys of each of the boot
// targets 0 and 1 ("BootTarget_<n>_<word>"). Addresses are written in the form the block's IPv6
// flag chooses and read in the form the file's IPVersion names (IPv4 when it has none), so the
// IPVersion key is read before them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_context.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/kit/staging_options.h"

namespace skelder::cli::iscsi_boot {

inline constexpr const char* kClass = "PhysicalPortISCSIBootCfgNuxxCmdsProcessor";
inline constexpr const char* kStagedPrefix = "ISCSIBootCfg";

inline constexpr const char* kBootProtocolKey = "BootProtocol";
inline constexpr const char* kBootModeKey = "BootMode";
inline constexpr const char* kIpVersionKey = "IPVersion";
inline constexpr const char* kIscsiWord = "iSCSI";
inline constexpr const char* kNoneWord = "None";
inline constexpr const char* kIpv6Word = "IPv6";

// "BootTarget_<n>_<word>".
std::string TargetKey(std::uint32_t target, const char* word);

// A port block with what the staged file carries beside it: the boot protocol, the address
// form of the file's lines and the boot mode (the PF number is not in the file).
struct StagedBlock {
  objects::DvIscsiBootCfg cfg;
  std::uint32_t bootProtocol = 0;
  std::uint8_t ipv6 = 0;     // 1: the addresses are in the IPv6 form
  std::uint8_t offload = 0;  // 1: "Offload"
};

// The 36 keys of block `port`, in read order.
kit::KeyTable<StagedBlock> StagedKeys(std::uint8_t port);

// The options of setgenparams, setinitparams and settgtparams (target 0 or 1), in the order they
// are examined: each word is checked by the option's converter (its limit may be tighter than the
// file's) and staged in the file's spelling; an empty switch or text word stages the empty value.
kit::OptionTable GeneralOptions();
kit::OptionTable InitiatorOptions();
kit::OptionTable TargetOptions(std::uint32_t target);

// The first of the sixteen functions that serves the port (function f serves port f modulo the
// port count) and can carry iSCSI; none without one or without a port count.
std::optional<std::uint32_t> FirstIscsiFunction(const NUXX_NIC_PART_CFG& parts, std::uint32_t portCount,
                                                std::uint32_t port);

// The IP version the staged lines name: IPv6 when their IPVersion is "IPv6" (any case).
bool StagedIpv6(const kit::StagedLines& lines);

// The change a staging command makes from its words: 0 with `changes`, or its refusal.
using StagingUpdate = std::function<std::uint32_t(const std::vector<std::string>& args,
                                                  const ISCSIBootCfgContext& context, const kit::StagedFile& file,
                                                  kit::ChangeSet& changes)>;
// What a command does after its changes were laid over the record and before they are written
// (setgenparams: a moved boot mode reads the new function's boot agent): 0, with the boot
// protocol to show, or a failure (the changes are still written).
using StagedCheck = std::function<std::uint32_t(ISCSIBootCfgContext& context, const kit::StagedLines& staged,
                                                kit::ChangeSet& changes, std::uint32_t& bootProtocol)>;

// The staged file's path from the typed identifier (refused with 6 when it holds other than
// letters, digits and "_"): 0, or 6.
std::uint32_t StagedPath(const ISCSIBootCfgContext& context, const std::vector<std::string>& args,
                         std::string& path);

// The road of the three staging commands: the context gathered and the boot agent read, the file
// created from the live block when missing, the command's changes, the result laid over the live
// record and checked, one write of the file, and the staged configuration shown. 0, or the
// failure (answered).
std::uint32_t RunStaging(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                         const char* body, const StagingUpdate& update, const StagedCheck& check = {});

}  // namespace skelder::cli::iscsi_boot
