// The staged NIC partition file of the nparCfg mode: its keys, the tables that tie them to the
// fields of both families' records, its creation and its read-back, and the staging road that
// setportcfg and setfunccfg share.

#include <string>
#include <utility>

#include "cli/cmd_status.h"
#include "cli/modes/npar_cfg/adapter_npar_staging.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace npar_staging {
namespace {

using objects::DvPhyAdapterInfo;

constexpr const char* kClass = "AdapterNParCfgCmdsProcessor";

// Every value is staged in decimal. A flag byte and a port's flow control read back as their low
// 8 bits; a bandwidth as its low 8 bits, taken only when at most 100; the allocation and the mode
// word are whole words, staged as signed numbers.
const kit::DecimalConverter kByte({});
const kit::DecimalConverter kBandwidth({.readBits = 8, .limit = 100});
const kit::DecimalConverter kWord({.signedText = true});

std::string FunctionKey(std::uint32_t function, const char* field) {
  return "Part_Func_" + std::to_string(function) + "_Cfg_" + field;
}

// The rows of one function, in read order, over its entry in the record.
template <class Record, class Entry>
void AddFunctionRows(kit::KeyTable<Record>& keys, std::uint32_t f, Entry& (*entry)(Record&, std::uint32_t)) {
  keys.push_back({FunctionFlagsKey(f), &kByte, [f, entry](Record& r) { return kit::FieldBytes(entry(r, f).flags); }});
  keys.push_back({MinBandwidthKey(f), &kBandwidth, [f, entry](Record& r) { return kit::FieldBytes(entry(r, f).min_bw); }});
  keys.push_back({MaxBandwidthKey(f), &kBandwidth, [f, entry](Record& r) { return kit::FieldBytes(entry(r, f).max_bw); }});
  keys.push_back(
      {PfAllocationKey(f), &kWord, [f, entry](Record& r) { return kit::FieldBytes(entry(r, f).pf_allocation); }});
}

NIC_PART_FUNC_CFG& TenGigFunction(NIC_PART_CFG& r, std::uint32_t f) { return r.func_cfg[f]; }
NUXX_FUNC_PART_CFG& CurrentFunction(NUXX_NIC_PART_CFG& r, std::uint32_t f) { return r.func[f]; }

// The record of the adapter's family, with its table.
template <class Visit>
void WithFamily(const DvPhyAdapterInfo& info, NParRecord& record, Visit visit) {
  if (info.nic_type == kNicTenGig) {
    visit(TenGigKeys(info), record.hoxx);
  } else if (info.nic_type == kNicCurrent) {
    visit(CurrentKeys(info), record.nuxx);
  }
}

}  // namespace

std::string FlowControlKey(std::uint32_t port) { return "Part_Port_" + std::to_string(port) + "_Cfg_Flow_Control"; }
std::string FunctionFlagsKey(std::uint32_t function) { return FunctionKey(function, "Flags"); }
std::string MinBandwidthKey(std::uint32_t function) { return FunctionKey(function, "Min_BW"); }
std::string MaxBandwidthKey(std::uint32_t function) { return FunctionKey(function, "Max_BW"); }
std::string PfAllocationKey(std::uint32_t function) { return FunctionKey(function, "Pf_Allocation"); }

std::uint32_t FunctionCount(std::uint32_t nicType) {
  return nicType == kNicTenGig ? 8 : nicType == kNicCurrent ? 16 : 0;
}

std::uint32_t PortsWithLines(const DvPhyAdapterInfo& info) {
  return info.max_phy_ports < kNParMaxPorts ? info.max_phy_ports : kNParMaxPorts;
}

bool FunctionHasLines(const DvPhyAdapterInfo& info, std::uint32_t function) {
  return !(info.nic_type == kNicCurrent && info.max_phy_ports == 1 && function % 2 == 1);
}

kit::KeyTable<NIC_PART_CFG> TenGigKeys(const DvPhyAdapterInfo& info) {
  kit::KeyTable<NIC_PART_CFG> keys;
  // Ports 0 and 1 lie before the functions in the record, ports 2 and 3 after them.
  for (std::uint32_t p = 0; p < PortsWithLines(info); ++p) {
    keys.push_back({FlowControlKey(p), &kByte, [p](NIC_PART_CFG& r) {
                      return kit::FieldBytes(p < 2 ? r.port_cfg[p].flow_control : r.port_cfg_ext[p - 2].flow_control);
                    }});
  }
  for (std::uint32_t f = 0; f < 8; ++f) AddFunctionRows(keys, f, &TenGigFunction);
  keys.push_back({kNicFlagsKey, &kWord, [](NIC_PART_CFG& r) { return kit::FieldBytes(r.flags); }, false});
  return keys;
}

kit::KeyTable<NUXX_NIC_PART_CFG> CurrentKeys(const DvPhyAdapterInfo& info) {
  kit::KeyTable<NUXX_NIC_PART_CFG> keys;
  for (std::uint32_t p = 0; p < PortsWithLines(info); ++p) {
    keys.push_back(
        {FlowControlKey(p), &kByte, [p](NUXX_NIC_PART_CFG& r) { return kit::FieldBytes(r.port[p].flow_control); }});
  }
  for (std::uint32_t f = 0; f < 16; ++f) {
    if (FunctionHasLines(info, f)) AddFunctionRows(keys, f, &CurrentFunction);
  }
  keys.push_back({kNicFlagsKey, &kWord, [](NUXX_NIC_PART_CFG& r) { return kit::FieldBytes(r.mode_flags); }, false});
  return keys;
}

std::uint32_t ModeFlags(const DvPhyAdapterInfo& info, const NParRecord& record) {
  return info.nic_type == kNicTenGig ? record.hoxx.flags : record.nuxx.mode_flags;
}

std::uint32_t RunStaging(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                         NParCommand command, const char* body, const NParUpdate& update) {
  using Self = AdapterNParCfgCmdsProcessor;
  TraceLevel(1, "AdapterNParCmdsProcessor::%s: Entered", body);
  NParTarget target;
  std::uint32_t status = Self::SelectAdapter(args, command, body, target);
  if (status != kCmdSuccess) {
    Self::DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  const DvPhyAdapterInfo& info = target.found.step.adapterInfo;
  if (ModeFlags(info, target.record) == 0) {
    TraceLevel(1, "%s::%s: %s in single function mode", kClass, body, args[0].c_str());
    Self::DisplayAdapterDefCfg(mode, outputMode, false, false);
    return kCmdSuccess;
  }
  kit::StagedFile file(target.stagedPath);
  const std::string owner = std::string(kClass) + "::" + body;
  kit::StagingHooks hooks;
  hooks.owner = owner.c_str();
  hooks.create = [&](kit::StagedFile& f) {
    Self::CreateNParCfgFile(f, info, target.record);
    return std::uint32_t{kCmdSuccess};
  };
  hooks.update = [&](const kit::StagedFile& f, kit::ChangeSet& changes) {
    // The rules see the record with the staged file laid over it.
    Self::ReadNParCfgFile(f, info, target.record);
    const std::uint32_t refused = update(args, target, f, changes);
    if (refused != kCmdSuccess) {
      TraceLevel(4, "%s::%s: the update refused the command, status %u", kClass, body, refused);
    }
    return refused;
  };
  hooks.readBack = [&](const kit::StagedFile& f) {
    Self::ReadNParCfgFile(f, info, target.record);
    return std::uint32_t{kCmdSuccess};
  };
  if ((status = kit::StageChanges(file, hooks)) != kCmdSuccess) {
    Self::DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  Self::DisplayAdapterNPar(mode, info, target.record, outputMode, false, false);
  TraceLevel(1, "%s::%s: Exiting", kClass, body);
  return kCmdSuccess;
}

}  // namespace npar_staging

void AdapterNParCfgCmdsProcessor::CreateNParCfgFile(kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                                    const NParRecord& record) {
  NParRecord copy = record;
  npar_staging::WithFamily(info, copy, [&](const auto& keys, auto& live) { kit::EnsureCreated(file, keys, live); });
}

void AdapterNParCfgCmdsProcessor::ReadNParCfgFile(const kit::StagedFile& file, const objects::DvPhyAdapterInfo& info,
                                                  NParRecord& record) {
  npar_staging::WithFamily(info, record, [&](const auto& keys, auto& live) { kit::Overlay(file, keys, live); });
}

}  // namespace skelder::cli
