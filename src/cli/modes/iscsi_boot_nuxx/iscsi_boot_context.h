#pragma once
// What every command of the iscsibootcfgnuxx sub-mode gathers first: the port, its adapter and
// records, the function whose partition record was read and the live iSCSI boot block. The mode
// and its staging road share it.

#include <cstdint>
#include <string>

#include "cli/modes/kit/resolved_port.h"
#include "cli/serializer.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// What every command of the mode gathers first.
struct ISCSIBootCfgContext {
  const char* commandName = "";  // the body its traces name ("CmdGetCommon")
  std::uint32_t outputMode = kOutputXml;
  bool withRebootFlag = false;    // set: failures show "Reboot Required" false
  bool refuseInFsgtMode = false;  // the staging commands and set
  ResolvedPort at;                // the port, its adapter and both records
  objects::DvObjPtr function;     // the function whose partition record was read
  std::uint32_t functionIndex = 0;
  NUXX_NIC_PART_CFG nicPartCfg{};
  objects::DvIscsiBootCfg iscsiCfg;
  bool offload = false;
  std::uint32_t bootFunctionNumber = 0;  // 16: an offloaded boot without an iSCSI function
  std::uint32_t livePfNumber = 0;         // the PF number of the port's block as read
  objects::DvBootCfgInfo bootCfgInfo;
  std::string stagedPath;  // the staging commands and set

  objects::DvPhysicalPort& Port() { return *at.Port(); }
  std::uint8_t PortNumber() const { return at.portNumber; }
};

}  // namespace skelder::cli
