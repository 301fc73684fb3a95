#pragma once
// The `defCfg` sub-mode of `adapter`: which storage and RDMA protocols each port of an adapter
// enables by default. `get` shows them, `setFile` stages changes in the adapter's staged file
// "/tmp/DefaultCfg_<identifier>" and `set` writes the staged file to the adapter: one resource
// record per function on the 10G family, the one partition record on the current family.
//
// Every command starts with the mode's own walk over the adapters of both families (get matches
// a port by its information; setFile and set through the port's first function with a NIC device
// and readable information), the Fsgt gate, and then the first function of the port whose records
// read. Answers are one "DefaultConfiguration" structure, in XML or text by the row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/kit/staging.h"
#include "cli/serializer.h"
#include "cli/status_texts.h"
#include "objects/function/dv_function.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// The 10G family's resource records of an adapter's functions, by function number (the "Port
// Number" the answers show and the staged keys carry), ascending.
using PortResCfgMap = std::map<std::uint32_t, RES_CFG>;

// What the resolver of the mode found: the adapter with its record, the matched port and, for
// the staging and apply commands, the function the port was matched through.
struct DefCfgTarget {
  kit::WalkStep step;                    // adapter, adapterInfo, portIndex, port, portInfo
  objects::DvFunctionInfo functionInfo;  // the matched function's (setFile and set)
};

// How the mode's resolver matches a port: by its information (get), or through its first
// function that has a NIC device and readable information (setFile, set).
enum class DefCfgMatch : std::uint8_t { kPortInfo, kFirstFunction };

class AdapterDefaultCfgCmdsProcessor : public kit::CommandMode {
 public:
  AdapterDefaultCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                 const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0 once an answer is shown; 5 for a help word (nothing written); any other
  // status with the failure answer.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setFile and setFilecli: the adapter's staged file created when missing, the command's changes
  // written in one replacement after every rule passed, and the file read back over the live
  // configuration and shown. 0, 5, or the status with the failure answer.
  static std::uint32_t CmdSetFileCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                        std::uint32_t outputMode);
  // set and setcli: the staged file laid over the live configuration, checked, written to the
  // adapter, shown with "Reboot Required" and removed. 0, 5, or the status with the failure answer
  // (the file kept).
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The mode's resolver over adapters of the 10G and current families: 5 (a help word), 6, 14,
  // 21, or 0 with the target. Writes nothing.
  static std::uint32_t FindAdapter(const std::vector<std::string>& args, DefCfgMatch match, const char* body,
                                   DefCfgTarget& target);

  // The answers: the failure answer ("Mode" "Unknown", "Reboot Required" when asked for, the
  // status's text, an empty list); the answer for a partitioned adapter; the 10G family's ports
  // (one entry a function of the map) and the current family's (one entry for all ports).
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot,
                           bool reboot);
  static void DisplayNParCfg(Serializer& out, std::uint32_t outputMode, bool withReboot, bool reboot);
  static void DisplayDefCfg(Serializer& out, const objects::DvPhyAdapterInfo& info, const PortResCfgMap& map,
                            std::uint32_t outputMode, bool withReboot, bool reboot);
  static void DisplayDefCfgNuxx(Serializer& out, const objects::DvPhyAdapterInfo& info, std::uint32_t outputMode,
                                bool withReboot, bool reboot, const NUXX_NIC_PART_CFG& cfg);

  // The staged file's keys. 10G family: "Port_<n>_Fcoe" and "Port_<n>_Iscsi" of every function n
  // of the map, each only where the port does not prevent the protocol. Current family:
  // "NPar_Nuxx_Port_<p>_def_mode_proto_<Fcoe|Iscsi|Roce|Iwarp>" of every port p (at most four);
  // a protocol the adapter does not offer is written "NA" and never read back, and so are FCoE and
  // iSCSI on Varden boards (read back where offered).
  static kit::KeyTable<PortResCfgMap> DefCfgKeys(const PortResCfgMap& map);
  static kit::KeyTable<NUXX_NIC_PART_CFG> DefCfgKeysNuxx(const objects::DvPhyAdapterInfo& info,
                                                         const NUXX_NIC_PART_CFG& cfg);

  // The option rules of setFile over the command words (the identifier, the port number, the
  // options): 0 with the accepted changes, or the refusal (4, 6, 35, 37, 47) with none. The
  // staged file is read, never written, here.
  static std::uint32_t UpdateDefCfgFile(const std::vector<std::string>& args, const objects::DvPhyAdapterInfo& info,
                                        const PortResCfgMap& map, kit::ChangeSet& changes);
  static std::uint32_t UpdateDefCfgFileNuxx(const std::vector<std::string>& args,
                                            const objects::DvPhyAdapterInfo& info, const NUXX_NIC_PART_CFG& cfg,
                                            const kit::StagedFile& file, kit::ChangeSet& changes);
};

// The staged key of a protocol ("Fcoe", "Iscsi", ...) of a 10G function and of a current-family
// port.
std::string DefCfgKey(std::uint32_t number, const char* protocol);
std::string DefCfgKeyNuxx(std::uint32_t port, const char* protocol);

// The "Message" of each status in the mode.
const StatusTextTable& DefaultCfgStatusTexts();

// The most ports a current-family partition record describes.
inline constexpr std::uint32_t kDefCfgMaxPorts = 4;

}  // namespace skelder::cli
