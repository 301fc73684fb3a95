#include "cli/modes/port/physical_port_zot_boot_cfg_cmds_processor.h"


#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/port_resolver.h"
#include "objects/base/compare_no_case.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/base/vyk_enum_param.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortZOTBootCfgCmdsProcessor";
constexpr const char* kNa = "NA";

enum : std::uint32_t { kIdGet = 0, kIdSet = 1, kIdHelp = 2, kIdGetCli = 3, kIdSetCli = 4 };

constexpr CmdRow kRows[] = {
    {"get", "get Kolvan Physical Port ZOT Boot Configuration", kIdGet,
     &kit::RunBody<&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, kOutputXml>, false},
    {"set", "Set Kolvan Physical Port ZOT Boot Configuration", kIdSet,
     &kit::RunBody<&PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", "get Kolvan Physical Port ZOT Boot Configuration", kIdGetCli,
     &kit::RunBody<&PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon, kOutputText>},
    {"setcli", "Set Kolvan Physical Port ZOT Boot Configuration", kIdSetCli,
     &kit::RunBody<&PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdGetCli, "Usage: get [port identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "port ZOT boot cfg", kRows, kIdHelp, kUsages};

const StatusTextTable kTexts = {
    {kCmdParamError, "Failed, Parameter Not Supported"},
    {kCmdInvalidParam, "Failed, Invalid Parameter"},
    {kCmdReadError, "Failed, Cfg Read Error"},
    {kCmdHostNotFound, "Failed, Host Not Found"},
    {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
    {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
    {kCmdFunctionNotFound, "Failed, Storage Function Not Found"},
    {kCmdFeatureNotSupported, "Failed, Feature not supported"},
    {kCmdAdvParamError, "Failed, Link Settings Adv Params Error"},
    {kCmdFsgtManaged, "Failed, Feature Not supported in Fsgt config"},
    {kCmdReadOnly, "Failed, Read-only parameter for this adapter"},
};
const kit::GetAnswer kAnswer = {"ZOTBootConfiguration", "ZOTBootInfo", "ZOTBootInfoList", kTexts, kOwner};

constexpr std::uint32_t kNoVaux = 0x2000;
constexpr std::uint32_t kBootPxe = 1;
constexpr std::uint32_t kBootRpl = 2;
constexpr std::uint32_t kLinkSpeed10g = 8;
constexpr std::uint32_t kMediaKr = 10;
constexpr std::uint32_t kNpar15 = 0x2;  // flags of the 10G partition record

constexpr kit::ValueText kEarlierProtocols[] = {{1, "PXE"}, {2, "RPL"}, {4, "iSCSI"}, {5, "FCoE"}};
constexpr kit::ValueText kCurrentProtocols[] = {{1, "PXE"}, {4, "iBFT"}};
constexpr kit::ValueText kBootStraps[] = {{1, "BBS"}, {2, "Int_18h"}, {3, "Int_19h"}};
constexpr kit::ValueText kEarlierSpeeds[] = {{6, "1_Gbps"}, {8, "10_Gbps"}, {9, "20_Gbps"}};
constexpr kit::ValueText kCurrentSpeeds[] = {{6, "1_Gbps"},   {8, "10_Gbps"},  {9, "20_Gbps"},  {10, "25_Gbps"},
                                             {11, "40_Gbps"}, {12, "50_Gbps"}, {13, "100_Gbps"}};

const char* OnOff(std::uint32_t v) { return v != 0 ? "Enabled" : "Disabled"; }

bool Is(const std::string& word, const char* name) { return objects::CompareNoCase(word, name) == 0; }

// The port a command names, with what the resolver read.
struct ZotPort {
  std::uint8_t portCount = 0;
  std::uint8_t portNumber = 0;
  objects::DvObjPtr adapterObject;
  objects::DvObjPtr portObject;
  objects::DvPhyAdapterInfo adapterInfo;
  objects::DvPhyPortInfo portInfo;
  objects::DvPhysicalPort* port = nullptr;
};


// The get answer: "Success" (or "Command Successful, Cfg invalid" with an empty list), the
// "Reboot Required" field of a set after it, and the settings.
void DisplayZOTBootCfgInfo(kit::CommandMode& mode, const objects::DvFunctionInfo& functionInfo, std::uint32_t nicType,
                           std::uint32_t outputMode, bool vantixActive, bool withRebootField,
                           const objects::DvBootCfgInfo& cfg, bool rebootRequired) {
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::DisplayZOTBootCfgInfo: Entered");
  kit::FieldList extra;
  if (withRebootField) extra.push_back(kit::BoolField("Reboot Required", rebootRequired));
  if (cfg.valid != 0) {
    kit::WriteGetSuccess(mode, outputMode, kAnswer, {ZotBootFields(functionInfo, nicType, vantixActive, cfg)}, extra);
  } else {
    WriteFailureAnswer(mode, outputMode, kAnswer.typeName, "Command Successful, Cfg invalid", kAnswer.listField,
                       [&](Serializer& s) { kit::WriteFields(s, extra, kOwner); });
  }
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::DisplayZOTBootCfgInfo: Exiting");
}

// The error answer; a set's carries "Reboot Required" before the message.
std::uint32_t Fail(kit::CommandMode& mode, std::uint32_t outputMode, std::uint32_t status, bool withRebootField,
                   bool rebootRequired = false) {
  if (withRebootField) {
    kit::WriteGetFailureLeading(mode, outputMode, kAnswer, status, {kit::BoolField("Reboot Required", rebootRequired)});
  } else {
    kit::WriteGetFailure(mode, outputMode, kAnswer, status);
  }
  return status;
}

// The port the first word names; when it is not found, the error answer is written.
std::uint32_t ResolveOrAnswer(kit::CommandMode& mode, std::uint32_t outputMode, const char* owner, bool withRebootField,
                              const std::vector<std::string>& args, ZotPort& p) {
  const std::uint32_t s = PortResolver::GetPhyPortFromPortString(
      args, p.portCount, p.portNumber, p.adapterObject, p.adapterInfo, p.portObject, p.portInfo);
  if (s == kCmdSuccess) {
    p.port = p.portObject.As<objects::DvPhysicalPort>();
    return s;
  }
  TraceLevel(4, "%s: GetPhyPortFromPortString failed with uRet=%u", owner, s);
  return Fail(mode, outputMode, s, withRebootField);
}

// The port's link settings with their "Vantix" entry: 0, or 39 when they cannot be read or
// have none.
std::uint32_t ReadLinkSettings(objects::DvPhysicalPort& port, const char* owner, objects::PlorNicParamList& params,
                               objects::PlorNicParam*& vantix) {
  objects::VykEnumParamList options;
  if (const objects::DvResult r = port.GetLinkSettingsParams(params, options, 1); r != objects::kDvOk) {
    TraceLevel(1, "%s: Get Link Settings Adv params failed with error=%u", owner, r);
    return kCmdAdvParamError;
  }
  vantix = FindVantixParam(params);
  if (vantix == nullptr) {
    TraceLevel(1, "%s: Vantix Advanced param not found", owner);
    return kCmdAdvParamError;
  }
  return kCmdSuccess;
}

// The first function of the port with a NIC device, and its information; false when its
// information cannot be read (13). `found` stays false when no function has a NIC device.
bool NicFunctionInfo(objects::DvPhysicalPort& port, objects::DvFunctionInfo& info, bool& found) {
  found = false;
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    objects::DvObjPtr function, nic;
    if (port.GetFunction(static_cast<std::uint16_t>(i), function) != objects::kDvOk) continue;
    auto* f = function.As<objects::DvFunction>();
    if (f == nullptr ||
        kit::FunctionDevice<objects::DvNdisDevice>(*f, &objects::DvFunction::GetNdisDevice, nic) == nullptr) {
      continue;
    }
    found = true;
    const objects::DvResult r = f->GetFunctionInfo(info);
    if (r != objects::kDvOk) {
      TraceLevel(4, "PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon: GetFunctionInfo failed with error=%u", r);
      return false;
    }
    return true;
  }
  return true;
}

// The partition records read through the port's first NIC function that answers them.
struct PartitionRecords {
  objects::DvFunctionInfo functionInfo;
  NIC_PART_CFG tenGig{};
  NUXX_NIC_PART_CFG current{};
};

void ReadPartitions(objects::DvPhysicalPort& port, std::uint32_t nicType, PartitionRecords& out) {
  const char* owner = "PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon";
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    objects::DvObjPtr function, nic;
    const objects::DvResult got = port.GetFunction(static_cast<std::uint16_t>(i), function);
    auto* f = function.As<objects::DvFunction>();
    if (got != objects::kDvOk || f == nullptr) {
      TraceLevel(1, "%s: Get function failed in NIC for instance=%u, err=%u", owner, i, got);
      continue;
    }
    TraceLevel(1, "%s: Got function in NIC for instance=%u", owner, i);
    if (kit::FunctionDevice<objects::DvNdisDevice>(*f, &objects::DvFunction::GetNdisDevice, nic) == nullptr) {
      TraceLevel(1, "%s: Get Ndis device failed for instance=%u", owner, i);
      continue;
    }
    objects::DvFunctionInfo info;
    if (objects::DvResult r = f->GetFunctionInfo(info); r != objects::kDvOk) {
      TraceLevel(1, "%s: GetFunctionInfo failed for instance=%u, err=%u", owner, i, r);
      continue;
    }
    out.functionInfo = info;
    if (nicType == kNicCurrent) {
      out.current = NUXX_NIC_PART_CFG{};
      out.current.version = 8;
      if (objects::DvResult r = f->GetNUXXNicPartCfg(out.current); r != objects::kDvOk) {
        TraceLevel(1, "%s: Get GetNUXXNicPartCfg failed for instance=%u, err=%u", owner, i, r);
        continue;
      }
    } else {
      out.tenGig = NIC_PART_CFG{};
      out.tenGig.version = 5;
      if (objects::DvResult r = f->GetNicPartCfg(out.tenGig); r != objects::kDvOk) {
        TraceLevel(1, "%s: Get GetNicPartCfg failed for instance=%u, err=%u", owner, i, r);
        continue;
      }
    }
    return;
  }
}

// Whether some function of the port has an FCoE and an iSCSI device.
void StorageDevices(objects::DvPhysicalPort& port, bool& fcoe, bool& iscsi) {
  fcoe = iscsi = false;
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    objects::DvObjPtr function, device;
    if (port.GetFunction(static_cast<std::uint16_t>(i), function) != objects::kDvOk) continue;
    auto* f = function.As<objects::DvFunction>();
    if (f == nullptr) continue;
    if (kit::FunctionDevice<objects::DvFCoEDevice>(*f, &objects::DvFunction::GetFCoEDevice, device) != nullptr) {
      fcoe = true;
    }
    if (kit::FunctionDevice<objects::DvISCSIDevice>(*f, &objects::DvFunction::GetISCSIDevice, device) != nullptr) {
      iscsi = true;
    }
  }
}

// Storage boot off on the port's FCoE and iSCSI partitions (the first of each personality
// among the functions that belong to the port). Read or write failures are traced.
void DisableStoragePartitions(objects::DvPhysicalPort& port, const ZotPort& p, const NUXX_NIC_PART_CFG& parts) {
  const char* owner = "PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon";
  const std::uint32_t ports = p.adapterInfo.max_phy_ports;
  if (ports == 0) {
    TraceLevel(4, "%s: the adapter reports no port count: storage partitions left alone", owner);
    return;
  }
  struct Kind {
    std::uint8_t personality;
    const char* name;
  } kinds[] = {{kPartFcoe, "FCoE"}, {kPartIscsi, "iSCSI"}};
  for (const Kind& kind : kinds) {
    TraceLevel(1, "%s: Going to disable %s boot protocol", owner, kind.name);
    for (std::uint32_t i = 0; i < 16; ++i) {
      if (i % ports != p.portNumber || (parts.func[i].flags & kind.personality) == 0) continue;
      objects::DvBootCfgInfo partition;
      partition.BusNo = p.portInfo.bus_number;
      partition.DeviceNo = p.portInfo.device_number;
      partition.DomainNo = p.portInfo.domain_number;
      partition.FunctionNo = i;
      if (objects::DvResult r = port.GetBootCfgInfo(partition); r != objects::kDvOk) {
        TraceLevel(4, "%s: GetBootCfgInfo of the %s partition %u failed with error=%u", owner, kind.name, i, r);
      } else if (partition.BootProtocol != objects::kBootNone) {
        partition.BootProtocol = objects::kBootNone;
        if (objects::DvResult w = port.SetBootCfgInfo(partition); w != objects::kDvOk) {
          TraceLevel(4, "%s: SetBootCfgInfo of the %s partition %u failed with error=%u", owner, kind.name, i, w);
        }
      }
      break;
    }
  }
}


// The value of an option (long or short word, first occurrence, never the last word).
bool OptionValue(const std::vector<std::string>& words, const char* longName, const char* shortName,
                 std::string& value) {
  std::vector<std::string> copy = words;
  return CmdLineParser::GetOptionValue(copy, longName, shortName, value) != 0;
}

bool IsFourByTenBoard(const objects::DvPhyAdapterInfo& a) {
  return a.vendor_id == product::kMakerVendorId && a.subsystem_vendor_id == product::kMakerVendorId &&
         a.device_id == product::kWkb10gDeviceId &&
         (a.subsystem_id == product::kPortModeSubsystemIdA || a.subsystem_id == product::kPortModeSubsystemIdB ||
          a.subsystem_id == product::kPortModeSubsystemIdC);
}

struct FixedSpeed {
  const char* name;
  std::uint32_t code;
  std::uint32_t capBit;
};
constexpr FixedSpeed kFixedSpeeds[] = {{"1_Gbps", 6, 0x01},   {"10_Gbps", 8, 0x02},  {"20_Gbps", 9, 0x04},
                                       {"25_Gbps", 10, 0x08}, {"40_Gbps", 11, 0x10}, {"50_Gbps", 12, 0x20},
                                       {"100_Gbps", 13, 0x40}};

// A refusal: its trace (the value in place of "%s") and its status.
std::uint32_t Refuse(std::uint32_t status, const char* reason, const std::string& value = {}) {
  std::string text = reason;
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct: %s", text.c_str());
  return status;
}

// A number option's word into its member: decimal digits only, within the member's width; the
// parameter error otherwise, with the member left as it was.
std::uint32_t NumberOption(const char* option, const std::string& word, std::uint32_t& member) {
  if (kit::ReadDecimalWord(word, member)) return kCmdSuccess;
  return Refuse(kCmdParamError, (std::string(option) + "=%s is not a number").c_str(), word);
}

void TraceMember(const char* member, std::uint32_t value) {
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct: cfg.%s=%u", member, value);
}

// Step 7 on kind 6.
std::uint32_t NuxxLinkSpeed(const std::string& value, const objects::DvPhyAdapterInfo& a,
                            const objects::DvPhyPortInfo& port, objects::DvBootCfgInfo& cfg, bool& linkSpeedSet,
                            bool& vantixRequested) {
  if (IsFourByTenBoard(a)) return Refuse(kCmdParamError, "%s not supported in 4x10 mode", value);
  if (IsTovoPlover(a)) return Refuse(kCmdReadOnly, "read-only parameter for this adapter");
  for (const FixedSpeed& speed : kFixedSpeeds) {
    if (!Is(value, speed.name)) continue;
    const bool oneGig = speed.code == 6;
    if (HasOneGigPorts(a) && port.one_gig_only != 0 && !oneGig) {
      return Refuse(kCmdParamError, "%s Speed not supported for this specific port", value);
    }
    if (port.one_gig_only == 0 && IsOneGbpsUnsupported(a) && oneGig) {
      return Refuse(kCmdParamError, "%s Speed not supported for non 1G port", value);
    }
    if ((a.speed_cap_mask & speed.capBit) == 0) {
      return Refuse(kCmdParamError, "%s Speed not supported for this port", value);
    }
    cfg.LinkSpeed = speed.code;
    linkSpeedSet = true;
    return kCmdSuccess;
  }
  if (Is(value, "Vantix")) {
    if (port.vantix_capability == 0 || port.one_gig_only != 0 || IsSubvendorOemNuxxAdapter(a)) {
      return Refuse(kCmdParamError, "%s not supported for this adapter", value);
    }
    cfg.LinkSpeed = 0;
    vantixRequested = true;
    linkSpeedSet = true;
    return kCmdSuccess;
  }
  if (Is(value, "Auto_Neg")) cfg.LinkSpeed = 0;
  linkSpeedSet = true;  // an unknown word keeps the speed and is no error
  return kCmdSuccess;
}

// Step 7 on kinds 4 and 5.
std::uint32_t HoxxLinkSpeed(const std::string& value, const objects::DvPhyAdapterInfo& a,
                            const objects::DvPhyPortInfo& port, const objects::DvFunctionInfo& function,
                            objects::DvBootCfgInfo& cfg) {
  const bool sfp = IsSfpMedia(a.nic_type, port, function) && !HasSecondExternalPhy(a.nic_type, port);
  if (Is(value, "1_Gbps") && sfp && (IsTovoAdapter(a) || IsUlmHoxxBoard(a) || IsVardenHoxxAdapter(a))) {
    cfg.LinkSpeed = 6;
  } else if (Is(value, "10_Gbps") && sfp) {
    cfg.LinkSpeed = 8;
  } else if (Is(value, "20_Gbps") && sfp && IsTovoAdapter(a)) {
    cfg.LinkSpeed = 9;
  } else if (Is(value, "Auto_Neg") && !sfp) {
    cfg.LinkSpeed = 0;
  } else {
    return Refuse(kCmdParamError, "%s not supported for this adapter", value);
  }
  return kCmdSuccess;
}

// Step 2.
std::uint32_t BootProtocol(const std::string& value, const objects::DvPhyAdapterInfo& a, objects::DvBootCfgInfo& cfg,
                           bool storageBootBlocked) {
  if (a.nic_type != kNicCurrent) {
    if ((Is(value, "FCoE") || Is(value, "iSCSI")) && storageBootBlocked) {
      return Refuse(kCmdFeatureNotSupported, "boot-protocol=%s not supported for Hoxx adapter in this mode", value);
    }
    if (Is(value, "FCoE")) {
      cfg.BootProtocol = objects::kBootFcoe;
    } else if (Is(value, "RPL")) {
      cfg.BootProtocol = kBootRpl;
    } else if (Is(value, "PXE")) {
      cfg.BootProtocol = kBootPxe;
    } else if (Is(value, "None")) {
      cfg.BootProtocol = objects::kBootNone;
    } else {
      return Refuse(kCmdParamError, "boot-protocol=%s not supported for Hoxx adapter", value);
    }
    return kCmdSuccess;
  }
  if (Is(value, "iBFT")) {
    if (IsVardenNuxxAdapter(a) || IsTkmoSupported(a) || IsTovoNuxxAdapter(a) || IsIbftBootExcluded(a)) {
      return Refuse(kCmdParamError, "iBFT BootProtocol not supported for this Nuxx adapter");
    }
    cfg.BootProtocol = objects::kBootIscsi;
  } else if (Is(value, "PXE")) {
    if (IsVardenLkpAdapter(a)) return Refuse(kCmdParamError, "boot-protocol=%s not supported for Lkp adapter", value);
    cfg.BootProtocol = kBootPxe;
  } else if (Is(value, "None")) {
    cfg.BootProtocol = objects::kBootNone;
  } else {
    return Refuse(kCmdParamError, "boot-protocol=%s not supported for Nuxx adapter", value);
  }
  return kCmdSuccess;
}

// An on/off option: "Enabled" 1, "Disabled" 0, any other word leaves the member.
template <class T>
void OnOffValue(const std::string& value, T& member) {
  if (Is(value, "Enabled")) member = 1;
  if (Is(value, "Disabled")) member = 0;
}

}  // namespace

PhysicalPortZOTBootCfgCmdsProcessor::PhysicalPortZOTBootCfgCmdsProcessor(void* context, const std::string& name,
                                                                         const std::string& option,
                                                                         const std::string& description,
                                                                         std::uint32_t commandId,
                                                                         std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList ZotBootFields(const objects::DvFunctionInfo& functionInfo, std::uint32_t nicType, bool vantixActive,
                             const objects::DvBootCfgInfo& cfg) {
  const bool current = nicType == kNicCurrent;
  const char* speed = current ? (vantixActive ? "Vantix" : kit::TextOfValue(kCurrentSpeeds, cfg.LinkSpeed, "Auto_Neg"))
                              : kit::TextOfValue(kEarlierSpeeds, cfg.LinkSpeed, "Auto_Neg");
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::DisplayZOTBootCfgInfo: SupportedFlags=0x%X, No_VAUX=0x%X",
             functionInfo.uSupportedFlag, kNoVaux);
  return {
      kit::StringField("Option ROM", OnOff(cfg.OptionROM)),
      kit::StringField("Boot Protocol", kit::TextOfValue(current ? std::span<const kit::ValueText>(kCurrentProtocols)
                                                                 : std::span<const kit::ValueText>(kEarlierProtocols),
                                                         cfg.BootProtocol, "None")),
      kit::StringField("Boot Strap Type", current ? kNa : kit::TextOfValue(kBootStraps, cfg.BootStrapType, "Auto")),
      kit::StringField("Hide Setup Prompt", current ? kNa : OnOff(cfg.BannerEnabled)),
      kit::StringField("Setup Key Stroke", current ? kNa : (cfg.HotKey == 0 ? "Ctrl-S" : "Ctrl-B")),
      kit::IntField("Banner Message Timeout", current ? 0 : (cfg.BannerTimeout == 0 ? 1 : cfg.BannerTimeout), kIntU32),
      kit::StringField("Link Speed", speed),
      kit::StringField("Pre-boot Wake on LAN",
                       (functionInfo.uSupportedFlag & kNoVaux) != 0 ? kNa : OnOff(cfg.PrebootWakeOnLAN)),
      kit::StringField("VLAN Mode", OnOff(cfg.VLANMode)),
      kit::IntField("VLANID", cfg.VLANID, kIntU32),
      kit::IntField("Boot Retry Count", current ? 0 : cfg.BootRetryCount, kIntU32),
  };
}

bool VantixLinkSettingsApply(const objects::DvPhyAdapterInfo& adapterInfo, const objects::DvPhyPortInfo& portInfo) {
  return adapterInfo.nic_type == kNicCurrent && portInfo.vantix_capability != 0 && portInfo.one_gig_only == 0 &&
         !IsSubvendorOemNuxxAdapter(adapterInfo);
}

objects::PlorNicParam* FindVantixParam(objects::PlorNicParamList& params) {
  for (objects::PlorNicParam& p : params) {
    if (Is(p.ParamName, "Vantix")) return &p;
  }
  return nullptr;
}

bool VantixActive(const objects::PlorNicParamList& params) {
  const objects::PlorNicParam* vantix = nullptr;
  for (const objects::PlorNicParam& p : params) {
    if (Is(p.ParamName, "Vantix")) {
      vantix = &p;
      break;
    }
  }
  if (vantix == nullptr || vantix->IntCurrentValue == 0) return false;
  for (const objects::PlorNicParam& p : params) {
    if (!Is(p.ParamName, "NVM")) continue;
    for (std::size_t i = 0; i < p.EnumValues.size() && i < p.EnumNames.size(); ++i) {
      if (p.EnumValues[i] != p.EnumCurrentValue) continue;
      if (Is(p.EnumNames[i], "AutoNeg")) return true;
      break;
    }
  }
  return false;
}

std::uint32_t PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                                std::uint32_t outputMode) {
  const char* owner = "PhysicalPortZOTBootCfgCmdsProcessor::CmdGetCommon";
  TraceLevel(1, "%s: Entered", owner);
  ZotPort p;
  if (const std::uint32_t s = ResolveOrAnswer(mode, outputMode, owner, false, args, p); s != kCmdSuccess) return s;
  objects::DvFunctionInfo functionInfo;
  bool found = false;
  if (!NicFunctionInfo(*p.port, functionInfo, found)) return Fail(mode, outputMode, kCmdReadError, false);
  objects::DvBootCfgInfo cfg;
  const std::uint32_t nicType = p.adapterInfo.nic_type;
  if (nicType == kNicCurrent) {
    cfg.BusNo = p.portInfo.bus_number;
    cfg.DeviceNo = p.portInfo.device_number;
    cfg.FunctionNo = p.portNumber;
    cfg.DomainNo = p.portInfo.domain_number;
  }
  if (const objects::DvResult r = p.port->GetBootCfgInfo(cfg); r != objects::kDvOk) {
    TraceLevel(4, "%s: GetBootCfgInfo failed with error=%u", owner, r);
    return Fail(mode, outputMode, kCmdReadError, false);
  }
  bool vantixActive = false;
  if (VantixLinkSettingsApply(p.adapterInfo, p.portInfo)) {
    objects::PlorNicParamList params;
    objects::PlorNicParam* vantix = nullptr;
    if (const std::uint32_t s = ReadLinkSettings(*p.port, owner, params, vantix); s != kCmdSuccess) {
      return Fail(mode, outputMode, s, false);
    }
    vantixActive = VantixActive(params);
  }
  DisplayZOTBootCfgInfo(mode, functionInfo, nicType, outputMode, vantixActive, false, cfg, false);
  TraceLevel(1, "%s: Exiting", owner);
  return kCmdSuccess;
}

std::uint32_t PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct(
    const std::vector<std::string>& words, const objects::DvPhyAdapterInfo& a, const objects::DvPhyPortInfo& port,
    const objects::DvFunctionInfo& function, objects::DvBootCfgInfo& cfg, bool& linkSpeedSet, bool& vantixRequested,
    bool storageBootBlocked) {
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct: Entered");
  linkSpeedSet = false;
  vantixRequested = false;
  const bool nuxx = a.nic_type == kNicCurrent;
  std::string v;
  if (OptionValue(words, "--option-rom", "-o", v)) OnOffValue(v, cfg.OptionROM);
  TraceMember("OptionROM", cfg.OptionROM);
  if (OptionValue(words, "--boot-protocol", "-p", v)) {
    if (std::uint32_t s = BootProtocol(v, a, cfg, storageBootBlocked); s != kCmdSuccess) return s;
  }
  TraceMember("BootProtocol", cfg.BootProtocol);
  if (OptionValue(words, "--boot-strap-type", "-y", v)) {
    if (nuxx) return Refuse(kCmdParamError, "BootStrapType not supported for Nuxx adapters");
    const kit::ValueText straps[] = {{3, "Int_19h"}, {2, "Int_18h"}, {1, "BBS"}, {0, "Auto"}};
    for (const kit::ValueText& s : straps) {
      if (Is(v, s.text)) cfg.BootStrapType = static_cast<std::uint32_t>(s.value);
    }
  }
  TraceMember("BootStrapType", cfg.BootStrapType);
  if (OptionValue(words, "--hide-setup-prompt", "-e", v)) {
    if (nuxx) return Refuse(kCmdParamError, "Hide Setup Prompt not supported for Nuxx adapters");
    OnOffValue(v, cfg.BannerEnabled);
  }
  TraceMember("BannerEnabled", cfg.BannerEnabled);
  if (OptionValue(words, "--setup-key-stroke", "-k", v)) {
    if (nuxx) return Refuse(kCmdParamError, "Setup Key Stroke not supported for Nuxx adapters");
    if (Is(v, "Ctrl-B")) cfg.HotKey = 1;
    if (Is(v, "Ctrl-S")) cfg.HotKey = 0;
  }
  TraceMember("HotKey", cfg.HotKey);
  if (OptionValue(words, "--banner-msg-timeout", "-n", v)) {
    if (nuxx) return Refuse(kCmdParamError, "Banner Message Timeout not supported for Nuxx adapters");
    if (std::uint32_t s = NumberOption("banner-msg-timeout", v, cfg.BannerTimeout); s != kCmdSuccess) return s;
  }
  TraceMember("BannerTimeout", cfg.BannerTimeout);
  if (OptionValue(words, "--link-speed", "-s", v)) {
    const std::uint32_t s = nuxx ? NuxxLinkSpeed(v, a, port, cfg, linkSpeedSet, vantixRequested)
                                 : HoxxLinkSpeed(v, a, port, function, cfg);
    if (s != kCmdSuccess) return s;
  }
  TraceMember("LinkSpeed", cfg.LinkSpeed);
  if (OptionValue(words, "--pre-boot-wol", "-w", v)) {
    if ((function.uSupportedFlag & kNoVaux) != 0) return Refuse(kCmdParamError, "%s not supported for this adapter", v);
    OnOffValue(v, cfg.PrebootWakeOnLAN);
    TraceMember("PrebootWakeOnLAN", cfg.PrebootWakeOnLAN);
  }
  if (OptionValue(words, "--vlan-mode", "-m", v)) OnOffValue(v, cfg.VLANMode);
  TraceMember("VLANMode", cfg.VLANMode);
  if (OptionValue(words, "--vlan-id", "-d", v)) {
    if (std::uint32_t s = NumberOption("vlan-id", v, cfg.VLANID); s != kCmdSuccess) return s;
  }
  TraceMember("VLANID", cfg.VLANID);
  if (OptionValue(words, "--boot-retry-count", "-c", v)) {
    if (nuxx) return Refuse(kCmdParamError, "boot-retry-count not supported for Nuxx adapters");
    if (std::uint32_t s = NumberOption("boot-retry-count", v, cfg.BootRetryCount); s != kCmdSuccess) return s;
    TraceMember("BootRetryCount", cfg.BootRetryCount);
  }
  TraceLevel(1, "PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct: Exiting");
  return kCmdSuccess;
}

std::uint32_t PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                                std::uint32_t outputMode) {
  const char* owner = "PhysicalPortZOTBootCfgCmdsProcessor::CmdSetCommon";
  TraceLevel(1, "%s: Entered", owner);
  ZotPort p;
  if (const std::uint32_t s = ResolveOrAnswer(mode, outputMode, owner, true, args, p); s != kCmdSuccess) return s;
  const objects::DvPhyAdapterInfo& a = p.adapterInfo;
  if (IsTovoFsgtMode(a)) {
    TraceLevel(4, "%s: Changing ZOT Boot Config settings not supported in Fsgt mode", owner);
    return Fail(mode, outputMode, kCmdFsgtManaged, true);
  }
  objects::DvBootCfgInfo cfg;
  if (const objects::DvResult r = p.port->GetBootCfgInfo(cfg); r != objects::kDvOk) {
    TraceLevel(1, "%s: GetBootCfgInfo failed with error=%u", owner, r);
    return Fail(mode, outputMode, kCmdReadError, true);
  }
  PartitionRecords parts;
  ReadPartitions(*p.port, a.nic_type, parts);
  const bool storageBootBlocked = a.nic_type == kNicTenGig && IsTovoAdapter(a) && (parts.tenGig.flags & kNpar15) != 0;
  bool linkSpeedSet = false;
  bool vantixRequested = false;
  if (const std::uint32_t s = SetZOTBootCfgInfoStruct(args, a, p.portInfo, parts.functionInfo, cfg, linkSpeedSet,
                                                      vantixRequested, storageBootBlocked);
      s != kCmdSuccess) {
    TraceLevel(4, "%s: SetZOTBootCfgInfoStruct failed with uRet=%u", owner, s);
    return Fail(mode, outputMode, s, true);
  }
  if ((a.nic_type == kNicGigabit || a.nic_type == kNicTenGig) &&
      (cfg.BootProtocol == objects::kBootIscsi || cfg.BootProtocol == objects::kBootFcoe)) {
    if (a.nic_type == kNicGigabit) {
      TraceLevel(1, "%s: Storage boot protocol not supported for Kwad devices", owner);
      return Fail(mode, outputMode, kCmdInvalidParam, true);
    }
    bool fcoe = false, iscsi = false;
    StorageDevices(*p.port, fcoe, iscsi);
    if ((cfg.BootProtocol == objects::kBootFcoe && !fcoe) || (cfg.BootProtocol == objects::kBootIscsi && !iscsi)) {
      TraceLevel(1, "%s: Storage device not present for storage boot protocol", owner);
      return Fail(mode, outputMode, kCmdFunctionNotFound, true);
    }
  }
  // The link settings a link speed changes are read before anything is written, so that a port
  // whose settings cannot be read or lack the Vantix mode is left as it was.
  const bool writeLinkSettings = linkSpeedSet && VantixLinkSettingsApply(a, p.portInfo);
  objects::PlorNicParamList params;
  if (writeLinkSettings) {
    objects::PlorNicParam* vantix = nullptr;
    if (const std::uint32_t s = ReadLinkSettings(*p.port, owner, params, vantix); s != kCmdSuccess) {
      return Fail(mode, outputMode, s, true);
    }
    vantix->IntCurrentValue = vantixRequested ? 1 : 0;
    const bool fecOff = !vantixRequested && (cfg.LinkSpeed == kLinkSpeed10g || p.portInfo.media_type == kMediaKr);
    const char* exact = vantixRequested ? "NVM" : (fecOff ? "FECForceMode" : nullptr);
    for (objects::PlorNicParam& param : params) {
      if (exact == nullptr || param.ParamName != exact) continue;
      TraceLevel(1, "%s: setting %s to %s", owner, exact, vantixRequested ? "AutoNeg" : "None");
      param.EnumCurrentValue = 0;
      break;
    }
  }
  // The boot block, the storage partitions' clears and the link settings: one change of the adapter.
  VykmapiDeviceChange change;
  if (const objects::DvResult r = p.port->SetBootCfgInfo(cfg); r != objects::kDvOk) {
    TraceLevel(1, "%s: SetBootCfgInfo failed with error=%u", owner, r);
    return Fail(mode, outputMode, kCmdCfgUpdateError, true);
  }
  if (a.nic_type == kNicCurrent && cfg.BootProtocol != objects::kBootNone && !IsTovoNuxxAdapter(a)) {
    DisableStoragePartitions(*p.port, p, parts.current);
  }
  if (writeLinkSettings) {
    if (const objects::DvResult r = p.port->SetLinkSettingsAdvancedParams(params, 1, 1); r != objects::kDvOk) {
      TraceLevel(1, "%s: Set Link Settings Adv params failed with error=%u", owner, r);
      return Fail(mode, outputMode, kCmdAdvParamError, true, true);  // the boot settings are written
    }
  }
  TraceLevel(1, "%s: SetBootCfgInfo successful", owner);
  // The answer shows what the adapter now holds: the link speed written, or, where this set wrote
  // no link settings, the Vantix mode as the port runs it, read as a get reads it (link settings
  // that cannot be read show the stored speed).
  bool vantixShown = vantixRequested;
  if (!writeLinkSettings && VantixLinkSettingsApply(a, p.portInfo)) {
    objects::PlorNicParamList now;
    objects::PlorNicParam* vantix = nullptr;
    vantixShown = ReadLinkSettings(*p.port, owner, now, vantix) == kCmdSuccess && VantixActive(now);
  }
  DisplayZOTBootCfgInfo(mode, parts.functionInfo, a.nic_type, outputMode, vantixShown, true, cfg, true);
  TraceLevel(1, "%s: Exiting", owner);
  return kCmdSuccess;
}

}  // namespace skelder::cli
