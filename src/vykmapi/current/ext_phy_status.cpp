#include "vykmapi/current/ext_phy_status.h"

#include "platform/clock.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/base/mapi_log.h"

namespace {

constexpr std::uint32_t kDefaultPollLimit = 1000000;
constexpr std::uint64_t kPollPauseMicros = 50;
constexpr std::uint32_t kInProgress = 1;
constexpr std::uint32_t kSucceeded = 3;
constexpr std::uint32_t kGlobalDescriptor = 12;
constexpr std::uint32_t kStatusWordOffset = 40;

std::uint32_t g_poll_limit = kDefaultPollLimit;

std::uint32_t Failed(std::uint32_t* result) {
  MapiDebugPrint(kLogError, "jvd_ext_phy_upgrade_status() Unknown Failure\n");
  *result = 1;
  return 1;
}

}  // namespace

void SetExtPhyPollLimitForTesting(std::uint32_t polls) { g_poll_limit = polls == 0 ? kDefaultPollLimit : polls; }

std::uint32_t jvd_ext_phy_upgrade_status(AdapterRecord* rec, std::uint32_t* result) {
  std::uint32_t pointer = 0;
  if (reg_read(rec, kMcpPublicRegister, &pointer) != 0 || pointer == 0) return Failed(result);
  std::uint32_t descriptor = 0;
  if (reg_read(rec, (pointer | 0xE00000) + kGlobalDescriptor, &descriptor) != 0) return Failed(result);
  const std::uint32_t word_address = 0xE20000 + ((descriptor * 4) & 0x3FFFC) + kStatusWordOffset;
  std::uint32_t state = kInProgress;
  for (std::uint32_t poll = 0; poll < g_poll_limit && state == kInProgress; ++poll) {
    if (poll != 0) skelder::platform::SleepMicroseconds(kPollPauseMicros);
    if (reg_read(rec, word_address, &state) != 0) return Failed(result);
  }
  if (state != kSucceeded) return Failed(result);
  MapiDebugPrint(kLogInfo, "jvd_ext_phy_upgrade_status() PHY FW Upgrade is SUCCESS\n");
  *result = 0;
  return 0;
}
