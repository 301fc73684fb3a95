// "cfg": NVM configuration options of the current family through the management library's
// option entries, and the VPD fields V0 and YB of the earlier families.
//   cfg N=V [-noreset]      set option N (its size as the adapter reports it) to V
//   cfg -show #N            read option N; the value is the result and is kept
//   cfg [-noreset] -vpdv0 TEXT    cfg [-noreset] -vpdyb TEXT
// Options of the selected function: the entity is its PCI function number.

#include <cinttypes>
#include <cstring>
#include <string>

#include "fwtool/earlier_families.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_words.h"

namespace skelder::fwtool {
namespace {

using nvm::UpgPrintf;

struct CfgRequest {
  bool no_reset = false;
  bool show = false;
  bool set = false;
  std::uint32_t option = 0;
  std::uint64_t value = 0;
  const char* vpd_field = nullptr;
  std::string vpd_text;
};

bool Parse(const ToolCall& call, CfgRequest* r) {
  int forms = 0;
  for (std::size_t i = 1; i < call.count(); ++i) {
    const std::string& w = call.words[i];
    if (w == "-noreset") {
      r->no_reset = true;
    } else if (w == "-show" && i + 1 < call.count()) {
      const std::string& n = call.words[++i];
      if (!ParseNumber(n.starts_with('#') ? n.substr(1) : n, &r->value) || r->value > UINT32_MAX) return false;
      r->option = static_cast<std::uint32_t>(r->value);
      r->show = true;
      ++forms;
    } else if ((w == "-vpdv0" || w == "-vpdyb") && i + 1 < call.count()) {
      r->vpd_field = w == "-vpdv0" ? "V0" : "YB";
      r->vpd_text = call.words[++i];
      ++forms;
    } else if (std::size_t eq = w.find('='); eq != std::string::npos) {
      std::uint64_t option = 0;
      if (!ParseNumber(w.substr(0, eq), &option) || option > UINT32_MAX || !ParseNumber(w.substr(eq + 1), &r->value)) {
        return false;
      }
      r->option = static_cast<std::uint32_t>(option);
      r->set = true;
      ++forms;
    } else {
      return false;
    }
  }
  return forms == 1 && !(r->show && r->no_reset);
}

std::uint32_t OptionSize(ToolCall& call, std::uint32_t option, std::uint32_t* size) {
  NvmCfgOptionLength length{};
  length.version = 1;
  length.option_id = option;
  const std::uint32_t status = VykmapiGetNvmCFGOptionsLength(call.context.device_handle, 1, &length);
  if (status != VYKMAPI_OK) {
    UpgPrintf("Reading the size of option %u failed (%u).\n", option, status);
    return kToolNvramReadError;
  }
  if (length.size == 0 || length.size > sizeof NvmCfgOption{}.data) {
    UpgPrintf("Option %u is not known to this adapter (size %u).\n", option, length.size);
    return kToolParameterError;
  }
  *size = length.size;
  return kToolOk;
}

NvmCfgOption Option(const ToolCall& call, std::uint32_t option, std::uint32_t size) {
  NvmCfgOption o{};
  o.version = 1;
  o.option_id = option;
  o.size = size;
  o.entity = call.selected.details.function_no;
  return o;
}

std::uint32_t SetOption(ToolCall& call, const CfgRequest& r) {
  std::uint32_t size = 0;
  if (std::uint32_t s = OptionSize(call, r.option, &size)) return s;
  if (size < 8 && (r.value >> (8 * size)) != 0) {
    UpgPrintf("The value %" PRIu64 " does not fit option %u of %u bytes.\n", r.value, r.option, size);
    return kToolParameterError;
  }
  NvmCfgOption o = Option(call, r.option, size);
  for (std::uint32_t i = 0; i < size && i < 8; ++i) o.data[i] = static_cast<std::uint8_t>(r.value >> (8 * i));
  const std::uint32_t status = VykmapiSetNvmCFGOptions(call.context.device_handle, 1, &o);
  if (!r.no_reset) g_bResetRequested = true;
  if (status == VYKMAPI_REBOOT_REQUIRED) {
    UpgPrintf("System reboot required.\n");
    return kToolRebootRequired;
  }
  if (status != VYKMAPI_OK) {
    UpgPrintf("Setting option %u failed (%u).\n", r.option, status);
    return kToolNvramWriteError;
  }
  UpgPrintf("Option %u set to %" PRIu64 ".\n", r.option, r.value);
  return kToolOk;
}

std::uint32_t ShowOption(ToolCall& call, const CfgRequest& r) {
  std::uint32_t size = 0;
  if (std::uint32_t s = OptionSize(call, r.option, &size)) return s;
  NvmCfgOption o = Option(call, r.option, size);
  const std::uint32_t status = VykmapiGetNvmCFGOptions(call.context.device_handle, 1, &o);
  if (status != VYKMAPI_OK) {
    UpgPrintf("Reading option %u failed (%u).\n", r.option, status);
    return kToolNvramReadError;
  }
  std::uint64_t value = 0;
  for (std::uint32_t i = 0; i < size && i < 8; ++i) value |= std::uint64_t{o.data[i]} << (8 * i);
  g_u64CfgOptionValue = value;
  UpgPrintf("Option %u = %" PRIu64 " (0x%" PRIx64 ")\n", r.option, value, value);
  call.Result(std::to_string(value));
  return kToolOk;
}

}  // namespace

std::uint32_t CmdCfg(ToolCall& call) {
  CfgRequest r;
  if (!Parse(call, &r)) return ParamError(call, "cfg N=V [-noreset] | cfg -show #N | cfg [-noreset] -vpdv0|-vpdyb TEXT");
  const std::uint32_t nic = call.context.nic_type;
  if (r.vpd_field != nullptr) {
    if (nic != kNicGigabit && nic != kNicTenGig) return NotApplicable(call);
    return SetEarlierFamilyVpdField(call, r.vpd_field, r.vpd_text, r.no_reset);
  }
  if (nic != kNicCurrent) return NotApplicable(call);
  if (call.context.refused) return kToolDeviceUnavailable;
  return r.show ? ShowOption(call, r) : SetOption(call, r);
}

}  // namespace skelder::fwtool
