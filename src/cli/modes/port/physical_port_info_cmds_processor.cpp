#include "cli/modes/port/physical_port_info_cmds_processor.h"

#include <cstring>

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/port_resolver.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/function/dv_function.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortInfoCmdsProcessor";
constexpr const char* kNa = "NA";

constexpr auto kRows = kit::GetRows<&PhysicalPortInfoCmdsProcessor::CmdGetCommon>("get Kolvan Physical Port information");
constexpr kit::UsageLine kUsages[] = {{2, "Usage: get [port identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "port info", kRows, kit::kGetRowsHelpId, kUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
};
const kit::GetAnswer kAnswer = {"PortInformation", "PortInfo", "PortInfoList", kTexts, kOwner};

// Link speed codes; 11 to 14 follow 10.
constexpr kit::ValueText kLinkSpeeds[] = {
    {1, "10"},     {2, "100"},     {3, "1000"},     {4, "2500"},   {5, "10000"},  {6, "20000"},  {7, "25000"},
    {8, "40000"},  {9, "50000"},   {10, "100000"},  {11, "12500"}, {12, "13000"}, {13, "15000"}, {14, "16000"},
};
constexpr kit::ValueText kDuplexes[] = {{1, "Half"}, {2, "Full"}};
constexpr kit::ValueText kMediaTypes[] = {
    {1, "UTP"},          {2, "BNC"},  {3, "AUI"},        {4, "Optical"}, {5, "Serdes"},
    {6, "Serdes SGMII"}, {7, "XGXS"}, {8, "XGXS SGMII"}, {9, "DA"},      {10, "KR"},
};
constexpr kit::ValueText kConfiguredSpeeds[] = {{1, "1G"}, {2, "10G"}, {4, "25G"}, {5, "40G"}, {6, "50G"}, {7, "100G"}};
constexpr kit::ValueText kFecAnModes[] = {
    {0, "None"},   {1, "10G_Firecode"},        {2, "25G_Firecode"}, {3, "10G_And_25G_Firecode"},
    {4, "25G_RS"}, {5, "25G_Firecode_and_RS"}, {6, "ALL"},
};
constexpr kit::ValueText kFecForceModes[] = {{0, "None"}, {1, "Firecode"}, {2, "RS"}, {7, "Auto"}};


// The text of a storage record's fixed version field: up to its first NUL, never past it.
template <std::size_t N>
std::string FixedText(const std::uint8_t (&field)[N]) {
  const void* end = std::memchr(field, 0, N);
  const std::size_t length = end == nullptr ? N : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field);
  return std::string(reinterpret_cast<const char*>(field), length);
}

// The first function of the port, in index order, with a device of the kind `get` hands out;
// null when there is none. The holders keep both objects.
template <class Device>
Device* FirstFunctionWith(objects::DvPhysicalPort& port, objects::DvResult (objects::DvFunction::*get)(objects::DvObjPtr&),
                          objects::DvObjPtr& functionHolder, objects::DvObjPtr& deviceHolder) {
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    if (port.GetFunction(static_cast<std::uint16_t>(i), functionHolder) != objects::kDvOk) continue;
    auto* function = functionHolder.As<objects::DvFunction>();
    if (function == nullptr) continue;
    if (Device* device = kit::FunctionDevice<Device>(*function, get, deviceHolder)) return device;
  }
  return nullptr;
}

}  // namespace

PhysicalPortInfoCmdsProcessor::PhysicalPortInfoCmdsProcessor(void* context, const std::string& name,
                                                             const std::string& option, const std::string& description,
                                                             std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::string NicDriverVersion(objects::DvPhysicalPort& port) {
  objects::DvObjPtr function, device;
  if (FirstFunctionWith<objects::DvNdisDevice>(port, &objects::DvFunction::GetNdisDevice, function, device) == nullptr) {
    return kNa;
  }
  objects::DvFunctionInfo info;
  if (function.As<objects::DvFunction>()->GetFunctionInfo(info) != objects::kDvOk) return kNa;
  return info.sDriverVersion;
}

std::string IscsiDriverVersion(objects::DvPhysicalPort& port) {
  objects::DvObjPtr function, device;
  auto* iscsi = FirstFunctionWith<objects::DvISCSIDevice>(port, &objects::DvFunction::GetISCSIDevice, function, device);
  ORLAN_PHY_PORT_INFO info{};
  if (iscsi == nullptr || iscsi->GetiSCSIInfo(info) != objects::kDvOk) return kNa;
  return FixedText(info.DriverVersion);
}

std::string FcoeDriverVersion(objects::DvPhysicalPort& port) {
  objects::DvObjPtr function, device;
  auto* fcoe = FirstFunctionWith<objects::DvFCoEDevice>(port, &objects::DvFunction::GetFCoEDevice, function, device);
  TAMSIN_FCOE_INFO info{};
  if (fcoe == nullptr || fcoe->GetFCoEInfo(info) != objects::kDvOk) return kNa;
  return FixedText(info.DriverVersion);
}

kit::FieldList LinkSettingsFields(const objects::DvPhyAdapterInfo& adapterInfo, const objects::DvPhyPortInfo& portInfo) {
  const char* mode = kNa;
  const char* speed = kNa;
  const char* anMode = kNa;
  const char* forceMode = kNa;
  if (adapterInfo.nic_type == kNicCurrent && portInfo.vantix_capability != 0 && portInfo.one_gig_only == 0 &&
      !IsSubvendorOemNuxxAdapter(adapterInfo)) {
    if (port::VantixEnabled(portInfo) != 0) {
      mode = "Vantix";
      speed = "AutoNeg";
    } else if (port::MfwSpeed(portInfo) == 0) {
      mode = "Advanced Link Settings";
      speed = "AutoNeg";
      anMode = kit::TextOfValue(kFecAnModes, port::FecAnMode(portInfo));
    } else {
      mode = "Advanced Link Settings";
      speed = kit::TextOfValue(kConfiguredSpeeds, port::MfwSpeed(portInfo));
      forceMode = kit::TextOfValue(kFecForceModes, port::FecForceMode(portInfo));
    }
  }
  return {
      kit::StringField("Link Settings", mode),
      kit::StringField("Link Settings Link Speed", speed),
      kit::StringField("Fec Auto Neg Mode", anMode),
      kit::StringField("Fec Force Mode", forceMode),
  };
}

kit::FieldList PortInfoFields(const objects::DvPhyAdapterInfo& adapterInfo, objects::DvPhysicalPort& port,
                              const objects::DvPhyPortInfo& portInfo) {
  kit::FieldList fields = {
      kit::StringField("Title", portInfo.title),
      kit::StringField("Description", portInfo.description),
      kit::IntField("Port Number", portInfo.port_number, kIntU32),
      kit::StringField("Link State", portInfo.link_up != 0 ? "Link Up" : "Link Down"),
      kit::StringField("Link Speed in Mbps", kit::TextOfValue(kLinkSpeeds, portInfo.link_speed)),
      kit::StringField("Duplex", kit::TextOfValue(kDuplexes, portInfo.duplex)),
      kit::IntField("Domain Number", portInfo.domain_number, kIntU32),
      kit::IntField("Bus Number", portInfo.bus_number, kIntU32),
      kit::IntField("Device Number", portInfo.device_number, kIntU32),
      kit::StringField("Media Type", kit::TextOfValue(kMediaTypes, portInfo.media_type)),
      kit::StringField("Nic Driver Version", NicDriverVersion(port)),
      kit::StringField("Iscsi Driver Version", IscsiDriverVersion(port)),
      kit::StringField("Fcoe Driver Version", FcoeDriverVersion(port)),
  };
  for (kit::FieldValue& f : LinkSettingsFields(adapterInfo, portInfo)) fields.push_back(std::move(f));
  TraceLevel(1, "PhysicalPortInfoCmdsProcessor::DisplayPortInfo: Port Shutdown Mode=%u", port::PortShutdownMode(portInfo));
  fields.push_back(kit::StringField("Port Shutdown Mode", port::PortShutdownMode(portInfo) != 0 ? "Enabled" : "Disabled"));
  return fields;
}

std::uint32_t PhysicalPortInfoCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                          std::uint32_t outputMode) {
  TraceLevel(1, "PhysicalPortInfoCmdsProcessor::CmdGetCommon: Entered");
  std::uint8_t portCount = 0;
  std::uint8_t portNumber = 0;
  objects::DvObjPtr adapter;
  objects::DvObjPtr port;
  objects::DvPhyAdapterInfo adapterInfo;
  objects::DvPhyPortInfo portInfo;
  const std::uint32_t s =
      PortResolver::GetPhyPortFromPortString(args, portCount, portNumber, adapter, adapterInfo, port, portInfo);
  if (s != kCmdSuccess) {
    kit::WriteGetFailure(mode, outputMode, kAnswer, s);
  } else if (auto* physicalPort = port.As<objects::DvPhysicalPort>()) {
    kit::WriteGetSuccess(mode, outputMode, kAnswer, {PortInfoFields(adapterInfo, *physicalPort, portInfo)});
  }
  TraceLevel(1, "PhysicalPortInfoCmdsProcessor::CmdGetCommon: Exiting");
  return s;
}

}  // namespace skelder::cli
