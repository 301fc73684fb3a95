#pragma once
// The `fcoebootcfgnuxx` mode of `port`: the FCoE boot configuration of a port of the current
// family (kind 6): the port's section of the adapter's 8,196-byte record and the boot protocol of
// the port's FCoE function. `get` shows them; `setgenparams` and `settgtparams` stage changes in
// "/tmp/FCoEBootCfg_<port identifier>" (created whole on first use); `set` writes the record and
// the boot protocol with the staged file laid over them, clears the port's other boot functions
// for an FCoE boot and removes the file. Each has a text twin ending in "cli"; `help` lists them.
//
// The checks of every command, in their order: the port (the current family's resolver), a port
// without storage boot (35), the Fsgt modes of a Tovo board for the changes (40), a port past the
// record's four sections (35), the record (13), the port's first FCoE function (22), its
// information (23), its boot settings (13), and for the changes the staged file's path (6).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/fcoe_boot/fcoe_boot_common.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/kit/staging_options.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

namespace fcoe_boot {

// What the current family's staged file describes: the record (one port's section of it) and
// the boot protocol of the port's FCoE function.
struct NuxxBootSettings {
  objects::DvFcoeBootCfg record;
  std::uint32_t bootProtocol = 0;
};

struct NuxxFamily {
  static constexpr const char* kOwner = "PhysicalPortFCoEBootCfgNuxxCmdsProcessor";
  using Record = NuxxBootSettings;
  struct Port : BootPort<Record> {
    objects::DvBootCfgInfo bootCfg;  // the FCoE function's
  };

  static const kit::GetAnswer& Answer();
  static std::uint32_t Preamble(kit::CommandMode& mode, std::uint32_t outputMode, std::vector<std::string>& args,
                                const char* owner, Command command, Port& p);
  static kit::KeyTable<Record> Keys(const Port& p);
  static kit::OptionTable GeneralOptions();
  static kit::OptionTable TargetOptions(std::uint32_t target);
  static void Show(kit::CommandMode& mode, std::uint32_t outputMode, const Port& p, const Record& settings,
                   bool afterSet);
  // The record, then the FCoE function's boot protocol (16 for the record, stored for the next
  // boot, is a success and the protocol still follows), then for an FCoE boot the clearing of the
  // port's other boot functions.
  static std::uint32_t Write(Port& p, Record& settings, bool& reboot, const char* owner);
};

// The staged file's keys over section `portIndex` (below 4), in the order the file is read back.
kit::KeyTable<NuxxBootSettings> NuxxKeys(std::uint8_t portIndex);

// The answer's general fields and targets for section `portIndex`.
kit::FieldList NuxxGeneralFields(NuxxBootSettings settings, std::uint8_t portIndex);
std::vector<kit::FieldList> NuxxTargets(NuxxBootSettings settings, std::uint8_t portIndex);

// After an FCoE boot was written: the boot protocol of the port's first PCI function (number
// `portIndex`; not on a Tovo current-family board) and of its first iSCSI partition set to none.
// The partitions are read through each NIC function of the port; the iSCSI partition is looked
// up in the last record read whole (none read: nothing is looked up). Failures are traced only.
void ClearOtherBootFunctions(objects::DvPhysicalPort& port, const objects::DvPhyAdapterInfo& adapterInfo,
                             const objects::DvPhyPortInfo& portInfo, std::uint8_t portIndex, const char* owner);

}  // namespace fcoe_boot

class PhysicalPortFCoEBootCfgNuxxCmdsProcessor : public fcoe_boot::FcoeBootMode<fcoe_boot::NuxxFamily> {
 public:
  using FcoeBootMode::FcoeBootMode;
};

}  // namespace skelder::cli
