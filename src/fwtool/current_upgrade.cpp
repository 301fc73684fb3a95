#include "fwtool/current_upgrade.h"

#include <cstring>
#include <vector>

#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_status.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool {

using nvm::UpgPrintf;

std::uint32_t SecureUpgrade(const ToolContext& context, std::uint32_t kind, std::uint32_t type,
                            std::span<const std::uint8_t> data) {
  if (context.refused) return kToolDeviceUnavailable;
  const std::uint32_t handle = context.device_handle;
  ToolAccessKey key;
  SecureUpgradeRequest request{};
  request.version = 1;
  request.kind = kind;
  std::uint32_t status = VykmapiSecureNvmUpgradeStartEx(handle, key.text(), request);
  if (status != VYKMAPI_OK) {
    UpgPrintf("Starting the upgrade failed (%u).\n", status);
    return kToolNvramProgramError;
  }
  std::vector<std::uint32_t> words((data.size() + 3) / 4, 0);
  std::memcpy(words.data(), data.data(), data.size());
  const auto length = static_cast<std::uint32_t>(words.size() * 4);
  if (kind == kSecureUpgradeImage) {
    std::uint32_t header[8] = {0x669955AA, 3, type, 0, 0, 0, length, 0};
    status = VykmapiWriteFirmware(handle, 0, header, 8, key.text());
    if (status != VYKMAPI_OK) {
      UpgPrintf("Writing the image header failed (%u).\n", status);
      return kToolNvramProgramError;
    }
  }
  status = VykmapiWriteFirmware(handle, 0, words.data(), static_cast<std::uint32_t>(words.size()), key.text());
  if (status != VYKMAPI_OK) {
    UpgPrintf("Writing the image data failed (%u).\n", status);
    return kToolNvramProgramError;
  }
  return kToolOk;
}

}  // namespace skelder::fwtool
