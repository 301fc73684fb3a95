#pragma once
// The port `dcbx` mode: shows a port's DCBX state (the features in operation, the local and the
// peer's DCBX data) as one "DCBXInformation" answer; refuses 1 Gbit/s-only ports of the current
// family.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

class PhysicalPortDCBXCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortDCBXCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0 after the success answer, else the status the failure answer words.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode);
  static void DisplayDCBXInfo(Serializer& out, std::uint32_t outputMode, const objects::DvPhyPortDCBXInfo& info,
                              const objects::DvPhyPortDCBXConfig& config);
};

// The index of the highest set bit (arithmetic shifts): -1 for 0, 31 for a negative value.
std::int32_t HighestSetBit(std::int32_t value);
// The priority of the first valid entry of the local or the peer's application table with that
// traffic type and the FCoE ethertype or the iSCSI port as its identifier; -1 when none (or
// when that entry's bitmap is empty).
std::int32_t GetAppPriority(bool local, std::uint32_t trafficType, const objects::DvPhyPortDCBXInfo& info);
// The priorities 0 to 7 with their PFC bit set and clear, each as "%d "; a bitmap with all bits
// set leaves both empty.
std::pair<std::string, std::string> PfcPriorityLists(std::uint32_t bitmap);
// The priority group of a priority in a priority-to-group table; "NA" outside 0 to 7.
std::string PgidText(std::int64_t priority, const std::uint8_t (&groups)[8]);

// An answer's nested content: fields, and list fields holding one structure or none.
struct DcbxListField;
struct DcbxEntry {
  kit::FieldValue value;
  std::shared_ptr<DcbxListField> list;  // set: the entry is a list field
};
struct DcbxListField {
  std::string name;
  std::string itemType;
  bool filled;
  std::vector<DcbxEntry> entries;
};
// The fields of "DCBXInfoList".
std::vector<DcbxEntry> DcbxInfoEntries(const objects::DvPhyPortDCBXInfo& info,
                                       const objects::DvPhyPortDCBXConfig& config);

}  // namespace skelder::cli
