// The option rules of defCfg setFile: which default protocols of which port a command may
// stage, by family and board. Every rule is checked before anything is staged: a refusal stages
// nothing of the command. Typed words go through the kit's readers: the port number is decimal
// digits within the adapter's ports, a value word "Enabled" or "Disabled" in any case (staged in
// that spelling) or empty (staged empty, which withdraws the key's change).

#include <optional>
#include <string>
#include <tuple>

#include "cli/cmd_status.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/default_cfg/default_cfg_texts.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/staging_options.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = defcfg_text;
using objects::DvPhyAdapterInfo;

struct Option {
  const char* longName;
  const char* shortName;
  const char* protocol;
};
constexpr Option kFcoe = {"--fcoe", "-f", t::kFcoe};
constexpr Option kIscsi = {"--iscsi", "-c", t::kIscsi};
constexpr Option kRoce = {"--roce", "-r", t::kRoce};
constexpr Option kIwarp = {"--iwarp", "-w", t::kIwarp};

// The word after the option (first occurrence, either name, any case); none when the option is
// absent or the last word.
std::optional<std::string> Given(const std::vector<std::string>& args, const Option& option) {
  std::string word;
  if (!kit::OptionWord(args, option.longName, option.shortName, word)) return std::nullopt;
  return word;
}

bool IsEnabledWord(const std::optional<std::string>& word) {
  return word && objects::CompareNoCase(*word, t::kEnabled) == 0;
}

// The common start: at least the identifier and the port word, the port a number below the
// adapter's port count. 0 with the port, or 6.
std::uint32_t PortOf(const std::vector<std::string>& args, const DvPhyAdapterInfo& info, const char* body,
                     std::uint32_t& port) {
  TraceLevel(1, "%s::%s: Entered", t::kClass, body);
  if (args.size() < 2) {
    TraceLevel(1, "%s::%s: Invalid number of arguments", t::kClass, body);
    return kCmdInvalidParam;
  }
  std::uint64_t number = 0;
  if (!kit::ReadDecimalWord(args[1], 0xFF, number) || number >= info.max_phy_ports) {
    TraceLevel(4, "%s::%s: Invalid Port Number", t::kClass, body);
    return kCmdInvalidParam;
  }
  port = static_cast<std::uint32_t>(number);
  TraceLevel(1, "%s::%s: Got port number=%u", t::kClass, body, port);
  return kCmdSuccess;
}

// Stages the typed word for the key (the key's converter reads it): 0, or 6 for a word that is
// neither "Enabled" nor "Disabled" nor empty.
template <class Record>
std::uint32_t Stage(const kit::KeyTable<Record>& keys, const Record& record, const std::string& key,
                    const std::string& word, const char* body, std::uint32_t port, kit::ChangeSet& changes) {
  const std::optional<std::string> text = kit::TypedTextFor(keys, key, record, word, kit::EmptyWord::kStagedEmpty);
  if (!text) {
    TraceLevel(4, "%s::%s: Port %u Key=%s: the value is neither Enabled nor Disabled", t::kClass, body, port,
               key.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s::%s: Port %u Key=%s staged", t::kClass, body, port, key.c_str());
  changes[key] = *text;
  return kCmdSuccess;
}

std::uint32_t NotSupported(const char* body, const char* protocol) {
  TraceLevel(4, "%s::%s: %s not supported", t::kClass, body, protocol);
  return kCmdFeatureNotSupported;
}

}  // namespace

std::uint32_t AdapterDefaultCfgCmdsProcessor::UpdateDefCfgFile(const std::vector<std::string>& args,
                                                               const DvPhyAdapterInfo& info, const PortResCfgMap& map,
                                                               kit::ChangeSet& changes) {
  constexpr const char* kBody = "UpdateDefCfgFile";
  std::uint32_t port = 0;
  if (const std::uint32_t status = PortOf(args, info, kBody, port); status != kCmdSuccess) return status;
  if (HasOneGigPorts(info) && (port == 2 || port == 3)) {
    TraceLevel(4, "%s::%s: storage not supported for 1G ports", t::kClass, kBody);
    return kCmdFeatureNotSupported;
  }
  const auto entry = map.find(port);
  if (entry == map.end()) {
    TraceLevel(4, "%s::%s: Res Cfg Error", t::kClass, kBody);
    return kCmdParamError;
  }
  const RES_CFG& res = entry->second;
  const kit::KeyTable<PortResCfgMap> keys = DefCfgKeys(map);
  kit::ChangeSet pending;
  for (const Option* option : {&kFcoe, &kIscsi}) {
    const std::optional<std::string> word = Given(args, *option);
    if (!word) continue;
    const bool prevented = option == &kFcoe ? res.prevent_fcoe != 0 : res.prevent_iscsi != 0;
    if (prevented) {
      TraceLevel(4, "%s::%s: %s feature not supported", t::kClass, kBody, option == &kFcoe ? "fcoe" : "iscsi");
      return kCmdFeatureNotSupported;
    }
    const std::string key = DefCfgKey(port, option->protocol);
    if (const std::uint32_t status = Stage(keys, map, key, *word, kBody, port, pending); status != kCmdSuccess) {
      return status;
    }
  }
  changes.insert(pending.begin(), pending.end());
  TraceLevel(1, "%s::%s: Exiting", t::kClass, kBody);
  return kCmdSuccess;
}

std::uint32_t AdapterDefaultCfgCmdsProcessor::UpdateDefCfgFileNuxx(const std::vector<std::string>& args,
                                                                   const DvPhyAdapterInfo& info,
                                                                   const NUXX_NIC_PART_CFG& cfg,
                                                                   const kit::StagedFile& file,
                                                                   kit::ChangeSet& changes) {
  constexpr const char* kBody = "UpdateDefCfgFileNuxx";
  std::uint32_t port = 0;
  if (const std::uint32_t status = PortOf(args, info, kBody, port); status != kCmdSuccess) return status;
  const std::optional<std::string> fcoe = Given(args, kFcoe);
  const std::optional<std::string> iscsi = Given(args, kIscsi);
  const std::optional<std::string> roce = Given(args, kRoce);
  const std::optional<std::string> iwarp = Given(args, kIwarp);
  const kit::KeyTable<NUXX_NIC_PART_CFG> keys = DefCfgKeysNuxx(info, cfg);
  const std::uint32_t caps = cfg.device_caps;
  kit::ChangeSet pending;

  if (IsVardenNuxxAdapter(info)) {
    if (fcoe) return NotSupported(kBody, t::kFcoe);
    if (iscsi) return NotSupported(kBody, t::kIscsi);
  } else {
    if (HasOneGigPorts(info) && (port == 2 || port == 3)) {
      TraceLevel(4, "%s::%s: Feature not supported for this port", t::kClass, kBody);
      return kCmdFeatureNotSupported;
    }
    if (IsTovoNuxxAdapter(info)) {
      // FCoE and iSCSI exclude each other on a port, counting what earlier commands staged.
      const auto staged = [&](const char* protocol) {
        const std::optional<std::string> value = file.Value(DefCfgKeyNuxx(port, protocol));
        return IsEnabledWord(value);
      };
      const bool fcoeWanted = IsEnabledWord(fcoe);
      const bool iscsiWanted = IsEnabledWord(iscsi);
      const char* first = nullptr;
      const char* second = nullptr;
      if (fcoeWanted && (iscsiWanted || staged(t::kIscsi))) {
        first = t::kFcoe;
        second = t::kIscsi;
      } else if (iscsiWanted && staged(t::kFcoe)) {
        first = t::kIscsi;
        second = t::kFcoe;
      }
      if (first != nullptr) {
        TraceLevel(4, "%s::%s: %s and %s can't be enabled simultaneously", t::kClass, kBody, first, second);
        return kCmdExclusivityBroken;
      }
    }
    for (const auto& [word, protocol, bit] : {std::tuple{&fcoe, t::kFcoe, kDefProtoFcoe},
                                              std::tuple{&iscsi, t::kIscsi, kDefProtoIscsi}}) {
      if (!*word) continue;
      if ((caps & bit) == 0) return NotSupported(kBody, protocol);
      const std::uint32_t status = Stage(keys, cfg, DefCfgKeyNuxx(port, protocol), **word, kBody, port, pending);
      if (status != kCmdSuccess) return status;
    }
  }
  if (IsIbftBootUnsupported(info)) {
    if (roce) return NotSupported(kBody, t::kRoce);
    if (iwarp) return NotSupported(kBody, t::kIwarp);
  }
  if (IsLkpAdapter(info) && (roce || iwarp)) {
    TraceLevel(4, "%s::%s: %s is read-only feature", t::kClass, kBody, roce ? t::kRoce : t::kIwarp);
    return kCmdReadOnly;
  }
  if (roce) {
    if ((caps & kDefProtoRoce) == 0) return NotSupported(kBody, t::kRoce);
    const std::uint32_t status = Stage(keys, cfg, DefCfgKeyNuxx(port, t::kRoce), *roce, kBody, port, pending);
    if (status != kCmdSuccess) return status;
  }
  if (iwarp) return NotSupported(kBody, t::kIwarp);
  changes.insert(pending.begin(), pending.end());
  TraceLevel(1, "%s::%s: Exiting", t::kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
