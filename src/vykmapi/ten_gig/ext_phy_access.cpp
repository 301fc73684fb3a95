#include "vykmapi/ten_gig/ext_phy_access.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/sys.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr int kLasiPolls = 1000;
constexpr std::uint64_t kLasiPollMicros = 6000;
constexpr std::uint16_t kLasiAnswered = 0x0004;
constexpr std::uint32_t kTypeMask = 0xFF00;

bool IsNative(const AdapterRecord* rec) { return rec->native_kind == kNativeKindTenGig; }

MiiRequest* Mii(PhyFwCtx* ctx) { return reinterpret_cast<MiiRequest*>(ctx->mii.inline_data); }

// The PHY type of a configuration word, 0xA00 counting as 0x900.
std::uint32_t MatchType(std::uint32_t word) {
  const std::uint32_t type = word & kTypeMask;
  return type == 0xA00 ? 0x900 : type;
}

}  // namespace

std::uint32_t phyfw_cl45_read(AdapterRecord* rec, std::uint32_t devad, std::uint32_t reg, std::uint16_t* value) {
  PhyFwCtx* ctx = rec->phy_ctx;
  if (IsNative(rec)) {
    std::uint32_t read = 0;
    const std::uint32_t s = vyk_native_phy_read(rec->service_name, PhyFwNativeAddress(ctx->prtad, devad, reg),
                                                static_cast<std::uint16_t>(reg), &read);
    if (s == kNativeOk) *value = static_cast<std::uint16_t>(read);
    return s;
  }
  MiiRequest* mii = Mii(ctx);
  mii->phy_id = PhyFwMiiId(ctx->prtad, devad);
  mii->reg_num = static_cast<std::uint16_t>(reg);
  if (skelder::platform::Ioctl(ctx->fd, kIoctlMiiGetReg, &ctx->mii) < 0) {
    MapiDebugPrint(kLogError, "SIOCGMIIREG 0x%x.0x%x failed\n", mii->phy_id, reg);
    return VYKMAPI_PHY_ACCESS_FAILED;
  }
  *value = mii->val_out;
  return VYKMAPI_OK;
}

std::uint32_t phyfw_cl45_write(AdapterRecord* rec, std::uint32_t devad, std::uint32_t reg, std::uint32_t value) {
  PhyFwCtx* ctx = rec->phy_ctx;
  if (IsNative(rec)) {
    return vyk_native_phy_write(rec->service_name, PhyFwNativeAddress(ctx->prtad, devad, reg),
                                static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(value), 0);
  }
  MiiRequest* mii = Mii(ctx);
  mii->phy_id = PhyFwMiiId(ctx->prtad, devad);
  mii->reg_num = static_cast<std::uint16_t>(reg);
  mii->val_in = static_cast<std::uint16_t>(value);
  if (skelder::platform::Ioctl(ctx->fd, kIoctlMiiSetReg, &ctx->mii) < 0) {
    MapiDebugPrint(kLogError, "SIOCSMIIREG 0x%x.0x%x = 0x%x failed\n", mii->phy_id, reg, value & 0xFFFF);
    return VYKMAPI_PHY_ACCESS_FAILED;
  }
  return VYKMAPI_OK;
}

std::uint32_t write_message_pelr(AdapterRecord* rec, std::uint16_t message, std::uint16_t* reply) {
  std::uint32_t result = VYKMAPI_OK;
  std::uint16_t value = 0;
  auto read = [&](std::uint32_t reg, std::uint16_t* out, const char* name) {
    if (std::uint32_t s = phyfw_cl45_read(rec, kPhyDevPma, reg, out); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "write_message_pelr() phyfw_cl45_read() %s failed %lu\r\n", name,
                     static_cast<unsigned long>(s));
      result = s;
      return false;
    }
    return true;
  };
  read(kPmaMsgOut, &value, "MDIO_PMA_REG_M8051_MSGOUT_REG");
  if (std::uint32_t s = phyfw_cl45_write(rec, kPhyDevPma, kPmaMsgIn, message); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "write_message_pelr() phyfw_cl45_write() MDIO_PMA_REG_M8051_MSGIN_REG failed %lu\r\n",
                   static_cast<unsigned long>(s));
    result = s;
  }
  bool answered = false;
  for (int i = 0; i < kLasiPolls && !answered; ++i) {
    if (i > 0) skelder::platform::SleepMicroseconds(kLasiPollMicros);
    value = 0;
    read(kPmaLasiStatus, &value, "MDIO_PMA_REG_LASI_STATUS");
    answered = (value & kLasiAnswered) != 0;
  }
  if (!answered) {
    MapiDebugPrint(kLogError, "write_message_pelr() failed to get LASI indication. Aborting\r\n");
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  read(kPmaMsgOut, reply, "MDIO_PMA_REG_M8051_MSGOUT_REG");
  read(kPmaRxAlarm, &value, "MDIO_PMA_REG_RX_ALARM");
  if (result != VYKMAPI_OK) MapiDebugPrint(kLogInfo, "write_message_pelr() failed %lu\r\n", static_cast<unsigned long>(result));
  return result;
}

std::uint32_t phyfw_set_magic(AdapterRecord* rec, std::uint32_t command) {
  if (IsNative(rec)) {
    MapiDebugPrint(kLogInfo, "Magic value to be set 0x%X\n", command);
    return vyk_native_phy_write(rec->service_name, command, 0, 0, 1);
  }
  const std::uint8_t zero[4] = {};
  return EthtoolSetEeprom(rec, 0, zero, sizeof zero, command);
}

std::uint32_t phyfw_cb_prepare_for_upgrade(AdapterRecord* rec) { return phyfw_set_magic(rec, kPhyUpgradePrepareMagic); }
std::uint32_t phyfw_cb_restore_link(AdapterRecord* rec) { return phyfw_set_magic(rec, kPhyUpgradeRestoreLinkMagic); }
std::uint32_t phyfw_cb_complete_upgrade(AdapterRecord* rec) { return phyfw_set_magic(rec, kPhyUpgradeCompleteMagic); }

int phyfw_get_phy_addr(AdapterRecord* rec, std::uint32_t* phy_type) {
  const std::uint32_t wanted = *phy_type & kTypeMask;
  for (std::uint32_t word : {rec->ext_phy_config, rec->ext_phy2_config}) {
    if (MatchType(word) != wanted) continue;
    *phy_type = word;
    rec->phy_ctx->prtad = word & 0xFF;
    MapiDebugPrint(kLogError, "phyfw_get_phy_addr() matching PHY 0x%08lX\r\n", static_cast<unsigned long>(word));
    return 1;
  }
  MapiDebugPrint(kLogError, "phyfw_get_phy_addr() no matching PHY 0x%08lX\r\n", static_cast<unsigned long>(wanted));
  return 0;
}
