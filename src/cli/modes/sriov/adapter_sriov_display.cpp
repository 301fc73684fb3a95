// The answers of the `sriov` mode: the failure answer and the three configuration layouts, all
// one "SRIOVConfiguration" structure ("Message", "Mode", "Reboot Required" when asked for,
// "SRIOV", and the "Sriov Config" list of "PFList" structures).

#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "cli/modes/sriov/sriov_rules.h"
#include "cli/modes/sriov/sriov_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = sriov_text;
using objects::DvPhyAdapterInfo;

constexpr const char* kClass = "AdapterSRIOVCmdsProcessor";
constexpr std::uint8_t kEnabledFunction = 0x01;
constexpr std::uint8_t kEthernetFunction = 0x02;

kit::GetAnswer Answer(const char* owner) {
  return {t::kConfiguration, t::kSriovConfig, t::kPfList, SriovStatusTexts(), owner};
}

kit::FieldList PfEntry(std::uint32_t pf, std::uint32_t vfs) {
  return {kit::IntField(t::kPfNumber, pf, kIntU32), kit::IntField(t::kVfsPerPf, vfs, kIntU32)};
}

// "Mode", "Reboot Required" when asked for, "SRIOV": the fields between the message and the list.
kit::FieldList Leading(const char* mode, bool withReboot, bool reboot, const char* sriov) {
  kit::FieldList fields{kit::StringField(t::kMode, mode)};
  if (withReboot) fields.push_back(kit::BoolField(t::kRebootRequired, reboot));
  fields.push_back(kit::StringField(t::kSriov, sriov));
  return fields;
}

void Show(Serializer& out, std::uint32_t outputMode, const char* layout, const kit::FieldList& leading,
          const std::vector<kit::FieldList>& pfs) {
  TraceLevel(1, "%s::%s: Entered", kClass, layout);
  const std::string owner = std::string(kClass) + "::" + layout;
  kit::WriteGetSuccess(out, outputMode, Answer(owner.c_str()), pfs, leading);
  TraceLevel(1, "%s::%s: Exiting", kClass, layout);
}

const char* SwitchWord(std::uint32_t flag) { return flag != 0 ? t::kEnabled : t::kDisabled; }

}  // namespace

void AdapterSRIOVCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode,
                                             bool withReboot, bool reboot) {
  TraceLevel(1, "%s::%s: Entered", kClass, "DisplayError");
  kit::FieldList leading{kit::StringField(t::kMode, t::kUnknown), kit::StringField(t::kSriov, t::kNa)};
  if (withReboot) leading.push_back(kit::BoolField(t::kRebootRequired, reboot));
  kit::WriteGetFailureLeading(out, outputMode, Answer(kClass), status, leading);
  TraceLevel(1, "%s::%s: Exiting", kClass, "DisplayError");
}

void AdapterSRIOVCmdsProcessor::DisplaySRIOVInSF(Serializer& out, std::uint32_t sriov, const DvPhyAdapterInfo& info,
                                                 std::uint32_t outputMode, bool withReboot, bool reboot) {
  // The one-gigabit rule counts list positions, the left-out entries included.
  std::vector<kit::FieldList> pfs;
  std::uint32_t position = 0;
  for (const auto& [pf, vfs] : g_PfVfCountMap) {
    if (!OnOneGigPort(info, position++)) pfs.push_back(PfEntry(pf, vfs));
  }
  Show(out, outputMode, "DisplaySRIOVInSF", Leading(t::kSingleFunction, withReboot, reboot, SwitchWord(sriov)), pfs);
}

void AdapterSRIOVCmdsProcessor::DisplaySRIOVCfgForHoxxInMF(Serializer& out, const DvPhyAdapterInfo& info,
                                                           std::uint32_t outputMode, bool withReboot, bool reboot,
                                                           const NIC_PART_CFG& cfg) {
  std::vector<kit::FieldList> pfs;
  const bool supported = cfg.sriov_supported != 0;
  for (std::uint32_t f = 0; supported && f < sriov::kTenGigPfs; ++f) {
    if (OnOneGigPort(info, f)) {
      TraceLevel(4, "%s::%s: Skipping Function Number %d for quad-port Hoxx adapter", kClass,
                 "DisplaySRIOVCfgForHoxxInMF", static_cast<int>(f));
      continue;
    }
    pfs.push_back(PfEntry(f, cfg.func_cfg[f].pf_allocation));
  }
  const char* sriovWord = supported ? SwitchWord(cfg.sriov_enabled) : t::kNa;
  Show(out, outputMode, "DisplaySRIOVCfgForHoxxInMF", Leading(t::kMultiFunction, withReboot, reboot, sriovWord), pfs);
}

void AdapterSRIOVCmdsProcessor::DisplaySRIOVCfgForNuxxInMF(Serializer& out, const DvPhyAdapterInfo& info,
                                                           std::uint32_t outputMode, bool withReboot, bool reboot,
                                                           const NUXX_NIC_PART_CFG& cfg) {
  const char* mode = (cfg.mode_flags & 0x1) != 0 ? t::kMultiFunction : (cfg.mode_flags & 0x4) != 0 ? t::kTkmo
                                                                                                  : t::kUnknown;
  // A Varden board shows PFs 8 to 15 only when one of them is an enabled Ethernet function.
  std::uint32_t count = sriov::kCurrentPfs;
  if (IsVardenNuxxAdapter(info)) {
    count = 8;
    for (std::uint32_t f = 8; f < sriov::kCurrentPfs; ++f) {
      const std::uint8_t flags = cfg.func[f].flags;
      if ((flags & (kEnabledFunction | kEthernetFunction)) == (kEnabledFunction | kEthernetFunction)) {
        count = sriov::kCurrentPfs;
      }
    }
  }
  std::vector<kit::FieldList> pfs;
  for (std::uint32_t f = 0; f < count; ++f) {
    if (!OnOneGigPort(info, f)) pfs.push_back(PfEntry(f, cfg.func[f].pf_allocation));
  }
  Show(out, outputMode, "DisplaySRIOVCfgForNuxxInMF",
       Leading(mode, withReboot, reboot, SwitchWord(cfg.sriov_enabled)), pfs);
}

}  // namespace skelder::cli
