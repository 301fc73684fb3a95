#include "cli/modes/fcoe_boot/fcoe_boot_common.h"


#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/port_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli::fcoe_boot {

void WriteConfiguration(Serializer& out, std::uint32_t outputMode, const kit::GetAnswer& answer,
                        const kit::FieldList& general, const std::vector<kit::FieldList>& targets, bool afterSet) {
  kit::FieldList extra;
  if (afterSet) extra.push_back(kit::BoolField(kRebootRequired, true));
  const kit::FieldList item = {
      kit::StructureListField(kGeneralField, kGeneralType, {general}),
      kit::StructureListField(kTargetsField, kTargetType, targets),
  };
  kit::WriteGetSuccess(out, outputMode, answer, {item}, extra);
}

std::uint32_t WriteFailure(Serializer& out, std::uint32_t outputMode, const kit::GetAnswer& answer,
                           std::uint32_t status, bool withReboot) {
  if (withReboot) {
    kit::WriteGetFailureLeading(out, outputMode, answer, status, {kit::BoolField(kRebootRequired, false)});
  } else {
    kit::WriteGetFailure(out, outputMode, answer, status);
  }
  return status;
}

const char* SwitchText(bool on) { return on ? kEnabled : kDisabled; }

kit::FieldList TargetFields(std::uint32_t number, bool connected, std::span<const std::uint8_t> wwn,
                            std::uint32_t lun) {
  return {
      kit::IntField(kTargetNumber, number, kIntU32),
      kit::StringField(kConnect, SwitchText(connected)),
      kit::StringField(kPortWwn, kit::kWwnText.Text(wwn)),
      kit::IntField(kBootLun, lun, kIntU32),
  };
}

std::uint32_t StagedPath(const std::vector<std::string>& args, std::string& path) {
  path.clear();
  if (args.empty() || args[0].find('/') != std::string::npos) return kCmdInvalidParam;
  return PortStagedFilePath("FCoEBootCfg", args[0], path);
}

std::string TargetKey(std::uint32_t n, const char* what) {
  return "BootTarget_" + std::to_string(n) + "_" + what;
}

kit::OptionTable TargetOptions(std::uint32_t target, const kit::ValueConverter& lun) {
  return {
      {"--connect", "-c", TargetKey(target, kConnect), &kConnectSwitch, kit::EmptyWord::kStagedEmpty},
      {"--port-wwn", "-p", TargetKey(target, "PortWWN"), &kit::kWwnText},
      {"--boot-lun", "-l", TargetKey(target, "BootLUN"), &lun},
  };
}

std::uint32_t ReadTargetNumber(const std::vector<std::string>& args, std::uint32_t& target, const char* owner) {
  if (args.size() < 2) {
    TraceLevel(1, "%s: Invalid number of arguments", owner);
    return kCmdHelpRequested;
  }
  if (!kit::ReadDecimalWord(args[1], target, kTargetCount - 1)) {
    TraceLevel(4, "%s: Invalid Target Number", owner);
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: Got target number=%u", owner, target);
  return kCmdSuccess;
}

objects::DvFunction* FirstFunctionWith(objects::DvPhysicalPort& port,
                                       objects::DvResult (objects::DvFunction::*get)(objects::DvObjPtr&),
                                       const char* owner, const char* deviceText, objects::DvObjPtr& function,
                                       objects::DvObjPtr& device, std::uint32_t* index) {
  const std::uint32_t count = port.GetFunctionCount();
  for (std::uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
    function = nullptr;
    const objects::DvResult got = port.GetFunction(static_cast<std::uint16_t>(i), function);
    auto* f = function.As<objects::DvFunction>();
    if (got != objects::kDvOk || f == nullptr) {
      TraceLevel(1, "%s: Get function failed for instance=%u, err=%u", owner, i, got);
      continue;
    }
    device = nullptr;
    const objects::DvResult has = (f->*get)(device);
    if (has != objects::kDvOk || !device) {
      TraceLevel(1, "%s: %s failed for instance=%u, err=%u", owner, deviceText, i, has);
      continue;
    }
    if (index != nullptr) *index = i;
    return f;
  }
  function = nullptr;
  device = nullptr;
  return nullptr;
}

}  // namespace skelder::cli::fcoe_boot
