// The staged file of the `sriov` mode, "/tmp/SriovCfg_<adapter>": its lines "Mode", "SRIOV" and
// "PF_<n>_VFs", created from the adapter's configuration, changed by the options of a setfile
// after every check, and read back over the configuration read from the adapter. Typed words go
// through the kit's strict readers; values read back keep the file's lenient rule (a number as
// strtoul reads it, its low 32 bits), each within its family's limit.

#include <cstdlib>

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/staging_options.h"
#include "cli/modes/kit/value_converters.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "cli/modes/sriov/sriov_rules.h"
#include "cli/modes/sriov/sriov_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = sriov_text;
using objects::DvPhyAdapterInfo;

constexpr const char* kClass = "AdapterSRIOVCmdsProcessor";
constexpr const char* kSriovKey = "SRIOV";
constexpr const char* kModeKey = "Mode";
constexpr std::uint8_t kStorageFunction = kPartIscsi | kPartFcoe;  // the same bits in both records

// The SR-IOV switch of the file: "Enabled" or "Disabled" in any case.
const kit::SwitchConverter kSwitch{1};

const char* SwitchWord(std::uint32_t flag) { return flag != 0 ? t::kEnabled : t::kDisabled; }

// A staged VF count as the file's rule reads it: no digits read as 0, the low 32 bits count; a
// count past `limit` is not taken.
bool StagedCount(const kit::StagedFile& file, std::uint32_t pf, std::uint64_t limit, std::uint32_t& count) {
  const std::optional<std::string> text = file.Value(sriov::PfKey(pf));
  if (!text) return false;
  const kit::DecimalConverter counts{kit::DecimalRules{.readBits = 32, .limit = limit}};
  std::uint32_t value = 0;
  if (!counts.Read(*text, kit::FieldBytes(value))) return false;
  count = value;
  return true;
}

// The staged switch laid over `flag` (1 or 0); another value, or none, leaves it.
void StagedSwitch(const kit::StagedFile& file, std::uint32_t& flag) {
  const std::optional<std::string> text = file.Value(kSriovKey);
  if (!text) return;
  std::uint32_t value = 0;
  if (kSwitch.Read(*text, kit::FieldBytes(value))) flag = value;
}

// The VF count of the adapter's PFs cannot be changed here: a current-family board in
// single-function mode, the Varden, Lka and Lkp lines, and a Tkmo board in Tkmo mode.
bool VfCountReadOnly(const DvPhyAdapterInfo& info, bool singleFunction) {
  return (info.nic_type == kNicCurrent && singleFunction) || IsVardenNuxxAdapter(info) || IsLkaAdapter(info) ||
         IsLkpAdapter(info) || (IsTkmoSupported(info) && port::OemMode(info) == 4);
}

}  // namespace

std::uint32_t AdapterSRIOVCmdsProcessor::CreateSriovCfgFile(kit::StagedFile& file, const DvPhyAdapterInfo& info,
                                                            const NParRecord& record,
                                                            std::uint32_t sfEnabled) {
  TraceLevel(1, "%s::%s: Entered", kClass, "CreateSriovCfgFile");
  if (!sriov::Served(info)) return kCmdAdapterNotFound;
  kit::ChangeSet entries;
  if (sriov::SingleFunction(info, record)) {
    entries[kModeKey] = t::kSingleFunction;
    entries[kSriovKey] = SwitchWord(sfEnabled);
    for (const auto& [pf, vfs] : g_PfVfCountMap) entries[sriov::PfKey(pf)] = std::to_string(vfs);
  } else if (info.nic_type == kNicTenGig) {
    const NIC_PART_CFG& cfg = record.hoxx;
    entries[kModeKey] = t::kMultiFunction;
    entries[kSriovKey] = cfg.sriov_supported == 0 ? t::kNa : SwitchWord(cfg.sriov_enabled);
    for (std::uint32_t f = 0; f < sriov::kTenGigPfs; ++f) {
      entries[sriov::PfKey(f)] = std::to_string(cfg.func_cfg[f].pf_allocation);
    }
  } else {
    const NUXX_NIC_PART_CFG& cfg = record.nuxx;
    entries[kModeKey] = t::kMultiFunction;
    entries[kSriovKey] = SwitchWord(cfg.sriov_enabled);
    for (std::uint32_t f = 0; f < sriov::kCurrentPfs; ++f) {
      entries[sriov::PfKey(f)] = std::to_string(cfg.func[f].pf_allocation);
    }
  }
  for (const auto& entry : entries) TraceLevel(1, "%s::%s: Key=%s", kClass, "CreateSriovCfgFile", entry.first.c_str());
  file.Create(std::move(entries));
  TraceLevel(1, "%s::%s: Exiting", kClass, "CreateSriovCfgFile");
  return kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::UpdateSriovCfgFile(const std::vector<std::string>& args,
                                                            const DvPhyAdapterInfo& info,
                                                            const NParRecord& record,
                                                            const kit::StagedFile& file, kit::ChangeSet& changes) {
  constexpr const char* kBody = "UpdateSriovCfgFile";
  TraceLevel(1, "%s::%s: Entered", kClass, kBody);
  changes.clear();
  if (args.empty()) {
    TraceLevel(4, "%s::%s: Invalid number of arguments", kClass, kBody);
    return kCmdInvalidParam;
  }
  if (!sriov::Served(info)) return kCmdAdapterNotFound;
  const bool singleFunction = sriov::SingleFunction(info, record);
  const bool tenGig = info.nic_type == kNicTenGig;

  kit::ChangeSet found;
  std::string word;
  if (kit::OptionWord(args, "--sriov", "-o", word)) {
    // "Enabled" or "Disabled" in any case, staged as spelled here; an empty word stages the empty
    // value (which changes nothing when read back); any other word is refused.
    std::uint32_t flag = 0;
    const std::optional<std::string> text = kit::TypedText(kSwitch, word, kit::FieldBytes(flag),
                                                           kit::EmptyWord::kStagedEmpty);
    if (!text) {
      TraceLevel(4, "%s::%s: Invalid SRIOV value", kClass, kBody);
      return kCmdInvalidParam;
    }
    found[kSriovKey] = *text;
    TraceLevel(1, "%s::%s: Key=%s", kClass, kBody, kSriovKey);
  }

  std::string vfsWord;
  if (kit::OptionWord(args, "--number-of-vfs", "-v", vfsWord)) {
    if (VfCountReadOnly(info, singleFunction)) {
      TraceLevel(4, "%s::%s: Number of VFs can't be changed", kClass, kBody);
      return kCmdReadOnly;
    }
    std::string pfWord;
    if (!kit::OptionWord(args, "--pf-number", "-n", pfWord)) {
      TraceLevel(4, "%s::%s: PF Number is not provided", kClass, kBody);
      return kCmdParamError;
    }
    // Below the port count in single-function mode, else one of the family's PFs.
    const std::uint64_t ports = info.max_phy_ports;
    std::uint32_t pf = 0;
    const bool inRange = singleFunction ? ports != 0 && kit::ReadDecimalWord(pfWord, pf, ports - 1)
                                        : kit::ReadDecimalWord(pfWord, pf, sriov::PfCount(info) - 1);
    if (!inRange) {
      TraceLevel(4, "%s::%s: Invalid PF Number", kClass, kBody);
      return kCmdInvalidParam;
    }
    TraceLevel(1, "%s::%s: Got pf number=%u", kClass, kBody, pf);
    if (OnOneGigPort(info, pf)) {
      TraceLevel(4, "%s::%s: Feature not supported for this port", kClass, kBody);
      return kCmdFeatureNotSupported;
    }
    if (!singleFunction) {
      const std::uint8_t flags = tenGig ? record.hoxx.func_cfg[pf].flags : record.nuxx.func[pf].flags;
      if ((flags & kStorageFunction) != 0) {
        TraceLevel(4, tenGig ? "%s::%s: VFs not supported on Hoxx storage functions"
                             : "%s::%s: VFs not supported on Nuxx storage functions",
                   kClass, kBody);
        return kCmdTooManyStorageFunctions;
      }
    }
    std::uint32_t count = 0;
    if (!kit::ReadDecimalWord(vfsWord, count) || count % 8 != 0) {
      TraceLevel(4, "%s::%s: Invalid VF Number", kClass, kBody);
      return kCmdInvalidParam;
    }
    if (const std::uint32_t status = ValidateVFCount(file, info, pf, count, singleFunction); status != kCmdSuccess) {
      TraceLevel(4, "%s::%s: ValidateVFCount failed", kClass, kBody);
      return status;
    }
    found[sriov::PfKey(pf)] = std::to_string(count);
    TraceLevel(1, "%s::%s: PF %u Key=%s", kClass, kBody, pf, sriov::PfKey(pf).c_str());
  }
  changes = std::move(found);
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::ReadSriovCfgFile(const kit::StagedFile& file, const DvPhyAdapterInfo& info,
                                                          NParRecord& record, std::uint32_t& sfEnabled) {
  TraceLevel(1, "%s::%s: Entered", kClass, "ReadSriovCfgFile");
  if (!sriov::Served(info)) return kCmdAdapterNotFound;
  const bool tenGig = info.nic_type == kNicTenGig;
  const std::optional<std::uint32_t> limit = tenGig ? sriov::kTenGigVfLimit : sriov::CurrentVfReadLimit(info);
  if (sriov::SingleFunction(info, record)) {
    StagedSwitch(file, sfEnabled);
    for (std::uint32_t pf = 0; limit && pf < info.max_phy_ports; ++pf) {
      std::uint32_t count = 0;
      if (StagedCount(file, pf, *limit, count)) g_PfVfCountMap[pf] = count;
    }
    TraceLevel(1, "%s::%s: SF Mode Exiting", kClass, "ReadSriovCfgFile");
    return kCmdSuccess;
  }
  if (tenGig) {
    StagedSwitch(file, record.hoxx.sriov_enabled);
    for (std::uint32_t pf = 0; pf < sriov::kTenGigPfs; ++pf) {
      StagedCount(file, pf, *limit, record.hoxx.func_cfg[pf].pf_allocation);
    }
  } else {
    StagedSwitch(file, record.nuxx.sriov_enabled);
    for (std::uint32_t pf = 0; limit && pf < sriov::kCurrentPfs; ++pf) {
      StagedCount(file, pf, *limit, record.nuxx.func[pf].pf_allocation);
    }
  }
  TraceLevel(1, "%s::%s: MF Mode Exiting", kClass, "ReadSriovCfgFile");
  return kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::ValidateVFCount(const kit::StagedFile& file, const DvPhyAdapterInfo& info,
                                                         std::uint32_t pf, std::uint32_t count,
                                                         bool singleFunctionMode) {
  constexpr const char* kBody = "ValidateVFCount";
  TraceLevel(1, "%s::%s: Entered", kClass, kBody);
  const bool tenGig = info.nic_type == kNicTenGig;
  if (singleFunctionMode) {
    if (tenGig && count > sriov::kTenGigVfLimit) {
      TraceLevel(4, "%s::%s: MAX_VF exhusted for adapter in SF mode", kClass, kBody);
      return kCmdTooManyPf;
    }
    TraceLevel(1, "%s::%s: SF Mode Exiting", kClass, kBody);
    return kCmdSuccess;
  }
  if (!sriov::Served(info)) return kCmdSuccess;
  // The counts staged for the other PFs of the port (a current-family board other than Wkb has
  // no port limit, and every PF counts); the PF's own count is the one being replaced.
  const bool wkb = !tenGig && IsWkbAdapter(info);
  const bool perPort = tenGig || wkb;
  std::uint64_t total = count;
  for (std::uint32_t n = 0; n < sriov::PfCount(info); ++n) {
    if (n == pf || (perPort && !sriov::SamePort(info, n, pf))) continue;
    std::uint32_t staged = 0;
    if (StagedCount(file, n, 0xFFFFFFFFu, staged)) total += staged;
  }
  if (tenGig && total > sriov::kTenGigVfLimit) {
    TraceLevel(4, "%s::%s: MAX_VF exhusted for Hoxx adapter in MF mode", kClass, kBody);
    return kCmdTooManyPf;
  }
  if (wkb && total > sriov::kWkbPortVfLimit) {
    TraceLevel(4, "%s::%s: MAX_VF exhusted for Nuxx adapter in MF mode", kClass, kBody);
    return kCmdTooManyPf;
  }
  TraceLevel(1, "%s::%s: MF Mode Exiting", kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
