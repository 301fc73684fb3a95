// The tool commands of the earlier families: the firmware bundle, the VPD fields V0 and YB, and
// the images of the second gigabit family.

#include "fwtool/earlier_families.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "fwtool/fw_upg_wf2.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/nvm/vpd_fields.h"
#include "fwtool/nvm/yzb_package.h"
#include "fwtool/tool_command.h"
#include "fwtool/text_images.h"
#include "fwtool/tool_words.h"
#include "platform/host_path.h"
#include "platform/kwad_nvram_layout.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool {
namespace {

namespace kwad = product::kwad;

// The upgrade switches of the second gigabit family and the directory types they program.
struct GigabitImage {
  std::string_view option;
  std::uint32_t type;
};
constexpr GigabitImage kGigabitImages[] = {
    {"-bc2", kwad::kBc2},        {"-zot", kwad::kZot},      {"-mfw", kwad::kTvw},
    {"-tvw", kwad::kTvw},        {"-ncsi", kwad::kNcsiCmn}, {"-wyc", kwad::kWyc},
    {"-ib", kwad::kIscsiB},      {"-ib_ipv4n6", kwad::kIscsiB}, {"-ibpe", kwad::kIsbCprg},
    {"-ipmi", kwad::kIpmiServ},  {"-l2t", kwad::kL2Rxp},
};

// Where the components of a bundle are unpacked, one private file each.
constexpr const char* kComponentFiles = "/tmp/skelder-yzb-XXXXXX";

// A private file in the host's temporary folder, removed when this goes (and, should the
// process be killed first, by the next bundle's run: the file is held while it is used).
class PrivateFile {
 public:
  PrivateFile() {
    std::string pattern = platform::HostPath(kComponentFiles);
    fd_ = platform::CreateHeldTemporary(&pattern);
    if (fd_ >= 0) path_ = pattern;
  }
  ~PrivateFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  bool Write(std::span<const std::uint8_t> bytes) {
    return fd_ >= 0 && platform::WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) && ::fsync(fd_) == 0;
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Runs the tag table's command line for a component file through the command table.
std::uint32_t RunComponentCommand(ToolCall& call, const char* command, const std::string& path) {
  std::vector<std::string> words;
  std::string_view rest(command);
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (blank != 0) words.emplace_back(rest.substr(0, blank));
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  words.push_back(path);
  std::array<char, kUpgCommandSize> line{};
  if (!MergeToolCommand(words, line.data(), line.size())) return kToolParameterError;
  nvm::UpgPrintf("Running %s\n", line.data());
  if (Tcl_Eval(call.interp, line.data()) == TCL_OK) return kToolOk;
  return g_uUpgRetCode != kToolOk ? g_uUpgRetCode : kToolNvramProgramError;
}

std::uint32_t ResultOf(int status, std::uint32_t failure) { return status == 0 ? kToolOk : failure; }

// The current family's images of a bundle, declared to the device change before the first is
// stored: its flash cannot take an image away again, so a run cut short between two of them is
// finished by the next command rather than undone. Each is planned as its component command
// gives it (the image switch's type, the data in whole words); components of other commands
// (the management firmware, a PHY image, a text file) are outside the plan.
std::uint32_t PlanCurrentImages(const ToolCall& call, const nvm::YzbPackage& package) {
  constexpr std::string_view kImageCommand = "upgrade -F ";
  std::vector<std::vector<std::uint8_t>> data;
  std::vector<VykmapiPlannedImage> plan;
  for (const auto& [key, component] : package.MatchedComponents()) {
    const std::string_view command = nvm::FindComponentTagInfo(component->GetTag()).command;
    if (command.substr(0, kImageCommand.size()) != kImageCommand) continue;
    std::string_view option = command.substr(kImageCommand.size());
    while (!option.empty() && option.back() == ' ') option.remove_suffix(1);
    const nvm::ImageRow* row = nvm::ImageAt(kNicCurrent, nvm::FindImageByOption(kNicCurrent, option));
    if (row == nullptr || option == "-mfw" || option == "-phy_aq" || TextFormOf(option) != TextForm::kNone) continue;
    const std::span<const std::uint8_t> bytes = package.ComponentData(*component);
    std::vector<std::uint8_t>& words = data.emplace_back(bytes.begin(), bytes.end());
    words.resize((words.size() + 3) / 4 * 4, 0);
    plan.push_back({row->type, nullptr, static_cast<std::uint32_t>(words.size())});
  }
  for (std::size_t i = 0; i < plan.size(); ++i) plan[i].data = data[i].data();
  if (plan.empty()) return kToolOk;
  const std::uint32_t status =
      VykmapiPlanDeviceImages(call.context.device_handle, plan.data(), static_cast<std::uint32_t>(plan.size()));
  if (status == VYKMAPI_OK) return kToolOk;
  nvm::UpgPrintf("The bundle's images cannot be planned (%u).\n", status);
  return kToolNvramProgramError;
}

}  // namespace

std::uint32_t UpgradeBundle(ToolCall& call, const std::string& path, bool no_reset, bool) {
  if (call.context.refused) return kToolDeviceUnavailable;
  const VYK_ADAPTER_INFO& a = call.selected.adapter;
  const nvm::YzbAdapterIds ids{static_cast<std::uint16_t>(a.vendor_id), static_cast<std::uint16_t>(a.device_id),
                               static_cast<std::uint16_t>(a.subsys_vendor_id), static_cast<std::uint16_t>(a.subsys_id)};
  const nvm::YzbPackage package(path, ids);
  if (const std::uint32_t status = package.Status(); status != 0) {
    nvm::UpgPrintf("The bundle %s cannot be programmed into this adapter (%u).\n", path.c_str(), status);
    call.Result("bundle refused");
    return status;
  }
  const bool reset_before = g_bResetRequested;
  platform::RemoveAbandonedTemporaries(platform::HostPath(kComponentFiles));
  std::uint32_t result = kToolOk;
  // The 10G images of the bundle change the NVRAM together.
  nvm::ImageBatch images;
  if (call.context.nic_type == kNicCurrent) result = PlanCurrentImages(call, package);
  for (const auto& [key, component] : package.MatchedComponents()) {
    if (!ToolSucceeded(result)) break;
    const nvm::YzbComponentTagInfo tag = nvm::FindComponentTagInfo(component->GetTag());
    if (tag.command[0] == '\0') continue;
    PrivateFile file;
    if (file.path().empty() || !file.Write(package.ComponentData(*component))) {
      nvm::UpgPrintf("Cannot write the %s component to a temporary file.\n", tag.image_name);
      result = kToolFileOpenError;
      break;
    }
    nvm::UpgPrintf("Programming the %s component of the bundle.\n", tag.image_name);
    result = RunComponentCommand(call, tag.command, file.path());
    if (!ToolSucceeded(result)) break;
  }
  if (ToolSucceeded(result)) {
    if (const std::uint32_t s = images.Commit(); s != kToolOk) result = s;
  }
  g_bResetRequested = no_reset ? reset_before : true;
  return result;
}

std::uint32_t SetEarlierFamilyVpdField(ToolCall& call, const char* field, const std::string& text, bool no_reset) {
  if (call.context.refused) return kToolDeviceUnavailable;
  const bool yb = std::string_view(field) == "YB";
  const bool reset_before = g_bResetRequested;
  std::uint32_t result = kToolOk;
  if (call.context.nic_type == kNicGigabit) {
    if (text.size() > (yb ? 128u : 16u)) {
      nvm::UpgPrintf("The %s value is longer than %u.\n", field, yb ? 128u : 16u);
      return kToolParameterError;
    }
    std::vector<std::uint8_t> data;
    if (yb) data.push_back(static_cast<std::uint8_t>(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
    nvm::nvm_feature_setting setting{};
    setting.code = yb ? 0x8000000 : 0x2000000;
    setting.data = data.data();
    result = ResultOf(FwUpgWf2::SetFeature(&setting, call.context), kToolNvramWriteError);
  } else {
    std::array<Tcl_Obj*, 3> words = {Tcl_NewStringObj("write", -1), Tcl_NewStringObj(field, -1),
                                     yb ? Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(text.data()),
                                                              static_cast<int>(text.size()))
                                        : Tcl_NewStringObj(text.data(), static_cast<int>(text.size()))};
    for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
    result = ResultOf(nvm::vpd_write_field(nullptr, call.interp, 3, words.data()), kToolNvramWriteError);
    for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  }
  g_bResetRequested = no_reset ? reset_before : true;
  return result;
}

std::uint32_t UpgradeGigabitImage(ToolCall& call, const std::string& option, const std::string& path, bool, bool) {
  const GigabitImage* image = nullptr;
  for (const GigabitImage& row : kGigabitImages) {
    if (row.option == option) image = &row;
  }
  if (image == nullptr) {
    nvm::UpgPrintf("The image switch %s is not known for this device.\n", option.c_str());
    call.Result("unknown image switch " + option);
    return kToolParameterError;
  }
  if (call.context.refused) return kToolDeviceUnavailable;
  std::vector<std::uint8_t> bytes;
  if (std::uint32_t s = ReadToolFile(path, &bytes)) return s;
  return ResultOf(nvm::nvm_write_image(call.interp, bytes.data(), static_cast<std::uint32_t>(bytes.size()), image->type),
                  kToolNvramProgramError);
}

}  // namespace skelder::fwtool
