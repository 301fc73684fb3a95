#include "vykmapi/earlier/register_access.h"

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kLocalCtrl = 0x6808;
constexpr std::uint32_t kReg7020 = 0x7020;

// One legacy private request; 1 when the driver answered, with its value word in *value.
int Legacy(AdapterRecord* rec, std::uint32_t command, std::uint32_t address, std::uint32_t value,
           std::uint32_t* answer) {
  LegacyRequest request{};
  request.command = command;
  request.arg = address;
  request.value = value;
  int err = 0;
  if (LegacyCommand(rec, &request, &err) != VYKMAPI_OK) return 0;
  if (answer != nullptr) *answer = request.value;
  return 1;
}

}  // namespace

int RuvoRegRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  if (IsEthtoolDriver(rec) != 0) return ReadPelrReg(rec, reg, value);
  return Legacy(rec, kLegacyRegRead, reg, 0, value);
}

int RuvoRegWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  if (IsEthtoolDriver(rec) != 0) return WritePelrReg(rec, reg, value);
  return Legacy(rec, kLegacyRegWrite, reg, value, nullptr);
}

int RuvoMemRd(AdapterRecord* rec, std::uint32_t addr, std::uint32_t* value) {
  if (IsEthtoolDriver(rec) != 0) return ReadPelrReg(rec, addr, value);
  return Legacy(rec, kLegacyMemRead, addr, 0, value);
}

int RuvoMemWr(AdapterRecord* rec, std::uint32_t addr, std::uint32_t value) {
  if (IsEthtoolDriver(rec) != 0) return WritePelrReg(rec, addr, value);
  return Legacy(rec, kLegacyMemWrite, addr, value, nullptr);
}

int ReadPelrRegIfSupported(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  return IsEthtoolDriver(rec) != 0 ? ReadPelrReg(rec, reg, value) : 0;
}

int WritePelrRegIfSupported(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  return IsEthtoolDriver(rec) != 0 ? WritePelrReg(rec, reg, value) : 0;
}

std::uint32_t util_write_LocalCtrl(AdapterRecord* rec, std::uint32_t value) {
  if (RuvoRegWr(rec, kLocalCtrl, value) == 0) {
    MapiDebugPrint(kLogDiag, "util_write_LocalCtrl() write GRC_MISC_LOCAL_CTRL failed");
    return VYKMAPI_WRITE_REGISTER_FAILED;
  }
  skelder::platform::SleepMicroseconds(50);
  return VYKMAPI_OK;
}

int RuvoWriteReg7020(AdapterRecord* rec, std::uint32_t value) {
  if (rec->info.nic_type != kNicLegacyGigabit || IsKwaaDevice(rec) != 0) return 1;
  const std::uint32_t r = RuvoChipOf(rec);
  const bool has_it = (r >= 1 && r <= 6) || (r >= 8 && r <= kRuvoLastAsicRevision) || r == kRuvoThornlea ||
                      r == kRuvoTellburyA || r == kRuvoTellburyB || r == kRuvoKwan || r == kRuvoHarlow ||
                      r == kRuvoKwap || r == kRuvoKwaq || r == kRuvoKwar || r == kRuvoHollinA || r == kRuvoMiravel ||
                      r == kRuvoHollinB;
  if (!has_it) return 1;
  return RuvoRegWr(rec, kReg7020, value);
}

int ReadPelrCfgReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  *value = 0;
  std::uint8_t block[kPrivateBlockSize] = {};
  SetBlockWord(block, kPrivArg, offset);
  SetBlockWord(block, kPrivSelector, PLOR_VMWARE_REG_ACCESS_PCI_CFG);
  const std::uint32_t command =
      rec->info.nic_type == kNicTenGig ? PLOR_VMWARE_CIM_CMD_PCI_CFG_READ : PLOR_VMWARE_CIM_CMD_REG_READ;
  MapiDebugPrint(kLogDetail, "ReadPelrCfgReg: reg_offset = 0x%x, reg_value = 0x%x before issuing ioctl...\n", offset,
                 0u);
  if (ESXi_Ioctl(rec->service_name, command, block) < 0) {
    const int err = errno;
    MapiDebugPrint(kLogError, "ReadPelrCfgReg() ioctl() %s PLOR_VMWARE_CIM_CMD_REG_READ failed! %d\n error msg = %s ",
                   rec->service_name, err, std::strerror(err));
    return 0;
  }
  *value = BlockWord(block, kPrivValue);
  MapiDebugPrint(kLogDetail, "ReadPelrCfgReg: reg_offset = 0x%x, reg_value = 0x%x\n", offset, *value);
  return 1;
}
