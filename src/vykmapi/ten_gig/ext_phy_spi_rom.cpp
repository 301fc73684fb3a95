// The SPI ROM method: messages to the PHY's 8051 drive the SPI ROM behind it; the first 16 KiB
// of the data go in chunks of 64 bytes, each followed by a wait for the ROM's write.

#include <initializer_list>

#include "vykmapi/ten_gig/ext_phy_access.h"
#include "vykmapi/ten_gig/ext_phy_fw.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kChunk = 64;
constexpr int kWaitPasses = 999;
constexpr std::uint16_t kSpiDone = 0x0100;
constexpr std::uint16_t kRomStatus = 0xD400;

// One message; a failure is logged with the routine's name.
bool Send(AdapterRecord* rec, const char* routine, std::uint16_t message, std::uint16_t* reply = nullptr) {
  std::uint16_t answer = 0;
  if (std::uint32_t s = write_message_pelr(rec, message, &answer); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s write_message_pelr() data 0x%X failed %lu\r\n", routine, message,
                   static_cast<unsigned long>(s));
    return false;
  }
  if (reply != nullptr) *reply = answer;
  return true;
}

bool SendAll(AdapterRecord* rec, const char* routine, std::initializer_list<std::uint16_t> messages) {
  for (std::uint16_t m : messages) {
    if (!Send(rec, routine, m)) return false;
  }
  return true;
}

enum class Wait { kDone, kTimedOut, kFailed };

// Messages 0xEE01 and 0xC000 until bit 8 of the second answer is set, at most 999 times.
Wait AwaitSpiController(AdapterRecord* rec, const char* routine) {
  for (int pass = 0; pass < kWaitPasses; ++pass) {
    std::uint16_t answer = 0;
    if (!Send(rec, routine, 0xEE01) || !Send(rec, routine, 0xC000, &answer)) return Wait::kFailed;
    if ((answer & kSpiDone) != 0) return Wait::kDone;
  }
  return Wait::kTimedOut;
}

// The ROM status straight through the message registers (PHY types whose 8051 does not
// indicate this answer); false (logged) when an access fails.
bool ReadRomStatusDirect(AdapterRecord* rec, std::uint16_t* status) {
  const char* routine = "phyfw_phy_pelr_rom_wait()";
  std::uint32_t s = phyfw_cl45_write(rec, kPhyDevPma, kPmaMsgIn, kRomStatus);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_cl45_write() MDIO_PMA_REG_M8051_MSGIN_REG failed %lu\r\n", routine,
                   static_cast<unsigned long>(s));
    return false;
  }
  if (s = phyfw_cl45_read(rec, kPhyDevPma, kPmaMsgOut, status); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_cl45_read() MDIO_PMA_REG_M8051_MSGOUT_REG failed %lu\r\n", routine,
                   static_cast<unsigned long>(s));
    return false;
  }
  std::uint16_t alarm = 0;
  if (s = phyfw_cl45_read(rec, kPhyDevPma, kPmaRxAlarm, &alarm); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_cl45_read() MDIO_PMA_REG_RX_ALARM failed %lu\r\n", routine,
                   static_cast<unsigned long>(s));
    return false;
  }
  return true;
}

}  // namespace

std::uint32_t phyfw_phy_pelr_rom_wait(AdapterRecord* rec) {
  const char* routine = "phyfw_phy_pelr_rom_wait()";
  const std::uint32_t type = rec->ext_phy_config & 0xFF00;
  const bool answered_status = type == 0x300 || type == 0x900 || type == 0xA00;
  switch (AwaitSpiController(rec, routine)) {
    case Wait::kDone: break;
    case Wait::kTimedOut: MapiDebugPrint(kLogError, "Failed writing SPI Write SPI Control Register\n"); [[fallthrough]];
    case Wait::kFailed: return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  MapiDebugPrint(kLogError, "SPI Controller Wrote WRSR Command.\n Checking SPI Status Now\n");
  for (int pass = 0; pass < kWaitPasses; ++pass) {
    if (!SendAll(rec, routine,
                 {0x1101, 0xC402, 0x0100, 0x6602, 0xD000, 0x0180, 0x0005, 0x6602, 0xC000, 0x0101, 0x0100, 0x1101,
                  0xC002, 0x0103})) {
      return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    }
    MapiDebugPrint(kLogError, "**Wait for Status Register to be written\n");
    switch (AwaitSpiController(rec, routine)) {
      case Wait::kDone: break;
      case Wait::kTimedOut:
        MapiDebugPrint(kLogError, "%s status register write not done after %d passes\r\n", routine, kWaitPasses);
        [[fallthrough]];
      case Wait::kFailed: return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    }
    MapiDebugPrint(kLogError, "**Write SPI CTRl Read command \n");
    if (!Send(rec, routine, 0xEE01)) return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    std::uint16_t status = 0;
    const bool read = answered_status ? Send(rec, routine, kRomStatus, &status) : ReadRomStatusDirect(rec, &status);
    if (!read) return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    if ((status & 1) == 0) return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "phyfw_phy_pelr_rom_wait() failed\r\n");
  return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
}

std::uint32_t phyfw_phy_pelr_rom_write_enable(AdapterRecord* rec, std::uint32_t enable) {
  const char* routine = "phyfw_phy_pelr_rom_write_enable()";
  MapiDebugPrint(kLogError, "phyfw_phy_pelr_rom_write_enable: de-assert SPI Block Protect\n");
  if (!Send(rec, routine, 0x6602)) return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  MapiDebugPrint(kLogError, "First write succeeded\n");
  const std::uint16_t protect = enable != 0 ? 0x0202 : 0x0C0C;
  if (!SendAll(rec, routine,
               {0xC400, 0x8200, 0x0100, 0x6604, 0xD000, 0x0140, 0x4006, 0x0102, protect, 0x6604, 0xC000, 0x0101,
                0x0003})) {
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  if (std::uint32_t s = phyfw_phy_pelr_rom_wait(rec); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "phyfw_phy_pelr_rom_write_enable() phyfw_phy_pelr_rom_wait() failed %lu\r\n",
                   static_cast<unsigned long>(s));
    return s;
  }
  MapiDebugPrint(kLogError, "phyfw_phy_pelr_rom_write_enable() %s ok\r\n", enable != 0 ? "Enable" : "Disable");
  return VYKMAPI_OK;
}

std::uint32_t phyfw_pelr_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size) {
  const char* routine = "phyfw_pelr_flash_download()";
  MapiDebugPrint(kLogError, "phyfw_pelr_flash_download: size=0x%x\n", size);
  // The preparation: failures are remembered and the steps go on.
  std::uint32_t failure = VYKMAPI_OK;
  auto check = [&](std::uint32_t s, const char* what, const char* name) {
    if (s == VYKMAPI_OK) return;
    MapiDebugPrint(kLogError, "%s phyfw_cl45_%s() %s failed %lu\r\n", routine, what, name, static_cast<unsigned long>(s));
    failure = s;
  };
  auto write = [&](std::uint32_t devad, std::uint32_t reg, std::uint32_t value, const char* name) {
    check(phyfw_cl45_write(rec, devad, reg, value), "write", name);
  };
  auto read = [&](std::uint32_t reg, std::uint16_t* value, const char* name) {
    check(phyfw_cl45_read(rec, kPhyDevPma, reg, value), "read", name);
  };
  write(kPhyDevAn, 0x0000, 0, "MDIO_AN_REG_CTRL");
  std::uint16_t saved = 0, scratch = 0;
  read(kPmaMiscCtrl1, &saved, "MDIO_PMA_REG_MISC_CTRL1");
  write(kPhyDevPma, kPmaMiscCtrl1, saved | 1u, "MDIO_PMA_REG_MISC_CTRL1");
  read(kPmaRxAlarm, &scratch, "MDIO_PMA_REG_RX_ALARM");
  read(kPmaTxAlarm, &scratch, "MDIO_PMA_REG_TX_ALARM");
  read(kPmaLasiStatus, &scratch, "MDIO_PMA_REG_LASI_STATUS");
  write(kPhyDevPma, kPmaRxAlarmCtrl, (rec->ext_phy_config & 0xFF00) == 0x600 ? 0x0400 : 0x0004,
        "MDIO_PMA_REG_RX_ALARM_CTRL");
  write(kPhyDevPma, kPmaLasiCtrl, 0x0004, "MDIO_PMA_REG_LASI_CTRL");
  read(kPmaMsgOut, &scratch, "MDIO_PMA_REG_M8051_MSGOUT_REG");
  read(kPmaRxAlarm, &scratch, "MDIO_PMA_REG_RX_ALARM");

  if (std::uint32_t s = phyfw_phy_pelr_rom_write_enable(rec, 1); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_phy_pelr_rom_write_enable() failed %lu\r\n", routine, static_cast<unsigned long>(s));
    return s;
  }
  for (std::uint32_t o = 0; o < kPelrRomSize; o += kChunk) {
    if (!SendAll(rec, routine, {0x6602, 0xC400, 0x8200, 0x0100, 0x6624, 0xD000, 0x0140, 0x4006, 0x0243}) ||
        !Send(rec, routine, static_cast<std::uint16_t>((o << 8 | o >> 8) & 0xFFFF))) {
      return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    }
    for (std::uint32_t j = o; j < o + kChunk; j += 2) {
      if (!Send(rec, routine, static_cast<std::uint16_t>(data[j] | data[j + 1] << 8))) return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    }
    MapiDebugPrint(kLogError, " 64bytes filled in SPIfifo 0x%x\n", o);
    if (o % 1024 == 0) {
      MapiDebugPrint(kLogError, "%s downloaded %d out of %d\r\n", routine, static_cast<int>(o),
                     static_cast<int>(kPelrRomSize));
    }
    if (!SendAll(rec, routine, {0x6602, 0xC000, 0x0501, 0x0003})) return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    if (std::uint32_t s = phyfw_phy_pelr_rom_wait(rec); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "%s phyfw_phy_pelr_rom_wait() failed %lu\r\n", routine, static_cast<unsigned long>(s));
      return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
    }
  }
  MapiDebugPrint(kLogError, "*** SPI_READ and WRITE COMPLETE 0x%x\n", kPelrRomSize);
  if (std::uint32_t s = phyfw_phy_pelr_rom_write_enable(rec, 0); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_phy_pelr_rom_write_enable() failed %lu\r\n", routine, static_cast<unsigned long>(s));
    return s;
  }
  if (!SendAll(rec, routine,
               {0x6602, 0xC400, 0x8200, 0x0100, 0x6602, 0xD000, 0x0140, 0x0004, 0x6602, 0xC000, 0x0101, 0x0003})) {
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  if (std::uint32_t s = phyfw_cl45_write(rec, kPhyDevPma, kPmaMiscCtrl1, saved & 0xFFFEu); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s phyfw_cl45_write() MDIO_PMA_REG_MISC_CTRL1 failed %lu\r\n", routine,
                   static_cast<unsigned long>(s));
    failure = s;
  }
  if (failure != VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s failed %lu\r\n", routine, static_cast<unsigned long>(failure));
    return failure;
  }
  MapiDebugPrint(kLogInfo, "phyfw_pelr_flash_download() downloadok\r\n");
  return VYKMAPI_OK;
}
