#pragma once
// The `fcoebootcfg` mode of `port`: the FCoE boot configuration of a port of the 10G family
// (kinds 4 and 5), kept in the port's 1,024-byte block. `get` shows it; `setgenparams` and
// `settgtparams` stage changes in "/tmp/FCoEBootCfg_<port identifier>" (created whole from the
// block on first use); `set` writes the block with the staged file laid over it and removes the
// file. Each has a text twin ending in "cli"; `help` lists them.
//
// The checks of every command, in their order: the port (the earlier families' resolver), the
// NPAR 1.5 board (35), the Fsgt modes of a Tovo board for the changes (40), the one-gigabit ports
// 2 and 3 of a board that has them (35), the port's first NIC function (22), its partitions
// (13) and their NPAR 1.5 mode on a Tovo board (35), the block (13), and for the changes the
// staged file's path (6).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/fcoe_boot/fcoe_boot_common.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/kit/staging_options.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {
namespace fcoe_boot {

struct TenGigFamily {
  static constexpr const char* kOwner = "PhysicalPortFCoEBootCfgCmdsProcessor";
  using Record = objects::DvTenGigFcoeBootBlock;
  using Port = BootPort<Record>;

  static const kit::GetAnswer& Answer();
  static std::uint32_t Preamble(kit::CommandMode& mode, std::uint32_t outputMode, std::vector<std::string>& args,
                                const char* owner, Command command, Port& p);
  static const kit::KeyTable<Record>& Keys(const Port& p);
  static kit::OptionTable GeneralOptions();
  static kit::OptionTable TargetOptions(std::uint32_t target);
  static void Show(kit::CommandMode& mode, std::uint32_t outputMode, const Port& p, const Record& block,
                   bool afterSet);
  // The block written from a copy (the write turns its block into the NVRAM's order); 16, stored
  // for the next boot, is a success.
  static std::uint32_t Write(Port& p, Record& block, bool& reboot, const char* owner);
};

// The staged file's keys over the block, in the order the file is read back.
const kit::KeyTable<objects::DvTenGigFcoeBootBlock>& TenGigKeys();

// The answer's general fields and targets for the block.
kit::FieldList TenGigGeneralFields(objects::DvTenGigFcoeBootBlock block);
std::vector<kit::FieldList> TenGigTargets(objects::DvTenGigFcoeBootBlock block);

// The NPAR 1.5 board (IsTovoAdapter holds for it and its ids are the board's).
bool IsFcoeNpar15Board(const objects::DvPhyAdapterInfo& adapter);

}  // namespace fcoe_boot

class PhysicalPortFCoEBootCfgCmdsProcessor : public fcoe_boot::FcoeBootMode<fcoe_boot::TenGigFamily> {
 public:
  using FcoeBootMode::FcoeBootMode;
};

}  // namespace skelder::cli
