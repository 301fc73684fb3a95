#include "cli/modes/nic/ndis_cmds_processor.h"

#include <string>
#include <string_view>
#include <utility>

#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/list_body.h"
#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"
#include "cli/modes/nic/ndis_info_cmds_processor.h"
#include "cli/modes/nic/ndis_stats_cmds_processor.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "NdisCmdsProcessor";

enum : std::uint32_t { kIdList = 0, kIdHelp = 1, kIdListCli = 2 };

constexpr CmdRow kRows[] = {
    {"list", "Discover list of Kolvan NIC functions", kIdList,
     &kit::RunBody<&NdisCmdsProcessor::CmdListCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"listcli", "Discover list of Kolvan NIC functions", kIdListCli,
     &kit::RunBody<&NdisCmdsProcessor::CmdListCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdListCli, "Usage: list\r\n"}};
constexpr kit::SubMode kSubModes[] = {
    {"info", "use this command to get Kolvan NIC info", &kit::MakeSubMode<NdisInfoCmdsProcessor>},
    {"stats", "use this command to get Kolvan NIC stats", &kit::MakeSubMode<NdisStatsCmdsProcessor>},
    {"advParams", "use this command to get Kolvan NIC Adavanced Parameters",
     &kit::MakeSubMode<NdisAdvParamsCmdsProcessor>},
};
constexpr kit::ModeTable kTable = {kOwner, "NIC", kRows, kIdHelp, kUsages, "-s", kSubModes};

constexpr kit::WalkQuery kListWalk = {kit::kNicWalkKinds, true, nullptr};

}  // namespace

NdisCmdsProcessor::NdisCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                     const std::string& description, std::uint32_t commandId,
                                     std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

namespace {

// What a row of the list is made of, as small as it can be kept: the list holds one per function
// until it is written, and only then are its texts made. The functions' descriptions are kept one
// after the other in one text of the list (not one allocated text a row).
struct NicListEntry {
  const std::string* titles;  // the list's descriptions
  std::size_t titleAt, titleSize;
  std::string driver;
  std::string mac;     // twelve hexadecimal digits
  std::uint32_t domain, bus, device, function;
  std::uint32_t speedKbps, mtu;
  bool up, full;

  // The function's description; its vmnic name is read from it.
  std::string_view Title() const { return std::string_view(*titles).substr(titleAt, titleSize); }
};

// The entry of a function, its description added to `titles`.
NicListEntry EntryOf(const objects::DvPhyPortInfo& port, objects::DvFunctionInfo& function, objects::DvNdisInfo& nic,
                     std::string& titles) {
  const std::size_t titleAt = titles.size();
  titles.append(function.sTitle);
  return {&titles,
          titleAt,
          function.sTitle.size(),
          std::move(function.sDriverName),
          std::move(nic.sMac),
          port.domain_number,
          port.bus_number,
          port.device_number,
          function.uFunction,
          function.uLinkSpeedKbps,
          nic.uMtu,
          function.bLinkUp == 1,
          port.duplex == 2};
}

// The row's fields, made again in `row` for each entry written: the field names and kinds are set
// when `row` is empty and only the values change from row to row (the texts keep their room).
void SetRowFields(const NicListEntry& entry, kit::FieldList& row) {
  if (row.empty()) {
    // Each field is moved in (a braced list would copy every one).
    row.reserve(9);
    row.push_back(kit::StringField("Name", {}));
    row.push_back(kit::StringField("PCI Device", {}));
    row.push_back(kit::StringField("Driver", {}));
    row.push_back(kit::StringField("Link Status", {}));
    row.push_back(kit::IntField("Speed", 0, kIntU32));
    row.push_back(kit::StringField("Duplex", {}));
    row.push_back(kit::StringField("MAC Address", {}));
    row.push_back(kit::IntField("MTU", 0, kIntU32));
    row.push_back(kit::StringField("Description", {}));
  }
  // Texts are cleared then appended to: a plainer copy than an assignment.
  const auto set = [](std::string& text, std::string_view value) {
    text.clear();
    text.append(value);
  };
  const std::string_view title = entry.Title();
  set(row[0].text, kit::VmnicNameIn(title));
  kit::SetPciAddressText(row[1].text, entry.domain, entry.bus, entry.device, entry.function);
  row[2].text = entry.driver;
  set(row[3].text, entry.up ? std::string_view("Up") : std::string_view("Down"));
  row[4].number = kit::SpeedMbps(entry.speedKbps);
  set(row[5].text, entry.full ? std::string_view("Full") : std::string_view("Half"));
  kit::SetMacTextWithColons(row[6].text, entry.mac);
  row[7].number = entry.mtu;
  set(row[8].text, title);
}

kit::FieldList RowFields(const NicListEntry& entry) {
  kit::FieldList row;
  SetRowFields(entry, row);
  return row;
}

}  // namespace

kit::FieldList NdisNicListRow(const objects::DvPhyPortInfo& port, const objects::DvFunctionInfo& function,
                              const objects::DvNdisInfo& nic) {
  objects::DvFunctionInfo f = function;
  objects::DvNdisInfo n = nic;
  std::string titles;
  return RowFields(EntryOf(port, f, n, titles));
}

std::uint32_t NdisCmdsProcessor::CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                               std::uint32_t outputMode) {
  constexpr kit::ListAnswer kList = {"NdisCmdsProcessor", "NicList", "NdisCmdsProcessor::SetNdisNicListStruct"};
  std::string titles;  // the rows' descriptions
  return kit::RunCompactList<NicListEntry>(
      mode, args, outputMode, kList,
      [&titles](kit::HostView& host, std::vector<NicListEntry>& rows) {
        kit::WalkStep step;
        // One pair of records for all the functions, so the texts an entry copies keep their room
        // from one to the next (those it takes are moved out); every read replaces each field an
        // entry takes.
        objects::DvFunctionInfo functionInfo;
        objects::DvNdisInfo nicInfo;
        kit::WalkFunctions(host, kListWalk, step, [&](kit::WalkStep& at) {
          objects::DvObjPtr holder;
          auto* nic =
              kit::FunctionDevice<objects::DvNdisDevice>(*at.function, &objects::DvFunction::GetNdisDevice, holder);
          if (nic == nullptr) return kit::WalkNext::kNext;
          if (at.function->GetFunctionInfo(functionInfo) != objects::kDvOk) return kit::WalkNext::kNext;
          if (nic->GetNdisInfo(nicInfo) != objects::kDvOk) return kit::WalkNext::kNext;
          rows.push_back(EntryOf(at.portInfo, functionInfo, nicInfo, titles));
          return kit::WalkNext::kNext;
        });
      },
      &SetRowFields);
}

}  // namespace skelder::cli
