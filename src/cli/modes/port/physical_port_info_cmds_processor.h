#pragma once
// The `info` mode of `port`: one physical port's title, description, number, link, PCI
// location, media, the driver versions of its NIC, iSCSI and FCoE functions, its link settings
// and its shutdown mode, by port identifier.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

class PhysicalPortInfoCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortInfoCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: the resolver's status (0, 5, 6, 14, 21); one answer is written every time.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// The eighteen fields of the "PortInfoList" structure. The driver versions come from the first
// function of the port with a device of each kind.
kit::FieldList PortInfoFields(const objects::DvPhyAdapterInfo& adapterInfo, objects::DvPhysicalPort& port,
                              const objects::DvPhyPortInfo& portInfo);

// The four link-settings fields: "NA" unless a Vantix-capable current-family port of a board
// that shows them, else the Vantix mode or the advanced settings.
kit::FieldList LinkSettingsFields(const objects::DvPhyAdapterInfo& adapterInfo, const objects::DvPhyPortInfo& portInfo);

// The version texts of the port's first NIC, iSCSI and FCoE functions ("NA" when there is none
// or its record cannot be read).
std::string NicDriverVersion(objects::DvPhysicalPort& port);
std::string IscsiDriverVersion(objects::DvPhysicalPort& port);
std::string FcoeDriverVersion(objects::DvPhysicalPort& port);

}  // namespace skelder::cli
