#pragma once
// The `sriov` sub-mode of `adapter`: shows an adapter's SR-IOV configuration (its partitioning
// mode, the SR-IOV switch and the virtual functions of each physical function), stages changes in
// "/tmp/SriovCfg_<adapter>" (setfile) and writes them to the adapter (set). It serves the 10G
// family (nic type 5: partition record NIC_PART_CFG, PFs 0 to 7) and the current family (6:
// NUXX_NIC_PART_CFG, PFs 0 to 15). An adapter whose partition record's flags are 0 runs in
// single-function mode: its VF counts are read and written PF by PF (GetSRIOVforSF,
// SetSRIOVforSF) and gathered in g_PfVfCountMap; otherwise the partition record holds them.
// Answers are one "SRIOVConfiguration" structure, in XML or text by the row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/serializer.h"
#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// PF number to VF count of an adapter in single-function mode, in PF order: what the command
// read from the adapter, with the staged file laid over it. Every SR-IOV command starts from an
// empty map, so a command in the interactive shell answers as it does in a run of its own.
using PfVfCountMap = std::map<std::uint32_t, std::uint32_t>;
extern PfVfCountMap g_PfVfCountMap;

// The commands, for the steps only some of them run.
enum class SriovCommand : std::uint8_t { kGet, kSetFile, kSet };

// What a command starts from once the adapter is selected.
struct SriovTarget {
  kit::WalkStep found;   // the adapter, its record and the matched port (portIndex)
  std::uint32_t pf = 0;  // the PF number of the function at which the port matched
  objects::DvObjPtr readerObject;  // the function whose partition record was read
  objects::DvFunction* reader = nullptr;
  std::uint32_t readerPf = 0;
  NParRecord record;
  bool singleFunction = false;
  // Single-function mode: the SR-IOV switch as read last, and the PFs read with their functions.
  std::uint32_t sfEnabled = 0;
  std::map<std::uint32_t, objects::DvObjPtr> pfs;
  std::string stagedPath;  // setfile and set: "/tmp/SriovCfg_Adapter_..." of the matched port
};

class AdapterSRIOVCmdsProcessor : public kit::CommandMode {
 public:
  AdapterSRIOVCmdsProcessor(void* context, const std::string& name, const std::string& option,
                            const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: the adapter's configuration. setfile and setFilecli: the options staged, the
  // staged configuration shown. set and setcli: the staged file written to the adapter and
  // removed. 0 shown; 5 a help word (nothing written); otherwise the status with the failure
  // answer.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  static std::uint32_t CmdSetFileCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                        std::uint32_t outputMode);
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The selection every command runs first, traced under `body`: 5 a help word; 6 no word or not
  // an adapter identifier; 14 no host; 21 no port of an adapter of kind 5 or 6 at the identifier
  // matches at a function with a NIC device and function information (setfile walks the ports
  // the adapter's record counts, get and set its port objects); 40 a Tovo board in Fsgt mode; 35
  // the matched PF on a one-gigabit port; 22 no function of the matched port gives its partition
  // record; in single-function mode 36 when a PF's SR-IOV setting cannot be read (the PFs of
  // the matched port's reading function and of every later port, into g_PfVfCountMap).
  static std::uint32_t SelectAdapter(const std::vector<std::string>& args, SriovCommand command, const char* body,
                                     SriovTarget& target);

  // The staged file. CreateSriovCfgFile makes the file's creation from the adapter's
  // configuration pending (written with the command's changes): 0, or 21 for another family.
  // UpdateSriovCfgFile checks the options of a setfile (the identifier first, then --sriov/-o,
  // --number-of-vfs/-v, --pf-number/-n) against the adapter and the staged file and collects the
  // changes; it writes nothing: 0, or the refusal (4, 6, 16, 17, 21, 35, 47). ReadSriovCfgFile
  // lays the file over the configuration read from the adapter (a key the file lacks, or a value
  // outside the family's limits, keeps the adapter's value): 0, or 21 for another family.
  static std::uint32_t CreateSriovCfgFile(kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                          const NParRecord& record, std::uint32_t sfEnabled);
  static std::uint32_t UpdateSriovCfgFile(const std::vector<std::string>& args, const objects::DvPhyAdapterInfo& info,
                                          const NParRecord& record, const kit::StagedFile& file,
                                          kit::ChangeSet& changes);
  static std::uint32_t ReadSriovCfgFile(const kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                        NParRecord& record, std::uint32_t& sfEnabled);
  // Whether `count` VFs fit PF `pf` with the counts staged for the other PFs of its port: 0, or
  // 17.
  static std::uint32_t ValidateVFCount(const kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                       std::uint32_t pf, std::uint32_t count, bool singleFunctionMode);

  // The failure answer: "Mode" "Unknown", "SRIOV" "NA", "Reboot Required" when asked for, the
  // status's message and an empty "Sriov Config" list.
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot,
                           bool reboot);
  // The three configuration answers: single-function mode (the PFs of g_PfVfCountMap), the
  // 10G family's and the current family's partition record.
  static void DisplaySRIOVInSF(Serializer& out, std::uint32_t sriov, const objects::DvPhyAdapterInfo& info,
                               std::uint32_t outputMode, bool withReboot, bool reboot);
  static void DisplaySRIOVCfgForHoxxInMF(Serializer& out, const objects::DvPhyAdapterInfo& info,
                                         std::uint32_t outputMode, bool withReboot, bool reboot,
                                         const NIC_PART_CFG& cfg);
  static void DisplaySRIOVCfgForNuxxInMF(Serializer& out, const objects::DvPhyAdapterInfo& info,
                                         std::uint32_t outputMode, bool withReboot, bool reboot,
                                         const NUXX_NIC_PART_CFG& cfg);
};

}  // namespace skelder::cli
