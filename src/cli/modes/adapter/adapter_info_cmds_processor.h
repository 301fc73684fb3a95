#pragma once
// The `info` sub-mode of `adapter`: one adapter's general information (title, bus width, ids,
// serial number, firmware versions, temperature, port-configuration label) by adapter
// identifier.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

class AdapterInfoCmdsProcessor : public kit::CommandMode {
 public:
  AdapterInfoCmdsProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0 once the adapter is found; 5, 6, 14, 21 from the resolver.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// The fields of the "GeneralParametersList" structure of an adapter (its VPD and firmware
// versions read from the adapter object).
kit::FieldList AdapterInfoFields(objects::DvPhysicalAdapter& adapter, const objects::DvPhyAdapterInfo& info,
                                 const objects::DvPhyPortInfo& port);

// The "Fw Versions" entries: "<component name>:<version>" in code order for the codes that have
// a name, then "FFV:<rest>" when the V0 text begins with "FFV".
std::vector<std::string> FirmwareVersionEntries(const objects::DvFwVersionMap& versions, const std::string* v0);

// The text of a bus-width code ("Unknown" for 0 and codes above 9).
const char* BusWidthText(std::uint32_t code);

}  // namespace skelder::cli
