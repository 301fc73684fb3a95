#pragma once
// The `zotbootcfg` mode of `port`: shows and changes one port's boot agent settings (option ROM,
// protocol, boot strap, setup prompt and key, banner time-out, link speed, pre-boot Wake on LAN,
// VLAN, retries). The current family (kind 6) shows fewer settings and keeps its Vantix link
// speed among the port's link settings; kinds 4 and 5 are the earlier families.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/function/dv_function.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "objects/base/plor_nic_param.h"

namespace skelder::cli {

class PhysicalPortZOTBootCfgCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortZOTBootCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                      const std::string& description, std::uint32_t commandId,
                                      std::uint32_t accessFlags);

  // get and getcli: 0; the resolver's 5, 6, 14, 21; 13 a record unreadable; 39 the link settings.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // set and setcli: 0 written; 4, 35, 47 an option refused; 6, 13, 14, 20, 21, 22, 39, 40.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // Applies the option words to `cfg` (Hoxx rules for kinds 4 and 5, Nuxx rules for kind 6): 0,
  // or the first refusal's status (4, 35, 47). `linkSpeedSet` tells a link speed taken on kind
  // 6, `vantixRequested` the Vantix value taken there.
  static std::uint32_t SetZOTBootCfgInfoStruct(const std::vector<std::string>& words,
                                               const objects::DvPhyAdapterInfo& adapterInfo,
                                               const objects::DvPhyPortInfo& portInfo,
                                               const objects::DvFunctionInfo& functionInfo,
                                               objects::DvBootCfgInfo& cfg, bool& linkSpeedSet,
                                               bool& vantixRequested, bool storageBootBlocked);
};

// The eleven fields of the "ZOTBootInfoList" structure for the adapter kind.
kit::FieldList ZotBootFields(const objects::DvFunctionInfo& functionInfo, std::uint32_t nicType, bool vantixActive,
                             const objects::DvBootCfgInfo& cfg);

// Whether a current-family port shows (and writes) its link speed as the Vantix mode: only a
// Vantix-capable port that is not 1 Gbit/s-only on a board that shows link settings.
bool VantixLinkSettingsApply(const objects::DvPhyAdapterInfo& adapterInfo, const objects::DvPhyPortInfo& portInfo);
// The "Vantix" parameter (any case) of the list; null when there is none.
objects::PlorNicParam* FindVantixParam(objects::PlorNicParamList& params);
// The Vantix mode is on and the "NVM" speed (any case) is "AutoNeg".
bool VantixActive(const objects::PlorNicParamList& params);

}  // namespace skelder::cli
