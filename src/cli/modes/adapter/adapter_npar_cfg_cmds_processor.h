#pragma once
// The `nparCfg` sub-mode of `adapter`: shows an adapter's NIC partitions (mode, EP mode, the
// ports' flow control, each partition function's protocols and bandwidths) and stages and
// applies changes to them. Every command first selects the adapter (SelectAdapter): the resolver,
// the family and board gates, and the first partition record a function of the matched port
// hands out. Answers are one "NparConfiguration" structure, in XML or text by the row.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/adapter/partition_record.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/serializer.h"
#include "objects/dv_function.h"
#include "objects/dv_obj_ptr.h"
#include "objects/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// The commands of the mode, for the steps only some of them run.
enum class NParCommand : std::uint8_t { kGet, kSet, kSetPortCfg, kSetFuncCfg };

// What a command starts from once the adapter is selected.
struct NParTarget {
  AdapterPort found;               // the adapter, its record and the matched port
  objects::DvObjPtr functionObject;  // the function whose record was read
  objects::DvFunction* function = nullptr;
  NParRecord record;
  std::string stagedPath;  // "/tmp/NParCfg_Adapter_..." for the staging and apply commands
};

class AdapterNParCfgCmdsProcessor : public kit::CommandMode {
 public:
  AdapterNParCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                              const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: the live configuration. 0 shown; otherwise the status with the failure answer.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setportcfg, setfunccfg and set with their text forms (built later: they answer 35).
  static std::uint32_t CmdSetPortCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  static std::uint32_t CmdSetFuncCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The adapter selection every command runs first, traced under `body` ("CmdGetCommon"):
  // 5, 6, 14, 21 from the resolver; 35 for the second gigabit family, an adapter of more than
  // four ports, a Tovo current-family board whose boot code is older than 8.30 and a board on
  // which partitioning is refused; 46 (not for get) a Ulm 10G board in Tkmo mode; 40 a Tovo board
  // in Fsgt mode; then the first function of the port with a NIC device (and, for setportcfg,
  // readable information) whose partition record reads. When none does: the last read's
  // failure, or 21 when no function got to a read. Writes nothing.
  static std::uint32_t SelectAdapter(const std::vector<std::string>& args, NParCommand command, const char* body,
                                     NParTarget& target);

  // The failure answer: "Mode" "Unknown", "Reboot Required" when asked for, the status's
  // message and an empty "NPAR" list.
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot,
                           bool reboot);
  // The configuration answer for the record of the family the adapter record names (nothing for
  // another family), and the answer for an adapter in single-function mode.
  static void DisplayAdapterNPar(Serializer& out, const objects::DvPhyAdapterInfo& info, const NParRecord& record,
                                 std::uint32_t outputMode, bool withReboot, bool reboot);
  static void DisplayAdapterDefCfg(Serializer& out, std::uint32_t outputMode, bool withReboot, bool reboot);
};

// The fields of the configuration answer (empty for a family other than 5 and 6).
kit::FieldList NParConfigurationFields(const objects::DvPhyAdapterInfo& info, const NParRecord& record,
                                       bool withReboot, bool reboot);

}  // namespace skelder::cli
