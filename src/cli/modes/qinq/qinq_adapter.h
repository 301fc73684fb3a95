#pragma once
// What the qinq commands share: the QinQ adapter check at the head of each command, and the two
// answers (the VLAN table, and a failure with the mode's status text).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/serializer.h"
#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::qinq {

// The adapter a qinq command works on: the resolved port's first function with a NIC device
// serves to read the adapter's partition record and VLAN table.
struct QinQAdapter {
  AdapterPort found;
  std::uint8_t ports = 0;  // at most four
  std::uint32_t partitionFlags = 0;
  std::uint32_t functionIndex = 0;
  objects::DvObjPtr functionHolder;
  objects::DvObjPtr deviceHolder;
  objects::DvFunction* function = nullptr;
  VLAN_TABLE table{};
};

// Whether a command's answers carry "Reboot Required" (set's do).
enum class RebootField : std::uint8_t { kOff, kOn };

// The check: the identifier resolved (5, 6, 14, 21), a 10G adapter (35) of at most four ports
// (35), a function of the port with a NIC device (21), its partition record (13) without SR-IOV
// (36) and the VLAN table (13). 0 with the adapter; any other status has been shown.
std::uint32_t CheckQinQAdapter(Serializer& out, const std::vector<std::string>& args, std::uint32_t outputMode,
                               RebootField reboot, QinQAdapter& adapter);

// The failure answer (Mode "Unknown", "Reboot Required" false when asked for, the status's text,
// an empty QINQ list); answers the status.
std::uint32_t DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, RebootField reboot);

// The table's answer: "Mode" by the partition flags, the n ports' VLAN modes and the functions'
// ids, priorities and pools (eight functions in a multi-function mode, else n).
void DisplayAdapterQinQ(Serializer& out, std::uint8_t ports, std::uint32_t partitionFlags, std::uint32_t outputMode,
                        RebootField reboot, const VLAN_TABLE& table);

// The "Mode" word of the partition flags and the number of functions shown.
const char* FunctionModeWord(std::uint32_t partitionFlags);
std::uint32_t FunctionsShown(std::uint8_t ports, std::uint32_t partitionFlags);

// The fields of the one "QinQList" structure.
kit::FieldList QinQListFields(std::uint8_t ports, std::uint32_t partitionFlags, const VLAN_TABLE& table);

}  // namespace skelder::cli::qinq
