#include "cli/modes/adapter/adapter_info_cmds_processor.h"

#include <cstdio>

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterInfoCmdsProcessor";

constexpr auto kRows = kit::GetRows<&AdapterInfoCmdsProcessor::CmdGetCommon>("get Kolvan Adapter information");
constexpr kit::UsageLine kUsages[] = {{2, "Usage: get [adapter identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "Adapter info", kRows, kit::kGetRowsHelpId, kUsages};

const StatusTextTable kTexts = {
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdInvalidParam, "Failed, Invalid parameter"},
};
const kit::GetAnswer kAnswer = {"AdapterInformation", "General Parameters", "GeneralParametersList", kTexts,
                                "AdapterInfoCmdsProcessor::DisplayAdapterInfo"};

constexpr kit::ValueText kBusWidths[] = {
    {1, "PCI-X (32bit)"}, {2, "PCI-X (64bit)"}, {3, "PCI-E (1X)"},  {4, "PCI-E (2X)"},  {5, "PCI-E (4X)"},
    {6, "PCI-E (8X)"},    {7, "PCI-E (12X)"},   {8, "PCI-E (16X)"}, {9, "PCI-E (32X)"},
};

// The names of the firmware components by code; the codes without a row are not listed.
constexpr kit::ValueText kComponents[] = {
    {0, "Bootcode Version"},     {1, "Bootcode2 Version"},    {2, "PXE Boot Version"},  {3, "iSCSI Boot Version"},
    {4, "TVW Version"},          {5, "IPMI Version"},         {6, "NCSI Version"},      {7, "ASF Version"},
    {8, "DASH Version"},         {9, "L2 Firmware Version"},  {13, "FCoE Boot Version"}, {14, "FCode Version"},
    {15, "EFI_x86 Version"},     {16, "EFI_IPF Version"},     {17, "EFI_EBC Version"},  {18, "EFI_x64 Version"},
    {19, "MFW Version"},         {20, "SMASH Version"},       {21, "MGMT_NA Version"},  {22, "WYC Version"},
    {23, "YZB Version"},         {25, "Init Hw Version"},     {26, "Mfg Kit Version"},  {27, "Mfg Kit Time"},
    {28, "PLDM Version"},
};

// A formatted entry is cut where the shell's formatter cuts its texts.
constexpr std::size_t kEntryLimit = 1024;

std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

}  // namespace

AdapterInfoCmdsProcessor::AdapterInfoCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                   const std::string& description, std::uint32_t commandId,
                                                   std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

const char* BusWidthText(std::uint32_t code) { return kit::TextOfValue(kBusWidths, code, "Unknown"); }

std::vector<std::string> FirmwareVersionEntries(const objects::DvFwVersionMap& versions, const std::string* v0) {
  std::vector<std::string> entries;
  for (const auto& [code, text] : versions) {
    if (code < 0) continue;
    const char* name = kit::TextOfValue(kComponents, static_cast<std::uint64_t>(code), nullptr);
    if (name == nullptr) continue;
    std::string entry = std::string(name) + ":" + text;
    if (entry.size() > kEntryLimit) entry.resize(kEntryLimit);
    TraceLevel(1, "%s::DisplayAdapterInfo: %s=%s", kOwner, name, text.c_str());
    entries.push_back(std::move(entry));
  }
  if (v0 != nullptr && v0->size() >= 3 && v0->compare(0, 3, "FFV") == 0) {
    std::string entry = v0->substr(0, 3) + ":" + v0->substr(3);
    TraceLevel(1, "%s::DisplayAdapterInfo: %s", kOwner, entry.c_str());
    entries.push_back(std::move(entry));
  }
  return entries;
}

kit::FieldList AdapterInfoFields(objects::DvPhysicalAdapter& adapter, const objects::DvPhyAdapterInfo& info,
                                 const objects::DvPhyPortInfo& port) {
  objects::DvVPDMap vpd;
  std::uint32_t count = 0;
  std::string serial = "NA";
  std::string v0;
  bool haveV0 = false;
  if (adapter.GetVPDCnt(vpd, &count) == objects::kDvOk && count != 0) {
    if (const auto sn = vpd.find("SN"); sn != vpd.end()) serial = sn->second;
    if (const auto found = vpd.find("V0"); found != vpd.end()) {
      v0 = found->second;
      haveV0 = true;
    }
  }
  objects::DvFwVersionMap versions;
  if (adapter.GetFwVersion(versions) != objects::kDvOk) versions.clear();
  const bool managed = info.nic_type == kNicGigabit || info.nic_type == kNicTenGig || info.nic_type == kNicCurrent;
  const std::string portMode = GetPortConfigName(info);
  return {
      kit::StringField("Title", info.title),
      kit::StringField("Description", info.description),
      kit::StringField("Bus Width", BusWidthText(info.bus_width)),
      kit::StringField("Manufacturer", info.manufacturer),
      kit::StringField("Device Id", Hex(info.device_id)),
      kit::StringField("Vendor Id", Hex(info.vendor_id)),
      kit::StringField("Subsystem Device Id", Hex(info.subsystem_id)),
      kit::StringField("Subsystem Vendor Id", Hex(info.subsystem_vendor_id)),
      kit::StringField("Asic Version", info.asic_version),
      kit::StringField("Serial Number", serial),
      kit::StringListField("Fw Versions", FirmwareVersionEntries(versions, haveV0 ? &v0 : nullptr)),
      kit::IntField("Temperature In Celsius", managed ? port.port_value : 0, kIntU32),
      kit::StringField("Port Mode", portMode.empty() ? "NA" : portMode),
  };
}

std::uint32_t AdapterInfoCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                     std::uint32_t outputMode) {
  TraceLevel(1, "%s::CmdGetCommon: Entered", kOwner);
  AdapterPort found;
  const std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, found);
  if (status != kCmdSuccess) {
    kit::WriteGetFailure(mode, outputMode, kAnswer, status);
  } else {
    TraceLevel(1, "%s::DisplayAdapterInfo: Entered", kOwner);
    kit::WriteGetSuccess(mode, outputMode, kAnswer,
                         {AdapterInfoFields(*found.step.adapter, found.step.adapterInfo, found.step.portInfo)});
    TraceLevel(1, "%s::DisplayAdapterInfo: Exiting", kOwner);
  }
  TraceLevel(1, "%s::CmdGetCommon: Exiting", kOwner);
  return status;
}

}  // namespace skelder::cli
