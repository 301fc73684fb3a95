#pragma once
// The `nparCfg` sub-mode of `adapter`: shows an adapter's NIC partitions (mode, EP mode, the
// ports' flow control, each partition function's protocols and bandwidths) and stages and
// applies changes to them. Every command first selects the adapter (SelectAdapter): the resolver,
// the family and board gates, and the first partition record a function of the matched port
// hands out. Answers are one "NparConfiguration" structure, in XML or text by the row.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/serializer.h"
#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// The commands of the mode, for the steps only some of them run.
enum class NParCommand : std::uint8_t { kGet, kSet, kSetPortCfg, kSetFuncCfg };

// What a command starts from once the adapter is selected.
struct NParTarget {
  AdapterPort found;               // the adapter, its record and the matched port
  objects::DvObjPtr functionObject;  // the function whose record was read
  objects::DvFunction* function = nullptr;
  std::uint32_t functionIndex = 0;  // its index among the port's functions
  objects::DvFunctionInfo functionInfo;  // read for setportcfg
  NParRecord record;
  std::string stagedPath;  // "/tmp/NParCfg_Adapter_..." for the staging and apply commands
};

class AdapterNParCfgCmdsProcessor : public kit::CommandMode {
 public:
  AdapterNParCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                              const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: the live configuration. 0 shown; otherwise the status with the failure answer.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setportcfg and setportcfgcli: stage a port's flow control ("<id> <port> --flow-control|-f
  // <word>"), creating the staged file from the live record when there is none, and show the
  // staged configuration. setfunccfg and setfunccfgcli: stage a function's protocols and
  // bandwidths ("<id> <function> [--fcoe|-f, --iscsi|-c, --ethernet|-e, --roce|-r, --iwarp|-p
  // Enabled|Disabled] [--max-bw|-w, --min-bw|-m 0-100]"). Every rule runs before the one write of
  // the command's changes; a refusal writes none of them. An adapter in single-function mode gets
  // that answer and no file. 0 shown; otherwise the status with the failure answer.
  static std::uint32_t CmdSetPortCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  static std::uint32_t CmdSetFuncCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  // set and setcli: the staged file laid over the live record, checked whole, written to the
  // adapter (0 or 201, "Reboot Required" true for 201) and shown, then the file removed. Any
  // failure keeps the file; single-function mode answers so and keeps it too.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The staged file of the adapter's family (its key tables: adapter_npar_staging.h): its creation from the record when no
  // file stands at the path (pending until the command writes), and the file laid over a record.
  static void CreateNParCfgFile(kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                const NParRecord& record);
  static void ReadNParCfgFile(const kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                              NParRecord& record);

  // The change of setportcfg: 0 with the flow-control line in `changes` (none without the
  // option, or for an empty value word); 6 for too few words, a port word that is not a port of
  // the adapter, or a value word that is not one of the five; 47 on the current family; 35 for
  // "Auto" on a 10G port with SFP media.
  static std::uint32_t UpdateNParPortCfgFile(const std::vector<std::string>& args,
                                             const objects::DvPhyAdapterInfo& info,
                                             const objects::DvPhyPortInfo& portInfo,
                                             const objects::DvFunctionInfo& functionInfo, kit::ChangeSet& changes);
  // The changes of setfunccfg from the words over the staged record and file: 0 with them in
  // `changes`, or the first rule's refusal with nothing added. The record (the live one with the
  // staged file laid over it) takes the flags and allocations the rules set on the way.
  static std::uint32_t UpdateNParFuncCfgFile(const std::vector<std::string>& args,
                                             const objects::DvPhyAdapterInfo& info, NParRecord& record,
                                             const kit::StagedFile& file, kit::ChangeSet& changes);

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
