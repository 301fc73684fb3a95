// set of the nparCfg mode: the staged NIC partition file laid over the live record, checked,
// written to the adapter, shown with "Reboot Required" and removed.

#include "cli/cmd_status.h"
#include "cli/modes/partition/adapter_partition_validation.h"
#include "cli/modes/npar_cfg/adapter_npar_staging.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using namespace npar_staging;
using Self = AdapterNParCfgCmdsProcessor;

constexpr const char* kClass = "AdapterNParCfgCmdsProcessor";
constexpr const char* kBody = "CmdSetCommon";

// The library's answers to a partition write: 0 written, 201 written and effective after a
// reboot; anything else failed.
constexpr std::uint32_t kWritten = 0;
constexpr std::uint32_t kAfterReboot = 201;

// The apply road over one family's record; `check` and `write` are the family's validator and
// writer.
template <class Record, class Check, class Write>
std::uint32_t Apply(kit::CommandMode& mode, std::uint32_t outputMode, NParTarget& target,
                    const kit::KeyTable<Record>& keys, Record& record, Check check, Write write) {
  // info refers into target, so target has to outlive the hooks below, which capture it by
  // reference and are used by ApplyStagedFile.
  const objects::DvPhyAdapterInfo& info = target.found.step.adapterInfo;
  kit::StagedFile file(target.stagedPath);
  kit::ApplyHooks<Record> hooks;
  // The validator gets the record by mutable reference, so a check that alters it changes what the
  // write hook then sends.
  hooks.validate = [&](Record& r) { return check(info, r); };
  hooks.write = [&](Record& r, bool& reboot) {
    // The write goes to the function whose record SelectAdapter read, so target must come from a
    // successful selection; before that the pointer is null.
    const std::uint32_t answer = write(*target.function, r);
    const std::uint32_t status = kit::WriteOutcome(answer, {kWritten, kAfterReboot}, kAfterReboot,
                                                   kCmdCfgUpdateError, reboot);
    if (status != kCmdSuccess) {
      // The raw answer is traced here because the caller gets only the command status made from
      // it.
      TraceLevel(1, "%s::%s: partition write failed for instance=%d, err=%d", kClass, kBody,
                 static_cast<int>(target.functionIndex), static_cast<int>(answer));
    }
    return status;
  };
  // The hook ignores its own record argument and shows target.record. This works because both
  // callers pass a member of target.record as `record`, so changes laid over it appear in the
  // answer; passing a copy would show the old values.
  hooks.show = [&](const Record&, bool reboot) {
    Self::DisplayAdapterNPar(mode, info, target.record, outputMode, true, reboot);
  };
  hooks.place = kit::PlaceOf(target.found.step.portInfo);
  return kit::ApplyStagedFile(file, keys, record, hooks);
}

}  // namespace

std::uint32_t AdapterNParCfgCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                        std::uint32_t outputMode) {
  TraceLevel(1, "AdapterNParCmdsProcessor::%s: Entered", kBody);
  NParTarget target;
  std::uint32_t status = SelectAdapter(args, NParCommand::kSet, kBody, target);
  if (status == kCmdSuccess) {
    const objects::DvPhyAdapterInfo& info = target.found.step.adapterInfo;
    // No mode bits set means single-function mode. The command answers so and returns success
    // before Apply, so nothing is written and the staged file is left as it is.
    if (ModeFlags(info, target.record) == 0) {
      TraceLevel(1, "%s::%s: %s in single function mode", kClass, kBody, args[0].c_str());
      DisplayAdapterDefCfg(mode, outputMode, true, false);
      return kCmdSuccess;
    }
    // The family picks the key table, the half of the record and the validator and writer
    // together; mixing them would read one layout as the other. SelectAdapter has already refused
    // the gigabit family.
    if (info.nic_type == kNicTenGig) {
      status = Apply(
          mode, outputMode, target, TenGigKeys(info), target.record.hoxx,
          [](const objects::DvPhyAdapterInfo& i, NIC_PART_CFG& r) {
            const std::uint32_t s = PartitionChecks::ValidateNPar(i, r, false);
            if (s != kCmdSuccess) TraceLevel(4, "%s::%s: ValidateNPar failed", kClass, kBody);
            return s;
          },
          [](objects::DvFunction& f, NIC_PART_CFG& r) { return f.SetNicPartCfg(&r); });
    } else {
      status = Apply(
          mode, outputMode, target, CurrentKeys(info), target.record.nuxx,
          [](const objects::DvPhyAdapterInfo& i, NUXX_NIC_PART_CFG& r) {
            const std::uint32_t s = PartitionChecks::ValidateNParNuxx(i, r, false, false, false);
            if (s != kCmdSuccess) TraceLevel(4, "%s::%s: ValidateNParNuxx failed", kClass, kBody);
            return s;
          },
          [](objects::DvFunction& f, NUXX_NIC_PART_CFG& r) { return f.SetNUXXNicPartCfg(&r); });
    }
  }
  // Refusals from SelectAdapter and failures from Apply both end here, giving one failure answer
  // with "Reboot Required" false.
  if (status != kCmdSuccess) DisplayError(mode, status, outputMode, true, false);
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return status;
}

}  // namespace skelder::cli
